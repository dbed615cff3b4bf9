#pragma once
#include "model/Editor.h"

namespace vlm {

// Recomputes the scheme's rectangle from its icons (nodes of a Gnome left out,
// one unit more on every side when framed) and, in a Gnome, the SchemeHead of
// every icon hanging under a node. A scheme without icons is destroyed; the
// result is false then.
bool UpdateSchemeBounds(Editor& ed, Scheme* s);
// The same, given the scheme's icons (SchemeIcons) as they stand.
bool UpdateSchemeBounds(Editor& ed, Scheme* s, const std::vector<Icon*>& icons);
// Moves every icon of the scheme and its rectangle so that its top-left corner
// becomes (left, top).
void MoveSchemeTo(SheetDocument& doc, Scheme* s, int left, int top);
void MoveSchemeTo(SheetDocument& doc, Scheme* s, int left, int top, const std::vector<Icon*>& icons);

}  // namespace vlm
