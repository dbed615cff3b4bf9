#pragma once
// The one writer of every file the program produces: the data goes into a
// temporary file beside the target, every write's count is checked, the file
// is flushed and renamed over the target and the folder is synced. On any
// failure the target keeps its old content, no temporary file is left and the
// result says why.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace vlm {

enum class WriteError {
  None,
  CannotCreate,     // the file could not be created (folder missing, protected file)
  WriteFailed,      // created, but writing, flushing or renaming failed (disk full...)
  Exists,           // SafeCreateFile only: a file of that name is there already
  NotRegularFile,   // the name is taken by a device, a pipe or a socket: it is never replaced
  FolderNotSynced,  // the new file is in place, but its folder could not be synced
};

struct WriteResult {
  WriteError error = WriteError::None;
  QString detail;  // the system's reason, for the message
  bool ok() const { return error == WriteError::None; }
  // The target holds the new content (perhaps with its folder not yet synced).
  bool written() const { return error == WriteError::None || error == WriteError::FolderNotSynced; }
};

// Writes the file, replacing a regular file that is there. A device, a pipe
// or a socket under the name (a symbolic link followed) is refused with
// NotRegularFile and left as it is: it is neither replaced by a file nor
// written to.
WriteResult SafeWriteFile(const QString& path, const QByteArray& data);

// Writes the file as SafeWriteFile does, its data made as it goes: `produce`
// writes into the device it is given (gathered in pieces of a bounded size,
// every write's count checked) and returns false when it could not make the
// data. Then nothing is replaced, the result is WriteFailed and `produced`
// (when given) false; a failed write leaves `produced` true.
using ProduceData = std::function<bool(QIODevice& out)>;
WriteResult SafeWriteFileFrom(const QString& path, const ProduceData& produce, bool* produced = nullptr);

// The reason given for NotRegularFile, for the messages.
QString NotRegularFileReason();
// For a message that names the file: a new line with that reason when the
// result is NotRegularFile, else nothing.
QString SpecialFileNote(const WriteResult& r);

// True when the name (a symbolic link followed) is taken by something that is
// neither a regular file nor a folder: a device, a pipe or a socket.
bool IsSpecialFile(const QString& path);

// Writes a new file and never replaces one: when the name is taken (also by a
// file another process puts there at the same moment) the result is Exists and
// nothing was changed. The complete file appears under its name at once.
WriteResult SafeCreateFile(const QString& path, const QByteArray& data);

// The temporary files of both writers are the target's name, "." and six
// letters or digits. True for such a name of the given target file name.
bool IsTemporaryNameOf(const QString& name, const QString& targetName);

// An existing file that must not be replaced: it has no owner-write permission
// (the read-only attribute of this system) or this user cannot write it. The
// writer refuses such a file even when the folder would let it rename a new
// file over it, and even when run by the administrator.
bool IsWriteProtected(const QString& path);

// Fault injection for tests: replaces the folder sync (true when synced,
// *why set otherwise); nullptr restores the real one.
using FolderSyncFunction = bool (*)(const QString& folder, QString* why);
void SetFolderSyncForTesting(FolderSyncFunction f);

}  // namespace vlm
