#include "commands/Insertion.h"

#include <algorithm>

#include "commands/Commit.h"
#include "commands/Finish.h"
#include "commands/Shapes.h"
#include "geometry/Layout.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"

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
  if (!ed.doc.CurrentSheet || !ed.selection.SelIcon || !ed.selection.SelScheme) return false;
  if (ed.selection.SelKind == selEntryRight) return ed.selection.SelIcon->Kind == ikQuestion && ed.selection.SelIcon->Right;
  if (ed.selection.SelKind == selEntryBelow) return ed.selection.SelIcon->Down != nullptr;
  return false;
}

// The atoms that splice in more than one icon. Each hangs between the icon
// above the entry point (A) and its old lower neighbour (B); new icons are
// named by their place in the list of kinds.
struct AtomShape {
  MenuItem item;
  const char* message;
  Shape shape;
  int selected;   // the new icon selected afterwards
  int loopEntry;  // the node that marks a loop's entry, -1 for none
};

constexpr int A = kAbove, B = kBelow;

const std::vector<AtomShape>& Atoms() {
  static const std::vector<AtomShape> atoms = {
      // Question 0 with the right lane 1-2 joining again at node 3.
      {MenuItem::InsertFork, "Вставлен атом \"Развилка\"",
       {{ikQuestion, ikNode, ikNode, ikNode},
        {{A, dDown, 0}, {0, dRight, 1}, {1, dDown, 2}, {2, dLeft, 3}, {0, dDown, 3}, {3, dDown, B}}},
       0, -1},
      // Loop entry 0, return line 1-2 coming back to Question 3.
      {MenuItem::InsertLoop, "Вставлен атом \"Обычный цикл\"",
       {{ikNode, ikNode, ikNode, ikQuestion},
        {{A, dDown, 0}, {0, dRight, 1}, {1, dDown, 2}, {2, dLeft, 3}, {0, dDown, 3}, {3, dDown, B}}},
       3, 0},
      // The same loop with a Period 1 on its return line.
      {MenuItem::InsertWaitLoop, "Вставлен атом \"Цикл ЖДАТЬ\" с иконой \"Период\"",
       {{ikNode, ikPeriod, ikNode, ikNode, ikQuestion},
        {{A, dDown, 0}, {0, dRight, 1}, {1, dRight, 2}, {2, dDown, 3}, {3, dLeft, 4}, {0, dDown, 4}, {4, dDown, B}}},
       4, 0},
      // Choice 0; two Cases 3 and 4 under the bar 1-2, joining at 5-6.
      {MenuItem::InsertSwitch, "Вставлен атом \"Переключатель\"",
       {{ikChoice, ikNode, ikNode, ikCase, ikCase, ikNode, ikNode},
        {{A, dDown, 0}, {0, dDown, 1}, {1, dDown, 3}, {3, dDown, 5}, {1, dRight, 2}, {2, dDown, 4}, {4, dDown, 6},
         {6, dLeft, 5}, {5, dDown, B}}},
       0, -1},
      // Loop entry 0 above Choice 1; Case 3 leaves the loop, Case 5 returns
      // through 6-7-8 to the entry.
      {MenuItem::InsertSwitchingLoop, "Вставлен атом \"Переключающий цикл\"",
       {{ikNode, ikChoice, ikNode, ikCase, ikNode, ikCase, ikNode, ikNode, ikNode},
        {{A, dDown, 0}, {0, dDown, 1}, {1, dDown, 2}, {2, dDown, 3}, {2, dRight, 4}, {4, dDown, 5}, {5, dDown, 6},
         {6, dRight, 7}, {7, dUp, 8}, {8, dLeft, 0}, {3, dDown, B}}},
       1, 0},
      {MenuItem::InsertForLoop, "Вставлен атом \"Цикл ДЛЯ\"",
       {{ikForBegin, ikForEnd}, {{A, dDown, 0}, {0, dDown, 1}, {1, dDown, B}}}, 0, -1},
      // Pointer 0 on the line with its Mnemo 1 to the right.
      {MenuItem::InsertMemory, "Вставлен атом \"Запоминатель\"",
       {{ikPointer, ikMnemo}, {{A, dDown, 0}, {0, dRight, 1}, {0, dDown, B}}}, 0, -1},
  };
  return atoms;
}

