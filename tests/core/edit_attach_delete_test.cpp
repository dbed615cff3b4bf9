// Attaching icons to the selected icon and deleting icons by their rules:
// the links each command must leave, written out by hand, and refusals that
// leave the chart, the copies and the files exactly as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <map>
#include <string>

#include "ChartBuilders.h"
#include "EditFixture.h"
#include "FakeTextWindow.h"
#include "LayoutChecks.h"
#include "commands/Attach.h"
#include "commands/Commit.h"
#include "commands/ContextMenuRules.h"
#include "commands/Deletion.h"
#include "commands/MenuCommands.h"
#include "geometry/Layout.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// The kinds down the line from e, nodes left out.
std::vector<int> Column(Icon* e) {
  // Starts empty, so a null e gives an empty list; the walk follows Down only, so icons hanging to
  // either side of the line never appear in it.
  std::vector<int> kinds;
  for (; e; e = e->Down)
    if (e->Kind != ikNode) kinds.push_back(e->Kind);
  return kinds;
}

// Each matching icon adds one, because the bool comparison converts to 0 or 1; a scheme with no
// icon of that kind gives 0.
int CountKind(EditFixture& f, Scheme* s, int kind) {
  int n = 0;
  for (Icon* e : f.ed().doc.SchemeIcons(s)) n += e->Kind == kind;
  return n;
}

// The n-th Branch of a Silhouette from the left.
Icon* BranchFromLeft(EditFixture& f, Scheme* s, int n) {
  // Climbs from the Branch that Find returns first to the top node above it, steps Right up to n
  // times along the top line, then drops Down; if the line ends before n steps, top becomes null
  // and the result is nullptr. With n = 1 it takes one step right and returns the icon under that
  // node.
  Icon* top = f.Find(s, ikBranch)->Up;
  while (n-- > 0 && top) top = top->Right;
  return top ? top->Down : nullptr;
}

// A chart of a test: built through the commands, returning the icon to act on.
using Build = std::function<Icon*(EditFixture&, Scheme*&)>;

// Stores the new primitive scheme through s, so every Build gets the scheme back as well as the
// icon it returns.
Icon* PrimitiveWith(EditFixture& f, Scheme*& s, const std::vector<MenuItem>& items) {
  s = f.AddScheme(MenuItem::InsertPrimitive);
  // Each item goes in below the Header, so the last one ends up on top.
  for (MenuItem item : items) f.Insert(item, f.Find(s, ikHeader));
  // With {InsertInput, InsertAction} the column reads Header, Action, Input, End; "action between
  // two icons" relies on this when it expects Header, Input, End once the Action is gone.
  return f.Find(s, ikHeader);
}

// The icons of one chart by the letters the tests call them.
using Named = std::map<std::string, Icon*>;

// "from, in direction dir, is linked to to"; "-" for no neighbour there.
struct Link {
  // Names are keys into a Named map; "-" is reserved for the to end.
  const char* from;
  // Used both with Icon::Link and as an index into "LURD", so the code assumes directions run 0 to
  // 3 with opposites two apart.
  int dir;
  const char* to;
};

// Each link is checked from both ends, so one table entry pins down a pair of pointers.
void ExpectLinks(const Named& at, const std::vector<Link>& links) {
  // An unknown name yields nullptr, which the ASSERTs below turn into a failure instead of a
  // crash.
  auto icon = [&at](const char* name) -> Icon* {
    const auto it = at.find(name);
    return it == at.end() ? nullptr : it->second;
  };
  for (const Link& l : links) {
    // The trace reads like "B R U2", naming the link under test when an expectation fails.
    SCOPED_TRACE(std::string(l.from) + " " + "LURD"[l.dir] + " " + l.to);
    Icon* from = icon(l.from);
    // ASSERT returns from ExpectLinks only, so the links after a missing name go unchecked while
    // the test itself carries on.
    ASSERT_NE(from, nullptr);
    // "-" expects no neighbour in that direction, and no reverse link is checked.
    if (std::string(l.to) == "-") {
      EXPECT_EQ(from->Link(l.dir), nullptr);
      continue;
    }
    Icon* to = icon(l.to);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->Link(l.dir), to);
    // For {"I", dDown, "J"} this checks J's Up link, since (3 + 2) % 4 = 1 under the order the
    // trace string assumes.
    EXPECT_EQ(to->Link((l.dir + 2) % 4), from);  // links always go both ways
  }
}

