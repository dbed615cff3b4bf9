#include "store/SafeWrite.h"

#include "store/SystemErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {

namespace {

// Makes the rename itself durable: the folder's entry is synced after the new
// file has replaced the old one.
bool RealSyncFolder(const QString& folder, QString* why) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = SystemErrorText(errno);
    return false;
  }
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder at all; that is not a failure of ours.
  if (rc != 0 && err != EINVAL && err != EROFS && err != ENOTSUP) {
    *why = SystemErrorText(err);
    return false;
  }
  return true;
}

FolderSyncFunction folderSync = &RealSyncFolder;

bool SyncFolder(const QString& folder, QString* why) { return folderSync(folder, why); }

QString SystemError(int err) { return SystemErrorText(err); }

const char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Creates a fresh temporary file "path.XXXXXX" (permissions as for any new
// file); -1 with errno set when that fails.
int CreateTemporary(const QString& path, QByteArray* tempName) {
  const QByteArray base = QFile::encodeName(path) + '.';
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray name = base;
    for (int i = 0; i < 6; ++i) name += kTempLetters[QRandomGenerator::global()->bounded(int(sizeof kTempLetters - 1))];
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      *tempName = name;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// Writes all of data; false with errno set (ENOSPC for a write that stops short).
bool WriteAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qint64 left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

// Puts the temporary file under the target name unless that name exists: a
// rename that refuses to replace, or where the file system has none, a hard
// link (which never replaces either) and the temporary name removed.
int PublishWithoutReplacing(const QByteArray& temp, const QByteArray& target) {
  int rc = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
  if (rc == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
  rc = ::link(temp.constData(), target.constData());
  if (rc != 0) return -1;
  ::unlink(temp.constData());
  return 0;
}

WriteResult Fail(WriteError e, const QString& why) {
  WriteResult r;
  r.error = e;
  r.detail = InOurWords(why);
  return r;
}

}  // namespace

void SetFolderSyncForTesting(FolderSyncFunction f) { folderSync = f ? f : &RealSyncFolder; }

bool IsTemporaryNameOf(const QString& name, const QString& targetName) {
  if (name.size() != targetName.size() + 7 || !name.startsWith(targetName) || name[targetName.size()] != QLatin1Char('.'))
    return false;
  for (qsizetype i = targetName.size() + 1; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c.unicode() >= 128 || !std::strchr(kTempLetters, char(c.unicode()))) return false;
  }
  return true;
}

bool IsWriteProtected(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return false;
  if (fi.isDir()) return true;
  if (!(fi.permissions() & QFileDevice::WriteOwner)) return true;
  return !fi.isWritable();
}

QString NotRegularFileReason() {
  return QStringLiteral("это не обычный файл, а устройство, канал или сокет; он не заменяется и не записывается");
}

QString SpecialFileNote(const WriteResult& r) {
  if (r.error != WriteError::NotRegularFile) return QString();
  return QStringLiteral("\r\n") + r.detail.left(1).toUpper() + r.detail.mid(1) + QLatin1Char('.');
}

bool IsSpecialFile(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

namespace {

// What the producer of a file writes, gathered in pieces of a bounded size
// and handed to the file piece by piece; every write's count is checked and
// the first failure stops the rest.
class CheckedSink : public QIODevice {
 public:
  explicit CheckedSink(QSaveFile& file) : file_(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

  // Hands on what is gathered; false once any write fell short.
  bool Flush() {
    if (failed_ || pending_.isEmpty()) return !failed_;
    const qint64 written = file_.write(pending_);
    if (written != pending_.size()) {
      failed_ = true;
      why_ = file_.error() != QFileDevice::NoError ? file_.errorString() : QStringLiteral("short write (disk full?)");
    }
    pending_.clear();
    return !failed_;
  }
  bool failed() const { return failed_; }
  const QString& why() const { return why_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    if (size < kPiece) {
      pending_.append(data, size);
      if (pending_.size() >= kPiece && !Flush()) return -1;
      return size;
    }
    // A large piece goes to the file as it is, without a copy.
    if (!Flush()) return -1;
    const qint64 written = file_.write(data, size);
    if (written != size) {
      failed_ = true;
      why_ = file_.error() != QFileDevice::NoError ? file_.errorString() : QStringLiteral("short write (disk full?)");
      return -1;
    }
    return size;
  }

 private:
  static constexpr qsizetype kPiece = 1 << 20;
  QSaveFile& file_;
  QByteArray pending_;
  bool failed_ = false;
  QString why_;
};

}  // namespace

WriteResult SafeWriteFileFrom(const QString& path, const ProduceData& produce, bool* produced) {
  if (produced) *produced = true;
  const QFileInfo target(path);
  if (path.isEmpty()) return Fail(WriteError::CannotCreate, QStringLiteral("empty file name"));
  if (target.isDir()) return Fail(WriteError::CannotCreate, SystemError(EISDIR));
  // A rename would put a regular file in place of the device or pipe, and
  // writing into it could block or reach hardware: neither is what a copy,
  // an export or a text file means.
  if (IsSpecialFile(path)) return Fail(WriteError::NotRegularFile, NotRegularFileReason());
  if (target.exists() && IsWriteProtected(path))
    return Fail(WriteError::CannotCreate, QStringLiteral("the file is write-protected"));

  QSaveFile f(path);
  // Never fall back to writing the target in place: a failure would then
  // destroy the old content.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return Fail(WriteError::CannotCreate, f.errorString());

  // A full disk may cut a write short without an error, so the counts are
  // what decide.
  CheckedSink sink(f);
  const bool made = produce(sink);
  const bool flushed = sink.Flush();
  if (!made || !flushed) {
    f.cancelWriting();
    f.commit();  // discards the temporary file
    if (!made && !sink.failed()) {
      if (produced) *produced = false;
      return Fail(WriteError::WriteFailed, QString());
    }
    return Fail(WriteError::WriteFailed, sink.why());
  }
  if (!f.commit()) return Fail(WriteError::WriteFailed, f.errorString());

  QString why;
  if (!SyncFolder(target.absolutePath(), &why)) return Fail(WriteError::FolderNotSynced, why);
  return {};
}

WriteResult SafeWriteFile(const QString& path, const QByteArray& data) {
  return SafeWriteFileFrom(path, [&data](QIODevice& out) {
    // One write of the whole buffer, straight through.
    return out.write(data) == data.size();
  });
}

WriteResult SafeCreateFile(const QString& path, const QByteArray& data) {
  if (path.isEmpty()) return Fail(WriteError::CannotCreate, QStringLiteral("empty file name"));
  const QFileInfo target(path);
  if (target.isDir()) return Fail(WriteError::CannotCreate, SystemError(EISDIR));
  if (target.exists() || target.isSymLink()) return Fail(WriteError::Exists, SystemError(EEXIST));
  const QByteArray targetName = QFile::encodeName(path);
  const QByteArray folder = QFile::encodeName(target.absolutePath());

  // Where the file system has them, the data goes into a file without a name
  // that is linked in under the target name at the end: a kill at any moment
  // leaves nothing behind. Elsewhere a named temporary file beside the target.
  QByteArray temp;
  int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  const bool anonymous = fd >= 0;
  if (!anonymous) {
    if (errno == ENOENT || errno == ENOTDIR) return Fail(WriteError::CannotCreate, SystemError(errno));
    fd = CreateTemporary(path, &temp);
  }
  if (fd < 0) return Fail(WriteError::CannotCreate, SystemError(errno));
  bool ok = WriteAll(fd, data);
  int err = errno;
  if (ok) {
    int rc;
    do {
      rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    ok = rc == 0;
    err = errno;
  }
  int published = -1;
  if (ok && anonymous) {
    // Linking fails when the name exists: it never replaces a file.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    published = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, targetName.constData(), AT_SYMLINK_FOLLOW);
    err = errno;
  }
  if (::close(fd) != 0 && ok && !anonymous) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    if (!anonymous) ::unlink(temp.constData());
    return Fail(WriteError::WriteFailed, SystemError(err));
  }
  if (!anonymous) {
    published = PublishWithoutReplacing(temp, targetName);
    err = errno;
    if (published != 0) ::unlink(temp.constData());
  }
  if (published != 0) return Fail(err == EEXIST ? WriteError::Exists : WriteError::WriteFailed, SystemError(err));
  QString why;
  if (!SyncFolder(target.absolutePath(), &why)) return Fail(WriteError::FolderNotSynced, why);
  return {};
}

}  // namespace vlm
