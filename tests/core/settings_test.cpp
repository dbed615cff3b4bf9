// The settings file: the default content line by line, the line-preserving
// INI editor, damaged files, the style switch and the font commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/Cp1251.h"
#include "store/Ini.h"
#include "commands/StyleCommands.h"
#include "store/Settings.h"
#include "TestSupport.h"
#include "model/Ops.h"
#include "commands/Reports.h"

namespace vlm::test {

namespace {

// A fresh settings file, line by line.
const char* const kFreshFile[] = {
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
    "[Set]",
    "SoedPPrim=>>",
    "SborksTxt=Sborka.txt",
    "KomandnStr=Sborka.txt",
    "[Chertezh]",
    "colForm=-16777201",
    "colLt=     $FFFFFF",
    "colDr=     $FFFFFF",
    "colDrTx=   $000000",
    "colKmn=    $00FFFF",
    "colIc=     $FFFFFF",
    "colIcTx=   $000000",
    "colVybr=   $B0FFFF",
    "colVybrTx= $000000",
    "colKlt=    $FFFFFF",
    "colKltTx=  $000000",
    "colProch=  $FFFFFF",
    "colProchTx=$000000",
    "colLinIc=  $000000",
    "DLinIc=    2",
    "colLinSl=  $000000",
    "DLinSl=    1",
    "colLinSbr= $000000",
    "DLinSbr=   1",
    "[Plakat]",
    "colForm=   $DDDD00",
    "colLt=     $DDDD00",
    "colDr=     $FFFFC0",
    "colDrTx=   $000000",
    "colKmn=    $FFFF00",
    "colIc=     $FFFFFF",
    "colIcTx=   $000000",
    "colVybr=   $B0FFFF",
    "colVybrTx= $000000",
    "colKlt=    $FFFFC0",
    "colKltTx=  $000000",
    "colProch=  $FFFFFF",
    "colProchTx=$000000",
    "colLinIc=  $000000",
    "DLinIc=    1",
    "colLinSl=  $000000",
    "DLinSl=    1",
    "colLinSbr= $000000",
    "DLinSbr=   1",
};

// Returns the whole file, or an empty array when it cannot be opened, so a missing file reads the
// same as an empty one.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// In Qt, opening a file write-only truncates it, so the bytes replace the whole content. A failed
// open ends only this helper: a fatal gtest assertion in a void function returns from that
// function, and the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Each test gets its own temporary folder as the program folder, so the settings file of one test
// never reaches another and disappears with the folder. The folder member is declared first, so it
// exists before the editor and outlives it.
struct SettingsDir {
  QTemporaryDir dir;
  TestEditor te;
  SettingsDir() { te->places.ProgramDir = dir.path(); }
  Editor& ed() { return *te; }
  // The path is derived from places on every call, so pointing ProgramDir elsewhere later, as the
  // unwritable-folder test does, moves the file too.
  QString file() { return SettingsFileName(te->places); }
};

}  // namespace

TEST(Settings, FreshFileLineByLine) {
  SettingsDir s;
  ASSERT_TRUE(WriteDefaultSettings(s.file()));
  EXPECT_TRUE(s.file().endsWith(QStringLiteral("/Velmor.ini")));
  const QByteArray bytes = ReadAll(s.file());
  QByteArray expected;
  // Each expected line is encoded to the code page and given CRLF. Splitting both sides on LF
  // alone keeps the CR at the end of each piece, so line ends are compared too, and the final CRLF
  // leaves one empty piece on each side.
  for (const char* line : kFreshFile) expected += ToCp1251(QString::fromUtf8(line)) + "\r\n";
  const QList<QByteArray> got = bytes.split('\n');
  const QList<QByteArray> want = expected.split('\n');
  // The counts are checked first, so the loop below never indexes past either list.
  ASSERT_EQ(got.size(), want.size());
  for (int i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  // The fifteenth comment line starts its last word with a Latin "C".
  EXPECT_TRUE(FromCp1251(got[14]).contains(QStringLiteral("Cоединитель")));
  // The search runs over the encoded bytes, where only the ASCII letter matches "C", so this
  // checks that the Latin letter in the default text is written unchanged.
  EXPECT_EQ(uchar(got[14].at(got[14].indexOf("C"))), 'C');
}

TEST(Settings, FirstStartCreatesTheFileAndTakesTheDefaults) {
  SettingsDir s;
  // Set beforehand, so the false expected below can only come from ReadSettings taking the
  // defaults.
  s.ed().view.IdentChecked = true;
  Report(s.ed(), ReadSettings(s.ed()));
  EXPECT_TRUE(QFile::exists(s.file()));
  EXPECT_FALSE(s.ed().view.PosterStyle);
  EXPECT_FALSE(s.ed().view.ChangeChecked);
  EXPECT_FALSE(s.ed().view.IdentChecked);
  EXPECT_EQ(s.ed().settings.WindowLeft, 200);
  EXPECT_EQ(s.ed().settings.WindowTop, 200);
  EXPECT_EQ(s.ed().settings.WindowWidth, 700);
  EXPECT_EQ(s.ed().settings.WindowHeight, 500);
  EXPECT_EQ(s.ed().settings.Style.IconLineWidth, 2);
  // The fresh file stores colForm as -16777201. As a 32-bit value this is 0xFF00000F, since
  // 16777216 - 15 = 16777201, so the decimal and hex forms name the same bits.
  EXPECT_EQ(s.ed().settings.Style.FieldBackground, int32_t(0xFF00000F));
  EXPECT_EQ(s.ed().settings.CodeNoteConnector, QStringLiteral(">>"));
  EXPECT_EQ(s.ed().settings.AssemblyOutputFile, QStringLiteral("Sborka.txt"));
}

TEST(Settings, StyleSwitchReadsTheFileAgain) {
  SettingsDir s;
  Editor& ed = s.ed();
  Report(ed, ReadSettings(ed));
  // The toggle reads the Plakat section from the file again rather than swapping values held in
  // memory. That is why the edit made below through IniFile takes effect. One repaint follows the
  // switch.
  ToggleDrawingStyle(ed);
  EXPECT_TRUE(ed.view.PosterStyle);
  EXPECT_EQ(ed.settings.Style.SheetFill, 0xDDDD00);
  EXPECT_EQ(ed.settings.Style.IconLineWidth, 1);
  EXPECT_EQ(s.te.host.repaints, 1);
  // An edit made meanwhile takes effect at the next switch.
  IniFile ini;
  ASSERT_TRUE(ini.Load(s.file()));
  // The 0x form is one of the forms ParseIniInteger accepts; see IntegerForms.
  ini.WriteString("Chertezh", "colLt", "0x00FF00");
  ASSERT_TRUE(ini.Save(s.file()).ok());
  ToggleDrawingStyle(ed);
  EXPECT_FALSE(ed.view.PosterStyle);
  EXPECT_EQ(ed.settings.Style.SheetFill, 0x00FF00);
}

TEST(Settings, HandEditedColourSurvivesTheClose) {
  SettingsDir s;
  Editor& ed = s.ed();
  Report(ed, ReadSettings(ed));
  QByteArray bytes = ReadAll(s.file());
  // The value now carries a trailing "; mine", which the reader does not strip, and colKmn gets a
  // word. Both fail to parse, and each falls back to its default rather than to the earlier value.
  bytes.replace("colLt=     $FFFFFF", "colLt = $123456 ; mine");
  bytes.replace("colKmn=    $00FFFF", "colKmn=  word");
  WriteAll(s.file(), bytes);
  Report(ed, ReadSettings(ed));
  EXPECT_EQ(ed.settings.Style.SheetFill, 0xFFFFFF);  // "$123456 ; mine" is not a number
  EXPECT_EQ(ed.settings.Style.CommentFrame, 0x00FFFF);  // broken: its default
  bytes.replace("colLt = $123456 ; mine", "colLt = $123456");
  WriteAll(s.file(), bytes);
  Report(ed, ReadSettings(ed));
  EXPECT_EQ(ed.settings.Style.SheetFill, 0x123456);

  ed.view.ChangeChecked = true;
  ed.settings.WindowLeft = 33;
  // WriteSettings rewrites only the lines of keys it owns, so the hand-edited colLt and the
  // unparsable colKmn stay byte for byte.
  ASSERT_TRUE(Report(ed, WriteSettings(ed)));
  const QByteArray after = ReadAll(s.file());
  EXPECT_TRUE(after.contains("colLt = $123456\r\n"));
  EXPECT_TRUE(after.contains("colKmn=  word\r\n"));
  EXPECT_TRUE(after.startsWith(bytes.left(bytes.indexOf("[Set]"))));  // the comments as they were
  // The window keys go to the end of "Set", before "[Chertezh]".
  const int set = after.indexOf("[Set]"), ch = after.indexOf("[Chertezh]");
  // Keys missing from the file are appended inside Set in the order the writer emits them, so the
  // check-mark key comes before Form1.Left.
  const int left = after.indexOf("Form1.Left=33\r\n"), m31 = after.indexOf("Form1.M31.Checked=1\r\n");
  EXPECT_GT(left, set);
  EXPECT_LT(left, ch);
  EXPECT_GT(m31, set);
  EXPECT_LT(m31, left);
  EXPECT_TRUE(after.contains("MemoFont="));
  // Read back.
  ed.view.ChangeChecked = false;
  ed.settings.WindowLeft = 0;
  Report(ed, ReadSettings(ed));
  EXPECT_TRUE(ed.view.ChangeChecked);
  EXPECT_EQ(ed.settings.WindowLeft, 33);
}

// Every colour and width key of the chosen style reaches the part of the
// drawing it colours: each key gets a value of its own, and each is looked
// for where that key belongs.
TEST(Settings, EachStyleKeyReachesItsPartOfTheDrawing) {
  // A pointer to a DrawStyle member lets one loop reach any field, keyed by its INI name.
  struct Row {
    const char* key;
    int32_t DrawStyle::*part;
  } rows[] = {
      {"colForm", &DrawStyle::FieldBackground}, {"colLt", &DrawStyle::SheetFill},
      {"colDr", &DrawStyle::SchemeFill},         {"colDrTx", &DrawStyle::SchemeText},
      {"colKmn", &DrawStyle::CommentFrame},      {"colIc", &DrawStyle::IconFill},
      {"colIcTx", &DrawStyle::IconText},         {"colVybr", &DrawStyle::SelectionFill},
      {"colVybrTx", &DrawStyle::SelectionText},  {"colKlt", &DrawStyle::FooterFill},
      {"colKltTx", &DrawStyle::FooterText},      {"colProch", &DrawStyle::OtherFill},
      {"colProchTx", &DrawStyle::OtherText},     {"colLinIc", &DrawStyle::IconLine},
      {"DLinIc", &DrawStyle::IconLineWidth},     {"colLinSl", &DrawStyle::ConnectorLine},
      {"DLinSl", &DrawStyle::ConnectorWidth},    {"colLinSbr", &DrawStyle::AssemblyLine},
      {"DLinSbr", &DrawStyle::AssemblyLineWidth},
  };
  for (const char* section : {"Chertezh", "Plakat"}) {
    SCOPED_TRACE(section);
    SettingsDir s;
    Editor& ed = s.ed();
    Report(ed, ReadSettings(ed));
    IniFile ini;
    ASSERT_TRUE(ini.Load(s.file()));
    // The values 1 to 19 are all different, so a key wired to the wrong field fails with that
    // key's name.
    int value = 1;
    for (const Row& r : rows) ini.WriteString(section, r.key, QString::number(value++));
    ASSERT_TRUE(ini.Save(s.file()).ok());
    // The editor starts in the drawing style, so the Plakat section is read only through a toggle,
    // while Chertezh is read by reading the settings again.
    if (QByteArray(section) == "Plakat") ToggleDrawingStyle(ed);
    else Report(ed, ReadSettings(ed));
    value = 1;
    for (const Row& r : rows) EXPECT_EQ(ed.settings.Style.*r.part, value++) << r.key;
  }
}

TEST(Settings, IntegerForms) {
  struct Row {
    const char* text;
    bool ok;
    int32_t value;
  } rows[] = {
      {"$00FF00", true, 0x00FF00}, {"0x00FF00", true, 0x00FF00}, {"0X1f", true, 0x1F},
      {"$FF00000F", true, int32_t(0xFF00000F)}, {"-16777201", true, -16777201}, {"+7", true, 7},
      {"12", true, 12}, {"0x", false, 0}, {"$", false, 0}, {"", false, 0}, {"word", false, 0},
      {"1 2", false, 0}, {"$1FFFFFFFF", false, 0}, {"99999999999", false, 0}, {"-", false, 0},
      {"$-1", false, 0}, {"0x+1", false, 0}, {"１２", false, 0},
  };
  // Accepted: $ and 0x or 0X hex, and decimal with an optional sign; $FF00000F fits in 32 bits and
  // comes out negative. Rejected: a prefix with no digits, empty text, a lone sign, inner spaces,
  // more than 32 bits, a sign after a prefix, and non-ASCII digits. On failure, v is not checked.
  for (const Row& r : rows) {
    int32_t v = 0;
    EXPECT_EQ(ParseIniInteger(QString::fromUtf8(r.text), &v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
}

TEST(Settings, IniEditorKeepsTheFile) {
  IniFile ini;
  ini.SetText(QStringLiteral("; head\r\n[Alpha]\r\nA = 1 \r\n; note\r\nB='quoted'\r\n\r\n[beta]\r\nC=\"x\"\r\n"));
  // Section and key names match regardless of case. The value is trimmed and one pair of enclosing
  // quotes, single or double, is dropped. A comment line is never read as a key.
  EXPECT_EQ(ini.ReadString("ALPHA", "a", "?"), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString("alpha", "B", "?"), QStringLiteral("quoted"));
  EXPECT_EQ(ini.ReadString("Beta", "c", "?"), QStringLiteral("x"));
  EXPECT_EQ(ini.ReadString("Beta", "note", "?"), QStringLiteral("?"));
  EXPECT_EQ(ini.ReadInteger("Alpha", "A", 5), 1);
  ini.WriteString("alpha", "a", "  2");  // replaces only what follows "="
  ini.WriteString("Alpha", "New", "3");  // after the section's last line that is not blank
  ini.WriteString("Gamma", "D", "4");    // a new section at the end
  // Only the rewritten value and the two additions differ from the input. The blank line stays
  // after Alpha's new key, so [beta] is still separated.
  const QStringList want = {"; head", "[Alpha]", "A =  2", "; note", "B='quoted'", "New=3", "", "[beta]", "C=\"x\"",
                            "[Gamma]", "D=4"};
  EXPECT_EQ(ini.Lines(), want);
  // The new lines take CRLF, like the line before them.
  EXPECT_TRUE(ini.Encode().endsWith("D=4\r\n"));
}

TEST(Settings, LinesTheCloseDoesNotWriteKeepTheirBytes) {
  // Bare LF ends, a lone CR, the byte the code page leaves undefined (0x98)
  // in a comment, in another section and in the name of a key the close
  // writes, a last line without an end: all as they were.
  SettingsDir s;
  const QByteArray head =
      "; mine \x98 here\n"
      "[Chertezh]\n"
      "colLt=  $ABCDEF\x98\r"
      "colKmn=$00FF00\r\n"
      "[Set]\n"
      "Form1.Left=5\n"
      "Odd\x98Key=1\n";
  // After the [Set] lines come another section and a last line with no line end. All of it must
  // come out unchanged at the end of the file.
  const QByteArray tail = "[Other]\r\nx=\x98\r\n; the end \xC0\x98";
  WriteAll(s.file(), head + tail);
  Editor& ed = s.ed();
  Report(ed, ReadSettings(ed));
  EXPECT_EQ(ed.settings.WindowLeft, 5);
  ed.settings.WindowLeft = 77;
  ASSERT_TRUE(Report(ed, WriteSettings(ed)));
  const QByteArray after = ReadAll(s.file());
  // Everything before Form1.Left, including the lone CR and the undefined byte, is kept exactly.
  EXPECT_TRUE(after.startsWith(head.left(head.indexOf("Form1.Left"))));
  EXPECT_TRUE(after.contains("Form1.Left=77\n"));
  EXPECT_TRUE(after.contains("Odd\x98Key=1\n"));
  // The window keys are added inside Set, so the tail follows them unchanged, preceded by an LF.
  EXPECT_TRUE(after.endsWith("\n" + tail)) << after.toStdString();
  EXPECT_TRUE(after.contains("Form1.Width=700\n"));  // a new line takes the end of the line before it
  // No byte was replaced by a question mark on the way through text and back.
  EXPECT_FALSE(after.contains('?'));
  // Writing again changes nothing more.
  ASSERT_TRUE(Report(ed, WriteSettings(ed)));
  EXPECT_EQ(ReadAll(s.file()), after);
}

TEST(Settings, WrittenValueKeepsTheBytesOfItsKey) {
  IniFile ini;
  ini.SetBytes("[Set]\nK\x98y=1\r\n");
  // The undefined byte decodes to U+FFFD, so the key is addressed by its decoded name. The written
  // line still keeps the original byte and its LF end; only the value changes.
  ini.WriteString("Set", "K\uFFFDy", "2");
  EXPECT_EQ(ini.Encode(), QByteArray("[Set]\nK\x98y=2\r\n"));
}

TEST(Settings, DamagedFilesGiveTheDefaults) {
  // The cases are: empty, text with NULs kept by the length constructor, keys and brackets split
  // across lines, 4000 open brackets, widths out of range, and bytes with NULs between the
  // letters.
  const QByteArray damaged[] = {
      QByteArray(),
      QByteArray("\0\0\0[Chertezh\0]\r\ncolLt=\0$00FF00", 30),
      QByteArray("[Chertezh]\r\ncolLt\r\n=$00FF00\r\n[\r\n]=]\r\n==\r\n"),
      QByteArray(4000, '['),
      QByteArray("[Chertezh]\r\nDLinIc=100000\r\nDLinSl=-5\r\n"),
      QByteArray("\xff\xfe\x00[\x00S\x00", 7),
  };
  for (const QByteArray& bytes : damaged) {
    SettingsDir s;
    WriteAll(s.file(), bytes);
    Report(s.ed(), ReadSettings(s.ed()));
    const DrawStyle st = s.ed().settings.Style;
    // Each case must give the drawing defaults and widths between 0 and kMaxLineWidth, and must
    // leave a file that WriteSettings can still write.
    EXPECT_EQ(st.SheetFill, 0xFFFFFF);
    EXPECT_GE(st.IconLineWidth, 0);
    EXPECT_LE(st.IconLineWidth, kMaxLineWidth);
    EXPECT_GE(st.ConnectorWidth, 0);
    EXPECT_EQ(s.ed().settings.WindowWidth, 700);
    EXPECT_TRUE(Report(s.ed(), WriteSettings(s.ed())));
  }
  // Too large to read: defaults, and the file is left alone at close.
  SettingsDir big;
  // A file larger than IniFile::kMaxFileSize is not read. The width keeps its default of 2, the
  // close refuses to write, the size stays the same, and the read and the failed write together
  // leave exactly one message.
  WriteAll(big.file(), QByteArray(IniFile::kMaxFileSize + 10, 'x'));
  Report(big.ed(), ReadSettings(big.ed()));
  EXPECT_EQ(big.ed().settings.Style.IconLineWidth, 2);
  EXPECT_FALSE(Report(big.ed(), WriteSettings(big.ed())));
  EXPECT_EQ(QFileInfo(big.file()).size(), IniFile::kMaxFileSize + 10);
  EXPECT_EQ(big.te.host.messages.size(), 1);
}

TEST(Settings, UnwritableFolderStillGivesBothStyles) {
  SettingsDir s;
  // Set after construction to a folder that does not exist, two levels down; file() follows it.
  s.ed().places.ProgramDir = s.dir.filePath("missing/folder");
  // Every attempt to write the file is told once, when it fails: the fresh
  // file at the start and at the change of style, the settings at close.
  const QStringList& told = s.te.host.messages;
  const QString said = QStringLiteral("Настройки не сохранены в файле: ") + s.file();
  Report(s.ed(), ReadSettings(s.ed()));
  EXPECT_FALSE(QFile::exists(s.file()));
  ASSERT_EQ(told.size(), 1);
  ToggleDrawingStyle(s.ed());
  // With no file to read, the toggle still gives the Plakat defaults.
  EXPECT_EQ(s.ed().settings.Style.SheetFill, 0xDDDD00);
  ASSERT_EQ(told.size(), 2);
  EXPECT_FALSE(Report(s.ed(), WriteSettings(s.ed())));
  ASSERT_EQ(told.size(), 3);
  // Each of the three messages begins with the fixed text followed by the file path.
  for (const QString& m : told) EXPECT_TRUE(m.startsWith(said)) << m.toStdString();
}

TEST(Settings, GraphicsFontKeepsWidthsInUnits) {
  SettingsDir s;
  Editor& ed = s.ed();
  s.te.NewSheet();
  Scheme* sc = CreateScheme(ed.doc, skPrimitive);
  Icon* a = CreateIcon(ed, ikAction, 200, 100, sc);
  Icon* p = CreateIcon(ed, ikPeriod, 400, 100, sc);
  a->DxLeft = -2 * ed.doc.UnitSize - 5;  // not a whole number of units
  const int oldU = ed.doc.UnitSize;
  QFont big = ed.doc.DefaultFont;
  big.setPixelSize(26);

  AllowEditing(ed, false);
  // With editing off, the font change is refused and the unit is kept.
  EXPECT_FALSE(ChangeGraphicsFont(ed, big));
  EXPECT_EQ(ed.doc.UnitSize, oldU);

  AllowEditing(ed, true);
  ed.history.CurrentCopy = 0;
  ApplyFont(ed, false, big, false);
  const int U = ed.doc.UnitSize;
  ASSERT_GT(U, oldU);
  // After the larger font, widths become whole multiples of the new unit. -2 * oldU - 5 becomes -2
  // * U, dropping the extra 5, and the other widths keep their unit counts.
  EXPECT_EQ(a->DxLeft, -2 * U);
  EXPECT_EQ(a->DxRight, 3 * U);
  EXPECT_EQ(p->DxLeft, 0);
  EXPECT_EQ(p->DxRight, 6 * U);
  EXPECT_EQ(s.te.host.status[1], QStringLiteral(" Установлен шрифт"));

  // With the text window focused only its font changes.
  ApplyFont(ed, true, QFont(), true);
  EXPECT_EQ(ed.settings.TextWindowFont, ed.doc.DefaultFont);
  EXPECT_EQ(ed.doc.UnitSize, U);
}

}  // namespace vlm::test