// a is taken by value, so the shared link and kind tables passed in stay unchanged for the cases
// that use them later.
template <class T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// Each attaching command, checked against the links the chart must have
// afterwards, written out by hand: I is the selected icon, the other letters
// name the icons around it before the command and the new ones after.
TEST(AttachIcons, NewIconsAreLinkedWhereTheyBelong) {
  // One row per attaching command: the chart to build, the command, the status text it must show,
  // the icons to name before and after, and the kinds, links and left-to-right order to check.
  struct Case {
    const char* name;
    Build build;
    // The command returns true when it attached something.
    bool (*command)(Editor&);
    const char* status;
    std::function<void(Named&)> before;  // names the icons around I
    std::function<void(Named&)> after;   // names the new icons, from the selected one ("new")
    // Each name paired with the Kind its icon must have after the command.
    std::vector<std::pair<const char*, int>> kinds;
    std::vector<Link> links;
    std::vector<std::pair<const char*, const char*>> leftToRight;  // columns in this order
  };
  // A primitive with one Switch; Find returns the first Case, whose lane is still empty.
  const Build firstCase = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertSwitch});
    return f.Find(s, ikCase);
  };
  // An Action goes in below the first Case, so D, the icon under I, is that Action rather than a
  // node.
  const Build caseWithIcons = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertSwitch});
    Icon* v = f.Find(s, ikCase);
    f.Insert(MenuItem::InsertAction, v);
    return f.Find(s, ikCase);
  };
  // A fresh silhouette, acting on the Branch Find returns first.
  const Build firstBranch = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    return f.Find(s, ikBranch);
  };
  // Attaching right of the first Branch twice turns the silhouette's two Branches into four, so
  // index 1 is the second of four.
  const Build secondOfFour = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    for (int i = 0; i < 2; ++i) {
      f.Select(selIcon, f.Find(s, ikBranch));
      // The first Branch is selected again before each attach, because a successful attach selects
      // the new icon.
      EXPECT_TRUE(AttachBranchRight(f.ed()));
    }
    return BranchFromLeft(f, s, 1);
  };
  // In a fresh silhouette, index 1 is the second of its two Branches.
  const Build secondBranch = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    return BranchFromLeft(f, s, 1);
  };
  // A primitive with nothing inserted; the command acts on its Header.
  const Build header = [](EditFixture& f, Scheme*& s) { return PrimitiveWith(f, s, {}); };
  const Build insertion = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertInsertion});
    return f.Find(s, ikInsertion);
  };
  // The Timer Start is needed for the timer synchronizer case: RefusalsChangeNothing shows the
  // command refuses without one in the same scheme.
  const Build action = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertTimerStart, MenuItem::InsertAction});
    return f.Find(s, ikAction);
  };
  // For side icons there is nothing to name beforehand.
  const auto nothing = [](Named&) {};
  // After a side attach the selected icon is the new side icon, so "new" is simply renamed S.
  const auto sideIcon = [](Named& at) { at["S"] = at["new"]; };
  // A side icon hangs on one side of I and on nothing else.
  const auto hangs = [](int side) {
    const int other = (side + 2) % 4;
    std::vector<Link> links = {{"I", side, "S"}};
    for (int d : {dLeft, dUp, dRight, dDown})
      if (d != other) links.push_back({"S", d, "-"});
    return links;
  };
  // The new Case V hangs from a new bar node B just right of I's bar node U;
  // V's lane turns left at W into a new junction J right under I.
  const auto caseBefore = [](Named& at) {
    // U2 is U's right neighbour before the command; afterwards B must sit between them.
    at["U"] = at["I"]->Up;
    at["U2"] = at["U"]->Right;
    at["D"] = at["I"]->Down;
  };
  const auto caseAfter = [](Named& at) {
    at["V"] = at["new"];
    at["B"] = at["V"]->Up;
    at["W"] = at["V"]->Down;
    // W may be null if the lane was built wrongly; J is then null too, and the kinds check fails
    // instead of dereferencing it.
    at["J"] = at["W"] ? at["W"]->Left : nullptr;
  };
  // W having no Right or Down neighbour means V's lane ends by turning left into J.
  const std::vector<Link> caseLinks = {{"U", dRight, "B"}, {"B", dRight, "U2"}, {"B", dDown, "V"},
                                       {"V", dDown, "W"},  {"W", dLeft, "J"},   {"W", dRight, "-"},
                                       {"W", dDown, "-"},  {"I", dDown, "J"},   {"J", dDown, "D"}};
  // D's kind is added per case, node or Action depending on the build.
  const std::vector<std::pair<const char*, int>> caseKinds = {
      {"V", ikCase}, {"B", ikNode}, {"W", ikNode}, {"J", ikNode}};
  // The new Branch B stands under a new top node T between T1 and T2; its
  // Address A has no target yet and leads to a new bottom node N.
  const auto branchAfter = [](Named& at) {
    at["B"] = at["new"];
    at["T"] = at["B"]->Up;
    at["A"] = at["B"]->Down;
    // Guarded like J above, so a missing Address fails the kinds check instead of crashing.
    at["N"] = at["A"] ? at["A"]->Down : nullptr;
  };
  const std::vector<std::pair<const char*, int>> branchKinds = {
      {"B", ikBranch}, {"T", ikNode}, {"A", ikAddress}, {"N", ikNode}};
  // T1 and T2 are named by each case's before; N's side links are added per case because they
  // depend on what follows the new Branch.
  const std::vector<Link> branchLinks = {
      {"T", dLeft, "T1"}, {"T", dRight, "T2"}, {"T", dUp, "-"}, {"T", dDown, "B"}, {"B", dDown, "A"}, {"A", dDown, "N"}};
  // Rows that share a command also share their before, after and link tables, and differ only in
  // the build and D's kind or N's ends.
  const Case cases[] = {
      {"case right of the first", firstCase, AttachCaseRight, " Добавлен \"Вариант\"", caseBefore, caseAfter,
       Joined(caseKinds, {{"D", ikNode}}), caseLinks, {{"I", "V"}}},
      {"case joining a lane with icons", caseWithIcons, AttachCaseRight, " Добавлен \"Вариант\"", caseBefore,
       caseAfter, Joined(caseKinds, {{"D", ikAction}}), caseLinks, {{"I", "V"}}},
      // The next Branch is the final one: N goes to the right end E of the bottom line.
      {"branch right of the first", firstBranch, AttachBranchRight, " Добавлена \"Ветка\"",
       [](Named& at) {
         at["T1"] = at["I"]->Up;
         at["T2"] = at["T1"]->Right;
         at["E"] = WalkToEnd(WalkToEnd(at["I"], dDown), dRight);
       },
       branchAfter, branchKinds, Joined(branchLinks, {{"N", dLeft, "E"}, {"N", dRight, "-"}}), {{"I", "B"}}},
      // The next Branch ends in an Address: N goes just left of its bottom node L3.
      {"branch right of the second of four", secondOfFour, AttachBranchRight, " Добавлена \"Ветка\"",
       [](Named& at) {
         at["T1"] = at["I"]->Up;
         at["T2"] = at["T1"]->Right;
         // L3 is the bottom of the column under T2, the next Branch's column.
         at["L3"] = WalkToEnd(at["T2"], dDown);
         // P is L3's left neighbour before the command; N must land between P and L3.
         at["P"] = at["L3"]->Left;
       },
       branchAfter, branchKinds, Joined(branchLinks, {{"N", dLeft, "P"}, {"N", dRight, "L3"}}), {{"I", "B"}}},
      {"extra entry", secondBranch, AttachBranchEntry, " Дополнительный вход к \"Ветке\"",
       [](Named& at) { at["T1"] = at["I"]->Up; }, [](Named& at) { at["H"] = at["new"]; }, {{"H", ikHeader}},
       {{"H", dDown, "T1"}, {"T1", dDown, "I"}, {"H", dUp, "-"}, {"H", dLeft, "-"}, {"H", dRight, "-"}}, {}},
      {"parameters of a header", header, AttachParameters, " Присоединены \"Параметры\" к \"Заголовок\"", nothing,
       sideIcon, {{"S", ikParameters}}, hangs(dRight), {{"I", "S"}}},
      {"parameters of an insertion", insertion, AttachParameters, " Присоединены \"Параметры\" к \"Вставка\"",
       nothing, sideIcon, {{"S", ikParameters}}, hangs(dRight), {{"I", "S"}}},
      {"left comment", action, AttachLeftComment, " Присоединен \"Левого комментарий\"", nothing, sideIcon,
       {{"S", ikLeftComment}}, hangs(dLeft), {{"S", "I"}}},
      {"right comment", action, AttachRightComment, " Присоединен \"Правого комментарий\"", nothing, sideIcon,
       {{"S", ikRightComment}}, hangs(dRight), {{"I", "S"}}},
      {"timer synchronizer", action, AttachTimerSync, " Присоединен \"Синхронизатор\"", nothing, sideIcon,
       {{"S", ikTimerSync}}, hangs(dLeft), {{"S", "I"}}},
  };
  // Each case gets a fresh fixture, so no chart or copy files carry over between rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    Scheme* s = nullptr;
    // The build fills s and returns the icon to select.
    Icon* i = c.build(f, s);
    ASSERT_TRUE(i);
    Named at{{"I", i}};
    c.before(at);
    // Counted before the command so that exactly one new copy can be demanded of a success.
    const int copies = f.CopyFiles();
    const int shown = f.t.host.textsShown;
    f.Select(selIcon, i);
    ASSERT_TRUE(c.command(f.ed()));
    // status[1] holds the status text the command leaves.
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.status));
    EXPECT_TRUE(f.t.host.messages.isEmpty());
    EXPECT_EQ(f.CopyFiles(), copies + 1);
    EXPECT_EQ(f.ed().selection.SelKind, selIcon);
    // A success leaves the new icon selected; the after functions name everything else from it.
    at["new"] = f.ed().selection.SelIcon;
    c.after(at);
    // at[name] inserts a null entry for a name that after never set, which the ASSERT then reports
    // by name.
    for (const auto& [name, kind] : c.kinds) {
      ASSERT_NE(at[name], nullptr) << name;
      EXPECT_EQ(at[name]->Kind, kind) << name;
    }
    ExpectLinks(at, c.links);
    // Compares X positions, so the new column must be drawn to the right of the one listed first.
    for (const auto& [left, right] : c.leftToRight) EXPECT_LT(at[left]->X, at[right]->X) << left << " " << right;
    // Cases and side icons refill the text window; Branches and entries do not.
    const int selected = f.ed().selection.SelIcon->Kind;
    // The selected icon decides it: a side icon or Case must refill the texts, while a new Branch
    // or the Header of an extra entry must not.
    EXPECT_EQ(f.t.host.textsShown > shown, selected != ikBranch && selected != ikHeader);
    // A is the new Branch's Address, named only in the Branch cases.
    if (selected == ikBranch) EXPECT_EQ(at["A"]->Jump, nullptr);  // no target chosen yet
    // An empty string means the layout check found nothing wrong.
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  }
}

