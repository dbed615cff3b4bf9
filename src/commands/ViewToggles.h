#pragma once
// The view toggles of "Правка": editing, notes, the assembly line, marks,
// identifier or number, and removing the marks.
#include "model/Editor.h"

namespace vlm {

// EditAllowed: "Изменение" is ticked and the newest copy is shown.
bool ComputeEditAllowed(const Editor& ed);

void M31Click(Editor& ed);
void M32Click(Editor& ed);
void M32AClick(Editor& ed);
void M32BClick(Editor& ed);
void M32CClick(Editor& ed);
void New39Click(Editor& ed);

}  // namespace vlm
