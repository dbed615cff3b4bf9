/*
 * Builds a Shape: each listed kind is created at one point in s, then its links are applied in
 * order.
 */
#include "commands/Shapes.h"

#include "geometry/NewIcon.h"
#include "model/Ops.h"

namespace vlm {

std::vector<Icon*> BuildShape(Editor& ed, Scheme* s, int x, int y, const Shape& shape, Icon* above, Icon* below) {
  std::vector<Icon*> icons;
  icons.reserve(shape.kinds.size());
  for (uint8_t kind : shape.kinds) icons.push_back(CreateIcon(ed, kind, x, y, s));
  // Negative ends map to the two given line icons; the others index the new icons.
  const auto at = [&](int end) { return end == kAbove ? above : end == kBelow ? below : icons[size_t(end)]; };
  for (const ShapeLink& l : shape.links) LinkIcons(at(l.from), l.dir, at(l.to));
  return icons;
}

}  // namespace vlm