TEST(AttachIcons, CaseRightOfTheOnlyCaseBringsTheBarNodeBack) {
  EditFixture f;
  Scheme* s = nullptr;
  // A Switch starts with two Cases; deleting the one at index 1 leaves a single Case.
  PrimitiveWith(f, s, {MenuItem::InsertSwitch});
  f.Select(selIcon, f.Find(s, ikCase, 1));
  ASSERT_TRUE(DeleteSelectedIcon(f.ed(), false));
  Named at{{"I", f.Find(s, ikCase)}};
  at["C"] = at["I"]->Up;
  ASSERT_EQ(at["C"]->Kind, ikChoice);  // the layout merged the bar node away
  f.Select(selIcon, at["I"]);
  // The same command must work when there is no bar node to hang the new Case from.
  ASSERT_TRUE(AttachCaseRight(f.ed()));
  // A bar node U comes back between the Choice and I, and the new Case V
  // hangs from the bar right of it, its lane turning into J under I.
  at["U"] = at["I"]->Up;
  at["V"] = f.ed().selection.SelIcon;
  at["B"] = at["V"]->Up;
  at["W"] = at["V"]->Down;
  at["J"] = at["W"] ? at["W"]->Left : nullptr;
  for (const char* node : {"U", "B", "W", "J"}) {
    ASSERT_NE(at[node], nullptr) << node;
    EXPECT_EQ(at[node]->Kind, ikNode) << node;
  }
  EXPECT_EQ(at["V"]->Kind, ikCase);
  ExpectLinks(at, {{"C", dDown, "U"}, {"U", dDown, "I"}, {"U", dRight, "B"}, {"B", dRight, "-"}, {"B", dDown, "V"},
                   {"V", dDown, "W"}, {"W", dLeft, "J"}, {"I", dDown, "J"}});
  // Back to two Cases: the one that stayed and the new V.
  EXPECT_EQ(CountKind(f, s, ikCase), 2);
  EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
}

