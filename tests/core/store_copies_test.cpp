/*
 * Tests how sheet states are kept as numbered copy files in the TMP folder: their names, the scan
 * that sets the history counters, commits of changes and text changes, reloading the committed
 * state, two editors sharing one folder, the exit question for unstored changes, and the removal
 * of leftover temporary files. CopyEditor gives each test its own program folder, with or without
 * TMP, so copy writes can be made to succeed or fail. Results are read from the history numbers,
 * from the files in TMP, and from the status, messages, questions, repaints and resizes the host
 * records. ScanCopies runs before the first commit so the counters match the folder. Tests that
 * need a small or read-only disk mount a tmpfs and skip without root.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "StoreSupport.h"
#include "TestSupport.h"
#include "commands/Commit.h"
#include "commands/Reports.h"
#include "commands/SheetCommands.h"
#include "draw/Repaint.h"
#include "store/Cp1251.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// An editor whose program folder is a fresh temporary folder with "TMP".
struct CopyEditor : TestEditor {
  QTemporaryDir home;
  // The TestEditor base is built first, then the folder. With withTmp false, TMP is missing, so
  // every copy write fails until a test creates the folder.
  explicit CopyEditor(bool withTmp = true) {
    ed->places.ProgramDir = home.path();
    if (withTmp) QDir(home.path()).mkdir(QStringLiteral("TMP"));
  }
  QString tmp() const { return home.filePath(QStringLiteral("TMP")); }
  QStringList copies() const { return FolderEntries(tmp()); }
  void Touch(const QString& name) { ASSERT_TRUE(PutBytes(QDir(tmp()).filePath(name), "x")); }
  // A sheet with one scheme and one icon, shown as if read.
  void OpenSheet() {
    NewSheet();
    Scheme* s = CreateScheme((*this)->doc, skPrimitive);
    CreateIcon(**this, ikAction, 100, 100, s);
  }
};

// Decodes the file, cuts its first line at the first CRLF, and returns everything after the first
// ']', which holds the stored change note. If the line has no ']', indexOf gives -1 and the whole
// line is returned.
QString FirstLineTail(const QString& path) {
  const QString all = FromCp1251(FileBytes(path));
  const QString first = all.left(int(all.indexOf(QStringLiteral("\r\n"))));
  return first.mid(int(first.indexOf(QLatin1Char(']'))) + 1);
}

}  // namespace

TEST(CopyNames, FiveUpperCaseHexDigits) {
  TestEditor t;
  t->places.ProgramDir = QStringLiteral("/opt/velmor");
  // The number is written as five zero-padded uppercase hex digits: 26 gives 0001A, 255 gives
  // 000FF, and 0xFFFFF is the largest.
  EXPECT_EQ(CopyFileName(*t, 1), QStringLiteral("/opt/velmor/TMP/VLM00001.TMP"));
  EXPECT_EQ(CopyFileName(*t, 26), QStringLiteral("/opt/velmor/TMP/VLM0001A.TMP"));
  EXPECT_EQ(CopyFileName(*t, 255), QStringLiteral("/opt/velmor/TMP/VLM000FF.TMP"));
  EXPECT_EQ(CopyFileName(*t, 0xFFFFF), QStringLiteral("/opt/velmor/TMP/VLMFFFFF.TMP"));
}

TEST(ScanCopiesTest, EmptyFolder) {
  CopyEditor t;
  t->selection.SelKind = selSheet;
  ScanCopies(*t);
  // With no copies, both ends are 0, the position is 1 (one past the last), and any selection is
  // cleared.
  EXPECT_EQ(t->history.FirstCopy, 0);
  EXPECT_EQ(t->history.LastCopy, 0);
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_EQ(t->selection.SelKind, selNone);
}

TEST(ScanCopiesTest, CountsOnlyRealCopyNames) {
  CopyEditor t;
  for (const char* name : {"VLM00003.TMP", "VLM00004.TMP", "VLM00009.TMP",
                           // not copies:
                           "VLMxyz12.TMP", "VLM0000G.TMP", "VLM-0001.TMP", "VLM00001.TMP.bak", "VLM000011.TMP",
                           "VLM0001.TMP", "vlm00002.tmp", "VLM0000a.TMP", "VLM00000.TMP", "VLM 0001.TMP", "XVLM00001.TMP"})
    t.Touch(QString::fromLatin1(name));
  QDir(t.tmp()).mkdir(QStringLiteral("VLM00020.TMP"));  // a folder is not a copy
  ScanCopies(*t);
  // A name counts only as VLM, then five uppercase hex digits that are not all zero, then .TMP,
  // and only as a regular file. Gaps are allowed, so files 3, 4 and 9 give first 3, last 9 and
  // position 10.
  EXPECT_EQ(t->history.FirstCopy, 3);
  EXPECT_EQ(t->history.LastCopy, 9);
  EXPECT_EQ(t->history.CurrentCopy, 10);
  EXPECT_EQ(t->selection.SelKind, selNone);
}

TEST(CommitChangeTest, FirstCommitCreatesCopyOne) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена схема"));
  EXPECT_EQ(t->history.FirstCopy, 1);
  EXPECT_EQ(t->history.LastCopy, 1);
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00001.TMP")});
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Вставлена схема"));
  EXPECT_EQ(t.host.repaints, 1);
  EXPECT_TRUE(t.host.messages.isEmpty());
  // The stored header carries the change note after its ']'. A separate editor reading copy 1 back
  // gets the single icon.
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 1)), QStringLiteral(" Вставлена схема"));
  TestEditor u;
  ASSERT_TRUE(Report(*u, ReadSheet(*u, CopyFileName(*t, 1))));
  EXPECT_EQ(u->doc.IconList.size(), 1u);
}

// A layout that stopped at its step limit is said in the status, once; the
// stored change note stays the command's own.
TEST(CommitChangeTest, LayoutLimitIsShownWithTheStatus) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  // The flag marks a layout that stopped at its step limit, so the status gets the extra text
  // after the note.
  t->edit.LayoutLimitReached = true;
  CommitChange(*t, QStringLiteral(" Обновлен лист"));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Обновлен лист. Разметка не завершена: достигнут предел шагов"));
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 1)), QStringLiteral(" Обновлен лист"));
  // The flag is used up by the first commit, so the second commit shows the bare note.
  CommitChange(*t, QStringLiteral(" Обновлен лист"));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Обновлен лист"));
}

TEST(CommitChangeTest, NothingWithoutASheet) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  // With no selection kind set, nothing is written, counted, repainted or shown, even though a
  // sheet is loaded.
  t->selection.SelKind = selNone;
  CommitChange(*t, QStringLiteral(" x"));
  CommitTextChange(*t, QStringLiteral(" y"));
  EXPECT_EQ(t->history.LastCopy, 0);
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_TRUE(t.copies().isEmpty());
  EXPECT_EQ(t.host.repaints, 0);
  EXPECT_TRUE(t.host.status[1].isEmpty());
}

TEST(CommitChangeTest, NewCopyGoesAboveAllWhileAnOlderOneIsShown) {
  CopyEditor t;
  for (int n = 1; n <= 9; ++n) t.Touch(QFileInfo(CopyFileName(*t, n)).fileName());
  ScanCopies(*t);
  t.OpenSheet();
  // With an older copy shown, the commit still takes the number after the last, 10, not 6.
  t->history.CurrentCopy = 5;
  CommitChange(*t, QStringLiteral(" Лист скопирован наверх"));
  EXPECT_EQ(t->history.LastCopy, 10);
  EXPECT_EQ(t->history.CurrentCopy, 10);
  EXPECT_EQ(t->history.FirstCopy, 1);
  EXPECT_EQ(t.copies().size(), 10);
  EXPECT_EQ(FileBytes(CopyFileName(*t, 6)), QByteArray("x"));  // newer copies stay as they were
  EXPECT_EQ(FileBytes(CopyFileName(*t, 9)), QByteArray("x"));
}

TEST(CommitTextChangeTest, SameMessageTwiceIsNotedOnceInTheSameCopy) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  CommitTextChange(*t, QStringLiteral(" Изменен текст"));
  CommitTextChange(*t, QStringLiteral(" Изменен текст"));
  // The text note is joined to the existing note with "," and keeps its own leading space. The
  // second identical text is not added again. Both text commits rewrite copy 1 in place, and each
  // of the three commits repaints once.
  EXPECT_EQ(t->doc.CurrentSheet->ChangeNote, QStringLiteral(" Вставлена икона,  Изменен текст"));
  EXPECT_EQ(t->history.LastCopy, 1);
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00001.TMP")});
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 1)), QStringLiteral(" Вставлена икона,  Изменен текст"));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Изменен текст"));
  EXPECT_EQ(t.host.repaints, 3);
}

TEST(CommitChangeTest, CopyThatCannotBeWrittenLeavesAGapAndSaysWhy) {
  CopyEditor t(/*withTmp=*/false);
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  // The number is used even though the write fails for lack of the folder.
  EXPECT_EQ(t->history.LastCopy, 1);
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_EQ(t.host.messages,
            QStringList{QStringLiteral("Отсутствует каталог для записи Файла: ") + CopyFileName(*t, 1)});
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Вставлена икона"));
  EXPECT_EQ(t.host.repaints, 1);
  QDir(t.home.path()).mkdir(QStringLiteral("TMP"));
  CommitChange(*t, QStringLiteral(" Удалена икона"));
  // Once TMP exists, the next commit takes number 2, so number 1 stays a gap, and a rescan reports
  // the first copy as 2.
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00002.TMP")});
  ScanCopies(*t);
  EXPECT_EQ(t->history.FirstCopy, 2);
  EXPECT_EQ(t->history.LastCopy, 2);
}

