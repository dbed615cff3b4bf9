/*
 * Carries out the width and shift buttons on an icon's box (DxLeft, DxRight around its anchor) and
 * counts how many presses reproduce a given box. PressWidth and PressShift change one box under
 * the kind's limits; the commands then lay out and commit, while PressSizeButtons leaves layout to
 * its caller. WidthSteps counts presses from the box CreateIcon gives.
 */
#include "commands/SizingCommands.h"

#include <algorithm>

#include "commands/Commit.h"
#include "geometry/Layout.h"
#include "geometry/Sizing.h"

namespace vlm {

namespace {

void FinishSizeChange(Editor& ed, Icon* e) {
  if (!RelayoutOrReload(ed, e->Owner, false)) return;
  CommitTextChange(ed, QStringLiteral(" Изменены размеры иконы"));
}

// One press of a width button on e: false when the limit refuses it.
bool PressWidth(Editor& ed, Icon* e, int c) {
  if (!e || !e->Owner) return false;
  const int U = ed.doc.UnitSize;
  int left = e->DxLeft, right = e->DxRight;
  const KindTraits& t = TraitsOf(e->Kind);
  const int limit = t.minWidth * U;
  switch (t.width) {
    case WidthRule::Fixed:
      return false;
    case WidthRule::BothSides:
      left -= c;
      right += c;
      // Both edges move, so the narrower half must still reach the limit: with U=10 and minWidth
      // 2, box -25..30 narrowed becomes -15..20 and is refused.
      if (std::min(-left, right) < limit) return false;
      break;
    case WidthRule::RightSide:
      right += c;
      if (right < limit) return false;
      break;
    case WidthRule::Pointer: {
      right += c;
      // The pointer never gets narrower than a side icon may.
      if (right < limit) return false;
      Icon* target = e->Right;
      if (target) {
        const int edge = target->X + target->DxRight;
        // The target starts one unit after the pointer's new right edge and keeps its own right
        // edge, so it must stay at least two units wide.
        if (e->X + right + 3 * U > edge) return false;
        target->X = e->X + right + U;
        target->DxRight = edge - target->X;
        MeasureIcon(ed, target);
      }
      break;
    }
  }
  e->DxLeft = left;
  e->DxRight = right;
  MeasureIcon(ed, e);
  return true;
}

void ChangeWidth(Editor& ed, int c) {
  if (PressWidth(ed, ed.selection.SelIcon, c)) FinishSizeChange(ed, ed.selection.SelIcon);
}

bool PressShift(SheetDocument& doc, Icon* e, int d) {
  if (!e || !e->Owner || !CanShift(e->Kind)) return false;
  const int U = doc.UnitSize;
  // A shift needs more than one unit on the side it takes from, so the anchor still lies strictly
  // inside the box afterwards.
  if (d < 0 ? U >= e->DxRight : U >= -e->DxLeft) return false;
  e->DxLeft += d * U;
  e->DxRight += d * U;
  return true;
}

void Shift(Editor& ed, int d) {
  if (PressShift(ed.doc, ed.selection.SelIcon, d)) FinishSizeChange(ed, ed.selection.SelIcon);
}

}  // namespace

void WidthSteps(const SheetDocument& doc, const Icon* e, int* wider, int* shift) {
  *wider = *shift = 0;
  const int U = doc.UnitSize;
  if (!e || U <= 0) return;
  // The box CreateIcon gives a new icon of the kind.
  const auto dl0 = [](int kind, int u) { return StartsAtAnchor(kind) ? 0 : -3 * u; };
  const auto dr0 = [](int kind, int u) { return StartsAtAnchor(kind) ? 6 * u : 3 * u; };
  // Rounds to nearest, halves away from zero: d=15, unit=10 gives 2; d=-15 gives -2.
  const auto steps = [](long long d, long long unit) {
    return int(d >= 0 ? (d + unit / 2) / unit : -((-d + unit / 2) / unit));
  };
  const long long dl = e->DxLeft - dl0(e->Kind, U), dr = e->DxRight - dr0(e->Kind, U);
  switch (TraitsOf(e->Kind).width) {
    case WidthRule::Fixed: return;
    // A width press changes dr-dl by 2U, a shift changes dr+dl by 2U, hence both divide by 2U.
    case WidthRule::BothSides:
      *wider = steps(dr - dl, 2 * U);
      if (CanShift(e->Kind)) *shift = steps(dr + dl, 2 * U);
      return;
    case WidthRule::RightSide:
      // A Pointer's presses take from its Mnemo's DxRight what they add to its own, so adding that
      // growth back counts the Mnemo's right edge alone.
      if (e->Kind == ikMnemo && e->Left && e->Left->Kind == ikPointer)
        *wider = steps(dr + e->Left->DxRight - dr0(ikPointer, U), U);
      else
        *wider = steps(dr, U);
      return;
    case WidthRule::Pointer: *wider = steps(dr, U); return;
  }
}

bool PressSizeButtons(Editor& ed, Icon* e, int wider, int shift) {
  // Widths come before shifts, as WidthSteps counts them; presses already made stay when a later
  // one is refused.
  for (int n = 0; n < std::abs(wider); ++n)
    if (!PressWidth(ed, e, wider > 0 ? ed.doc.UnitSize : -ed.doc.UnitSize)) return false;
  for (int n = 0; n < std::abs(shift); ++n)
    if (!PressShift(ed.doc, e, shift > 0 ? 1 : -1)) return false;
  return true;
}

void NarrowIcon(Editor& ed) { ChangeWidth(ed, -ed.doc.UnitSize); }
void WidenIcon(Editor& ed) { ChangeWidth(ed, ed.doc.UnitSize); }
void ShiftIconLeft(Editor& ed) { Shift(ed, -1); }
void ShiftIconRight(Editor& ed) { Shift(ed, 1); }

}  // namespace vlm
