/*
 * Checks inserting icons and atoms at entry points. For each atom, a table of letters maps the
 * icons created, in creation order, and their links. The test compares this table with what the
 * insertion leaves in the icon list, together with loop marks, where the old lower neighbour
 * hangs, the selection, the status text and the number of copies. Other tests cover single icons,
 * lanes opened right of a Question, a Period on a loop's return line, FindLoopEntry, refusals
 * without a proper entry point, the list of insertion items, and how the layout memory survives
 * edits made through the window.
 */
#include <gtest/gtest.h>

#include <set>

#include <map>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "FakeTextWindow.h"
#include "commands/Commit.h"
#include "commands/ContextMenuRules.h"
#include "commands/MenuCommands.h"
#include "commands/Pointer.h"

using namespace vlm;
using namespace vlm::test;

namespace {

struct Link {
  // Letters are resolved through the map built in the test, so E and D can be named beside the new
  // icons.
  const char* from;
  int dir;
  const char* to;
};

struct AtomCase {
  MenuItem item;
  std::vector<std::pair<const char*, int>> icons;  // letter and kind, creation order
  std::vector<Link> links;                         // E: entry icon, D: old lower neighbour
  // Letters whose LoopMark must be set; every other new icon must have it clear.
  std::vector<const char*> loopMarks;
  // Letter of the icon that insertion returns and selects.
  const char* selected;
  const char* exit;  // the icon D hangs under afterwards
  const char* message;
};

// Built once on first use and shared by every run. Example, InsertFork: Q hangs under E, Q's right
// lane R1 to R2 rejoins at M under Q, and D hangs under M. Its six links mean 2*6-2 = 10 more link
// ends.
const std::vector<AtomCase>& Atoms() {
  static const std::vector<AtomCase> atoms = {
      {MenuItem::InsertFork,
       {{"Q", ikQuestion}, {"R1", ikNode}, {"R2", ikNode}, {"M", ikNode}},
       {{"E", dDown, "Q"}, {"Q", dRight, "R1"}, {"R1", dDown, "R2"}, {"R2", dLeft, "M"}, {"Q", dDown, "M"},
        {"M", dDown, "D"}},
       {}, "Q", "M", "Вставлен атом \"Развилка\""},
      {MenuItem::InsertLoop,
       {{"L", ikNode}, {"R1", ikNode}, {"R2", ikNode}, {"Q", ikQuestion}},
       {{"E", dDown, "L"}, {"L", dRight, "R1"}, {"R1", dDown, "R2"}, {"R2", dLeft, "Q"}, {"L", dDown, "Q"},
        {"Q", dDown, "D"}},
       {"L"}, "Q", "Q", "Вставлен атом \"Обычный цикл\""},
      {MenuItem::InsertWaitLoop,
       {{"L", ikNode}, {"P", ikPeriod}, {"R1", ikNode}, {"R2", ikNode}, {"Q", ikQuestion}},
       {{"E", dDown, "L"}, {"L", dRight, "P"}, {"P", dRight, "R1"}, {"R1", dDown, "R2"}, {"R2", dLeft, "Q"},
        {"L", dDown, "Q"}, {"Q", dDown, "D"}},
       {"L"}, "Q", "Q", "Вставлен атом \"Цикл ЖДАТЬ\" с иконой \"Период\""},
      {MenuItem::InsertSwitch,
       {{"C", ikChoice}, {"U1", ikNode}, {"U2", ikNode}, {"V1", ikCase}, {"V2", ikCase}, {"W1", ikNode},
        {"W2", ikNode}},
       {{"E", dDown, "C"}, {"C", dDown, "U1"}, {"U1", dDown, "V1"}, {"V1", dDown, "W1"}, {"U1", dRight, "U2"},
        {"U2", dDown, "V2"}, {"V2", dDown, "W2"}, {"W2", dLeft, "W1"}, {"W1", dDown, "D"}},
       {}, "C", "W1", "Вставлен атом \"Переключатель\""},
      {MenuItem::InsertSwitchingLoop,
       {{"L", ikNode}, {"C", ikChoice}, {"U1", ikNode}, {"V1", ikCase}, {"U2", ikNode}, {"V2", ikCase},
        {"W2", ikNode}, {"K1", ikNode}, {"K2", ikNode}},
       {{"E", dDown, "L"}, {"L", dDown, "C"}, {"C", dDown, "U1"}, {"U1", dDown, "V1"}, {"U1", dRight, "U2"},
        {"U2", dDown, "V2"}, {"V2", dDown, "W2"}, {"W2", dRight, "K1"}, {"K1", dUp, "K2"}, {"K2", dLeft, "L"},
        {"V1", dDown, "D"}},
       {"L"}, "C", "V1", "Вставлен атом \"Переключающий цикл\""},
      {MenuItem::InsertForLoop,
       {{"F1", ikForBegin}, {"F2", ikForEnd}},
       {{"E", dDown, "F1"}, {"F1", dDown, "F2"}, {"F2", dDown, "D"}},
       {}, "F1", "F2", "Вставлен атом \"Цикл ДЛЯ\""},
      {MenuItem::InsertMemory,
       {{"P", ikPointer}, {"M", ikMnemo}},
       {{"E", dDown, "P"}, {"P", dRight, "M"}, {"P", dDown, "D"}},
       {}, "P", "P", "Вставлен атом \"Запоминатель\""},
  };
  return atoms;
}

struct SingleCase {
  MenuItem item;
  int kind;
  const char* name;
  // True when the icon goes under a Gnome's Comment2 instead of a Primitive's Header.
  bool gnome;
};

// These thirteen, the seven atoms and InsertPeriod (tested on return lines) make the 21 items
// InsertionItems is expected to hold.
const SingleCase kSingles[] = {
    {MenuItem::InsertComment, ikComment, "Комментарий", false},   {MenuItem::InsertAction, ikAction, "Действие", false},
    {MenuItem::InsertInsertion, ikInsertion, "Вставка", false},     {MenuItem::InsertShelf, ikShelf, "Полка", false},
    {MenuItem::InsertInput, ikInput, "Ввод", false},            {MenuItem::InsertOutput, ikOutput, "Вывод", false},
    {MenuItem::InsertGnomeComment, ikComment2, "Комментарий", true},   {MenuItem::InsertFramedText, ikFramedText, "Текст в рамке", true},
    {MenuItem::InsertUnframedText, ikText, "Текст", true},             {MenuItem::InsertTextAssembly, ikTextAssembly, "Сборка текста", true},
    {MenuItem::InsertParallelProcess, ikParallel, "Пар. процесс", false}, {MenuItem::InsertTimerStart, ikTimerStart, "Пуск таймера", false},
    {MenuItem::InsertPause, ikPause, "Пауза", false},
};

// Number of links set in the scheme, each direction counted.
int LinkEnds(Editor& ed, Scheme* s) {
  // Scans every direction from dLeft through dDown, so a two-way link counts twice. A bare Header
  // over End gives 2.
  int n = 0;
  for (Icon* e : ed.doc.SchemeIcons(s))
    for (int d = dLeft; d <= dDown; ++d) n += e->Link(d) != nullptr;
  return n;
}

}  // namespace

