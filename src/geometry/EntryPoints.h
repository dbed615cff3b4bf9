#pragma once
#include "model/Editor.h"

namespace vlm {

// Recomputes EntryRight and EntryBelow of the scheme's icons.
void MarkEntryPoints(SheetDocument& doc, Scheme* s);

}  // namespace vlm
