#pragma once
// Commits and the numbered copies in the "TMP" folder of the program folder.
#include <QString>

#include "model/Editor.h"

namespace vlm {

void CommitChange(Editor& ed, const QString& message);
void CommitTextChange(Editor& ed, const QString& message);
void ReloadCurrentCopy(Editor& ed);
// The layout of an edit: a layout that fails (EditFailed) returns the sheet to
// the stored copy. False when it failed or the scheme had no icons left.
bool RelayoutOrReload(Editor& ed, Scheme* s, bool fullMerge);
void RelayoutSheetOrReload(Editor& ed, bool fullMerge);
void ScanCopies(Editor& ed);
// ProgramDir + "/TMP/VLM" + five upper-case hex digits + ".TMP".
QString CopyFileName(const Editor& ed, int n);

// The largest copy number a five-digit name can hold (VLMFFFFF.TMP). A commit
// beyond it is refused with a message; nothing wraps around.
constexpr int kLastCopyNumber = 0xFFFFF;

}  // namespace vlm
