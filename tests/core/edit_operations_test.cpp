// The "Операция" commands: changes in place, the two-click picks finished by
// clicks on the field, lianas routed click by click, refusals that leave the
// chart and the copies as they were, and Escape in the middle of each pick.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "EditFixture.h"
#include "FakeTextWindow.h"
#include "LayoutChecks.h"
#include "commands/Attach.h"
#include "commands/ContextMenuRules.h"
#include "commands/Lianas.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/Operations.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "store/Copies.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

// Texts print as text in failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct OpsFixture : EditFixture {
  FakeTextWindow textWindow;

  OpsFixture() {
    t->view.ChangeChecked = true;
    AllowEditing(*t, true);
    t->view.FieldImageWidth = 2000;
    t->view.FieldImageHeight = 2000;
  }
  void Click(int x, int y, PointerButton b = PointerButton::Left) { PointerDown(ed(), textWindow, b, false, x, y, QPoint()); }
  void Click(QPoint p, PointerButton b = PointerButton::Left) { Click(p.x(), p.y(), b); }
  void Escape() { KeyboardHook(ed(), textWindow, Qt::Key_Escape, false); }
  // Where a click hits the entry point below / the point of an icon.
  QPoint Below(const Icon* e) { return QPoint(e->X, e->BoxBottom() + t->doc.HalfUnit); }
  static QPoint At(const Icon* e) { return QPoint(e->X, e->Y); }
  int Count(Scheme* s, int kind) {
    int n = 0;
    for (Icon* e : t->doc.SchemeIcons(s)) n += e->Kind == kind;
    return n;
  }
  // The rightmost box edge of the scheme.
  int RightEdge(Scheme* s) {
    int r = 0;
    for (Icon* e : t->doc.SchemeIcons(s)) r = std::max(r, e->BoxRight());
    return r;
  }
  // The n-th Branch of a Silhouette from the left.
  Icon* Branch(Scheme* s, int n) {
    Icon* top = Find(s, ikBranch)->Up;
    while (n-- > 0 && top) top = top->Right;
    return top ? top->Down : nullptr;
  }
  Scheme* Primitive(std::initializer_list<MenuItem> items) {
    Scheme* s = AddScheme(MenuItem::InsertPrimitive);
    for (MenuItem item : items) Insert(item, Find(s, ikHeader));  // the last one ends up on top
    return s;
  }
  // A Silhouette of `branches` Branches besides the final one; `actions`
  // gives the Branches (from the left) that get an Action.
  Scheme* Silhouette(int branches, std::initializer_list<int> actions = {}) {
    Scheme* s = AddScheme(MenuItem::InsertSilhouette);
    for (int i = 1; i < branches; ++i) {
      Select(selIcon, Branch(s, 0));
      EXPECT_TRUE(AttachBranchRight(ed()));
    }
    for (int b : actions) Insert(MenuItem::InsertAction, Branch(s, b));
    return s;
  }
  bool Start(PickCommand pick, int selKind, Icon* e) {
    Select(selKind, e);
    return StartPick(ed(), pick);
  }
};

// The kinds down a lane from `e` (nodes left out) up to the node where it turns.
std::vector<int> Lane(Icon* e) {
  std::vector<int> kinds;
  for (int guard = 0; e && guard < 1000; e = e->Down, ++guard) {
    if (e->Kind == ikNode && (e->Left || e->Right)) break;
    if (e->Kind != ikNode) kinds.push_back(e->Kind);
  }
  return kinds;
}

// The Branches along the top line, from the left.
std::vector<Icon*> TopOrder(OpsFixture& f, Scheme* s) {
  std::vector<Icon*> order;
  for (Icon* top = f.Branch(s, 0)->Up; top; top = top->Right) order.push_back(top->Down);
  return order;
}

// The Branches owning the Addresses along the bottom line, from the left.
std::vector<Icon*> BottomOrder(OpsFixture& f, Scheme* s) {
  std::vector<Icon*> order;
  Icon* n = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft);
  for (; n; n = n->Right)
    if (n->Up && n->Up->Kind == ikAddress) order.push_back(FindOwnBranch(n->Up));
  return order;
}

}  // namespace

