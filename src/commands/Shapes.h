#pragma once
// Pieces of chart stated as data: the icons a template or an atom creates, in
// creation order, and the links that join them to each other and to the line
// they are spliced into. One builder reads them all.
#include <vector>

#include "model/Editor.h"

namespace vlm {

// Ends of a link: a new icon by its place in `Shape::kinds`, or one of the two
// icons of the line an atom is spliced into.
enum ShapeEnd : int {
  kAbove = -1,  // the icon above the entry point
  kBelow = -2,  // its old lower neighbour
};

struct ShapeLink {
  int from;
  Dir dir;
  int to;
};

struct Shape {
  std::vector<uint8_t> kinds;
  std::vector<ShapeLink> links;
};

// Creates the shape's icons at (x, y) in scheme s, in order, and links them;
// `above` and `below` stand for kAbove and kBelow. Returns the new icons.
std::vector<Icon*> BuildShape(Editor& ed, Scheme* s, int x, int y, const Shape& shape, Icon* above = nullptr,
                              Icon* below = nullptr);

}  // namespace vlm
