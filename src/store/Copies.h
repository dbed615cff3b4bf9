#pragma once
// Commits and the numbered copies in the "TMP" folder of the program folder.
#include <QDateTime>
#include <QString>

#include "model/Editor.h"

namespace vlm {

// A new copy above every copy in "TMP", created without ever replacing a file
// (another editor may use the same folder). A commit also makes the sheet's
// state the committed one (CommittedSheet), stored or not; Unstored tells.
void CommitChange(Editor& ed, const QString& message);
// Rewrites the shown copy when this editor wrote it and it is unchanged on
// disk; otherwise the change goes into a new copy.
void CommitTextChange(Editor& ed, const QString& message);
// Returns the sheet to the committed state, from memory.
void ReloadCurrentCopy(Editor& ed);
// The layout of an edit: a layout that fails (EditFailed) returns the sheet to
// the stored copy. False when it failed or the scheme had no icons left.
bool RelayoutOrReload(Editor& ed, Scheme* s, bool fullMerge);
void RelayoutSheetOrReload(Editor& ed, bool fullMerge);
void ScanCopies(Editor& ed);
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
