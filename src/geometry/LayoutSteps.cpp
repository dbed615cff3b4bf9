#include "geometry/LayoutSteps.h"

#include <algorithm>

#include "geometry/EntryPoints.h"
#include "model/Ops.h"
#include "geometry/SchemeBounds.h"

namespace vlm {

int GapLeftOf(const Icon* c, const Icon* o, int none) {
  int gap = none;
  const LayoutRect cb = LayoutBox(c), ca = LineAbove(c), ob = LayoutBox(o), oa = LineAbove(o);
  if (RangesMeet(cb.t, cb.b, ob.t, ob.b)) gap = std::min(gap, cb.l - ob.r);
  if (ca.valid && RangesMeet(ca.t, ca.b, ob.t, ob.b)) gap = std::min(gap, c->X - ob.r);
  if (oa.valid && RangesMeet(cb.t, cb.b, oa.t, oa.b)) gap = std::min(gap, cb.l - o->X);
  if (ca.valid && oa.valid && RangesMeet(ca.t, ca.b, oa.t, oa.b)) gap = std::min(gap, c->X - o->X);
  return gap;
}

int GapAbove(const Icon* c, const Icon* o, int none) {
  int gap = none;
  const LayoutRect cb = LayoutBox(c), cl = LineLeft(c), ob = LayoutBox(o), ol = LineLeft(o);
  if (RangesMeet(cb.l, cb.r, ob.l, ob.r)) gap = std::min(gap, cb.t - ob.b);
  if (cl.valid && RangesMeet(cl.l, cl.r, ob.l, ob.r)) gap = std::min(gap, c->Y - ob.b);
  if (ol.valid && RangesMeet(cb.l, cb.r, ol.l, ol.r)) gap = std::min(gap, cb.t - o->Y);
  if (cl.valid && ol.valid && RangesMeet(cl.l, cl.r, ol.l, ol.r)) gap = std::min(gap, c->Y - o->Y);
  return gap;
}

void SortColumnOrder(std::vector<Icon*>& icons) {
  std::stable_sort(icons.begin(), icons.end(),
                   [](const Icon* a, const Icon* b) { return a->X != b->X ? a->X < b->X : a->Y < b->Y; });
}

void SortRowOrder(std::vector<Icon*>& icons) {
  std::stable_sort(icons.begin(), icons.end(),
                   [](const Icon* a, const Icon* b) { return a->Y != b->Y ? a->Y < b->Y : a->X < b->X; });
}

bool EnforceLinkOrder(Editor& ed, Scheme* s) { return EnforceLinkOrder(ed, ed.doc.SchemeIcons(s)); }

bool EnforceLinkOrder(Editor& ed, const std::vector<Icon*>& icons, bool* movedAny) {
  constexpr int kPasses = 1000;
  if (movedAny) *movedAny = false;
  for (int pass = 1; pass <= kPasses; ++pass) {
    bool moved = false;
    for (Icon* p : icons) {
      if (Icon* r = p->Right; r && r->X <= p->X) {
        SetLineX(r, p->X + 2);
        moved = true;
      }
      if (Icon* d = p->Down; d && d->Y <= p->Y) {
        SetLineY(d, p->Y + 2);
        moved = true;
      }
    }
    if (!moved) return true;
    if (movedAny) *movedAny = true;
  }
  // The last pass still moved something: the links ask for positions that
  // cannot exist; the caller tells the user (LayoutFailedMessage).
  ed.edit.EditFailed = true;
  return false;
}

void AlignAddresses(SheetDocument& doc, Scheme* s) { AlignAddresses(doc, doc.SchemeIcons(s)); }

void AlignAddresses(SheetDocument& doc, const std::vector<Icon*>& icons) {
  for (Icon* a : icons)
    if (a->Kind == ikAddress && a->Down) SetLineY(a, a->Down->Y - doc.UnitSize - a->DyBottom);
}

void LinkJumps(SheetDocument& doc, Scheme* s) {
  std::vector<Icon*> icons = doc.SchemeIcons(s);
  SortColumnOrder(icons);
  for (Icon* e : icons) {
    if (e->Kind == ikAddress) {
      e->LoopMark = false;
      if (e->Jump && e->Jump->Owner != s) e->Jump = nullptr;
    } else if (e->Kind == ikBranch) {
      e->LoopMark = false;
      e->Jump = nullptr;
    }
  }
  auto position = [&icons](const Icon* e) {
    const auto it = std::find(icons.begin(), icons.end(), e);
    return it == icons.end() ? -1 : int(it - icons.begin());
  };
  for (Icon* e : icons) {
    if (e->Kind == ikAddress && e->Jump) {
      Icon* b = e->Jump;
      b->Jump = e;
      const Icon* f = FindOwnBranch(e);
      const int pf = f ? position(f) : -1;
      if (pf >= 0 && pf >= position(b)) {
        e->LoopMark = true;
        b->LoopMark = true;
      }
    } else if (e->Kind == ikBranch && e->Up && e->Up->Up) {
      e->Jump = e->Up->Up;
    }
  }
}

void LinkJumpsSortingFew(SheetDocument& doc, Scheme* s) {
  const std::vector<Icon*> icons = doc.SchemeIcons(s);
  // The Addresses and Branches with their places in the list, in column
  // order: among themselves in the same order as in the whole sorted list.
  struct Item {
    Icon* e;
    size_t at;
  };
  std::vector<Item> few;
  for (size_t k = 0; k < icons.size(); ++k)
    if (icons[k]->Kind == ikAddress || icons[k]->Kind == ikBranch) few.push_back({icons[k], k});
  std::stable_sort(few.begin(), few.end(), [](const Item& a, const Item& b) {
    return a.e->X != b.e->X ? a.e->X < b.e->X : a.e->Y < b.e->Y;
  });
  for (const Item& it : few) {
    Icon* e = it.e;
    e->LoopMark = false;
    if (e->Kind == ikBranch) e->Jump = nullptr;
    else if (e->Jump && e->Jump->Owner != s) e->Jump = nullptr;
  }
  // An icon's place in the whole sorted list compared by its key: position,
  // then place in the list (the sort is stable); no place when not listed.
  const auto listPlace = [&](const Icon* e) -> long long {
    for (const Item& it : few)
      if (it.e == e) return (long long)it.at;
    const auto found = std::find(icons.begin(), icons.end(), e);
    return found == icons.end() ? -1 : found - icons.begin();
  };
  const auto notBefore = [&](const Icon* f, const Icon* b) {  // f's place >= b's, f listed
    const long long pf = f ? listPlace(f) : -1;
    if (pf < 0) return false;
    const long long pb = listPlace(b);
    if (pb < 0) return true;
    if (f->X != b->X) return f->X > b->X;
    if (f->Y != b->Y) return f->Y > b->Y;
    return pf >= pb;
  };
  for (const Item& it : few) {
    Icon* e = it.e;
    if (e->Kind == ikAddress && e->Jump) {
      Icon* b = e->Jump;
      b->Jump = e;
      if (notBefore(FindOwnBranch(e), b)) {
        e->LoopMark = true;
        b->LoopMark = true;
      }
    } else if (e->Kind == ikBranch && e->Up && e->Up->Up) {
      e->Jump = e->Up->Up;
    }
  }
}

namespace {
int NeighbourCount(const Icon* n) { return (n->Left ? 1 : 0) + (n->Up ? 1 : 0) + (n->Right ? 1 : 0) + (n->Down ? 1 : 0); }
bool IsNode(const Icon* e) { return e && e->Kind == ikNode; }

// What the merge does with one node, as its neighbours stand.
enum class NodeMerge {
  None,
  Remove,            // no neighbour, or one
  JoinLeftRight,     // a bend-free node on a row
  JoinUpDown,        // a bend-free node on a column
  FoldUpRight,       // the node above turns right: its row takes the left one
  FoldDownRight,     // the node below turns right: its row takes the left one
  FoldLeftDown,      // the node on the left turns down: its column takes the upper one
  FoldRightDown,     // the node on the right turns down: its column takes the upper one
  TakeColumnBelowRight,
  TakeColumnAboveRight,
  TakeRowRightOfUpper,   // with full merge only
  MoveRowEnd,            // with full merge only
  MoveColumnEnd,         // with full merge only
};

NodeMerge ChooseMerge(const Icon* n, const Scheme* s, bool fullMerge) {
  Icon* L = n->Left;
  Icon* Up = n->Up;
  Icon* R = n->Right;
  Icon* D = n->Down;
  const int count = NeighbourCount(n);
  const bool onlyLR = L && R && !Up && !D;
  const bool onlyUD = Up && D && !L && !R;
  const bool onlyLU = L && Up && !R && !D;
  const bool onlyLD = L && D && !Up && !R;
  const bool onlyUR = Up && R && !L && !D;
  if (count == 0) return NodeMerge::Remove;
  if (s->Kind == skGnome && (Up || D)) return NodeMerge::None;
  if (count == 1) return NodeMerge::Remove;
  if (onlyLR) return NodeMerge::JoinLeftRight;
  if (onlyUD) return NodeMerge::JoinUpDown;
  if (onlyLU && IsNode(Up) && !Up->Left && !Up->Up && Up->Right && Up->Right != n) return NodeMerge::FoldUpRight;
  if (onlyLD && IsNode(D) && !D->Left && !D->Down && D->Right && D->Right != n) return NodeMerge::FoldDownRight;
  if (onlyLU && IsNode(L) && !L->Left && !L->Up && L->Down && L->Down != n) return NodeMerge::FoldLeftDown;
  if (onlyUR && IsNode(R) && !R->Up && !R->Right && R->Down && R->Down != n) return NodeMerge::FoldRightDown;
  if (R && !D && IsNode(R) && R->Down && R->Down != n) return NodeMerge::TakeColumnBelowRight;
  if (!Up && R && D && IsNode(R) && R->Up && R->Up->Kind != ikHeader && R->Up != n)
    return NodeMerge::TakeColumnAboveRight;
  if (!fullMerge) return NodeMerge::None;
  if (onlyLU && IsNode(Up) && !Up->Left && Up->Up && Up->Right && Up->Right != n) return NodeMerge::TakeRowRightOfUpper;
  if (Up && R && IsNode(Up) && IsNode(Up->Right) && Up->Right->Up && AllNodesOnLine(Up, dRight) &&
      WalkToEnd(Up, dRight)->Up && !WalkToEnd(Up, dRight)->Down && WalkToEnd(Up, dRight) != R)
    return NodeMerge::MoveRowEnd;
  if (L && Up && IsNode(L) && IsNode(L->Up) && L->Up->Left && AllNodesOnLine(L, dUp) && WalkToEnd(L, dUp)->Left &&
      !WalkToEnd(L, dUp)->Right && WalkToEnd(L, dUp) != Up)
    return NodeMerge::MoveColumnEnd;
  return NodeMerge::None;
}
}  // namespace

bool MergeNodes(Editor& ed, Scheme* s, bool fullMerge) { return MergeNodes(ed, s, fullMerge, ed.doc.SchemeIcons(s)); }

bool MergeNodes(Editor& ed, Scheme* s, bool fullMerge, const std::vector<Icon*>& own) {
  // Most passes find nothing to merge: the scheme's own icons tell so without
  // the walk over the whole sheet's list that the merge itself makes.
  if (std::none_of(own.begin(), own.end(), [&](const Icon* e) {
        return e->Kind == ikNode && ChooseMerge(e, s, fullMerge) != NodeMerge::None;
      }))
    return false;
  bool changed = false;
  for (size_t i = 0; i < ed.doc.IconList.size(); ++i) {
    Icon* n = ed.doc.IconList[i].get();
    if (n->Owner != s || n->Kind != ikNode) continue;
    Icon* L = n->Left;
    Icon* Up = n->Up;
    Icon* R = n->Right;
    Icon* D = n->Down;
    // Deletes the node and, when given, a second icon (never the node twice).
    auto remove = [&](Icon* other) {
      DestroyIcon(ed, n);
      if (other && other != n) DestroyIcon(ed, other);
      changed = true;
    };
    switch (ChooseMerge(n, s, fullMerge)) {
      case NodeMerge::None:
        break;
      case NodeMerge::Remove:
        remove(nullptr);
        break;
      case NodeMerge::JoinLeftRight:
        LinkIcons(L, dRight, R);
        remove(nullptr);
        break;
      case NodeMerge::JoinUpDown:
        LinkIcons(Up, dDown, D);
        remove(nullptr);
        break;
      case NodeMerge::FoldUpRight: {
        Icon* c = Up->Right;
        LinkIcons(c, dLeft, L);
        SetLineY(c, (c->Y + L->Y) / 2);
        remove(Up);
        break;
      }
      case NodeMerge::FoldDownRight: {
        Icon* c = D->Right;
        LinkIcons(c, dLeft, L);
        SetLineY(c, (c->Y + L->Y) / 2);
        remove(D);
        break;
      }
      case NodeMerge::FoldLeftDown: {
        Icon* f = L->Down;
        LinkIcons(f, dUp, Up);
        SetLineX(f, (f->X + Up->X) / 2);
        remove(L);
        break;
      }
      case NodeMerge::FoldRightDown: {
        Icon* f = R->Down;
        LinkIcons(f, dUp, Up);
        SetLineX(f, (f->X + Up->X) / 2);
        remove(R);
        break;
      }
      case NodeMerge::TakeColumnBelowRight: {
        Icon* g = R->Down;
        UnlinkDir(g, dUp);
        LinkIcons(g, dUp, n);
        SetLineX(n, n->X);
        changed = true;
        break;
      }
      case NodeMerge::TakeColumnAboveRight: {
        Icon* g = R->Up;
        UnlinkDir(g, dDown);
        LinkIcons(g, dDown, n);
        SetLineX(n, n->X);
        changed = true;
        break;
      }
      case NodeMerge::TakeRowRightOfUpper: {
        Icon* g = Up->Right;
        UnlinkDir(g, dLeft);
        LinkIcons(g, dLeft, n);
        SetLineY(n, n->Y);
        changed = true;
        break;
      }
      case NodeMerge::MoveRowEnd: {
        Icon* e = WalkToEnd(Up, dRight);
        UnlinkDir(R, dLeft);
        LinkIcons(R, dLeft, e);
        SetLineY(Up, Up->Y);
        changed = true;
        break;
      }
      case NodeMerge::MoveColumnEnd: {
        Icon* t = WalkToEnd(L, dUp);
        UnlinkDir(Up, dDown);
        LinkIcons(Up, dDown, t);
        SetLineX(L, L->X);
        changed = true;
        break;
      }
    }
  }
  return changed;
}

namespace {
// A side icon alone on its vertical line, hung on the icon beside it (linked
// both ways, in the same scheme).
bool HangsLeft(const Icon* e) {
  return IsLeftSideKind(e->Kind) && !e->Up && !e->Down && e->Right &&
         e->Right->Left == e && e->Right->Owner == e->Owner;
}
bool HangsRight(const Icon* e) {
  return IsRightSideKind(e->Kind) && !e->Up && !e->Down && e->Left &&
         e->Left->Right == e && e->Left->Owner == e->Owner;
}

// Calls f(side, inner) for the side icons of `host` on side d (dLeft or
// dRight), from the host outwards; `inner` is the icon the side icon hangs on.
template <class F>
void ForSides(Icon* host, int d, size_t limit, F f) {
  Icon* inner = host;
  size_t steps = 0;
  for (Icon* c = host->Link(d); c && steps < limit; c = c->Link(d), ++steps) {
    const bool hangs = d == dLeft ? HangsLeft(c) && c->Right == inner : HangsRight(c) && c->Left == inner;
    if (!hangs) break;
    f(c, inner);
    inner = c;
  }
}
}  // namespace

SideIcons::SideIcons(int unit, const std::vector<Icon*>& icons) : U_(unit) {
  const size_t limit = icons.size();
  for (Icon* h : icons) {
    if (!h->Left && !h->Right) continue;  // nothing beside it, and hung on nothing
    if (HangsLeft(h) || HangsRight(h)) continue;
    bool any = false;
    for (const int d : {dLeft, dRight})
      ForSides(h, d, limit, [&](Icon* c, Icon*) {
        sides_.push_back(c);
        any = true;
      });
    if (any) hosts_.push_back({h, h->DxLeft, h->DxRight, h->DyTop, h->DyBottom});
  }
  std::sort(sides_.begin(), sides_.end());
}

bool SideIcons::IsSide(const Icon* e) const { return std::binary_search(sides_.begin(), sides_.end(), e); }

bool SideIcons::Place() const {
  bool moved = false;
  const auto put = [&moved](Icon* c, int x) {
    moved = moved || c->X != x;
    c->X = x;
  };
  for (const Host& h : hosts_) {
    // The host's own extents, also while its box is widened.
    ForSides(h.icon, dLeft, sides_.size(), [&](Icon* c, Icon* inner) {
      const int edge = inner == h.icon ? h.icon->X + h.dxLeft : inner->BoxLeft();
      put(c, edge - U_ - c->DxRight);
    });
    ForSides(h.icon, dRight, sides_.size(), [&](Icon* c, Icon* inner) {
      const int edge = inner == h.icon ? h.icon->X + h.dxRight : inner->BoxRight();
      put(c, edge + U_ - c->DxLeft);
    });
  }
  return moved;
}

bool SideIcons::Widen() {
  if (widened_) return false;
  for (Host& h : hosts_) {
    Icon* e = h.icon;
    h.dxLeft = e->DxLeft;
    h.dxRight = e->DxRight;
    h.dyTop = e->DyTop;
    h.dyBottom = e->DyBottom;
  }
  const bool moved = Place();
  for (Host& h : hosts_) {
    Icon* e = h.icon;
    long long l = e->BoxLeft(), r = e->BoxRight(), t = e->BoxTop(), b = e->BoxBottom();
    for (const int d : {dLeft, dRight})
      ForSides(e, d, sides_.size(), [&](Icon* c, Icon*) {
        l = std::min<long long>(l, std::min(c->BoxLeft(), c->BoxRight()));
        r = std::max<long long>(r, std::max(c->BoxLeft(), c->BoxRight()));
        t = std::min<long long>(t, std::min(c->BoxTop(), c->BoxBottom()));
        b = std::max<long long>(b, std::max(c->BoxTop(), c->BoxBottom()));
      });
    const auto off = [](long long v, int at) { return int(std::clamp<long long>(v - at, INT_MIN / 4, INT_MAX / 4)); };
    e->DxLeft = off(l, e->X);
    e->DxRight = off(r, e->X);
    e->DyTop = off(t, e->Y);
    e->DyBottom = off(b, e->Y);
  }
  widened_ = true;
  return moved;
}

bool SideIcons::Restore() {
  if (!widened_) return false;
  for (const Host& h : hosts_) {
    h.icon->DxLeft = h.dxLeft;
    h.icon->DxRight = h.dxRight;
    h.icon->DyTop = h.dyTop;
    h.icon->DyBottom = h.dyBottom;
  }
  widened_ = false;
  return Place();
}

std::vector<Icon*> SideIcons::Without(const std::vector<Icon*>& icons) const {
  std::vector<Icon*> out;
  out.reserve(icons.size());
  for (Icon* e : icons)
    if (!IsSide(e)) out.push_back(e);
  return out;
}

namespace {

// Every link of the scheme's icons stays within the scheme: the moving steps
// then see no icon but the scheme's.
bool LinksWithin(const Scheme* s, const std::vector<Icon*>& icons) {
  for (const Icon* e : icons)
    for (const Icon* l : {e->Left, e->Up, e->Right, e->Down})
      if (l && l->Owner != s) return false;
  return true;
}

// The icons on the rows of the Addresses (an icon may come more than once),
// where they stand; false when a row runs in a circle.
struct Spot {
  const Icon* icon;
  int x, y;
  bool operator==(const Spot& o) const { return icon == o.icon && x == o.x && y == o.y; }
};
bool AddressRows(const std::vector<Icon*>& addresses, size_t schemeSize, std::vector<Spot>& out) {
  out.clear();
  for (const Icon* a : addresses) {
    size_t steps = 0;
    for (const Icon* c = a; c; c = c->Right)
      if (++steps > schemeSize) return false;
      else out.push_back({c, c->X, c->Y});
    for (const Icon* c = a->Left; c && c != a; c = c->Left)
      if (++steps > schemeSize) return false;
      else out.push_back({c, c->X, c->Y});
  }
  return true;
}

}  // namespace

bool RunRelayout(Editor& ed, Scheme* s, bool fullMerge, const LayoutMovers& movers) {
  if (!s) return false;
  const int left = s->BoundLeft, top = s->BoundTop;
  ed.edit.EditFailed = false;
  ed.edit.LayoutLimitReached = false;
  constexpr int kIterations = 20;
  bool settled = false;
  // The scheme's icons, gathered once per iteration: nothing before the
  // merge of nodes adds or takes away icons. The movers get a copy of their
  // own, which they may reorder.
  std::vector<Icon*> listed;
  // A moving step that finished with nothing left to move finds nothing again
  // on the scheme as it left it. Each state of the scheme's positions gets a
  // number, and a step that finished keeps the number of the state it left:
  // while the scheme stands in that state again, the step is not run. Mostly
  // the second iteration only confirms, and the steps whose scheme the others
  // left as it was are not run again. Between two merges the links, kinds
  // and lists stay, so only positions (and the extents side icons give their
  // hosts, which follow from positions) can differ; every move is reported,
  // those of the Addresses' rows (which compaction does not report, and the
  // Addresses' alignment mostly takes back) by the rows themselves.
  const bool skipper = movers.skipUnchanged;
  long long state = 0, states = 0;
  long long leftAt[4] = {-1, -1, -1, -1};  // separation along X, Y, compaction along X, Y
  const auto moved = [&](bool any) {
    if (any) state = ++states;
  };
  bool merged = true;  // the lists and links are new
  int within = -1;     // LinksWithin, while no merge: -1 not known yet
  std::vector<Icon*> addresses;
  std::vector<Spot> rowsBefore, rowsAfter;
  for (int iteration = 1; iteration <= kIterations; ++iteration) {
    listed = ed.doc.SchemeIcons(s);
    std::vector<Icon*> icons = listed;
    SideIcons sides(ed.doc.UnitSize, icons);
    moved(sides.Place());
    bool enforced = false;
    if (!EnforceLinkOrder(ed, listed, &enforced)) return false;
    moved(enforced);
    // Sideways, a host and its side icons move as one box.
    std::vector<Icon*> across;
    if (sides.Any()) across = sides.Without(icons);
    std::vector<Icon*>& columns = sides.Any() ? across : icons;
    if (skipper && merged) {
      addresses.clear();
      for (Icon* e : listed)
        if (e->Kind == ikAddress) addresses.push_back(e);
      within = -1;
    }
    if (skipper && !merged && within < 0) within = LinksWithin(s, listed) ? 1 : 0;
    const bool skipping = skipper && !merged && within == 1;
    const auto step = [&](int k, bool (*mover)(Editor&, std::vector<Icon*>&, int), std::vector<Icon*>& list,
                          int dim) {
      if (skipping && leftAt[k] == state && !ed.edit.LayoutLimitReached) return false;
      const bool any = mover(ed, list, dim);
      moved(any);
      leftAt[k] = ed.edit.LayoutLimitReached ? -1 : state;
      return any;
    };
    moved(sides.Widen());
    bool movedAny = step(0, movers.separate, columns, 0);
    moved(sides.Restore());
    if (step(1, movers.separate, icons, 1)) movedAny = true;
    moved(sides.Widen());
    if (step(2, movers.compact, columns, 0)) movedAny = true;
    moved(sides.Restore());
    // The rows of the Addresses before the last step: it moves them without
    // reporting, and their alignment puts them back.
    const long long before = state;
    bool rows = skipper && AddressRows(addresses, listed.size(), rowsBefore);
    const bool compacted = step(3, movers.compact, icons, 1);
    if (compacted) movedAny = true;
    if (skipper) {
      rows = rows && AddressRows(addresses, listed.size(), rowsAfter);
      if (!rows || rowsAfter != rowsBefore) {
        moved(true);
        leftAt[3] = ed.edit.LayoutLimitReached ? -1 : state;
      }
    }
    if (s->Kind == skSilhouette) {
      AlignAddresses(ed.doc, listed);
      movers.linkJumps(ed.doc, s);
      if (skipper) {
        std::vector<Spot> aligned;
        rows = rows && AddressRows(addresses, listed.size(), aligned);
        if (!rows) moved(true);
        else if (!compacted && aligned == rowsBefore) state = before;  // back as before the last step
        else if (aligned != rowsAfter) moved(true);
      }
    }
    const bool changed = MergeNodes(ed, s, fullMerge, listed);
    if (changed) {
      moved(true);
      for (long long& at : leftAt) at = -1;
    }
    merged = changed;
    if (!changed && !movedAny) {
      settled = true;
      break;
    }
  }
  if (!settled) {
    ed.edit.LayoutLimitReached = true;
    // The last merge may have moved a host: its side icons go with it.
    listed = ed.doc.SchemeIcons(s);
    SideIcons(ed.doc.UnitSize, listed).Place();
  }
  // Settled, the last merge changed nothing: the list still holds.
  if (!UpdateSchemeBounds(ed, s, listed)) return false;
  MarkEntryPoints(ed.doc, s, listed);
  MoveSchemeTo(ed.doc, s, left, top, listed);
  return true;
}

}  // namespace vlm