TEST(AttachIcons, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    Build build;
    bool (*command)(Editor&);
    const char* message;
  };
  // Each row must refuse with exactly the given message box and leave sheet, copies and selection
  // as they were.
  const Case cases[] = {
      {"branch after the final branch",
       [](EditFixture& f, Scheme*& s) {
         s = f.AddScheme(MenuItem::InsertSilhouette);
         // In a fresh silhouette the Branch at index 1 is the one that ends in End, after which
         // nothing may be attached.
         return f.Find(s, ikBranch, 1);
       },
       AttachBranchRight, "Добавление после ветки с иконой \"Конец\" не производится"},
      {"synchronizer without a timer start",
       [](EditFixture& f, Scheme*& s) {
         // The Action's scheme has no Timer Start of its own.
         PrimitiveWith(f, s, {MenuItem::InsertAction});
         f.AddScheme(MenuItem::InsertPrimitive, 600, 100);  // a timer start elsewhere does not count
         // The scheme just added is the last in SchemeList.
         Scheme* other = f.ed().doc.SchemeList.back().get();
         f.Insert(MenuItem::InsertTimerStart, f.Find(other, ikHeader));
         return f.Find(s, ikAction);
       },
       AttachTimerSync, "Для \"Синхронизатора по таймеру\" нужна икона \"Пуск таймера\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    Scheme* s = nullptr;
    Icon* i = c.build(f, s);
    f.Select(selIcon, i);
    // A snapshot of the sheet's bytes; a refusal must leave them identical.
    const QByteArray before = f.Bytes();
    const int copies = f.CopyFiles();
    EXPECT_FALSE(c.command(f.ed()));
    // Exactly one message, so a refusal may not show anything else as well.
    EXPECT_EQ(f.t.host.messages, QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.CopyFiles(), copies);
    // The selection stays on the icon the command refused to act on.
    EXPECT_EQ(f.ed().selection.SelIcon, i);
  }
}

TEST(AttachIcons, ExtraEntryIsOfferedOnceAndKeepsTheBranch) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
  Icon* b = BranchFromLeft(f, s, 1);
  f.Select(selIcon, b);
  // The menu state below is read in full work mode.
  f.ed().view.WorkMode = wmFull;
  EXPECT_TRUE(ContextMenuState(f.ed()).items[MenuItem::AddBranchEntry].enabled);
  ASSERT_TRUE(AttachBranchEntry(f.ed()));
  f.Select(selIcon, b);
  // Once the Branch has an extra entry, the menu no longer offers another one for it.
  EXPECT_FALSE(ContextMenuState(f.ed()).items[MenuItem::AddBranchEntry].enabled);
  // The Header now above the Branch blocks deleting the Branch.
  EXPECT_FALSE(DeleteSelectedIcon(f.ed(), false));
  EXPECT_EQ(f.t.host.messages.last(), QStringLiteral("Нельзя удалять ветку с иконой \"Заголовок\""));
  // The extra entry itself may go.
  f.Select(selIcon, f.Find(s, ikHeader, 1));
  ASSERT_TRUE(DeleteSelectedIcon(f.ed(), false));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Удалена икона \"Заголовок\""));
  // Only the title Header remains once the entry is deleted.
  EXPECT_EQ(CountKind(f, s, ikHeader), 1);
}

