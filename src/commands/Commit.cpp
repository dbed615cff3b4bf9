/*
 * The functions wrap the store's commit, reload and layout calls, then tell the user the outcome
 * through the host. A message box comes first, then the status line and a repaint. Layout outcomes
 * go through Report. An edit that set EditFailed sends the sheet back to the committed copy
 * through ReloadCurrentCopy.
 */
#include "commands/Commit.h"

#include "commands/Reports.h"
#include "geometry/Layout.h"

namespace vlm {

namespace {

void ShowCopyMessage(Editor& ed, const CopyResult& r) {
  if (!r.message.isEmpty()) ed.host().ShowMessage(r.message);
}

}  // namespace

void CommitChange(Editor& ed, const QString& message) { TellCopyWrite(ed, CommitSheet(ed, message)); }

void CommitTextChange(Editor& ed, const QString& message) {
  const CopyResult r = CommitSheetText(ed, message);
  ShowCopyMessage(ed, r);
  // The text commit repaints before setting the status, the opposite order to TellCopyWrite.
  if (r.repaint) ed.host().RequestRepaint();
  if (r.showStatus) ed.host().SetStatus(1, r.status);
}

void TellCopyWrite(Editor& ed, const CopyResult& r) {
  ShowCopyMessage(ed, r);
  if (r.showStatus) ed.host().SetStatus(1, r.status);
  if (r.repaint) ed.host().RequestRepaint();
}

void ReloadCurrentCopy(Editor& ed) {
  const ReloadResult r = ReturnToCommittedSheet(ed);
  if (!r.closed) {
    (void)Report(ed, r.read);
    return;
  }
  ed.host().ShowMessage(r.read.message);
  ed.host().RequestResize();
}

bool RelayoutOrReload(Editor& ed, Scheme* s, bool fullMerge) {
  if (Report(ed, LayOutScheme(ed, s, fullMerge))) return true;
  // Only EditFailed triggers a reload. A layout that returns false without failing, such as an
  // emptied scheme, keeps the sheet as it stands.
  if (ed.edit.EditFailed) ReloadCurrentCopy(ed);
  return false;
}

void RelayoutSheetOrReload(Editor& ed, bool fullMerge) {
  (void)Report(ed, LayOutSheet(ed, fullMerge));
  if (ed.edit.EditFailed) ReloadCurrentCopy(ed);
}

void StartCopyWriter(Editor& ed, std::function<void()> writeDone) {
  // The store's writer gets TellCopyWrite as its callback, so late write results are told the same
  // way as commits.
  StartCopyWriter(ed, std::move(writeDone), TellCopyWrite);
}

}  // namespace vlm
