/*
 * Checks a laid-out scheme against the spacing rules and returns the first breach as a text naming
 * the icons, or an empty string. CheckSpacing runs the column check with side icons folded into
 * their hosts, then the side-icon check, then the row check. Neighbouring heads must sit exactly
 * one unit apart, so both larger and smaller gaps fail. DescribeScheme prints each icon's place,
 * extents, links and flags, for comparing charts.
 */
#include "LayoutChecks.h"
#include "LayoutReference.h"
#include "geometry/Layout.h"
#include "Lookups.h"

#include <algorithm>

#include "model/Ops.h"
#include "geometry/LayoutSteps.h"

namespace vlm::test {

// Each relayout function is paired with the name under which it is reported.
const LayoutForm kLayoutForms[2] = {{"reference", RelayoutReference}, {"production", RelayoutProduction}};

namespace {
QString Name(const Editor& ed, const Icon* e) {
  // Identifies an icon by its list index, kind and position.
  return QStringLiteral("#%1(kind %2 at %3,%4)").arg(IconIndex(ed, e)).arg(e->Kind).arg(e->X).arg(e->Y);
}
}  // namespace

namespace {

// Sideways, a host and its side icons count as one box (the layout's measure).
QString CheckColumns(const Editor& ed, std::vector<Icon*> icons) {
  const int U = ed.doc.UnitSize;
  SortColumnOrder(icons);
  // Icons in different columns, told apart by their topmost icon, must not be too close sideways.
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      if (WalkToEnd(icons[a], dUp) != WalkToEnd(icons[b], dUp) && TooCloseRight(icons[a], icons[b], U))
        return QStringLiteral("too close right: ") + Name(ed, icons[a]) + " " + Name(ed, icons[b]);
  for (size_t h = 0; h < icons.size(); ++h) {
    Icon* H = icons[h];
    // Only column heads are measured, skipping left side icons. The gap is the smallest found over
    // the whole column to earlier icons in column order; kNoGap means nothing stands to the left.
    if (H->Up || H->Kind == ikTimerSync || H->Kind == ikLeftComment) continue;
    int gap = kNoGap;
    for (Icon* c = H; c; c = c->Down)
      for (size_t o = 0; o < h; ++o) gap = GapLeftOf(c, icons[o], gap);
    if (gap != kNoGap && gap != U)
      return QStringLiteral("left gap %1 of ").arg(gap) + Name(ed, H);
  }
  return QString();
}

// Closer than U: the rectangles overlap, or meet across one axis with less
// than U between them along the other.
bool WithinUnit(const LayoutRect& p, const LayoutRect& q, int U) {
  if (!p.valid || !q.valid) return false;
  const bool meetX = RangesMeet(p.l, p.r, q.l, q.r), meetY = RangesMeet(p.t, p.b, q.t, q.b);
  // Computed in long long so that subtracting far-apart coordinates cannot overflow. A negative
  // gap means overlap on that axis. Example: p.r=50, q.l=55, U=10 with rows meeting gives gapX=5,
  // which is too close.
  const long long gapX = std::max<long long>((long long)q.l - p.r, (long long)p.l - q.r);
  const long long gapY = std::max<long long>((long long)q.t - p.b, (long long)p.t - q.b);
  return (meetY && gapX < U) || (meetX && gapY < U);
}

bool IsLeftSide(const Icon* e) { return e->Kind == ikTimerSync || e->Kind == ikLeftComment; }
bool IsRightSide(const Icon* e) { return e->Kind == ikParameters || e->Kind == ikRightComment; }

// Each side icon one unit beside the icon it hangs on; its box and its
// connector no closer than a unit to any box or connector of another line
// (every icon but those of its row and of its host's column).
QString CheckSides(const Editor& ed, const std::vector<Icon*>& icons) {
  const int U = ed.doc.UnitSize;
  for (Icon* c : icons) {
    // Only an icon hanging purely sideways, with nothing above or below it, is checked as a side
    // icon.
    const bool left = IsLeftSide(c) && c->Right && !c->Up && !c->Down;
    const bool right = IsRightSide(c) && c->Left && !c->Up && !c->Down;
    if (!left && !right) continue;
    Icon* inner = left ? c->Right : c->Left;
    const int gap = left ? inner->BoxLeft() - c->BoxRight() : c->BoxLeft() - inner->BoxRight();
    if (gap != U) return QStringLiteral("side gap %1 of ").arg(gap) + Name(ed, c);
    Icon* host = inner;
    // Walks through a chain of side icons to the icon that is not one.
    while ((left && IsLeftSide(host) && host->Right) || (!left && IsRightSide(host) && host->Left))
      host = left ? host->Right : host->Left;
    // The side icon's own box and the connector between it and the icon it hangs on.
    const LayoutRect own[] = {LayoutBox(c), left ? LineLeft(inner) : LineLeft(c)};
    for (Icon* o : icons) {
      // Skips icons on its own row and in its host's column, which are allowed to be near.
      if (WalkToEnd(o, dLeft) == WalkToEnd(c, dLeft) || WalkToEnd(o, dUp) == WalkToEnd(host, dUp)) continue;
      const LayoutRect other[] = {LayoutBox(o), LineAbove(o), LineLeft(o)};
      for (const LayoutRect& p : own)
        for (const LayoutRect& q : other)
          if (WithinUnit(p, q, U))
            return QStringLiteral("side icon too close: ") + Name(ed, c) + " " + Name(ed, o);
    }
  }
  return QString();
}

}  // namespace

QString CheckSpacing(const Editor& ed, const Scheme* s) {
  const int U = ed.doc.UnitSize;
  std::vector<Icon*> icons = ed.doc.SchemeIcons(s);
  {
    // The check moves nothing: the side icons go back where they stood.
    std::vector<int> xs;
    for (const Icon* e : icons) xs.push_back(e->X);
    // Widen counts each host and its side icons as one box; Restore undoes that, and the saved X
    // values are written back as well.
    SideIcons sides(U, icons);
    sides.Widen();
    // When side icons exist, they are left out of the column check, as their hosts already stand
    // for them.
    const QString columns = CheckColumns(ed, sides.Any() ? sides.Without(icons) : icons);
    sides.Restore();
    for (size_t i = 0; i < icons.size(); ++i) icons[i]->X = xs[i];
    if (!columns.isEmpty()) return columns;
  }
  const QString beside = CheckSides(ed, icons);
  if (!beside.isEmpty()) return beside;
  // The row check mirrors the column check: row heads have no Left, and a Silhouette's Address
  // icons are not taken as row heads.
  SortRowOrder(icons);
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      if (WalkToEnd(icons[a], dLeft) != WalkToEnd(icons[b], dLeft) && TooCloseBelow(icons[a], icons[b], U))
        return QStringLiteral("too close below: ") + Name(ed, icons[a]) + " " + Name(ed, icons[b]);
  for (size_t h = 0; h < icons.size(); ++h) {
    Icon* H = icons[h];
    if (H->Left || (s->Kind == skSilhouette && H->Kind == ikAddress)) continue;
    int gap = kNoGap;
    for (Icon* c = H; c; c = c->Right)
      for (size_t o = 0; o < h; ++o) gap = GapAbove(c, icons[o], gap);
    if (gap != kNoGap && gap != U)
      return QStringLiteral("upper gap %1 of ").arg(gap) + Name(ed, H);
  }
  return QString();
}

QString DescribeScheme(const Editor& ed, const Scheme* s) {
  QString out;
  auto idx = [&ed](const Icon* e) { return e ? IconIndex(ed, e) : -1; };
  for (const auto& p : ed.doc.IconList) {
    const Icon* e = p.get();
    if (e->Owner != s) continue;
    // Links print as list indexes, with -1 for none; then come the LoopMark, EntryRight,
    // EntryBelow and SchemeHead flags as 0 or 1.
    out += QStringLiteral("%1 k%2 %3,%4 [%5 %6 %7 %8] L%9 U%10 R%11 D%12 J%13 %14%15%16%17\n")
               .arg(idx(e)).arg(e->Kind).arg(e->X).arg(e->Y)
               .arg(e->DxLeft).arg(e->DxRight).arg(e->DyTop).arg(e->DyBottom)
               .arg(idx(e->Left)).arg(idx(e->Up)).arg(idx(e->Right)).arg(idx(e->Down)).arg(idx(e->Jump))
               .arg(int(e->LoopMark)).arg(int(e->EntryRight)).arg(int(e->EntryBelow)).arg(int(e->SchemeHead));
  }
  out += QStringLiteral("bounds %1 %2 %3 %4\n").arg(s->BoundLeft).arg(s->BoundTop).arg(s->BoundRight).arg(s->BoundBottom);
  return out;
}

}  // namespace vlm::test
