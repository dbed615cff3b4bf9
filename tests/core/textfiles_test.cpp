// Text files in the text buffer: reading, the encodings and line breaks kept,
// writing through the safe writer, the menu captions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MainMenu.h"
#include "commands/TextFiles.h"
#include "draw/Repaint.h"
#include "model/CommaList.h"
#include "store/Cp1251.h"
#include "store/TextFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Fixture with an editor, a fake text window and a temporary directory. Load and Save queue the
// path as the next file-dialog answer before running the command. An empty path therefore acts as
// a cancelled dialog.
struct BufferFixture {
  TestEditor t{true};
  FakeTextWindow textWindow;
  QTemporaryDir dir;

  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // The open is checked with EXPECT, not ASSERT, so a failure is reported but the path is still
  // returned.
  QString Write(const char* name, const QByteArray& bytes) const {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  // A marker is returned when the file cannot be opened, so a missing file never matches expected
  // empty content.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  void Load(const QString& path) {
    // The answer must be queued before the command runs, because the command takes its file name
    // from the host's queue.
    t.host.openAnswers << path;
    LoadTextFileToBuffer(*t, textWindow);
  }
  void Save(const QString& path) {
    t.host.openAnswers << path;
    TextWindowToFile(*t, textWindow);
  }
};

// UTF-8 bytes of a Cyrillic phrase, shared by several cases.
const QByteArray kPrivetUtf8 = QStringLiteral("Привет, мир").toUtf8();

}  // namespace

// Each case gives raw bytes, the decoded text and the format that was detected. The text always
// uses CR LF, so "a\nb\n" decodes to "a\r\nb\r\n" with breaks Lf. Mixed breaks are recorded as
// CrLf, and empty input falls back to Cp1251 with CrLf. Encoding the text again with that format
// must give the original bytes.
TEST(TextFiles, DecodesEncodingsAndLineBreaks) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString text;
    TextEncoding encoding;
    LineBreaks breaks;
  } cases[] = {
      {"unix", "a\nb\n", "a\r\nb\r\n", TextEncoding::Cp1251, LineBreaks::Lf},
      {"windows", "a\r\nb", "a\r\nb", TextEncoding::Cp1251, LineBreaks::CrLf},
      {"old mac", "a\rb\r", "a\r\nb\r\n", TextEncoding::Cp1251, LineBreaks::Cr},
      {"mixed", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", TextEncoding::Cp1251, LineBreaks::CrLf},
      {"utf-8", kPrivetUtf8 + "\n", QStringLiteral("Привет, мир\r\n"), TextEncoding::Utf8, LineBreaks::Lf},
      {"utf-8 bom", "\xEF\xBB\xBF" + kPrivetUtf8, QStringLiteral("Привет, мир"), TextEncoding::Utf8Bom,
       LineBreaks::CrLf},
      {"cp1251", ToCp1251(QStringLiteral("Привет, мир\r\n")), QStringLiteral("Привет, мир\r\n"),
       TextEncoding::Cp1251, LineBreaks::CrLf},
      // Broken UTF-8 is read byte by byte as Windows-1251.
      {"bad utf-8", "\xD0\x9F\xD0", QString::fromUtf16(u"\u0420\u045F\u0420"), TextEncoding::Cp1251,
       LineBreaks::CrLf},
      {"empty", "", "", TextEncoding::Cp1251, LineBreaks::CrLf},
  };
  for (const Case& c : cases) {
    TextFileFormat f;
    // The format starts as Utf8Bom so the test proves that DecodeTextFile sets the encoding rather
    // than keeping the incoming value.
    f.encoding = TextEncoding::Utf8Bom;
    EXPECT_EQ(DecodeTextFile(c.bytes, &f), c.text) << c.name;
    EXPECT_EQ(f.encoding, c.encoding) << c.name;
    EXPECT_EQ(f.breaks, c.breaks) << c.name;
    // What was read is written back as it was.
    EXPECT_EQ(EncodeTextFile(c.text, f), c.bytes) << c.name;
  }
}

