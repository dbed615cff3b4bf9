/*
 * Turns pointer and key input on the field into selections, picks, pans and moves. A press is
 * converted from view pixels to field units by ViewToField and stored in ClickX/ClickY.
 * HandleClick then runs the hit tests on each icon of IconList in order, and the first test that
 * hits wins. When no icon is hit, it falls back to the sheet markers, the footer bands and the
 * scheme boxes. Each hit fills SelKind, SelIcon, SelScheme and SelPart and writes status panel 0.
 * Drags pan the field through PanLeft/PanTop, the wheel scrolls it without losing it from view,
 * and arrow keys move the selection and commit the move.
 */
#include "commands/Pointer.h"

#include <algorithm>
#include <cstdlib>

#include "commands/Commit.h"
#include "commands/PickHooks.h"
#include "commands/TextWindow.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "model/Ops.h"

namespace vlm {

namespace {

// Makes the icon and its owner scheme the selection and always returns true, so callers can return
// it directly as a hit.
bool Hit(Editor& ed, Icon* e, int selKind, const char* status) {
  ed.selection.SelKind = selKind;
  ed.selection.SelIcon = e;
  ed.selection.SelScheme = e->Owner;
  ed.host().SetStatus(0, QString::fromUtf8(status));
  return true;
}

// The bounds are inclusive, so rectangles that only touch along an edge count as overlapping.
bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
  return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

}  // namespace

// The tolerance is a square of 5 field units on each axis. A click at (100,100) hits the point
// (105,95) but not (106,100).
bool NearPoint(const SelectionState& selection, int x, int y) {
  return std::abs(selection.ClickX - x) <= 5 && std::abs(selection.ClickY - y) <= 5;
}

bool InRect(const SelectionState& selection, int left, int top, int right, int bottom) {
  return left <= selection.ClickX && selection.ClickX <= right && top <= selection.ClickY && selection.ClickY <= bottom;
}

// An entry point lies half a unit right of the box on the line Y, or half a unit below the box on
// the line X. The right one is tested first, so it wins when both are near.
bool HitEntryPoint(Editor& ed, Icon* e) {
  const int H = ed.doc.HalfUnit;
  if (e->EntryRight && NearPoint(ed.selection, e->BoxRight() + H, e->Y)) return Hit(ed, e, selEntryRight, " Точка ввода");
  if (e->EntryBelow && NearPoint(ed.selection, e->X, e->BoxBottom() + H)) return Hit(ed, e, selEntryBelow, " Точка ввода");
  return false;
}

bool HitNode(Editor& ed, Icon* e) {
  // Icons owned by a skGnome scheme never give a node hit.
  if (e->Owner && e->Owner->Kind == skGnome) return false;
  if (!NearPoint(ed.selection, e->X, e->Y)) return false;
  return Hit(ed, e, selNode, " Узел");
}

// The three scheme note markers sit half a unit above the head icon's box, at 30, 18 and 6 units
// left of its right edge.
bool HitSchemeMarkers(Editor& ed, Icon* e) {
  static const struct { int dx, part; const char* status; } kMarkers[] = {
      {30, spMgmtNote, " Схема, упр. примечание"},
      {18, spAlgNote, " Схема, алг. примечание"},
      {6, spCodeNote, " Схема, прог. примечание"},
  };
  const int y = e->BoxTop() - ed.doc.HalfUnit;
  for (const auto& m : kMarkers)
    if (NearPoint(ed.selection, e->BoxRight() - m.dx, y)) {
      ed.selection.SelPart = m.part;
      return Hit(ed, e, selScheme, m.status);
    }
  return false;
}

// Icon markers lie on the bottom edge of the box: three left of the right edge and, only for
// ikTextAssembly, an assembly marker 6 units right of it.
bool HitNoteMarkers(Editor& ed, Icon* e) {
  static const struct { int dx, part; const char* status; } kMarkers[] = {
      {-30, spMgmtNote, " Икона, упр. примечание"},
      {-18, spAlgNote, " Икона, алг. примечание"},
      {-6, spCodeNote, " Икона, прогр. примечание"},
      {6, spAssembly, " Сборка текста, файлы"},
  };
  const int y = e->BoxBottom();
  for (const auto& m : kMarkers) {
    if (m.part == spAssembly && e->Kind != ikTextAssembly) continue;
    if (NearPoint(ed.selection, e->BoxRight() + m.dx, y)) {
      ed.selection.SelPart = m.part;
      return Hit(ed, e, selIcon, m.status);
    }
  }
  return false;
}

bool HitIconText(Editor& ed, Icon* e) {
  if (!InRect(ed.selection, e->BoxLeft(), e->BoxTop(), e->BoxRight(), e->BoxBottom())) return false;
  // A two-text icon is split at its line Y: a click below Y selects the second text, a click on Y
  // or above selects the first.
  ed.selection.SelPart = HasTwoTexts(e->Kind) && ed.selection.ClickY > e->Y ? spText2 : spText1;
  return Hit(ed, e, selIcon, " Икона, текст");
}

// The identifier strip is half a unit high, directly above the box. Loop-line and side icons span
// from X to the box's right edge, free icons from X+H. All others span from the box's left edge to
// half a unit left of their line.
bool HitIdent(Editor& ed, Icon* e) {
  const int H = ed.doc.HalfUnit;
  const int T = e->BoxTop();
  int left, right = e->BoxRight();
  switch (PlaceOf(e->Kind)) {
    case IconPlace::LoopLine:
    case IconPlace::LeftSide:
    case IconPlace::RightSide: left = e->X; break;
    case IconPlace::Free: left = e->X + H; break;
    default:
      left = e->BoxLeft();
      right = e->X - H;
  }
  if (!InRect(ed.selection, left, T - H, right, T)) return false;
  ed.selection.SelPart = spIdent;
  return Hit(ed, e, selIcon, " Икона, идентификатор");
}

bool HitMark(Editor& ed, Icon* e) {
  const int L = e->BoxLeft();
  if (!InRect(ed.selection, L - ed.doc.HalfUnit, e->BoxTop(), L, e->BoxBottom())) return false;
  // The mark is toggled as part of the hit itself; HandleClick then commits this change at once.
  e->Marked = !e->Marked;
  return Hit(ed, e, selMark, " Икона, отметка");
}

// The sheet markers sit at fixed field points (12, 24 and 36 across, half a unit down). They set
// only SelPart, so SelKind stays selSheet.
bool HitSheetMarkers(Editor& ed) {
  static const struct { int x, part; const char* status; } kMarkers[] = {
      {12, spMgmtNote, " Лист, упр. примечание"},
      {24, spAlgNote, " Лист, алг. примечание"},
      {36, spCodeNote, " Лист, прогр. примечание"},
  };
  for (const auto& m : kMarkers)
    if (NearPoint(ed.selection, m.x, ed.doc.HalfUnit)) {
      ed.selection.SelPart = m.part;
      ed.host().SetStatus(0, QString::fromUtf8(m.status));
      return true;
    }
  return false;
}

bool HitBands(Editor& ed) {
  const int U = ed.doc.UnitSize;
  // A click inside the field, clear of one unit at the top and bottom, is not a band. With U=12
  // and a height of 600, y=5 and y=595 select the footers, while y=300 does not.
  if (InRect(ed.selection, 0, U, ed.view.FieldImageWidth, ed.view.FieldImageHeight - U)) return false;
  ed.selection.SelPart = spFooters;
  ed.host().SetStatus(0, QStringLiteral(" Лист, колонтитулы"));
  return true;
}

// The first non-node icon whose box comes within one unit of the click selects its owner scheme.
// When no box is near, the status reads as the sheet and the result is false.
bool HitScheme(Editor& ed) {
  const int U = ed.doc.UnitSize;
  const int x = ed.selection.ClickX, y = ed.selection.ClickY;
  for (const auto& p : ed.doc.IconList) {
    const Icon* e = p.get();
    if (e->Kind == ikNode) continue;
    if (!RectsOverlap(e->BoxLeft(), e->BoxTop(), e->BoxRight(), e->BoxBottom(), x - U, y - U, x + U, y + U)) continue;
    ed.selection.SelKind = selScheme;
    ed.selection.SelScheme = e->Owner;
    ed.host().SetStatus(0, QStringLiteral(" Схема"));
    return true;
  }
  ed.host().SetStatus(0, QStringLiteral(" Лист"));
  return false;
}

namespace {

// A click leaves the text window: what was typed there is stored.
void LeaveTextsForClick(Editor& ed, TextWindowView& textWindow) {
  // With focus, LeaveTextWindow stores the typed text; without focus, the window and its splitter
  // are hidden and the setting records it as closed.
  if (textWindow.HasFocus()) {
    LeaveTextWindow(ed, textWindow);
  } else {
    textWindow.SetVisible(false);
    textWindow.SetSplitterVisible(false);
    textWindow.SetPanelHeight(0);
    ed.settings.TextWindowVisible = false;
  }
}

// After the hit: the texts of the selection, the assembly line's item, the
// repaint and the prompt of a pick that waits.
void FinishClick(Editor& ed, TextWindowView& textWindow) {
  ShowTexts(ed, textWindow);
  AddAssemblyItemHook(ed);
  ed.host().RequestRepaint();
  if (ed.edit.PendingPick != PickCommand::None) ed.host().SetStatus(1, PickPrompt(ed.edit.PendingPick));
}

}  // namespace

// With SelKind selNone, clicks do nothing. Otherwise the selection is reset to the sheet with no
// part, so any test that hits overwrites it and a miss leaves the sheet selected.
void HandleClick(Editor& ed, TextWindowView& textWindow) {
  LeaveTextsForClick(ed, textWindow);
  if (ed.selection.SelKind == selNone) return;
  ed.selection.SelKind = selSheet;
  ed.selection.SelPart = spNone;
  // A liana pick first extends the loose end; the click is then still offered to the pick below.
  if (IsLianaPick(ed.edit.PendingPick)) ExtendLianaHook(ed);

  // While a pick is pending and editing is allowed, the click goes to the pick instead of the hit
  // tests. When the pick ends, the selected scheme is laid out again, but only if the selection is
  // a scheme part.
  if (EditAllowed(ed) && ed.edit.PendingPick != PickCommand::None) {
    if (OfferPickClick(ed)) {
      if (ed.selection.SelKind != selSheet && ed.selection.SelScheme) RelayoutOrReload(ed, ed.selection.SelScheme, false);
      ed.host().SetCursor(CursorShape::Default);
    }
  } else {
    // The tests run in a fixed priority for each icon, and the loop breaks at the first hit, so an
    // earlier icon in IconList wins over a later one at the same place.
    for (const auto& p : ed.doc.IconList) {
      Icon* e = p.get();
      if (EditAllowed(ed) && HitEntryPoint(ed, e)) break;
      if (e->Kind == ikNode) {
        if (EditAllowed(ed) && HitNode(ed, e)) break;
        continue;
      }
      if (ed.view.NotesChecked && e->SchemeHead && HitSchemeMarkers(ed, e)) break;
      if (ed.view.NotesChecked && HitNoteMarkers(ed, e)) break;
      if (HitIconText(ed, e)) break;
      if (ed.view.WorkMode == wmFull && ed.view.IdentChecked && HitIdent(ed, e)) break;
      // A mark toggle is committed and returns at once, skipping the sheet tests and FinishClick.
      if (EditAllowed(ed) && ed.view.MarksChecked && ed.view.WorkMode != wmStudy && HitMark(ed, e)) {
        CommitTextChange(ed, QStringLiteral("Изменена метка"));
        return;
      }
    }
  }

  // The sheet-level tests run only when no icon was hit; each later test runs only while SelPart
  // is still spNone.
  if (ed.selection.SelKind == selSheet) {
    if (ed.view.NotesChecked) HitSheetMarkers(ed);
    if (ed.selection.SelPart == spNone) HitBands(ed);
    if (ed.selection.SelPart == spNone) HitScheme(ed);
  }
  FinishClick(ed, textWindow);
}

// Has the same start and end as HandleClick, but the caller's test replaces the pick handling and
// the icon loop.
void ClickWithHit(Editor& ed, TextWindowView& textWindow, const std::function<void(Editor&)>& hit) {
  LeaveTextsForClick(ed, textWindow);
  if (ed.selection.SelKind == selNone) return;
  ed.selection.SelKind = selSheet;
  ed.selection.SelPart = spNone;
  hit(ed);
  FinishClick(ed, textWindow);
}

// Divides rounding toward minus infinity, treating a zoom of 0 or below as 1, and widens to long
// long before multiplying by 100. At zoom 200, v=150 gives 75 and v=-1 gives -1, where plain
// truncation would give 0.
int ViewToField(int v, int zoomPercent) {
  const int z = std::max(1, zoomPercent);
  // Rounded down, also left of or above the field's origin.
  const long long n = (long long)v * 100;
  return int(n >= 0 ? n / z : -((-n + z - 1) / z));
}

void PointerDown(Editor& ed, TextWindowView& textWindow, PointerButton button, bool ctrl, int x, int y, QPoint fieldPos) {
  ed.selection.ClickX = ViewToField(x, ed.view.ZoomPercent);
  ed.selection.ClickY = ViewToField(y, ed.view.ZoomPercent);
  // A left press without Ctrl is a click. A right press steps a liana back or removes an assembly
  // item, and otherwise does nothing. Any other press, including Ctrl+left and middle, starts a
  // pan from the field's current place.
  if (button == PointerButton::Left && !ctrl) {
    HandleClick(ed, textWindow);
  } else if (button == PointerButton::Right) {
    if (IsLianaPick(ed.edit.PendingPick))
      TakeBackLianaStepHook(ed);
    else if (ed.edit.AssemblyEditIcon)
      RemoveAssemblyItemHook(ed);
  } else {
    ed.view.Panning = true;
    ed.view.PanLeft = fieldPos.x();
    ed.view.PanTop = fieldPos.y();
    ed.view.PanFromX = x;
    ed.view.PanFromY = y;
  }
}

QPoint PointerMove(Editor& ed, int x, int y, bool dragButtons, QPoint fieldPos, QSize panel) {
  ed.host().SetStatus(2, QStringLiteral(" X=%1, Y=%2").arg(ViewToField(x, ed.view.ZoomPercent)).arg(ViewToField(y, ed.view.ZoomPercent)));
  // A move with no drag button held ends any pan.
  if (!dragButtons) ed.view.Panning = false;
  if (!ed.view.Panning) return fieldPos;
  // The drag follows the pointer in the view's pixels, at every zoom.
  const int px = x + fieldPos.x(), py = y + fieldPos.y();
  // Each axis follows the pointer only while the pointer's panel position lies strictly inside the
  // panel.
  if (px > 0 && px < panel.width()) ed.view.PanLeft += x - ed.view.PanFromX;
  if (py > 0 && py < panel.height()) ed.view.PanTop += y - ed.view.PanFromY;
  return QPoint(ed.view.PanLeft, ed.view.PanTop);
}

bool FieldPress(Editor& ed, TextWindowView& textWindow, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at,
                QPoint fieldPos) {
  // Buttons other than left, right and middle are returned as unhandled.
  PointerButton b = PointerButton::Left;
  if (button == Qt::RightButton)
    b = PointerButton::Right;
  else if (button == Qt::MiddleButton)
    b = PointerButton::Middle;
  else if (button != Qt::LeftButton)
    return false;
  PointerDown(ed, textWindow, b, mods & Qt::ControlModifier, at.x(), at.y(), fieldPos);
  return true;
}

void PointerUp(ViewState& view) { view.Panning = false; }

// First tries half the delta. If the field would no longer overlap the panel shrunk by one unit,
// the step is halved again and again, and each halved step that fits is added to the position.
// Ctrl scrolls sideways, with the sign reversed. For delta 120, the steps tried are 60, then 30,
// 15, 7, 3 and 1.
QPoint WheelMove(const SheetDocument& doc, QPoint fieldPos, QSize field, QSize panel, int delta, bool ctrl) {
  const int U = doc.UnitSize;
  // The field's rectangle at a place overlaps the panel shrunk by one unit.
  auto fits = [&](QPoint p) {
    return RectsOverlap(p.x(), p.y(), p.x() + field.width(), p.y() + field.height(), U, U, panel.width() - U,
                        panel.height() - U);
  };
  auto candidate = [&](QPoint from, int step) {
    return ctrl ? QPoint(from.x() - step, from.y()) : QPoint(from.x(), from.y() + step);
  };
  int step = delta / 2;
  QPoint pos = fieldPos;
  const QPoint first = candidate(pos, step);
  if (fits(first)) return first;
  while (std::abs(step) > 1) {
    step /= 2;
    const QPoint next = candidate(pos, step);
    if (fits(next)) pos = next;
  }
  return pos;
}

void HandleArrowKey(Editor& ed, int dir, bool shift) {
  if (ed.selection.SelKind == selNone || !EditAllowed(ed)) return;
  const int U = ed.doc.UnitSize;
  // With U=12, schemes and the sheet move 12, or 60 with Shift; lines move 3, or 12 with Shift.
  const int a = shift ? 5 * U : U;
  const int b = shift ? U : U / 4;
  const int dx = dir == dLeft ? -1 : dir == dRight ? 1 : 0;
  const int dy = dir == dUp ? -1 : dir == dDown ? 1 : 0;
  const bool horizontal = dx != 0;
  Icon* e = ed.selection.SelIcon;
  switch (ed.selection.SelKind) {
    case selSheet:
      for (const auto& s : ed.doc.SchemeList) MoveSchemeTo(ed.doc, s.get(), s->BoundLeft + dx * a, s->BoundTop + dy * a);
      break;
    case selScheme:
      if (ed.selection.SelScheme) MoveSchemeTo(ed.doc, ed.selection.SelScheme, ed.selection.SelScheme->BoundLeft + dx * a, ed.selection.SelScheme->BoundTop + dy * a);
      break;
    case selNode:
    case selIcon:
    case selEntryRight:
    case selEntryBelow:
      if (!e) break;
      // An entry-right point moves only up and down, an entry-below point only left and right; a
      // move in the other direction does nothing.
      if (ed.selection.SelKind == selEntryRight && horizontal) break;
      if (ed.selection.SelKind == selEntryBelow && !horizontal) break;
      if (horizontal)
        SetLineX(e, e->X + dx * b);
      else
        SetLineY(e, e->Y + dy * b);
      UpdateSchemeBounds(ed, ed.selection.SelScheme);
      break;
    default: break;
  }
  // The commit also runs when the switch moved nothing, for example when an entry point got a
  // blocked direction.
  CommitTextChange(ed, QStringLiteral(" Перемещение на листе"));
}

// Gives the field point of the selection: a node's centre, an entry point, or the centre of the
// box for an icon or mark. Other kinds, or a missing icon, give the click point.
QPoint SelectionPoint(const Editor& ed) {
  const Icon* e = ed.selection.SelIcon;
  const QPoint click(ed.selection.ClickX, ed.selection.ClickY);
  switch (ed.selection.SelKind) {
    case selNode: return e ? QPoint(e->X, e->Y) : click;
    case selEntryRight: return e ? QPoint(e->BoxRight() + ed.doc.HalfUnit, e->Y) : click;
    case selEntryBelow: return e ? QPoint(e->X, e->BoxBottom() + ed.doc.HalfUnit) : click;
    case selIcon:
    case selMark: return e ? QPoint((e->BoxLeft() + e->BoxRight()) / 2, (e->BoxTop() + e->BoxBottom()) / 2) : click;
    default: return click;
  }
}

}  // namespace vlm