TEST(Insertion, EveryAtomBelowAnEntryPoint) {
  for (const AtomCase& c : Atoms()) {
    SCOPED_TRACE(c.item);
    // A fresh fixture per atom, so counts and copies start from the same two-icon scheme each
    // time.
    EditFixture f;
    Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
    Icon* h = f.Find(s, ikHeader);
    Icon* end = f.Find(s, ikEnd);
    // New icons are appended to IconList in creation order, so index before+i is the icon for
    // letter i.
    const size_t before = f.ed().doc.IconList.size();
    const int linksBefore = LinkEnds(f.ed(), s);
    const int shownBefore = f.t.host.textsShown;
    Icon* sel = f.Insert(c.item, h);
    ASSERT_NE(sel, nullptr);

    // E is the header, the entry point used. D is End, its old lower neighbour.
    std::map<std::string, Icon*> at{{"E", h}, {"D", end}};
    ASSERT_EQ(f.ed().doc.IconList.size(), before + c.icons.size());
    for (size_t i = 0; i < c.icons.size(); ++i) {
      Icon* e = f.ed().doc.IconList[before + i].get();
      EXPECT_EQ(e->Kind, c.icons[i].second) << c.icons[i].first;
      EXPECT_EQ(e->Owner, s);
      at[c.icons[i].first] = e;
    }
    for (const Link& l : c.links) {
      // Both directions are checked, so a link set only one way fails.
      EXPECT_EQ(at[l.from]->Link(l.dir), at[l.to]) << l.from << " " << l.dir << " " << l.to;
      EXPECT_EQ(at[l.to]->Link(Opposite(l.dir)), at[l.from]) << l.to << " back to " << l.from;
    }
    // E's old link to D is replaced, not doubled: one link more per listed link, less the old one.
    EXPECT_EQ(LinkEnds(f.ed(), s), linksBefore + 2 * int(c.links.size()) - 2);
    for (size_t i = 0; i < c.icons.size(); ++i) {
      bool marked = false;
      for (const char* m : c.loopMarks) marked |= std::string(m) == c.icons[i].first;
      EXPECT_EQ(at[c.icons[i].first]->LoopMark, marked) << c.icons[i].first;
    }
    // End must now hang under the atom's exit, not under the header.
    EXPECT_EQ(end->Up, at[c.exit]);
    EXPECT_EQ(sel, at[c.selected]);
    EXPECT_EQ(f.ed().selection.SelKind, selIcon);
    EXPECT_EQ(f.ed().selection.SelScheme, s);
    EXPECT_EQ(f.ed().selection.SelPart, spText1);
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.message));
    // The scheme's own copy plus one for the insertion; a refused insertion leaves it at 1.
    EXPECT_EQ(f.CopyFiles(), 2);
    // Exactly one more text shown per insertion.
    EXPECT_EQ(f.t.host.textsShown, shownBefore + 1);
    EXPECT_TRUE(f.t.host.messages.isEmpty());
  }
}

