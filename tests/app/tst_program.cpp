// The velmor program itself started with a sheet, as a user starts it: the
// sheet becomes the first copy in the program folder's history.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstProgram : public QObject {
  Q_OBJECT

  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Everything after the first line (the signature line names the file and the change).
  static QByteArray AfterFirstLine(const QByteArray& data) { return data.mid(data.indexOf('\n') + 1); }

 private slots:
  void startWithSheetStoresFirstCopy_data() {
    QTest::addColumn<bool>("bareName");
    QTest::newRow("full path") << false;
    QTest::newRow("bare name in the program folder") << true;
  }

  void startWithSheetStoresFirstCopy() {
    QFETCH(bool, bareName);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString sheet = home.filePath(QStringLiteral("plan.vlm"));
    QVERIFY(QFile::copy(QStringLiteral(VELMOR_FIXTURES "/plan.vlm"), sheet));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(QStringLiteral(VELMOR_BINARY),
            {QStringLiteral("--home"), home.path(), bareName ? QStringLiteral("plan.vlm") : sheet});
    QVERIFY(p.waitForStarted(10000));

    const QString copy = home.filePath(QStringLiteral("TMP/VLM00001.TMP"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy) && !ReadAll(copy).isEmpty(), 30000);
    QVERIFY(p.state() == QProcess::Running);
    p.kill();
    p.waitForFinished(10000);

    const QByteArray stored = ReadAll(copy);
    const QByteArray original = ReadAll(sheet);
    QVERIFY(stored.startsWith("VELMOR "));
    QCOMPARE(AfterFirstLine(stored), AfterFirstLine(original));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("TMP/VLM00002.TMP"))));
  }
};

QTEST_GUILESS_MAIN(TstProgram)
#include "tst_program.moc"