// Each file is loaded into the buffer and saved unchanged to the same path, and the bytes must
// match exactly. This includes bytes the decoded text cannot show and the mixed breaks that
// decoding records as CrLf. So an unedited save has to reproduce the file, not re-encode what is
// shown.
TEST(TextFiles, UneditedFilesRoundTripByteForByte) {
  const QByteArray files[] = {
      kPrivetUtf8 + "\nвторая строка\n",                               // UTF-8, Unix
      "\xEF\xBB\xBF" + kPrivetUtf8 + "\r\n",                           // UTF-8 with BOM, Windows
      ToCp1251(QStringLiteral("Привет\r\n\xA0неразрывный пробел\r\n")),  // Windows-1251 with a no-break space
      "plain ascii\nno final break",
      // What a decoding cannot show: the byte Windows-1251 leaves undefined,
      // a byte invalid in UTF-8 after the byte-order mark, mixed line breaks.
      ToCp1251(QStringLiteral("Привет")) + "\x98" + ToCp1251(QStringLiteral("мир\r\n")),
      "\xEF\xBB\xBF" + kPrivetUtf8 + "\xFF\xC0\r\n\x98",
      "a\r\nb\nc\rd\n",
  };
  for (const QByteArray& bytes : files) {
    BufferFixture b;
    const QString path = b.Write("file.txt", bytes);
    b.Load(path);
    // Loading selects the buffer part and shows it visible and editable.
    EXPECT_EQ(b.t->selection.SelPart, spBuffer);
    EXPECT_TRUE(b.textWindow.visible);
    EXPECT_FALSE(b.textWindow.readOnly);
    // The pattern matches a lone CR or a lone LF, so the window must hold only CR LF pairs
    // whatever the file used.
    EXPECT_FALSE(b.textWindow.text.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    b.Save(path);
    EXPECT_EQ(BufferFixture::Read(path), bytes);
    EXPECT_EQ(b.t.host.status[1], QStringLiteral(" Записан файл: ") + path);
    // Each dialog was shown once, in load-then-save order, with the same filter.
    EXPECT_EQ(b.t.host.dialogTitles,
              QStringList({"Загрузить текстовый файл ... в буфер", "Текст окна (буфера) в файл ..."}));
    EXPECT_EQ(b.t.host.dialogFilters, QStringList({"Текстовый файл *.*|*.*", "Текстовый файл *.*|*.*"}));
    // The save dialog proposes the buffer's file.
    EXPECT_EQ(b.t.host.dialogDirs.last(), path);
  }
}

// After an edit the text is encoded again. Windows-1251 keeps its undefined byte, invalid UTF-8
// becomes U+FFFD and mixed breaks become CR LF. A second save checks that the format from the
// first edited save is stable.
TEST(TextFiles, EditedFilesKeepWhatTheyCan) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString from, to;  // the edit: one piece of the text replaced
    QByteArray written;
  } cases[] = {
      // The undefined byte stays, and so does the code page.
      {"cp1251 0x98", ToCp1251(QStringLiteral("Привет")) + "\x98" + ToCp1251(QStringLiteral("мир\r\nвторая\r\n")),
       QStringLiteral("вторая"), QStringLiteral("третья"),
       ToCp1251(QStringLiteral("Привет")) + "\x98" + ToCp1251(QStringLiteral("мир\r\nтретья\r\n"))},
      // The invalid byte is the replacement character now, written as UTF-8 with the mark.
      {"utf-8 bom invalid", "\xEF\xBB\xBF" + kPrivetUtf8 + "\xFF\n", QStringLiteral("мир"), QStringLiteral("свет"),
       "\xEF\xBB\xBF" + QStringLiteral("Привет, свет\uFFFD\n").toUtf8()},
      // Mixed line breaks become CR LF.
      {"mixed breaks", "a\r\nb\nc\rd", QStringLiteral("b"), QStringLiteral("B"), "a\r\nB\r\nc\r\nd"},
  };
  for (const Case& c : cases) {
    BufferFixture b;
    const QString path = b.Write("file.txt", c.bytes);
    b.Load(path);
    ASSERT_TRUE(b.textWindow.text.contains(c.from)) << c.name;
    // A copy is edited so that the window's own text is not changed before Type receives the whole
    // new text.
    b.textWindow.Type(QString(b.textWindow.text).replace(c.from, c.to));
    b.Save(path);
    EXPECT_EQ(BufferFixture::Read(path), c.written) << c.name;
    // Written again unedited: the same bytes.
    b.Save(path);
    EXPECT_EQ(BufferFixture::Read(path), c.written) << c.name;
  }
}

