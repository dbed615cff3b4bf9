#include "cli/Cli.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <memory>

#include "model/Editor.h"
#include "model/Ops.h"
#include "model/Kinds.h"
#include "model/TextMeasurer.h"
#include "draw/ImageExport.h"
#include "geometry/Layout.h"
#include "draw/Repaint.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"
#include "store/Copies.h"
#include "store/Ini.h"
#include "store/Settings.h"
#include "store/SheetFile.h"

#ifndef VELMOR_VERSION
#define VELMOR_VERSION "0"
#endif

namespace vlm {

namespace {

const char* const kCommandFlags[] = {"--export-png", "--tidy", "--info", "--help", "-h", "--version", "-v"};

void Print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

void Fail(const QString& text) { Print(stderr, QStringLiteral("velmor: ") + text + QLatin1Char('\n')); }

// Messages of the core go to stderr; questions are answered "no".
class CliHost : public SilentHost {
 public:
  void ShowMessage(const QString& text) override {
    Fail(text.trimmed());
    shown = true;
  }
  bool shown = false;  // a message has been printed
};

struct Parser {
  QCommandLineParser p;
  QCommandLineOption exportPng{QStringLiteral("export-png"), QStringLiteral("Write the sheet's field as a PNG image."),
                               QStringLiteral("SHEET")};
  QCommandLineOption tidy{QStringLiteral("tidy"), QStringLiteral("Lay the sheet out again (\"Обновить\") and write it."),
                          QStringLiteral("SHEET")};
  QCommandLineOption info{QStringLiteral("info"),
                          QStringLiteral("Print the change note and the numbers of schemes and icons."),
                          QStringLiteral("SHEET")};
  QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                            QStringLiteral("Output file (default: SHEET.png, or SHEET itself for --tidy)."),
                            QStringLiteral("FILE")};
  QCommandLineOption style{QStringLiteral("style"), QStringLiteral("Drawing style of --export-png: chertezh or plakat."),
                           QStringLiteral("STYLE")};
  QCommandLineOption home{QStringLiteral("home"), QStringLiteral("Program folder holding Velmor.ini."),
                          QStringLiteral("DIR")};
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version.")};

  Parser() {
    p.setApplicationDescription(QStringLiteral("VELMOR chart editor; without a window:"));
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* o : {&exportPng, &tidy, &info, &output, &style, &home, &help, &version})
      p.addOption(*o);
  }
};

}  // namespace

bool IsCliInvocation(const QStringList& args) {
  for (int i = 1; i < args.size(); ++i)
    for (const char* flag : kCommandFlags) {
      const QString f = QString::fromLatin1(flag);
      if (args[i] == f || args[i].startsWith(f + QLatin1Char('='))) return true;
    }
  return false;
}

CliOptions ParseCli(const QStringList& args) {
  CliOptions o;
  Parser ps;
  if (!ps.p.parse(args)) {
    o.error = ps.p.errorText();
    return o;
  }
  if (ps.p.isSet(ps.help)) {
    o.command = CliOptions::Command::Help;
    return o;
  }
  if (ps.p.isSet(ps.version)) {
    o.command = CliOptions::Command::Version;
    return o;
  }
  if (!ps.p.positionalArguments().isEmpty()) {
    o.error = QStringLiteral("Unexpected argument: ") + ps.p.positionalArguments().first();
    return o;
  }
  int commands = 0;
  for (auto [opt, cmd] : {std::pair{&ps.exportPng, CliOptions::Command::ExportPng},
                          std::pair{&ps.tidy, CliOptions::Command::Tidy}, std::pair{&ps.info, CliOptions::Command::Info}}) {
    const QStringList v = ps.p.values(*opt);
    if (v.isEmpty()) continue;
    commands += int(v.size());
    o.command = cmd;
    o.sheet = v.first();
  }
  if (commands != 1) {
    o.command = CliOptions::Command::None;
    o.error = QStringLiteral("Give exactly one of --export-png, --tidy, --info.");
    return o;
  }
  for (const QCommandLineOption* single : {&ps.output, &ps.style, &ps.home})
    if (ps.p.values(*single).size() > 1) {
      o.error = QStringLiteral("Option given twice: --") + single->names().last();
      return o;
    }
  o.output = ps.p.value(ps.output);
  o.home = ps.p.value(ps.home);
  o.style = ps.p.value(ps.style).toLower();
  if (ps.p.isSet(ps.output) && o.command == CliOptions::Command::Info) o.error = QStringLiteral("--info writes no file.");
  if (ps.p.isSet(ps.style) && o.command != CliOptions::Command::ExportPng)
    o.error = QStringLiteral("--style belongs to --export-png.");
  if (ps.p.isSet(ps.style) && o.style != QLatin1String("chertezh") && o.style != QLatin1String("plakat"))
    o.error = QStringLiteral("Unknown style: ") + ps.p.value(ps.style) + QStringLiteral(" (chertezh or plakat).");
  if (o.sheet.isEmpty() || (ps.p.isSet(ps.output) && o.output.isEmpty())) o.error = QStringLiteral("Empty file name.");
  if (!o.error.isEmpty()) o.command = CliOptions::Command::None;
  return o;
}

