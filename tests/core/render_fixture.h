#pragma once
// Small sheets for the drawing tests.
#include "TestSupport.h"
#include "geometry/SchemeBounds.h"

namespace vlm::test {

// An open sheet with one scheme of the kind; icons are placed by hand.
struct DrawSheet {
  TestEditor te;
  Scheme* s = nullptr;
  explicit DrawSheet(uint8_t schemeKind = skPrimitive, bool fixed = false) : te(fixed) {
    te.NewSheet();
    te->doc.CurrentSheet->FileName = QStringLiteral("/tmp/plan.vlm");
    s = CreateScheme(te->doc, schemeKind);
  }
  Editor& ed() { return *te; }
  Icon* Make(uint8_t kind, int x, int y) { return CreateIcon(*te, kind, x, y, s); }
  void Bounds() { UpdateSchemeBounds(*te, s); }
};

}  // namespace vlm::test
