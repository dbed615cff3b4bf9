/*
 * Keeps a scheme's rectangle in step with its icons. The update rebuilds the rectangle from the
 * icons' boxes, and the move shifts the icons and the rectangle by one offset. Each comes in two
 * forms: one fetches the scheme's icons itself, and the other takes them ready.
 */
#include "geometry/SchemeBounds.h"

#include <algorithm>
#include <climits>

#include "model/Ops.h"

namespace vlm {

bool UpdateSchemeBounds(Editor& ed, Scheme* s) {
  if (!s) return false;
  return UpdateSchemeBounds(ed, s, ed.doc.SchemeIcons(s));
}

bool UpdateSchemeBounds(Editor& ed, Scheme* s, const std::vector<Icon*>& icons) {
  if (!s) return false;
  // An empty scheme is destroyed here, so callers must not use s after a false result from this
  // path.
  if (icons.empty()) {
    DestroyScheme(ed, s);
    return false;
  }
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  bool any = false;
  for (Icon* e : icons) {
    if (s->Kind == skGnome) {
      if (e->Kind == ikNode) continue;
      // In a Gnome, an icon is marked as a scheme head exactly when its Up is a node; the nodes
      // themselves neither get a mark nor widen the box.
      if (e->Up) e->SchemeHead = e->Up->Kind == ikNode;
    }
    any = true;
    l = std::min(l, e->BoxLeft());
    t = std::min(t, e->BoxTop());
    r = std::max(r, e->BoxRight());
    b = std::max(b, e->BoxBottom());
  }
  if (!any) l = t = r = b = 0;  // a Gnome of nodes only
  if (s->Framed) {
    const int U = ed.doc.UnitSize;
    l -= U;
    t -= U;
    r += U;
    b += U;
  }
  s->BoundLeft = l;
  s->BoundTop = t;
  s->BoundRight = r;
  s->BoundBottom = b;
  return true;
}

void MoveSchemeTo(SheetDocument& doc, Scheme* s, int left, int top) {
  if (!s) return;
  MoveSchemeTo(doc, s, left, top, doc.SchemeIcons(s));
}

void MoveSchemeTo(SheetDocument& doc, Scheme* s, int left, int top, const std::vector<Icon*>& icons) {
  (void)doc;
  if (!s) return;
  // The offset runs from the current corner: bounds at (10, 20) moved to (40, 20) shift every icon
  // and edge by dx 30, dy 0.
  const int dx = left - s->BoundLeft;
  const int dy = top - s->BoundTop;
  for (Icon* e : icons) {
    e->X += dx;
    e->Y += dy;
  }
  s->BoundLeft += dx;
  s->BoundRight += dx;
  s->BoundTop += dy;
  s->BoundBottom += dy;
}

}  // namespace vlm
