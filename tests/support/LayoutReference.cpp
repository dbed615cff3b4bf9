/*
 * A slow layout used as a yardstick: lines are moved one pixel, or one whole gap, at a time, and
 * every move re-sorts the icons and starts the scan again, up to kMaxLayoutMoves rounds.
 * RelayoutReference hands the separation and compaction passes to RunRelayout. The sheet form lays
 * out each scheme and then shifts whole schemes one pixel per step. The Production functions wrap
 * the editor's LayOutScheme and LayOutSheet in the same signatures.
 */
#include "LayoutReference.h"

#include "model/Ops.h"
#include "geometry/Layout.h"
#include "geometry/LayoutSteps.h"
#include "geometry/SchemeBounds.h"

namespace vlm {

namespace {

// dim picks the pass: 0 runs only the horizontal loop, 1 only the vertical one. Returns whether
// any line moved.
bool SeparateLinesReference(Editor& ed, std::vector<Icon*>& icons, int dim) {
  const int U = ed.doc.UnitSize;
  const int n = int(icons.size());
  bool moved = false;
  long long moves = 0;
  // Horizontal: a line too close to the right of another moves one pixel right.
  for (bool again = dim == 0; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortColumnOrder(icons);
    for (int a = n - 1; a >= 0 && !again; --a) {
      for (int b = n - 1; b > a; --b) {
        Icon* A = icons[a];
        Icon* B = icons[b];
        // Icons whose upward walk ends on the same icon belong to one vertical line and are never
        // pushed apart.
        if (WalkToEnd(A, dUp) == WalkToEnd(B, dUp)) continue;
        if (TooCloseRight(A, B, U)) {
          SetLineX(B, B->X + 1);
          moved = again = true;
          // The sort order is stale after a move, so the scan stops and the outer loop sorts
          // again.
          break;
        }
      }
    }
  }
  moves = 0;
  // Vertical: a line too close below another moves one pixel down.
  for (bool again = dim == 1; again && moves < kMaxLayoutMoves; ++moves) {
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

bool CompactLinesReference(Editor& ed, std::vector<Icon*>& icons, int dim) {
  const int U = ed.doc.UnitSize;
  const int n = int(icons.size());
  const size_t maxLine = ed.doc.IconList.size();
  bool moved = false;
  long long moves = 0;
  // Vertical lines move left until their nearest left neighbour is one unit away.
  for (bool again = dim == 0; again && moves < kMaxLayoutMoves; ++moves) {
    again = false;
    SortColumnOrder(icons);
    for (int h = 0; h < n && !again; ++h) {
      Icon* H = icons[h];
      // Side icons on the left that hang on an icon are not here (they go
      // with their host); any other such icon stays where it stands.
      if (H->Up || H->Kind == ikTimerSync || H->Kind == ikLeftComment) continue;
      int gap = kNoGap;
      size_t steps = 0;
      // The walk along Down links stops after as many steps as the sheet has icons, so a looped
      // line cannot run forever.
      for (Icon* c = H; c && steps < maxLine; c = c->Down, ++steps)
        for (int o = 0; o < h; ++o) gap = GapLeftOf(c, icons[o], gap);
      if (gap != kNoGap && gap > U) {
        // The whole gap closes in one move. For example, a gap of 3U moves the line by 2U to the
        // left, leaving exactly U.
        SetLineX(H, H->X - gap + U);
        moved = again = true;
      }
    }
  }
  moves = 0;
  // Horizontal lines move up until their nearest upper neighbour is one unit away.
  for (bool again = dim == 1; again && moves < kMaxLayoutMoves; ++moves) {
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

bool RelayoutProduction(Editor& ed, Scheme* s, bool fullMerge) { return LayOutScheme(ed, s, fullMerge).laidOut; }

void RelayoutSheetProduction(Editor& ed, bool fullMerge) { (void)LayOutSheet(ed, fullMerge); }

bool RelayoutReference(Editor& ed, Scheme* s, bool fullMerge) {
  return RunRelayout(ed, s, fullMerge, {SeparateLinesReference, CompactLinesReference});
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Each step measures, for every scheme, its room on the left and on top. The room starts at
// BoundLeft+U and BoundTop and is narrowed by any neighbour whose span overlaps when widened by U.
// Room above 2U moves the scheme one pixel left or up, and below 2U one pixel right or down. For
// example, roomT of 5U gives sy=1, so the top drops by one pixel. Steps stop when nothing moves;
// after kSteps the limit flag is set.
void ArrangeSchemesReference(Editor& ed) {
  const int U = ed.doc.UnitSize;
  constexpr int kSteps = 10000;
  for (int step = 0; step < kSteps; ++step) {
    const int n = int(ed.doc.SchemeList.size());
    std::vector<int> roomL(n), roomT(n);
    for (int i = 0; i < n; ++i) {
      roomL[i] = ed.doc.SchemeList[i]->BoundLeft + U;
      roomT[i] = ed.doc.SchemeList[i]->BoundTop;
    }
    for (int p = 0; p < n; ++p) {
      for (int q = p + 1; q < n; ++q) {
        const Scheme* P = ed.doc.SchemeList[p].get();
        const Scheme* Q = ed.doc.SchemeList[q].get();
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
      // With room on both sides, the scheme moves up only in this step.
      if (sx == 1 && sy == 1) sx = 0;
      if (sx == 0 && sy == 0) continue;
      Scheme* s = ed.doc.SchemeList[i].get();
      MoveSchemeTo(ed.doc, s, s->BoundLeft - sx, s->BoundTop - sy);
      moved = true;
    }
    if (!moved) return;
  }
  ed.edit.LayoutLimitReached = true;
}

// The pointers are copied first because laying out can remove schemes; a scheme no longer in the
// list is skipped. A failure with EditFailed stops at once, before the schemes are arranged.
void RelayoutSheetReference(Editor& ed, bool fullMerge) {
  std::vector<Scheme*> schemes;
  for (auto& s : ed.doc.SchemeList) schemes.push_back(s.get());
  bool limit = false;
  for (Scheme* s : schemes) {
    if (ed.doc.SchemeIndex(s) < 0) continue;
    if (!RelayoutReference(ed, s, fullMerge) && ed.edit.EditFailed) return;
    // The flag stays true if any scheme hit the limit, whatever later schemes leave in it.
    limit = limit || ed.edit.LayoutLimitReached;
  }
  ed.edit.LayoutLimitReached = limit;
  ArrangeSchemesReference(ed);
}

}  // namespace vlm
