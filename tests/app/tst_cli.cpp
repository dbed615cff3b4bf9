// The headless command line: argument parsing, and the velmor program run on
// good and damaged sheets.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "RunVelmor.h"
#include "cli/Cli.h"
#include "geometry/SchemeBounds.h"
#include "model/Ops.h"
#include "model/TextMeasurer.h"
#include "store/SheetFile.h"

using vlm::CliOptions;

// Tests the command line two ways: the parser is called directly, and the built program is run as
// a child process whose exit code, stdout, stderr and left-over files are checked. These tests
// expect 0 for success, 1 for a failed command and 2 for wrong usage.
class TstCli : public QObject {
  Q_OBJECT

  using Run = VelmorRun;

  // TMPDIR: the system's temporary folder for the run.
  static Run Velmor(const QStringList& args, const QString& tmpDir = QString()) {
    // TMPDIR is set only for a non-empty tmpDir; otherwise the child keeps the runner's own
    // TMPDIR, which RunVelmor passes on from the system environment.
    QProcessEnvironment extra;
    if (!tmpDir.isEmpty()) extra.insert(QStringLiteral("TMPDIR"), tmpDir);
    return RunVelmor(args, QString(), extra);
  }

  // The copy is made owner read-write whatever the fixture's own permissions are, so commands that
  // rewrite the sheet in place can write it.
  QString Copy(const QTemporaryDir& dir, const char* fixture) {
    const QString to = dir.filePath(QString::fromLatin1(fixture));
    QFile::copy(QStringLiteral(VELMOR_FIXTURES "/") + QString::fromLatin1(fixture), to);
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
  }

