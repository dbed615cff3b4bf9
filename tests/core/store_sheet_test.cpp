/*
 * Tests reading and writing of sheet files. A file is a signature line holding the file name and
 * change note, a counts line with the sheet's comma-list texts, a date and the font, then one line
 * per scheme and one line per icon. Each icon line has numeric fields, neighbour positions and a
 * comma-list tail, all in a single-byte code page. ReadSheet fills an editor's document and Report
 * passes its outcome to the test host, whose messages and resize count are checked. WriteSheet
 * stores through the safe writer, so failures keep the old file. Fixture round trips, damaged
 * inputs and a plain line-by-line encoder pin the format down byte for byte.
 */
#include <gtest/gtest.h>
#include "Lookups.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <iterator>
#include <random>

#include "ChartBuilders.h"
#include "StoreSupport.h"
#include "TestSupport.h"
#include "model/CommaList.h"
#include "store/Cp1251.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// The first line in file bytes, up to the bracket that opens the file name.
const QByteArray kSig = ToCp1251(QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009["));

QByteArray Cp(const QString& s) { return ToCp1251(s); }

// The lines of a written file, decoded.
QStringList FileLines(const QString& path) {
  // Decodes the whole file, requires the final CR LF and drops it before splitting. A file of n
  // lines therefore gives exactly n strings, with no empty last one.
  QString all = FromCp1251(FileBytes(path));
  EXPECT_TRUE(all.endsWith(QStringLiteral("\r\n")));
  all.chop(2);
  return all.split(QStringLiteral("\r\n"));
}

// Every link has its reciprocal, every icon a scheme of the sheet.
void ExpectSoundChart(const Editor& ed) {
  for (const auto& p : ed.doc.IconList) {
    const Icon* e = p.get();
    for (int d = dLeft; d <= dDown; ++d) {
      if (const Icon* n = e->Link(d)) {
        EXPECT_EQ(n->Link(Opposite(d)), e);
      }
    }
    EXPECT_GE(ed.doc.SchemeIndex(e->Owner), 0);
    if (e->Jump) {
      EXPECT_GE(IconIndex(ed, e->Jump), 0);
    }
  }
}

}  // namespace

// ------------------------------------------------------------ code page --

TEST(Cp1251Test, TableRoundTripsEveryDefinedByte) {
  // Every byte from 1 to 255 except 0x98 goes to text and back unchanged. As the last check shows,
  // 0x98 alone decodes to U+FFFD.
  QByteArray all;
  for (int b = 1; b < 256; ++b)
    if (b != 0x98) all += char(b);
  const QString text = FromCp1251(all);
  EXPECT_EQ(ToCp1251(text), all);
  EXPECT_EQ(FromCp1251(Cp(QStringLiteral("АЯаяЁё№«»—"))), QStringLiteral("АЯаяЁё№«»—"));
  EXPECT_EQ(Cp(QStringLiteral("Ая")), QByteArray("\xC0\xFF"));
  EXPECT_EQ(Cp(QStringLiteral("Ёё№€")), QByteArray("\xA8\xB8\xB9\x88"));
  EXPECT_EQ(FromCp1251(QByteArray("\x98")), QString(QChar(0xFFFD)));
}

TEST(Cp1251Test, WhatTheCodePageCannotHoldBecomesOneQuestionMark) {
  // Here é and the two ideographs each give one '?', and the character beyond U+FFFF also gives a
  // single '?' though it takes two UTF-16 units. A lone surrogate and U+FFFD each give one '?'. No
  // output byte falls below 0x20.
  const QString text = QStringLiteral("a日本é") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("z") +
                       QChar(0xD800) + QChar(0xFFFD);
  const QByteArray bytes = ToCp1251(text);
  EXPECT_EQ(bytes, QByteArray("a???" "?" "z" "??"));
  for (char c : bytes) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
}

// ---------------------------------------------------------------- fonts --

TEST(FontText, DefaultFontIsTenPointsAndBack) {
  // Font text is family, charset, size, style bits and pitch. Read back, size 10 gives pixel size
  // 13.
  TestEditor t;
  EXPECT_EQ(FontToText(t->doc.DefaultFont), QStringLiteral("Arial,204,10,0,0"));
  QFont f;
  int charset = -1, pitch = -1;
  ASSERT_TRUE(TextToFont(QStringLiteral("Arial,204,10,0,0"), f, &charset, &pitch));
  EXPECT_EQ(f.family(), QStringLiteral("Arial"));
  EXPECT_EQ(f.pixelSize(), 13);
  EXPECT_EQ(charset, 204);
  EXPECT_EQ(pitch, 0);
}

// Each text goes to a font and back unchanged, including quoted family names with blanks. Style 3
// sets bold and italic but not underline, pitch 2 sets fixed pitch, and size 12 comes back as
// pixel size 16.
TEST(FontText, EveryStyleCharsetAndPitchRoundTrips) {
  for (const char* text : {"\"Courier New\",0,9,15,2", "Tahoma,238,7,1,1", "\"Times New Roman\",204,12,10,0",
                           "Arial,255,72,4,2"}) {
    QFont f;
    int charset = 0, pitch = 0;
    ASSERT_TRUE(TextToFont(QString::fromLatin1(text), f, &charset, &pitch)) << text;
    EXPECT_EQ(FontToText(f, charset, pitch), QString::fromLatin1(text));
  }
  QFont f;
  ASSERT_TRUE(TextToFont(QStringLiteral("Verdana,204,12,3,2"), f));
  EXPECT_TRUE(f.bold());
  EXPECT_TRUE(f.italic());
  EXPECT_FALSE(f.underline());
  EXPECT_TRUE(f.fixedPitch());
  EXPECT_EQ(f.pixelSize(), 16);
}

// Each damaged list makes TextToFont return false and leaves font, charset and pitch as they were.
// The damage covers: too few items, an empty family, a non-number, charset 256, size 0 or
// negative, style 16, pitch 3 and a size beyond int.
TEST(FontText, DamagedListsChangeNothing) {
  for (const char* text : {"", "Arial", "Arial,204,10,0", ",204,10,0,0", "Arial,204,x,0,0", "Arial,256,10,0,0",
                           "Arial,204,0,0,0", "Arial,204,-10,0,0", "Arial,204,10,16,0", "Arial,204,10,0,3",
                           "Arial,204,99999999999,0,0"}) {
    QFont f(QStringLiteral("Keep"));
    f.setPixelSize(21);
    int charset = 7, pitch = 1;
    EXPECT_FALSE(TextToFont(QString::fromLatin1(text), f, &charset, &pitch)) << text;
    EXPECT_EQ(f.family(), QStringLiteral("Keep"));
    EXPECT_EQ(f.pixelSize(), 21);
    EXPECT_EQ(charset, 7);
    EXPECT_EQ(pitch, 1);
  }
}

// ----------------------------------------------------------- round trips --

TEST(SheetFileTest, WorkedExampleReadsAndWritesBackByteForByte) {
  // Reads the fixture and checks what was parsed: the change note handed back through note, links,
  // flags, and the bounds and entry points worked out after reading. It then writes the sheet to a
  // new file, which must equal the fixture byte for byte.
  TestEditor t;
  QTemporaryDir dir;
  const QString in = Fixture("plan.vlm");
  QString note;
  ASSERT_TRUE(Report(*t, ReadSheet(*t, in, &note)));
  EXPECT_TRUE(t.host.messages.isEmpty());
  EXPECT_EQ(note, QStringLiteral(" Вставлена схема - \"Примитив\""));
  EXPECT_EQ(t->doc.CurrentSheet->FileName, QStringLiteral("C:\\Work\\plan.vlm"));
  EXPECT_EQ(t->doc.CurrentSheet->ChangeNote, note);
  EXPECT_EQ(t->selection.SelKind, selSheet);
  // Reading one sheet resizes the view once.
  EXPECT_EQ(t.host.resizes, 1);
  EXPECT_EQ(t->doc.UnitSize, 21);
  EXPECT_EQ(t->doc.GraphicsFont.pixelSize(), 13);
  ASSERT_EQ(t->doc.SchemeList.size(), 1u);
  ASSERT_EQ(t->doc.IconList.size(), 2u);
  Scheme* s = t->doc.SchemeList[0].get();
  Icon* head = t->doc.IconList[0].get();
  Icon* end = t->doc.IconList[1].get();
  EXPECT_EQ(s->Id, 1u);
  EXPECT_EQ(head->Kind, ikHeader);
  EXPECT_EQ(head->Id, 2u);
  EXPECT_EQ(head->Down, end);
  EXPECT_EQ(end->Up, head);
  EXPECT_TRUE(head->SchemeHead);
  EXPECT_FALSE(end->SchemeHead);
  EXPECT_EQ(head->Owner, s);
  EXPECT_EQ(end->Text1, QStringLiteral("Конец"));
  EXPECT_EQ(end->Y, 103);
  EXPECT_EQ(end->DxLeft, -40);
  // Bounds and entry points are computed after reading.
  EXPECT_EQ(s->BoundLeft, 37);
  EXPECT_EQ(s->BoundTop, 50);
  EXPECT_EQ(s->BoundRight, 163);
  EXPECT_EQ(s->BoundBottom, 114);
  EXPECT_TRUE(head->EntryBelow);

  const QString out = dir.filePath(QStringLiteral("out.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, out)));
  EXPECT_EQ(FileBytes(out), FileBytes(in));
}

TEST(SheetFileTest, EveryKindTextAndFlagReadsAndWritesBackByteForByte) {
  TestEditor t;
  QTemporaryDir dir;
  const QString in = Fixture("allkinds.vlm");
  ASSERT_TRUE(Report(*t, ReadSheet(*t, in)));
  EXPECT_TRUE(t.host.messages.isEmpty());
  ExpectSoundChart(*t);
  ASSERT_EQ(t->doc.SchemeList.size(), 3u);
  ASSERT_EQ(t->doc.IconList.size(), 37u);
  // One slot for each kind value from 0 to 32. Every kind from ikFirst to ikLast must occur in
  // this fixture.
  bool kinds[33] = {};
  for (const auto& e : t->doc.IconList) kinds[e->Kind] = true;
  for (int k = ikFirst; k <= ikLast; ++k) EXPECT_TRUE(kinds[k]) << k;

  const Sheet& sh = *t->doc.CurrentSheet;
  EXPECT_EQ(sh.FileName, QStringLiteral("/home/user/листы/all kinds.vlm"));
  // The empty third item shows as an empty line between its neighbours.
  EXPECT_EQ(CommaToLines(sh.Footers), QStringLiteral("Верх\r\nЛево\r\n\r\nПраво\r\n"));
  EXPECT_EQ(CommaToLines(sh.CodeNote), QStringLiteral("uses Windows;\r\n"));
  EXPECT_EQ(t->doc.GraphicsFont.family(), QStringLiteral("Times New Roman"));
  EXPECT_EQ(t->doc.GraphicsFont.pixelSize(), 16);
  EXPECT_TRUE(t->doc.GraphicsFont.bold());
  EXPECT_TRUE(t->doc.GraphicsFont.italic());
  EXPECT_EQ(t->doc.GraphicsCharset, 204);
  EXPECT_EQ(t->doc.GraphicsPitch, 2);

  const Scheme* s0 = t->doc.SchemeList[0].get();
  EXPECT_TRUE(s0->Framed);
  EXPECT_TRUE(s0->IsFunction);
  EXPECT_EQ(CommaToLines(s0->MgmtNote), QStringLiteral("Ответственный: \"Иванов\"\r\n"));
  EXPECT_EQ(CommaToLines(s0->CodeNote), QStringLiteral("int main() {\r\n  return 0;\r\n}\r\n"));
  EXPECT_TRUE(t->doc.SchemeList[1]->Framed);
  EXPECT_FALSE(t->doc.SchemeList[1]->IsFunction);
  EXPECT_EQ(t->doc.SchemeList[2]->Kind, skGnome);

  const Icon* act = t->doc.IconList[1].get();
  EXPECT_EQ(act->Ident, QStringLiteral("Ид_1"));
  EXPECT_EQ(CommaToLines(act->Text1), QStringLiteral("Первая строка\r\nx = \"a, b\"\r\n\r\n  отступ  \r\n"));
  EXPECT_TRUE(act->SchemeHead && act->LoopMark && act->SwapExits && act->Marked);
  ASSERT_TRUE(act->Left && act->Right);
  EXPECT_EQ(act->Left->Kind, ikTimerSync);
  EXPECT_EQ(act->Right->Kind, ikParameters);

  const Icon* assembly = nullptr;
  const Icon* address = nullptr;
  for (const auto& e : t->doc.IconList) {
    if (e->Kind == ikTextAssembly) assembly = e.get();
    if (e->Kind == ikAddress) address = e.get();
  }
  ASSERT_TRUE(assembly && address);
  // Decoding keeps blanks and inner quotes in an item.
  EXPECT_EQ(DecodeCommaList(assembly->AssemblyData),
            (QStringList{"out file.txt", "cmd /c \"x\"", "10", "121", "0", "30"}));
  ASSERT_TRUE(address->Jump);
  EXPECT_EQ(address->Jump->Kind, ikBranch);
  // Compared with Up so that a jump read back as the up neighbour would fail.
  EXPECT_NE(address->Jump, address->Up);
  EXPECT_TRUE(address->LoopMark);

  const QString out = dir.filePath(QStringLiteral("out.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, out)));
  EXPECT_EQ(FileBytes(out), FileBytes(in));
}

// Builds a sheet by hand and checks each written line. The counts line has 1 scheme and 2 icons,
// then the sheet texts, a fixed date and the font. Each icon line has kind, id, X, Y, four
// extents, then right, down and jump positions (-1 for none) and the scheme position, followed by
// its tail.
TEST(SheetFileTest, BuiltSheetWritesAsLaidOutAndReadsBack) {
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  t->doc.CurrentSheet->FileName = QStringLiteral("C:\\a.vlm");
  t->doc.CurrentSheet->ChangeNote = QStringLiteral(" Новая");
  Scheme* s = CreateScheme(t->doc, skPrimitive);               // id 1
  Icon* a = CreateIcon(*t, ikAction, 10, 20, s);         // id 2
  Icon* b = CreateIcon(*t, ikNode, 10, 60, s);           // id 3
  LinkIcons(a, dDown, b);
  a->Text1.clear();
  a->AlgNote = EncodeCommaList({QStringLiteral("два слова")});
  b->Text1 = EncodeCommaList({QStringLiteral("日本 текст")});
  const QString out = dir.filePath(QStringLiteral("b.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, out)));
  const QStringList lines = FileLines(out);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009[C:\\a.vlm] Новая"));
  EXPECT_EQ(lines[1], QStringLiteral("1 2 ,,,,01.02.2009,\"Arial,204,10,0,0\""));
  EXPECT_EQ(lines[2], QStringLiteral("0 1 ,,,"));
  // A two-word note: three double quotes at each end inside the tail.
  EXPECT_EQ(lines[3], QStringLiteral("6 2 10 20 -63 -10 63 11 -1 1 -1 0 ,,,\"\"\"два слова\"\"\",,,,"));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("3 3 10 60 0 0 0 0 -1 -1 -1 0 ,\"\"\"?? текст\"\"\",")));

  // A second editor reads the file back, and writing it again must give the same bytes.
  TestEditor u;
  ASSERT_TRUE(Report(*u, ReadSheet(*u, out)));
  ExpectSoundChart(*u);
  ASSERT_EQ(u->doc.IconList.size(), 2u);
  EXPECT_EQ(u->doc.IconList[0]->Down, u->doc.IconList[1].get());
  EXPECT_EQ(u->doc.IconList[0]->AlgNote, a->AlgNote);
  const QString again = dir.filePath(QStringLiteral("c.vlm"));
  ASSERT_TRUE(Report(*u, WriteSheet(u->doc, again)));
  EXPECT_EQ(FileBytes(again), FileBytes(out));
}

// An empty new sheet writes the signature with an empty file name, then a counts line of zeros
// with empty texts, the date and the default font.
TEST(SheetFileTest, EmptySheetIsTwoLines) {
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  const QString out = dir.filePath(QStringLiteral("e.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, out)));
  EXPECT_EQ(FileBytes(out), kSig + "]\r\n0 0 ,,,,01.02.2009,\"Arial,204,10,0,0\"\r\n");
  ASSERT_TRUE(Report(*t, ReadSheet(*t, out)));
  EXPECT_TRUE(t->doc.IconList.empty());
  EXPECT_TRUE(t->doc.SchemeList.empty());
}

// Line breaks inside a text are written as blanks, so the file keeps one line per record. CR and
// LF each become a blank, so CR LF turns into two blanks.
TEST(SheetFileTest, LineBreaksInsideATextDoNotSplitTheLine) {
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  t->doc.CurrentSheet->FileName = QStringLiteral("/tmp/a\nb.vlm");
  t->doc.CurrentSheet->ChangeNote = QStringLiteral(" x\r\ny");
  const QString out = dir.filePath(QStringLiteral("n.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, out)));
  EXPECT_EQ(FileLines(out).size(), 2);
  ASSERT_TRUE(Report(*t, ReadSheet(*t, out)));
  EXPECT_EQ(t->doc.CurrentSheet->FileName, QStringLiteral("/tmp/a b.vlm"));
  EXPECT_EQ(t->doc.CurrentSheet->ChangeNote, QStringLiteral(" x  y"));
}

// The name runs up to the first ']', and the rest of the line becomes the change note. A name that
// contains ']' is therefore split: "C:\a" and "b.vlm] Изм.".
TEST(SheetFileTest, FileNameIsCutAtTheFirstClosingBracket) {
  TestEditor t;
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("b.vlm"));
  ASSERT_TRUE(PutBytes(f, kSig + Cp(QStringLiteral("C:\\a]b.vlm] Изм.\r\n0 0 ,,,,x,\"Arial,204,10,0,0\"\r\n"))));
  QString note;
  ASSERT_TRUE(Report(*t, ReadSheet(*t, f, &note)));
  EXPECT_EQ(t->doc.CurrentSheet->FileName, QStringLiteral("C:\\a"));
  EXPECT_EQ(note, QStringLiteral("b.vlm] Изм."));
}

// Text between the fixed prefix and '[' is not checked. Bare LF line ends are read, and a last
// line without a break is accepted.
TEST(SheetFileTest, AnyYearTextIsAcceptedAndBareLineFeedsToo) {
  TestEditor t;
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("y.vlm"));
  ASSERT_TRUE(PutBytes(f, Cp(QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 1999 и далее[x.vlm]\n0 0 ,,,,,\"Arial,204,10,0,0\""))));
  ASSERT_TRUE(Report(*t, ReadSheet(*t, f)));
  EXPECT_EQ(t->doc.CurrentSheet->FileName, QStringLiteral("x.vlm"));
}

// Scheme id 1 owns no icon and is dropped, so the only scheme left is id 2, which the icon's
// position 1 names. The icon's assembly list goes from five items to four, losing "10".
TEST(SheetFileTest, SchemeWithoutIconsIsDroppedWithItsAssemblyItems) {
  TestEditor t;
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("s.vlm"));
  ASSERT_TRUE(PutBytes(f, kSig + "]\r\n2 1 ,,,,,\"Arial,204,10,0,0\"\r\n0 1 ,,,\r\n0 2 ,,,\r\n"
                              "32 3 0 0 0 -10 126 21 -1 -1 -1 1 ,x,,,,,\"a,b,10,21,30\",\r\n"));
  ASSERT_TRUE(Report(*t, ReadSheet(*t, f)));
  ASSERT_EQ(t->doc.SchemeList.size(), 1u);
  EXPECT_EQ(t->doc.SchemeList[0]->Id, 2u);
  EXPECT_EQ(DecodeCommaList(t->doc.IconList[0]->AssemblyData), (QStringList{"a", "b", "21", "30"}));
}

// ------------------------------------------------------------ failures --

TEST(SheetFileTest, WrongSignatureKeepsTheOpenSheet) {
  // A file that fails the signature check leaves the open sheet, its selection and the view size
  // untouched. note still receives the first line read.
  TestEditor t;
  QTemporaryDir dir;
  ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("plan.vlm"))));
  t->selection.SelKind = selIcon;
  const int resizes = t.host.resizes;
  const QString f = dir.filePath(QStringLiteral("w.vlm"));
  ASSERT_TRUE(PutBytes(f, Cp(QStringLiteral("VELMOR ЛИСТ-СХЕМ-0\r\n0 0 ,,,,,\"Arial,204,10,0,0\"\r\n"))));
  QString note;
  EXPECT_FALSE(Report(*t, ReadSheet(*t, f, &note)));
  EXPECT_EQ(note, QStringLiteral("VELMOR ЛИСТ-СХЕМ-0"));
  EXPECT_EQ(t.host.messages, QStringList{f + QStringLiteral(" - файл не VELMOR")});
  ASSERT_TRUE(t->doc.CurrentSheet);
  EXPECT_EQ(t->doc.IconList.size(), 2u);
  EXPECT_EQ(t->selection.SelKind, selIcon);
  EXPECT_EQ(t.host.resizes, resizes);
}

// A missing folder and a read-only file each give their own message. The read-only file keeps its
// bytes.
TEST(SheetFileTest, WriteFailuresGiveTheirMessages) {
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  const QString missing = dir.filePath(QStringLiteral("no/x.vlm"));
  EXPECT_FALSE(Report(*t, WriteSheet(t->doc, missing)));
  EXPECT_EQ(t.host.messages.value(0), QStringLiteral("Отсутствует каталог для записи Файла: ") + missing);
  const QString ro = dir.filePath(QStringLiteral("ro.vlm"));
  ASSERT_TRUE(PutBytes(ro, "keep"));
  QFile::setPermissions(ro, QFileDevice::ReadOwner);
  EXPECT_FALSE(Report(*t, WriteSheet(t->doc, ro)));
  EXPECT_EQ(t.host.messages.value(1), QStringLiteral("Файл: ") + ro + QStringLiteral(" защищен от изменения."));
  EXPECT_EQ(FileBytes(ro), QByteArray("keep"));
  ASSERT_TRUE(t->doc.CurrentSheet);  // the sheet in memory is untouched
}

TEST(SheetFileTest, FullDiskIsReportedAndTheOldFileSurvives) {
  TinyDisk disk(32);
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  TestEditor t;
  ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("plan.vlm"))));
  const QString f = disk.file(QStringLiteral("plan.vlm"));
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, f)));
  const QByteArray old = FileBytes(f);
  // A 40000-character note makes the sheet too big for the small disk.
  t->doc.CurrentSheet->CodeNote = EncodeCommaList({QString(40000, QLatin1Char('x'))});
  EXPECT_FALSE(Report(*t, WriteSheet(t->doc, f)));
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_TRUE(t.host.messages[0].startsWith(QStringLiteral("Не записан файл: ") + f)) << t.host.messages[0].toStdString();
  EXPECT_TRUE(t.host.messages[0].endsWith(QStringLiteral("Прежнее содержимое файла сохранено.")));
  // The failed write leaves the earlier bytes and no temporary file.
  EXPECT_EQ(FileBytes(f), old);
  EXPECT_EQ(FolderEntries(disk.path()), QStringList{QStringLiteral("plan.vlm")});
}

