#pragma once
// The plain form of the layout: one-pixel moves, a full restart and a fresh
// sort after each. It is slow and serves as the yardstick of Relayout in the
// tests and benchmarks; the editor itself never calls it.
#include "model/Editor.h"

namespace vlm {

bool RelayoutReference(Editor& ed, Scheme* s, bool fullMerge);

}  // namespace vlm
