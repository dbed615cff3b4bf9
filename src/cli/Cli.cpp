/*
 * Runs the editor's commands without a window. RunCli first decides from the raw arguments whether
 * a command is meant, then ParseCli turns them into CliOptions holding either a usage error or
 * exactly one command, and RunCliCommand dispatches to the exports, --tidy, --info, --run,
 * --assemble, --outline or --from-outline. Each command builds its own Editor around a CliHost,
 * which prints the core's messages to stderr, and a text measurer. Written files are named on
 * stdout and failures go to stderr; the exit status is 0 done, 1 failed, 2 wrong usage. The
 * application object is made only after parsing succeeds.
 */
#include "cli/Cli.h"

#include <QCommandLineParser>
#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "commands/Assembly.h"
#include "commands/Commit.h"
#include "commands/Outline.h"
#include "commands/Reports.h"
#include "commands/ScriptRunner.h"
#include "draw/ImageExport.h"
#include "draw/Repaint.h"
#include "geometry/Layout.h"
#include "geometry/Sizing.h"
#include "model/AssemblyItems.h"
#include "model/CommaList.h"
#include "model/Editor.h"
#include "model/Kinds.h"
#include "model/Ops.h"
#include "model/TextMeasurer.h"
#include "store/Ini.h"
#include "store/Paths.h"
#include "store/SafeWrite.h"
#include "store/Settings.h"
#include "store/SheetFile.h"
#include "version/Version.h"

namespace vlm {

namespace {

// The options of the commands other than the exports, which come first.
const char* const kCommandFlags[] = {"--tidy", "--info", "--run", "--assemble", "--outline", "--from-outline",
                                     "--help", "-h",     "--version", "-v"};

// "--export-png" for the format "png".
QString ExportFlag(const ExportFormat& f) { return QStringLiteral("--export-") + QLatin1String(f.name); }

// "Give exactly one of --export-png, ..., --from-outline."
QString OneCommandError() {
  // The list is built from the export formats, so each format's flag appears in the message ahead
  // of the fixed commands, e.g. "--export-png, " for the format "png".
  QString list;
  for (const ExportFormat& f : ExportFormats()) list += ExportFlag(f) + QStringLiteral(", ");
  return QStringLiteral("Give exactly one of ") + list +
         QStringLiteral("--tidy, --info, --run, --assemble, --outline, --from-outline.");
}

// The default output of the exports in the help: "SHEET.png, .svg or .pdf".
QString ExportDefaults() {
  const auto& formats = ExportFormats();
  QString text = QStringLiteral("SHEET");
  // The separator before each extension is nothing for the first, " or " for the last and ", "
  // otherwise: with extensions ".png", ".svg", ".pdf" this gives "SHEET.png, .svg or .pdf"; with a
  // single format only "SHEET.png".
  for (size_t i = 0; i < formats.size(); ++i)
    text += QLatin1String(i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + QLatin1String(formats[i].extension);
  return text;
}

// The UTF-8 bytes are written directly and flushed at once, so lines sent to stdout and stderr
// keep their order when both streams share one terminal or pipe.
void Print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}

// Every failure line carries the "velmor: " prefix and ends with exactly one newline.
void Fail(const QString& text) { Print(stderr, QStringLiteral("velmor: ") + text + QLatin1Char('\n')); }

// Messages of the core go to stderr; questions are answered "no".
class CliHost : public SilentHost {
 public:
  // Trimmed so that a message with its own line breaks at either end still ends with only the
  // newline Fail adds; shown lets ReadInputSheet skip its generic line once the core has
  // explained.
  void ShowMessage(const QString& text) override {
    Fail(text.trimmed());
    shown = true;
  }
  bool shown = false;  // a message has been printed
};

// Holds the QCommandLineParser and all its option objects. ParseCli and CliHelpText each build a
// fresh Parser; options are later queried through these same member objects, so the Parser must
// outlive every query.
struct Parser {
  QCommandLineParser p;
  // --export-NAME SHEET, one per export format, in the order of the formats.
  std::vector<QCommandLineOption> exports;
  QCommandLineOption scale{QStringLiteral("scale"),
                           QStringLiteral("The exports drawn N times larger, 1 to 4 (default 1)."), QStringLiteral("N")};
  QCommandLineOption tidy{QStringLiteral("tidy"), QStringLiteral("Lay the sheet out again (\"Обновить\") and write it."),
                          QStringLiteral("SHEET")};
  QCommandLineOption info{QStringLiteral("info"),
                          QStringLiteral("Print the change note and the numbers of schemes and icons."),
                          QStringLiteral("SHEET")};
  QCommandLineOption run{QStringLiteral("run"), QStringLiteral("Run the edit script on SHEET (or -new) and write the sheet."),
                         QStringLiteral("SCRIPT")};
  QCommandLineOption assemble{QStringLiteral("assemble"),
                              QStringLiteral("Collect the text of the sheet's text assembly and write it (the command "
                                             "is not run)."),
                              QStringLiteral("SHEET")};
  QCommandLineOption icon{QStringLiteral("icon"),
                          QStringLiteral("With --assemble: the identifier of the assembly icon (needed when the sheet "
                                         "has several)."),
                          QStringLiteral("ID")};
  QCommandLineOption outline{QStringLiteral("outline"),
                             QStringLiteral("Write every scheme of the sheet as indented text (UTF-8)."),
                             QStringLiteral("SHEET")};
  QCommandLineOption notes{QStringLiteral("notes"),
                           QStringLiteral("With --outline: write the identifiers and notes too.")};
  QCommandLineOption fromOutline{QStringLiteral("from-outline"),
                                 QStringLiteral("Build a sheet from outline text with the editor's commands and write "
                                                "it."),
                                 QStringLiteral("TEXT")};
  QCommandLineOption newSheet{QStringLiteral("new"), QStringLiteral("With --run: start from a new empty sheet.")};
  // The default outputs in this help text are assembled from the export formats' extensions, so
  // they follow ExportFormats().
  QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                            QStringLiteral("Output file (default: ") + ExportDefaults() +
                                QStringLiteral(", SHEET itself for --tidy, the "
                                           "icon's own output file for --assemble, SHEET.txt for --outline, TEXT.vlm "
                                           "for --from-outline; - for standard output)."),
                            QStringLiteral("FILE")};
  QCommandLineOption style{QStringLiteral("style"), QStringLiteral("Drawing style of the exports: chertezh or plakat."),
                           QStringLiteral("STYLE")};
  QCommandLineOption home{QStringLiteral("home"), QStringLiteral("Program folder holding Velmor.ini."),
                          QStringLiteral("DIR")};
  QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
  QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version.")};

