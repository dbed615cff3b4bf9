// The copies written by the writer's thread: a commit returns before its copy
// is on disk, the copies come out in the order of the commits with their own
// contents, a failure is applied when it is known, and whatever reads the
// copies waits for the writes in flight. A process killed in the middle of a
// run of commits keeps every copy that was written, whole.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "FakeTextWindow.h"
#include "StoreSupport.h"
#include "TestSupport.h"
#include "commands/Commit.h"
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"
#include "draw/Repaint.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "store/CopyWriter.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Every write of a copy sleeps this long while the object lives.
struct SlowDisk {
  explicit SlowDisk(int ms) { SetCopyWriteDelayForTesting(ms); }
  ~SlowDisk() { SetCopyWriteDelayForTesting(0); }
};

// An editor on a fresh program folder whose copies go through the writer's
// thread; `written` counts the writes the thread finished.
struct ThreadedCopyEditor : TestEditor {
  QTemporaryDir home;
  std::atomic<int> written{0};
  ThreadedCopyEditor() {
    ed->places.ProgramDir = home.path();
    QDir(home.path()).mkdir(QStringLiteral("TMP"));
    ScanCopies(*ed);
    StartCopyWriter(*ed, [this] { ++written; });
    NewSheet();
    Scheme* s = CreateScheme(ed->doc, skPrimitive);
    CreateIcon(*ed, ikAction, 100, 100, s);
    ed->selection.SelKind = selSheet;
  }
  ~ThreadedCopyEditor() { StopCopyWriter(*ed); }
  QString tmp() const { return home.filePath(QStringLiteral("TMP")); }
  QStringList copies() const { return FolderEntries(tmp()); }
  // Moves the first icon, so that every commit stores other bytes.
  void Change() { ed->doc.IconList.front()->X += ed->doc.UnitSize; }
  void WaitForWrites(int n) {
    for (int i = 0; i < 3000 && written < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(written.load(), n);
  }
};

}  // namespace

// The commits return while the slow writes are still to come; the copies
// then appear in the commits' order, each holding its own commit's bytes.
TEST(CopyWriterTest, CommitsReturnBeforeTheSlowWritesAndCopiesComeInOrder) {
  const SlowDisk disk(400);
  ThreadedCopyEditor t;
  std::vector<QByteArray> committed;
  for (int i = 0; i < 3; ++i) {
    t.Change();
    CommitChange(*t, QStringLiteral(" Сдвинута икона %1").arg(i + 1));
    committed.push_back(t->history.CommittedSheet);
  }
  // Numbered and shown as written already: editing goes on at once.
  EXPECT_TRUE(t.copies().isEmpty());
  EXPECT_TRUE(CopyWritesInFlight(*t));
  EXPECT_EQ(t->history.LastCopy, 3);
  EXPECT_EQ(t->history.CurrentCopy, 3);
  t->view.ChangeChecked = true;
  EXPECT_TRUE(EditAllowed(*t));
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Сдвинута икона 3"));

  FlushCopies(*t);
  EXPECT_FALSE(CopyWritesInFlight(*t));
  EXPECT_EQ(t.copies(), (QStringList{QStringLiteral("VLM00001.TMP"), QStringLiteral("VLM00002.TMP"),
                                     QStringLiteral("VLM00003.TMP")}));
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(FileBytes(CopyFileName(*t, n)), committed[n - 1]) << n;
  EXPECT_EQ(t->history.FirstCopy, 1);
  EXPECT_EQ(t->history.LastCopy, 3);
  EXPECT_EQ(t->history.OwnCopy, 3);
  EXPECT_FALSE(t->history.Unstored);
  EXPECT_TRUE(t.host.messages.isEmpty());
  // The status is the last command's; the writes added nothing.
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Сдвинута икона 3"));
}

