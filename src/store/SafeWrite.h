#pragma once
// The one writer of every file the program produces: the data goes into a
// temporary file beside the target, every write's count is checked, the file
// is flushed and renamed over the target and the folder is synced. On any
// failure the target keeps its old content, no temporary file is left and the
// result says why.
#include <QByteArray>
#include <QString>

namespace vlm {

enum class WriteError {
  None,
  CannotCreate,   // the file could not be created (folder missing, protected file)
  WriteFailed,    // created, but writing, flushing or renaming failed (disk full...)
};

struct WriteResult {
  WriteError error = WriteError::None;
  QString detail;  // the system's reason, for the message
  bool ok() const { return error == WriteError::None; }
};

WriteResult SafeWriteFile(const QString& path, const QByteArray& data);

// An existing file that must not be replaced: it has no owner-write permission
// (the read-only attribute of this system) or this user cannot write it. The
// writer refuses such a file even when the folder would let it rename a new
// file over it, and even when run by the administrator.
bool IsWriteProtected(const QString& path);

}  // namespace vlm