namespace {

// NotVelmor: rejected before the open sheet changes. NotRead: rejected after the open sheet was
// dropped.
enum class Expect { NotVelmor, NotRead };

struct Damaged {
  const char* name;
  QByteArray bytes;
  Expect expect;
};

// Signature, file name and note, then the given body.
QByteArray SheetBytes(const QByteArray& body) { return kSig + "C:\\x.vlm] note\r\n" + body; }
const QByteArray kCounts2 = "1 2 ,,,,01.02.2009,\"Arial,204,10,0,0\"\r\n0 1 ,,,\r\n";
QByteArray Two(const QByteArray& a, const QByteArray& b) { return SheetBytes(kCounts2 + a + "\r\n" + b + "\r\n"); }
// Icon id 2 whose down neighbour is position 1, in scheme position 0, with flag Z.
const QByteArray kHead = "4 2 100 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z";
// Icon id 3 with no neighbours, also in scheme position 0.
const QByteArray kEnd = "5 3 100 103 -40 -11 40 11 -1 -1 -1 0 ,e,,,,,,";
// Like Two but with three icon lines, so the counts line says 3.
QByteArray Three(const QByteArray& a, const QByteArray& b, const QByteArray& c) {
  return SheetBytes("1 3 ,,,,,\"Arial,204,10,0,0\"\r\n0 1 ,,,\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n");
}

// Each entry is a whole file that breaks one rule of the format, mostly against an otherwise valid
// sheet, paired with the outcome it must give.
std::vector<Damaged> DamagedFiles() {
  QByteArray garbage;
  // Since 7919 is odd, every 256 consecutive i give each byte value once, NUL and line breaks
  // included, and no signature.
  for (int i = 0; i < 4000; ++i) garbage += char((i * 7919) % 256);
  // kHead with a NUL inside its first coordinate.
  QByteArray withNul = "4 2 1";
  withNul += '\0';
  withNul += "0 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z";
  return {
      {"empty file", QByteArray(), Expect::NotVelmor},
      {"short first line", "VELMOR", Expect::NotVelmor},
      {"binary garbage", garbage, Expect::NotVelmor},
      {"one very long line", QByteArray(5 << 20, 'x'), Expect::NotVelmor},
      {"signature, then one very long line", SheetBytes(QByteArray(5 << 20, '7')), Expect::NotRead},
      {"signature only", kSig + "x]", Expect::NotRead},
      {"counts without texts", SheetBytes("0 0\r\n"), Expect::NotRead},
      {"count not a number", SheetBytes("a 0 ,,,,,\"Arial,204,10,0,0\"\r\n"), Expect::NotRead},
      {"count with letters", SheetBytes("0 0x ,,,,,\"Arial,204,10,0,0\"\r\n"), Expect::NotRead},
      {"negative count", SheetBytes("-1 0 ,,,,,\"Arial,204,10,0,0\"\r\n"), Expect::NotRead},
      {"2 000 000 000 icons", SheetBytes("0 2000000000 ,,,,,\"Arial,204,10,0,0\"\r\n"), Expect::NotRead},
      {"count beyond int", SheetBytes("0 99999999999 ,,,,,\"Arial,204,10,0,0\"\r\n"), Expect::NotRead},
      {"more icons than lines", SheetBytes("1 3 ,,,,,\"Arial,204,10,0,0\"\r\n0 1 ,,,\r\n" + kHead + "\r\n" + kEnd + "\r\n"),
       Expect::NotRead},
      {"font item missing", SheetBytes("0 0 ,,,,01.02.2009\r\n"), Expect::NotRead},
      {"font damaged", SheetBytes("0 0 ,,,,,\"Arial,204,ten,0,0\"\r\n"), Expect::NotRead},
      {"scheme kind 3", SheetBytes("1 0 ,,,,,\"Arial,204,10,0,0\"\r\n3 1 ,,,\r\n"), Expect::NotRead},
      {"scheme tail short", SheetBytes("1 0 ,,,,,\"Arial,204,10,0,0\"\r\n0 1 ,,\r\n"), Expect::NotRead},
      {"scheme id 0", SheetBytes("1 0 ,,,,,\"Arial,204,10,0,0\"\r\n0 0 ,,,\r\n"), Expect::NotRead},
      {"icon kind 2", Two("2 2 100 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"icon kind 33", Two("33 2 100 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"truncated icon line", Two(kHead, "5 3 100 103 -40"), Expect::NotRead},
      {"icon tail missing items", Two(kHead, "5 3 100 103 -40 -11 40 11 -1 -1 -1 0 ,e,,"), Expect::NotRead},
      {"icon without tail", Two(kHead, "5 3 100 103 -40 -11 40 11 -1 -1 -1 0"), Expect::NotRead},
      {"scheme position -1", Two(kHead, "5 3 100 103 -40 -11 40 11 -1 -1 -1 -1 ,e,,,,,,"), Expect::NotRead},
      {"scheme position 1 of 1", Two(kHead, "5 3 100 103 -40 -11 40 11 -1 -1 -1 1 ,e,,,,,,"), Expect::NotRead},
      {"down position out of range", Two("4 2 100 60 -63 -10 63 11 -1 2 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"right position -2", Two("4 2 100 60 -63 -10 63 11 -2 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"jump out of range", Two("4 2 100 60 -63 -10 63 11 -1 1 7 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"coordinate beyond int", Two("4 2 2147483648 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"coordinate far off", Two("4 2 100 60 -63 -10 63 99999999 -1 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"number with garbage", Two("4 2 100 60 -63 -10 63 11 -1 1x -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"NUL inside a number", Two(withNul, kEnd), Expect::NotRead},
      {"duplicate identifier", Two(kHead, "5 1 100 103 -40 -11 40 11 -1 -1 -1 0 ,e,,,,,,"), Expect::NotRead},
      {"link to itself", Two("4 2 100 60 -63 -10 63 11 0 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"down cycle", Two(kHead, "5 3 100 103 -40 -11 40 11 -1 0 -1 0 ,e,,,,,,"), Expect::NotRead},
      {"right cycle", Two("4 2 100 60 -63 -10 63 11 1 -1 -1 0 ,h,,,,,,Z", "5 3 100 60 -40 -11 40 11 0 -1 -1 0 ,e,,,,,,"),
       Expect::NotRead},
      {"right and down to the same icon", Two("4 2 100 60 -63 -10 63 11 1 1 -1 0 ,h,,,,,,Z", kEnd), Expect::NotRead},
      {"linked twice across", Two(kHead, "5 3 100 103 -40 -11 40 11 0 -1 -1 0 ,e,,,,,,"), Expect::NotRead},
      {"two icons name the same down neighbour",
       Three("4 2 100 60 -63 -10 63 11 -1 2 -1 0 ,h,,,,,,Z", "6 3 300 60 -63 -10 63 11 -1 2 -1 0 ,a,,,,,,",
             "5 4 100 103 -40 -11 40 11 -1 -1 -1 0 ,e,,,,,,"),
       Expect::NotRead},
      {"long down cycle",
       Three("4 2 100 60 -63 -10 63 11 -1 1 -1 0 ,h,,,,,,Z", "6 3 100 90 -63 -10 63 11 -1 2 -1 0 ,a,,,,,,",
             "5 4 100 103 -40 -11 40 11 -1 0 -1 0 ,e,,,,,,"),
       Expect::NotRead},
      {"link into another scheme",
       SheetBytes("2 2 ,,,,,\"Arial,204,10,0,0\"\r\n0 1 ,,,\r\n0 4 ,,,\r\n" + kHead + "\r\n" +
             "5 3 100 103 -40 -11 40 11 -1 -1 -1 1 ,e,,,,,,\r\n"),
       Expect::NotRead},
  };
}

}  // namespace

// Each damaged file is read over a loaded fixture. NotVelmor must keep that sheet and its
// selection. Any other damage must clear document and selection, restore the default font, and
// resize twice (once for the fixture, once after the failure). It must give one message: either
// the bare one, or one that ends by naming a reader limit.
TEST(SheetFileTest, DamagedFilesGiveTheirMessageAndNoSheet) {
  QTemporaryDir dir;
  int i = 0;
  for (const Damaged& d : DamagedFiles()) {
    SCOPED_TRACE(d.name);
    TestEditor t;
    ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("plan.vlm"))));
    const QString f = dir.filePath(QStringLiteral("d%1.vlm").arg(i++));
    ASSERT_TRUE(PutBytes(f, d.bytes));
    EXPECT_FALSE(Report(*t, ReadSheet(*t, f)));
    if (d.expect == Expect::NotVelmor) {
      EXPECT_EQ(t.host.messages, QStringList{f + QStringLiteral(" - файл не VELMOR")});
      EXPECT_TRUE(t->doc.CurrentSheet);  // the open sheet stays
      EXPECT_EQ(t->selection.SelKind, selSheet);
    } else {
      // Damage gives the bare message; a count over a limit of the reader names it.
      ASSERT_EQ(t.host.messages.size(), 1);
      const QString bare = QStringLiteral("Не прочитан файл: ") + f;
      if (t.host.messages[0] != bare) {
        EXPECT_TRUE(t.host.messages[0].startsWith(bare + QStringLiteral(" - ")) &&
                    t.host.messages[0].endsWith(QStringLiteral(", предела чтения.")))
            << t.host.messages[0].toStdString();
      }
      EXPECT_FALSE(t->doc.CurrentSheet);
      EXPECT_EQ(t->selection.SelKind, selNone);
      EXPECT_TRUE(t->doc.IconList.empty());
      EXPECT_TRUE(t->doc.SchemeList.empty());
      EXPECT_EQ(t.host.resizes, 2);
      EXPECT_EQ(t->doc.UnitSize, 21);  // back to the default font
    }
  }
}

// Inputs that cannot be read as a sheet: a missing path, a folder, a pipe, a device, an oversized
// file, and scheme or icon counts over the reader's limits. Each gives one message with its reason
// after " - " and leaves no sheet.
TEST(SheetFileTest, WhatCannotBeOpenedIsNotReadAndTheMessageSaysWhy) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.vlm"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString huge = dir.filePath(QStringLiteral("huge.vlm"));
  {
    QFile f(huge);  // sparse: no real space taken
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Sized at 257 MiB, just past the 256 MB limit named in the expected message.
    ASSERT_TRUE(f.resize(qint64(257) * 1024 * 1024));
  }
  const QString header = QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009[x]\r\n");
  // Only a counts line follows the signature. The limit message must therefore come from the
  // counts themselves, not from missing scheme or icon lines.
  auto sheet = [&](const char* name, const QString& counts) {
    const QString f = dir.filePath(QString::fromLatin1(name));
    PutBytes(f, ToCp1251(header + counts + QStringLiteral(" ,,,,01.02.2009,\"Arial,204,10,0,0\"\r\n")));
    return f;
  };
  struct Row {
    QString file;
    QString why;  // after " - "
  };
  const Row rows[] = {
      {dir.filePath(QStringLiteral("missing.vlm")), QStringLiteral("файла нет")},
      {dir.path(), QStringLiteral("это каталог, а не файл листа")},
      {fifo, QStringLiteral("это не обычный файл (канал, устройство или сокет)")},
      {QStringLiteral("/dev/zero"), QStringLiteral("это не обычный файл (канал, устройство или сокет)")},
      {huge, QStringLiteral("файл больше 256 МБ, предела чтения листа")},
      {sheet("schemes.vlm", QStringLiteral("10001 0")), QStringLiteral("схем в листе больше 10000, предела чтения")},
      {sheet("icons.vlm", QStringLiteral("0 200001")), QStringLiteral("икон в листе больше 200000, предела чтения")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file.toStdString());
    TestEditor t;
    ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("plan.vlm"))));
    EXPECT_FALSE(Report(*t, ReadSheet(*t, r.file)));
    EXPECT_EQ(t.host.messages,
              QStringList{QStringLiteral("Не прочитан файл: ") + r.file + QStringLiteral(" - ") + r.why + QLatin1Char('.')});
    EXPECT_FALSE(t->doc.CurrentSheet);
    EXPECT_EQ(t->selection.SelKind, selNone);
  }
}

