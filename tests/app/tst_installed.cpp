// The installed program: its manual page, its version and its folder. Every
// option "velmor --help" lists is described under OPTIONS in
// data/velmor.1.in with the same argument, and the page describes no option
// the program lacks; the page renders without warnings; the version is the
// same in --version, the page and the window's "Справка"; a program under
// /usr keeps its settings in the user's data folder.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <map>

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/StartOptions.h"
#include "cli/Cli.h"
#include "store/Settings.h"
#include "version/Version.h"

using namespace vlm;

namespace {

const char* const kPageSource = VELMOR_DATA "/velmor.1.in";
const char* const kPageBuilt = VELMOR_BUILD_DIR "/generated/velmor.1";

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.readAll());
}

// Option name -> its whole entry ("-o, --output FILE"): a name without its
// argument maps to the entry, so both spellings of an option find it.
using Options = std::map<QString, QString>;

// The options of --help: the lines "  -o, --output <FILE>   description".
Options HelpOptions(const QString& help) {
  Options out;
  static const QRegularExpression line(QStringLiteral("^  (-[^\\s,<]+(?:, -[^\\s,<]+)*)(?: <([^>]+)>)?(?:\\s|$)"));
  for (const QString& l : help.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = line.match(l);
    if (!m.hasMatch()) continue;
    const QString entry = m.captured(1) + (m.captured(2).isEmpty() ? QString() : QLatin1Char(' ') + m.captured(2));
    for (const QString& name : m.captured(1).split(QStringLiteral(", "))) out[name] = entry;
  }
  return out;
}

// The options of the page: the line after each ".TP" under ".SH OPTIONS",
// as in ".BI "\-o, \-\-output" " FILE"" or ".B \-h, \-\-help".
Options PageOptions(const QString& page) {
  Options out;
  const QStringList lines = page.split(QLatin1Char('\n'));
  bool inOptions = false;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].startsWith(QLatin1String(".SH"))) inOptions = lines[i].trimmed() == QLatin1String(".SH OPTIONS");
    if (!inOptions || lines[i].trimmed() != QLatin1String(".TP") || i + 1 >= lines.size()) continue;
    QString tag = lines[i + 1];
    tag.remove(QRegularExpression(QStringLiteral("^\\.[A-Z]+\\s*")));
    tag.remove(QLatin1Char('"'));
    tag.replace(QLatin1String("\\-"), QLatin1String("-"));
    const QStringList words = tag.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList names;
    QString argument;
    for (const QString& w : words) {
      if (w.startsWith(QLatin1Char('-')) && argument.isEmpty())
        names << QString(w).remove(QLatin1Char(','));
      else
        argument += (argument.isEmpty() ? QString() : QStringLiteral(" ")) + w;
    }
    if (names.isEmpty()) continue;
    const QString entry = names.join(QStringLiteral(", ")) + (argument.isEmpty() ? QString() : QLatin1Char(' ') + argument);
    for (const QString& name : names) out[name] = entry;
  }
  return out;
}

struct Run {
  int code = -1;
  QByteArray out, err;
};

Run Start(const QString& program, const QStringList& args, const QStringList& env = {}) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const QString& kv : env) e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(e);
  p.start(program, args);
  Run r;
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
  r.code = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

}  // namespace

class InstalledTest : public QObject {
  Q_OBJECT

 private slots:
  // The parsing itself, on made-up lines: both sides give the same entries.
  void readsBothForms() {
    const Options help = HelpOptions(QStringLiteral("Usage:\n  velmor --tidy SHEET\n\nOptions:\n"
                                                    "  --export-png <SHEET>  Write it.\n"
                                                    "  -o, --output <FILE>   Output file (default x;\n"
                                                    "                        - for standard output).\n"
                                                    "  --new                 New.\n"));
    const Options page = PageOptions(QStringLiteral(".SH SYNOPSIS\n.TP\n.B \\-\\-not\\-an\\-option\n.SH OPTIONS\n"
                                                    ".TP\n.BI \\-\\-export\\-png \" SHEET\"\nWrite it.\n"
                                                    ".TP\n.BI \"\\-o, \\-\\-output\" \" FILE\"\nOutput.\n"
                                                    ".TP\n.B \\-\\-new\nNew.\n.SH EXIT STATUS\n.TP\n.B 0\n"));
    QCOMPARE(help, page);
    QCOMPARE(help.at(QStringLiteral("--output")), QStringLiteral("-o, --output FILE"));
    QCOMPARE(help.size(), size_t(4));
  }

