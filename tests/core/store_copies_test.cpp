#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "StoreSupport.h"
#include "TestSupport.h"
#include "store/Copies.h"
#include "store/Cp1251.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// An editor whose program folder is a fresh temporary folder with "TMP".
struct CopyEditor : TestEditor {
  QTemporaryDir home;
  explicit CopyEditor(bool withTmp = true) {
    ed->ProgramDir = home.path();
    if (withTmp) QDir(home.path()).mkdir(QStringLiteral("TMP"));
  }
  QString tmp() const { return home.filePath(QStringLiteral("TMP")); }
  QStringList copies() const { return FolderEntries(tmp()); }
  void Touch(const QString& name) { ASSERT_TRUE(PutBytes(QDir(tmp()).filePath(name), "x")); }
  // A sheet with one scheme and one icon, shown as if read.
  void OpenSheet() {
    NewSheet();
    Scheme* s = CreateScheme(**this, skPrimitive);
    CreateIcon(**this, ikAction, 100, 100, s);
  }
};

QString FirstLineTail(const QString& path) {
  const QString all = FromCp1251(FileBytes(path));
  const QString first = all.left(int(all.indexOf(QStringLiteral("\r\n"))));
  return first.mid(int(first.indexOf(QLatin1Char(']'))) + 1);
}

}  // namespace

TEST(CopyNames, FiveUpperCaseHexDigits) {
  TestEditor t;
  t->ProgramDir = QStringLiteral("/opt/velmor");
  EXPECT_EQ(CopyFileName(*t, 1), QStringLiteral("/opt/velmor/TMP/VLM00001.TMP"));
  EXPECT_EQ(CopyFileName(*t, 26), QStringLiteral("/opt/velmor/TMP/VLM0001A.TMP"));
  EXPECT_EQ(CopyFileName(*t, 255), QStringLiteral("/opt/velmor/TMP/VLM000FF.TMP"));
  EXPECT_EQ(CopyFileName(*t, 0xFFFFF), QStringLiteral("/opt/velmor/TMP/VLMFFFFF.TMP"));
}

TEST(ScanCopiesTest, EmptyFolder) {
  CopyEditor t;
  t->SelKind = selSheet;
  ScanCopies(*t);
  EXPECT_EQ(t->FirstCopy, 0);
  EXPECT_EQ(t->LastCopy, 0);
  EXPECT_EQ(t->CurrentCopy, 1);
  EXPECT_EQ(t->SelKind, selNone);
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
  EXPECT_EQ(t->FirstCopy, 3);
  EXPECT_EQ(t->LastCopy, 9);
  EXPECT_EQ(t->CurrentCopy, 10);
  EXPECT_EQ(t->SelKind, selNone);
}

TEST(CommitChangeTest, FirstCommitCreatesCopyOne) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" Вставлена схема"));
  EXPECT_EQ(t->FirstCopy, 1);
  EXPECT_EQ(t->LastCopy, 1);
  EXPECT_EQ(t->CurrentCopy, 1);
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00001.TMP")});
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Вставлена схема"));
  EXPECT_EQ(t.host.repaints, 1);
  EXPECT_TRUE(t.host.messages.isEmpty());
  EXPECT_EQ(FirstLineTail(CopyFileName(*t, 1)), QStringLiteral(" Вставлена схема"));
  TestEditor u;
  ASSERT_TRUE(ReadSheet(*u, CopyFileName(*t, 1)));
  EXPECT_EQ(u->IconList.size(), 1u);
}

TEST(CommitChangeTest, NothingWithoutASheet) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  t->SelKind = selNone;
  CommitChange(*t, QStringLiteral(" x"));
  CommitTextChange(*t, QStringLiteral(" y"));
  EXPECT_EQ(t->LastCopy, 0);
  EXPECT_EQ(t->CurrentCopy, 1);
  EXPECT_TRUE(t.copies().isEmpty());
  EXPECT_EQ(t.host.repaints, 0);
  EXPECT_TRUE(t.host.status[1].isEmpty());
}

