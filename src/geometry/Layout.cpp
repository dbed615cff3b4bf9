#include "geometry/Layout.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <vector>

#include "geometry/LayoutLines.h"
#include "geometry/LayoutSteps.h"
#include "geometry/SchemeBounds.h"

namespace vlm {

QString LayoutFailedMessage() { return QStringLiteral("Ошибка(3)."); }

LayoutResult LayOutScheme(Editor& ed, Scheme* s, bool fullMerge) {
  LayoutResult r;
  r.laidOut = RunRelayout(ed, s, fullMerge, {SeparateLines, CompactLines, LinkJumpsSortingFew, true});
  if (!r.laidOut && ed.edit.EditFailed) r.message = LayoutFailedMessage();
  return r;
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The bounds of one scheme during the arrangement.
struct Box {
  int left, top, right, bottom;
};

constexpr long long kNever = LLONG_MAX;

// The first step t >= 1 at which h + slope * t is no longer on the same side
// of zero (negative, zero or positive) as h; kNever when it stays.
long long SideChange(long long h, int slope) {
  if (slope == 0) return kNever;
  if (h == 0) return 1;
  if (h > 0) return slope < 0 ? (h + (-slope) - 1) / -slope : kNever;
  return slope > 0 ? (-h + slope - 1) / slope : kNever;
}

// The first step t >= 1 at which "h + slope * t >= 0" no longer holds as it
// holds now; kNever when it stays.
long long TruthChange(long long h, int slope) {
  if (h >= 0) return slope < 0 ? h / -slope + 1 : kNever;
  return slope > 0 ? (-h + slope - 1) / slope : kNever;
}

// The pairs of schemes that can matter to the next `horizon` steps: each
// scheme moves at most a pixel per step along each axis, so two schemes
// farther apart than two units and twice the horizon, along either axis,
// neither start to meet across nor come within two units of each other in
// that time; each only ever holds the other's room above two units. Found by
// a sweep over the schemes by their left edges (every pair when some box is
// turned round).
void NearPairs(const std::vector<Box>& boxes, int U, long long horizon, bool upright, std::vector<int>& order,
               std::vector<std::pair<int, int>>& pairs) {
  const int n = int(boxes.size());
  pairs.clear();
  if (!upright) {
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) pairs.push_back({p, q});
    return;
  }
  const long long far = 2LL * U + 2 * horizon + 2;
  order.resize(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&boxes](int a, int b) { return boxes[a].left < boxes[b].left; });
  for (int a = 0; a < n; ++a) {
    const Box& P = boxes[order[a]];
    for (int b = a + 1; b < n; ++b) {
      const Box& Q = boxes[order[b]];
      if ((long long)Q.left - P.right > far) break;
      const long long dy = std::max((long long)Q.top - P.bottom, (long long)P.top - Q.bottom);
      if (dy > far) continue;
      pairs.push_back({std::min(order[a], order[b]), std::max(order[a], order[b])});
    }
  }
}

// One step of the arrangement: every scheme moves one pixel up (or left)
// until it has two units of room above it (or to its left) up to the sheet's
// edge or the nearest scheme. A step repeats itself as long as no scheme's
// room crosses two units and no two schemes change which one stands above,
// before or across the other: those steps are made at once, at most
// `maxSteps` of them. Returns the number of steps made (0 when nothing
// moves); `looks` grows by the pairs of schemes looked at.
long long ArrangeSteps(std::vector<Box>& boxes, int U, long long maxSteps, std::vector<int>& shiftX,
                       std::vector<int>& shiftY, long long& looks) {
  const int n = int(boxes.size());
  constexpr long long kHorizon = 64;
  bool upright = true;  // every box has its edges in order
  for (const Box& b : boxes) upright = upright && b.left <= b.right && b.top <= b.bottom;
  std::vector<int> order;
  std::vector<std::pair<int, int>> pairs;
  NearPairs(boxes, U, kHorizon, upright, order, pairs);
  looks += (long long)pairs.size() + n;
  maxSteps = std::min(maxSteps, kHorizon);
  std::vector<int> roomL(n), roomT(n);
  for (int i = 0; i < n; ++i) {
    roomL[i] = boxes[i].left + U;
    roomT[i] = boxes[i].top;
  }
  for (const auto& [p, q] : pairs) {
    const Box& P = boxes[p];
    const Box& Q = boxes[q];
    if (RangesMeet(P.left - U, P.right + U, Q.left - U, Q.right + U)) {
      const bool pBelow = P.top > Q.top;
      const int below = pBelow ? p : q;
      const Box& lower = pBelow ? P : Q;
      const Box& upper = pBelow ? Q : P;
      roomT[below] = std::min(roomT[below], lower.top - upper.bottom - 1);
    }
    if (RangesMeet(P.top - U, P.bottom + U, Q.top - U, Q.bottom + U)) {
      const bool pRight = P.left > Q.left;
      const int right = pRight ? p : q;
      const Box& rightOne = pRight ? P : Q;
      const Box& leftOne = pRight ? Q : P;
      roomL[right] = std::min(roomL[right], rightOne.left - leftOne.right - 1);
    }
  }
  // Each scheme's move per step.
  std::vector<int> vx(n), vy(n);
  bool moving = false;
  for (int i = 0; i < n; ++i) {
    int sx = Sign(roomL[i] - 2 * U);
    const int sy = Sign(roomT[i] - 2 * U);
    if (sx == 1 && sy == 1) sx = 0;
    vx[i] = -sx;
    vy[i] = -sy;
    moving = moving || sx != 0 || sy != 0;
  }
  if (!moving) return 0;
  // How many steps go alike: every room keeps its side of two units (each
  // distance that makes it keeps its side), and every pair keeps meeting or
  // not across, and keeps its order.
  long long k = maxSteps;
  if (!upright) k = 1;
  const long long twoU = 2LL * U;
  for (int i = 0; i < n && k > 1; ++i) {
    k = std::min(k, SideChange((long long)boxes[i].left + U - twoU, vx[i]));
    k = std::min(k, SideChange((long long)boxes[i].top - twoU, vy[i]));
  }
  for (size_t x = 0; x < pairs.size() && k > 1; ++x) {
    const auto [p, q] = pairs[x];
    const Box& P = boxes[p];
    const Box& Q = boxes[q];
    const int dvx = vx[q] - vx[p], dvy = vy[q] - vy[p];
    // Across: [P.left - U, P.right + U] meets [Q.left - U, Q.right + U].
    const long long m1 = (long long)Q.right - P.left + 2 * U, m2 = (long long)P.right - Q.left + 2 * U;
    k = std::min({k, TruthChange(m1, dvx), TruthChange(m2, -dvx)});
    if (m1 >= 0 && m2 >= 0) {
      const long long below = (long long)P.top - Q.top - 1;  // P below Q
      k = std::min(k, TruthChange(below, -dvy));
      const bool pBelow = below >= 0;
      const Box& lower = pBelow ? P : Q;
      const Box& upper = pBelow ? Q : P;
      k = std::min(k, SideChange((long long)lower.top - upper.bottom - 1 - twoU, pBelow ? -dvy : dvy));
    }
    const long long n1 = (long long)Q.bottom - P.top + 2 * U, n2 = (long long)P.bottom - Q.top + 2 * U;
    k = std::min({k, TruthChange(n1, dvy), TruthChange(n2, -dvy)});
    if (n1 >= 0 && n2 >= 0) {
      const long long right = (long long)P.left - Q.left - 1;  // P right of Q
      k = std::min(k, TruthChange(right, -dvx));
      const bool pRight = right >= 0;
      const Box& rightOne = pRight ? P : Q;
      const Box& leftOne = pRight ? Q : P;
      k = std::min(k, SideChange((long long)rightOne.left - leftOne.right - 1 - twoU, pRight ? -dvx : dvx));
    }
  }
  k = std::max<long long>(k, 1);
  for (int i = 0; i < n; ++i) {
    const int mx = int(k * vx[i]), my = int(k * vy[i]);
    boxes[i].left += mx;
    boxes[i].right += mx;
    boxes[i].top += my;
    boxes[i].bottom += my;
    shiftX[i] += mx;
    shiftY[i] += my;
  }
  return k;
}

