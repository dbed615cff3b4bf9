// The scheme layout: the rules users see after every edit.
#include <gtest/gtest.h>

#include "ChartBuilders.h"
#include "LayoutChecks.h"
#include "TestSupport.h"
#include "model/Ops.h"
#include "geometry/Layout.h"
#include "LayoutReference.h"
#include "geometry/SchemeBounds.h"

namespace vlm::test {
namespace {

// Each test runs once per entry of kLayoutForms, and Lay and Fn send every layout through that
// form's run, so one body checks every form; full is false unless a test asks for a whole refresh.
class LayoutRules : public ::testing::TestWithParam<LayoutForm> {
 protected:
  TestEditor te;
  Editor& ed = *te;
  void SetUp() override { te.NewSheet(); }
  bool Lay(Scheme* s, bool full = false) { return GetParam().run(ed, s, full); }
  LayoutFn Fn() { return [this](Editor& e, Scheme* s, bool f) { return GetParam().run(e, s, f); }; }
};

INSTANTIATE_TEST_SUITE_P(Forms, LayoutRules, ::testing::ValuesIn(kLayoutForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Every template and atom, at every kind of place, keeps the spacing rules.
TEST_P(LayoutRules, TemplatesAndAtomsKeepOneUnitGaps) {
  const int U = ed.doc.UnitSize;
  // A fresh scheme per atom: a Loop goes under the Header first, and atom a is put at the loop's
  // Question, on the right lane for even a (0, 2, 4…) and below it for odd a.
  for (int a = 0; a < kAtomCount; ++a) {
    SCOPED_TRACE(a);
    Scheme* s = NewPrimitive(ed, 100, 100);
    ASSERT_TRUE(Lay(s));
    // The corner is set to (100, 100) after the first layout; the bound checks below expect later
    // layouts to keep it there.
    MoveSchemeTo(ed.doc, s, 100, 100);
    Icon* head = FindIcon(ed, s, ikHeader);
    InsertAtom(ed, head, Atom::Loop);
    ASSERT_TRUE(Lay(s));
    Icon* q = FindIcon(ed, s, ikQuestion);
    Icon* got = InsertAtom(ed, q, Atom(a), /*right=*/a % 2 == 0);
    // Period is the one atom whose insertion must return an icon, since it brings back the lane
    // right of the loop's Question.
    if (Atom(a) == Atom::Period) {
      ASSERT_NE(got, nullptr);  // the lane right of a loop's Question returns
    }
    ASSERT_TRUE(Lay(s));
    EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
    EXPECT_EQ(s->BoundLeft, 100);
    EXPECT_EQ(s->BoundTop, 100);
    (void)U;
    // The scheme is removed so the next atom starts from an empty sheet rather than beside this
    // scheme.
    DestroyScheme(ed, s);
  }
}

TEST_P(LayoutRules, SilhouetteWithBranchesCasesAndSideIcons) {
  Scheme* s = NewSilhouette(ed, 50, 60);
  ASSERT_TRUE(Lay(s));
  MoveSchemeTo(ed.doc, s, 50, 60);
  Icon* b1 = FindIcon(ed, s, ikBranch, 0);
  // Three more Branches, each added right of the first and laid out before the next.
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(AddBranchRight(ed, b1), nullptr);
    ASSERT_TRUE(Lay(s));
  }
  Icon* b2 = FindIcon(ed, s, ikBranch, 2);
  Icon* c = InsertAtom(ed, b2, Atom::Switch);
  ASSERT_TRUE(Lay(s));
  AddCaseRight(ed, FindIcon(ed, s, ikCase, 1));
  ASSERT_TRUE(Lay(s));
  Icon* act = InsertAtom(ed, b1, Atom::Action);
  act->Text1 = QStringLiteral("очень длинный текст действия в несколько строк подряд");
  MeasureIcon(ed, act);
  // The side icons, the extra entry and the insertions below have no layout between them, so the
  // single Lay after them must place them all at once.
  AttachSide(ed, act, ikLeftComment);
  AttachSide(ed, c, ikRightComment);
  AddExtraEntry(ed, FindIcon(ed, s, ikBranch, 3));
  Icon* ins = InsertAtom(ed, FindIcon(ed, s, ikBranch, 1), Atom::Insertion);
  AttachSide(ed, ins, ikParameters);
  Icon* ts = InsertAtom(ed, FindIcon(ed, s, ikBranch, 1), Atom::TimerStart);
  AttachSide(ed, ts, ikTimerSync);
  ASSERT_TRUE(Lay(s));
  EXPECT_EQ(CheckSpacing(ed, s), QString()) << DescribeScheme(ed, s).toStdString();
  // Addresses end one unit above the bottom line, whatever their texts.
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == s && e->Kind == ikAddress && e->Down) {
      EXPECT_EQ(e->BoxBottom() + ed.doc.UnitSize, e->Down->Y);
    }
  EXPECT_EQ(s->BoundLeft, 50);
  EXPECT_EQ(s->BoundTop, 60);
}

TEST_P(LayoutRules, GnomeKeepsItsColumnNodes) {
  Scheme* s = NewGnome(ed, 0, 0);
  ASSERT_TRUE(Lay(s));
  // A new Gnome has three icons after layout, and inserting Text at its ikComment2 must still keep
  // the gaps.
  EXPECT_EQ(ed.doc.SchemeIcons(s).size(), 3u);
  InsertAtom(ed, FindIcon(ed, s, ikComment2), Atom::Text);
  ASSERT_TRUE(Lay(s));
  EXPECT_EQ(CheckSpacing(ed, s), QString());
}

}  // namespace
}  // namespace vlm::test
