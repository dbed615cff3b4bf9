#include "geometry/EntryPoints.h"

#include <algorithm>

#include "model/Ops.h"

namespace vlm {

namespace {
bool NodeEntryBelow(const Scheme* s, Icon* e) {
  (void)s;
  Icon* d = e->Down;
  if (!TraitsOf(d->Kind).entryAbove) return false;
  if (d->Kind != ikNode) return true;
  Icon* t = WalkToEnd(e, dUp);
  if (t->Kind == ikNode && t->Left) {
    if (t->Left->Kind == ikPeriod) return false;
    if (t->Left->Kind == ikNode && t->Left->LoopMark) return false;
  }
  if (e->Left && e->Left->Kind == ikQuestion) return true;
  if (e->Up) return e->Up->EntryBelow;
  return false;
}
}  // namespace

void MarkEntryPoints(SheetDocument& doc, Scheme* s) {
  if (!s) return;  // icons without a scheme (a sheet being read) have no rule
  std::vector<Icon*> icons = doc.SchemeIcons(s);
  std::stable_sort(icons.begin(), icons.end(), [](const Icon* a, const Icon* b) {
    return a->X != b->X ? a->X < b->X : a->Y < b->Y;
  });
  for (Icon* e : icons) {
    e->EntryRight = e->Kind == ikQuestion && e->Right && e->Right->Up;
    if (!e->Down) {
      e->EntryBelow = false;
      continue;
    }
    switch (TraitsOf(e->Kind).entryBelow) {
      case BelowEntry::Always: e->EntryBelow = true; break;
      case BelowEntry::Never: e->EntryBelow = false; break;
      case BelowEntry::InPrimitive: e->EntryBelow = s->Kind == skPrimitive; break;
      case BelowEntry::ByLine: e->EntryBelow = NodeEntryBelow(s, e); break;
    }
  }
}

}  // namespace vlm
