#pragma once
// Checks of a laid-out scheme: the spacing rules the layout promises.
#include <QString>
#include <vector>

#include "model/Editor.h"

namespace vlm::test {

// Empty when every line keeps at least one unit from its neighbours and its
// nearest left and upper neighbours are exactly one unit away (with the
// exceptions: lines with nothing on that side, Addresses of a Silhouette),
// sideways a host and its side icons counting as one box; and when every side
// icon stands one unit beside the icon it hangs on, with its box and its
// connector at least a unit from every box and connector of another line.
// Otherwise a description of the first fault.
QString CheckSpacing(const Editor& ed, const Scheme* s);

// A text of every icon's kind, position, extents, links and flags, for
// comparing two editors built the same way.
QString DescribeScheme(const Editor& ed, const Scheme* s);

// The two forms of the layout that every rule test runs: the one-pixel
// reference and the editor's own.
struct LayoutForm {
  const char* name;
  bool (*run)(Editor&, Scheme*, bool);
};
extern const LayoutForm kLayoutForms[2];

}  // namespace vlm::test
