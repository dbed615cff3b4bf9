#include "geometry/LayoutReference.h"

#include "model/Ops.h"
#include "geometry/LayoutSteps.h"

namespace vlm {

namespace {

bool SeparateLinesReference(Editor& ed, std::vector<Icon*>& icons) {
  const int U = ed.UnitSize;
  const int n = int(icons.size());
  bool moved = false;
  long long moves = 0;
  // Horizontal: a line too close to the right of another moves one pixel right.
  for (bool again = true; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortColumnOrder(icons);
    for (int a = n - 1; a >= 0 && !again; --a) {
      for (int b = n - 1; b > a; --b) {
        Icon* A = icons[a];
        Icon* B = icons[b];
        if (WalkToEnd(A, dUp) == WalkToEnd(B, dUp)) continue;
        if (TooCloseRight(A, B, U)) {
          SetLineX(B, B->X + 1);
          moved = again = true;
          break;
        }
      }
    }
  }
  moves = 0;
  // Vertical: a line too close below another moves one pixel down.
  for (bool again = true; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortRowOrder(icons);
    for (int a = n - 1; a >= 0 && !again; --a) {
      for (int b = n - 1; b > a; --b) {
        Icon* A = icons[a];
        Icon* B = icons[b];
        if (WalkToEnd(A, dLeft) == WalkToEnd(B, dLeft)) continue;
        if (TooCloseBelow(A, B, U)) {
          SetLineY(B, B->Y + 1);
          moved = again = true;
          break;
        }
      }
    }
  }
  return moved;
}

bool CompactLinesReference(Editor& ed, std::vector<Icon*>& icons) {
  const int U = ed.UnitSize;
  const int n = int(icons.size());
  const size_t maxLine = ed.IconList.size();
  bool moved = false;
  long long moves = 0;
  // Vertical lines move left until their nearest left neighbour is one unit away.
  for (bool again = true; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortColumnOrder(icons);
    for (int h = 0; h < n && !again; ++h) {
      Icon* H = icons[h];
      if (H->Up || H->Kind == ikTimerSync || H->Kind == ikLeftComment) continue;
      int gap = kNoGap;
      size_t steps = 0;
      for (Icon* c = H; c && steps < maxLine; c = c->Down, ++steps)
        for (int o = 0; o < h; ++o) gap = GapLeftOf(c, icons[o], gap);
      if (gap != kNoGap && gap > U) {
        SetLineX(H, H->X - gap + U);
        moved = again = true;
      }
    }
  }
  moves = 0;
  // Horizontal lines move up until their nearest upper neighbour is one unit away.
  for (bool again = true; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortRowOrder(icons);
    for (int h = 0; h < n && !again; ++h) {
      Icon* H = icons[h];
      if (H->Left) continue;
      int gap = kNoGap;
      size_t steps = 0;
      for (Icon* c = H; c && steps < maxLine; c = c->Right, ++steps)
        for (int o = 0; o < h; ++o) gap = GapAbove(c, icons[o], gap);
      if (gap != kNoGap && gap > U) {
        SetLineY(H, H->Y - gap + U);
        // Addresses of a Silhouette get their height from AlignAddresses.
        if (H->Kind != ikAddress) moved = true;
        again = true;
      }
    }
  }
  return moved;
}

}  // namespace

bool RelayoutReference(Editor& ed, Scheme* s, bool fullMerge) {
  return RunRelayout(ed, s, fullMerge, {SeparateLinesReference, CompactLinesReference});
}

}  // namespace vlm
