/*
 * Every public Attach* command runs Attach, which calls SpliceAttached to change the chart and
 * then Finish to select, lay out and store the result. SpliceAttached sets the status text and
 * picks one builder: AttachSide for side icons, or CaseRight, BranchRight or BranchEntry. Each
 * builder checks the links it needs and calls Refuse with nullptr on a broken chart. Otherwise it
 * creates icons with CreateIcon, joins them with LinkIcons and selects the new icon through
 * Select. The chart stays unchanged until every check has passed.
 */
#include "commands/Attach.h"

#include "commands/Commit.h"
#include "commands/Finish.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"

namespace vlm {

namespace {

// Yields an icon only when the selection kind is an icon and both the icon and its scheme are set.
// A nullptr here makes every builder, and so Finish, do nothing.
Icon* Selected(SelectionState& selection) { return selection.SelKind == selIcon && selection.SelIcon && selection.SelScheme ? selection.SelIcon : nullptr; }


// Selects the new icon, lays the scheme out and stores the change.
bool Finish(Editor& ed, Icon* selected, const QString& message, bool refillTexts) {
  if (!selected) return false;
  // The new icon's first text becomes the selected part before the layout and commit.
  ed.selection.SelPart = spText1;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, ed.selection.SelScheme, false)) return false;
  CommitChange(ed, message);
  // The Branch commands pass refillTexts false, so the host's selection texts are not refreshed
  // for them.
  if (refillTexts) ed.host().ShowSelectionTexts();
  return true;
}

Icon* Select(SelectionState& selection, Icon* e) {
  selection.SelIcon = e;
  selection.SelKind = selIcon;
  return e;
}

// Refuses when the side is already linked. The new icon starts at the selected icon's X and Y.
Icon* AttachSide(Editor& ed, uint8_t kind, Dir side) {
  Icon* i = Selected(ed.selection);
  if (!i) return nullptr;
  if (i->Link(side)) {  // the menu offers only a free side
    Refuse(ed, BrokenLinksMessage(i));
    return nullptr;
  }
  Icon* s = CreateIcon(ed, kind, i->X, i->Y, ed.selection.SelScheme);
  LinkIcons(i, side, s);
  return Select(ed.selection, s);
}

// Before: u above i above d, with u2 right of u. After: b sits between u and u2 on the top line,
// the new Case v and a node w hang below b, and w joins a new node j. The node j is inserted
// between i and d, so both lanes meet at j.
Icon* CaseRight(Editor& ed) {
  Icon* i = Selected(ed.selection);
  if (!i) return nullptr;
  Icon* up = i->Up;
  // A damaged sheet may hold a Case hanging from nothing.
  if (!up || !i->Down || (up->Kind != ikChoice && up->Kind != ikNode)) {
    Refuse(ed, BrokenLinksMessage(i));
    return nullptr;
  }
  Scheme* s = ed.selection.SelScheme;
  if (up->Kind == ikChoice) {
    // A switch with a single Case, its bar node merged away: the bar node comes back.
    Icon* c0 = up;
    UnlinkDir(c0, dDown);
    Icon* n = CreateIcon(ed, ikNode, c0->X, c0->Y, s);
    LinkIcons(c0, dDown, n);
    LinkIcons(n, dDown, i);
  }
  // After the optional repair, u is the bar node directly above the selected Case.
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
  return Select(ed.selection, v);
}

// The new Branch is a column of top node, Branch, Address and bottom node, one unit apart. Its x
// is one unit left of the next top node t2, or one unit right of BoundRight when there is no t2.
// Example: UnitSize 20 and t2->X 300 give x 280 and rows y, y+20, y+40 and y+60.
Icon* BranchRight(Editor& ed) {
  Icon* i = Selected(ed.selection);
  if (!i) return nullptr;
  if (WalkToEnd(i, dDown)->Kind == ikEnd) {
    Refuse(ed, QStringLiteral("Добавление после ветки с иконой \"Конец\" не производится"));
    return nullptr;
  }
  Icon* t1 = i->Up;
  if (!t1) {
    Refuse(ed, BrokenLinksMessage(i));
    return nullptr;
  }
  Icon* t2 = t1->Right;
  // The next Branch ends in an Address: the new bottom node goes left of its
  // bottom node L. Otherwise it is appended at the right end of the bottom line.
  Icon* nextBottom = t2 ? WalkToEnd(t2, dDown) : nullptr;
  const bool beforeNext = nextBottom && nextBottom->Kind != ikEnd;
  // The new bottom node is linked between L and L's left neighbour, so L must have one.
  if (beforeNext && !nextBottom->Left) {
    Refuse(ed, BrokenLinksMessage(i));
    return nullptr;
  }
  Scheme* s = ed.selection.SelScheme;
  const int unit = ed.doc.UnitSize;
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
  // Otherwise l is the bottom node of the selected Branch, and n is linked after the rightmost
  // icon of that bottom line.
  if (beforeNext) {
    l = nextBottom;
    LinkIcons(n, dLeft, l->Left);
    LinkIcons(n, dRight, l);
  } else {
    l = WalkToEnd(i, dDown);
    LinkIcons(n, dLeft, WalkToEnd(l, dRight));
  }
  // The bottom node takes the row of the existing bottom line, not y + 3 units.
  n->Y = l->Y;
  return Select(ed.selection, b);
}

