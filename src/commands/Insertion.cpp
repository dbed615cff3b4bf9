#include "commands/Insertion.h"

#include <algorithm>

#include "commands/Finish.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/Layout.h"
#include "store/Copies.h"

namespace vlm {

namespace {

struct SingleItem {
  MenuItem item;
  uint8_t kind;
};

// Items that splice in one icon; the message names the icon's kind.
const SingleItem kSingles[] = {
    {MenuItem::InsertComment, ikComment},    {MenuItem::InsertAction, ikAction},     {MenuItem::InsertInsertion, ikInsertion},   {MenuItem::InsertShelf, ikShelf},
    {MenuItem::InsertInput, ikInput},      {MenuItem::InsertOutput, ikOutput},     {MenuItem::InsertGnomeComment, ikComment2},    {MenuItem::InsertFramedText, ikFramedText},
    {MenuItem::InsertUnframedText, ikText},       {MenuItem::InsertTextAssembly, ikTextAssembly}, {MenuItem::InsertParallelProcess, ikParallel},  {MenuItem::InsertTimerStart, ikTimerStart},
    {MenuItem::InsertPause, ikPause},
};

bool IsNode(const Icon* e) { return e && e->Kind == ikNode; }

// From the corner where a loop's return line turns up (B): B's Up is a node C
// whose Left is the loop entry L.
Icon* LoopEntryFromCorner(Icon* b) {
  if (!IsNode(b)) return nullptr;
  Icon* c = b->Up;
  if (!IsNode(c)) return nullptr;
  Icon* l = c->Left;
  if (!IsNode(l) || !l->LoopMark) return nullptr;
  return l;
}

// True when the selection is an entry point the items can be spliced into.
bool EntrySelected(const Editor& ed) {
  if (!ed.CurrentSheet || !ed.SelIcon || !ed.SelScheme) return false;
  if (ed.SelKind == selEntryRight) return ed.SelIcon->Kind == ikQuestion && ed.SelIcon->Right;
  if (ed.SelKind == selEntryBelow) return ed.SelIcon->Down != nullptr;
  return false;
}

// The icons of an atom, created at the insertion point in the order given.
struct Maker {
  Editor& ed;
  Scheme* s;
  int x, y;
  Icon* operator()(uint8_t kind) const { return CreateIcon(ed, kind, x, y, s); }
};

// Builds the atom below e (old lower neighbour d); returns the icon to select
// and fills the message. nullptr for an unknown item.
Icon* BuildAtom(MenuItem item, const Maker& make, Icon* e, Icon* d, QString* message) {
  const auto atom = [message](const char* name) {
    *message = QStringLiteral("Вставлен атом \"") + QString::fromUtf8(name) + QLatin1Char('"');
  };
  if (item == MenuItem::InsertFork) {  // fork
    Icon* q = make(ikQuestion);
    Icon* r1 = make(ikNode);
    Icon* r2 = make(ikNode);
    Icon* m = make(ikNode);
    LinkIcons(e, dDown, q);
    LinkIcons(q, dRight, r1);
    LinkIcons(r1, dDown, r2);
    LinkIcons(r2, dLeft, m);
    LinkIcons(q, dDown, m);
    LinkIcons(m, dDown, d);
    atom("Развилка");
    return q;
  }
  if (item == MenuItem::InsertLoop) {  // ordinary loop
    Icon* l = make(ikNode);
    Icon* r1 = make(ikNode);
    Icon* r2 = make(ikNode);
    Icon* q = make(ikQuestion);
    LinkIcons(e, dDown, l);
    LinkIcons(l, dRight, r1);
    LinkIcons(r1, dDown, r2);
    LinkIcons(r2, dLeft, q);
    LinkIcons(l, dDown, q);
    LinkIcons(q, dDown, d);
    l->LoopMark = true;
    atom("Обычный цикл");
    return q;
  }
  if (item == MenuItem::InsertWaitLoop) {  // wait loop
    Icon* l = make(ikNode);
    Icon* p = make(ikPeriod);
    Icon* r1 = make(ikNode);
    Icon* r2 = make(ikNode);
    Icon* q = make(ikQuestion);
    LinkIcons(e, dDown, l);
    LinkIcons(l, dRight, p);
    LinkIcons(p, dRight, r1);
    LinkIcons(r1, dDown, r2);
    LinkIcons(r2, dLeft, q);
    LinkIcons(l, dDown, q);
    LinkIcons(q, dDown, d);
    l->LoopMark = true;
    *message = QStringLiteral("Вставлен атом \"Цикл ЖДАТЬ\" с иконой \"Период\"");
    return q;
  }
  if (item == MenuItem::InsertSwitch) {  // switch
    Icon* c = make(ikChoice);
    Icon* u1 = make(ikNode);
    Icon* u2 = make(ikNode);
    Icon* v1 = make(ikCase);
    Icon* v2 = make(ikCase);
    Icon* w1 = make(ikNode);
    Icon* w2 = make(ikNode);
    LinkIcons(e, dDown, c);
    LinkIcons(c, dDown, u1);
    LinkIcons(u1, dDown, v1);
    LinkIcons(v1, dDown, w1);
    LinkIcons(u1, dRight, u2);
    LinkIcons(u2, dDown, v2);
    LinkIcons(v2, dDown, w2);
    LinkIcons(w2, dLeft, w1);
    LinkIcons(w1, dDown, d);
    atom("Переключатель");
    return c;
  }
  if (item == MenuItem::InsertSwitchingLoop) {  // switching loop
    Icon* l = make(ikNode);
    Icon* c = make(ikChoice);
    Icon* u1 = make(ikNode);
    Icon* v1 = make(ikCase);
    Icon* u2 = make(ikNode);
    Icon* v2 = make(ikCase);
    Icon* w2 = make(ikNode);
    Icon* k1 = make(ikNode);
    Icon* k2 = make(ikNode);
    LinkIcons(e, dDown, l);
    LinkIcons(l, dDown, c);
    LinkIcons(c, dDown, u1);
    LinkIcons(u1, dDown, v1);
    LinkIcons(u1, dRight, u2);
    LinkIcons(u2, dDown, v2);
    LinkIcons(v2, dDown, w2);
    LinkIcons(w2, dRight, k1);
    LinkIcons(k1, dUp, k2);
    LinkIcons(k2, dLeft, l);
    LinkIcons(v1, dDown, d);
    l->LoopMark = true;
    atom("Переключающий цикл");
    return c;
  }
  if (item == MenuItem::InsertForLoop) {  // FOR loop
    Icon* f1 = make(ikForBegin);
    Icon* f2 = make(ikForEnd);
    LinkIcons(e, dDown, f1);
    LinkIcons(f1, dDown, f2);
    LinkIcons(f2, dDown, d);
    atom("Цикл ДЛЯ");
    return f1;
  }
  if (item == MenuItem::InsertMemory) {  // memorizer
    Icon* p = make(ikPointer);
    Icon* m = make(ikMnemo);
    LinkIcons(e, dDown, p);
    LinkIcons(p, dRight, m);
    LinkIcons(p, dDown, d);
    atom("Запоминатель");
    return p;
  }
  for (const SingleItem& si : kSingles) {
    if (item != si.item) continue;
    Icon* i = make(si.kind);
    LinkIcons(e, dDown, i);
    LinkIcons(i, dDown, d);
    *message = QStringLiteral("Вставлена икона \"") + IconKindName(si.kind) + QLatin1Char('"');
    return i;
  }
  return nullptr;
}

bool KnownItem(MenuItem item) {
  const std::vector<MenuItem>& items = InsertionItems();
  return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

const std::vector<MenuItem>& InsertionItems() {
  static const std::vector<MenuItem> items = {
      MenuItem::InsertComment, MenuItem::InsertAction, MenuItem::InsertInsertion, MenuItem::InsertShelf,
      MenuItem::InsertInput, MenuItem::InsertOutput, MenuItem::InsertGnomeComment, MenuItem::InsertMemory,
      MenuItem::InsertFramedText, MenuItem::InsertUnframedText, MenuItem::InsertTextAssembly, MenuItem::InsertFork,
      MenuItem::InsertSwitch, MenuItem::InsertLoop, MenuItem::InsertSwitchingLoop, MenuItem::InsertForLoop,
      MenuItem::InsertParallelProcess, MenuItem::InsertTimerStart, MenuItem::InsertPause, MenuItem::InsertWaitLoop,
      MenuItem::InsertPeriod};
  return items;
}

Icon* OpenRightLane(Editor& ed) {
  Icon* q = ed.SelIcon;
  if (ed.SelKind != selEntryRight || !q || q->Kind != ikQuestion || !q->Right) return nullptr;
  Icon* r = q->Right;
  const int x = q->X + q->DxRight + ed.HalfUnit;
  Icon* n1 = CreateIcon(ed, ikNode, x, q->Y, q->Owner);
  Icon* n2 = CreateIcon(ed, ikNode, x, q->Y, q->Owner);
  LinkIcons(q, dRight, n1);
  q->EntryRight = false;
  LinkIcons(n1, dDown, n2);
  LinkIcons(n2, dRight, r);
  ed.SelIcon = n1;
  ed.SelKind = selEntryBelow;
  return n1;
}

Icon* FindLoopEntry(Icon* entry) {
  if (!entry) return nullptr;
  Icon* a = entry->Down;
  if (!IsNode(a)) return nullptr;
  return LoopEntryFromCorner(a->Right);
}

bool InsertAtEntryPoint(Editor& ed, MenuItem item) {
  if (!KnownItem(item) || !EntrySelected(ed)) return false;
  const bool period = item == MenuItem::InsertPeriod;
  if (period) {
    // Decided before anything changes: at the entry point right of a Question
    // the lane to be opened would lead into the Question's right neighbour.
    Icon* loop = ed.SelKind == selEntryRight ? LoopEntryFromCorner(ed.SelIcon->Right) : FindLoopEntry(ed.SelIcon);
    if (!loop) {
      ed.host().ShowMessage(QStringLiteral("Нет петли цикла для иконы \"Период\""));
      ed.host().RequestRepaint();
      return false;
    }
  }
  if (ed.SelKind == selEntryRight && !OpenRightLane(ed)) return false;
  Icon* e = ed.SelIcon;
  Icon* d = e->Down;
  Scheme* s = ed.SelScheme;
  Icon* selected = nullptr;
  QString message;
  if (period) {
    Icon* l = FindLoopEntry(e);
    if (!l) return false;  // cannot happen: checked above
    Icon* c = l->Right;
    Icon* p = CreateIcon(ed, ikPeriod, l->X + 2, l->Y, s);
    LinkIcons(l, dRight, p);
    LinkIcons(p, dRight, c);
    selected = p;
    message = QStringLiteral(" Вставлена икона \"Период\"");
  } else {
    selected = BuildAtom(item, Maker{ed, s, e->X, e->Y + 2}, e, d, &message);
    if (!selected) return false;
  }
  ed.SelIcon = selected;
  ed.SelKind = selIcon;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, s, false)) return false;
  ed.SelPart = spText1;
  CommitChange(ed, message);
  CallShowTexts(ed);
  return true;
}

}  // namespace vlm