// Moves the schemes apart (or together) until each has two units of room,
// however many one-pixel steps that takes: alike steps are made at once, so
// what counts is the work of looking at every pair of schemes for each run
// of them. A sheet that is still moving after more of that work than any
// real sheet needs stops there, and the layout says it did not finish.
// The steps work on the bounds alone; the icons move once, at the end, by
// what their scheme moved in all.
void ArrangeSchemes(Editor& ed) {
  const int U = ed.doc.UnitSize;
  constexpr long long kMaxPairLooks = 1LL << 28;  // some twenty times what 150 crowded schemes need
  constexpr long long kRunSteps = 1LL << 28;  // longer than any run on the positions a sheet holds
  const int n = int(ed.doc.SchemeList.size());
  std::vector<Box> boxes(n);
  for (int i = 0; i < n; ++i) {
    const Scheme* s = ed.doc.SchemeList[i].get();
    boxes[i] = {s->BoundLeft, s->BoundTop, s->BoundRight, s->BoundBottom};
  }
  std::vector<int> shiftX(n, 0), shiftY(n, 0);
  for (long long looks = 0;;) {
    if (looks >= kMaxPairLooks) {
      ed.edit.LayoutLimitReached = true;
      break;
    }
    if (ArrangeSteps(boxes, U, kRunSteps, shiftX, shiftY, looks) == 0) break;
  }
  std::unordered_map<const Scheme*, int> index;
  for (int i = 0; i < n; ++i) {
    if (shiftX[i] == 0 && shiftY[i] == 0) continue;
    Scheme* s = ed.doc.SchemeList[i].get();
    index[s] = i;
    s->BoundLeft = boxes[i].left;
    s->BoundTop = boxes[i].top;
    s->BoundRight = boxes[i].right;
    s->BoundBottom = boxes[i].bottom;
  }
  if (index.empty()) return;
  for (const auto& e : ed.doc.IconList) {
    const auto it = index.find(e->Owner);
    if (it == index.end()) continue;
    e->X += shiftX[it->second];
    e->Y += shiftY[it->second];
  }
}

}  // namespace

LayoutResult LayOutSheet(Editor& ed, bool fullMerge) {
  const SheetDocument::SchemeIconsIndexHold index(ed.doc);
  bool limit = false;
  std::vector<Scheme*> schemes;
  for (auto& s : ed.doc.SchemeList) schemes.push_back(s.get());
  for (Scheme* s : schemes) {
    // A scheme left without icons is gone; a failed layout stops here, and
    // the caller returns the whole sheet to the stored copy.
    if (ed.doc.SchemeIndex(s) < 0) continue;
    LayoutResult r = LayOutScheme(ed, s, fullMerge);
    if (!r && ed.edit.EditFailed) return r;
    limit = limit || ed.edit.LayoutLimitReached;
  }
  // Each scheme's layout started the flag afresh; the arrangement only adds to it.
  ed.edit.LayoutLimitReached = limit;
  ArrangeSchemes(ed);
  return {};
}

}  // namespace vlm