  Parser() {
    p.setApplicationDescription(QStringLiteral("VELMOR chart editor; without a window:"));
    // A word after a single dash is read as a long option, so "-new", "-tidy" and "-o" all parse;
    // "-new" is the spelling the usage text shows.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // One --export-NAME option per format, in format order; ParseCli relies on that order to map
    // the i-th option back to ExportFormats()[i].kind.
    for (const ExportFormat& f : ExportFormats())
      exports.emplace_back(QStringLiteral("export-") + QLatin1String(f.name), QString::fromUtf8(f.cliHelp),
                           QStringLiteral("SHEET"));
    for (const QCommandLineOption& o : exports) p.addOption(o);
    for (const QCommandLineOption* o : {&scale, &tidy, &info, &run, &assemble, &icon,
                                        &outline, &notes, &fromOutline, &newSheet, &output, &style, &home, &help, &version})
      p.addOption(*o);
  }
};

// The options the window takes: "--home DIR" and those of Qt's own
// (-platform NAME, -style NAME, -reverse ...), which the window's application
// consumes. Steps *i over an option's value; true for an unknown option.
bool IsUnknownWindowOption(const QStringList& args, int* i) {
  // Window options that take a value, either as the next argument or after "="; the value is
  // stepped over so that it is neither taken for an option nor checked.
  static const QStringList kWithValue = {"home", "platform", "platformpluginpath", "platformtheme", "plugin",
                                         "display", "style", "stylesheet", "session", "qwindowgeometry",
                                         "geometry", "qwindowtitle", "qwindowicon", "name", "title"};
  static const QStringList kFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
  const QString& a = args[*i];
  if (a.size() < 2 || !a.startsWith(QLatin1Char('-'))) return false;  // a sheet, or "-"
  if (a == QLatin1String("--")) return false;
  // One or two leading dashes count alike: "-style" and "--style" both give the name "style".
  QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
  const bool inlineValue = name.contains(QLatin1Char('='));
  name = name.section(QLatin1Char('='), 0, 0);
  // A flag written with a value, such as "-reverse=1", is not accepted here and ends up unknown
  // below, as does any name found in neither list.
  if (kFlags.contains(name) && !inlineValue) return false;
  if (!kWithValue.contains(name)) return true;
  // A separate value moves the caller's index past it, so in "--home /x" the "/x" is never
  // examined. On the last argument the index passes the end, which ends the caller's loop.
  if (!inlineValue) ++*i;
  return false;
}

// velmor --run SCRIPT SHEET|-new [-o OUT] [--home DIR]
CliOptions ParseRun(const Parser& ps, CliOptions o) {
  // With --run the positional arguments are the sheets: exactly one sheet, or none together with
  // -new.
  const QStringList sheets = ps.p.positionalArguments();
  const bool isNew = ps.p.isSet(ps.newSheet);
  const bool exportSet =
      std::any_of(ps.exports.begin(), ps.exports.end(), [&](const QCommandLineOption& e) { return ps.p.isSet(e); });
  // values(run).size() > 1 catches --run given twice, and any other command option makes a second
  // command. The checks form one chain, so only the first that fails sets the error.
  if (ps.p.values(ps.run).size() > 1 || exportSet || ps.p.isSet(ps.tidy) || ps.p.isSet(ps.info) ||
      ps.p.isSet(ps.assemble) || ps.p.isSet(ps.outline) || ps.p.isSet(ps.fromOutline) || ps.p.isSet(ps.notes))
    o.error = OneCommandError();
  else if (sheets.size() + (isNew ? 1 : 0) != 1)
    o.error = QStringLiteral("--run needs the script and one sheet (or -new).");
  else if (ps.p.isSet(ps.style) || ps.p.isSet(ps.scale))
    o.error = QStringLiteral("--style and --scale belong to the exports.");
  else if (ps.p.isSet(ps.icon))
    o.error = QStringLiteral("--icon belongs to --assemble.");
  else if (ps.p.values(ps.output).size() > 1 || ps.p.values(ps.home).size() > 1)
    o.error = QStringLiteral("Option given twice.");
  else if (isNew && !ps.p.isSet(ps.output))
    o.error = QStringLiteral("A new sheet needs -o OUT.vlm.");
  // The fields are filled even after an error; the command becomes None at the end, and RunCli
  // stops on any error before running anything.
  o.script = ps.p.value(ps.run);
  o.sheet = isNew ? QString() : sheets.value(0);
  o.output = ps.p.value(ps.output);
  o.home = ps.p.value(ps.home);
  // An empty script or sheet name, or -o with an empty value, is reported only when nothing else
  // failed: "--run '' a.vlm" gives "Empty file name.".
  if (o.error.isEmpty() && (o.script.isEmpty() || (!isNew && o.sheet.isEmpty()) ||
                            (ps.p.isSet(ps.output) && o.output.isEmpty())))
    o.error = QStringLiteral("Empty file name.");
  o.command = o.error.isEmpty() ? CliOptions::Command::Run : CliOptions::Command::None;
  return o;
}

}  // namespace

