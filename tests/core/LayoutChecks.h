#pragma once
// Checks of a laid-out scheme: the spacing rules the layout promises.
#include <QString>
#include <vector>

#include "model/Editor.h"

namespace vlm::test {

// Empty when every line keeps at least one unit from its neighbours and its
// nearest left and upper neighbours are exactly one unit away (with the
// exceptions: lines with nothing on that side, lines headed by a timer
// synchronizer or a left comment, Addresses of a Silhouette); otherwise a
// description of the first fault.
QString CheckSpacing(const Editor& ed, const Scheme* s);

// A text of every icon's kind, position, extents, links and flags, for
// comparing two editors built the same way.
QString DescribeScheme(const Editor& ed, const Scheme* s);

}  // namespace vlm::test