// Builds the atom below e (old lower neighbour d) at the insertion point;
// returns the icon to select and fills the message. nullptr for an unknown item.
Icon* BuildAtom(Editor& ed, Scheme* s, MenuItem item, Icon* e, Icon* d, QString* message) {
  const int x = e->X, y = e->Y + 2;
  for (const AtomShape& a : Atoms()) {
    if (a.item != item) continue;
    const std::vector<Icon*> icons = BuildShape(ed, s, x, y, a.shape, e, d);
    if (a.loopEntry >= 0) icons[size_t(a.loopEntry)]->LoopMark = true;
    *message = QString::fromUtf8(a.message);
    return icons[size_t(a.selected)];
  }
  for (const SingleItem& si : kSingles) {
    if (item != si.item) continue;
    Icon* i = BuildShape(ed, s, x, y, {{si.kind}, {{A, dDown, 0}, {0, dDown, B}}}, e, d)[0];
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
  Icon* q = ed.selection.SelIcon;
  if (ed.selection.SelKind != selEntryRight || !q || q->Kind != ikQuestion || !q->Right) return nullptr;
  Icon* r = q->Right;
  const int x = q->X + q->DxRight + ed.doc.HalfUnit;
  Icon* n1 = CreateIcon(ed, ikNode, x, q->Y, q->Owner);
  Icon* n2 = CreateIcon(ed, ikNode, x, q->Y, q->Owner);
  LinkIcons(q, dRight, n1);
  q->EntryRight = false;
  LinkIcons(n1, dDown, n2);
  LinkIcons(n2, dRight, r);
  ed.selection.SelIcon = n1;
  ed.selection.SelKind = selEntryBelow;
  return n1;
}

Icon* FindLoopEntry(Icon* entry) {
  if (!entry) return nullptr;
  Icon* a = entry->Down;
  if (!IsNode(a)) return nullptr;
  return LoopEntryFromCorner(a->Right);
}

Icon* SpliceAtEntryPoint(Editor& ed, MenuItem item, QString* message) {
  if (!KnownItem(item) || !EntrySelected(ed)) return nullptr;
  const bool period = item == MenuItem::InsertPeriod;
  if (period) {
    // Decided before anything changes: at the entry point right of a Question
    // the lane to be opened would lead into the Question's right neighbour.
    Icon* loop = ed.selection.SelKind == selEntryRight ? LoopEntryFromCorner(ed.selection.SelIcon->Right) : FindLoopEntry(ed.selection.SelIcon);
    if (!loop) {
      ed.host().ShowMessage(QStringLiteral("Нет петли цикла для иконы \"Период\""));
      ed.host().RequestRepaint();
      return nullptr;
    }
  }
  if (ed.selection.SelKind == selEntryRight && !OpenRightLane(ed)) return nullptr;
  Icon* e = ed.selection.SelIcon;
  Icon* d = e->Down;
  Scheme* s = ed.selection.SelScheme;
  Icon* selected = nullptr;
  if (period) {
    Icon* l = FindLoopEntry(e);
    if (!l) return nullptr;  // cannot happen: checked above
    Icon* c = l->Right;
    Icon* p = CreateIcon(ed, ikPeriod, l->X + 2, l->Y, s);
    LinkIcons(l, dRight, p);
    LinkIcons(p, dRight, c);
    selected = p;
    *message = QStringLiteral(" Вставлена икона \"Период\"");
  } else {
    selected = BuildAtom(ed, s, item, e, d, message);
    if (!selected) return nullptr;
  }
  ed.selection.SelIcon = selected;
  ed.selection.SelKind = selIcon;
  return selected;
}

bool InsertAtEntryPoint(Editor& ed, MenuItem item) {
  QString message;
  if (!SpliceAtEntryPoint(ed, item, &message)) return false;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, ed.selection.SelScheme, false)) return false;
  ed.selection.SelPart = spText1;
  CommitChange(ed, message);
  ed.host().ShowSelectionTexts();
  return true;
}

}  // namespace vlm