// Decides before any real parsing whether the command line takes over: any command flag, bare or
// as "--tidy=a.vlm", or any option the window does not know. "velmor a.vlm" and "velmor --home D
// a.vlm" give false and start the window.
bool IsCliInvocation(const QStringList& args) {
  QStringList flags;
  for (const ExportFormat& f : ExportFormats()) flags << ExportFlag(f);
  for (const char* flag : kCommandFlags) flags << QString::fromLatin1(flag);
  for (int i = 1; i < args.size(); ++i) {
    for (const QString& f : flags)
      if (args[i] == f || args[i].startsWith(f + QLatin1Char('='))) return true;
    // Any other option the window does not know is a usage error, which the
    // command line reports (a misspelt command must not start the window).
    if (IsUnknownWindowOption(args, &i)) return true;
  }
  return false;
}

CliOptions ParseCli(const QStringList& args) {
  CliOptions o;
  Parser ps;
  // A parse error such as an unknown option or a missing value returns at once with the parser's
  // own text.
  if (!ps.p.parse(args)) {
    o.error = ps.p.errorText();
    return o;
  }
  // Help, then version, win over everything else on the line, without further checks.
  if (ps.p.isSet(ps.help)) {
    o.command = CliOptions::Command::Help;
    return o;
  }
  if (ps.p.isSet(ps.version)) {
    o.command = CliOptions::Command::Version;
    return o;
  }
  // --run takes its sheet as a positional argument, so it is checked by its own rules in ParseRun.
  if (ps.p.isSet(ps.run)) return ParseRun(ps, o);
  if (ps.p.isSet(ps.newSheet)) {
    o.error = QStringLiteral("-new belongs to --run.");
    return o;
  }
  // Every other command names its file as the option's value, so any positional argument is a
  // usage error.
  if (!ps.p.positionalArguments().isEmpty()) {
    o.error = QStringLiteral("Unexpected argument: ") + ps.p.positionalArguments().first();
    return o;
  }
  int commands = 0;
  // take counts every value of an option, so "--tidy a --tidy b" counts 2 and fails below, as do
  // two different commands; the last command taken sets command and sheet.
  auto take = [&](const QCommandLineOption& opt, CliOptions::Command cmd) {
    const QStringList v = ps.p.values(opt);
    if (v.isEmpty()) return false;
    commands += int(v.size());
    o.command = cmd;
    o.sheet = v.first();
    return true;
  };
  for (size_t i = 0; i < ps.exports.size(); ++i)
    if (take(ps.exports[i], CliOptions::Command::Export)) o.format = ExportFormats()[i].kind;
  for (auto [opt, cmd] : {std::pair{&ps.tidy, CliOptions::Command::Tidy}, std::pair{&ps.info, CliOptions::Command::Info},
                          std::pair{&ps.assemble, CliOptions::Command::Assemble},
                          std::pair{&ps.outline, CliOptions::Command::Outline},
                          std::pair{&ps.fromOutline, CliOptions::Command::FromOutline}})
    take(*opt, cmd);
  if (commands != 1) {
    o.command = CliOptions::Command::None;
    o.error = OneCommandError();
    return o;
  }
  // Each of these may appear only once; the message uses the last of the option's names, so -o is
  // reported as "--output".
  for (const QCommandLineOption* single : {&ps.output, &ps.style, &ps.scale, &ps.home, &ps.icon})
    if (ps.p.values(*single).size() > 1) {
      o.error = QStringLiteral("Option given twice: --") + single->names().last();
      return o;
    }
  o.output = ps.p.value(ps.output);
  o.home = ps.p.value(ps.home);
  o.style = ps.p.value(ps.style).toLower();
  o.icon = ps.p.value(ps.icon);
  // --icon is accepted only for --assemble, and only when ParseAssemblyItem accepts the value with
  // "0" appended.
  if (ps.p.isSet(ps.icon) && o.command != CliOptions::Command::Assemble)
    o.error = QStringLiteral("--icon belongs to --assemble.");
  else if (ps.p.isSet(ps.icon) && !ParseAssemblyItem(o.icon + QLatin1Char('0'), nullptr))
    o.error = QStringLiteral("--icon needs an identifier number: ") + o.icon;
  o.notes = ps.p.isSet(ps.notes);
  // From here on each check overwrites o.error, so when several fail the message of the last one
  // is the one reported.
  if (o.notes && o.command != CliOptions::Command::Outline) o.error = QStringLiteral("--notes belongs to --outline.");
  if (o.command == CliOptions::Command::FromOutline && o.output == QLatin1String("-"))
    o.error = QStringLiteral("--from-outline writes a sheet file, not standard output.");
  if (ps.p.isSet(ps.output) && o.command == CliOptions::Command::Info) o.error = QStringLiteral("--info writes no file.");
  const bool exports = o.command == CliOptions::Command::Export;
  if (ps.p.isSet(ps.style) && !exports) o.error = QStringLiteral("--style belongs to the exports.");
  if (ps.p.isSet(ps.scale)) {
    bool ok = false;
    // toInt rejects "2.5" or "x" by leaving ok false; a number outside 1 to 4 fails the range
    // test.
    o.scale = ps.p.value(ps.scale).toInt(&ok);
    if (!exports)
      o.error = QStringLiteral("--scale belongs to the exports.");
    else if (!ok || o.scale < 1 || o.scale > 4)
      o.error = QStringLiteral("--scale takes a whole number from 1 to 4: ") + ps.p.value(ps.scale);
  }
  // style was lowered when read, so "Plakat" is accepted; the message quotes the value as the user
  // typed it.
  if (ps.p.isSet(ps.style) && o.style != QLatin1String("chertezh") && o.style != QLatin1String("plakat"))
    o.error = QStringLiteral("Unknown style: ") + ps.p.value(ps.style) + QStringLiteral(" (chertezh or plakat).");
  // An empty sheet value, as in "--tidy ''", or an empty -o value overrides any earlier message.
  if (o.sheet.isEmpty() || (ps.p.isSet(ps.output) && o.output.isEmpty())) o.error = QStringLiteral("Empty file name.");
  // Any error also clears the command, so a caller that ignores the error still sees None.
  if (!o.error.isEmpty()) o.command = CliOptions::Command::None;
  return o;
}