TEST(CommitChangeTest, FullDiskCopyIsReported) {
  TinyDisk disk(16);
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  CopyEditor t(false);
  t->places.ProgramDir = disk.path();
  QDir(disk.path()).mkdir(QStringLiteral("TMP"));
  ScanCopies(*t);
  t.OpenSheet();
  // A 40000-character note is more than the small disk can hold.
  t->doc.CurrentSheet->AlgNote = QString(40000, QLatin1Char('x'));
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  EXPECT_EQ(t->history.LastCopy, 1);
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_TRUE(t.host.messages[0].startsWith(QStringLiteral("Не записан файл: ") + CopyFileName(*t, 1)));
  // The failed write leaves nothing in TMP, not even a partial file.
  EXPECT_TRUE(FolderEntries(disk.file(QStringLiteral("TMP"))).isEmpty());
}

TEST(CommitChangeTest, LastNumberIsNeverPassed) {
  CopyEditor t;
  t.Touch(QStringLiteral("VLMFFFFE.TMP"));
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" a"));
  // Starting from FFFFE, the commit takes FFFFF, the largest five-digit number, without a message.
  EXPECT_EQ(t->history.LastCopy, 0xFFFFF);
  EXPECT_TRUE(t.host.messages.isEmpty());
  // No number is left: nothing is written, both counters stay at FFFFF, and a message is given,
  // while the status still shows the new note.
  CommitChange(*t, QStringLiteral(" b"));
  EXPECT_EQ(t->history.LastCopy, 0xFFFFF);
  EXPECT_EQ(t->history.CurrentCopy, 0xFFFFF);
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_TRUE(t.host.messages[0].startsWith(QStringLiteral("Копия не записана: номера копий исчерпаны")));
  EXPECT_EQ(t.copies(), (QStringList{QStringLiteral("VLMFFFFE.TMP"), QStringLiteral("VLMFFFFF.TMP")}));
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 0xFFFFF)), QStringLiteral(" a"));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" b"));
}