// Each command done at once: what it changes, its message, and whether it
// adds a copy or rewrites the shown one.
TEST(Operations, ImmediateCommands) {
  struct Case {
    const char* name;
    std::function<Icon*(OpsFixture&, Scheme*&)> build;  // the selected icon
    MenuItem item;
    const char* status;
    int newCopies;
    std::function<void(OpsFixture&, Scheme*, Icon*)> check;
  };
  const Case cases[] = {
      {"question yes/no",
       [](OpsFixture& f, Scheme*& s) {
         s = f.Primitive({MenuItem::InsertFork});
         return f.Find(s, ikQuestion);
       },
       MenuItem::SwapQuestionExits, " Изменен для \"Вопроса\" Да<->Нет", 1,
       [](OpsFixture&, Scheme*, Icon* q) { EXPECT_TRUE(q->SwapExits); }},
      {"action to insertion",
       [](OpsFixture& f, Scheme*& s) {
         s = f.Primitive({MenuItem::InsertAction});
         return f.Find(s, ikAction);
       },
       MenuItem::ToggleActionInsertion, " Заменены \"Действие\" <-> \"Вставка\"", 1,
       [](OpsFixture& f, Scheme* s, Icon* i) {
         EXPECT_EQ(i->Kind, ikInsertion);
         EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
       }},
      {"insertion to action",
       [](OpsFixture& f, Scheme*& s) {
         s = f.Primitive({MenuItem::InsertInsertion});
         return f.Find(s, ikInsertion);
       },
       MenuItem::ToggleActionInsertion, " Заменены \"Действие\" <-> \"Вставка\"", 1,
       [](OpsFixture&, Scheme*, Icon* i) { EXPECT_EQ(i->Kind, ikAction); }},
      {"function on an extra header of a silhouette",
       [](OpsFixture& f, Scheme*& s) {
         s = f.Silhouette(2);
         f.Select(selIcon, f.Branch(s, 1));
         EXPECT_TRUE(AttachBranchEntry(f.ed()));
         return f.Find(s, ikHeader, 1);
       },
       MenuItem::ToggleProcedureFunction, " Замена для \"Заголовок\": процедура<->функция", 0,
       [](OpsFixture&, Scheme* s, Icon*) { EXPECT_TRUE(s->IsFunction); }},
      {"refresh with nothing to move",
       [](OpsFixture& f, Scheme*& s) {
         s = f.Primitive({MenuItem::InsertAction});
         return f.Find(s, ikAction);
       },
       MenuItem::Refresh, " Обновлен лист", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpsFixture f;
    Scheme* s = nullptr;
    Icon* i = c.build(f, s);
    ASSERT_NE(i, nullptr);
    const QString links = DescribeScheme(f.ed(), s);
    const int copies = f.CopyFiles();
    f.Select(selIcon, i);
    ASSERT_TRUE(RunMenuCommand(f.ed(), f.textWindow, c.item));
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.status));
    EXPECT_TRUE(f.t.host.messages.isEmpty());
    EXPECT_EQ(f.CopyFiles(), copies + c.newCopies);
    if (c.check) c.check(f, s, i);
    if (c.item == MenuItem::SwapQuestionExits || c.item == MenuItem::ToggleProcedureFunction) {
      // Only the flag changes: no link, no place.
      i->SwapExits = false;
      s->IsFunction = false;
      EXPECT_EQ(DescribeScheme(f.ed(), s), links);
    }
  }
}

// "Ветка: <--> ветка справа": the two Branches change places on both lines,
// each with its column and its Address.
TEST(Operations, SwapBranchRight) {
  OpsFixture f;
  Scheme* s = f.Silhouette(3, {1});
  f.Insert(MenuItem::InsertInput, f.Branch(s, 2));
  f.Insert(MenuItem::InsertFork, f.Find(s, ikInput));  // a lane beside the column
  Icon* b0 = f.Branch(s, 0);
  Icon* b1 = f.Branch(s, 1);
  Icon* b2 = f.Branch(s, 2);
  Icon* b3 = f.Branch(s, 3);
  ASSERT_EQ(TopOrder(f, s), (std::vector<Icon*>{b0, b1, b2, b3}));
  ASSERT_EQ(BottomOrder(f, s), (std::vector<Icon*>{b0, b1, b2}));
  const int copies = f.CopyFiles();
  f.Select(selIcon, b1);
  ASSERT_TRUE(SwapBranchRight(f.ed()));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Обмен веток"));
  EXPECT_EQ(f.CopyFiles(), copies + 1);
  EXPECT_EQ(TopOrder(f, s), (std::vector<Icon*>{b0, b2, b1, b3}));
  EXPECT_EQ(BottomOrder(f, s), (std::vector<Icon*>{b0, b2, b1}));
  EXPECT_EQ(Lane(b1->Down), (std::vector<int>{ikAction, ikAddress}));
  EXPECT_EQ(Lane(b2->Down), (std::vector<int>{ikInput, ikQuestion}));
  EXPECT_LT(b2->X, b1->X);
  EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  // And back.
  f.Select(selIcon, b2);
  ASSERT_TRUE(SwapBranchRight(f.ed()));
  EXPECT_EQ(TopOrder(f, s), (std::vector<Icon*>{b0, b1, b2, b3}));
  EXPECT_EQ(BottomOrder(f, s), (std::vector<Icon*>{b0, b1, b2}));
}