// One usage line per export format, then the fixed lines, then the parser's option list without
// its first line, whose place the hand-written usage takes.
QString CliHelpText() {
  Parser ps;
  QString usage = QStringLiteral("Usage:\n"
                                 "  velmor [SHEET.vlm]                   start the editor\n");
  for (const ExportFormat& f : ExportFormats())
    usage += QStringLiteral("  velmor ") + ExportFlag(f) + QStringLiteral(" SHEET.vlm [-o OUT") +
             QLatin1String(f.extension) + QStringLiteral("] [--style chertezh|plakat] [--scale N]\n");
  return usage + QStringLiteral("  velmor --tidy SHEET.vlm [-o OUT.vlm]\n"
                        "  velmor --info SHEET.vlm\n"
                        "  velmor --run SCRIPT.txt SHEET.vlm|-new [-o OUT.vlm]\n"
                        "  velmor --assemble SHEET.vlm [--icon ID] [-o OUT|-]\n"
                        "  velmor --outline SHEET.vlm [-o OUT|-] [--notes]\n"
                        "  velmor --from-outline TEXT [-o SHEET.vlm]\n\n") +
         ps.p.helpText().section(QLatin1Char('\n'), 1) +
         QStringLiteral("\nExit status: 0 done, 1 failed, 2 wrong usage.\n");
}