TEST(ReloadCurrentCopyTest, DiscardsWhatWasNotCommitted) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  Scheme* s = t->doc.SchemeList[0].get();
  // These changes come after the commit and are never committed.
  CreateIcon(*t, ikAction, 100, 200, s);
  t->doc.CurrentSheet->AlgNote = QStringLiteral("lost");
  t->selection.SelKind = selIcon;
  const int resizes = t.host.resizes;
  // Reloading restores the committed sheet, selects the sheet and resizes once, with no message.
  ReloadCurrentCopy(*t);
  EXPECT_EQ(t->doc.IconList.size(), 1u);
  EXPECT_TRUE(t->doc.CurrentSheet->AlgNote.isEmpty());
  EXPECT_EQ(t->selection.SelKind, selSheet);
  EXPECT_EQ(t.host.resizes, resizes + 1);
  EXPECT_TRUE(t.host.messages.isEmpty());
}

TEST(ReloadCurrentCopyTest, ReturnsToTheCommittedStateWhateverBecameOfTheCopyFile) {
  // The copy file deleted, damaged, or replaced by a folder: the abandoned
  // change returns to the committed state from memory.
  for (int damage = 0; damage < 3; ++damage) {
    SCOPED_TRACE(damage);
    CopyEditor t;
    ScanCopies(*t);
    t.OpenSheet();
    t->doc.CurrentSheet->AlgNote = QStringLiteral("kept");
    CommitChange(*t, QStringLiteral(" x"));
    const QString copy = CopyFileName(*t, 1);
    QFile::remove(copy);
    if (damage == 1) {
      ASSERT_TRUE(PutBytes(copy, "VELMOR ЛИСТ-СХЕМ-07 2007-2009[a]\r\n9 9 garbage"));
    } else if (damage == 2) {
      ASSERT_TRUE(QDir().mkdir(copy));
    }
    CreateIcon(*t, ikAction, 100, 200, t->doc.SchemeList[0].get());
    t->doc.CurrentSheet->AlgNote = QStringLiteral("lost");
    // The committed state comes from memory, so none of the three damages changes the result or
    // produces a message.
    ReloadCurrentCopy(*t);
    ASSERT_TRUE(t->doc.CurrentSheet);
    EXPECT_EQ(t->doc.IconList.size(), 1u);
    EXPECT_EQ(t->doc.CurrentSheet->AlgNote, QStringLiteral("kept"));
    EXPECT_EQ(t->doc.CurrentSheet->ChangeNote, QStringLiteral(" x"));
    EXPECT_EQ(t->selection.SelKind, selSheet);
    EXPECT_TRUE(t.host.messages.isEmpty());
  }
}

