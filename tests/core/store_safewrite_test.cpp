/*
 * Checks the file writer by its results and by the bytes left on disk. SafeWriteFile must replace
 * a target whole or leave it untouched. SafeWriteFileFrom must do the same for data that a
 * producer writes piece by piece. SafeCreateFile must only take a name that is free. Each test
 * works in a fresh temporary folder, then compares the target's bytes and the folder's entries, so
 * a leftover temporary copy shows up as an extra entry. Full disks come from a small tmpfs when
 * run as root, short writes from a file size limit, and a failed folder sync from a hook installed
 * for the life of a guard object.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "StoreSupport.h"
#include "TestSupport.h"
#include "draw/ImageExport.h"
#include "store/Settings.h"
#include "store/SheetFile.h"
#include "store/TextFile.h"
#include "store/SafeWrite.h"
#include "commands/Reports.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Fills size bytes cycling through 91 values starting at seed, so patterns with different seeds or
// lengths differ and a stale or truncated file fails a byte comparison. For example, seed 'a'
// gives 'a', 'b', … and returns to 'a' at index 91. Uninitialized storage is fine because the loop
// sets every byte.
QByteArray Pattern(int size, char seed) {
  QByteArray b(size, Qt::Uninitialized);
  for (int i = 0; i < size; ++i) b[i] = char(seed + i % 91);
  return b;
}

}  // namespace

// Writes three sizes in turn over one name, down to empty. After each write the file holds exactly
// the latest data, and the folder listing proves that no temporary copy stayed beside it.
TEST(SafeWrite, CreatesAndReplacesLeavingOnlyTheTarget) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("a.vlm"));
  const QByteArray one = Pattern(5000, 'a');
  const QByteArray two = Pattern(17, 'x');
  ASSERT_TRUE(SafeWriteFile(target, one).ok());
  EXPECT_EQ(FileBytes(target), one);
  ASSERT_TRUE(SafeWriteFile(target, two).ok());
  EXPECT_EQ(FileBytes(target), two);
  // An empty array still replaces the file, which ends at size 0 rather than keeping the 17 bytes.
  ASSERT_TRUE(SafeWriteFile(target, QByteArray()).ok());
  EXPECT_EQ(QFileInfo(target).size(), 0);
  EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("a.vlm")});
}

TEST(SafeWrite, RefusesWhatCannotBeCreated) {
  QTemporaryDir dir;
  // Folder missing.
  WriteResult r = SafeWriteFile(dir.filePath(QStringLiteral("none/a.vlm")), "x");
  // A missing folder is reported as CannotCreate and is not created along the way.
  EXPECT_EQ(r.error, WriteError::CannotCreate);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
  // A folder where the file should be.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  // Naming an existing folder fails and leaves the folder in place.
  r = SafeWriteFile(dir.filePath(QStringLiteral("sub")), "x");
  EXPECT_EQ(r.error, WriteError::CannotCreate);
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir());
  // An empty path is refused with the same error.
  EXPECT_EQ(SafeWriteFile(QString(), "x").error, WriteError::CannotCreate);
}

TEST(SafeWrite, NeverReplacesAReadOnlyFile) {
  // The folder is writable, so a rename over the file would succeed: the
  // writer itself must refuse (also when run as root).
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("ro.vlm"));
  ASSERT_TRUE(PutBytes(target, "old content"));
  // Only read bits remain, so the refusal must come from the writer's own check of the mode. Once
  // the owner write bit is set again below, the same write goes through.
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  EXPECT_TRUE(IsWriteProtected(target));
  const WriteResult r = SafeWriteFile(target, "new content");
  EXPECT_EQ(r.error, WriteError::CannotCreate);
  EXPECT_EQ(FileBytes(target), QByteArray("old content"));
  // The refusal leaves the old bytes and adds no second entry to the folder.
  EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("ro.vlm")});
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_FALSE(IsWriteProtected(target));
  EXPECT_TRUE(SafeWriteFile(target, "new content").ok());
}

TEST(SafeWrite, FullDiskKeepsOldContentAndLeavesNoTemporaryFile) {
  TinyDisk disk(64);
  // The test is skipped, not failed, when the small disk cannot be mounted.
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  const QString target = disk.file(QStringLiteral("plan.vlm"));
  const QByteArray old = Pattern(3000, 'o');
  ASSERT_TRUE(SafeWriteFile(target, old).ok());

  // Too big for the disk: old content stays byte for byte.
  WriteResult r = SafeWriteFile(target, Pattern(200 * 1024, 'n'));
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  // A disk-full failure carries a non-empty detail text from the failed write.
  EXPECT_FALSE(r.detail.isEmpty());
  EXPECT_EQ(FileBytes(target), old);
  EXPECT_EQ(FolderEntries(disk.path()), QStringList{QStringLiteral("plan.vlm")});

  // Just too big: the new file would fit alone but not beside the old one.
  r = SafeWriteFile(target, Pattern(62 * 1024, 'm'));
  // Fails even though the new data alone would fit, because the old file is only replaced after
  // the new copy is complete.
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  EXPECT_EQ(FileBytes(target), old);
  EXPECT_EQ(FolderEntries(disk.path()), QStringList{QStringLiteral("plan.vlm")});

  // A new file that does not fit is not left behind at all.
  r = SafeWriteFile(disk.file(QStringLiteral("new.vlm")), Pattern(100 * 1024, 'q'));
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  // Only the earlier file remains; the partly written new one is removed.
  EXPECT_EQ(FolderEntries(disk.path()), QStringList{QStringLiteral("plan.vlm")});

  // The disk is usable again afterwards.
  const QByteArray small = Pattern(1000, 's');
  ASSERT_TRUE(SafeWriteFile(target, small).ok());
  EXPECT_EQ(FileBytes(target), small);
}

// Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. Ignoring the signal
// makes the oversized write return an error instead, so the test can see the writer report it.
TEST(SafeWrite, ShortWriteOfAFileSizeLimitIsAFailure) {
  // A file size limit cuts the write short the way a full disk does, without root.
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("plan.vlm"));
  const QByteArray old = Pattern(100, 'o');
  ASSERT_TRUE(SafeWriteFile(target, old).ok());
  // The current limit and handler are saved so that both can be put back right after the one call
  // under test.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = saved;
  lim.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const WriteResult r = SafeWriteFile(target, Pattern(100000, 'n'));
  // Restored before any check runs, so later tests are not held to 4096 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  EXPECT_EQ(FileBytes(target), old);
  EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("plan.vlm")});
}

// The producer callback writes through a QIODevice. produced tells whether the callback returned
// true, while the result tells whether the file was stored; the three cases below separate the
// two.
TEST(SafeWrite, DataMadeAsItGoesArrivesWholeOrNotAtAll) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("plan.svg"));
  const QByteArray old = Pattern(100, 'o');
  ASSERT_TRUE(SafeWriteFile(target, old).ok());
  // Small pieces across the writer's own pieces, then one larger than them.
  const QByteArray small = Pattern(3 * 1024 * 1024 + 7, 'a'), large = Pattern(2 * 1024 * 1024 + 3, 'k');
  bool produced = false;
  // Gives up as soon as a write reports an error; otherwise the last large write must be taken
  // whole.
  WriteResult r = SafeWriteFileFrom(target, [&](QIODevice& out) {
    for (qsizetype i = 0; i < small.size(); i += 1000)
      if (out.write(small.mid(i, 1000)) < 0) return false;
    return out.write(large) == large.size();
  }, &produced);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(produced);
  EXPECT_EQ(FileBytes(target), small + large);

  // A producer that gives up replaces nothing and says so.
  ASSERT_TRUE(SafeWriteFile(target, old).ok());
  // The producer writes everything but returns false. The file is not replaced, produced stays
  // false and the result is WriteFailed.
  r = SafeWriteFileFrom(target, [&](QIODevice& out) { return out.write(small) == small.size() && false; }, &produced);
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  EXPECT_FALSE(produced);
  EXPECT_EQ(FileBytes(target), old);

  // A write cut short is the writer's failure, not the producer's.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = saved;
  lim.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  // This producer returns true whatever the device did. The failure must therefore come from the
  // writer's own check, so produced is true while the result is still WriteFailed and the old
  // bytes stay.
  r = SafeWriteFileFrom(target, [&](QIODevice& out) {
    for (qsizetype i = 0; i < small.size(); i += 1000)
      if (out.write(small.mid(i, 1000)) < 0) return false;
    return true;
  }, &produced);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.error, WriteError::WriteFailed);
  EXPECT_TRUE(produced);
  EXPECT_EQ(FileBytes(target), old);
  EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("plan.svg")});
}

// SafeCreateFile fails with Exists for any name already present, including a symbolic link whose
// target does not exist. It fails with CannotCreate for a missing folder or a folder path. The
// final listing holds only the two names made on purpose.
TEST(SafeCreate, NeverReplacesAFileAndLeavesNoTemporary) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("VLM00001.TMP"));
  ASSERT_TRUE(SafeCreateFile(target, "first").ok());
  EXPECT_EQ(FileBytes(target), QByteArray("first"));
  WriteResult r = SafeCreateFile(target, "second");
  EXPECT_EQ(r.error, WriteError::Exists);
  EXPECT_EQ(FileBytes(target), QByteArray("first"));
  // A dangling link is a name that is taken too.
  const QString link = dir.filePath(QStringLiteral("VLM00002.TMP"));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), link));
  EXPECT_EQ(SafeCreateFile(link, "x").error, WriteError::Exists);
  EXPECT_EQ(SafeCreateFile(dir.filePath(QStringLiteral("none/x")), "x").error, WriteError::CannotCreate);
  EXPECT_EQ(SafeCreateFile(dir.path(), "x").error, WriteError::CannotCreate);
  EXPECT_EQ(FolderEntries(dir.path()), (QStringList{QStringLiteral("VLM00001.TMP"), QStringLiteral("VLM00002.TMP")}));
}

// A create that runs out of space removes what it wrote, leaving the folder empty.
TEST(SafeCreate, FullDiskLeavesNothing) {
  TinyDisk disk(16);
  if (!disk.ok()) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_EQ(SafeCreateFile(disk.file(QStringLiteral("big")), Pattern(100 * 1024, 'b')).error, WriteError::WriteFailed);
  EXPECT_TRUE(FolderEntries(disk.path()).isEmpty());
}

// Only the target name, a dot and exactly six letters or digits match. Five or seven characters, a
// hyphen, a missing dot or another target name all fail.
TEST(SafeWrite, TemporaryNamesAreTheTargetDotAndSixLettersOrDigits) {
  const QString t = QStringLiteral("VLM00001.TMP");
  EXPECT_TRUE(IsTemporaryNameOf(QStringLiteral("VLM00001.TMP.aZ09xy"), t));
  for (const char* name : {"VLM00001.TMP", "VLM00001.TMP.aZ09x", "VLM00001.TMP.aZ09xyz", "VLM00001.TMP.aZ-9xy",
                           "VLM00001.TMPxaZ09xy", "VLM00002.TMP.aZ09xy"})
    EXPECT_FALSE(IsTemporaryNameOf(QString::fromLatin1(name), t)) << name;
}

namespace {

// Folder sync used by BrokenFolderSync. It sets why to the system text for EIO in the local
// encoding and reports failure.
bool FailingSync(const QString&, QString* why) {
  *why = QString::fromLocal8Bit(std::strerror(EIO));  // as the system says it
  return false;
}

// The folder sync fails while the object lives.
struct BrokenFolderSync {
  // Installing the hook on construction and passing nullptr on destruction limits the failing sync
  // to one test scope.
  BrokenFolderSync() { SetFolderSyncForTesting(&FailingSync); }
  ~BrokenFolderSync() { SetFolderSyncForTesting(nullptr); }
};

}  // namespace

// When only the folder sync fails, the result is FolderNotSynced, yet written() is true and the
// target already holds the new bytes. SafeCreateFile behaves the same way.
TEST(SafeWrite, AFailedFolderSyncSaysTheFileIsWritten) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("a.vlm"));
  ASSERT_TRUE(PutBytes(target, "old"));
  BrokenFolderSync broken;
  WriteResult r = SafeWriteFile(target, "new");
  EXPECT_EQ(r.error, WriteError::FolderNotSynced);
  EXPECT_TRUE(r.written());
  EXPECT_EQ(r.detail, QStringLiteral("ошибка ввода-вывода"));  // the system's EIO, in the program's words
  EXPECT_EQ(FileBytes(target), QByteArray("new"));
  r = SafeCreateFile(dir.filePath(QStringLiteral("b.vlm")), "b");
  EXPECT_EQ(r.error, WriteError::FolderNotSynced);
  EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("b.vlm"))), QByteArray("b"));
  EXPECT_EQ(FolderEntries(dir.path()), (QStringList{QStringLiteral("a.vlm"), QStringLiteral("b.vlm")}));
}

namespace {

// A named pipe and a character device (the numbers of the null device) made
// in a temporary folder; never a node of /dev itself.
struct SpecialNode {
  // Label used in failure messages.
  const char* name;
  // File type bits compared against st_mode & S_IFMT, either S_IFIFO or S_IFCHR.
  mode_t type;
};
const SpecialNode kSpecialNodes[] = {{"pipe", S_IFIFO}, {"null device", S_IFCHR}};

// Returns false when the node cannot be made, for example when mknod of a character device lacks
// privilege.
bool MakeNode(const QString& path, mode_t type) {
  const QByteArray p = QFile::encodeName(path);
  return type == S_IFIFO ? ::mkfifo(p.constData(), 0666) == 0 : ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool IsNode(const QString& path, mode_t type) {
  struct stat st;
  // lstat does not follow a symbolic link, so this is true only when the path itself is a node of
  // that type.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

// For each node kind, the writer must refuse both the node and a link to it with NotRegularFile,
// report nothing written, and name the reason in detail. Afterwards the node and the link must
// still be there.
TEST(SafeWrite, RefusesADeviceOrPipeAndLeavesItAsItIs) {
  for (const SpecialNode& node : kSpecialNodes) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.png"));
    if (!MakeNode(target, node.type)) {
      ADD_FAILURE() << node.name << ": cannot be made here";
      continue;
    }
    // Named directly and through a symbolic link.
    const QString link = dir.filePath(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& name : {target, link}) {
      const WriteResult r = SafeWriteFile(name, "data");
      EXPECT_EQ(r.error, WriteError::NotRegularFile) << node.name;
      EXPECT_FALSE(r.written()) << node.name;
      EXPECT_TRUE(r.detail.contains(QStringLiteral("не обычный файл"))) << node.name;
    }
    EXPECT_TRUE(IsNode(target, node.type)) << node.name;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << node.name;
    // A new copy never takes the name either.
    EXPECT_EQ(SafeCreateFile(target, "data").error, WriteError::Exists) << node.name;
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{QStringLiteral("link.png"), QStringLiteral("out.png")}))
        << node.name;
  }
}

// Runs seven writers (sheet, three image forms, text, settings) on a pipe and on a character node.
// Each must return false, leave the node as it was and add no file. Any message it gives must name
// the reason.
TEST(SafeWrite, EveryWriterLeavesADeviceOrPipeAlone) {
  TestEditor te;
  ASSERT_TRUE(Report(*te, ReadSheet(*te, Fixture("allkinds.vlm"))));
  te->selection.SelKind = selSheet;
  struct Writer {
    const char* name;
    std::function<bool(const QString&)> write;
  } writers[] = {
      {"sheet", [&](const QString& p) { return Report(*te, WriteSheet(te->doc, p)); }},
      {"png in strips", [&](const QString& p) { return WriteFieldPng(*te, p); }},
      {"png scaled", [&](const QString& p) { return WriteFieldImage(*te, ImageKind::Png, p, 2); }},
      {"svg", [&](const QString& p) { return WriteFieldImage(*te, ImageKind::Svg, p); }},
      {"pdf", [&](const QString& p) { return WriteFieldImage(*te, ImageKind::Pdf, p); }},
      {"text", [&](const QString& p) { return WriteTextFile(p, QStringLiteral("текст"), TextFileFormat()).written(); }},
      {"settings", [&](const QString& p) { return Report(*te, WriteDefaultSettings(p)); }},
  };
  for (const SpecialNode& node : kSpecialNodes) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(MakeNode(target, node.type)) << node.name;
    for (const Writer& w : writers) {
      // Cleared before each writer, so the message check below sees only that writer's messages.
      te.host.messages.clear();
      EXPECT_FALSE(w.write(target)) << node.name << ", " << w.name;
      EXPECT_TRUE(IsNode(target, node.type)) << node.name << ", " << w.name;
      EXPECT_EQ(FolderEntries(dir.path()), QStringList{QStringLiteral("target")}) << node.name << ", " << w.name;
      // Those that speak to the user say why.
      for (const QString& m : te.host.messages)
        EXPECT_TRUE(m.contains(QStringLiteral("не обычный файл"))) << w.name << ": " << m.toStdString();
    }
  }
}