TEST(CommitChangeTest, NewCopyGoesAboveAllWhileAnOlderOneIsShown) {
  CopyEditor t;
  for (int n = 1; n <= 9; ++n) t.Touch(QFileInfo(CopyFileName(*t, n)).fileName());
  ScanCopies(*t);
  t.OpenSheet();
  t->CurrentCopy = 5;
  CommitChange(*t, QStringLiteral(" Лист скопирован наверх"));
  EXPECT_EQ(t->LastCopy, 10);
  EXPECT_EQ(t->CurrentCopy, 10);
  EXPECT_EQ(t->FirstCopy, 1);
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
  EXPECT_EQ(t->CurrentSheet->ChangeNote, QStringLiteral(" Вставлена икона,  Изменен текст"));
  EXPECT_EQ(t->LastCopy, 1);
  EXPECT_EQ(t->CurrentCopy, 1);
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
  EXPECT_EQ(t->LastCopy, 1);
  EXPECT_EQ(t->CurrentCopy, 1);
  EXPECT_EQ(t.host.messages,
            QStringList{QStringLiteral("Отсутствует каталог для записи Файла: ") + CopyFileName(*t, 1)});
  EXPECT_EQ(t.host.status[1], QStringLiteral(" Вставлена икона"));
  EXPECT_EQ(t.host.repaints, 1);
  QDir(t.home.path()).mkdir(QStringLiteral("TMP"));
  CommitChange(*t, QStringLiteral(" Удалена икона"));
  EXPECT_EQ(t.copies(), QStringList{QStringLiteral("VLM00002.TMP")});
  ScanCopies(*t);
  EXPECT_EQ(t->FirstCopy, 2);
  EXPECT_EQ(t->LastCopy, 2);
}

TEST(CommitChangeTest, FullDiskCopyIsReported) {
  TinyDisk disk(16);
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  CopyEditor t(false);
  t->ProgramDir = disk.path();
  QDir(disk.path()).mkdir(QStringLiteral("TMP"));
  ScanCopies(*t);
  t.OpenSheet();
  t->CurrentSheet->AlgNote = QString(40000, QLatin1Char('x'));
  CommitChange(*t, QStringLiteral(" Вставлена икона"));
  EXPECT_EQ(t->LastCopy, 1);
  ASSERT_EQ(t.host.messages.size(), 1);
  EXPECT_TRUE(t.host.messages[0].startsWith(QStringLiteral("Не записан файл: ") + CopyFileName(*t, 1)));
  EXPECT_TRUE(FolderEntries(disk.file(QStringLiteral("TMP"))).isEmpty());
}

TEST(CommitChangeTest, LastNumberIsNeverPassed) {
  CopyEditor t;
  t.Touch(QStringLiteral("VLMFFFFE.TMP"));
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" a"));
  EXPECT_EQ(t->LastCopy, 0xFFFFF);
  EXPECT_TRUE(t.host.messages.isEmpty());
  CommitChange(*t, QStringLiteral(" b"));
  EXPECT_EQ(t->LastCopy, 0xFFFFF);
  EXPECT_EQ(t->CurrentCopy, 0xFFFFF);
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
  Scheme* s = t->SchemeList[0].get();
  CreateIcon(*t, ikAction, 100, 200, s);
  t->CurrentSheet->AlgNote = QStringLiteral("lost");
  t->SelKind = selIcon;
  const int resizes = t.host.resizes;
  ReloadCurrentCopy(*t);
  EXPECT_EQ(t->IconList.size(), 1u);
  EXPECT_TRUE(t->CurrentSheet->AlgNote.isEmpty());
  EXPECT_EQ(t->SelKind, selSheet);
  EXPECT_EQ(t.host.resizes, resizes + 1);
  EXPECT_TRUE(t.host.messages.isEmpty());
}

TEST(ReloadCurrentCopyTest, MissingCopyLeavesNoSheet) {
  CopyEditor t;
  ScanCopies(*t);
  t.OpenSheet();
  CommitChange(*t, QStringLiteral(" x"));
  QFile::remove(CopyFileName(*t, 1));
  ReloadCurrentCopy(*t);
  EXPECT_FALSE(t->CurrentSheet);
  EXPECT_EQ(t->SelKind, selNone);
  EXPECT_EQ(t.host.messages, QStringList{QStringLiteral("Не прочитан файл: ") + CopyFileName(*t, 1)});
}
