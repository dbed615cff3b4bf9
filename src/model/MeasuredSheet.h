#pragma once
// What sizing reads: the document (its size units) and the measurer of its
// graphics font. An editor gives one of itself wherever one is wanted, so a
// caller holding the whole editor passes it unchanged, while the sizing code
// sees only these two.
#include "model/Editor.h"

namespace vlm {

struct MeasuredSheet {
  const SheetDocument& doc;
  TextMeasurer& measurer;

  MeasuredSheet(const SheetDocument& d, TextMeasurer& m) : doc(d), measurer(m) {}
  MeasuredSheet(const Editor& ed) : doc(ed.doc), measurer(ed.measurer()) {}  // NOLINT: implicit by design
};

}  // namespace vlm
