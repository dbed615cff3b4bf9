#pragma once
#include "model/Editor.h"

namespace vlm {

// Recomputes EntryRight and EntryBelow of the scheme's icons.
void MarkEntryPoints(Editor& ed, Scheme* s);

}  // namespace vlm
