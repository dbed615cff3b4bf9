#include "LayoutChecks.h"

#include <algorithm>

#include "model/Ops.h"
#include "geometry/LayoutSteps.h"

namespace vlm::test {

namespace {
QString Name(const Editor& ed, const Icon* e) {
  return QStringLiteral("#%1(kind %2 at %3,%4)").arg(ed.IconIndex(e)).arg(e->Kind).arg(e->X).arg(e->Y);
}
}  // namespace

QString CheckSpacing(const Editor& ed, const Scheme* s) {
  const int U = ed.UnitSize;
  std::vector<Icon*> icons = ed.SchemeIcons(s);
  SortColumnOrder(icons);
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      if (WalkToEnd(icons[a], dUp) != WalkToEnd(icons[b], dUp) && TooCloseRight(icons[a], icons[b], U))
        return QStringLiteral("too close right: ") + Name(ed, icons[a]) + " " + Name(ed, icons[b]);
  for (size_t h = 0; h < icons.size(); ++h) {
    Icon* H = icons[h];
    if (H->Up || H->Kind == ikTimerSync || H->Kind == ikLeftComment) continue;
    int gap = kNoGap;
    for (Icon* c = H; c; c = c->Down)
      for (size_t o = 0; o < h; ++o) gap = GapLeftOf(c, icons[o], gap);
    if (gap != kNoGap && gap != U)
      return QStringLiteral("left gap %1 of ").arg(gap) + Name(ed, H);
  }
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
  auto idx = [&ed](const Icon* e) { return e ? ed.IconIndex(e) : -1; };
  for (const auto& p : ed.IconList) {
    const Icon* e = p.get();
    if (e->Owner != s) continue;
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
