// Side icons (comments, Parameters, timer synchronizers) stand beside their
// host, and the columns around make room for them as for any box.
#include <gtest/gtest.h>

#include "ChartBuilders.h"
#include "LayoutChecks.h"
#include "TestSupport.h"
#include "geometry/Layout.h"
#include "LayoutReference.h"
#include "geometry/SchemeBounds.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"

namespace vlm::test {
namespace {

class SideIconLayout : public ::testing::TestWithParam<LayoutForm> {
 protected:
  TestEditor te;
  Editor& ed = *te;
  void SetUp() override { te.NewSheet(); }
  void Lay(Scheme* s, bool full = false) { ASSERT_TRUE(GetParam().run(ed, s, full)); }
  // Hangs a side icon on `host` and lays out, as the attach commands do.
  Icon* Attach(Scheme* s, Icon* host, uint8_t kind, const char* text = nullptr) {
    Icon* side = AttachSide(ed, host, kind);
    if (text) {
      side->Text1 = QString::fromUtf8(text);
      MeasureIcon(ed, side);
    }
    EXPECT_TRUE(GetParam().run(ed, s, false));
    return side;
  }
  // Every kind of side icon on every lane: a left comment and a right comment
  // on an Action, a timer synchronizer and Parameters on an Insertion, and
  // a second left comment hung on the first.
  void DressLane(Scheme* s, Icon* top) {
    Icon* act = InsertAtom(ed, top, Atom::Action);
    Lay(s);
    Icon* ins = InsertAtom(ed, act, Atom::Insertion);
    Lay(s);
    Icon* lc = Attach(s, act, ikLeftComment, "комментарий слева в две строки текста");
    Attach(s, act, ikRightComment);
    Attach(s, ins, ikTimerSync);
    Attach(s, ins, ikParameters, "параметры");
    Attach(s, lc, ikLeftComment);
  }
  Scheme* Silhouette(int branches) {
    Scheme* s = NewSilhouette(ed, 40, 40);
    EXPECT_TRUE(GetParam().run(ed, s, false));
    for (int b = 2; b < branches; ++b) {
      AddBranchRight(ed, FindIcon(ed, s, ikBranch, 0));
      EXPECT_TRUE(GetParam().run(ed, s, false));
    }
    return s;
  }
};

INSTANTIATE_TEST_SUITE_P(Forms, SideIconLayout, ::testing::ValuesIn(kLayoutForms),
                         [](const auto& info) { return std::string(info.param.name); });

// A left comment on a lane of a Silhouette, then a new Branch put in just
// left of that lane: the comment stays beside its icon, and the new Branch
// stands left of the comment, not between the comment and its icon.
TEST_P(SideIconLayout, NewBranchGoesLeftOfAComment) {
  Scheme* s = Silhouette(3);
  Icon* wait = FindIcon(ed, s, ikBranch, 2);  // the middle Branch, made last
  ASSERT_EQ(wait->Up->Left, FindIcon(ed, s, ikBranch, 0)->Up);
  Icon* act = InsertAtom(ed, wait, Atom::Action);
  Lay(s);
  Icon* comment = Attach(s, act, ikLeftComment);
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  Icon* brew = AddBranchRight(ed, FindIcon(ed, s, ikBranch, 0));
  ASSERT_NE(brew, nullptr);
  Lay(s);
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  EXPECT_EQ(comment->BoxRight() + ed.doc.UnitSize, act->BoxLeft());
  // The line down from the new Branch passes left of the comment.
  EXPECT_LE(brew->X + ed.doc.UnitSize, comment->BoxLeft());
}

// Side icons of every kind on every lane of a Silhouette of four Branches,
// hung one after another with a layout after each, then the whole scheme
// refreshed: nothing of one lane comes within a unit of another's.
TEST_P(SideIconLayout, SilhouetteLanesMakeRoomForSideIcons) {
  Scheme* s = Silhouette(4);
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    DressLane(s, FindIcon(ed, s, ikBranch, b));
    ASSERT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  }
  Lay(s, true);
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
}

// The same on the two lanes of a fork and the Cases of a switch in a
// Primitive.
TEST_P(SideIconLayout, PrimitiveLanesMakeRoomForSideIcons) {
  Scheme* s = NewPrimitive(ed, 40, 40);
  Lay(s);
  Icon* head = FindIcon(ed, s, ikHeader);
  Icon* q = InsertAtom(ed, head, Atom::Fork);
  Lay(s);
  Icon* right = InsertAtom(ed, q, Atom::Action, /*right=*/true);
  Lay(s);
  DressLane(s, q);
  DressLane(s, right);
  ASSERT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  InsertAtom(ed, WalkToEnd(q, dDown)->Up, Atom::Switch);
  Lay(s);
  AddCaseRight(ed, FindIcon(ed, s, ikCase, 0));
  Lay(s);
  for (int c = 0; c < 2; ++c) DressLane(s, FindIcon(ed, s, ikCase, c));
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  Lay(s, true);
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
}

// Random charts, side icons among the edits: the rules hold after each one.
TEST(SideIconLayoutRandom, RulesHoldAfterEveryEdit) {
  const LayoutFn layout = [](Editor& e, Scheme* s, bool f) { return RelayoutProduction(e, s, f); };
  for (unsigned seed = 1; seed <= 12; ++seed) {
    TestEditor te(seed % 2 == 0);
    te.NewSheet();
    Scheme* s = seed % 3 == 0 ? NewPrimitive(*te, 40, 40) : NewSilhouette(*te, 40, 40);
    ASSERT_TRUE(RelayoutProduction(*te, s, false));
    std::mt19937 rng(seed);
    for (int step = 0; step < 60; ++step) {
      RandomEdit(*te, s, rng, layout);
      ASSERT_EQ(CheckSpacing(*te, s), QString()) << "seed " << seed << " step " << step << "\n"
                                                 << DescribeScheme(*te, s).toStdString();
    }
  }
}

}  // namespace
}  // namespace vlm::test