// Another editor takes the next number while the writes are in flight: the
// copy goes above it, the text change after it rewrites the copy really
// written, and the counters end where the copies are.
TEST(CopyWriterTest, TakenNumberMovesTheCopyUpAndTheTextChangeFollowsIt) {
  const SlowDisk disk(300);
  ThreadedCopyEditor t;
  t.Change();
  CommitChange(*t, QStringLiteral(" a"));
  ASSERT_TRUE(PutBytes(QDir(t.tmp()).filePath(QStringLiteral("VLM00002.TMP")), "other editor"));
  t.Change();
  CommitChange(*t, QStringLiteral(" b"));
  EXPECT_EQ(t->history.CurrentCopy, 2);  // what the window expects until the writes tell
  t.Change();
  CommitTextChange(*t, QStringLiteral(" c"));
  FlushCopies(*t);
  EXPECT_EQ(t.copies(), (QStringList{QStringLiteral("VLM00001.TMP"), QStringLiteral("VLM00002.TMP"),
                                     QStringLiteral("VLM00003.TMP")}));
  EXPECT_EQ(FileBytes(QDir(t.tmp()).filePath(QStringLiteral("VLM00002.TMP"))), QByteArray("other editor"));
  EXPECT_EQ(FileBytes(CopyFileName(*t, 3)), t->history.CommittedSheet);
  EXPECT_EQ(t->history.LastCopy, 3);
  EXPECT_EQ(t->history.CurrentCopy, 3);
  EXPECT_EQ(t->history.OwnCopy, 3);
  EXPECT_TRUE(t.host.messages.isEmpty());
}

// A write that fails after the commit returned is applied when it is known:
// the message, the status, the unstored mark in the title, and the exit
// question names what to do. The next write that succeeds clears the mark.
TEST(CopyWriterTest, FailureIsReportedWhenItIsKnown) {
  const SlowDisk disk(300);
  ThreadedCopyEditor t;
  t.Change();
  CommitChange(*t, QStringLiteral(" Сдвинута икона"));
  ASSERT_TRUE(QDir(t.tmp()).removeRecursively());  // the folder goes before the write
  t.WaitForWrites(1);
  EXPECT_FALSE(t->history.Unstored);  // nothing is applied behind the window's back
  CollectCopyWrites(*t);
  EXPECT_EQ(t.host.messages,
            QStringList{QStringLiteral("Отсутствует каталог для записи Файла: ") + CopyFileName(*t, 1)});
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Копия не записана"));
  EXPECT_TRUE(t->history.Unstored);
  EXPECT_TRUE(WindowTitle(*t).contains(QStringLiteral("[изменения не записаны]")));
  EXPECT_EQ(t->history.OwnCopy, 0);
  t.host.answer = false;
  EXPECT_FALSE(MayDiscardUnstored(*t, SheetLeave::Exit));
  ASSERT_EQ(t.host.questions.size(), 1);
  EXPECT_TRUE(t.host.questions[0].contains(QStringLiteral("создайте каталог ") + t.tmp())) << t.host.questions[0].toStdString();

  QDir(t.home.path()).mkdir(QStringLiteral("TMP"));
  t.Change();
  CommitChange(*t, QStringLiteral(" Сдвинута икона"));
  FlushCopies(*t);
  EXPECT_FALSE(t->history.Unstored);
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00002.TMP")});
}

// Whatever reads the copies waits for the writes in flight first.
TEST(CopyWriterTest, EarlierCopyAndTheCopyListWaitForTheWrites) {
  const SlowDisk disk(200);
  ThreadedCopyEditor t;
  t.Change();
  CommitChange(*t, QStringLiteral(" a"));
  const QByteArray first = t->history.CommittedSheet;
  t.Change();
  CommitChange(*t, QStringLiteral(" b"));
  EarlierCopy(*t);  // "<<"
  EXPECT_FALSE(CopyWritesInFlight(*t));
  EXPECT_EQ(t->history.CurrentCopy, 1);
  EXPECT_EQ(t->history.CommittedSheet, first);
  EXPECT_EQ(t.host.status[1], QStringLiteral(" a"));

  LaterCopy(*t);  // ">>"
  EXPECT_EQ(t->history.CurrentCopy, 2);
  t.Change();
  CommitChange(*t, QStringLiteral(" c"));
  EXPECT_TRUE(CopyWritesInFlight(*t));
  FakeTextWindow list;
  ListCopiesToGo(*t, list);  // "Перейти на копию ..."
  EXPECT_FALSE(CopyWritesInFlight(*t));
  EXPECT_EQ(list.text.count(QStringLiteral("\r\n")), 3);
  EXPECT_TRUE(list.text.startsWith(QStringLiteral("    3 === "))) << list.text.toStdString();
}