// "Развилка: рокировка выходов": clicks that miss the merge node leave the
// pick waiting; the merge node swaps the lanes.
TEST(Operations, SwapForkExitsByClicks) {
  struct Case {
    const char* name;
    std::vector<MenuItem> lower, right;  // what each lane holds (top first)
  };
  const Case cases[] = {
      {"right lane only", {}, {MenuItem::InsertAction}},
      {"lower lane only", {MenuItem::InsertInput, MenuItem::InsertOutput}, {}},
      {"both lanes", {MenuItem::InsertInput}, {MenuItem::InsertAction, MenuItem::InsertShelf}},
  };
  auto kinds = [](const std::vector<MenuItem>& items) {
    std::vector<int> k;
    for (MenuItem m : items)
      k.push_back(m == MenuItem::InsertAction ? ikAction
                  : m == MenuItem::InsertInput ? ikInput
                  : m == MenuItem::InsertOutput ? ikOutput
                                                : ikShelf);
    return k;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpsFixture f;
    Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertFork});
    Icon* q = f.Find(s, ikQuestion);
    for (auto it = c.lower.rbegin(); it != c.lower.rend(); ++it) f.Insert(*it, q);
    if (!c.right.empty()) {
      Icon* top = f.Insert(c.right.back(), q, selEntryRight);
      for (auto it = c.right.rbegin() + 1; it != c.right.rend(); ++it) f.Insert(*it, top->Up);
    }
    ASSERT_EQ(Lane(q->Down), kinds(c.lower));
    ASSERT_EQ(Lane(q->Right->Down), kinds(c.right));
    const int copies = f.CopyFiles();
    ASSERT_TRUE(f.Start(PickCommand::SwapForkExits, selIcon, q));
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::SwapForkExits);
    EXPECT_EQ(f.t.host.cursor, CursorShape::Pick);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Рокировка. Выбери узел слияния ветвей развилки. ESC-отмена"));
    EXPECT_FALSE(ContextMenuMayOpen(f.ed()));
    // Not the merge node: the Question's right corner, then an empty place.
    f.Click(OpsFixture::At(q->Right));
    f.Click(1900, 1900);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::SwapForkExits);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Рокировка. Выбери узел слияния ветвей развилки. ESC-отмена"));
    EXPECT_EQ(f.CopyFiles(), copies);
    Icon* m = WalkToEnd(q->Right, dDown)->Left;
    ASSERT_EQ(m->Kind, ikNode);
    f.Click(OpsFixture::At(m) + QPoint(4, -5));
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.t.host.cursor, CursorShape::Default);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Рокировка ветвей \"Развилки\""));
    EXPECT_EQ(f.CopyFiles(), copies + 1);
    EXPECT_TRUE(q->SwapExits);
    EXPECT_EQ(Lane(q->Down), kinds(c.right));
    EXPECT_EQ(Lane(q->Right->Down), kinds(c.lower));
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
    EXPECT_TRUE(ContextMenuMayOpen(f.ed()));
  }
}