QString CliHelpText() {
  Parser ps;
  return QStringLiteral("Usage:\n"
                        "  velmor [SHEET.vlm]                   start the editor\n"
                        "  velmor --export-png SHEET.vlm [-o OUT.png] [--style chertezh|plakat]\n"
                        "  velmor --tidy SHEET.vlm [-o OUT.vlm]\n"
                        "  velmor --info SHEET.vlm\n\n") +
         ps.p.helpText().section(QLatin1Char('\n'), 1) +
         QStringLiteral("\nExit status: 0 done, 1 failed, 2 wrong usage.\n");
}

namespace {

// Style and view ticks for the export: from Velmor.ini in the program folder
// when it is there (never created here), else those of a fresh file.
void LoadExportSettings(Editor& ed, const QString& styleName) {
  IniFile ini;
  if (!ini.Load(SettingsFileName(ed))) ini = DefaultSettings();
  const QString set = QStringLiteral("Set");
  ed.PosterStyle = ini.ReadBool(set, QStringLiteral("Form1.GrTip.Checked"), false);
  ed.NotesChecked = ini.ReadBool(set, QStringLiteral("Form1.M32.Checked"), false);
  ed.IdentChecked = ini.ReadBool(set, QStringLiteral("Form1.M32C.Checked"), false);
  if (!styleName.isEmpty()) ed.PosterStyle = styleName == QLatin1String("plakat");
  ed.Style = ReadStyle(ini, ed.PosterStyle ? QStringLiteral("Plakat") : QStringLiteral("Chertezh"));
}

bool ReadInputSheet(Editor& ed, CliHost& host, const QString& path, QString* note) {
  // A folder, a FIFO or a device is named by the reader's message.
  if (!QFileInfo::exists(path)) {
    Fail(QStringLiteral("no such sheet file: ") + path);
    return false;
  }
  if (!ReadSheet(ed, path, note) || !ed.CurrentSheet) {
    if (!host.shown) Fail(QStringLiteral("could not read the sheet: ") + path);
    return false;
  }
  return true;
}

}  // namespace

int RunCliCommand(const CliOptions& o) {
  switch (o.command) {
    case CliOptions::Command::Help:
      Print(stdout, CliHelpText());
      return 0;
    case CliOptions::Command::Version:
      Print(stdout, QStringLiteral("velmor " VELMOR_VERSION "\n"));
      return 0;
    case CliOptions::Command::None:
      Fail(o.error.isEmpty() ? QStringLiteral("nothing to do") : o.error);
      return 2;
    default:
      break;
  }
  CliHost host;
  QtTextMeasurer measurer;
  Editor ed(&host, &measurer);
  ApplyGraphicsFont(ed, ed.DefaultFont);
  ed.ProgramDir = o.home.isEmpty() ? QCoreApplication::applicationDirPath() : o.home;
  const QString sheet = QFileInfo(o.sheet).absoluteFilePath();

  if (o.command == CliOptions::Command::Info) {
    QString note;
    if (!ReadInputSheet(ed, host, sheet, &note)) return 1;
    std::map<int, int> counts;
    for (const auto& e : ed.IconList) ++counts[e->Kind];
    QString text = QStringLiteral("Sheet: ") + sheet + QStringLiteral("\nChange note: ") + note.trimmed() +
                   QStringLiteral("\nSchemes: ") + QString::number(ed.SchemeList.size()) + QStringLiteral("\nIcons: ") +
                   QString::number(ed.IconList.size()) + QLatin1Char('\n');
    for (const auto& [kind, n] : counts)
      text += QStringLiteral("  %1 %2: %3\n").arg(kind, 2).arg(IconKindName(kind)).arg(n);
    Print(stdout, text);
    return 0;
  }

  if (o.command == CliOptions::Command::ExportPng) {
    LoadExportSettings(ed, o.style);
    if (!ReadInputSheet(ed, host, sheet, nullptr)) return 1;
    ed.SelKind = selSheet;
    ed.SelScheme = nullptr;
    ed.SelIcon = nullptr;
    const QString out = o.output.isEmpty() ? PngFileName(sheet) : QFileInfo(o.output).absoluteFilePath();
    QString why;
    if (!WritePng(RepaintSheet(ed).image, out, &why)) {
      Fail(QStringLiteral("Изображение не сохранено в файле: ") + out + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
      return 1;
    }
    Print(stdout, out + QLatin1Char('\n'));
    return 0;
  }

  // --tidy. A layout that gives up returns to the sheet as read, from memory;
  // no copy is read or written.
  if (!ReadInputSheet(ed, host, sheet, nullptr)) return 1;
  RelayoutSheetOrReload(ed, true);
  if (ed.EditFailed || !ed.CurrentSheet) {
    Fail(QStringLiteral("the layout gave up; nothing written"));
    return 1;
  }
  const QString out = o.output.isEmpty() ? sheet : QFileInfo(o.output).absoluteFilePath();
  if (!WriteSheet(ed, out)) {
    Fail(QStringLiteral("could not write the sheet: ") + out);
    return 1;
  }
  Print(stdout, out + QLatin1Char('\n'));
  return 0;
}

int RunCli(int argc, char** argv, bool* handled) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (handled) *handled = false;
  if (!IsCliInvocation(args)) return 0;
  if (handled) *handled = true;
  const CliOptions o = ParseCli(args);
  if (!o.error.isEmpty()) {
    Fail(o.error + QStringLiteral("\nTry 'velmor --help'."));
    return 2;
  }
  std::unique_ptr<QGuiApplication> app;
  int qtArgc = 1;  // the options are ours; Qt sees only the program name
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(qtArgc, argv);
  }
  return RunCliCommand(o);
}

}  // namespace vlm