namespace {

// Style and view ticks for the export: from Velmor.ini in the program folder
// when it is there (never created here), else those of a fresh file.
void LoadExportSettings(Editor& ed, const QString& styleName) {
  IniFile ini;
  // A missing or unreadable Velmor.ini falls back to DefaultSettings() in memory; nothing is
  // written.
  if (!ini.Load(SettingsFileName(ed.places))) ini = DefaultSettings();
  const QString set = QStringLiteral("Set");
  ed.view.PosterStyle = ini.ReadBool(set, QStringLiteral("Form1.GrTip.Checked"), false);
  ed.view.NotesChecked = ini.ReadBool(set, QStringLiteral("Form1.M32.Checked"), false);
  ed.view.IdentChecked = ini.ReadBool(set, QStringLiteral("Form1.M32C.Checked"), false);
  // --style overrides the stored tick: "plakat" selects the poster style and "chertezh" the
  // drawing style, and the matching section, "Plakat" or "Chertezh", is then read from the same
  // settings.
  if (!styleName.isEmpty()) ed.view.PosterStyle = styleName == QLatin1String("plakat");
  ed.settings.Style = ReadStyle(ini, ed.view.PosterStyle ? QStringLiteral("Plakat") : QStringLiteral("Chertezh"));
}

bool ReadInputSheet(Editor& ed, CliHost& host, const QString& path, QString* note) {
  // A folder, a FIFO or a device is named by the reader's message.
  if (!QFileInfo::exists(path)) {
    Fail(QStringLiteral("no such sheet file: ") + path);
    return false;
  }
  // Fails when Report returns false or no current sheet is left; the generic line is printed only
  // when CliHost has printed nothing, so the core's own explanation is not doubled.
  if (!Report(ed, ReadSheet(ed, path, note)) || !ed.doc.CurrentSheet) {
    if (!host.shown) Fail(QStringLiteral("could not read the sheet: ") + path);
    return false;
  }
  return true;
}

// A text file the command reads whole (a script, an outline): a regular file
// of at most `limit` bytes, else a message naming it as `what`.
bool ReadInputText(const QString& path, qint64 limit, const char* what, QByteArray* bytes) {
  QFile file(path);
  // isFile is tested before open, so a folder or any other path that is not a regular file fails
  // with the same message.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    Fail(QStringLiteral("cannot read the ") + QLatin1String(what) + QStringLiteral(": ") + path);
    return false;
  }
  // The size is tested before anything is read: a file larger than the limit, 16 MiB for a script
  // and 64 MiB for an outline, is refused unread.
  if (file.size() > limit) {
    Fail(QStringLiteral("the ") + QLatin1String(what) + QStringLiteral(" is too large: ") + path);
    return false;
  }
  *bytes = file.read(limit);
  return true;
}

// --run: the script's lines against the sheet, messages on stdout as they come.
int RunScriptCommand(const CliOptions& o) {
  QByteArray scriptBytes;
  if (!ReadInputText(o.script, 16 * 1024 * 1024, "script", &scriptBytes)) return 1;
  ScriptRun run;
  run.script = QString::fromUtf8(scriptBytes);
  run.sheet = o.sheet;
  // Without -o the result goes back over the input sheet; for -new, ParseRun has already demanded
  // -o.
  run.output = o.output.isEmpty() ? o.sheet : o.output;
  // The settings of a first start unless a program folder is named: a script
  // means the same on every machine.
  run.home = o.home;
  // The working mode follows the program's name, as for the editor.
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // The last character of the executable's file name: "velmor" gives 'r'.
  if (!program.isEmpty()) run.modeLetter = program.back();
  QtTextMeasurer measurer;
  // Each line the run reports is printed to stdout as it comes, each failure goes to stderr
  // through Fail, and the run's result is returned unchanged as the exit status.
  return RunScriptOnSheet(
      run, measurer, [](const QString& line) { Print(stdout, line + QLatin1Char('\n')); },
      [](const QString& why) { Fail(why); });
}

