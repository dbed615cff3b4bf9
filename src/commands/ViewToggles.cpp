#include "commands/ViewToggles.h"

#include "store/Copies.h"

namespace vlm {

void ToggleEditing(Editor& ed) {
  ed.ChangeChecked = !ed.ChangeChecked;
  ed.host().SetStatus(1, ed.ChangeChecked ? QStringLiteral(" Установлен режим: Редактирование верхней копии")
                                          : QStringLiteral(" Установлен режим: Просмотр"));
}

void ToggleNotes(Editor& ed) {
  ed.NotesChecked = !ed.NotesChecked;
  ed.host().RequestRepaint();
  ed.host().SetStatus(1, ed.NotesChecked ? QStringLiteral(" Установлен режим: Графика с примечаниями")
                                         : QStringLiteral(" Установлен режим: Графика без примечаний"));
}

void ToggleAssemblyLine(Editor& ed) { ed.AssemblyLineChecked = !ed.AssemblyLineChecked; }

void ToggleMarkEditing(Editor& ed) { ed.MarksChecked = !ed.MarksChecked; }

void ToggleIdentOrNumber(Editor& ed) {
  ed.IdentChecked = !ed.IdentChecked;
  ed.host().RequestRepaint();
}

void ClearMarks(Editor& ed) {
  if (ed.SelKind == selSheet) {
    for (const auto& e : ed.IconList) e->Marked = false;
  } else if (ed.SelKind == selScheme) {
    for (const auto& e : ed.IconList)
      if (e->Owner == ed.SelScheme) e->Marked = false;
  } else {
    return;
  }
  CommitTextChange(ed, QStringLiteral(" Удалены все метки"));
}

}  // namespace vlm