TEST(ReloadCurrentCopyTest, ReturnsToACommitThatCouldNotBeStored) {
  CopyEditor t(/*withTmp=*/false);
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  ASSERT_TRUE(t->history.Unstored);
  CreateIcon(*t, ikAction, 100, 200, t->doc.SchemeList[0].get());
  ReloadCurrentCopy(*t);
  ASSERT_TRUE(t->doc.CurrentSheet);
  EXPECT_EQ(t->doc.IconList.size(), 1u);
  // The reload does not write it anywhere either.
  EXPECT_TRUE(t->history.Unstored);  // still stored nowhere
}

namespace {

// The sheet of a copy file: its file name and change note.
QString CopySheetName(const QString& path) {
  const QString all = FromCp1251(FileBytes(path));
  QString name;
  // Only the sheet name is wanted from the header line, so the second output is nullptr.
  SplitFirstLine(all.left(int(all.indexOf(QStringLiteral("\r\n")))), &name, nullptr);
  return name;
}

}  // namespace

TEST(TwoEditorsOnOneFolder, CommitsInTurnsNeverReplaceTheOthersCopies) {
  // Two editors started on the same program folder, each counting copies from
  // its own start: every commit of each must survive as a copy of its own.
  CopyEditor a;
  TestEditor bEditor;
  Editor& b = *bEditor;
  b.places.ProgramDir = a->places.ProgramDir;
  ScanCopies(*a);
  ScanCopies(b);
  a.OpenSheet();
  a->doc.CurrentSheet->FileName = QStringLiteral("a.vlm");
  CreateSheet(b);
  b.doc.CurrentSheet->FileName = QStringLiteral("b.vlm");
  CreateScheme(b.doc, skPrimitive);
  CreateIcon(b, ikAction, 100, 100, b.doc.SchemeList[0].get());
  b.selection.SelKind = selSheet;

  QStringList expected;  // sheet of copy n at index n - 1
  // Each commit takes the next number free on disk rather than the editor's own count, so the
  // copies alternate between a and b. Each text change rewrites that editor's own latest copy: a's
  // is at size - 1 because b has written after it.
  for (int round = 0; round < 4; ++round) {
    CommitChange(*a, QStringLiteral(" a%1").arg(round));
    expected << QStringLiteral("a.vlm");
    EXPECT_EQ(a->history.CurrentCopy, expected.size());
    CommitChange(b, QStringLiteral(" b%1").arg(round));
    expected << QStringLiteral("b.vlm");
    EXPECT_EQ(b.history.CurrentCopy, expected.size());
    // A text change rewrites the editor's own copy in place.
    CommitTextChange(*a, QStringLiteral(" Изменен текст"));
    EXPECT_EQ(a->history.CurrentCopy, expected.size() - 1);
    CommitTextChange(b, QStringLiteral(" Изменен текст"));
    EXPECT_EQ(b.history.CurrentCopy, expected.size());
  }
  ASSERT_EQ(a.copies().size(), expected.size());
  // Copy n must still name the sheet of the editor that committed it.
  for (int n = 1; n <= int(expected.size()); ++n) EXPECT_EQ(CopySheetName(CopyFileName(*a, n)), expected[n - 1]) << n;
  EXPECT_TRUE(a.host.messages.isEmpty());
  EXPECT_TRUE(bEditor.host.messages.isEmpty());
  EXPECT_FALSE(a->history.Unstored);
  EXPECT_FALSE(b.history.Unstored);
}