// --assemble: the text of one assembly icon, as the window collects it, into
// the icon's output file, OUT or standard output; the command is never run.
int AssembleCommand(const CliOptions& o) {
  CliHost host;
  QtTextMeasurer measurer;
  Editor ed(&host, &measurer);
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  // The default folder goes through ProgramFolderFor, as the window's start options do, so an
  // installed program finds the same folder and settings.
  ed.places.ProgramDir = o.home.isEmpty() ? ProgramFolderFor(QCoreApplication::applicationDirPath()) : o.home;
  // The connector of code notes comes from the settings when they are there.
  IniFile ini;
  // Only an existing settings file is read; a file without the key gives ">>", and without a file
  // the connector keeps the Editor's own value.
  if (ini.Load(SettingsFileName(ed.places)))
    ed.settings.CodeNoteConnector = ini.ReadString(QStringLiteral("Set"), QStringLiteral("SoedPPrim"), QStringLiteral(">>"));
  const QString sheet = AbsolutePath(o.sheet);
  // The path is made absolute first, and that same path becomes the sheet's FileName below.
  if (!ReadInputSheet(ed, host, sheet, nullptr)) return 1;
  // As the editor opens it: relative output names start from this file's folder.
  ed.doc.CurrentSheet->FileName = sheet;
  ed.selection.SelKind = selSheet;

  std::vector<Icon*> assemblies;
  // Icons are scanned in IconList order, so the identifiers in the messages follow that order.
  for (const auto& e : ed.doc.IconList)
    if (e->Kind == ikTextAssembly) assemblies.push_back(e.get());
  QStringList ids;
  for (const Icon* e : assemblies) ids << QString::number(e->Id);
  const Icon* icon = nullptr;
  if (!o.icon.isEmpty()) {
    const uint32_t id = o.icon.trimmed().toUInt();
    // The first assembly icon with that identifier wins; when none matches, the message lists the
    // sheet's assembly identifiers, e.g. "(its assembly icons: 3, 7)".
    for (const Icon* e : assemblies)
      if (e->Id == id && !icon) icon = e;
    if (!icon) {
      Fail(QStringLiteral("no text assembly icon with the identifier ") + o.icon.trimmed() + QStringLiteral(" in ") +
           sheet + (ids.isEmpty() ? QStringLiteral(" (it has none)") : QStringLiteral(" (its assembly icons: ") + ids.join(QStringLiteral(", ")) + QLatin1Char(')')));
      return 1;
    }
  } else if (assemblies.empty()) {
    Fail(QStringLiteral("the sheet has no text assembly icon: ") + sheet);
    return 1;
  } else if (assemblies.size() > 1) {
    Fail(QStringLiteral("the sheet has several text assembly icons; choose one with --icon ID: ") +
         ids.join(QStringLiteral(", ")) + QStringLiteral("\nTry 'velmor --help'."));
    // Several assembly icons and no --icon is a usage error, so the exit status is 2, not 1.
    return 2;
  } else {
    icon = assemblies.front();
  }

  const AssemblyText collected = CollectAssemblyText(ed, icon);
  // An incomplete collection has passed kMaxAssemblyChars; the limit is shown in MB by dividing it
  // by 1024 * 1024, and no partial file is written.
  if (!collected.complete) {
    Fail(QStringLiteral("the collected text is larger than %1 MB; nothing written").arg(kMaxAssemblyChars / (1024 * 1024)));
    return 1;
  }
  const QByteArray bytes = AssemblyFileBytes(collected.text);
  if (o.output == QLatin1String("-")) {
    // A short write or a failed flush on stdout, such as a closed pipe, counts as a failure.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) || std::fflush(stdout) != 0) {
      Fail(QStringLiteral("could not write the text to standard output"));
      return 1;
    }
    return 0;
  }
  QString out;
  if (!o.output.isEmpty()) {
    out = AbsolutePath(o.output);
  } else {
    // Without -o, the first entry of the icon names the output file, and a non-empty
    // AssemblyOutputRefusal is printed as it is and ends the command.
    const QString name = AssemblyEntries(icon).value(0);
    if (name.isEmpty()) {
      Fail(QStringLiteral("the assembly icon names no output file; give -o OUT"));
      return 1;
    }
    if (const QString refusal = AssemblyOutputRefusal(name); !refusal.isEmpty()) {
      Fail(refusal);
      return 1;
    }
    out = AssemblyOutputPath(ed, name);
    // A bare name goes into the program folder; an installed program's folder
    // in the user's data folder is made on first use, as the window makes it.
    if (o.home.isEmpty() && QFileInfo(out).absolutePath() == QDir(ed.places.ProgramDir).absolutePath())
      QDir().mkpath(ed.places.ProgramDir);
  }
  const WriteResult r = SafeWriteFile(out, bytes);
  if (!r.written()) {
    Fail(QStringLiteral("Ошибка при записи Файла: ") + out + (r.detail.isEmpty() ? QString() : QStringLiteral(" (") + r.detail + QLatin1Char(')')));
    return 1;
  }
  // A file that is written but whose folder could not be synced is reported on stderr, yet the
  // command still names the file and exits 0.
  if (!r.ok()) Fail(QStringLiteral("the file is written, but its folder could not be synced: ") + r.detail);
  Print(stdout, out + QLatin1Char('\n'));
  return 0;
}

// --outline: the sheet as indented text, beside it, into OUT or to standard output.
int OutlineCommand(const CliOptions& o) {
  CliHost host;
  QtTextMeasurer measurer;
  Editor ed(&host, &measurer);
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  // Here the default folder is the executable's own folder, not the one ProgramFolderFor gives.
  ed.places.ProgramDir = o.home.isEmpty() ? QCoreApplication::applicationDirPath() : o.home;
  const QString sheet = QFileInfo(o.sheet).absoluteFilePath();
  if (!ReadInputSheet(ed, host, sheet, nullptr)) return 1;
  ed.selection.SelKind = selSheet;
  QString text, why;
  // Every scheme's icons from one walk of the list.
  const SheetDocument::SchemeIconsIndexHold index(ed.doc);
  if (!WriteOutline(ed, o.notes, &text, &why)) {
    Fail(QStringLiteral("the sheet has a shape the outline cannot state: ") + why + QStringLiteral("; nothing written"));
    return 1;
  }
  const QByteArray bytes = text.toUtf8();
  if (o.output == QLatin1String("-")) {
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0) {
      Fail(QStringLiteral("could not write the outline to standard output"));
      return 1;
    }
    return 0;
  }
  // The default output is OutlineFileName(sheet); a given -o is made absolute against the current
  // folder.
  const QString out = o.output.isEmpty() ? OutlineFileName(sheet) : QFileInfo(o.output).absoluteFilePath();
  const WriteResult r = SafeWriteFile(out, bytes);
  if (!r.written()) {
    Fail(QStringLiteral("could not write the outline: ") + out + (r.detail.isEmpty() ? QString() : QStringLiteral(" (") + r.detail + QLatin1Char(')')));
    return 1;
  }
  Print(stdout, out + QLatin1Char('\n'));
  return 0;
}

