// Where the command line writes: beside the sheet file it was given (never at
// the name stored inside the sheet), relative output names from the sheet
// file's folder whatever the current folder, no file under a folder's name,
// paths printed without steps above the root.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "RunVelmor.h"

class TstCliPaths : public QObject {
  Q_OBJECT

  using Run = VelmorRun;

  static Run Velmor(const QStringList& args, const QString& workDir) { return RunVelmor(args, workDir); }

  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static bool WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
  }

  // The fixture with the name inside its first line and the output file of
  // assembly icon 6 (which has no command) replaced.
  static QByteArray Sheet(const QByteArray& storedName, const QByteArray& output = "Sborka.txt") {
    QByteArray s = ReadFile(QStringLiteral(VELMOR_FIXTURES "/assembly.vlm"));
    s.replace("[assembly.vlm]", "[" + storedName + "]");
    s.replace("\"Sborka.txt,Sborka.txt,0,75,56\"", "\"" + output + ",,0,75,56\"");
    return s;
  }

 private slots:
  // A sheet whose first line names another file: "Сохранить копию" and the
  // picture copy write beside the file the run was given, never there.
  void runWritesBesideTheFileGiven() {
    QTemporaryDir work, elsewhere;
    const QString victim = elsewhere.filePath("victim.vlm");
    QVERIFY(WriteFile(victim, "not a sheet of this run"));
    const QString sheet = work.filePath("plan.vlm");
    QVERIFY(WriteFile(sheet, Sheet(victim.toLocal8Bit())));
    const QString script = work.filePath("s.txt");
    QVERIFY(WriteFile(script, QStringLiteral("menu Изменение\nmenu Сохранить копию\nmenu Копию в графический файл (.png)\n").toUtf8()));
    const Run r = Velmor({"--run", script, sheet, "-o", work.filePath("out.vlm")}, work.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(ReadFile(victim), QByteArray("not a sheet of this run"));
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"victim.vlm"});
    QVERIFY2(r.out.contains(QStringLiteral("Копия сохранена в том же файле ") + sheet), qPrintable(r.out));
    QVERIFY(ReadFile(sheet).startsWith("VELMOR "));
    QVERIFY(QFile::exists(work.filePath("plan.png")));
  }

  // "out/gen.txt" from the sheet file's folder, for --assemble and for the
  // collect command in --run, from another current folder; the name stored
  // in the sheet ("assembly.vlm", relative) does not count.
  void relativeOutputFromTheSheetFolder() {
    QTemporaryDir sheetDir, current;
    for (const QTemporaryDir* d : {&sheetDir, &current}) QVERIFY(QDir(d->path()).mkdir("out"));
    const QString sheet = sheetDir.filePath("plan.vlm");
    QVERIFY(WriteFile(sheet, Sheet("assembly.vlm", "out/gen.txt")));
    const QString wanted = sheetDir.filePath("out/gen.txt");
    const QByteArray expected = ReadFile(QStringLiteral(VELMOR_FIXTURES "/assembly.txt"));

    Run r = Velmor({"--assemble", sheet, "--icon", "6", "--home", sheetDir.path()}, current.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, wanted + QLatin1Char('\n'));
    QCOMPARE(ReadFile(wanted), expected);
    QVERIFY(!QFile::exists(current.filePath("out/gen.txt")));

    QVERIFY(QFile::remove(wanted));
    const QString script = current.filePath("s.txt");
    QVERIFY(WriteFile(script, QStringLiteral("select icon 6\nmenu Сборка текста: собрать, в файл, выполнить "
                                             "командную строку\n").toUtf8()));
    r = Velmor({"--run", script, sheet, "-o", current.filePath("result.vlm")}, current.path());
    QVERIFY2(r.code == 0, qPrintable(r.err + r.out));
    QCOMPARE(ReadFile(wanted), expected);
    QVERIFY(!QFile::exists(current.filePath("out/gen.txt")));
  }

  // An output name ending in "/" names a folder: refused, nothing written
  // under the folder's name.
  void outputNamingAFolderIsRefused() {
    QTemporaryDir dir;
    const QString sheet = dir.filePath("plan.vlm");
    QVERIFY(WriteFile(sheet, Sheet("plan.vlm", "gen/")));
    Run r = Velmor({"--assemble", sheet, "--icon", "6", "--home", dir.path()}, dir.path());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Файл сборки текста не записан: имя \"gen/\" оканчивается на \"/\"")),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(dir.filePath("gen")));
    r = Velmor({"--assemble", sheet, "--icon", "5", "-o", "made/", "--home", dir.path()}, dir.path());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("называет каталог")), qPrintable(r.err));
    r = Velmor({"--export-png", sheet, "-o", "made/"}, dir.path());
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("names a folder")), qPrintable(r.err));
    QVERIFY(!QFile::exists(dir.filePath("made")));
  }

  // Steps above the root stay at the root, in what is written and printed.
  void pathsAboveTheRootArePrintedFromTheRoot() {
    QTemporaryDir dir;
    const QString sheet = dir.filePath("plan.vlm");
    QVERIFY(WriteFile(sheet, Sheet("plan.vlm")));
    const QString out = dir.filePath("gen.c");
    const Run r = Velmor({"--assemble", sheet, "--icon", "5", "-o", "/../../.." + out, "--home", dir.path()}, dir.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.out, out + QLatin1Char('\n'));
    QVERIFY(QFile::exists(out));
  }
};

QTEST_GUILESS_MAIN(TstCliPaths)
#include "tst_clipaths.moc"
