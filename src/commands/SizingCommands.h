#pragma once
// The four commands that change the width of the selected icon or shift its
// box against its anchor.
#include "model/Editor.h"

namespace vlm {

void NarrowIcon(Editor& ed);
void WidenIcon(Editor& ed);
void ShiftIconLeft(Editor& ed);
void ShiftIconRight(Editor& ed);

// |wider| presses of "Икона больше" (wider > 0) or "Икона меньше", then
// |shift| of ">[]>" (shift > 0) or "<[]<" on e, each under the limits of the
// buttons, without the layout and the copy each press ends with (the caller
// lays the scheme out). False at the first press the limits refuse.
bool PressSizeButtons(Editor& ed, Icon* e, int wider, int shift);

// How many presses of "Икона больше" (*wider > 0) or "Икона меньше"
// (*wider < 0), then of the shifts ">[]>" (*shift > 0) or "<[]<" (*shift < 0),
// lead from the box of a new icon of e's kind to e's box. A Mnemo block's
// steps are those of its right edge, counted after its Pointer's. A box no
// presses lead to gives the nearest steps.
void WidthSteps(const SheetDocument& doc, const Icon* e, int* wider, int* shift);

}  // namespace vlm
