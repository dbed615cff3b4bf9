#include "store/SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vlm {

namespace {

// Makes the rename itself durable: the folder's entry is synced after the new
// file has replaced the old one.
bool SyncFolder(const QString& folder, QString* why) {
  const QByteArray path = QFile::encodeName(folder);
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = QString::fromLocal8Bit(std::strerror(errno));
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
    *why = QString::fromLocal8Bit(std::strerror(err));
    return false;
  }
  return true;
}

WriteResult Fail(WriteError e, const QString& why) {
  WriteResult r;
  r.error = e;
  r.detail = why;
  return r;
}

}  // namespace

bool IsWriteProtected(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return false;
  if (fi.isDir()) return true;
  if (!(fi.permissions() & QFileDevice::WriteOwner)) return true;
  return !fi.isWritable();
}

WriteResult SafeWriteFile(const QString& path, const QByteArray& data) {
  const QFileInfo target(path);
  if (path.isEmpty()) return Fail(WriteError::CannotCreate, QStringLiteral("empty file name"));
  if (target.exists() && IsWriteProtected(path))
    return Fail(WriteError::CannotCreate, QStringLiteral("the file is write-protected"));

  QSaveFile f(path);
  // Never fall back to writing the target in place: a failure would then
  // destroy the old content.
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return Fail(WriteError::CannotCreate, f.errorString());

  // One write of the whole buffer; a full disk may cut it short without an
  // error, so the count is what decides.
  const qint64 written = f.write(data);
  if (written != data.size()) {
    const QString why = f.error() != QFileDevice::NoError ? f.errorString()
                                                          : QStringLiteral("short write (disk full?)");
    f.cancelWriting();
    f.commit();  // discards the temporary file
    return Fail(WriteError::WriteFailed, why);
  }
  if (!f.commit()) return Fail(WriteError::WriteFailed, f.errorString());

  QString why;
  if (!SyncFolder(target.absolutePath(), &why)) return Fail(WriteError::WriteFailed, why);
  return {};
}

}  // namespace vlm
