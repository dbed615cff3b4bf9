/*
 * Tests moving through the numbered copies of a sheet, deleting them, choosing them from the copy
 * list, and the new, open and save commands. The History helper gives one editor a temporary
 * program folder with a TMP subfolder. MakeCopy writes sheet files straight into copy slots, and
 * Rescan then sets the history counters from the files found there. Results are read from the
 * history numbers, from the algorithmic note of the loaded sheet (through Shown), and from the
 * status and messages the host records. Each test therefore makes its copies first and rescans
 * before it navigates.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "store/Copies.h"
#include "commands/SheetCommands.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// An editor whose program folder is a fresh temporary folder with "TMP".
struct History {
  QTemporaryDir dir;
  TestEditor t;
  History() {
    // The folder is scanned while TMP is still empty, so every test starts with no copies counted.
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("TMP"));
    ScanCopies(*t);
  }
  QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
  // Stores a copy numbered n of a sheet named `sheet` holding one scheme whose
  // algorithmic note is `mark`.
  void MakeCopy(int n, const QString& sheet, const QString& mark) {
    // The previous sheet is freed first, so each copy file holds only the sheet made here.
    FreeSheet(*t);
    CreateSheet(*t);
    t->doc.CurrentSheet->FileName = sheet;
    t->doc.CurrentSheet->AlgNote = mark;
    t->doc.CurrentSheet->ChangeNote = QStringLiteral(" note ") + mark;
    // The sheet is written straight into slot n without a commit, so the history counters change
    // only at the next Rescan.
    ASSERT_TRUE(Report(*t, WriteSheet(t->doc, CopyFileName(*t, n))));
  }
  void Rescan() {
    FreeSheet(*t);
    ScanCopies(*t);
  }
  QString Shown() { return t->doc.CurrentSheet ? t->doc.CurrentSheet->AlgNote : QStringLiteral("<none>"); }
  bool Exists(int n) { return QFile::exists(CopyFileName(*t, n)); }
};

}  // namespace

TEST(CopyNavigation, EarlierSkipsMissingNumbersAndStopsAtFirst) {
  History h;
  h.MakeCopy(1, "a.vlm", "one");
  h.MakeCopy(2, "a.vlm", "two");
  h.MakeCopy(5, "a.vlm", "five");
  h.Rescan();
  // The scan puts the position one past the last copy, so the first step back lands on copy 5.
  EXPECT_EQ(h.t->history.CurrentCopy, 6);
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "five");
  // Numbers 4 and 3 have no file and are passed over, so the step goes from 5 to 2.
  EarlierCopy(*h.t);
  EXPECT_EQ(h.t->history.CurrentCopy, 2);
  EXPECT_EQ(h.Shown(), "two");
  EXPECT_EQ(h.t.host.status[1], " note two");
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "one");
  EarlierCopy(*h.t);  // nothing earlier: no change
  EXPECT_EQ(h.t->history.CurrentCopy, 1);
  EXPECT_EQ(h.Shown(), "one");
}

TEST(CopyNavigation, DamagedCopyInTheMiddleIsPassedBy) {
  History h;
  h.MakeCopy(1, "a.vlm", "one");
  h.MakeCopy(2, "a.vlm", "two");
  h.MakeCopy(3, "a.vlm", "three");
  {
    QFile f(CopyFileName(*h.t, 2));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Copy 2 is overwritten with a header line followed by lines that do not read as a sheet.
    f.write("VELMOR \xcb\xc8\xd1\xd2-\xd1\xd5\xc5\xcc-07 2007-2009[a.vlm]\r\n1 garbage\r\n");
  }
  h.Rescan();
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "three");
  EarlierCopy(*h.t);
  // The position still moves onto the damaged copy. No sheet is shown and a read message is given,
  // so the next step can go on to copy 1.
  EXPECT_EQ(h.t->history.CurrentCopy, 2);
  EXPECT_EQ(h.t->doc.CurrentSheet, nullptr);
  ASSERT_FALSE(h.t.host.messages.isEmpty());
  EXPECT_TRUE(h.t.host.messages.last().startsWith(QStringLiteral("Не прочитан файл: ")));
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "one");
  LaterCopy(*h.t);
  // Going forward from copy 1 stops on the damaged copy 2 again before copy 3 is reached.
  EXPECT_EQ(h.t->doc.CurrentSheet, nullptr);
  LaterCopy(*h.t);
  EXPECT_EQ(h.Shown(), "three");
}

TEST(CopyDeletion, CurrentCopyShowsNextLaterOrNothing) {
  History h;
  for (int n = 1; n <= 5; ++n) h.MakeCopy(n, "a.vlm", QString::number(n));
  h.Rescan();
  h.t->history.CurrentCopy = 3;
  DeleteCurrentCopy(*h.t);
  EXPECT_FALSE(h.Exists(3));
  // Deleting the copy that is shown moves to the next later copy and loads it.
  EXPECT_EQ(h.t->history.CurrentCopy, 4);
  EXPECT_EQ(h.Shown(), "4");
  EXPECT_EQ(h.t.host.status[1], " Удален лист");
  h.t->history.CurrentCopy = 5;
  DeleteCurrentCopy(*h.t);
  // Deleting the last copy lowers LastCopy to 4, while the position stays at 5, one past it. No
  // sheet is loaded and nothing is selected.
  EXPECT_EQ(h.t->history.LastCopy, 4);
  EXPECT_EQ(h.t->history.CurrentCopy, 5);
  EXPECT_EQ(h.t->selection.SelKind, selNone);
}

TEST(CopyDeletion, ListSelectionAcrossLines) {
  History h;
  for (int n = 1; n <= 9; ++n) h.MakeCopy(n, "a.vlm", QString::number(n));
  h.Rescan();
  const QString list = BuildCopyList(*h.t);
  const QStringList lines = list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("    9 === ")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" === a.vlm ===  note 9")));
  // Lines run newest first: position 7 is the third line, position 5 the fifth.
  const int line7 = int(list.indexOf(QStringLiteral("    7 ===")));
  const int line5 = int(list.indexOf(QStringLiteral("    5 ===")));
  // The offsets of 10 past each line start fall inside the lines of copies 7 and 5. Together with
  // the line between them, the selection covers three lines, so copies 5 to 7 go and the rest
  // stay.
  DeleteMarkedCopies(*h.t, list, line7 + 10, line5 + 10);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(h.Exists(n), n < 5 || n > 7) << n;
  EXPECT_EQ(h.t.host.status[1], " Удалены выделеные копии");

  // A selection that ends just after a line break stays within its line.
  History g;
  for (int n = 1; n <= 3; ++n) g.MakeCopy(n, "a.vlm", QString::number(n));
  g.Rescan();
  const QString l2 = BuildCopyList(*g.t);
  const int firstBreakEnd = int(l2.indexOf(QStringLiteral("\r\n"))) + 2;
  // Only the line of copy 3 is covered, because the list runs newest first.
  DeleteMarkedCopies(*g.t, l2, 0, firstBreakEnd);
  EXPECT_FALSE(g.Exists(3));
  EXPECT_TRUE(g.Exists(2));
  EXPECT_TRUE(g.Exists(1));
}

TEST(CopyDeletion, GoToMarkedCopy) {
  History h;
  for (int n = 3; n <= 6; ++n) h.MakeCopy(n, "a.vlm", QString::number(n));
  h.Rescan();
  const QString list = BuildCopyList(*h.t);
  GoToMarkedCopy(*h.t, list, 0, 0);  // nothing selected
  EXPECT_EQ(h.t->doc.CurrentSheet, nullptr);
  // The list numbers copies by position from the oldest, not by copy number. With copies 3 to 6,
  // position 2 is copy 4, which is the copy the selection loads.
  const int line2 = int(list.indexOf(QStringLiteral("    2 ===")));
  GoToMarkedCopy(*h.t, list, line2 + 3, line2 + 4);
  EXPECT_EQ(h.t->history.CurrentCopy, 4);
  EXPECT_EQ(h.Shown(), "4");
}

TEST(CopyDeletion, PastCopiesKeepNewestOfEverySheet) {
  History h;
  h.MakeCopy(2, "C:\\Work\\a.vlm", "a2");
  h.MakeCopy(7, "/home/u/b.vlm", "b7");
  h.MakeCopy(9, "D:\\a.vlm", "a9");
  h.MakeCopy(10, "b.vlm", "b10");
  h.Rescan();
  // Copies are grouped by the name after the folder, whichever separator the path uses, so a2 and
  // a9 form one sheet and b7 and b10 another. The newest of each stays and the survivors are
  // renumbered from 1, oldest first: a9 becomes 1 and b10 becomes 2.
  DeletePastCopies(*h.t);
  EXPECT_EQ(h.t->history.FirstCopy, 1);
  EXPECT_EQ(h.t->history.LastCopy, 2);
  EXPECT_EQ(h.t->history.CurrentCopy, 3);
  for (int n : {3, 7, 9, 10}) EXPECT_FALSE(h.Exists(n)) << n;
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "b10");
  EarlierCopy(*h.t);
  EXPECT_EQ(h.Shown(), "a9");
}

TEST(CopyDeletion, APipeAmongTheCopiesIsListedAndKeptUnread) {
  History h;
  h.MakeCopy(1, "a.vlm", "1");
  // mkfifo makes the copy 2 slot a named pipe rather than a regular file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(CopyFileName(*h.t, 2)).constData(), 0600), 0);
  h.MakeCopy(3, "a.vlm", "3");
  h.Rescan();
  // Listed without a sheet name (opening the pipe to read would wait forever).
  const QStringList lines = BuildCopyList(*h.t).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("    2 === ")));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" ===  === ")));
  // Not knowing its sheet, the clean-up keeps it (renumbered 1, oldest
  // first); the older copy of a.vlm goes, the newer becomes 2.
  DeletePastCopies(*h.t);
  EXPECT_EQ(h.t->history.LastCopy, 2);
  struct stat st;
  // lstat looks at the directory entry without opening it, and opening a pipe to read it would
  // block.
  ASSERT_EQ(::lstat(QFile::encodeName(CopyFileName(*h.t, 1)).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(CopyFileName(*h.t, 2)).isFile());
  EXPECT_FALSE(h.Exists(3));
}

TEST(SheetCommandsTest, NewOpenSaveMessages) {
  History h;
  const QString existing = h.Path("there.vlm");
  h.MakeCopy(1, existing, "x");
  ASSERT_TRUE(Report(*h.t, WriteSheet(h.t->doc, existing)));
  h.Rescan();

  // openAnswers queues the file names the host gives to the next dialogs, one name per command.
  h.t.host.openAnswers << existing;
  NewSheet(*h.t);
  EXPECT_EQ(h.t.host.messages.last(), QStringLiteral("Файл ") + existing + QStringLiteral(" уже есть"));

  const QString fresh = h.Path("fresh.vlm");
  h.t.host.openAnswers << fresh;
  NewSheet(*h.t);
  ASSERT_NE(h.t->doc.CurrentSheet, nullptr);
  EXPECT_TRUE(QFile::exists(fresh));
  // Copy 1 came from MakeCopy, so the commit of the new sheet becomes copy 2.
  EXPECT_EQ(h.t->history.LastCopy, 2);
  EXPECT_EQ(h.t.host.status[1], " Новый лист");

  h.t.host.openAnswers << h.Path("missing.vlm");
  OpenSheet(*h.t);
  EXPECT_EQ(h.t.host.messages.last(), QStringLiteral("Файла ") + h.Path("missing.vlm") + QStringLiteral(" нет"));

  h.t.host.openAnswers << existing;
  OpenSheet(*h.t);
  EXPECT_EQ(h.t->doc.CurrentSheet->FileName, existing);
  // Opening a file commits a copy of its own, which becomes copy 3.
  EXPECT_EQ(h.t->history.LastCopy, 3);
  EXPECT_EQ(h.t.host.status[1], " Лист из файла");

  // Save as into a folder that does not exist: the old name stays.
  h.t.host.openAnswers << h.Path("nowhere/x.vlm");
  SaveCopyAs(*h.t);
  EXPECT_EQ(h.t->doc.CurrentSheet->FileName, existing);
  EXPECT_EQ(h.t->history.LastCopy, 3);

  const QString other = h.Path("other.vlm");
  h.t.host.openAnswers << other;
  SaveCopyAs(*h.t);
  EXPECT_EQ(h.t->doc.CurrentSheet->FileName, other);
  EXPECT_EQ(h.t->history.LastCopy, 4);
  EXPECT_EQ(h.t.host.status[1], QStringLiteral(" Копия сохранена в файле ") + other);
}

TEST(SheetCommandsTest, ReadOnlySheetFileIsKept) {
  History h;
  const QString path = h.Path("ro.vlm");
  h.MakeCopy(1, path, "x");
  ASSERT_TRUE(Report(*h.t, WriteSheet(h.t->doc, path)));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  // As the checks after each call show, false marks the sheet file read-only and true clears the
  // mark.
  ToggleReadOnly(*h.t, false);
  EXPECT_TRUE(SheetFileReadOnly(*h.t));
  h.t->doc.CurrentSheet->AlgNote = QStringLiteral("changed");
  SaveCopy(*h.t);
  EXPECT_EQ(h.t.host.messages.last(),
            QStringLiteral("Файл: ") + path + QStringLiteral(" защищен от изменения."));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The refused save leaves the file's bytes exactly as they were.
  EXPECT_EQ(f.readAll(), before);
  f.close();
  ToggleReadOnly(*h.t, true);
  EXPECT_FALSE(SheetFileReadOnly(*h.t));
  SaveCopy(*h.t);
  EXPECT_EQ(h.t.host.status[1], QStringLiteral(" Копия сохранена в том же файле ") + path);
}

TEST(SheetCommandsFaults, SaveCopyAsKeepsTheNewNameWhenOnlyTheFolderSyncFailed) {
  struct Broken {
    // While the object lives, Broken installs a folder sync that always fails with "EIO", and its
    // destructor restores the default with nullptr. It is declared after the History, so it is
    // destroyed first.
    static bool Sync(const QString&, QString* why) {
      *why = QStringLiteral("EIO");
      return false;
    }
    Broken() { SetFolderSyncForTesting(&Sync); }
    ~Broken() { SetFolderSyncForTesting(nullptr); }
  };
  History h;
  CreateSheet(*h.t);
  h.t->doc.CurrentSheet->FileName = h.Path(QStringLiteral("old.vlm"));
  h.t->selection.SelKind = selSheet;
  const QString name = h.Path(QStringLiteral("new.vlm"));
  h.t.host.openAnswers << name;
  Broken broken;
  SaveCopyAs(*h.t);
  // The file itself was written and only the folder sync failed. The new name and the committed
  // copy are kept, the state counts as stored, and the message says the file was written.
  EXPECT_EQ(h.t->doc.CurrentSheet->FileName, name);
  EXPECT_TRUE(QFile::exists(name));
  EXPECT_EQ(h.t->history.LastCopy, 1);  // committed
  ASSERT_FALSE(h.t.host.messages.isEmpty());
  EXPECT_TRUE(h.t.host.messages[0].startsWith(QStringLiteral("Файл записан: ") + name));
  EXPECT_FALSE(h.t->history.Unstored);
}