TEST(Insertion, EverySingleIcon) {
  for (const SingleCase& c : kSingles) {
    SCOPED_TRACE(c.item);
    EditFixture f;
    Scheme* s = f.AddScheme(c.gnome ? MenuItem::InsertGnome : MenuItem::InsertPrimitive);
    Icon* e = f.Find(s, c.gnome ? ikComment2 : ikHeader);
    // The old lower neighbour, which must end up directly below the new icon.
    Icon* d = e->Down;
    const size_t before = f.ed().doc.IconList.size();
    Icon* i = f.Insert(c.item, e);
    ASSERT_NE(i, nullptr);
    // A single icon adds exactly one entry, at the back of the list.
    ASSERT_EQ(f.ed().doc.IconList.size(), before + 1);
    EXPECT_EQ(f.ed().doc.IconList.back().get(), i);
    EXPECT_EQ(i->Kind, c.kind);
    EXPECT_EQ(e->Down, i);
    EXPECT_EQ(i->Up, e);
    EXPECT_EQ(i->Down, d);
    EXPECT_EQ(d->Up, i);
    // A single icon is spliced only vertically and gets no side links.
    EXPECT_EQ(i->Left, nullptr);
    EXPECT_EQ(i->Right, nullptr);
    EXPECT_EQ(f.ed().selection.SelKind, selIcon);
    EXPECT_EQ(f.ed().selection.SelPart, spText1);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral("Вставлена икона \"") + QString::fromUtf8(c.name) + "\"");
    EXPECT_EQ(f.CopyFiles(), 2);
  }
}

TEST(Insertion, ForkEntryPoints) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* q = f.Insert(MenuItem::InsertFork, f.Find(s, ikHeader));
  ASSERT_NE(q, nullptr);
  Icon* r1 = q->Right;
  Icon* r2 = r1->Down;
  Icon* m = q->Down;
  // The fork Question offers a place below but none to its right, since its right lane already
  // exists. Only the top node of that lane offers a place.
  EXPECT_TRUE(q->EntryBelow);
  EXPECT_FALSE(q->EntryRight);
  EXPECT_TRUE(r1->EntryBelow);
  EXPECT_FALSE(r2->EntryBelow);
  EXPECT_FALSE(r2->EntryRight);
  EXPECT_TRUE(m->EntryBelow);
  // Into the right lane.
  Icon* a = f.Insert(MenuItem::InsertAction, r1);
  ASSERT_NE(a, nullptr);
  // Inserting at R1 puts the Action between R1 and R2 inside the right lane.
  EXPECT_EQ(r1->Down, a);
  EXPECT_EQ(a->Down, r2);
}

