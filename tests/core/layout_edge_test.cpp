// The particular situations of the layout, on both forms.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ChartBuilders.h"
#include "LayoutChecks.h"
#include "LayoutReference.h"
#include "TestSupport.h"
#include "commands/Commit.h"
#include "commands/SizingCommands.h"
#include "geometry/Layout.h"
#include "geometry/NewIcon.h"
#include "geometry/SchemeBounds.h"
#include "model/Ops.h"

namespace vlm::test {
namespace {

// Runs each edge case once for every layout form in kLayoutForms, on a fresh sheet per test.
class LayoutEdges : public ::testing::TestWithParam<LayoutForm> {
 protected:
  TestEditor te;
  Editor& ed = *te;
  // Unit size of the sheet, read after NewSheet in SetUp; the expected distances below are
  // multiples of it.
  int U = 0;
  void SetUp() override {
    te.NewSheet();
    U = ed.doc.UnitSize;
  }
  // Lays out as an edit does: a layout that fails returns to the stored copy.
  bool Lay(Scheme* s, bool full = false) {
    // Reloads only when EditFailed is set. A false result without it, such as removing an empty
    // scheme, keeps the sheet as the layout left it.
    const bool ok = GetParam().run(ed, s, full);
    if (!ok && ed.edit.EditFailed) ReloadCurrentCopy(ed);
    return ok;
  }
  // Lays out a new Primitive and then moves it to (200, 150), so the tests know where its bounds
  // begin.
  Scheme* Primitive() {
    Scheme* s = NewPrimitive(ed);
    EXPECT_TRUE(Lay(s));
    MoveSchemeTo(ed.doc, s, 200, 150);
    return s;
  }
};

// Each instance is named after its form's name.
INSTANTIATE_TEST_SUITE_P(Forms, LayoutEdges, ::testing::ValuesIn(kLayoutForms),
                         [](const auto& info) { return std::string(info.param.name); });

// A new Primitive stacks End under Header on the same X with one unit between the boxes; its
// bounds start where MoveSchemeTo put them.
TEST_P(LayoutEdges, LoneTemplatesGetRegularSpacing) {
  Scheme* s = Primitive();
  Icon* h = FindIcon(ed, s, ikHeader);
  Icon* e = FindIcon(ed, s, ikEnd);
  EXPECT_EQ(h->X, e->X);
  EXPECT_EQ(e->BoxTop() - h->BoxBottom(), U);
  EXPECT_EQ(s->BoundLeft, 200);
  EXPECT_EQ(s->BoundTop, 150);
  EXPECT_TRUE(h->EntryBelow);
}

// The End icon is lifted 40 pixels above the first Action, so the layout must push it down below
// the new Action rather than keep its height.
TEST_P(LayoutEdges, InsertionAboveALowerIconThatLiesHigher) {
  Scheme* s = Primitive();
  Icon* h = FindIcon(ed, s, ikHeader);
  Icon* a = InsertAtom(ed, h, Atom::Action);
  ASSERT_TRUE(Lay(s));
  Icon* end = FindIcon(ed, s, ikEnd);
  Icon* i = InsertAtom(ed, a, Atom::Action);
  SetLineY(end, a->Y - 40);  // the next icon lies above the new one
  ASSERT_TRUE(Lay(s));
  EXPECT_EQ(i->BoxTop() - a->BoxBottom(), U);
  EXPECT_EQ(end->BoxTop() - i->BoxBottom(), U);
  EXPECT_EQ(CheckSpacing(ed, s), QString());
}

// The lane right of a fork starts one unit right of the fork's box, and its entry comes from
// below, not from the right.
TEST_P(LayoutEdges, ForkLanesStandOneUnitApart) {
  Scheme* s = Primitive();
  Icon* q = InsertAtom(ed, FindIcon(ed, s, ikHeader), Atom::Fork);
  ASSERT_TRUE(Lay(s));
  Icon* r1 = q->Right;
  ASSERT_NE(r1, nullptr);
  EXPECT_EQ(r1->X - q->BoxRight(), U);
  ASSERT_TRUE(r1->EntryBelow);
  EXPECT_FALSE(q->EntryRight);
  Icon* wide = InsertAtom(ed, r1, Atom::Action);
  // Stretching the lane's Action five units to the left must still leave one unit between its box
  // and the fork's vertical line at q->X.
  wide->DxLeft = -5 * U;
  MeasureIcon(ed, wide);
  ASSERT_TRUE(Lay(s));
  // The wide icon lies below the Question's box, beside its vertical line.
  EXPECT_EQ(wide->BoxLeft() - q->X, U);
  EXPECT_EQ(CheckSpacing(ed, s), QString());
}

// A Text icon 600 pixels right of and 700 pixels below the Comment2, with no neighbours, keeps
// that exact offset.
TEST_P(LayoutEdges, FarLineWithNothingBesideItStays) {
  Scheme* s = NewGnome(ed);
  ASSERT_TRUE(Lay(s));
  Icon* c = FindIcon(ed, s, ikComment2);
  Icon* t = CreateIcon(ed, ikText, c->X + 600, c->Y + 700, s);
  ASSERT_TRUE(Lay(s));
  EXPECT_EQ(t->X - c->X, 600);
  EXPECT_EQ(t->Y - c->Y, 700);
}

// A side icon comes to stand one unit beside its host wherever it stood,
// and its host's column makes room for it (and no more) on the left.
TEST_P(LayoutEdges, SideIconsComeBesideTheirHost) {
  for (uint8_t kind : {ikLeftComment, ikTimerSync, ikRightComment, ikParameters}) {
    SCOPED_TRACE(int(kind));
    Scheme* s = Primitive();
    const bool onLeft = kind == ikLeftComment || kind == ikTimerSync;
    // TimerSync needs a TimerStart host, Parameters an Insertion host, and the two comments hang
    // on an Action.
    const Atom atom = kind == ikTimerSync ? Atom::TimerStart : kind == ikParameters ? Atom::Insertion : Atom::Action;
    Icon* a2 = InsertAtom(ed, FindIcon(ed, s, ikHeader), atom);
    Icon* a1 = InsertAtom(ed, FindIcon(ed, s, ikHeader), atom);
    ASSERT_TRUE(Lay(s));
    // The far and near side icons start 400 and 250 pixels out on the left, or 500 and 300 on the
    // right, so both have to travel.
    Icon* far = AttachSide(ed, a1, kind);
    Icon* near = AttachSide(ed, a2, kind);
    far->X = a1->X + (onLeft ? -400 : 500);
    near->X = a2->X + (onLeft ? -250 : 300);
    ASSERT_TRUE(Lay(s));
    // Wherever it started, each side icon ends one unit from its host's box and on the host's Y.
    for (const auto& [side, host] : {std::pair{far, a1}, std::pair{near, a2}}) {
      EXPECT_EQ(onLeft ? host->BoxLeft() - side->BoxRight() : side->BoxLeft() - host->BoxRight(), U);
      EXPECT_EQ(side->Y, host->Y);
    }
    // Nothing else stands left of the column: the side icons on the left
    // reach the scheme's left edge, the column itself otherwise.
    const int leftmost = onLeft ? std::min(far->BoxLeft(), near->BoxLeft()) : a1->BoxLeft();
    EXPECT_EQ(leftmost, s->BoundLeft);
    EXPECT_EQ(CheckSpacing(ed, s), QString());
    // Removes the scheme so that the next kind starts from a new Primitive.
    DestroyScheme(ed, s);
  }
}

// Two nodes inserted on a Right link and a Down link are merged away, and their neighbours are
// linked directly.
TEST_P(LayoutEdges, NodesMergeAwayExceptInAGnomeColumn) {
  Scheme* s = Primitive();
  Icon* a = InsertAtom(ed, FindIcon(ed, s, ikHeader), Atom::Action);
  ASSERT_TRUE(Lay(s));
  Icon* rc = AttachSide(ed, a, ikRightComment);
  Icon* n = CreateIcon(ed, ikNode, a->X + 10, a->Y, s);
  LinkIcons(a, dRight, n);
  LinkIcons(n, dRight, rc);
  Icon* below = InsertAtom(ed, a, Atom::Action);
  Icon* m = CreateIcon(ed, ikNode, a->X, a->Y + 3, s);
  LinkIcons(a, dDown, m);
  LinkIcons(m, dDown, below);
  const size_t before = ed.doc.IconList.size();
  ASSERT_TRUE(Lay(s));
  // Exactly the two nodes are gone from the icon list.
  EXPECT_EQ(ed.doc.IconList.size(), before - 2);
  EXPECT_EQ(a->Right, rc);
  EXPECT_EQ(rc->Left, a);
  EXPECT_EQ(a->Down, below);
  EXPECT_EQ(below->Up, a);

  // Inside a Gnome column a node between Comment2 and its lower neighbour survives the layout.
  Scheme* g = NewGnome(ed);
  ASSERT_TRUE(Lay(g));
  Icon* c = FindIcon(ed, g, ikComment2);
  Icon* k = CreateIcon(ed, ikNode, c->X, c->Y + 2, g);
  Icon* n2 = c->Down;
  LinkIcons(c, dDown, k);
  LinkIcons(k, dDown, n2);
  ASSERT_TRUE(Lay(g));
  EXPECT_EQ(ed.doc.SchemeIcons(g).size(), 4u);
}

// After two added branches there are three Address icons, one of them given a long text that wraps
// into several lines, and a loop is placed in the third branch.
TEST_P(LayoutEdges, AddressesEndOneUnitAboveTheBottomLine) {
  Scheme* s = NewSilhouette(ed);
  ASSERT_TRUE(Lay(s));
  Icon* b1 = FindIcon(ed, s, ikBranch);
  AddBranchRight(ed, b1);
  AddBranchRight(ed, b1);
  ASSERT_TRUE(Lay(s));
  Icon* longText = FindIcon(ed, s, ikAddress, 1);
  longText->Text1 = QStringLiteral("адрес с очень длинным текстом, который займёт несколько строк");
  MeasureIcon(ed, longText);
  InsertAtom(ed, FindIcon(ed, s, ikBranch, 2), Atom::Loop);
  ASSERT_TRUE(Lay(s));
  int addresses = 0;
  for (const auto& e : ed.doc.IconList) {
    if (e->Owner != s || e->Kind != ikAddress) continue;
    ++addresses;
    ASSERT_NE(e->Down, nullptr);
    // Every Address's lower neighbour stands one unit below the Address's box, however tall the
    // box grew.
    EXPECT_EQ(e->Down->Y - e->BoxBottom(), U);
  }
  EXPECT_EQ(addresses, 3);
  EXPECT_EQ(CheckSpacing(ed, s), QString());
}

// A scheme holding only a node is removed by the layout. Lay returns false, but EditFailed stays
// clear, so nothing is reloaded.
TEST_P(LayoutEdges, ASchemeWithoutIconsIsRemoved) {
  Scheme* s = CreateScheme(ed.doc, skPrimitive);
  CreateIcon(ed, ikNode, 0, 0, s);
  EXPECT_FALSE(Lay(s));
  EXPECT_TRUE(ed.doc.SchemeList.empty());
  EXPECT_TRUE(ed.doc.IconList.empty());
  EXPECT_FALSE(ed.edit.EditFailed);
}

TEST_P(LayoutEdges, UnsatisfiableLinksFailWithError3AndTheCopyIsReloaded) {
  QTemporaryDir home;
  // Gives the commit a program directory with a TMP folder; the failed layout reloads its stored
  // copy from there.
  ed.places.ProgramDir = home.path();
  QDir(home.path()).mkdir(QStringLiteral("TMP"));
  Scheme* s = Primitive();
  Icon* a = InsertAtom(ed, FindIcon(ed, s, ikHeader), Atom::Action);
  ASSERT_TRUE(Lay(s));
  CommitChange(ed, QStringLiteral(" Вставлена икона"));
  const size_t icons = ed.doc.IconList.size();
  const uint32_t id = a->Id;
  Icon* b = a->Down;
  LinkIcons(a, dRight, b);  // b must stand right of a and on a's column at once
  // An extra Action at the origin is also unlinked in the scheme when the layout runs.
  CreateIcon(ed, ikAction, 0, 0, s);
  // The form is called directly, without Lay's reload, so only the failure flag is checked here.
  EXPECT_FALSE(GetParam().run(ed, s, false));
  EXPECT_TRUE(ed.edit.EditFailed);
  EXPECT_TRUE(te.host.messages.isEmpty());  // the layout itself never talks to the user
  // An edit's layout tells it once and returns to the stored copy.
  EXPECT_FALSE(RelayoutOrReload(ed, s, false));
  EXPECT_TRUE(ed.edit.EditFailed);
  EXPECT_EQ(te.host.messages, QStringList{QStringLiteral("Ошибка(3).")});
  // The sheet is the stored copy again: the broken edit is gone.
  ASSERT_EQ(ed.doc.SchemeList.size(), 1u);
  EXPECT_EQ(ed.doc.IconList.size(), icons);
  for (const auto& e : ed.doc.IconList)
    if (e->Id == id) {
      // The link from a to b that broke the layout is absent in the reloaded icon.
      EXPECT_EQ(e->Right, nullptr);
    }
}

// Tests of the whole-sheet arrangement, on the production form only.
class SheetArrangement : public ::testing::Test {
 protected:
  TestEditor te;
  Editor& ed = *te;
  void SetUp() override { te.NewSheet(); }
};

// A single scheme moves to two units from the top and one unit from the left of the sheet.
TEST_F(SheetArrangement, LoneSchemeCreepsToTheCorner) {
  Scheme* s = NewPrimitive(ed);
  ASSERT_TRUE(RelayoutProduction(ed, s, false));
  MoveSchemeTo(ed.doc, s, 300, 200);
  RelayoutSheetProduction(ed, true);
  EXPECT_EQ(s->BoundTop, 2 * ed.doc.UnitSize);
  EXPECT_EQ(s->BoundLeft, ed.doc.UnitSize);
}

// Two overlapping schemes: p goes to the corner, and q goes below it with a gap of more than two
// units; with U = 10 and p's bottom at 100, q's top comes to 121.
TEST_F(SheetArrangement, OverlappingSchemesArePushedApart) {
  const int U = ed.doc.UnitSize;
  Scheme* p = NewPrimitive(ed);
  Scheme* q = NewPrimitive(ed);
  ASSERT_TRUE(RelayoutProduction(ed, p, false));
  ASSERT_TRUE(RelayoutProduction(ed, q, false));
  MoveSchemeTo(ed.doc, p, 100, 100);
  MoveSchemeTo(ed.doc, q, 110, 110);
  RelayoutSheetProduction(ed, true);
  EXPECT_EQ(p->BoundTop, 2 * U);
  EXPECT_EQ(p->BoundLeft, U);
  EXPECT_EQ(q->BoundTop, p->BoundBottom + 2 * U + 1);
  EXPECT_EQ(q->BoundLeft, U);
  // Equal tops: the later scheme is the lower one.
  MoveSchemeTo(ed.doc, q, p->BoundLeft + 5, p->BoundTop);
  RelayoutSheetProduction(ed, false);
  EXPECT_EQ(q->BoundTop, p->BoundBottom + 2 * U + 1);
}

// Sizing commands on the selected icon.
class SizingCommandsTest : public ::testing::Test {
 protected:
  TestEditor te;
  Editor& ed = *te;
  // Temporary program directory; SetUp gives it a TMP folder for the commands' stored copies.
  QTemporaryDir dir;
  Scheme* s = nullptr;
  int U = 0;
  void SetUp() override {
    te.NewSheet();
    ed.places.ProgramDir = dir.path();
    QDir(dir.path()).mkdir(QStringLiteral("TMP"));
    U = ed.doc.UnitSize;
    s = NewPrimitive(ed);
    ASSERT_TRUE(RelayoutProduction(ed, s, false));
  }
  // Makes e the icon the sizing commands act on, along with its scheme and the selection kind.
  Icon* Select(Icon* e) {
    ed.selection.SelIcon = e;
    ed.selection.SelScheme = e->Owner;
    ed.selection.SelKind = selIcon;
    return e;
  }
  // Inserts the atom under the Header, lays the scheme out again and selects the new icon.
  Icon* New(Atom atom) {
    Icon* e = InsertAtom(ed, FindIcon(ed, s, ikHeader), atom);
    EXPECT_TRUE(RelayoutProduction(ed, s, false));
    return Select(e);
  }
};

// Each case sets the extents, applies one Narrow or Widen and checks the limit of the kind's width
// group: Action stops at one unit on each side, Fork at two, Comment2 at three on the right and
// Text at two on the right. Widening adds one unit on each side, or on the right only.
TEST_F(SizingCommandsTest, WidthLimitsByGroup) {
  struct Case {
    Atom atom;
    int left, right;  // start extents in units
    bool narrow;
    int wantLeft, wantRight;  // expected extents in units
  } cases[] = {
      {Atom::Action, -2, 2, true, -1, 1},  {Atom::Action, -1, 1, true, -1, 1},
      {Atom::Action, -3, 3, false, -4, 4}, {Atom::Fork, -3, 3, true, -2, 2},
      {Atom::Fork, -2, 2, true, -2, 2},    {Atom::Comment2, 0, 4, true, 0, 3},
      {Atom::Comment2, 0, 3, true, 0, 3},  {Atom::Text, 0, 3, true, 0, 2},
      {Atom::Text, 0, 2, true, 0, 2},      {Atom::Text, 0, 6, false, 0, 7},
  };
  for (const Case& c : cases) {
    // Combines atom and start extents so that each case is reported under its own number.
    SCOPED_TRACE(int(c.atom) * 100 + c.left * 10 + c.right);
    Icon* e = New(c.atom);
    e->DxLeft = c.left * U;
    e->DxRight = c.right * U;
    ASSERT_TRUE(RelayoutProduction(ed, s, false));
    // Clears the status line so the check sees only this command's message, which appears only
    // when the extents changed.
    te.host.status[1].clear();
    if (c.narrow) NarrowIcon(ed); else WidenIcon(ed);
    EXPECT_EQ(e->DxLeft, c.wantLeft * U);
    EXPECT_EQ(e->DxRight, c.wantRight * U);
    const bool changed = c.wantLeft != c.left || c.wantRight != c.right;
    EXPECT_EQ(te.host.status[1], changed ? QStringLiteral(" Изменены размеры иконы") : QString());
    EXPECT_EQ(CheckSpacing(ed, s), QString());
  }
}

// Two narrowings rewrap the text into more lines, and the End icon still stays one unit below the
// taller box.
TEST_F(SizingCommandsTest, NarrowerTextGrowsTallerAndTheChartFollows) {
  Icon* e = New(Atom::Action);
  e->Text1 = QStringLiteral("текст из нескольких слов для узкой иконы");
  MeasureIcon(ed, e);
  ASSERT_TRUE(RelayoutProduction(ed, s, false));
  const int height = e->DyBottom - e->DyTop;
  NarrowIcon(ed);
  NarrowIcon(ed);
  EXPECT_GT(e->DyBottom - e->DyTop, height);
  Icon* end = FindIcon(ed, s, ikEnd);
  EXPECT_EQ(end->BoxTop() - e->BoxBottom(), U);
}

// Each shift moves both edges one unit: from -3,3 to -4,2 and then -5,1. A third left shift would
// leave less than one unit on the right, so it is refused and no status is shown.
TEST_F(SizingCommandsTest, ShiftMovesTheBoxUntilOneUnitIsLeft) {
  Icon* e = New(Atom::Action);
  ShiftIconLeft(ed);
  EXPECT_EQ(e->DxLeft, -4 * U);
  EXPECT_EQ(e->DxRight, 2 * U);
  ShiftIconLeft(ed);
  EXPECT_EQ(e->DxLeft, -5 * U);
  EXPECT_EQ(e->DxRight, U);
  te.host.status[1].clear();
  ShiftIconLeft(ed);
  EXPECT_EQ(e->DxRight, U);
  EXPECT_EQ(te.host.status[1], QString());
  ShiftIconRight(ed);
  EXPECT_EQ(e->DxLeft, -4 * U);
  EXPECT_EQ(te.host.status[1], QStringLiteral(" Изменены размеры иконы"));
  // Side icons have no shift.
  Icon* side = Select(AttachSide(ed, e, ikRightComment));
  ASSERT_TRUE(RelayoutProduction(ed, s, false));
  const int before = side->DxLeft;
  ShiftIconRight(ed);
  ShiftIconLeft(ed);
  EXPECT_EQ(side->DxLeft, before);
}

// The Memorizer atom gives a pointer whose target is its Right neighbour. Widening moves the
// pointer's right edge while the target's right edge stays put.
TEST_F(SizingCommandsTest, PointerKeepsItsTargetsRightEdge) {
  Icon* p = New(Atom::Memorizer);
  Icon* m = p->Right;
  const int edge = m->X + m->DxRight - p->X;  // relative to the pointer's anchor
  WidenIcon(ed);
  EXPECT_EQ(p->DxRight, 7 * U);
  EXPECT_EQ(m->X + m->DxRight - p->X, edge);
  EXPECT_EQ(m->BoxLeft() - p->BoxRight(), U);
  // Widening until fewer than three units stay before the edge is refused.
  for (int i = 0; i < 20; ++i) WidenIcon(ed);
  EXPECT_EQ(m->X + m->DxRight - p->X, edge);
  EXPECT_LE(p->DxRight + 3 * U, edge);
  EXPECT_GT(p->DxRight + 4 * U, edge);
}

}  // namespace
}  // namespace vlm::test