  // Every option of --help has its entry in the page, with the same argument,
  // and the page has no entry for an option the program does not take.
  void pageDescribesEveryOption() {
    const QString page = ReadText(QString::fromUtf8(kPageSource));
    QVERIFY2(!page.isEmpty(), kPageSource);
    const Options help = HelpOptions(CliHelpText());
    const Options described = PageOptions(page);
    QVERIFY(help.count(QStringLiteral("--export-png")) && help.count(QStringLiteral("-o")));
    QStringList faults;
    for (const auto& [name, entry] : help) {
      const auto it = described.find(name);
      if (it == described.end())
        faults << QStringLiteral("velmor --help lists \"%1\", but the manual page data/velmor.1.in has no entry "
                                 "for %2 under OPTIONS: add a .TP entry for it there")
                      .arg(entry, name);
      else if (it->second != entry)
        faults << QStringLiteral("%1: velmor --help says \"%2\", the manual page says \"%3\"").arg(name, entry, it->second);
    }
    for (const auto& [name, entry] : described)
      if (!help.count(name))
        faults << QStringLiteral("the manual page describes \"%1\", which velmor --help does not list").arg(entry);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  // Every command of the help's usage lines has its line in the SYNOPSIS.
  void synopsisHasEveryCommand() {
    QString page = ReadText(QString::fromUtf8(kPageSource));
    page.replace(QLatin1String("\\-"), QLatin1String("-"));
    const QString synopsis = page.section(QStringLiteral(".SH SYNOPSIS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    QVERIFY(!synopsis.isEmpty());
    static const QRegularExpression usage(QStringLiteral("^  velmor (--[\\w-]+)"), QRegularExpression::MultilineOption);
    QStringList missing;
    int commands = 0;
    for (auto it = usage.globalMatch(CliHelpText()); it.hasNext(); ++commands) {
      const QString command = it.next().captured(1);
      if (!synopsis.contains(QStringLiteral("\n.B velmor ") + command + QLatin1Char('\n'))) missing << command;
    }
    QVERIFY(commands >= 7);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("velmor --help shows the usage of %1, but the SYNOPSIS of "
                                                          "data/velmor.1.in has no \".B velmor %1\" line (hyphens written \\-)")
                                               .arg(missing.join(QStringLiteral(", ")))));
  }

  // The built page renders without a warning, as man-db's checks render it.
  void pageRendersWithoutWarnings() {
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    QVERIFY2(!man.isEmpty(), "man (man-db) is missing; scripts/install-deps installs it");
    const Run r = Start(man, {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                              QStringLiteral("-l"), QStringLiteral("-Tutf8"), QStringLiteral("-Z"),
                              QString::fromUtf8(kPageBuilt)},
                        {QStringLiteral("LC_ALL=C.UTF-8"), QStringLiteral("MANROFFSEQ="), QStringLiteral("MANWIDTH=80")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    QVERIFY(r.out.size() > 1000);
  }

  // One version: the project's, with the commit in a checkout; the same in
  // --version, in the page's title line and in the window's "Справка".
  void oneVersionEverywhere() {
    const QString v = ProgramVersion();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+(\\+git\\d+\\.[0-9a-f]{7,}(\\.dirty)?)?$"))
                 .match(v)
                 .hasMatch(),
             qPrintable(v));
    const Run r = Start(QStringLiteral(VELMOR_BINARY), {QStringLiteral("--version")});
    QCOMPARE(r.code, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("velmor ") + v + QLatin1Char('\n'));
    const QString page = ReadText(QString::fromUtf8(kPageBuilt));
    QVERIFY2(page.contains(QStringLiteral("\n.TH VELMOR 1 \"") + ProgramVersionDate() + QStringLiteral("\" \"velmor ") +
                           v + QLatin1Char('"')),
             kPageBuilt);

    // "Справка": the help window names the version; a missing manual's
    // message does too.
    QTemporaryDir home;
    StartOptions o;
    o.programDir = home.path();
    o.programFile = home.filePath(QStringLiteral("velmor"));
    MainWindow w(o);
    w.show();
    QStringList shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown << box->text();
        box->accept();
      }
    });
    closer.start(20);
    QAction* help = nullptr;
    for (QAction* a : w.findChildren<QAction*>())
      if (a->text() == QStringLiteral("Справка")) help = a;
    QVERIFY(help);
    w.editor().places.ManualDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual"));
    help->trigger();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    QVERIFY(w.Help());
    QVERIFY2(w.Help()->windowTitle().contains(v), qPrintable(w.Help()->windowTitle()));
    w.Help()->close();

    QApplication::setApplicationVersion(v);
    w.editor().places.ManualDir = home.filePath(QStringLiteral("manual"));
    help->trigger();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("VELMOR, версия ") + v), qPrintable(shown[0]));
  }

  // The program folder: the executable's own when its user may write there
  // (a build, an installation into the home), the user's data folder for one
  // under /usr even when root runs it, --home when given.
  void programFolder() {
    QTemporaryDir build;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velmor");
    QCOMPARE(ProgramFolderFor(build.path()), build.path());
    QCOMPARE(ProgramFolderFor(QStringLiteral("/usr/bin")), data);
    QCOMPARE(ParseStartOptions({"velmor"}, QStringLiteral("/usr/bin/velmor")).programDir, data);
    QCOMPARE(ParseStartOptions({"velmor", "--home", build.path()}, QStringLiteral("/usr/bin/velmor")).programDir,
             build.path());
    QCOMPARE(ParseStartOptions({"velmor"}, build.filePath(QStringLiteral("velmor"))).programDir, build.path());
  }
};

QTEST_MAIN(InstalledTest)
#include "tst_installed.moc"