TEST(Insertion, RightOfAQuestionOpensALane) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* q = f.Insert(MenuItem::InsertLoop, f.Find(s, ikHeader));
  ASSERT_NE(q, nullptr);
  Icon* r2 = q->Right;
  ASSERT_TRUE(q->EntryRight);
  const size_t before = f.ed().doc.IconList.size();
  Icon* a = f.Insert(MenuItem::InsertAction, q, selEntryRight);
  ASSERT_NE(a, nullptr);
  // The lane brings two nodes besides the Action, and the nodes come first in IconList. The result
  // reads Q right N1, N1 down Action, Action down N2, N2 right to the old right neighbour.
  ASSERT_EQ(f.ed().doc.IconList.size(), before + 3);
  Icon* n1 = f.ed().doc.IconList[before].get();
  Icon* n2 = f.ed().doc.IconList[before + 1].get();
  EXPECT_EQ(n1->Kind, ikNode);
  EXPECT_EQ(n2->Kind, ikNode);
  EXPECT_EQ(q->Right, n1);
  EXPECT_EQ(n1->Left, q);
  EXPECT_EQ(n1->Down, a);
  EXPECT_EQ(a->Down, n2);
  EXPECT_EQ(n2->Right, r2);
  EXPECT_EQ(r2->Left, n2);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral("Вставлена икона \"Действие\""));
}

TEST(Insertion, OpenRightLaneOnlyRightOfAQuestion) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* h = f.Find(s, ikHeader);
  f.Select(selEntryRight, h);
  // The header has no right exit to branch from, so no lane is made and no icon or copy is added.
  EXPECT_EQ(OpenRightLane(f.ed()), nullptr);
  EXPECT_FALSE(InsertAtEntryPoint(f.ed(), MenuItem::InsertAction));
  EXPECT_EQ(f.ed().doc.IconList.size(), 2u);
  EXPECT_EQ(f.CopyFiles(), 1);
}

TEST(Insertion, PeriodOnTheReturnLineOfAnOrdinaryLoop) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* q = f.Insert(MenuItem::InsertLoop, f.Find(s, ikHeader));
  Icon* l = q->Up;
  Icon* r1 = l->Right;
  // Right of the loop's Question, a Period goes onto the return line between L and its old right
  // neighbour.
  Icon* p = f.Insert(MenuItem::InsertPeriod, q, selEntryRight);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Kind, ikPeriod);
  EXPECT_EQ(l->Right, p);
  EXPECT_EQ(p->Left, l);
  EXPECT_EQ(p->Right, r1);
  EXPECT_EQ(r1->Left, p);
  // The expected text starts with a blank and is compared exactly.
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Вставлена икона \"Период\""));
  EXPECT_EQ(f.ed().selection.SelKind, selIcon);
  EXPECT_EQ(f.ed().selection.SelPart, spText1);
  // One copy for the scheme, one for the loop and one for the Period.
  EXPECT_EQ(f.CopyFiles(), 3);
  // The loop has its Period now: a second one is refused.
  EXPECT_EQ(f.Insert(MenuItem::InsertPeriod, q, selEntryRight), nullptr);
  EXPECT_EQ(f.t.host.messages.size(), 1);
}

TEST(Insertion, PeriodBelowTheReturningCaseOfASwitchingLoop) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* c = f.Insert(MenuItem::InsertSwitchingLoop, f.Find(s, ikHeader));
  Icon* l = c->Up;
  Icon* k2 = l->Right;
  // From the Choice: Down to the first node, Right to the second, Down to the second Case, which
  // returns to the loop.
  Icon* v2 = c->Down->Right->Down;
  ASSERT_EQ(v2->Kind, ikCase);
  EXPECT_TRUE(v2->EntryBelow);
  EXPECT_EQ(FindLoopEntry(v2), l);
  // The Period lands between L and K2, the same place as in an ordinary loop.
  Icon* p = f.Insert(MenuItem::InsertPeriod, v2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(l->Right, p);
  EXPECT_EQ(p->Right, k2);
}