// A folder given as the file name and a folder on a read-only mount each get their own message.
// The mount part needs root and is skipped otherwise.
TEST(SheetFileTest, WriteMessagesNameWhatIsWrong) {
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  // A folder where the file should be.
  EXPECT_FALSE(Report(*t, WriteSheet(t->doc, dir.path())));
  EXPECT_EQ(t.host.messages.value(0),
            QStringLiteral("Не записан файл: ") + dir.path() + QStringLiteral(" - это каталог, а не файл. Укажите имя файла."));
  // An existing folder that cannot be written: a read-only file system on it.
  const QString ro = dir.filePath(QStringLiteral("TMP"));
  ASSERT_TRUE(QDir().mkdir(ro));
  if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(ro).constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
    GTEST_SKIP() << "needs root to mount a read-only tmpfs";
  // The mount must be undone after the write, before the message is checked.
  const QString file = ro + QStringLiteral("/VLM00001.TMP");
  EXPECT_FALSE(Report(*t, WriteSheet(t->doc, file)));
  ::umount2(QFile::encodeName(ro).constData(), MNT_DETACH);
  EXPECT_EQ(t.host.messages.value(1),
            QStringLiteral("Каталог ") + ro + QStringLiteral(" защищен от записи. Не записан файл: ") + file);
}

