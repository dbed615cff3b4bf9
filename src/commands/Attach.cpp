#include "commands/Attach.h"

#include "commands/Finish.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "store/Copies.h"

namespace vlm {

namespace {

Icon* Selected(Editor& ed) { return ed.SelKind == selIcon && ed.SelIcon && ed.SelScheme ? ed.SelIcon : nullptr; }


// Selects the new icon, lays the scheme out and stores the change.
bool Finish(Editor& ed, Icon* selected, const QString& message, bool refillTexts) {
  ed.SelIcon = selected;
  ed.SelKind = selIcon;
  ed.SelPart = spText1;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, ed.SelScheme, false)) return false;
  CommitChange(ed, message);
  if (refillTexts) CallShowTexts(ed);
  return true;
}

bool AttachSide(Editor& ed, uint8_t kind, Dir side, const QString& message) {
  Icon* i = Selected(ed);
  if (!i) return false;
  if (i->Link(side)) return Refuse(ed, BrokenLinksMessage(i));  // the menu offers only a free side
  Icon* s = CreateIcon(ed, kind, i->X, i->Y, ed.SelScheme);
  LinkIcons(i, side, s);
  return Finish(ed, s, message, true);
}

}  // namespace

QString BrokenLinksMessage(const Icon* e) {
  return QStringLiteral("Связи иконы \"") + IconKindName(e ? e->Kind : 0) +
         QStringLiteral("\" нарушены. Изменение не производится.");
}

bool AttachCaseRight(Editor& ed) {
  Icon* i = Selected(ed);
  if (!i) return false;
  Icon* up = i->Up;
  // A damaged sheet may hold a Case hanging from nothing.
  if (!up || !i->Down || (up->Kind != ikChoice && up->Kind != ikNode)) return Refuse(ed, BrokenLinksMessage(i));
  Scheme* s = ed.SelScheme;
  if (up->Kind == ikChoice) {
    // A switch with a single Case, its bar node merged away: the bar node comes back.
    Icon* c0 = up;
    UnlinkDir(c0, dDown);
    Icon* n = CreateIcon(ed, ikNode, c0->X, c0->Y, s);
    LinkIcons(c0, dDown, n);
    LinkIcons(n, dDown, i);
  }
  Icon* u = i->Up;
  Icon* u2 = u->Right;
  Icon* d = i->Down;
  Icon* b = CreateIcon(ed, ikNode, u->X, u->Y, s);
  Icon* v = CreateIcon(ed, ikCase, u->X, u->Y, s);
  Icon* w = CreateIcon(ed, ikNode, u->X, u->Y, s);
  Icon* j = CreateIcon(ed, ikNode, u->X, u->Y, s);
  LinkIcons(u, dRight, b);
  if (u2) LinkIcons(b, dRight, u2);
  LinkIcons(b, dDown, v);
  LinkIcons(v, dDown, w);
  LinkIcons(w, dLeft, j);
  LinkIcons(i, dDown, j);
  LinkIcons(j, dDown, d);
  return Finish(ed, v, QStringLiteral(" Добавлен \"Вариант\""), true);
}

bool AttachBranchRight(Editor& ed) {
  Icon* i = Selected(ed);
  if (!i) return false;
  if (WalkToEnd(i, dDown)->Kind == ikEnd)
    return Refuse(ed, QStringLiteral("Добавление после ветки с иконой \"Конец\" не производится"));
  Icon* t1 = i->Up;
  if (!t1) return Refuse(ed, BrokenLinksMessage(i));
  Icon* t2 = t1->Right;
  // The next Branch ends in an Address: the new bottom node goes left of its
  // bottom node L. Otherwise it is appended at the right end of the bottom line.
  Icon* nextBottom = t2 ? WalkToEnd(t2, dDown) : nullptr;
  const bool beforeNext = nextBottom && nextBottom->Kind != ikEnd;
  if (beforeNext && !nextBottom->Left) return Refuse(ed, BrokenLinksMessage(i));
  Scheme* s = ed.SelScheme;
  const int unit = ed.UnitSize;
  const int x = t2 ? t2->X - unit : s->BoundRight + unit;
  const int y = t1->Y;
  Icon* t = CreateIcon(ed, ikNode, x, y, s);
  Icon* b = CreateIcon(ed, ikBranch, x, y + unit, s);
  Icon* a = CreateIcon(ed, ikAddress, x, y + 2 * unit, s);
  Icon* n = CreateIcon(ed, ikNode, x, y + 3 * unit, s);
  LinkIcons(t, dDown, b);
  LinkIcons(b, dDown, a);
  LinkIcons(a, dDown, n);
  if (t2) LinkIcons(t, dRight, t2);
  LinkIcons(t, dLeft, t1);
  Icon* l = nullptr;
  if (beforeNext) {
    l = nextBottom;
    LinkIcons(n, dLeft, l->Left);
    LinkIcons(n, dRight, l);
  } else {
    l = WalkToEnd(i, dDown);
    LinkIcons(n, dLeft, WalkToEnd(l, dRight));
  }
  n->Y = l->Y;
  return Finish(ed, b, QStringLiteral(" Добавлена \"Ветка\""), false);
}

bool AttachBranchEntry(Editor& ed) {
  Icon* i = Selected(ed);
  if (!i) return false;
  Icon* t1 = i->Up;
  if (!t1 || t1->Up) return Refuse(ed, BrokenLinksMessage(i));
  Icon* h = CreateIcon(ed, ikHeader, i->X, i->Y, ed.SelScheme);
  LinkIcons(h, dDown, t1);
  return Finish(ed, h, QStringLiteral(" Дополнительный вход к \"Ветке\""), false);
}

bool AttachParameters(Editor& ed) {
  Icon* i = Selected(ed);
  if (!i) return false;
  return AttachSide(ed, ikParameters, dRight,
                    QStringLiteral(" Присоединены \"Параметры\" к \"") + IconKindName(i->Kind) + QLatin1Char('"'));
}

bool AttachLeftComment(Editor& ed) {
  return AttachSide(ed, ikLeftComment, dLeft, QStringLiteral(" Присоединен \"Левого комментарий\""));
}

bool AttachRightComment(Editor& ed) {
  return AttachSide(ed, ikRightComment, dRight, QStringLiteral(" Присоединен \"Правого комментарий\""));
}

bool AttachTimerSync(Editor& ed) {
  if (!Selected(ed)) return false;
  bool hasTimerStart = false;
  for (const auto& e : ed.IconList)
    if (e->Owner == ed.SelScheme && e->Kind == ikTimerStart) {
      hasTimerStart = true;
      break;
    }
  if (!hasTimerStart)
    return Refuse(ed, QStringLiteral("Для \"Синхронизатора по таймеру\" нужна икона \"Пуск таймера\"."));
  return AttachSide(ed, ikTimerSync, dLeft, QStringLiteral(" Присоединен \"Синхронизатор\""));
}

}  // namespace vlm