// Every deletion rule: what goes, what is said, and that a refusal leaves the
// sheet and the copies as they were — even with the copies gone from disk.
TEST(DeleteIcons, RulesByKind) {
  // A row either succeeds, with status and an optional check, or is refused, with refusal set;
  // exactly one of the two is non-null.
  struct Case {
    const char* name;
    Build build;
    // Passed straight to DeleteSelectedIcon; the fork rows show it chooses between deleting a
    // Question with its right exit or with its bottom exit.
    bool bottomExit;
    const char* status;   // success: the status text
    const char* refusal;  // refusal: the message box
    std::function<void(EditFixture&, Scheme*)> check;
  };
  // The items are kept in a vector: the array behind an initializer list
  // does not outlive the call that made it.
  const auto inPrimitive = [](std::initializer_list<MenuItem> list, int kind, int nth = 0) -> Build {
    // Captures copies of items, kind and nth, so the returned Build owns everything it uses once
    // inPrimitive has returned.
    return [items = std::vector<MenuItem>(list), kind, nth](EditFixture& f, Scheme*& s) {
      PrimitiveWith(f, s, items);
      return f.Find(s, kind, nth);
    };
  };
  const auto silhouette = [](int kind, int nth = 0) -> Build {
    return [kind, nth](EditFixture& f, Scheme*& s) {
      s = f.AddScheme(MenuItem::InsertSilhouette);
      return f.Find(s, kind, nth);
    };
  };
  // Compares the non-node kinds down from the Header with the expected list.
  const auto column = [](std::vector<int> kinds) {
    return [kinds](EditFixture& f, Scheme* s) { EXPECT_EQ(Column(f.Find(s, ikHeader)), kinds); };
  };
  const Build forkWithRightIcon = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertFork});
    Icon* q = f.Find(s, ikQuestion);
    // The Action goes on the Question's right entry, so its right lane holds an icon and its
    // bottom lane is empty.
    f.Insert(MenuItem::InsertAction, q, selEntryRight);
    return f.Find(s, ikQuestion);
  };
  const Build forkWithLeftIcon = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertFork});
    // Inserted below the Question, so the bottom lane holds the Input and the right lane is empty.
    f.Insert(MenuItem::InsertInput, f.Find(s, ikQuestion));
    return f.Find(s, ikQuestion);
  };
  const Build caseWithIcon = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertSwitch});
    // The Action goes into the lane of the second Case, the one that may otherwise be deleted.
    f.Insert(MenuItem::InsertAction, f.Find(s, ikCase, 1));
    return f.Find(s, ikCase, 1);
  };
  const Build insertionWithSides = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertInsertion});
    Icon* i = f.Find(s, ikInsertion);
    // The Insertion is selected again before each attach, because each attach selects the new side
    // icon.
    f.Select(selIcon, i);
    EXPECT_TRUE(AttachParameters(f.ed()));
    f.Select(selIcon, i);
    EXPECT_TRUE(AttachLeftComment(f.ed()));
    return i;
  };
  const Build fullForLoop = [](EditFixture& f, Scheme*& s) {
    PrimitiveWith(f, s, {MenuItem::InsertForLoop});
    // One Action between the two for-loop icons, which is enough to make the deletion refuse.
    f.Insert(MenuItem::InsertAction, f.Find(s, ikForBegin));
    return f.Find(s, ikForBegin);
  };
  const Build extraEntryBranch = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    f.Select(selIcon, BranchFromLeft(f, s, 1));
    EXPECT_TRUE(AttachBranchEntry(f.ed()));
    // After AttachBranchEntry the extra entry is Header index 1.
    return f.Find(s, ikHeader, 1);
  };
  // Three Branches; the middle one is empty and is neither the title's nor the final Branch.
  const Build middleBranch = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    f.Select(selIcon, BranchFromLeft(f, s, 0));
    EXPECT_TRUE(AttachBranchRight(f.ed()));
    return BranchFromLeft(f, s, 1);
  };
  const Build fullBranch = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertSilhouette);
    f.Select(selIcon, BranchFromLeft(f, s, 0));
    EXPECT_TRUE(AttachBranchRight(f.ed()));
    // The Action goes below the middle Branch, so its column is no longer empty.
    f.Insert(MenuItem::InsertAction, BranchFromLeft(f, s, 1));
    return BranchFromLeft(f, s, 1);
  };
  const Build memorizer = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertGnome);
    // A Memory is inserted below the gnome's text; the row deletes it by its Mnemo.
    f.Insert(MenuItem::InsertMemory, f.Find(s, ikComment2));
    return f.Find(s, ikMnemo);
  };
  const Build loneMemorizer = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertGnome);
    f.Insert(MenuItem::InsertMemory, f.Find(s, ikComment2));
    f.Select(selIcon, f.Find(s, ikComment2));
    // Deleting the gnome's text leaves the memorizer as the scheme's only content; its Pointer is
    // what gets deleted.
    EXPECT_TRUE(DeleteSelectedIcon(f.ed(), false));
    return f.Find(s, ikPointer);
  };
  const Build loneText = [](EditFixture& f, Scheme*& s) {
    s = f.AddScheme(MenuItem::InsertGnome);
    return f.Find(s, ikComment2);
  };
  // Deleting the last thing in a gnome removes the whole scheme; with no scheme left the selection
  // falls back to the sheet.
  const auto gone = [](EditFixture& f, Scheme*) {
    EXPECT_TRUE(f.ed().doc.SchemeList.empty());
    EXPECT_EQ(f.ed().selection.SelKind, selSheet);
  };

  const Case cases[] = {
      {"action between two icons", inPrimitive({MenuItem::InsertInput, MenuItem::InsertAction}, ikAction), false,
       " Удалена икона Действие", nullptr, column({ikHeader, ikInput, ikEnd})},
      {"insertion with its side icons", insertionWithSides, false, " Удалена икона Вставка", nullptr,
       [](EditFixture& f, Scheme* s) {
         EXPECT_EQ(CountKind(f, s, ikParameters) + CountKind(f, s, ikLeftComment), 0);
       }},
      {"parameters", [insertionWithSides](EditFixture& f, Scheme*& s) {
         Icon* i = insertionWithSides(f, s);
         // After insertionWithSides the Insertion's right neighbour is the Parameters icon.
         return i->Right;
       }, false, " Удалена икона Параметры", nullptr,
       [](EditFixture& f, Scheme* s) { EXPECT_EQ(f.Find(s, ikInsertion)->Right, nullptr); }},
      {"period on a wait loop", inPrimitive({MenuItem::InsertWaitLoop}, ikPeriod), false, " Удалена икона Период",
       nullptr, [](EditFixture& f, Scheme* s) { EXPECT_EQ(CountKind(f, s, ikPeriod), 0); }},
      {"fork with an icon on the right", forkWithRightIcon, false, nullptr, "Лиану нельзя отделить от иконы - Действие",
       nullptr},
      {"fork with an empty right lane", forkWithLeftIcon, false, " Удалена икона \"Вопрос\" и правый выход", nullptr,
       column({ikHeader, ikInput, ikEnd})},
      {"fork by its bottom exit", forkWithRightIcon, true, " Удалена икона \"Вопрос\" и нижний выход", nullptr,
       column({ikHeader, ikAction, ikEnd})},
      {"fork by a bottom exit holding an icon", forkWithLeftIcon, true, nullptr,
       "Лиану нельзя отделить от иконы - Ввод", nullptr},
      {"ordinary loop by its question", inPrimitive({MenuItem::InsertAction, MenuItem::InsertLoop}, ikQuestion), false,
       " Удалена икона \"Вопрос\" и правый выход", nullptr, column({ikHeader, ikAction, ikEnd})},
      {"header of a primitive", inPrimitive({}, ikHeader), false, nullptr,
       "В сх. \"Примитив\" нельзя удалить икону \"Заголовок\".", nullptr},
      {"title of a silhouette", silhouette(ikHeader), false, nullptr,
       "В сх. \"Силуэт\" нельзя удалить 1-ю икону \"Заголовок\".", nullptr},
      {"extra entry of a branch", extraEntryBranch, false, " Удалена икона \"Заголовок\"", nullptr, nullptr},
      {"end after an action", inPrimitive({MenuItem::InsertAction}, ikEnd), false, nullptr,
       "Перед иконой \"Конец\" нет обычного цикла", nullptr},
      {"end after a loop", inPrimitive({MenuItem::InsertLoop}, ikEnd), false, " Удален конец схемы \"Примитив\"",
       nullptr, [](EditFixture& f, Scheme* s) {
         // Deleting End after a loop removes the loop's Question as well.
         EXPECT_EQ(CountKind(f, s, ikEnd) + CountKind(f, s, ikQuestion), 0);
       }},
      {"end of a silhouette without a loop", silhouette(ikEnd), false, nullptr,
       "В сх. \"Силуэт\" нет веточного цикла. Бесконечный цикл не образуется.", nullptr},
      {"choice", inPrimitive({MenuItem::InsertSwitch}, ikChoice), false, nullptr,
       "Удаляется при удалении последней иконы \"Вариант\"", nullptr},
      {"first case while others exist", inPrimitive({MenuItem::InsertSwitch}, ikCase), false, nullptr,
       "Эту икону \"Вариант\" можно удалить только последней", nullptr},
      {"second case", inPrimitive({MenuItem::InsertSwitch}, ikCase, 1), false, " Удалена икона \"Вариант\"", nullptr,
       [](EditFixture& f, Scheme* s) { EXPECT_EQ(CountKind(f, s, ikCase), 1); }},
      {"case whose lane holds an icon", caseWithIcon, false, nullptr, "Лиану нельзя отделить от иконы - Действие",
       nullptr},
      {"empty for loop", inPrimitive({MenuItem::InsertForLoop}, ikForBegin), false, "Удалены иконы \"Цикл ДЛЯ\"",
       nullptr, column({ikHeader, ikEnd})},
      {"for loop with an icon", fullForLoop, false, nullptr,
       "Для удаления, между иконами \"Цикл ДЛЯ\" не должно быть икон и узлов", nullptr},
      {"end of a for loop", inPrimitive({MenuItem::InsertForLoop}, ikForEnd), false, nullptr,
       "Удаляется с иконой \"Цикл ДЛЯ. Начало\"", nullptr},
      {"the first branch, under the title", silhouette(ikBranch), false, nullptr,
       "Нельзя удалять ветку с иконой \"Заголовок\"", nullptr},
      {"empty branch", middleBranch, false, " Удалены иконы \"Ветка\" и \"Адрес\"", nullptr,
       [](EditFixture& f, Scheme* s) { EXPECT_EQ(CountKind(f, s, ikBranch), 2); }},
      {"final branch", silhouette(ikBranch, 1), false, nullptr, "Конечную ветка удаляем при удалении иконы \"Конец\"",
       nullptr},
      {"branch with an icon", fullBranch, false, nullptr, "Ветку удаляем только пустую", nullptr},
      {"address", silhouette(ikAddress), false, nullptr, "Удаляется при удалении иконы с лианой до иконы \"Адрес\"",
       nullptr},
      {"memorizer by its mnemo", memorizer, false, " Удален \"Запоминатель\"", nullptr,
       [](EditFixture& f, Scheme* s) { EXPECT_EQ(CountKind(f, s, ikPointer) + CountKind(f, s, ikMnemo), 0); }},
      {"the only memorizer of a gnome", loneMemorizer, false, " Удалена схема \"Гном\"", nullptr, gone},
      {"the only text of a gnome", loneText, false, " Удалена схема \"Гном\"", nullptr, gone},
  };
  // Each row gets a fresh fixture, built, selected and snapshotted before the command runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    Scheme* s = nullptr;
    Icon* i = c.build(f, s);
    ASSERT_NE(i, nullptr);
    // Messages from building are dropped, so only the command's own messages are compared.
    f.t.host.messages.clear();
    f.Select(selIcon, i);
    const QByteArray before = f.Bytes();
    const int copies = f.CopyFiles();
    if (c.refusal) {
      // The refusal must not depend on the stored copies.
      for (const QString& name : QDir(f.dir.filePath(QStringLiteral("TMP"))).entryList(QDir::Files))
        QFile::remove(f.dir.filePath(QStringLiteral("TMP/") + name));
      // The copy files were deleted just before, so the refusal cannot depend on restoring from
      // them.
      EXPECT_FALSE(DeleteSelectedIcon(f.ed(), c.bottomExit));
      EXPECT_EQ(f.t.host.messages, QStringList{QString::fromUtf8(c.refusal)});
      EXPECT_EQ(f.Bytes(), before);
      EXPECT_EQ(f.ed().selection.SelIcon, i);
      EXPECT_EQ(f.ed().selection.SelKind, selIcon);
      // 0 rather than copies: the files were removed above, and a refusal must write none back.
      EXPECT_EQ(f.CopyFiles(), 0);
      continue;
    }
    ASSERT_TRUE(DeleteSelectedIcon(f.ed(), c.bottomExit));
    // On failure, prints every message joined with '|' to show what the command said.
    EXPECT_TRUE(f.t.host.messages.isEmpty()) << f.t.host.messages.join(u'|').toStdString();
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.status));
    EXPECT_EQ(f.CopyFiles(), copies + 1);
    // The gnome rows delete the whole scheme, leaving no scheme to select or check.
    if (!f.ed().doc.SchemeList.empty()) {
      EXPECT_EQ(f.ed().selection.SelKind, selScheme);
      EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
    }
    // Only rows with a success can have a check; the refusal rows leave it null.
    if (c.check) c.check(f, s);
  }
}

