#pragma once
// The view toggles of "Правка": editing, notes, the assembly line, marks,
// identifier or number, and removing the marks.
#include "model/Editor.h"

namespace vlm {

void ToggleEditing(Editor& ed);
void ToggleNotes(Editor& ed);
void ToggleAssemblyLine(ViewState& view);
void ToggleMarkEditing(ViewState& view);
void ToggleIdentOrNumber(Editor& ed);
void ClearMarks(Editor& ed);

}  // namespace vlm