TEST(TwoEditorsOnOneFolder, CopyToTopAfterTheOtherStartedTakesTheNextFreeNumber) {
  // Start one on a.vlm (copy 1), the other on b.vlm (copy 2), then "Скопировать
  // копию наверх" in the first: copy 2 stays b's.
  CopyEditor a;
  TestEditor b;
  b->places.ProgramDir = a->places.ProgramDir;
  ScanCopies(*a);
  a.OpenSheet();
  a->doc.CurrentSheet->FileName = QStringLiteral("a.vlm");
  CommitChange(*a, QStringLiteral(" Лист из файла"));
  ScanCopies(*b);
  CreateSheet(*b);
  b->doc.CurrentSheet->FileName = QStringLiteral("b.vlm");
  b->selection.SelKind = selSheet;
  CommitChange(*b, QStringLiteral(" Лист из файла"));
  // The bytes of b's copy 2 are kept so that any change to them shows.
  const QByteArray bCopy = FileBytes(CopyFileName(*a, 2));
  // By a's own count the next number is 2, which b has taken, so the commit goes to 3.
  CommitChange(*a, QStringLiteral(" Лист скопирован наверх"));
  EXPECT_EQ(a->history.LastCopy, 3);
  EXPECT_EQ(a->history.CurrentCopy, 3);
  EXPECT_EQ(FileBytes(CopyFileName(*a, 2)), bCopy);
  EXPECT_EQ(CopySheetName(CopyFileName(*a, 3)), QStringLiteral("a.vlm"));
  EXPECT_TRUE(a.host.messages.isEmpty());
}

TEST(TwoEditorsOnOneFolder, TextChangeOnACopyNotWrittenByThisEditorMakesANewCopy) {
  CopyEditor t;
  t.OpenSheet();
  t->doc.CurrentSheet->FileName = QStringLiteral("old.vlm");
  // Written directly, as a copy left by an earlier run would be.
  ASSERT_TRUE(Report(*t, WriteSheet(t->doc, CopyFileName(*t, 1))));  // a copy of an earlier run
  const QByteArray before = FileBytes(CopyFileName(*t, 1));
  FreeSheet(*t);
  ScanCopies(*t);
  ASSERT_TRUE(Report(*t, ReadSheet(*t, CopyFileName(*t, 1))));
  t->history.CurrentCopy = 1;
  // This editor did not write copy 1, so the text change goes to a new copy 2 whose note is the
  // old note plus the text note. Copy 1 keeps its bytes.
  CommitTextChange(*t, QStringLiteral(" Изменен текст"));
  EXPECT_EQ(FileBytes(CopyFileName(*t, 1)), before);
  EXPECT_EQ(t->history.CurrentCopy, 2);
  EXPECT_EQ(t->history.LastCopy, 2);
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 2)), FirstLineTail(CopyFileName(*t, 1)) + QStringLiteral(",  Изменен текст"));
  // Now the copy is its own: the next text change rewrites it.
  CommitTextChange(*t, QStringLiteral(" Изменен шрифт"));
  EXPECT_EQ(t->history.LastCopy, 2);
  EXPECT_EQ(t.copies().size(), 2);
}