TEST(DeleteIcons, SwitchGoesWithItsLastCase) {
  EditFixture f;
  Scheme* s = nullptr;
  PrimitiveWith(f, s, {MenuItem::InsertSwitch});
  f.Select(selIcon, f.Find(s, ikCase));
  // The first Case cannot go while the other still exists.
  EXPECT_FALSE(DeleteSelectedIcon(f.ed(), false));
  // The first pass deletes the last of two Cases; the second deletes the only one left, which
  // takes the Choice with it.
  for (const char* status : {" Удалена икона \"Вариант\"", " Удалены иконы \"Выбор\" и \"Вариант\""}) {
    SCOPED_TRACE(status);
    // CountKind - 1 picks the last Case: index 1 on the first pass, index 0 on the second.
    f.Select(selIcon, f.Find(s, ikCase, CountKind(f, s, ikCase) - 1));
    ASSERT_TRUE(DeleteSelectedIcon(f.ed(), false));
    EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(status));
  }
  // With the Switch gone, the column is back to Header and End.
  EXPECT_EQ(Column(f.Find(s, ikHeader)), (std::vector<int>{ikHeader, ikEnd}));
}

TEST(DeleteIcons, EndOfASilhouetteNeedsABackwardJump) {
  // Three Branches: Addresses are pointed at Branches as "Адрес: выбрать ветку" would.
  struct Case {
    const char* name;
    // Indices count Branches from the left, as BranchFromLeft does.
    int firstJumpsTo, middleJumpsTo;  // Branch from the left, -1 for none
    const char* status;
    const char* refusal;
  };
  const Case cases[] = {
      {"no jump back", 1, -1, nullptr, "В сх. \"Силуэт\" нет веточного цикла. Бесконечный цикл не образуется."},
      {"a jump onto the final branch", 0, 2, nullptr,
       "В сх. \"Силуэт\" недопускается икона \"Адрес\" на конечную ветку."},
      {"a jump back", 0, -1, " Удалена конечная ветка в схеме \"Силуэт\"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
    f.Select(selIcon, BranchFromLeft(f, s, 0));
    ASSERT_TRUE(AttachBranchRight(f.ed()));
    // The Address under the first Branch is aimed straight at a Branch; with firstJumpsTo = 0 it
    // points back at its own Branch, which the "a jump back" row counts as the backward jump.
    BranchFromLeft(f, s, 0)->Down->Jump = BranchFromLeft(f, s, c.firstJumpsTo);
    if (c.middleJumpsTo >= 0) BranchFromLeft(f, s, 1)->Down->Jump = BranchFromLeft(f, s, c.middleJumpsTo);
    // The Jump fields were set directly, so the scheme is laid out again before End is deleted.
    ASSERT_TRUE(RelayoutOrReload(f.ed(), s, false));
    f.Select(selIcon, f.Find(s, ikEnd));
    // A row succeeds exactly when it has a status.
    EXPECT_EQ(DeleteSelectedIcon(f.ed(), false), c.status != nullptr);
    if (c.status) {
      EXPECT_EQ(f.t.host.status[1], QString::fromUtf8(c.status));
      EXPECT_EQ(CountKind(f, s, ikEnd), 0);
      // The final Branch goes with End, leaving two of the three.
      EXPECT_EQ(CountKind(f, s, ikBranch), 2);
    } else {
      EXPECT_EQ(f.t.host.messages, QStringList{QString::fromUtf8(c.refusal)});
    }
  }
}

// A hanging line of thousands of nodes is eaten by a loop, not by recursion.
TEST(DeleteIcons, LongDanglingLine) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  // The scheme's icons before the line is added; removing the line must bring the list back to
  // this size.
  const size_t before = f.ed().doc.IconList.size();
  // Built directly: the line is what counts here, not how it was drawn.
  std::vector<Icon*> line;
  // 20000 nodes, each linked under the previous one and owned by IconList.
  for (uint32_t k = 0; k < 20000; ++k) {
    auto n = std::make_unique<Icon>();
    n->Kind = ikNode;
    n->Owner = s;
    n->Id = 100000 + k;
    if (!line.empty()) LinkIcons(line.back(), dDown, n.get());
    line.push_back(n.get());
    f.ed().doc.IconList.push_back(std::move(n));
  }
  Icon* first = line.front();
  // Removing from the top node must take all 20000 nodes.
  EXPECT_TRUE(RemoveDanglingLine(f.ed(), first));
  EXPECT_EQ(f.ed().doc.IconList.size(), before);
}