// --from-outline: a new sheet built from the text by the editor's commands.
int FromOutlineCommand(const CliOptions& o) {
  QByteArray bytes;
  // The outline's path arrives in o.sheet, as the value of --from-outline.
  if (!ReadInputText(o.sheet, 64 * 1024 * 1024, "outline", &bytes)) return 1;
  const QString text = QString::fromUtf8(bytes);
  // Valid UTF-8 comes back byte for byte from fromUtf8 followed by toUtf8; any other text is
  // refused unless the file starts with the UTF-8 byte order mark.
  if (text.toUtf8() != bytes && !bytes.startsWith("\xEF\xBB\xBF")) {
    Fail(QStringLiteral("the outline is not UTF-8 text: ") + o.sheet);
    return 1;
  }
  const QFileInfo in(o.sheet);
  // The default name is the outline's folder and its name up to the last dot, plus ".vlm":
  // "notes/plan.txt" gives the absolute path of "notes/plan.vlm".
  const QString out = o.output.isEmpty() ? in.dir().absoluteFilePath(in.completeBaseName() + QStringLiteral(".vlm"))
                                         : QFileInfo(o.output).absoluteFilePath();
  // Only the default name is checked for an existing file; a name given with -o is not checked.
  if (o.output.isEmpty() && QFileInfo::exists(out)) {
    Fail(QStringLiteral("%1 exists; name the sheet to write with -o").arg(out));
    return 1;
  }
  CliHost host;
  QtTextMeasurer measurer;
  Editor ed(&host, &measurer);
  // The copies of the build go into a private folder that goes with it.
  QTemporaryDir folder;
  if (!folder.isValid()) {
    Fail(QStringLiteral("cannot create a temporary folder"));
    return 1;
  }
  ed.places.ProgramDir = folder.path();
  QDir(ed.places.ProgramDir).mkdir(QStringLiteral("TMP"));
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  CreateSheet(ed);
  // The file name is set before the build, and the sheet is later written to this same path.
  ed.doc.CurrentSheet->FileName = out;
  ed.selection.SelKind = selSheet;
  OutlineError error;
  if (!BuildFromOutline(ed, text, &error)) {
    Fail(o.sheet + QStringLiteral(": ") + error.Text() + QStringLiteral("; nothing written"));
    return 1;
  }
  ed.doc.CurrentSheet->ChangeNote = QStringLiteral(" Лист из текста");
  if (!Report(ed, WriteSheet(ed.doc, out))) {
    Fail(QStringLiteral("could not write the sheet: ") + out);
    return 1;
  }
  Print(stdout, out + QLatin1Char('\n'));
  return 0;
}

// --info: the change note and the numbers of schemes and icons. Nothing is
// measured or drawn, so neither fonts nor a platform are needed: the sheet is
// read with fixed text metrics (RunCli makes only a core application).
int InfoCommand(const CliOptions& o) {
  CliHost host;
  FixedTextMeasurer measurer;
  Editor ed(&host, &measurer);
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  const QString sheet = AbsolutePath(o.sheet);
  QString note;
  if (!ReadInputSheet(ed, host, sheet, &note)) return 1;
  // std::map keeps the kinds sorted, so the lines come out in ascending kind number, the kind
  // right-aligned in two columns: kind 3 with 5 icons gives "   3 NAME: 5".
  std::map<int, int> counts;
  for (const auto& e : ed.doc.IconList) ++counts[e->Kind];
  QString text = QStringLiteral("Sheet: ") + sheet + QStringLiteral("\nChange note: ") + note.trimmed() +
                 QStringLiteral("\nSchemes: ") + QString::number(ed.doc.SchemeList.size()) + QStringLiteral("\nIcons: ") +
                 QString::number(ed.doc.IconList.size()) + QLatin1Char('\n');
  for (const auto& [kind, n] : counts)
    text += QStringLiteral("  %1 %2: %3\n").arg(kind, 2).arg(IconKindName(kind)).arg(n);
  Print(stdout, text);
  return 0;
}

}  // namespace

