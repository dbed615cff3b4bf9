#pragma once
// The steps of the scheme layout that both layout forms share: the parts and
// probes of an icon, the link order, the Silhouette steps, the node merging
// and the driver that repeats them.
#include <climits>
#include <vector>

#include "model/Editor.h"

namespace vlm {

// A closed rectangle; an absent part has `valid` false.
struct LayoutRect {
  int l = 0, t = 0, r = 0, b = 0;
  bool valid = false;
};

// [a, b] and [c, d] share an integer point.
inline bool RangesMeet(long long a, long long b, long long c, long long d) {
  const long long hi = b > d ? b : d;
  const long long lo = a < c ? a : c;
  return (b - a) + (d - c) >= hi - lo;
}
inline bool RectsMeet(const LayoutRect& p, const LayoutRect& q) {
  return p.valid && q.valid && RangesMeet(p.l, p.r, q.l, q.r) && RangesMeet(p.t, p.b, q.t, q.b);
}

LayoutRect LayoutBox(const Icon* e);
// The vertical line from the upper neighbour's box down to the icon's box.
LayoutRect LineAbove(const Icon* e);
// The horizontal line from the left neighbour's box to the icon's box.
LayoutRect LineLeft(const Icon* e);
// Right probe: the box widened by U - 1 to the right, and the line below U wide.
LayoutRect RightProbeBox(const Icon* e, int U);
LayoutRect LineBelowProbe(const Icon* e, int U);
// Down probe: the box extended by U - 1 downward, and the line to the right U high.
LayoutRect DownProbeBox(const Icon* e, int U);
LayoutRect LineRightProbe(const Icon* e, int U);

// B (after A in column order) stands too close to the right of A.
bool TooCloseRight(const Icon* a, const Icon* b, int U);
// B (after A in row order) stands too close below A.
bool TooCloseBelow(const Icon* a, const Icon* b, int U);


inline LayoutRect LayoutBox(const Icon* e) { return {e->BoxLeft(), e->BoxTop(), e->BoxRight(), e->BoxBottom(), true}; }

inline LayoutRect LineAbove(const Icon* e) {
  if (!e->Up) return {};
  return {e->X, e->Up->BoxBottom() + 1, e->X, e->BoxTop() - 1, true};
}

inline LayoutRect LineLeft(const Icon* e) {
  if (!e->Left) return {};
  return {e->Left->BoxRight() + 1, e->Y, e->BoxLeft() - 1, e->Y, true};
}

inline LayoutRect RightProbeBox(const Icon* e, int U) {
  return {e->BoxLeft(), e->BoxTop(), e->BoxRight() + U - 1, e->BoxBottom(), true};
}

inline LayoutRect LineBelowProbe(const Icon* e, int U) {
  if (!e->Down) return {};
  return {e->X, e->BoxBottom() + 1, e->X + U - 1, e->Down->BoxTop() - 1, true};
}

inline LayoutRect DownProbeBox(const Icon* e, int U) {
  return {e->BoxLeft(), e->BoxTop(), e->BoxRight(), e->BoxBottom() + U - 1, true};
}

inline LayoutRect LineRightProbe(const Icon* e, int U) {
  if (!e->Right) return {};
  return {e->BoxRight() + 1, e->Y, e->Right->BoxLeft() - 1, e->Y + U - 1, true};
}

inline bool TooCloseRight(const Icon* a, const Icon* b, int U) {
  const LayoutRect probe = RightProbeBox(a, U), below = LineBelowProbe(a, U);
  const LayoutRect box = LayoutBox(b), above = LineAbove(b);
  return RectsMeet(probe, box) || RectsMeet(probe, above) || RectsMeet(below, box) || RectsMeet(below, above);
}

inline bool TooCloseBelow(const Icon* a, const Icon* b, int U) {
  const LayoutRect probe = DownProbeBox(a, U), right = LineRightProbe(a, U);
  const LayoutRect box = LayoutBox(b), left = LineLeft(b);
  return RectsMeet(probe, box) || RectsMeet(probe, left) || RectsMeet(right, box) || RectsMeet(right, left);
}

// Distance from the lines of icon O (to the left) to icon C, over the parts
// whose y ranges meet; `none` when none meet.
int GapLeftOf(const Icon* c, const Icon* o, int none);
// Distance from the lines of icon O (above) to icon C, over the parts whose x
// ranges meet; `none` when none meet.
int GapAbove(const Icon* c, const Icon* o, int none);

constexpr int kNoGap = 100000;
// No phase of the layout makes more moves than this, whatever a damaged file holds.
constexpr long long kMaxLayoutMoves = 1LL << 22;

// Column order (X, then Y) and row order (Y, then X); equal positions keep the
// order of the input, which is IconList order.
void SortColumnOrder(std::vector<Icon*>& icons);
void SortRowOrder(std::vector<Icon*>& icons);

// Pushes every Right neighbour right of its icon and every Down neighbour
// below it; false (with EditFailed set) when the links cannot be satisfied.
bool EnforceLinkOrder(Editor& ed, Scheme* s);
void AlignAddresses(SheetDocument& doc, Scheme* s);
// The same, given the scheme's icons (SchemeIcons) as they stand; `moved`
// (when given) tells whether some icon moved.
bool EnforceLinkOrder(Editor& ed, const std::vector<Icon*>& icons, bool* moved = nullptr);
void AlignAddresses(SheetDocument& doc, const std::vector<Icon*>& icons);
void LinkJumps(SheetDocument& doc, Scheme* s);
// The same links and marks as LinkJumps, sorting only the Addresses and
// Branches (the only icons it changes) instead of the whole scheme.
void LinkJumpsSortingFew(SheetDocument& doc, Scheme* s);
// Removes redundant nodes and joins the lines that meet in them.
bool MergeNodes(Editor& ed, Scheme* s, bool fullMerge);
// The same, given the scheme's icons (SchemeIcons) as they stand.
bool MergeNodes(Editor& ed, Scheme* s, bool fullMerge, const std::vector<Icon*>& own);

// Side icons: timer synchronizers and left comments hung on an icon's Left,
// Parameters and right comments on its Right (a row of them, the outer ones
// hung on the inner ones), each alone on its vertical line. They stand one
// unit beside their host and go with it sideways: while the vertical lines
// move, the host's box stands for the host, its side icons and the
// connectors between them, and the side icons themselves stay out of the
// moves; afterwards they are put back beside the host where it went.
class SideIcons {
 public:
  SideIcons(int unit, const std::vector<Icon*>& icons);
  bool Any() const { return !hosts_.empty(); }
  bool IsSide(const Icon* e) const;
  // Every side icon one unit beside the icon it hangs on; true when some
  // side icon moved.
  bool Place() const;
  // The hosts' boxes widened over their side icons (which are placed first).
  // True when some side icon moved.
  bool Widen();
  // The hosts' own boxes back, and their side icons placed beside them.
  // True when some side icon moved.
  bool Restore();
  // The icons without the side icons, in the same order.
  std::vector<Icon*> Without(const std::vector<Icon*>& icons) const;

 private:
  struct Host {
    Icon* icon;
    int dxLeft, dxRight, dyTop, dyBottom;  // its own extents while widened
  };
  int U_;
  std::vector<Host> hosts_;
  std::vector<const Icon*> sides_;  // sorted by address
  bool widened_ = false;
};

// The moving steps of one layout iteration, along one direction (0: vertical
// lines move sideways, 1: horizontal lines move up and down); each reports a
// move (compaction not those of Addresses' rows). With `skipUnchanged` a step
// is not run again on the scheme as it left it (see RunRelayout): the steps
// must then report every move but those of Addresses' rows.
struct LayoutMovers {
  bool (*separate)(Editor& ed, std::vector<Icon*>& icons, int dim);
  bool (*compact)(Editor& ed, std::vector<Icon*>& icons, int dim);
  void (*linkJumps)(SheetDocument& doc, Scheme* s) = LinkJumps;
  bool skipUnchanged = false;
};
// The layout driver: iterations, bounds, entry points, the top-left corner.
bool RunRelayout(Editor& ed, Scheme* s, bool fullMerge, const LayoutMovers& movers);

}  // namespace vlm