// Damaged sheets may lack the neighbours a rule relies on: the command refuses.
TEST(DeleteIcons, BrokenLinksAreRefused) {
  // Each kind is created alone, with no links, in a gnome scheme.
  for (int kind : {ikCase, ikBranch, ikPointer, ikAction, ikQuestion}) {
    SCOPED_TRACE(kind);
    EditFixture f;
    Scheme* s = f.AddScheme(MenuItem::InsertGnome);
    // CreateIcon gives the icon a position but no neighbours, so every rule that follows a link
    // finds nothing.
    Icon* lone = CreateIcon(f.ed(), uint8_t(kind), 10, 10, s);
    f.Select(selIcon, lone);
    EXPECT_FALSE(DeleteSelectedIcon(f.ed(), false));
    // A refusal must show some message; its text varies by kind and is not compared.
    EXPECT_FALSE(f.t.host.messages.isEmpty());
    if (kind == ikCase) {
      // Reselected in case the failed deletion moved the selection.
      f.Select(selIcon, lone);
      EXPECT_FALSE(AttachCaseRight(f.ed()));
    }
    if (kind == ikBranch) {
      f.Select(selIcon, lone);
      EXPECT_FALSE(AttachBranchRight(f.ed()));
      EXPECT_FALSE(AttachBranchEntry(f.ed()));
    }
  }
}