// With the folder sync failing, WriteSheet still reports success. It gives one message saying the
// file was written but its folder was not flushed, with the reason in brackets, and it does not
// claim that old content was kept.
TEST(SheetFileTest, AFailedFolderSyncIsReportedAsWhatHappened) {
  struct Broken {
    static bool Sync(const QString&, QString* why) {
      *why = QStringLiteral("EIO");
      return false;
    }
    Broken() { SetFolderSyncForTesting(&Sync); }
    ~Broken() { SetFolderSyncForTesting(nullptr); }
  };
  TestEditor t;
  QTemporaryDir dir;
  t.NewSheet();
  const QString f = dir.filePath(QStringLiteral("a.vlm"));
  ASSERT_TRUE(PutBytes(f, "old"));
  Broken broken;
  EXPECT_TRUE(Report(*t, WriteSheet(t->doc, f)));
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_EQ(t.host.messages[0], QStringLiteral("Файл записан: ") + f +
                                    QStringLiteral(", но его каталог не удалось сбросить на диск (EIO). При сбое "
                                                   "питания запись может пропасть."));
  EXPECT_FALSE(t.host.messages[0].contains(QStringLiteral("Прежнее содержимое")));
  EXPECT_TRUE(FileBytes(f).startsWith("VELMOR"));
}

