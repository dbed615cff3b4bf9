#pragma once
// New icons: created with their initial texts and extents, and measured.
#include "model/Editor.h"

namespace vlm {

// Icon creation: a new icon of the kind at (x, y) in the scheme (may be nullptr
// while a sheet is read), with its initial texts and extents, measured.
Icon* CreateIcon(Editor& ed, uint8_t kind, int x, int y, Scheme* scheme);

}  // namespace vlm