// The Delete key runs the delete item only where the context menu would offer it.
TEST(DeleteIcons, DeleteKey) {
  EditFixture f;
  FakeTextWindow tw;
  Scheme* s = nullptr;
  PrimitiveWith(f, s, {MenuItem::InsertAction, MenuItem::InsertFork});
  // Editing must be on for the Delete key to do anything; the last step switches it off.
  f.ed().view.ChangeChecked = true;
  f.Select(selNode, f.Find(s, ikNode));
  EXPECT_FALSE(RunDeleteKey(f.ed(), tw, false));  // a node: the item is disabled
  f.Select(selIcon, f.Find(s, ikAction));
  EXPECT_FALSE(RunDeleteKey(f.ed(), tw, true));  // Shift+Delete is for a Question only
  // Plain Delete on the Action removes it.
  EXPECT_TRUE(RunDeleteKey(f.ed(), tw, false));
  EXPECT_EQ(CountKind(f, s, ikAction), 0);
  f.Select(selIcon, f.Find(s, ikQuestion));
  // Shift+Delete on the Question deletes it with its bottom exit.
  EXPECT_TRUE(RunDeleteKey(f.ed(), tw, true));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Удалена икона \"Вопрос\" и нижний выход"));
  f.SelectScheme(s);
  // With a scheme selected, Delete removes the whole scheme.
  EXPECT_TRUE(RunDeleteKey(f.ed(), tw, false));
  EXPECT_TRUE(f.ed().doc.SchemeList.empty());
  f.ed().view.ChangeChecked = false;  // editing off: nothing runs
  // A fresh scheme, so the only difference from the step above is editing being off.
  Scheme* other = f.AddScheme(MenuItem::InsertPrimitive);
  f.SelectScheme(other);
  EXPECT_FALSE(RunDeleteKey(f.ed(), tw, false));
}