TEST(UnstoredChanges, FailedCommitIsShownAndClosingAsks) {
  CopyEditor t(/*withTmp=*/false);
  ScanCopies(*t);
  t.OpenSheet();
  t->doc.CurrentSheet->FileName = QStringLiteral("a.vlm");
  // Nothing is unstored yet, so the answer is true without a question.
  EXPECT_TRUE(MayDiscardUnstored(*t, SheetLeave::Exit));  // nothing to lose yet
  EXPECT_TRUE(t.host.questions.isEmpty());
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_TRUE(t->history.Unstored);
  // The window title gets this suffix while a commit is unstored.
  EXPECT_TRUE(WindowTitle(*t).endsWith(QStringLiteral("  [изменения не записаны]")));
  // "Нет": the window stays, the state too.
  t.host.answer = false;
  EXPECT_FALSE(MayDiscardUnstored(*t, SheetLeave::Exit));
  ASSERT_EQ(t.host.questions.size(), 1);
  EXPECT_TRUE(t.host.questions[0].contains(QStringLiteral("Выйти и потерять их?")));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Выход отменен: изменения листа не записаны"));
  ASSERT_TRUE(t->doc.CurrentSheet);
  // "Да" leaves.
  t.host.answer = true;
  EXPECT_TRUE(MayDiscardUnstored(*t, SheetLeave::Exit));
  // Once a commit is stored again, nothing is asked.
  QDir(t.home.path()).mkdir(QStringLiteral("TMP"));
  CommitChange(*t, QStringLiteral(" Удалена икона"));
  EXPECT_FALSE(t->history.Unstored);
  EXPECT_FALSE(WindowTitle(*t).contains(QStringLiteral("не записаны")));
  EXPECT_TRUE(MayDiscardUnstored(*t, SheetLeave::Exit));
  // The count stays at 2, one question each for the "Нет" and the "Да". The last call asked
  // nothing.
  EXPECT_EQ(t.host.questions.size(), 2);
}

// The exit question tells what to do from the reason the copy was not
// written: a full disk, a missing folder and a read-only folder differ.
TEST(UnstoredChanges, TheExitQuestionGivesTheReasonOfTheFailedCopy) {
  // Commits into the given editor, answers no to the question, and returns the first question
  // asked, or an empty string if there was none.
  auto question = [](CopyEditor& t, bool large = false) {
    ScanCopies(*t);
    t.OpenSheet();
    if (large) t->doc.CurrentSheet->AlgNote = QString(40000, QLatin1Char('x'));  // more than the disk holds
    CommitChange(*t, QStringLiteral(" Вставлена икона"));
    EXPECT_TRUE(t->history.Unstored);
    t.host.answer = false;
    EXPECT_FALSE(MayDiscardUnstored(*t, SheetLeave::Exit));
    return t.host.questions.value(0);
  };
  {
    CopyEditor t(/*withTmp=*/false);
    const QString q = question(t);
    EXPECT_TRUE(q.contains(QStringLiteral("Если нет, окно останется: создайте каталог ") + t.tmp() +
                           QStringLiteral(" или сохраните лист"))) << q.toStdString();
    EXPECT_FALSE(q.contains(QStringLiteral("освободите место")));
  }
  {
    TinyDisk disk(16);
    if (disk.ok()) {
      CopyEditor t(/*withTmp=*/false);
      t->places.ProgramDir = disk.path();
      QDir(disk.path()).mkdir(QStringLiteral("TMP"));
      EXPECT_TRUE(question(t, true).contains(QStringLiteral("окно останется: освободите место на диске")));
    }
  }
  CopyEditor t;
  const QString tmp = t.tmp();
  // Mounting a read-only tmpfs over TMP needs root. Without it, only this last case is skipped.
  if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(tmp).constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
    GTEST_SKIP() << "needs root to mount a read-only tmpfs";
  const QString q = question(t);
  ::umount2(QFile::encodeName(tmp).constData(), MNT_DETACH);
  EXPECT_TRUE(q.contains(QStringLiteral("окно останется: разрешите запись в каталог ") + tmp)) << q.toStdString();
  EXPECT_FALSE(q.contains(QStringLiteral("освободите место")));
}