// "Адрес: выбрать ветку": only a click inside a Branch finishes; the text is
// copied from any Branch, the jump stays only within the scheme.
TEST(Operations, PickBranchForAddress) {
  for (const bool sameScheme : {true, false}) {
    SCOPED_TRACE(sameScheme);
    OpsFixture f;
    Scheme* s = f.Silhouette(2);
    Scheme* other = f.AddScheme(MenuItem::InsertSilhouette, 900, 100);
    Icon* target = sameScheme ? f.Branch(s, 1) : f.Branch(other, 1);
    target->Text1 = QStringLiteral("Выход");
    Icon* address = f.Find(s, ikAddress);
    const int copies = f.CopyFiles();
    ASSERT_TRUE(f.Start(PickCommand::BranchForAddress, selIcon, address));
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбери \"Ветку\" для \"Адреса\". ESC-отмена"));
    f.Click(OpsFixture::At(f.Find(s, ikHeader)));  // not a Branch
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::BranchForAddress);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбери \"Ветку\" для \"Адреса\". ESC-отмена"));
    f.Click(target->BoxRight(), target->BoxBottom());  // the box's corner belongs to it
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбрана \"Ветка\" для \"Адреса\""));
    EXPECT_EQ(f.CopyFiles(), copies + 1);
    EXPECT_EQ(address->Text1, QStringLiteral("Выход"));
    EXPECT_EQ(address->Jump, sameScheme ? target : nullptr);
  }
}

// Cuts that the walk refuses change nothing, start no pick and do not need
// the stored copies.
TEST(Lianas, RefusedCuts) {
  struct Case {
    const char* name;
    std::function<Icon*(OpsFixture&)> build;  // the icon whose entry point below is cut
    PickCommand pick;
    const char* message;
  };
  const Case cases[] = {
      {"into an action", [](OpsFixture& f) { return f.Find(f.Primitive({MenuItem::InsertAction}), ikHeader); },
       PickCommand::ReplantLiana, "Лиану нельзя отделить от иконы - Действие"},
      {"into a loop's entry node",
       [](OpsFixture& f) { return f.Find(f.Primitive({MenuItem::InsertLoop}), ikHeader); }, PickCommand::ReplantLiana,
       "Лиану нельзя отделить от узла входа в цикл."},
      {"the last address of a silhouette",
       [](OpsFixture& f) { return f.Branch(f.Silhouette(1), 0); }, PickCommand::GroundLiana,
       "Лиану нельзя заземлить: с ней отделяется последний \"Адрес\" и линия \"Силуэта\" пропадает."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpsFixture f;
    Icon* e = c.build(f);
    const QByteArray before = f.Bytes();
    for (const QString& name : QDir(f.dir.filePath(QStringLiteral("TMP"))).entryList(QDir::Files))
      QFile::remove(f.dir.filePath(QStringLiteral("TMP/") + name));
    EXPECT_FALSE(f.Start(c.pick, selEntryBelow, e));
    EXPECT_EQ(f.t.host.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.t.host.cursor, CursorShape::Default);
    EXPECT_EQ(f.CopyFiles(), 0);
    EXPECT_TRUE(f.ed().doc.CurrentSheet);
  }
}

// A liana cut below a fork's right corner and routed click by click to
// the entry point below the Action under the fork: a step across the column is
// refused, right clicks take steps back down to the loose end.
TEST(Lianas, RoutedReplant) {
  OpsFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertFork});
  Icon* q = f.Find(s, ikQuestion);
  Icon* a = f.Find(s, ikAction);
  const int copies = f.CopyFiles();
  const size_t icons = f.ed().doc.IconList.size();
  Icon* corner = q->Right;
  ASSERT_TRUE(f.Start(PickCommand::ReplantLiana, selEntryBelow, corner));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбери точку ввода для пересадки лианы. ESC-отмена"));
  Icon* start = f.ed().edit.LianaStart;
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(f.ed().edit.PickOrigin, start);
  EXPECT_EQ(f.ed().selection.SelKind, selNode);
  // The lower corner went, the loose end came.
  EXPECT_EQ(f.ed().doc.IconList.size(), icons);
  EXPECT_EQ(start->Up, corner);
  EXPECT_FALSE(corner->EntryBelow);
  EXPECT_EQ(f.CopyFiles(), copies);

  const int xr = f.RightEdge(s) + 2 * f.ed().doc.UnitSize;
  const int y1 = start->Y + 2;
  const QPoint target = f.Below(a);
  struct Step {
    QPoint click;
    PointerButton button;
    int corners;  // nodes routed after LianaStart
    QPoint end;   // where the loose end is
  };
  const Step steps[] = {
      {{xr, y1}, PointerButton::Left, 1, {xr, y1}},
      {{xr, target.y()}, PointerButton::Left, 2, {xr, target.y()}},
      // The end slides down, but the turn across the column below the Action
      // (not at its entry point) is refused.
      {{a->BoxLeft() - 40, target.y() + 3}, PointerButton::Left, 2, {xr, target.y() + 3}},
      {{0, 0}, PointerButton::Right, 1, {xr, y1}},
      {{0, 0}, PointerButton::Right, 0, {start->X, y1}},
      {{0, 0}, PointerButton::Right, 0, {start->X, y1}},  // never past the loose end
      {{xr, y1}, PointerButton::Left, 1, {xr, y1}},
      {{xr, target.y()}, PointerButton::Left, 2, {xr, target.y()}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(st.click.x()).arg(st.click.y()).toStdString());
    f.Click(st.click, st.button);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::ReplantLiana);
    int corners = 0;
    for (Icon* e = f.ed().edit.PickOrigin; e && e != start; e = e->Left ? e->Left : e->Up ? e->Up : e->Right ? e->Right : e->Down)
      ++corners;
    EXPECT_EQ(corners, st.corners);
    EXPECT_EQ(OpsFixture::At(f.ed().edit.PickOrigin), st.end);
  }
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбери точку ввода для пересадки лианы. ESC-отмена"));
  EXPECT_EQ(f.CopyFiles(), copies);
  f.Click(target);
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Пересажена лиана"));
  EXPECT_TRUE(f.t.host.messages.isEmpty()) << f.t.host.messages.join(u'|').toStdString();
  EXPECT_EQ(f.CopyFiles(), copies + 1);
  // The Question's right exit now joins the line below the Action.
  Icon* junction = a->Down;
  ASSERT_EQ(junction->Kind, ikNode);
  EXPECT_TRUE(junction->Right);
  EXPECT_FALSE(junction->LoopMark);
  EXPECT_EQ(junction->Down->Kind, ikEnd);
  EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
}

