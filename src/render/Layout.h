#pragma once
// Scheme layout: turns the rough picture an edit leaves into the regular one,
// with every gap between neighbouring lines exactly one unit.
#include "model/Editor.h"

namespace vlm {

// Lays out one scheme; false when it failed (the current copy was reloaded) or
// the scheme was destroyed because it had no icons left.
bool Relayout(Editor& ed, tDr* s, bool fullMerge);
// Every scheme, then the arrangement of the schemes on the sheet.
void RelayoutSheet(Editor& ed, bool fullMerge);

}  // namespace vlm
