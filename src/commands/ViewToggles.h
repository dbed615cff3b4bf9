#pragma once
// The view toggles of "Правка": editing, notes, the assembly line, marks,
// identifier or number, and removing the marks.
#include "model/Editor.h"

namespace vlm {

void ToggleEditing(Editor& ed);
void ToggleNotes(Editor& ed);
void ToggleAssemblyLine(Editor& ed);
void ToggleMarkEditing(Editor& ed);
void ToggleIdentOrNumber(Editor& ed);
void ClearMarks(Editor& ed);

}  // namespace vlm
