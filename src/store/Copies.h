#pragma once
// Commits and the numbered copies in the "TMP" folder of the program folder.
#include <QDateTime>
#include <QString>

#include <functional>

#include "model/Editor.h"
#include "store/SheetFile.h"

namespace vlm {

// What a commit or a write of a copy has to tell the user. The store never
// talks to the user: the command tells it (commands/Commit.h), the message
// first.
struct [[nodiscard]] CopyResult {
  // A failed write (or one whose folder could not be synced), or the copy
  // numbers exhausted; empty: nothing to show.
  QString message;
  // Field 1 of the status line is set to `status` (a commit's message, or
  // " Копия не записана" when a write that came back late failed).
  bool showStatus = false;
  QString status;
  // The sheet or the title has to be drawn again.
  bool repaint = false;
};

// A new copy above every copy in "TMP", created without ever replacing a file
// (another editor may use the same folder). A commit also makes the sheet's
// state the committed one (CommittedSheet), stored or not; Unstored tells.
// The sheet is encoded at once; the write is made at once, or, once
// StartCopyWriter has run, handed to the writer's thread (the commit returns
// before the disk is touched; the outcome comes back by CollectCopyWrites).
// Nothing to tell without a selection or a sheet; otherwise the status is the
// commit's message and the sheet is drawn again.
CopyResult CommitSheet(Editor& ed, const QString& message);
// Rewrites the shown copy when this editor wrote it and it is unchanged on
// disk; otherwise the change goes into a new copy.
CopyResult CommitSheetText(Editor& ed, const QString& message);

// What a return to the committed state did.
struct [[nodiscard]] ReloadResult {
  // No state was committed: the sheet was closed, and read.message says so
  // (then the resize step is due).
  bool closed = false;
  // Otherwise: the committed bytes read back.
  SheetRead read;
};
// Returns the sheet to the committed state, from memory.
ReloadResult ReturnToCommittedSheet(Editor& ed);
// Waits for the writes in flight first.
void ScanCopies(Editor& ed);

// Tells the user what a write that came back late has to tell; the commands
// give it (commands/Commit.h).
using CopyTeller = void (*)(Editor& ed, const CopyResult& r);

// From now on the copies are written by a thread of their own, in the order of
// the commits (store/CopyWriter.h). `writeDone` is called on that thread after
// every write; the window answers it with CollectCopyWrites on its own thread.
// `tell` is called with the outcome of every write collected, on the editor's
// thread.
void StartCopyWriter(Editor& ed, std::function<void()> writeDone, CopyTeller tell);
// Applies the outcomes of the writes finished so far, oldest first: the copy
// counters and the unstored mark; after each, `tell` (StartCopyWriter) is
// given a failed write's message, the status " Копия не записана" and whether
// the title is shown again. On the editor's thread only.
void CollectCopyWrites(Editor& ed);
// Waits for every write in flight and applies the outcomes. Whatever reads the
// copies, shows another copy or gives up the sheet calls it first: closing,
// opening or making a sheet, "<<" and ">>", the copy lists, saving, the end
// of a command-line run. Nothing to wait for without the writer's thread.
void FlushCopies(Editor& ed);
bool CopyWritesInFlight(const Editor& ed);
// Waits for the writes and ends the thread; later commits write at once.
void StopCopyWriter(Editor& ed);
// Removes what an interrupted write of a copy left in "TMP" (a copy's name,
// "." and six letters or digits) when it is at least kStaleTemporarySeconds
// old at `now`; returns how many were removed.
constexpr int kStaleTemporarySeconds = 60;
int RemoveStaleTemporaryCopies(const Editor& ed, const QDateTime& now = QDateTime::currentDateTime());
// ProgramDir + "/TMP/VLM" + five upper-case hex digits + ".TMP".
QString CopyFileName(const Editor& ed, int n);

// The largest copy number a five-digit name can hold (VLMFFFFF.TMP). A commit
// beyond it is refused with a message; nothing wraps around.
constexpr int kLastCopyNumber = 0xFFFFF;

}  // namespace vlm
