#pragma once
// Scheme layout: turns the rough picture an edit leaves into the regular one,
// with every gap between neighbouring lines exactly one unit.
#include "model/Editor.h"

namespace vlm {

// Lays out one scheme; false when it failed (EditFailed set: the links cannot
// be satisfied, and the caller returns to the stored copy) or the scheme was
// destroyed because it had no icons left.
bool Relayout(Editor& ed, Scheme* s, bool fullMerge);
// Every scheme, then the arrangement of the schemes on the sheet. Stops at the
// first scheme whose layout fails (EditFailed set).
void RelayoutSheet(Editor& ed, bool fullMerge);

}  // namespace vlm
