#include "commands/SizingCommands.h"

#include <algorithm>

#include "geometry/Layout.h"
#include "geometry/Sizing.h"
#include "store/Copies.h"

namespace vlm {

namespace {

void FinishSizeChange(Editor& ed, Icon* e) {
  if (!RelayoutOrReload(ed, e->Owner, false)) return;
  CommitTextChange(ed, QStringLiteral(" Изменены размеры иконы"));
}

void ChangeWidth(Editor& ed, int c) {
  Icon* e = ed.SelIcon;
  if (!e || !e->Owner) return;
  const int U = ed.UnitSize;
  int left = e->DxLeft, right = e->DxRight;
  const KindTraits& t = TraitsOf(e->Kind);
  const int limit = t.minWidth * U;
  switch (t.width) {
    case WidthRule::Fixed:
      return;
    case WidthRule::BothSides:
      left -= c;
      right += c;
      if (std::min(-left, right) < limit) return;
      break;
    case WidthRule::RightSide:
      right += c;
      if (right < limit) return;
      break;
    case WidthRule::Pointer: {
      right += c;
      // The pointer never gets narrower than a side icon may.
      if (right < limit) return;
      Icon* target = e->Right;
      if (target) {
        const int edge = target->X + target->DxRight;
        if (e->X + right + 3 * U > edge) return;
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
  FinishSizeChange(ed, e);
}

void Shift(Editor& ed, int d) {
  Icon* e = ed.SelIcon;
  if (!e || !e->Owner || !CanShift(e->Kind)) return;
  const int U = ed.UnitSize;
  if (d < 0 ? U >= e->DxRight : U >= -e->DxLeft) return;
  e->DxLeft += d * U;
  e->DxRight += d * U;
  FinishSizeChange(ed, e);
}

}  // namespace

void NarrowIcon(Editor& ed) { ChangeWidth(ed, -ed.UnitSize); }
void WidenIcon(Editor& ed) { ChangeWidth(ed, ed.UnitSize); }
void ShiftIconLeft(Editor& ed) { Shift(ed, -1); }
void ShiftIconRight(Editor& ed) { Shift(ed, 1); }

}  // namespace vlm
