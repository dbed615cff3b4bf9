#include "geometry/EntryPoints.h"

#include <algorithm>

#include "model/Ops.h"

namespace vlm {

namespace {
bool NodeEntryBelow(const Scheme* s, Icon* e) {
  (void)s;
  Icon* d = e->Down;
  switch (d->Kind) {
    case ikHeader:
    case ikCase:
    case ikPeriod:
    case ikBranch:
    case ikTimerSync:
    case ikParameters:
    case ikLeftComment:
    case ikRightComment:
    case ikMnemo:
      return false;
    case ikNode: {
      Icon* t = WalkToEnd(e, dUp);
      if (t->Kind == ikNode && t->Left) {
        if (t->Left->Kind == ikPeriod) return false;
        if (t->Left->Kind == ikNode && t->Left->LoopMark) return false;
      }
      if (e->Left && e->Left->Kind == ikQuestion) return true;
      if (e->Up) return e->Up->EntryBelow;
      return false;
    }
    default:
      return true;
  }
}
}  // namespace

void MarkEntryPoints(Editor& ed, Scheme* s) {
  if (!s) return;  // icons without a scheme (a sheet being read) have no rule
  std::vector<Icon*> icons = ed.SchemeIcons(s);
  std::stable_sort(icons.begin(), icons.end(), [](const Icon* a, const Icon* b) {
    return a->X != b->X ? a->X < b->X : a->Y < b->Y;
  });
  for (Icon* e : icons) {
    e->EntryRight = e->Kind == ikQuestion && e->Right && e->Right->Up;
    if (!e->Down) {
      e->EntryBelow = false;
      continue;
    }
    switch (e->Kind) {
      case ikHeader:
        e->EntryBelow = s->Kind == skPrimitive;
        break;
      case ikEnd:
      case ikChoice:
      case ikPeriod:
      case ikAddress:
      case ikTimerSync:
      case ikParameters:
      case ikLeftComment:
      case ikRightComment:
      case ikMnemo:
        e->EntryBelow = false;
        break;
      case ikNode:
        e->EntryBelow = NodeEntryBelow(s, e);
        break;
      default:
        e->EntryBelow = true;
    }
  }
}

}  // namespace vlm