TEST(UnstoredChanges, SavingTheSheetElsewhereStoresThem) {
  CopyEditor t(/*withTmp=*/false);
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  ASSERT_TRUE(t->history.Unstored);
  // Going to another copy asks too; "Нет" keeps the sheet.
  t.host.answer = false;
  // Moving to another copy asks about the unstored change as well.
  LaterCopy(*t);
  ASSERT_TRUE(t->doc.CurrentSheet);
  const QString other = t.home.filePath(QStringLiteral("saved.vlm"));
  t.host.openAnswers << other;
  // Saving under another name stores the sheet, which clears Unstored, so exit is allowed without
  // a question.
  SaveCopyAs(*t);
  EXPECT_TRUE(QFile::exists(other));
  EXPECT_FALSE(t->history.Unstored);
  EXPECT_TRUE(MayDiscardUnstored(*t, SheetLeave::Exit));
}

namespace {

QDateTime Ago(int seconds) { return QDateTime::currentDateTime().addSecs(-seconds); }

}  // namespace

// A leftover is a copy name, a dot and six letters or digits. Only leftovers older than some age
// between 5 and 600 seconds are removed; the rest stay.
TEST(StaleTemporaryCopies, OnlyOldLeftoversOfCopyWritesGo) {
  CopyEditor t;
  struct Entry {
    const char* name;
    int age;  // seconds
    bool goes;
  };
  const Entry entries[] = {
      {"VLM00003.TMP.aB3xYz", 600, true},    // a write killed before its rename
      {"VLM0000A.TMP.000000", 61 * 60, true},
      {"VLM00003.TMP.qQ12wE", 5, false},     // perhaps a write of another editor right now
      {"VLM00003.TMP", 600, false},          // a copy
      {"VLM00004.TMP", 6000, false},
      {"VLM00003.TMP.abc12", 600, false},    // not a writer's name
      {"VLM00003.TMP.abc1234", 600, false},
      {"VLM00003.TMP.ab-123", 600, false},
      {"VLM0000a.TMP.abc123", 600, false},   // not a copy's name before the dot
      {"notes.txt.abc123", 600, false},
  };
  for (const Entry& e : entries) {
    const QString path = QDir(t.tmp()).filePath(QString::fromLatin1(e.name));
    ASSERT_TRUE(PutBytes(path, "partial"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time is set after the write, because writing sets it to now.
    ASSERT_TRUE(f.setFileTime(Ago(e.age), QFileDevice::FileModificationTime));
  }
  // Exactly the two entries marked to go are removed.
  EXPECT_EQ(RemoveStaleTemporaryCopies(*t), 2);
  for (const Entry& e : entries)
    EXPECT_EQ(QFile::exists(QDir(t.tmp()).filePath(QString::fromLatin1(e.name))), !e.goes) << e.name;
  ScanCopies(*t);
  // Neither the suffixed names nor the other files count as copies, so the last copy is 4.
  EXPECT_EQ(t->history.LastCopy, 4);
}

TEST(StaleTemporaryCopies, AFailedCopyWriteLeavesNoTemporaryFile) {
  TinyDisk disk(16);
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  CopyEditor t(false);
  t->places.ProgramDir = disk.path();
  QDir(disk.path()).mkdir(QStringLiteral("TMP"));
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" small"));
  t->doc.CurrentSheet->AlgNote = QString(40000, QLatin1Char('x'));
  CommitChange(*t, QStringLiteral(" big"));
  CommitTextChange(*t, QStringLiteral(" big text"));
  EXPECT_TRUE(t->history.Unstored);
  // The failed commit and the failed text change leave only copy 1 in TMP, with no temporary file
  // left behind.
  EXPECT_EQ(FolderEntries(disk.file(QStringLiteral("TMP"))), QStringList{QStringLiteral("VLM00001.TMP")});
}
