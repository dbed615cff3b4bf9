#include "geometry/Layout.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "geometry/LayoutLines.h"
#include "geometry/LayoutSteps.h"
#include "geometry/SchemeBounds.h"

namespace vlm {

bool Relayout(Editor& ed, Scheme* s, bool fullMerge) {
  return RunRelayout(ed, s, fullMerge, {SeparateLines, CompactLines});
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// The bounds of one scheme during the arrangement.
struct Box {
  int left, top, right, bottom;
};

// One step of the arrangement: every scheme moves one pixel up (or left)
// until it has two units of room above it (or to its left) up to the sheet's
// edge or the nearest scheme. False when nothing moved.
bool ArrangeStep(std::vector<Box>& boxes, int U, std::vector<int>& shiftX, std::vector<int>& shiftY) {
  const int n = int(boxes.size());
  std::vector<int> roomL(n), roomT(n);
  for (int i = 0; i < n; ++i) {
    roomL[i] = boxes[i].left + U;
    roomT[i] = boxes[i].top;
  }
  for (int p = 0; p < n; ++p) {
    const Box& P = boxes[p];
    for (int q = p + 1; q < n; ++q) {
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
  }
  bool moved = false;
  for (int i = 0; i < n; ++i) {
    int sx = Sign(roomL[i] - 2 * U);
    const int sy = Sign(roomT[i] - 2 * U);
    if (sx == 1 && sy == 1) sx = 0;
    if (sx == 0 && sy == 0) continue;
    boxes[i].left -= sx;
    boxes[i].right -= sx;
    boxes[i].top -= sy;
    boxes[i].bottom -= sy;
    shiftX[i] -= sx;
    shiftY[i] -= sy;
    moved = true;
  }
  return moved;
}

// Moves the schemes apart (or together) until each has two units of room.
// The steps work on the bounds alone; the icons move once, at the end, by
// what their scheme moved in all.
void ArrangeSchemes(Editor& ed) {
  const int U = ed.UnitSize;
  constexpr int kSteps = 10000;
  const int n = int(ed.SchemeList.size());
  std::vector<Box> boxes(n);
  for (int i = 0; i < n; ++i) {
    const Scheme* s = ed.SchemeList[i].get();
    boxes[i] = {s->BoundLeft, s->BoundTop, s->BoundRight, s->BoundBottom};
  }
  std::vector<int> shiftX(n, 0), shiftY(n, 0);
  int step = 0;
  for (; step < kSteps; ++step)
    if (!ArrangeStep(boxes, U, shiftX, shiftY)) break;
  if (step == kSteps) ed.LayoutLimitReached = true;
  std::unordered_map<const Scheme*, int> index;
  for (int i = 0; i < n; ++i) {
    if (shiftX[i] == 0 && shiftY[i] == 0) continue;
    Scheme* s = ed.SchemeList[i].get();
    index[s] = i;
    s->BoundLeft = boxes[i].left;
    s->BoundTop = boxes[i].top;
    s->BoundRight = boxes[i].right;
    s->BoundBottom = boxes[i].bottom;
  }
  if (index.empty()) return;
  for (const auto& e : ed.IconList) {
    const auto it = index.find(e->Owner);
    if (it == index.end()) continue;
    e->X += shiftX[it->second];
    e->Y += shiftY[it->second];
  }
}

}  // namespace

void RelayoutSheet(Editor& ed, bool fullMerge) {
  bool limit = false;
  std::vector<Scheme*> schemes;
  for (auto& s : ed.SchemeList) schemes.push_back(s.get());
  for (Scheme* s : schemes) {
    // A scheme left without icons is gone; a failed layout stops here, and
    // the caller returns the whole sheet to the stored copy.
    if (ed.SchemeIndex(s) < 0) continue;
    if (!Relayout(ed, s, fullMerge) && ed.EditFailed) return;
    limit = limit || ed.LayoutLimitReached;
  }
  // Each scheme's layout started the flag afresh; the arrangement only adds to it.
  ed.LayoutLimitReached = limit;
  ArrangeSchemes(ed);
}

}  // namespace vlm
