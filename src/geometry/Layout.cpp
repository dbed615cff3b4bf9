#include "geometry/Layout.h"

#include <algorithm>

#include "geometry/LayoutLines.h"
#include "geometry/LayoutSteps.h"
#include "geometry/SchemeBounds.h"

namespace vlm {

bool Relayout(Editor& ed, Scheme* s, bool fullMerge) {
  return RunRelayout(ed, s, fullMerge, {SeparateLines, CompactLines});
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// Moves the schemes one pixel per step until each has two units of room above
// it (or to its left) up to the sheet's edge or the nearest scheme.
void ArrangeSchemes(Editor& ed) {
  const int U = ed.UnitSize;
  constexpr int kSteps = 10000;
  for (int step = 0; step < kSteps; ++step) {
    const int n = int(ed.SchemeList.size());
    std::vector<int> roomL(n), roomT(n);
    for (int i = 0; i < n; ++i) {
      roomL[i] = ed.SchemeList[i]->BoundLeft + U;
      roomT[i] = ed.SchemeList[i]->BoundTop;
    }
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const Scheme* P = ed.SchemeList[p].get();
        const Scheme* Q = ed.SchemeList[q].get();
        if (RangesMeet(P->BoundLeft - U, P->BoundRight + U, Q->BoundLeft - U, Q->BoundRight + U)) {
          const bool pBelow = P->BoundTop > Q->BoundTop;
          const int below = pBelow ? p : q;
          const Scheme* lower = pBelow ? P : Q;
          const Scheme* upper = pBelow ? Q : P;
          roomT[below] = std::min(roomT[below], lower->BoundTop - upper->BoundBottom - 1);
        }
        if (RangesMeet(P->BoundTop - U, P->BoundBottom + U, Q->BoundTop - U, Q->BoundBottom + U)) {
          const bool pRight = P->BoundLeft > Q->BoundLeft;
          const int right = pRight ? p : q;
          const Scheme* rightOne = pRight ? P : Q;
          const Scheme* leftOne = pRight ? Q : P;
          roomL[right] = std::min(roomL[right], rightOne->BoundLeft - leftOne->BoundRight - 1);
        }
      }
    }
    bool moved = false;
    for (int i = 0; i < n; ++i) {
      int sx = Sign(roomL[i] - 2 * U);
      const int sy = Sign(roomT[i] - 2 * U);
      if (sx == 1 && sy == 1) sx = 0;
      if (sx == 0 && sy == 0) continue;
      Scheme* s = ed.SchemeList[i].get();
      MoveSchemeTo(ed, s, s->BoundLeft - sx, s->BoundTop - sy);
      moved = true;
    }
    if (!moved) break;
  }
}

}  // namespace

void RelayoutSheet(Editor& ed, bool fullMerge) {
  std::vector<Scheme*> schemes;
  for (auto& s : ed.SchemeList) schemes.push_back(s.get());
  for (Scheme* s : schemes) {
    // A scheme left without icons is gone; a failed layout stops here, and
    // the caller returns the whole sheet to the stored copy.
    if (ed.SchemeIndex(s) < 0) continue;
    if (!Relayout(ed, s, fullMerge) && ed.EditFailed) return;
  }
  ArrangeSchemes(ed);
}

}  // namespace vlm