// Reading a sheet resets ShownAssemblyIcon, which would otherwise point into the icon list being
// replaced.
TEST(SheetFileTest, ReadingClearsTheShownAssembly) {
  TestEditor t;
  ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("allkinds.vlm"))));
  for (const auto& e : t->doc.IconList)
    if (e->Kind == ikTextAssembly) t->edit.ShownAssemblyIcon = e.get();
  ASSERT_TRUE(t->edit.ShownAssemblyIcon);
  ASSERT_TRUE(Report(*t, ReadSheet(*t, Fixture("allkinds.vlm"))));
  EXPECT_EQ(t->edit.ShownAssemblyIcon, nullptr);
}

// ------------------------------------------------ writer against the old one --

namespace {

// The sheet encoded the plain way: each line built as a string, its line
// breaks blanked, then converted. The writer must give the very same bytes.
QByteArray EncodeSheetByLines(const Editor& ed) {
  const Sheet& sheet = *ed.doc.CurrentSheet;
  // Positions are indexes in IconList, with -1 for no neighbour.
  auto pos = [&ed](const Icon* e) { return e ? IconIndex(ed, e) : -1; };
  QByteArray out;
  auto put = [&out](QString line) {
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out += ToCp1251(line);
    out += "\r\n";
  };
  put(QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009[") + sheet.FileName + QLatin1Char(']') + sheet.ChangeNote);
  // Counts line: scheme count, icon count, then the sheet texts, the fixed date and the font text
  // as one comma list.
  put(QString::number(ed.doc.SchemeList.size()) + QLatin1Char(' ') + QString::number(ed.doc.IconList.size()) +
      QLatin1Char(' ') +
      EncodeCommaList({sheet.AlgNote, sheet.MgmtNote, sheet.CodeNote, sheet.Footers, QStringLiteral("01.02.2009"),
                       FontToText(ed.doc.GraphicsFont, ed.doc.GraphicsCharset, ed.doc.GraphicsPitch)}));
  for (const auto& s : ed.doc.SchemeList) {
    QString flags;
    if (s->Framed) flags += QLatin1Char('R');
    if (s->IsFunction) flags += QLatin1Char('F');
    put(QString::number(s->Kind) + QLatin1Char(' ') + QString::number(s->Id) + QLatin1Char(' ') +
        EncodeCommaList({s->AlgNote, s->MgmtNote, s->CodeNote, flags}));
  }
  for (const auto& e : ed.doc.IconList) {
    QString line;
    // Twelve numbers, each followed by a blank, in the order the reader expects; the tail starts
    // right after the last blank.
    for (qint64 v : {qint64(e->Kind), qint64(e->Id), qint64(e->X), qint64(e->Y), qint64(e->DxLeft), qint64(e->DyTop),
                     qint64(e->DxRight), qint64(e->DyBottom), qint64(pos(e->Right)), qint64(pos(e->Down)),
                     qint64(pos(e->Jump)), qint64(ed.doc.SchemeIndex(e->Owner))})
      line += QString::number(v) + QLatin1Char(' ');
    QString flags;
    // Flag letters are always emitted in the order Z, C, D, M.
    if (e->SchemeHead) flags += QLatin1Char('Z');
    if (e->LoopMark) flags += QLatin1Char('C');
    if (e->SwapExits) flags += QLatin1Char('D');
    if (e->Marked) flags += QLatin1Char('M');
    line += EncodeCommaList(
        {e->Ident, e->Text1, e->Text2, e->AlgNote, e->MgmtNote, e->CodeNote, e->AssemblyData, flags});
    put(line);
  }
  return out;
}

// A text of what is hard to write: quotes, commas, blanks, line breaks, NUL,
// Cyrillic, characters the code page lacks, lone and paired surrogates.
QString AwkwardText(std::mt19937& rng) {
  static const char16_t kPieces[] = {u'a', u'Z', u'7', u'"', u',', u' ', u'\t', u'\r', u'\n', 0, u'Ж', u'ё',
                                     u'№', u'—', u'€', 0x98, 0x4E2D, 0xD83D, 0xDE00, 0xDC00, u'[', u']'};
  QString s;
  // Length 0 to 8 drawn from the seeded generator, so each seed gives the same texts on every run.
  const int n = int(rng() % 9);
  for (int i = 0; i < n; ++i) s += QChar(kPieces[rng() % std::size(kPieces)]);
  return s;
}

}  // namespace

// For six fixed seeds, builds schemes through NewSilhouette, NewPrimitive and NewGnome and adds
// twelve forks under the header of the second scheme. It fills every text with awkward characters,
// sets flags at random, and spreads X over -2000..2000 and Y over -99999..0. EncodeSheet must then
// match the line-by-line encoding exactly.
TEST(SheetFileTest, WriterGivesTheBytesOfTheLineByLineEncoding) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    TestEditor te(true);
    te.NewSheet();
    NewSilhouette(*te, 0, 0);
    NewPrimitive(*te, 500, 0);
    NewGnome(*te, 900, 0);
    for (int k = 0; k < 12; ++k) InsertAtom(*te, FindIcon(*te, te->doc.SchemeList[1].get(), ikHeader), Atom::Fork);
    Sheet& sheet = *te->doc.CurrentSheet;
    for (QString* t : {&sheet.FileName, &sheet.ChangeNote, &sheet.AlgNote, &sheet.MgmtNote, &sheet.CodeNote,
                       &sheet.Footers})
      *t = AwkwardText(rng);
    for (const auto& s : te->doc.SchemeList) {
      for (QString* t : {&s->AlgNote, &s->MgmtNote, &s->CodeNote}) *t = AwkwardText(rng);
      s->Framed = rng() % 2;
      s->IsFunction = rng() % 2;
    }
    for (const auto& e : te->doc.IconList) {
      for (QString* t : {&e->Ident, &e->Text1, &e->Text2, &e->AlgNote, &e->MgmtNote, &e->CodeNote, &e->AssemblyData})
        *t = AwkwardText(rng);
      e->SchemeHead = rng() % 2;
      e->LoopMark = rng() % 2;
      e->SwapExits = rng() % 2;
      e->Marked = rng() % 2;
      e->X = int(rng() % 4001) - 2000;
      e->Y = -int(rng() % 100000);
    }
    const QByteArray expected = EncodeSheetByLines(*te);
    ASSERT_EQ(EncodeSheet(te->doc), expected) << "seed " << seed;
  }
}