TEST(TextFiles, EditedAndNewFilesChooseTheirEncoding) {
  BufferFixture b;
  const QString cp = b.Write("cp.txt", ToCp1251(QStringLiteral("Текст\r\n")));
  b.Load(cp);
  // Still Windows-1251 with Cyrillic; UTF-8 once it holds what the code page lacks.
  b.textWindow.Type(QStringLiteral("Новый текст"));
  b.Save(cp);
  EXPECT_EQ(BufferFixture::Read(cp), ToCp1251(QStringLiteral("Новый текст")));
  // The star is not in Windows-1251, so the file switches to UTF-8 without a mark, and the buffer
  // format records it.
  b.textWindow.Type(QStringLiteral("Звезда ★"));
  b.Save(cp);
  EXPECT_EQ(BufferFixture::Read(cp), QStringLiteral("Звезда ★").toUtf8());
  EXPECT_EQ(b.t->text.TextBufferFormat.encoding, TextEncoding::Utf8);

  // A note written to a new file: Windows-1251, CR LF as shown; it becomes the buffer.
  b.t.NewSheet();
  b.t->doc.CurrentSheet->FileName = b.Path("plan.vlm");
  // The note is stored in the sheet's comma form. The window shows each line ending in CR LF, so
  // the written file gains a final break.
  b.t->doc.CurrentSheet->AlgNote = LinesToComma(QStringLiteral("Примечание\r\nвторое"));
  b.t->selection.SelKind = selSheet;
  b.t->selection.SelPart = spAlgNote;
  ShowTexts(*b.t, b.textWindow);
  const QString note = b.Path("note.txt");
  b.Save(note);
  // The dialog proposes the sheet's file name with .txt in place of .vlm.
  EXPECT_EQ(b.t.host.dialogDirs.last(), b.Path("plan.txt"));
  EXPECT_EQ(BufferFixture::Read(note), ToCp1251(QStringLiteral("Примечание\r\nвторое\r\n")));
  // After the save the buffer holds the note and is marked as a file with the new path.
  EXPECT_EQ(b.t->text.TextBuffer, QStringLiteral("Примечание\r\nвторое\r\n"));
  EXPECT_TRUE(b.t->text.TextBufferIsFile);
  EXPECT_EQ(b.t->text.TextBufferFile, note);
}

// Saving into a folder that does not exist produces one message and no "written" status. The
// buffer keeps the typed text and the chosen path, and no file is created.
TEST(TextFiles, FailedWriteReportsAndKeepsTheBuffer) {
  BufferFixture b;
  b.t->selection.SelPart = spBuffer;
  b.t->text.TextBuffer = QStringLiteral("старый");
  ShowTexts(*b.t, b.textWindow);
  b.textWindow.Type(QStringLiteral("новый"));
  const QString name = b.Path("missing-folder/out.txt");
  b.Save(name);
  EXPECT_EQ(b.t.host.messages, QStringList{QStringLiteral("Текстовый файл не сохранен в файле: ") + name});
  EXPECT_TRUE(b.t.host.status[1].isEmpty() || !b.t.host.status[1].startsWith(QStringLiteral(" Записан")));
  EXPECT_EQ(b.t->text.TextBuffer, QStringLiteral("новый"));
  EXPECT_EQ(b.t->text.TextBufferFile, name);
  EXPECT_FALSE(QFile::exists(name));
  // Cancelled: nothing at all.
  b.Save(QString());
  EXPECT_EQ(b.t.host.messages.size(), 1);
}