// A liana that climbs up a column of nodes and turns left into an entry point
// above makes a loop: the junction is marked as the loop's entry.
TEST(Lianas, ReplantUpwardsMakesALoop) {
  OpsFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertFork, MenuItem::InsertAction});
  Icon* q = f.Find(s, ikQuestion);
  Icon* head = f.Find(s, ikHeader);
  ASSERT_TRUE(f.Start(PickCommand::ReplantLiana, selEntryBelow, q->Right));
  const int xr = f.RightEdge(s) + 2 * f.ed().doc.UnitSize;
  const QPoint target = f.Below(head);
  f.Click(xr, f.ed().edit.LianaStart->Y + 2);
  f.Click(xr, target.y());
  f.Click(target);
  ASSERT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Пересажена лиана"));
  Icon* junction = head->Down;
  ASSERT_EQ(junction->Kind, ikNode);
  EXPECT_TRUE(junction->LoopMark);
  EXPECT_EQ(junction->Down->Kind, ikAction);
}

// Re-planting into another Branch is refused and the pick waits; Escape then
// brings the chart back as stored.
TEST(Lianas, ReplantAcrossBranchesIsRefused) {
  OpsFixture f;
  Scheme* s = f.Silhouette(2, {0, 1});
  Icon* a0 = f.Find(s, ikAction, 0);
  Icon* a1 = f.Find(s, ikAction, 1);
  if (FindOwnBranch(a0) != f.Branch(s, 0)) std::swap(a0, a1);
  const QByteArray before = f.Bytes();
  const int copies = f.CopyFiles();
  ASSERT_TRUE(f.Start(PickCommand::ReplantLiana, selEntryBelow, a0));
  const QPoint target = f.Below(a1);
  f.Click(f.ed().edit.LianaStart->X, target.y());
  f.Click(target);
  EXPECT_EQ(f.t.host.messages, QStringList{QStringLiteral("Нельзя соединять ветки")});
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::ReplantLiana);
  f.Escape();
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Отказ от выбора"));
  EXPECT_EQ(f.Bytes(), before);
  EXPECT_EQ(f.CopyFiles(), copies);
}