// A commit hands the writer a picture of the sheet, not its bytes: whatever
// the window does to the sheet afterwards (texts changed in place, icons
// taken out and new ones made, links, the font, the sheet given up), the copy
// and the committed state hold the sheet as it was at the commit, byte for
// byte the encoding of that moment.
TEST(CopyWriterTest, CopyHoldsTheSheetAsCommittedWhateverTheWindowDoesNext) {
  const SlowDisk disk(150);
  using Change = std::function<void(Editor&)>;
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"texts changed in place",
       [](Editor& ed) {
         for (const auto& e : ed.doc.IconList) {
           if (!e->Text1.isEmpty()) e->Text1[0] = QLatin1Char('#');
           e->Text1 += QLatin1Char('#');
           e->Ident += QStringLiteral(",Я");
         }
         ed.doc.CurrentSheet->Footers.clear();
       }},
      {"icons taken out and new ones made",
       [](Editor& ed) {
         Icon* last = ed.doc.IconList.back().get();
         Scheme* s = last->Owner;
         DestroyIcon(ed, last);
         for (int i = 0; i < 4; ++i) CreateIcon(ed, ikAction, 300, 100 + 40 * i, s);
       }},
      {"links, flags and positions changed",
       [](Editor& ed) {
         Icon* a = ed.doc.IconList[0].get();
         Icon* b = ed.doc.IconList[1].get();
         a->Jump = b;
         b->Jump = nullptr;
         a->Marked = !a->Marked;
         b->Y += 500;
         ed.doc.SchemeList.front()->Framed = !ed.doc.SchemeList.front()->Framed;
       }},
      {"the font changed",
       [](Editor& ed) {
         QFont f = ed.doc.GraphicsFont;
         f.setPixelSize(20);
         ed.doc.GraphicsFont = f;
       }},
      {"the sheet given up", [](Editor& ed) { FreeSheet(ed); }},
  };
  for (const auto& c : cases) {
    ThreadedCopyEditor t;
    Scheme* s = t->doc.SchemeList.front().get();
    for (int i = 0; i < 3; ++i)
      CreateIcon(*t, ikAction, 100, 140 + 40 * i, s)->Text1 = QStringLiteral("текст, \"%1\"").arg(i);
    t->doc.IconList[0]->Right = t->doc.IconList[2].get();
    t->doc.IconList[1]->Jump = t->doc.IconList[3].get();
    t->doc.CurrentSheet->Footers = QStringLiteral("a,b");
    // The first write keeps the writer busy: the second commit's encoding
    // is still to come when the sheet changes.
    t.Change();
    CommitChange(*t, QStringLiteral(" a"));
    t.Change();
    CommitChange(*t, QStringLiteral(" b"));
    const QByteArray expected = EncodeSheet(t->doc);
    const CommittedBytes committed = t->history.CommittedSheet;
    c.change(*t);
    FlushCopies(*t);
    EXPECT_EQ(FileBytes(CopyFileName(*t, 2)), expected) << c.what;
    EXPECT_EQ(committed.Bytes(), expected) << c.what;
    EXPECT_FALSE(t->history.Unstored) << c.what;
  }
}