// A directory, a named pipe and /dev/zero each give exactly one "not loaded" message starting with
// the path. A missing file gives no message and leaves the buffer untouched.
TEST(TextFiles, UnreadableFilesAreRefused) {
  BufferFixture b;
  b.t->text.TextBuffer = QStringLiteral("прежний");
  const QString fifo = b.Path("pipe");
  // Creates a named pipe readable and writable by the owner; the test stops if this fails.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString cases[] = {b.dir.path(), fifo, QStringLiteral("/dev/zero")};
  for (const QString& path : cases) {
    b.Load(path);
    EXPECT_EQ(b.t.host.messages.size(), 1) << path.toStdString();
    EXPECT_TRUE(b.t.host.messages.value(0).startsWith(QStringLiteral("Текстовый файл не загружен: ") + path));
    // Cleared so the count for each path starts from zero.
    b.t.host.messages.clear();
  }
  // Not there: nothing happens.
  b.Load(b.Path("nothing.txt"));
  EXPECT_TRUE(b.t.host.messages.isEmpty());
  EXPECT_EQ(b.t->text.TextBuffer, QStringLiteral("прежний"));
  EXPECT_FALSE(b.t->text.TextBufferIsFile);
  // Nothing was selected by the fixture, and the failed loads leave SelPart at spNone.
  EXPECT_EQ(b.t->selection.SelPart, spNone);
  // Too big: refused before anything is read.
  const QString big = b.Write("big.txt", QByteArray(2000, 'x'));
  // The limit is inclusive: 2000 bytes against a limit of 1000 is refused with empty text, while a
  // limit of exactly 2000 reads it.
  const TextFileContent r = ReadTextFile(big, 1000);
  EXPECT_EQ(r.status, TextFileContent::Status::Refused);
  EXPECT_TRUE(r.text.isEmpty());
  EXPECT_TRUE(ReadTextFile(big, 2000).ok());
}

// The caption shows "text" for a plain buffer and "file" after a load. Emptying the buffer in the
// window and leaving turns it back into text and disables saving the window to a file.
TEST(TextFiles, CaptionsFollowTheBuffer) {
  BufferFixture b;
  b.t->view.WorkMode = wmFull;
  // The menu state is rebuilt on each call, so the caption reflects the editor at that moment.
  auto caption = [&] { return FileMenuState(*b.t).items.at(MenuItem::BufferToTextWindow).caption; };
  EXPECT_EQ(caption(), QStringLiteral("Буфер-текст в окно"));
  BufferToTextWindow(*b.t, b.textWindow);
  EXPECT_EQ(b.t.host.status[1], QStringLiteral(" Редактирование. Буфер. Текст"));
  const QString path = b.Write("a.txt", "abc");
  b.Load(path);
  EXPECT_EQ(caption(), QStringLiteral("Буфер-файл в окно"));
  EXPECT_EQ(b.t.host.status[1], QStringLiteral(" Редактирование. Буфер. Файл: ") + path);
  EXPECT_TRUE(FileMenuState(*b.t).items.at(MenuItem::TextWindowToFile).enabled);
  // Emptied in the text window: a plain text again.
  b.textWindow.Type(QString());
  LeaveTextWindow(*b.t, b.textWindow);
  EXPECT_EQ(caption(), QStringLiteral("Буфер-текст в окно"));
  EXPECT_FALSE(FileMenuState(*b.t).items.at(MenuItem::TextWindowToFile).enabled);
}

// An edit of the sheet's management note that has not been stored yet is stored before the buffer
// replaces the window text. The typed text gains a trailing CR LF when read back as lines.
TEST(TextFiles, ShowingTheBufferStoresAnEditFirst) {
  BufferFixture b;
  b.t.NewSheet();
  b.t->selection.SelKind = selSheet;
  b.t->selection.SelPart = spMgmtNote;
  b.t->view.ChangeChecked = true;
  AllowEditing(*b.t, true);
  ShowTexts(*b.t, b.textWindow);
  b.textWindow.Type(QStringLiteral("набрано"));
  b.t->text.TextBuffer = QStringLiteral("буфер");
  BufferToTextWindow(*b.t, b.textWindow);
  EXPECT_EQ(CommaToLines(b.t->doc.CurrentSheet->MgmtNote), QStringLiteral("набрано\r\n"));
  EXPECT_EQ(b.textWindow.text, QStringLiteral("буфер"));
}
