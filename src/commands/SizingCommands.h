#pragma once
// The four commands that change the width of the selected icon or shift its
// box against its anchor.
#include "model/Editor.h"

namespace vlm {

void NarrowIcon(Editor& ed);
void WidenIcon(Editor& ed);
void ShiftIconLeft(Editor& ed);
void ShiftIconRight(Editor& ed);

}  // namespace vlm
