#pragma once
// Commits and returns to the committed state, told to the user. The copies
// (store/Copies.h) store the sheet and return what happened; these call them
// and tell it through the host, in the order the user sees it.
#include <QString>

#include <functional>

#include "model/Editor.h"
#include "store/Copies.h"

namespace vlm {

// CommitSheet told: a failed write's message, then the commit's message in
// the status line, then a repaint.
void CommitChange(Editor& ed, const QString& message);
// CommitSheetText told: a failed write's message, a repaint, the status.
void CommitTextChange(Editor& ed, const QString& message);
// ReturnToCommittedSheet told: without a committed state the message that the
// sheet was closed and the resize step; otherwise as every read of a sheet.
void ReloadCurrentCopy(Editor& ed);
// The layout of an edit: a layout that fails (EditFailed) shows "Ошибка(3)."
// and returns the sheet to the stored copy. False when it failed or the
// scheme had no icons left.
bool RelayoutOrReload(Editor& ed, Scheme* s, bool fullMerge);
void RelayoutSheetOrReload(Editor& ed, bool fullMerge);
// What a write of a copy that came back late tells: its message, the status
// " Копия не записана" when it failed, a repaint when the unstored mark changed
// or it failed.
void TellCopyWrite(Editor& ed, const CopyResult& r);
// StartCopyWriter of the store with TellCopyWrite telling the outcomes.
void StartCopyWriter(Editor& ed, std::function<void()> writeDone);

}  // namespace vlm