Icon* BranchEntry(Editor& ed) {
  Icon* i = Selected(ed.selection);
  if (!i) return nullptr;
  Icon* t1 = i->Up;
  // An Up already on the top node means the Branch has a Header, so the check refuses.
  if (!t1 || t1->Up) {
    Refuse(ed, BrokenLinksMessage(i));
    return nullptr;
  }
  Icon* h = CreateIcon(ed, ikHeader, i->X, i->Y, ed.selection.SelScheme);
  LinkIcons(h, dDown, t1);
  return Select(ed.selection, h);
}

// Scans the whole IconList for a TimerStart owned by the selected scheme. The cost is linear in
// the icon count.
bool HasTimerStart(const Editor& ed) {
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == ed.selection.SelScheme && e->Kind == ikTimerStart) return true;
  return false;
}

}  // namespace

QString BrokenLinksMessage(const Icon* e) {
  // A null icon is named as kind 0.
  return QStringLiteral("Связи иконы \"") + IconKindName(e ? e->Kind : 0) +
         QStringLiteral("\" нарушены. Изменение не производится.");
}

// *message is written before the builder runs, even when the builder then refuses, and message
// must not be null. The Parameters text takes the kind of the icon selected before the new one
// replaces it.
Icon* SpliceAttached(Editor& ed, AttachKind kind, QString* message) {
  Icon* i = Selected(ed.selection);
  if (!i) return nullptr;
  switch (kind) {
    case AttachKind::CaseRight:
      *message = QStringLiteral(" Добавлен \"Вариант\"");
      return CaseRight(ed);
    case AttachKind::BranchRight:
      *message = QStringLiteral(" Добавлена \"Ветка\"");
      return BranchRight(ed);
    case AttachKind::BranchEntry:
      *message = QStringLiteral(" Дополнительный вход к \"Ветке\"");
      return BranchEntry(ed);
    case AttachKind::Parameters:
      *message = QStringLiteral(" Присоединены \"Параметры\" к \"") + IconKindName(i->Kind) + QLatin1Char('"');
      return AttachSide(ed, ikParameters, dRight);
    case AttachKind::LeftComment:
      *message = QStringLiteral(" Присоединен \"Левого комментарий\"");
      return AttachSide(ed, ikLeftComment, dLeft);
    case AttachKind::RightComment:
      *message = QStringLiteral(" Присоединен \"Правого комментарий\"");
      return AttachSide(ed, ikRightComment, dRight);
    case AttachKind::TimerSync:
      if (!HasTimerStart(ed)) {
        Refuse(ed, QStringLiteral("Для \"Синхронизатора по таймеру\" нужна икона \"Пуск таймера\"."));
        return nullptr;
      }
      *message = QStringLiteral(" Присоединен \"Синхронизатор\"");
      return AttachSide(ed, ikTimerSync, dLeft);
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

namespace {

bool Attach(Editor& ed, AttachKind kind, bool refillTexts) {
  QString message;
  Icon* e = SpliceAttached(ed, kind, &message);
  // Finish returns false on a nullptr, so a refusal stores nothing.
  return Finish(ed, e, message, refillTexts);
}

}  // namespace

bool AttachCaseRight(Editor& ed) { return Attach(ed, AttachKind::CaseRight, true); }
bool AttachBranchRight(Editor& ed) { return Attach(ed, AttachKind::BranchRight, false); }
bool AttachBranchEntry(Editor& ed) { return Attach(ed, AttachKind::BranchEntry, false); }
bool AttachParameters(Editor& ed) { return Attach(ed, AttachKind::Parameters, true); }
bool AttachLeftComment(Editor& ed) { return Attach(ed, AttachKind::LeftComment, true); }
bool AttachRightComment(Editor& ed) { return Attach(ed, AttachKind::RightComment, true); }
bool AttachTimerSync(Editor& ed) { return Attach(ed, AttachKind::TimerSync, true); }

}  // namespace vlm