// Grounding: between two nodes of the bottom line, right of its last node;
// clicks above the line or left of its left end leave the pick waiting.
TEST(Lianas, Grounding) {
  struct Case {
    const char* name;
    int branch;     // the Branch (from the left) whose Action's liana is cut
    int placeRight; // the click's column: 0 just right of the Branch's column, -1 left of the line
    const char* status;
    const char* message;
  };
  const Case cases[] = {
      {"between two nodes", 0, 0, " Заземлена лиана", nullptr},
      {"right of the last node", 2, 0, " Заземлена лиана", nullptr},
      {"left of the line's left end", 0, -1, nullptr,
       "Лиану можно заземлить только правее левого конца линии \"Силуэта\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpsFixture f;
    Scheme* s = f.Silhouette(3, {0, 2});
    Icon* branch = f.Branch(s, c.branch);
    Icon* cutAt = branch->Down;  // its Action
    ASSERT_EQ(cutAt->Kind, ikAction);
    const int y = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft)->Y;
    const int left = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft)->X;
    const int copies = f.CopyFiles();
    const QByteArray before = f.Bytes();
    ASSERT_TRUE(f.Start(PickCommand::GroundLiana, selEntryBelow, cutAt));
    EXPECT_EQ(f.t.host.status[1],
              QStringLiteral(" Выбери место заземления лианы на (ниже) линии \"Силуэта\". ESC-отмена"));
    EXPECT_EQ(f.Count(s, ikAddress), 2);
    const int x0 = f.ed().edit.LianaStart->X;
    // Still above the bottom line: nothing happens but the slide.
    f.Click(x0, y - 4);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::GroundLiana);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Выбери место заземления лианы ниже линии \"Силуэта\". ESC-отмена"));
    // Down across the bottom line and over to the click: grounded there.
    const int below = y + f.ed().doc.UnitSize;
    const int gx = c.placeRight < 0 ? left - f.ed().doc.UnitSize : x0 + 3;
    f.Click(gx, below);
    if (c.message) {
      EXPECT_EQ(f.t.host.messages, QStringList{QString::fromUtf8(c.message)});
      EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::GroundLiana);
      f.Escape();
      EXPECT_EQ(f.Bytes(), before);
      EXPECT_EQ(f.CopyFiles(), copies);
      continue;
    }
    EXPECT_TRUE(f.t.host.messages.isEmpty()) << f.t.host.messages.join(u'|').toStdString();
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.status));
    EXPECT_EQ(f.CopyFiles(), copies + 1);
    EXPECT_EQ(f.Count(s, ikAddress), 3);
    // The Branch's column ends in the new Address; the Addresses along the
    // bottom line belong to the Branches in their order.
    Icon* address = cutAt->Down;
    ASSERT_EQ(address->Kind, ikAddress);
    EXPECT_EQ(f.ed().selection.SelIcon, address);
    EXPECT_EQ(address->Jump, nullptr);
    std::vector<Icon*> owners = BottomOrder(f, s);
    EXPECT_TRUE(std::is_sorted(owners.begin(), owners.end(), [](Icon* p, Icon* q) { return p->X < q->X; }));
    EXPECT_EQ(std::count(owners.begin(), owners.end(), branch), 1);
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  }
}

// Escape during each kind of pick: the pick ends, nothing is stored, and the
// liana picks bring back the chart of the current copy.
TEST(Lianas, EscapeDuringEachPick) {
  struct Case {
    PickCommand pick;
    int selKind;
    std::function<Icon*(OpsFixture&)> build;
  };
  const Case cases[] = {
      {PickCommand::BranchForAddress, selIcon, [](OpsFixture& f) { return f.Find(f.Silhouette(2), ikAddress); }},
      {PickCommand::SwapForkExits, selIcon, [](OpsFixture& f) { return f.Find(f.Primitive({MenuItem::InsertFork}), ikQuestion); }},
      // The entry point right of a loop's Question: a lane is opened first.
      {PickCommand::ReplantLiana, selEntryRight,
       [](OpsFixture& f) { return f.Find(f.Primitive({MenuItem::InsertLoop}), ikQuestion); }},
      {PickCommand::GroundLiana, selEntryBelow, [](OpsFixture& f) {
         Scheme* s = f.Silhouette(2, {0});
         return f.Find(s, ikAction);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    OpsFixture f;
    Icon* e = c.build(f);
    const QByteArray before = f.Bytes();
    const int copies = f.CopyFiles();
    ASSERT_TRUE(f.Start(c.pick, c.selKind, e));
    if (IsLianaPick(c.pick)) {
      EXPECT_NE(f.Bytes(), before);  // the liana is cut
      f.Click(f.ed().edit.PickOrigin->X, f.ed().edit.PickOrigin->Y + 10);
      f.Click(f.ed().edit.PickOrigin->X + 300, f.ed().edit.PickOrigin->Y);
    }
    f.Escape();
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.ed().edit.PickOrigin, nullptr);
    EXPECT_EQ(f.t.host.cursor, CursorShape::Default);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Отказ от выбора"));
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.CopyFiles(), copies);
    EXPECT_TRUE(ContextMenuMayOpen(f.ed()));
  }
}