// The undo of a failed edit returns to the committed state exactly, from
// memory, while the copy of that state is still on its way to the disk: it
// encodes the picture itself rather than wait for the write, and the write
// that follows stores the same bytes.
TEST(CopyWriterTest, UndoOfAFailedEditIsExactAndDoesNotWaitForTheWrite) {
  const SlowDisk disk(400);
  ThreadedCopyEditor t;
  Scheme* s = t->doc.SchemeList.front().get();
  CreateIcon(*t, ikAction, 100, 140, s)->Text1 = QStringLiteral("до");
  t.Change();
  CommitChange(*t, QStringLiteral(" a"));
  t.Change();
  CommitChange(*t, QStringLiteral(" b"));
  const QByteArray expected = EncodeSheet(t->doc);
  // The edit that fails: the sheet is changed, then returned.
  t->doc.IconList.back()->Text1 = QStringLiteral("после");
  DestroyIcon(*t, t->doc.IconList.front().get());
  ReloadCurrentCopy(*t);
  EXPECT_TRUE(CopyWritesInFlight(*t));  // the writes are still to come
  ASSERT_TRUE(t->doc.CurrentSheet);
  EXPECT_EQ(t->doc.IconList.size(), 2u);
  EXPECT_EQ(t->doc.IconList.back()->Text1, QStringLiteral("до"));
  EXPECT_EQ(EncodeSheet(t->doc), expected);
  EXPECT_TRUE(t.host.messages.isEmpty());
  FlushCopies(*t);
  EXPECT_EQ(FileBytes(CopyFileName(*t, 2)), expected);
  EXPECT_EQ(t->history.CurrentCopy, 2);
  EXPECT_FALSE(t->history.Unstored);
}

// Without the writer's thread (the command line, scripts) a commit encodes
// and writes at once: the copy is there when it returns.
TEST(CopyWriterTest, WithoutTheWriterACommitWritesAtOnce) {
  TestEditor t;
  QTemporaryDir home;
  t->places.ProgramDir = home.path();
  QDir(home.path()).mkdir(QStringLiteral("TMP"));
  ScanCopies(*t);
  t.NewSheet();
  CreateIcon(*t, ikAction, 100, 100, CreateScheme(t->doc, skPrimitive));
  t->selection.SelKind = selSheet;
  CommitChange(*t, QStringLiteral(" a"));
  EXPECT_TRUE(t->history.CommittedSheet.Made());
  EXPECT_EQ(FileBytes(CopyFileName(*t, 1)), EncodeSheet(t->doc));
}

// A process committing one change after another on a slow disk, killed at a
// random moment: the copies present are 1, 2, ... without a gap, each whole
// and holding its own commit's bytes; only the writes in flight are lost.
TEST(CopyWriterTest, KillDuringCommitsKeepsEveryWrittenCopyWhole) {
  constexpr int kCommits = 40;
  int survived = 0;
  for (int round = 0; round < 4; ++round) {
    TestEditor model;
    QTemporaryDir home;
    model->places.ProgramDir = home.path();
    QDir(home.path()).mkdir(QStringLiteral("TMP"));
    model.NewSheet();
    Scheme* s = CreateScheme(model->doc, skPrimitive);
    CreateIcon(*model, ikAction, 100, 100, s);
    model->selection.SelKind = selSheet;
    // The bytes commit k stores, made here without writing.
    std::vector<QByteArray> expected;
    for (int k = 1; k <= kCommits; ++k) {
      model->doc.IconList.front()->X += model->doc.UnitSize;
      model->doc.CurrentSheet->ChangeNote = QStringLiteral(" k%1").arg(k);
      expected.push_back(EncodeSheet(model->doc));
    }
    for (int k = 0; k < kCommits; ++k) model->doc.IconList.front()->X -= model->doc.UnitSize;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SetCopyWriteDelayForTesting(3 + round * 2);
      StartCopyWriter(*model, nullptr);
      for (int k = 1; k <= kCommits; ++k) {
        model->doc.IconList.front()->X += model->doc.UnitSize;
        CommitChange(*model, QStringLiteral(" k%1").arg(k));
      }
      StopCopyWriter(*model);
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(20, 150)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // Copy names only: a file system without anonymous files may leave a
    // temporary file of the write in flight, which the next start removes.
    const QStringList names = QDir(QDir(home.path()).filePath(QStringLiteral("TMP")))
                                  .entryList({QStringLiteral("VLM?????.TMP")}, QDir::Files, QDir::Name);
    for (int i = 0; i < names.size(); ++i) {
      const int n = i + 1;
      ASSERT_EQ(names[i], QFileInfo(CopyFileName(*model, n)).fileName()) << "round " << round;
      EXPECT_EQ(FileBytes(CopyFileName(*model, n)), expected[size_t(i)]) << "round " << round << " copy " << n;
    }
    survived += int(names.size());
  }
  EXPECT_LT(survived, 4 * kCommits);  // some kill came in the middle of the run
}