TEST(Insertion, FindLoopEntryNeedsTheWholeChain) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* q = f.Insert(MenuItem::InsertLoop, f.Find(s, ikHeader));
  Icon* l = q->Up;
  // Below the Question the line goes on to End: no return line there.
  EXPECT_EQ(FindLoopEntry(q), nullptr);
  EXPECT_EQ(FindLoopEntry(nullptr), nullptr);
  // A made-up lane under the Question's right exit leads back into L.
  f.Select(selEntryRight, q);
  Icon* n1 = OpenRightLane(f.ed());
  ASSERT_NE(n1, nullptr);
  // Opening a lane moves the selection to the place below its top node.
  EXPECT_EQ(f.ed().selection.SelKind, selEntryBelow);
  EXPECT_EQ(f.ed().selection.SelIcon, n1);
  EXPECT_EQ(FindLoopEntry(n1), l);
  // The search depends on L's LoopMark: without it, the same lane finds no loop entry.
  l->LoopMark = false;
  EXPECT_EQ(FindLoopEntry(n1), nullptr);
}

TEST(Insertion, NothingWithoutAnEntryPoint) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* h = f.Find(s, ikHeader);
  // None of these selection kinds is an entry point, so each insertion is refused.
  for (int kind : {selSheet, selScheme, selNode, selIcon, selMark}) {
    f.Select(kind, h);
    EXPECT_FALSE(InsertAtEntryPoint(f.ed(), MenuItem::InsertAction));
  }
  f.Select(selEntryBelow, f.Find(s, ikEnd));  // End has nothing below it
  EXPECT_FALSE(InsertAtEntryPoint(f.ed(), MenuItem::InsertAction));
  f.Select(selEntryBelow, h);
  EXPECT_FALSE(InsertAtEntryPoint(f.ed(), MenuItem::Refresh));  // not an insertion item
  // Header and End alone and a single copy: no refusal changed the scheme or wrote a copy.
  EXPECT_EQ(f.ed().doc.IconList.size(), 2u);
  EXPECT_EQ(f.CopyFiles(), 1);
}

TEST(Insertion, InsertionItemsInMenuOrder) {
  const std::vector<MenuItem>& items = InsertionItems();
  // Besides count and ends, the set check rules out duplicates.
  EXPECT_EQ(items.size(), 21u);
  EXPECT_EQ(items.front(), MenuItem::InsertComment);
  EXPECT_EQ(items.back(), MenuItem::InsertPeriod);
  EXPECT_EQ(std::set<MenuItem>(items.begin(), items.end()).size(), items.size());
}

// Edits made as the window makes them (a click on the entry point, the
// context menu opened, its item run, the copy written by the writer's thread)
// keep the scheme's layout memory from one edit to the next: the next layout
// starts from it instead of looking at the whole scheme again.
TEST(Insertion, EditsThroughTheWindowKeepTheLayoutMemory) {
  EditFixture f;
  Editor& ed = f.ed();
  FakeTextWindow textWindow;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* top = f.Find(s, ikHeader);
  // Six Actions beforehand give the scheme some size before the window-driven edits.
  for (int i = 0; i < 6; ++i) ASSERT_NE(f.Insert(MenuItem::InsertAction, top), nullptr);
  AllowEditing(ed);
  // The writer's thread must run because the window path writes its copy there; it is stopped at
  // the end, before the fixture and window go out of scope.
  StartCopyWriter(ed, nullptr);
  // Held here, so that a memory made anew cannot take the old one's address.
  std::shared_ptr<void> memory;
  for (int edit = 0; edit < 3; ++edit) {
    SCOPED_TRACE(edit);
    const size_t icons = ed.doc.IconList.size();
    ed.selection.ClickX = top->X;
    // Half a unit below the header's box, which HandleClick must read as the place below the
    // header.
    ed.selection.ClickY = top->BoxBottom() + ed.doc.HalfUnit;
    HandleClick(ed, textWindow);
    ASSERT_EQ(ed.selection.SelKind, selEntryBelow);
    ASSERT_EQ(ed.selection.SelIcon, top);
    MenuState menu;
    ASSERT_TRUE(OpenFieldMenu(ed, textWindow, &menu));
    ASSERT_TRUE(RunMenuCommand(ed, textWindow, MenuItem::InsertAction));
    ASSERT_EQ(ed.doc.IconList.size(), icons + 1);
    EXPECT_EQ(top->Down, ed.selection.SelIcon);
    ASSERT_NE(s->LayoutMemo, nullptr);
    // From the second edit on, the scheme must keep the same memory object instead of getting a
    // new one.
    if (memory) EXPECT_EQ(s->LayoutMemo, memory);
    memory = s->LayoutMemo;
  }
  StopCopyWriter(ed);
}
