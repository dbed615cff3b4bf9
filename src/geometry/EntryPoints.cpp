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
  MarkEntryPoints(doc, s, doc.SchemeIcons(s));
}

void MarkEntryPoints(SheetDocument& doc, Scheme* s, const std::vector<Icon*>& listed) {
  (void)doc;
  if (!s) return;
  const auto mark = [s](Icon* e) {
    e->EntryRight = e->Kind == ikQuestion && e->Right && e->Right->Up;
    if (!e->Down) {
      e->EntryBelow = false;
      return;
    }
    switch (TraitsOf(e->Kind).entryBelow) {
      case BelowEntry::Always: e->EntryBelow = true; break;
      case BelowEntry::Never: e->EntryBelow = false; break;
      case BelowEntry::InPrimitive: e->EntryBelow = s->Kind == skPrimitive; break;
      case BelowEntry::ByLine: e->EntryBelow = NodeEntryBelow(s, e); break;
    }
  };
  // The icons are marked in column order (X, then Y, then the list): an
  // icon's mark below reads that of the icon above it, as marked already
  // when it comes first in that order. Where every icon's upper neighbour
  // in the scheme links back down to it and comes strictly first, the
  // columns marked from their tops down give the same marks without the
  // sort.
  bool columns = true;
  for (const Icon* e : listed) {
    const Icon* u = e->Up;
    if (u && u->Owner == s && (u->Down != e || (u->X != e->X ? u->X > e->X : u->Y >= e->Y))) {
      columns = false;
      break;
    }
  }
  if (columns) {
    for (Icon* top : listed) {
      if (top->Up && top->Up->Owner == s) continue;
      mark(top);
      for (Icon* e = top; e->Down && e->Down->Owner == s && e->Down->Up == e;) {
        e = e->Down;
        mark(e);
      }
    }
    return;
  }
  // Both coordinates and the place make one key.
  const auto bits = [](int v) { return uint64_t(uint32_t(v) ^ 0x80000000u); };
  std::vector<std::pair<uint64_t, uint32_t>> keyed(listed.size());
  for (size_t k = 0; k < listed.size(); ++k) keyed[k] = {bits(listed[k]->X) << 32 | bits(listed[k]->Y), uint32_t(k)};
  std::sort(keyed.begin(), keyed.end());
  for (const auto& key : keyed) mark(listed[key.second]);
}

}  // namespace vlm
