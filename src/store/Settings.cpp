/*
 * Reads and writes the settings file, an INI file in the program folder. LoadSettings gives
 * ReadSettings and LoadDrawingStyle the file as it is on disk: it creates the file from
 * DefaultSettings when it is missing, and uses that content in memory when the file cannot be
 * read. ReadSettings fills the editor's ticks, window bounds, fonts, assembly defaults, zoom and
 * recent sheets, and then the colours of the ticked style. WriteSettings loads the existing file
 * and overwrites only keys of section "Set", so the other sections and the comment lines are kept.
 * The kTicks table serves both reading and writing.
 */
#include "store/Settings.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "store/RecentSheets.h"
#include "store/SheetFile.h"

namespace vlm {

namespace {

const char* const kSet = "Set";

// The comment block at the head of a fresh settings file.
const char* const kDefaultComments[] = {
    ";",
    "; Стиль оформления: \"Чертеж\" , \"Плакат\". Цвет: $BBGGRR или число. Значения устанавливаемые программой",
    "; colForm             clBtnFace        $DDDD00          цвет фона окна графики",
    "; colLt               $FFFFFF          $DDDD00          цвет фона листа",
    "; colDr,colDrTx       $FFFFFF,$000000  $FFFFC0,$000000  цвет фона, текста схемы",
    "; colKmn              $00FFFF          $FFFF00          цвет рамки комментария",
    "; colIc,colIcTx       $FFFFFF,$000000  $FFFFFF,$000000  цвет фона, текста иконы",
    "; colVybr,colVybrTx   $B0FFFF,$000000  $B0FFFF,$000000  цвет фона, текста при выборе",
    "; colKlt,colKltTx     $FFFFFF,$000000  $FFFFC0,$000000  цвет фона, текста колонтитула",
    "; colProch,colProchTx $FFFFFF,$000000  $FFFFFF,$000000  цвет фона, текста окна текстов прочее",
    "; colLinIc,DLinIc     $000000,2        $000000,1        цвет линий иконы, толщина",
    "; colLinSl,DLinSl     $000000,1        $000000,1        цвет соединительной линий, толщина",
    "; colLinSbr,DLinSbr   $000000,1        $000000,1        цвет линий сборки текста, толщина",
    "; Секция Set. Значения устанавливаемые программой",
    "; SoedPPrim      >>          Cоединитель текста программного примечания",
    "; SborksTxt      Sborka.txt  Начальное имя файла сборки текста",
    "; KomandnStr     Sborka.txt  Начальная командная строка сборки текста",
    ";",
};

// Key, value in "Chertezh", value in "Plakat": written exactly so, so that
// all values of the colour sections start in one column.
struct StyleKey {
  const char* key;
  const char* chertezh;
  const char* plakat;
};
// The leading blanks are part of each value. For example, "colLt" (5 characters) plus 5 blanks
// reaches the 10 characters of "colProchTx". ReadStyle keeps its own list of these keys and does
// not read this table.
const StyleKey kStyleKeys[] = {
    {"colForm", "-16777201", "   $DDDD00"},
    {"colLt", "     $FFFFFF", "     $DDDD00"},
    {"colDr", "     $FFFFFF", "     $FFFFC0"},
    {"colDrTx", "   $000000", "   $000000"},
    {"colKmn", "    $00FFFF", "    $FFFF00"},
    {"colIc", "     $FFFFFF", "     $FFFFFF"},
    {"colIcTx", "   $000000", "   $000000"},
    {"colVybr", "   $B0FFFF", "   $B0FFFF"},
    {"colVybrTx", " $000000", " $000000"},
    {"colKlt", "    $FFFFFF", "    $FFFFC0"},
    {"colKltTx", "  $000000", "  $000000"},
    {"colProch", "  $FFFFFF", "  $FFFFFF"},
    {"colProchTx", "$000000", "$000000"},
    {"colLinIc", "  $000000", "  $000000"},
    {"DLinIc", "    2", "    1"},
    {"colLinSl", "  $000000", "  $000000"},
    {"DLinSl", "    1", "    1"},
    {"colLinSbr", " $000000", " $000000"},
    {"DLinSbr", "   1", "   1"},
};

// The view ticks and their keys.
struct Tick {
  const char* key;
  // A pointer to a member lets one table drive both ReadSettings and WriteSettings through
  // ed.view.*(t.flag).
  bool ViewState::*flag;
};
const Tick kTicks[] = {
    {"Form1.GrTip.Checked", &ViewState::PosterStyle},  {"Form1.M31.Checked", &ViewState::ChangeChecked},
    {"Form1.M32.Checked", &ViewState::NotesChecked},   {"Form1.M32A.Checked", &ViewState::AssemblyLineChecked},
    {"Form1.M32B.Checked", &ViewState::MarksChecked},  {"Form1.M32C.Checked", &ViewState::IdentChecked},
};

// Decodes as UTF-8 because the comment lines hold Cyrillic text.
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

QString SettingsFileName(const ProgramPlaces& places) { return QDir(places.ProgramDir).filePath(QStringLiteral("Velmor.ini")); }

IniFile DefaultSettings() {
  IniFile ini;
  // The comments are appended before any key is written, so they come ahead of section "Set".
  for (const char* line : kDefaultComments) ini.AppendLine(S(line));
  ini.WriteString(S(kSet), QStringLiteral("SoedPPrim"), QStringLiteral(">>"));
  ini.WriteString(S(kSet), QStringLiteral("SborksTxt"), QStringLiteral("Sborka.txt"));
  ini.WriteString(S(kSet), QStringLiteral("KomandnStr"), QStringLiteral("Sborka.txt"));
  for (const StyleKey& k : kStyleKeys) ini.WriteString(QStringLiteral("Chertezh"), S(k.key), S(k.chertezh));
  for (const StyleKey& k : kStyleKeys) ini.WriteString(QStringLiteral("Plakat"), S(k.key), S(k.plakat));
  return ini;
}

FileResult WriteDefaultSettings(const QString& fileName) {
  const WriteResult r = DefaultSettings().Save(fileName);
  // written() also counts FolderNotSynced as success, so the message appears only when the file
  // did not get the new content. SpecialFileNote adds a reason line only for NotRegularFile.
  if (!r.written()) return {false, QStringLiteral("Настройки не сохранены в файле: ") + fileName + SpecialFileNote(r), {}};
  return {};
}

DrawStyle ReadStyle(const IniFile& ini, const QString& section) {
  DrawStyle st;  // the missing-key defaults
  // The field's current value is passed as the default, so a missing key keeps DrawStyle's
  // built-in value.
  auto col = [&](const char* key, int32_t& v) { v = ini.ReadInteger(section, S(key), v); };
  // For example, DLinIc=50 becomes kMaxLineWidth (20) and DLinIc=-3 becomes 0.
  auto width = [&](const char* key, int32_t& v) { v = std::clamp(ini.ReadInteger(section, S(key), v), 0, kMaxLineWidth); };
  col("colForm", st.FieldBackground);
  col("colLt", st.SheetFill);
  col("colDr", st.SchemeFill);
  col("colDrTx", st.SchemeText);
  col("colKmn", st.CommentFrame);
  col("colIc", st.IconFill);
  col("colIcTx", st.IconText);
  col("colVybr", st.SelectionFill);
  col("colVybrTx", st.SelectionText);
  col("colKlt", st.FooterFill);
  col("colKltTx", st.FooterText);
  col("colProch", st.OtherFill);
  col("colProchTx", st.OtherText);
  col("colLinIc", st.IconLine);
  width("DLinIc", st.IconLineWidth);
  col("colLinSl", st.ConnectorLine);
  width("DLinSl", st.ConnectorWidth);
  col("colLinSbr", st.AssemblyLine);
  width("DLinSbr", st.AssemblyLineWidth);
  return st;
}

namespace {

// The settings as they are on disk; a missing file is created first. A file
// that cannot be created or read gives the content of a fresh one, so that
// both styles keep their colours. *created tells how the creation went.
IniFile LoadSettings(const ProgramPlaces& places, FileResult* created) {
  const QString name = SettingsFileName(places);
  // *created is set only when the file was missing; otherwise the caller's value is left
  // untouched.
  if (!QFileInfo::exists(name)) *created = WriteDefaultSettings(name);
  IniFile ini;
  // The fallback stays in memory only; an unreadable file is not rewritten here.
  if (!ini.Load(name)) ini = DefaultSettings();
  return ini;
}

void LoadStyle(Editor& ed, const IniFile& ini) {
  // The section follows the PosterStyle tick, so the ticks must be read before this call.
  // ReadSettings reads them first.
  ed.settings.Style = ReadStyle(ini, ed.view.PosterStyle ? QStringLiteral("Plakat") : QStringLiteral("Chertezh"));
}

}  // namespace

FileResult LoadDrawingStyle(Editor& ed) {
  FileResult created;
  // The file is read again on each call, so a change made to it on disk takes effect.
  LoadStyle(ed, LoadSettings(ed.places, &created));
  return created;
}

FileResult ReadSettings(Editor& ed) {
  FileResult created;
  const IniFile ini = LoadSettings(ed.places, &created);
  const QString set = S(kSet);
  // A missing tick reads as false.
  for (const Tick& t : kTicks) ed.view.*(t.flag) = ini.ReadBool(set, S(t.key), false);
  ed.settings.WindowLeft = ini.ReadInteger(set, QStringLiteral("Form1.Left"), 200);
  ed.settings.WindowTop = ini.ReadInteger(set, QStringLiteral("Form1.Top"), 200);
  ed.settings.WindowHeight = ini.ReadInteger(set, QStringLiteral("Form1.Height"), 500);
  ed.settings.WindowWidth = ini.ReadInteger(set, QStringLiteral("Form1.Width"), 700);
  // "?" marks an absent key, so the built-in font is kept.
  const QString textWindow = ini.ReadString(set, QStringLiteral("MemoFont"), QStringLiteral("?"));
  if (textWindow != QLatin1String("?")) {
    QFont f = ed.settings.TextWindowFont;
    // The list is parsed into a copy, which is assigned only when it is valid.
    if (TextToFont(textWindow, f)) ed.settings.TextWindowFont = f;  // a broken list keeps the built-in font
  }
  ed.settings.CodeNoteConnector = ini.ReadString(set, QStringLiteral("SoedPPrim"), QStringLiteral(">>"));
  ed.settings.AssemblyOutputFile = ini.ReadString(set, QStringLiteral("SborksTxt"), QStringLiteral("Sborka.txt"));
  ed.settings.AssemblyCommand = ini.ReadString(set, QStringLiteral("KomandnStr"), QStringLiteral("Sborka.txt"));
  // The view's scale, a key of its own; a value out of range is brought into it.
  ed.view.ZoomPercent = std::clamp(ini.ReadInteger(set, QStringLiteral("Masshtab"), 100), ZoomMin, ZoomMax);
  // Always 3; this value is not taken from the file.
  ed.doc.TextPadding = 3;
  // Read from the same loaded file, so the list matches the file the ticks came from.
  ed.settings.RecentSheets = ReadRecentSheets(ini);
  LoadStyle(ed, ini);
  return created;
}

FileResult WriteSettings(Editor& ed) {
  const QString name = SettingsFileName(ed.places);
  IniFile ini;
  // A missing file is not an error here. The empty IniFile then gets only the "Set" keys, so a
  // file created this way has no comment block and no style sections.
  if (QFileInfo::exists(name) && !ini.Load(name)) {
    // A file we cannot read is not replaced by a few keys.
    return {false, QStringLiteral("Настройки не сохранены в файле: ") + name, {}};
  }
  const QString set = S(kSet);
  for (const Tick& t : kTicks) ini.WriteBool(set, S(t.key), ed.view.*(t.flag));
  ini.WriteInteger(set, QStringLiteral("Form1.Left"), ed.settings.WindowLeft);
  ini.WriteInteger(set, QStringLiteral("Form1.Top"), ed.settings.WindowTop);
  ini.WriteInteger(set, QStringLiteral("Form1.Height"), ed.settings.WindowHeight);
  ini.WriteInteger(set, QStringLiteral("Form1.Width"), ed.settings.WindowWidth);
  ini.WriteString(set, QStringLiteral("MemoFont"), FontToText(ed.settings.TextWindowFont));
  // Stored as it is; the range is enforced only when the value is read.
  ini.WriteInteger(set, QStringLiteral("Masshtab"), ed.view.ZoomPercent);
  // The other "Set" keys, such as SoedPPrim and the recent sheets, are not written here and keep
  // their loaded values.
  const WriteResult r = ini.Save(name);
  if (!r.written()) return {false, QStringLiteral("Настройки не сохранены в файле: ") + name + SpecialFileNote(r), {}};
  return {};
}

QString ProgramFolderFor(const QString& executableDir) {
  const QFileInfo folder(executableDir);
  // A path that is not a folder is returned unchanged.
  if (!folder.isDir()) return executableDir;
  // The canonical path resolves symbolic links, so a link into /usr still counts as lying under
  // /usr.
  const QString real = folder.canonicalFilePath();
  // For example, a writable /home/u/velmor is kept, while /usr/bin goes to the data folder.
  if (folder.isWritable() && !real.startsWith(QLatin1String("/usr/"))) return executableDir;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Without a writable data location, the executable's folder is used after all.
  return data.isEmpty() ? executableDir : QDir(data).filePath(QStringLiteral("velmor"));
}

}  // namespace vlm
