#include "commands/Zoom.h"

#include <algorithm>

namespace vlm {

namespace {

void SetZoom(Editor& ed, int percent) {
  ed.view.ZoomPercent = std::clamp(percent, ZoomMin, ZoomMax);
  ed.host().SetStatus(1, QStringLiteral(" Масштаб %1 %").arg(ed.view.ZoomPercent));
  ed.host().RequestRepaint();
}

}  // namespace

const std::vector<int>& ZoomSteps() {
  static const std::vector<int> steps = {25, 50, 75, 100, 125, 150, 200, 250, 300, 400};
  return steps;
}

int NextZoom(int percent, bool larger) {
  const std::vector<int>& s = ZoomSteps();
  if (larger) {
    for (int z : s)
      if (z > percent) return z;
    return std::min(percent, s.back());
  }
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (*it < percent) return *it;
  return std::max(percent, s.front());
}

void ZoomIn(Editor& ed) { SetZoom(ed, NextZoom(ed.view.ZoomPercent, true)); }
void ZoomOut(Editor& ed) { SetZoom(ed, NextZoom(ed.view.ZoomPercent, false)); }
void ZoomReset(Editor& ed) {
  SetZoom(ed, 100);
  // The field comes back to its home position too, wherever the wheel or a
  // drag has left it.
  ed.host().RequestResize();
}

}  // namespace vlm
