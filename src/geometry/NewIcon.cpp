/*
 * Builds a new icon, hands it to the document's icon list under a fresh identifier, gives it
 * default texts and horizontal extent by kind, and measures it. The returned pointer stays owned
 * by the document.
 */
#include "geometry/NewIcon.h"

#include "geometry/Sizing.h"
#include "model/CommaList.h"
#include "model/Kinds.h"
#include "model/Ops.h"

namespace vlm {

Icon* CreateIcon(Editor& ed, uint8_t kind, int x, int y, Scheme* scheme) {
  auto icon = std::make_unique<Icon>();
  Icon* e = icon.get();
  e->Kind = kind;
  e->X = x;
  e->Y = y;
  e->Owner = scheme;
  e->Id = NewId(ed.doc);
  // The default extent is three units on each side of X; kinds that start at an anchor are given
  // zero on the left and six units on the right instead.
  e->DxLeft = -3 * ed.doc.UnitSize;
  e->DxRight = 3 * ed.doc.UnitSize;
  const bool known = ed.doc.IdsKnown();
  ed.doc.IconList.push_back(std::move(icon));
  ed.doc.IconListChanged();
  // Whether identifiers are tracked is read before the push and IconListChanged, and the new
  // identifier is marked taken only when they were.
  if (known) ed.doc.IdTaken(e->Id);
  const QString id = QString::number(e->Id);
  if (kind == ikEnd) {
    e->Text1 = QStringLiteral("Конец");
  } else if (kind != ikNode) {
    const QString p1 = IconText1Prefix(kind);
    if (!p1.isEmpty()) e->Text1 = p1 + QLatin1Char('_') + id;
    const QString p2 = IconText2Prefix(kind);
    if (!p2.isEmpty()) e->Text2 = p2 + QLatin1Char('_') + id;
  }
  if (StartsAtAnchor(kind)) {
    e->DxLeft = 0;
    e->DxRight = 6 * ed.doc.UnitSize;
  }
  if (kind == ikTextAssembly) e->AssemblyData = EncodeCommaList({ed.settings.AssemblyOutputFile, ed.settings.AssemblyCommand});
  // Measuring comes last because the text heights depend on the texts and the DxLeft/DxRight width
  // set above.
  MeasureIcon(ed, e);
  return e;
}

}  // namespace vlm
