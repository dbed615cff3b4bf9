#pragma once
// The plain form of the layout: one-pixel moves, a full restart and a fresh
// sort after each. It is slow and serves as the yardstick of the editor's
// layout in the tests and benchmarks; the editor itself never calls it.
#include "model/Editor.h"

namespace vlm {

bool RelayoutReference(Editor& ed, Scheme* s, bool fullMerge);
// Every scheme by the plain form, then the schemes arranged one pixel per
// step with their icons moved at each step.
void RelayoutSheetReference(Editor& ed, bool fullMerge);
// The editor's own layout (LayOutScheme, LayOutSheet) in the same shape:
// true when the scheme was laid out; the message of a failure is not shown.
bool RelayoutProduction(Editor& ed, Scheme* s, bool fullMerge);
void RelayoutSheetProduction(Editor& ed, bool fullMerge);
// The arrangement of schemes alone, as first written: every one-pixel step
// moves the icons of each scheme that moves.
void ArrangeSchemesReference(Editor& ed);

}  // namespace vlm