// A damaged sheet whose bottom line runs in a circle: grounding looks for its
// place a bounded number of steps and the pick waits.
TEST(Lianas, BottomLineInACircleDoesNotHang) {
  OpsFixture f;
  Scheme* s = f.Silhouette(3, {0});
  ASSERT_TRUE(f.Start(PickCommand::GroundLiana, selEntryBelow, f.Find(s, ikAction)));
  Icon* b = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft);
  Icon* last = WalkToEnd(b, dRight);
  last->Right = b;  // one way: the walk to the left end still ends
  f.ed().edit.PickOrigin->Y = b->Y + f.ed().doc.UnitSize;  // as if routed below the line
  f.ed().selection.ClickX = last->X + 1000;
  EXPECT_FALSE(GroundLiana(f.ed()));
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::GroundLiana);
  last->Right = nullptr;
  f.Escape();
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  // The Branch swap walks the same line a bounded number of steps too.
  s = f.ed().doc.SchemeList.front().get();
  b = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft);
  WalkToEnd(b, dRight)->Right = b->Right;
  f.Select(selIcon, f.Branch(s, 1));
  SwapBranchRight(f.ed());
}

// Re-planting a loop's return line from the entry point right of its
// Question: a lane is opened, the return line cut up to the loop's entry node,
// and the line routed up into the entry point below the Header.
TEST(Lianas, ReplantALoopsReturnLine) {
  OpsFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertLoop});
  Icon* q = f.Find(s, ikQuestion);
  Icon* head = f.Find(s, ikHeader);
  ASSERT_TRUE(f.Start(PickCommand::ReplantLiana, selEntryRight, q));
  const int xr = f.RightEdge(s) + 2 * f.ed().doc.UnitSize;
  const QPoint target = f.Below(head);
  f.Click(xr, f.ed().edit.LianaStart->Y + 2);
  f.Click(xr, target.y());
  f.Click(target);
  ASSERT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Пересажена лиана"));
  int marks = 0;
  for (Icon* e : f.ed().doc.SchemeIcons(s)) marks += e->LoopMark;
  EXPECT_EQ(marks, 1);
  EXPECT_TRUE(head->Down->LoopMark);
  EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
}

// A Branch whose fork's right exit was grounded owns two Addresses; swapped
// with its right neighbour, it takes both along.
TEST(Operations, SwapBranchKeepsAllItsAddresses) {
  OpsFixture f;
  Scheme* s = f.Silhouette(3);
  Icon* b1 = f.Branch(s, 1);
  Icon* b2 = f.Branch(s, 2);
  Icon* q = f.Insert(MenuItem::InsertFork, b1);
  ASSERT_TRUE(f.Start(PickCommand::GroundLiana, selEntryBelow, q->Right));
  const int y = WalkToEnd(f.Find(s, ikAddress)->Down, dLeft)->Y + f.ed().doc.UnitSize;
  // The right lane stands at the edge of the next Branch's boxes: a step to
  // the left, between the columns, and down.
  Icon* address = WalkToEnd(b1, dDown)->Up;
  ASSERT_EQ(address->Kind, ikAddress);
  Icon* start = f.ed().edit.LianaStart;
  const int x = (address->BoxRight() + start->X) / 2;
  f.Click(x, start->Y + 4);
  f.Click(x, y);
  ASSERT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  ASSERT_EQ(BottomOrder(f, s), (std::vector<Icon*>{f.Branch(s, 0), b1, b1, b2}));
  f.Select(selIcon, b1);
  ASSERT_TRUE(SwapBranchRight(f.ed()));
  EXPECT_EQ(BottomOrder(f, s), (std::vector<Icon*>{f.Branch(s, 0), b2, b1, b1}));
  EXPECT_EQ(TopOrder(f, s)[1], b2);
  EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
}