// Help, Version and None need neither a sheet nor an editor and return first; everything else
// reaches the commands below.
int RunCliCommand(const CliOptions& o) {
  switch (o.command) {
    case CliOptions::Command::Help:
      Print(stdout, CliHelpText());
      return 0;
    case CliOptions::Command::Version:
      Print(stdout, QStringLiteral("velmor ") + ProgramVersion() + QLatin1Char('\n'));
      return 0;
    case CliOptions::Command::None:
      Fail(o.error.isEmpty() ? QStringLiteral("nothing to do") : o.error);
      // None is a usage error: exit 2, with "nothing to do" when no error text was set.
      return 2;
    default:
      break;
  }
  // An output name that ends in a folder separator names a folder: no file is
  // made under the folder's name instead.
  if (o.output.endsWith(QLatin1Char('/'))) {
    Fail(o.command == CliOptions::Command::Assemble ? AssemblyOutputRefusal(o.output)
                                                    : QStringLiteral("the output names a folder, not a file: ") + o.output);
    return 1;
  }
  if (o.command == CliOptions::Command::Run) return RunScriptCommand(o);
  if (o.command == CliOptions::Command::Assemble) return AssembleCommand(o);
  if (o.command == CliOptions::Command::Outline) return OutlineCommand(o);
  if (o.command == CliOptions::Command::FromOutline) return FromOutlineCommand(o);
  if (o.command == CliOptions::Command::Info) return InfoCommand(o);
  // Only the exports and --tidy get this far, and they share the Editor set up here.
  CliHost host;
  QtTextMeasurer measurer;
  Editor ed(&host, &measurer);
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  ed.places.ProgramDir = o.home.isEmpty() ? ProgramFolderFor(QCoreApplication::applicationDirPath()) : o.home;
  const QString sheet = AbsolutePath(o.sheet);

  if (o.command == CliOptions::Command::Export) {
    const ImageKind kind = o.format;
    LoadExportSettings(ed, o.style);
    if (!ReadInputSheet(ed, host, sheet, nullptr)) return 1;
    ed.selection.SelKind = selSheet;
    ed.selection.SelScheme = nullptr;
    ed.selection.SelIcon = nullptr;
    // The default name comes from ExportFileName for the sheet and format; a given -o is made
    // absolute.
    const QString out = o.output.isEmpty() ? ExportFileName(sheet, kind) : AbsolutePath(o.output);
    QString why;
    if (!WriteFieldImage(ed, kind, out, o.scale, &why)) {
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
  // A failed edit or a lost sheet writes nothing, so the input file stays as it was.
  if (ed.edit.EditFailed || !ed.doc.CurrentSheet) {
    Fail(QStringLiteral("the layout gave up; nothing written"));
    return 1;
  }
  // Hitting the step limit also writes nothing, so a chart that has not settled never replaces the
  // sheet.
  if (ed.edit.LayoutLimitReached) {
    Fail(QStringLiteral("Разметка не завершена: достигнут предел шагов. The layout stopped at its step limit "
                        "before the chart settled; nothing written"));
    return 1;
  }
  // Without -o, --tidy writes over the sheet it read.
  const QString out = o.output.isEmpty() ? sheet : AbsolutePath(o.output);
  if (!Report(ed, WriteSheet(ed.doc, out))) {
    Fail(QStringLiteral("could not write the sheet: ") + out);
    return 1;
  }
  Print(stdout, out + QLatin1Char('\n'));
  return 0;
}

namespace {

// The handler installed before DropQtNotes, kept so that critical and fatal messages still reach
// it.
QtMessageHandler g_qtDefaultHandler = nullptr;

// Debug, info and warning messages are dropped; critical and fatal ones are passed on only when an
// earlier handler was returned.
void DropQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    if (g_qtDefaultHandler) g_qtDefaultHandler(type, context, text);
  }
}

}  // namespace

int RunCli(int argc, char** argv, bool* handled) {
  QStringList args;
  // Each argument is decoded with the local 8-bit encoding.
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  if (handled) *handled = false;
  // Not a command line: handled stays false, and main starts the window and ignores the 0
  // returned.
  if (!IsCliInvocation(args)) return 0;
  if (handled) *handled = true;
  const CliOptions o = ParseCli(args);
  if (!o.error.isEmpty()) {
    // Every parse error is a usage error: one stderr line with the help hint, and exit 2.
    Fail(o.error + QStringLiteral("\nTry 'velmor --help'."));
    return 2;
  }
  // The help and the version need neither the platform nor its fonts: they
  // are answered before the application object is made.
  if (o.command == CliOptions::Command::Help || o.command == CliOptions::Command::Version) return RunCliCommand(o);
  // Only our own messages reach stderr: Qt's notes about the desktop session
  // (no runtime folder, no display ...) mean nothing to a headless run.
  g_qtDefaultHandler = qInstallMessageHandler(DropQtNotes);
  std::unique_ptr<QCoreApplication> app;
  int qtArgc = 1;  // the options are ours; Qt sees only the program name
  // An application that already exists is used as it is, and none is made.
  if (!QCoreApplication::instance()) {
    // --info neither measures nor draws: the core application is enough,
    // without the platform and its fonts.
    if (o.command == CliOptions::Command::Info) {
      app = std::make_unique<QCoreApplication>(qtArgc, argv);
    } else {
      // Every command but --info gets a GUI application on the offscreen platform, which starts
      // without a display.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      app = std::make_unique<QGuiApplication>(qtArgc, argv);
    }
  }
  // app lives until this function returns, so the command runs inside it and the application is
  // destroyed afterwards.
  return RunCliCommand(o);
}

}  // namespace vlm
