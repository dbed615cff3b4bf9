#pragma once
// The view's scale: "Масштаб: крупнее", "Масштаб: мельче", "Масштаб: 100 %".
// The field is painted at the scale; clicks are mapped back to field
// coordinates, and the exports and every rule stay at 100 %.
#include <vector>

#include "model/Editor.h"

namespace vlm {

// The steps of the two commands, in percent, smallest first.
const std::vector<int>& ZoomSteps();
// The next step above or below `percent` (`percent` itself at the ends).
int NextZoom(int percent, bool larger);
// Each sets Editor::ZoomPercent, reports the scale in status panel 1 and
// repaints; ZoomReset also puts the field back at its home position.
void ZoomIn(Editor& ed);
void ZoomOut(Editor& ed);
void ZoomReset(Editor& ed);

}  // namespace vlm