 private slots:
  // Each row gives the arguments after the program name, the command expected, whether an error
  // text is expected, and the sheet, output and style the parser must give when no error is
  // expected.
  void parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("style");
    using C = CliOptions::Command;
    // The program name is put in front as the first argument, and the command is stored as an int
    // so the data column needs no registered enum type.
    auto row = [](const char* name, QStringList a, C c, bool e, QString s = {}, QString o = {}, QString st = {}) {
      QTest::newRow(name) << (QStringList{"velmor"} + a) << int(c) << e << s << o << st;
    };
    row("help", {"--help"}, C::Help, false);
    row("h", {"-h"}, C::Help, false);
    row("version", {"--version"}, C::Version, false);
    row("export", {"--export-png", "a.vlm"}, C::Export, false, "a.vlm");
    // The style comes back in lower case: "Plakat" given on the line is expected as "plakat".
    row("export -o style", {"--export-png", "a.vlm", "-o", "b.png", "--style", "Plakat"}, C::Export, false, "a.vlm",
        "b.png", "plakat");
    row("export =", {"--export-png=a.vlm", "--output=b.png"}, C::Export, false, "a.vlm", "b.png");
    row("export svg", {"--export-svg", "a.vlm", "--scale", "2"}, C::Export, false, "a.vlm");
    row("export pdf", {"--export-pdf", "a.vlm"}, C::Export, false, "a.vlm");
    // Only one export option is accepted per run, even when both name the same sheet.
    row("two exports", {"--export-svg", "a.vlm", "--export-pdf", "a.vlm"}, C::None, true);
    row("tidy", {"--tidy", "a.vlm", "-o", "c.vlm"}, C::Tidy, false, "a.vlm", "c.vlm");
    // --home is accepted with a command and sets neither the sheet nor the output.
    row("info home", {"--info", "a.vlm", "--home", "/x"}, C::Info, false, "a.vlm");
    row("two commands", {"--tidy", "a.vlm", "--info", "a.vlm"}, C::None, true);
    row("twice", {"--tidy", "a.vlm", "--tidy", "b.vlm"}, C::None, true);
    row("no sheet", {"--tidy"}, C::None, true);
    row("bad style", {"--export-png", "a.vlm", "--style", "bold"}, C::None, true);
    // Options that belong to another command are errors, not ignored: --style outside an export,
    // -o with --info.
    row("style on tidy", {"--tidy", "a.vlm", "--style", "plakat"}, C::None, true);
    row("info -o", {"--info", "a.vlm", "-o", "x"}, C::None, true);
    row("unknown", {"--info", "a.vlm", "--frobnicate"}, C::None, true);
    row("positional", {"--info", "a.vlm", "b.vlm"}, C::None, true);
    // --home alone names no command, so the parser reports an error.
    row("only home", {"--home", "/x"}, C::None, true);
    row("run", {"--run", "s.txt", "a.vlm"}, C::Run, false, "a.vlm");
    // With -new there is no sheet (the sheet field stays empty) and -o becomes required, as the
    // next row shows.
    row("run -new -o", {"--run", "s.txt", "-new", "-o", "b.vlm", "--home", "/x"}, C::Run, false, "", "b.vlm");
    row("run -new without -o", {"--run", "s.txt", "-new"}, C::None, true);
    row("run without sheet", {"--run", "s.txt"}, C::None, true);
    row("run two sheets", {"--run", "s.txt", "a.vlm", "b.vlm"}, C::None, true);
    // -new and a sheet path exclude each other.
    row("run -new and sheet", {"--run", "s.txt", "-new", "a.vlm", "-o", "b.vlm"}, C::None, true);
    row("run and tidy", {"--run", "s.txt", "a.vlm", "--tidy", "a.vlm"}, C::None, true);
    row("run style", {"--run", "s.txt", "a.vlm", "--style", "plakat"}, C::None, true);
    row("-new without run", {"--tidy", "a.vlm", "-new"}, C::None, true);
    row("assemble", {"--assemble", "a.vlm"}, C::Assemble, false, "a.vlm");
    // "-" is accepted as the output; the assemble test below shows it means standard output.
    row("assemble icon stdout", {"--assemble", "a.vlm", "--icon", "5", "-o", "-"}, C::Assemble, false, "a.vlm", "-");
    // --icon takes a number, so a word is an error.
    row("assemble bad icon", {"--assemble", "a.vlm", "--icon", "five"}, C::None, true);
    row("icon without assemble", {"--tidy", "a.vlm", "--icon", "5"}, C::None, true);
    row("assemble and run", {"--run", "s.txt", "a.vlm", "--assemble", "a.vlm"}, C::None, true);
    row("assemble style", {"--assemble", "a.vlm", "--style", "plakat"}, C::None, true);
  }

  // An error is judged by a non-empty error text; in every error row the command is also expected
  // to be None.
  void parse() {
    QFETCH(QStringList, args);
    QFETCH(int, command);
    QFETCH(bool, error);
    QFETCH(QString, sheet);
    QFETCH(QString, output);
    QFETCH(QString, style);
    const CliOptions o = vlm::ParseCli(args);
    QCOMPARE(int(o.command), command);
    QCOMPARE(!o.error.isEmpty(), error);
    // The other fields are compared only without an error, because error rows carry empty expected
    // values.
    if (!error) {
      QCOMPARE(o.sheet, sheet);
      QCOMPARE(o.output, output);
      // The style is empty unless --style was given.
      QCOMPARE(o.style, style);
      // The format follows the option's name.
      if (o.command == CliOptions::Command::Export)
        QCOMPARE(int(o.format), int(args[1].startsWith("--export-svg")   ? vlm::ImageKind::Svg
                                    : args[1].startsWith("--export-pdf") ? vlm::ImageKind::Pdf
                                                                         : vlm::ImageKind::Png));
    }
  }

  // IsCliInvocation decides whether the arguments go to the headless command line or to the
  // window: a command option, or any option the window does not know, sends them to the command
  // line.
  void invocation() {
    QVERIFY(vlm::IsCliInvocation({"velmor", "--info", "a"}));
    QVERIFY(vlm::IsCliInvocation({"velmor", "--export-png=a"}));
    QVERIFY(vlm::IsCliInvocation({"velmor", "--run", "s.txt", "a.vlm"}));
    QVERIFY(!vlm::IsCliInvocation({"velmor"}));
    QVERIFY(!vlm::IsCliInvocation({"velmor", "plan.vlm"}));
    // --home with its value and a sheet path are the window's own arguments.
    QVERIFY(!vlm::IsCliInvocation({"velmor", "--home", "/x", "plan.vlm"}));
    // The window's own options and Qt's are the window's; any other option is
    // a usage error of the command line.
    QVERIFY(!vlm::IsCliInvocation({"velmor", "--home=/x", "-platform", "offscreen", "-reverse", "plan.vlm"}));
    QVERIFY(!vlm::IsCliInvocation({"velmor", "--home", "--bogus"}));  // a folder of that name
    // Alone, an unknown option goes to the command line, where the next test shows it becomes a
    // usage error.
    QVERIFY(vlm::IsCliInvocation({"velmor", "--bogus"}));
    QVERIFY(vlm::IsCliInvocation({"velmor", "plan.vlm", "-x"}));
    // A misspelt command also goes to the command line, so the typo is reported.
    QVERIFY(vlm::IsCliInvocation({"velmor", "--export-pgn", "a.vlm"}));
    // -reverse with a value is not the window's bare -reverse of the row above, so it counts as
    // unknown.
    QVERIFY(vlm::IsCliInvocation({"velmor", "-reverse=1"}));
  }

  // For a bare unknown option, a misspelt command and an option after a sheet path alike: exit 2,
  // a message on stderr that names the problem and points to --help, and nothing on stdout.
  void unknownOptionsAreUsageErrors() {
    for (const QStringList& args : {QStringList{"--bogus"}, QStringList{"--export-pgn", "a.vlm"}, QStringList{"plan.vlm", "-q"}}) {
      const Run r = Velmor(args);
      QCOMPARE(r.code, 2);
      QVERIFY2(r.err.contains(QStringLiteral("velmor: Unknown option")), qPrintable(r.err));
      QVERIFY(r.err.contains(QStringLiteral("--help")));
      QVERIFY(r.out.isEmpty());
    }
  }

  // --help and --version write to stdout and exit 0; --tidy without a sheet is a usage error, exit
  // 2, with the program-name prefix on stderr.
  void usageAndHelp() {
    Run r = Velmor({"--help"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("--export-png"));
    r = Velmor({"--version"});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.startsWith("velmor "));
    r = Velmor({"--tidy"});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.contains("velmor: "));
  }

  // Without -o the picture is written beside the sheet, under the sheet's name with a .png suffix.
  void exportPng() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "allkinds.vlm");
    // --home points at the temporary folder, so the check below can see that no settings file was
    // made there.
    Run r = Velmor({"--export-png", sheet, "--home", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString());  // a headless run prints only its own messages
    QImage chertezh(dir.filePath("allkinds.png"));
    QVERIFY(!chertezh.isNull());
    QVERIFY(chertezh.width() >= 100);
    QVERIFY(!QFile::exists(dir.filePath("Velmor.ini")));  // nothing created in the home folder
    // The second run differs only in its output name and style, so both pictures must have the
    // same size.
    r = Velmor({"--export-png", sheet, "-o", dir.filePath("p.png"), "--style", "plakat", "--home", dir.path()});
    QCOMPARE(r.code, 0);
    QImage plakat(dir.filePath("p.png"));
    QCOMPARE(plakat.size(), chertezh.size());
    // The sheet background: white in "Chertezh", $DDDD00 in "Plakat".
    const int x = chertezh.width() - 3, y = chertezh.height() / 2;
    // The probe sits 3 pixels in from the right edge at half the height, where the sheet
    // background is expected.
    QCOMPARE(QColor(chertezh.pixel(x, y)), QColor(255, 255, 255));
    QCOMPARE(QColor(plakat.pixel(x, y)), QColor(0, 0xDD, 0xDD));
    // Cannot be written: exit 1 with the message.
    r = Velmor({"--export-png", sheet, "-o", dir.filePath("no/dir/x.png")});
    // An output inside a folder that does not exist cannot be written, and the run exits with 1.
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("Изображение не сохранено в файле: ")));
  }

  void tidyAndInfo() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "plan.vlm");
    Run r = Velmor({"--info", sheet});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // --info prints its counts in English and the sheet's own texts as stored, and the test looks
    // for both.
    QVERIFY(r.out.contains("Schemes: 1"));
    QVERIFY(r.out.contains(QStringLiteral("Заголовок: 1")));
    QVERIFY(r.out.contains(QStringLiteral("Вставлена схема")));
    // --tidy with -o leaves the sheet as it is and writes the result to the other file, which
    // --info then reads back.
    r = Velmor({"--tidy", sheet, "-o", dir.filePath("out.vlm")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(QFile::exists(dir.filePath("out.vlm")));
    r = Velmor({"--info", dir.filePath("out.vlm")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains("Icons: 2"));
  }

  // Returns true only if the file opened and every byte was written; a short write counts as
  // failure.
  static bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  }
  // A file that cannot be opened reads as an empty array, so a missing file compares equal to an
  // empty one.
  static QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // --assemble against the expected text, byte for byte, into a file, to
  // standard output and into the icon's own output file; and its refusals.
  void assemble() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "assembly.vlm");
    // The expected text must not be empty, or a failed read of the fixture would match an empty
    // output.
    const QByteArray expected = ReadFile(QStringLiteral(VELMOR_FIXTURES "/assembly.txt"));
    QVERIFY(!expected.isEmpty());
    const QString out = dir.filePath("gen.c");
    Run r = Velmor({"--assemble", sheet, "--icon", "5", "-o", out, "--home", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(ReadFile(out), expected);
    // With a file output, stdout carries only the written file's path and a newline.
    QCOMPARE(r.out, out + QLatin1Char('\n'));
    // Standard output: the same bytes and nothing else.
    QProcess p;
    // QProcess is used directly so stdout is compared as raw bytes, where RunVelmor would decode
    // it to a QString first.
    p.start(QStringLiteral(VELMOR_BINARY), {"--assemble", sheet, "--icon", "5", "-o", "-", "--home", dir.path()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), expected);
    // Without -o: the icon's own file, a bare name in the program folder.
    r = Velmor({"--assemble", sheet, "--icon", "6", "--home", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(ReadFile(dir.filePath("Sborka.txt")), expected);  // each nests the other
    // Two assembly icons and no --icon: wrong usage naming both.
    r = Velmor({"--assemble", sheet, "-o", out, "--home", dir.path()});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral("5, 6")), qPrintable(r.err));
    // An identifier that is no assembly icon; a sheet without any.
    r = Velmor({"--assemble", sheet, "--icon", "7", "-o", out, "--home", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("5, 6")), qPrintable(r.err));
    // plan.vlm has no assembly icon, so the run fails, and the file from the first run must still
    // hold exactly the expected bytes.
    r = Velmor({"--assemble", Copy(dir, "plan.vlm"), "-o", out, "--home", dir.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(ReadFile(out), expected);  // untouched
    // A file that cannot be written.
    r = Velmor({"--assemble", sheet, "--icon", "5", "-o", dir.filePath("none/gen.c"), "--home", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Ошибка при записи Файла: ")), qPrintable(r.err));
  }

  void runScript() {
    QTemporaryDir dir;
    const QString script = dir.filePath("s.txt");
    const QString out = dir.filePath("new.vlm");
    // Each script line is a comment starting with "#", a "menu" line naming a menu item, or a
    // "click" line with x and y.
    QVERIFY(WriteFile(script, QStringLiteral("# a Primitive\nmenu Изменение\nclick 100 60\n"
                                             "menu Лист: вставить схему Примитив\n").toUtf8()));
    // -new starts from an empty sheet, so -o must name where the result goes.
    Run r = Velmor({"--run", script, "-new", "-o", out, "--home", dir.path()});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Status messages are echoed to stdout with a "status: " prefix.
    QVERIFY(r.out.contains(QStringLiteral("status: Вставлена схема - \"Примитив\"\n")));
    const QByteArray made = ReadFile(out);
    QVERIFY(made.contains("\r\n4 2 163 70 "));  // the Header below the click
    QVERIFY(!QFile::exists(dir.filePath("Velmor.ini")));  // the home folder is only read

    // Line 3 fails: exit 1, its number on stderr, the sheet untouched.
    QVERIFY(WriteFile(script, QStringLiteral("menu Изменение\nselect icon 2\nmenu Схема: удалить\n").toUtf8()));
    // The failing script runs on the saved sheet itself, with no -o, so the check below shows that
    // a failure writes nothing back.
    r = Velmor({"--run", script, out, "--home", dir.path()});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("line 3: menu Схема: удалить: ")), qPrintable(r.err));
    QCOMPARE(ReadFile(out), made);
    // Wrong usage: 2; a missing script: 1.
    QCOMPARE(Velmor({"--run", script}).code, 2);
    QCOMPARE(Velmor({"--run", dir.filePath("none.txt"), out}).code, 1);
    QCOMPARE(ReadFile(out), made);
  }

  void damagedSheets() {
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.vlm");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length argument keeps the embedded zero bytes, where a plain C-string constructor would
    // stop at the first one.
    f.write(QByteArray("VELMOR \xcb\xc8\xd1\xd2-\xd1\xd5\xc5\xcc-07 2007-2009[x]\r\n1 99999999 ,,,\r\n\0\0garbage", 60));
    f.close();
    const QString missing = dir.filePath("missing.vlm");
    // Three commands on the damaged sheet, --info on a file that does not exist, and an export
    // given a folder as its sheet: each must exit 1 with the program's prefix on stderr.
    for (const QStringList& args : {QStringList{"--export-png", bad}, QStringList{"--tidy", bad}, QStringList{"--info", bad},
                                    QStringList{"--info", missing}, QStringList{"--export-png", dir.path()}}) {
      const Run r = Velmor(args);
      QCOMPARE(r.code, 1);
      QVERIFY2(r.err.contains("velmor: "), qPrintable(r.err));
      // The reader's message, told by the command that read, comes once.
      if (args.last() == bad) QVERIFY2(r.err.count(QStringLiteral("Не прочитан файл: ") + bad) == 1, qPrintable(r.err));
    }
    // The failed export of the damaged sheet leaves no picture beside it.
    QVERIFY(!QFile::exists(dir.filePath("bad.png")));
  }

  void messagesSayWhatIsWrong() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "plan.vlm");
    const QString fifo = dir.filePath("pipe.vlm");
    // mkfifo returns 0 once the named pipe exists; the pipe gets a .vlm name so only its file type
    // sets it apart from a sheet.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder with a sheet-like name, used both as an input and as an output name.
    QDir(dir.path()).mkdir("folder.vlm");
    const QString folder = dir.filePath("folder.vlm");
    struct Row {
      QStringList args;
      QString says;
    };
    // Each row pairs a command with the fragment its error message must contain, whether the path
    // is read or written.
    const Row rows[] = {
        {{"--info", folder}, QStringLiteral("это каталог, а не файл листа")},
        {{"--tidy", fifo}, QStringLiteral("это не обычный файл")},
        {{"--info", dir.filePath("none.vlm")}, QStringLiteral("no such sheet file")},
        {{"--tidy", sheet, "-o", folder}, QStringLiteral("это каталог, а не файл. Укажите имя файла.")},
        {{"--export-png", sheet, "-o", folder}, QStringLiteral("это папка, а не файл")},
    };
    for (const Row& r : rows) {
      const Run run = Velmor(r.args);
      QCOMPARE(run.code, 1);
      QVERIFY2(run.err.contains(r.says), qPrintable(run.err));
      // No message may mention protection ("защищен"), so a wrong kind of file is never reported
      // as a write-protected one.
      QVERIFY2(!run.err.contains(QStringLiteral("защищен")), qPrintable(run.err));
    }
  }

  // A device or a pipe named as the output is neither replaced by a file nor
  // written to: every command refuses it with exit status 1.
  void noFileReplacesADeviceOrPipe() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "plan.vlm");
    const QString assembly = Copy(dir, "assembly.vlm");
    const QString script = dir.filePath("s.txt");
    // The script holds only a comment line, so --run has nothing to do but write its result to -o.
    QVERIFY(WriteFile(script, "# nothing to do\n"));
    const QString target = dir.filePath("out");
    const QStringList commands[] = {
        {"--export-png", sheet},          {"--export-png", sheet, "--scale", "2"}, {"--export-svg", sheet},
        {"--export-pdf", sheet},          {"--tidy", sheet},
        {"--assemble", assembly, "--icon", "5"}, {"--run", script, sheet},
    };
    // The whole pass runs twice, first against a named pipe and then against a character device,
    // each made under the same name.
    for (const mode_t type : {mode_t(S_IFIFO), mode_t(S_IFCHR)}) {
      const QByteArray path = QFile::encodeName(target);
      // The entry left by the previous pass is removed first, so mkfifo or mknod can create the
      // new one; the call must return 0.
      QFile::remove(target);
      QCOMPARE(type == S_IFIFO ? ::mkfifo(path.constData(), 0666) : ::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)),
               0);
      for (const QStringList& command : commands) {
        // Every command gets the special entry as -o, plus --home pointing at the test folder.
        const QStringList args = command + QStringList{"-o", target, "--home", dir.path()};
        const Run r = Velmor(args);
        QVERIFY2(r.code == 1, qPrintable(args.join(' ') + ": " + r.err));
        QVERIFY2(r.err.contains(QStringLiteral("не обычный файл")), qPrintable(args.join(' ') + ": " + r.err));
        struct stat st;
        // lstat looks at the entry itself, so this shows it is still the same kind of special file
        // and was not replaced by a regular file.
        QVERIFY2(::lstat(path.constData(), &st) == 0 && (st.st_mode & S_IFMT) == type, qPrintable(args.join(' ')));
      }
      // After each pass the folder holds only the three inputs and the special entry: no side file
      // or temporary file was left.
      QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
               QStringList({"assembly.vlm", "out", "plan.vlm", "s.txt"}));
    }
  }

  void tidyBringsAFarSchemeAllTheWay() {
    QTemporaryDir dir;
    const QString sheet = Copy(dir, "plan.vlm");
    // The scheme placed far below the sheet's top: more one-pixel steps of the
    // arrangement than the plain form takes, and the tidy goes on to the end.
    auto firstTop = [&sheet](bool moveFar) {
      // The sheet is read and written in-process with an editor that has a silent host, outside
      // any window.
      vlm::SilentHost host;
      vlm::FixedTextMeasurer measurer;  // no fonts without a GUI application here
      vlm::Editor ed(&host, &measurer);
      // The graphics font is applied before the sheet is read, as the context-menu test also does
      // after creating its editor.
      vlm::ApplyGraphicsFont(ed, ed.doc.DefaultFont);
      // -1 marks a failed read or write; a real top value is compared against it.
      if (!vlm::ReadSheet(ed, sheet)) return -1;
      vlm::Scheme* s = ed.doc.SchemeList.front().get();
      if (moveFar) {
        // The scheme keeps its left edge and moves down to y 15000; the sheet is then written back
        // for the program to tidy.
        vlm::MoveSchemeTo(ed.doc, s, s->BoundLeft, 15000);
        if (!vlm::WriteSheet(ed.doc, sheet)) return -1;
      }
      return s->BoundTop;
    };
    // The first call moves the scheme and returns its new top, 15000.
    QCOMPARE(firstTop(true), 15000);
    // --tidy without -o rewrites the sheet in place.
    const Run r = Velmor({"--tidy", sheet});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // No message about a limit ("предел") may appear, which shows the tidy ran to the end.
    QVERIFY2(!r.err.contains(QStringLiteral("предел")), qPrintable(r.err));
    const int top = firstTop(false);
    // Read back without moving, the scheme's top must now lie between 0 and 100.
    QVERIFY2(top > 0 && top < 100, qPrintable(QString::number(top)));
  }

  void tidyNeedsNoTemporaryFolder() {
    // Three separate folders: one for the sheet, one given as TMPDIR and one given as --home.
    QTemporaryDir dir, tmp, home;
    const QString sheet = Copy(dir, "plan.vlm");
    const Run r = Velmor({"--tidy", sheet, "--home", home.path()}, tmp.path());
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Qt's own runtime folder (made when the session has none) is not ours.
    QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.removeIf([](const QString& n) { return n.startsWith(QStringLiteral("runtime-")); });
    QCOMPARE(left, QStringList());
    // The home folder is only read and stays empty.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    // The sheet's folder holds only the sheet: the in-place tidy left no backup or temporary file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"plan.vlm"});
  }
};

// The tests run without a GUI application, which is why the in-process editor above uses the fixed
// text measurer.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
