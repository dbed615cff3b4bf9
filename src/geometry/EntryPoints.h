#pragma once
#include "model/Editor.h"

namespace vlm {

// Recomputes EntryRight and EntryBelow of the scheme's icons.
void MarkEntryPoints(SheetDocument& doc, Scheme* s);
// The same, given the scheme's icons (SchemeIcons) as they stand.
void MarkEntryPoints(SheetDocument& doc, Scheme* s, const std::vector<Icon*>& listed);

}  // namespace vlm
