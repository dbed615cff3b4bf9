/*
 * Flips the view flags in ed.view, and some of the toggles also repaint the field or report the
 * new mode in status panel 1. ClearMarks clears the marks of the sheet's or the selected scheme's
 * icons and commits the change.
 */
#include "commands/ViewToggles.h"

#include "commands/Commit.h"

namespace vlm {

void ToggleEditing(Editor& ed) {
  // Only the flag and the status change; no repaint is requested.
  ed.view.ChangeChecked = !ed.view.ChangeChecked;
  ed.host().SetStatus(1, ed.view.ChangeChecked ? QStringLiteral(" Установлен режим: Редактирование верхней копии")
                                          : QStringLiteral(" Установлен режим: Просмотр"));
}

void ToggleNotes(Editor& ed) {
  ed.view.NotesChecked = !ed.view.NotesChecked;
  ed.host().RequestRepaint();
  ed.host().SetStatus(1, ed.view.NotesChecked ? QStringLiteral(" Установлен режим: Графика с примечаниями")
                                         : QStringLiteral(" Установлен режим: Графика без примечаний"));
}

// These two flip the flag alone, without repaint or status; the caller decides what follows.
void ToggleAssemblyLine(ViewState& view) { view.AssemblyLineChecked = !view.AssemblyLineChecked; }

void ToggleMarkEditing(ViewState& view) { view.MarksChecked = !view.MarksChecked; }

void ToggleIdentOrNumber(Editor& ed) {
  ed.view.IdentChecked = !ed.view.IdentChecked;
  ed.host().RequestRepaint();
}

void ClearMarks(Editor& ed) {
  // With the sheet selected every icon is unmarked, with a scheme only the icons it owns; any
  // other selection changes nothing and commits nothing.
  if (ed.selection.SelKind == selSheet) {
    for (const auto& e : ed.doc.IconList) e->Marked = false;
  } else if (ed.selection.SelKind == selScheme) {
    for (const auto& e : ed.doc.IconList)
      if (e->Owner == ed.selection.SelScheme) e->Marked = false;
  } else {
    return;
  }
  // The commit runs even when no icon was marked.
  CommitTextChange(ed, QStringLiteral(" Удалены все метки"));
}

}  // namespace vlm
