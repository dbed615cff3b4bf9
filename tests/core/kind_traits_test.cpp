/*
 * Checks every icon kind's traits against a hand-written table of the chart's rules, one row per
 * kind. The helpers turn the trait enums and the text insets back into the table's letters and
 * strings, so that each row is compared field by field. The first test also requires the table to
 * cover every code from ikFirst to ikLast. The second test probes codes that must have no traits
 * at all.
 */
#include <gtest/gtest.h>

#include "model/Kinds.h"

using namespace vlm;

namespace {

// The chart's rules for each kind, written out by hand:
//   place: 'n' node, 'c' on a chain line, 'p' the Period on a loop's line,
//          '<' / '>' hangs on the left / right of its host, 'g' a Gnome's block;
//   width: sizing group A (both sides, 1 unit), B (both sides, 2 units),
//          C (right side, 2 units), D (right side, 3 units), E (pointer), '-' none;
//   below: entry point below 'y' always, 'n' never, 'p' in a Primitive, 'l' by its line;
//   text:  Text1 bounds (and Text2 after ';') as insets from the box's sides,
//          with U = 20, H = 10, P = 3.
struct KindRule {
  // Kind code that TraitsOf and the predicates are queried with.
  int kind;
  char place;
  char width;
  // Expected answers of CanShift, IsPlainKind, HasSlantedSides and TakesTimerSync, in that order.
  bool shifts;
  bool plain;
  bool slanted;
  bool takesSync;
  DeleteRule deletion;
  char below;
  // Expected result of TextBounds, or "" for a kind with no text area.
  const char* text;
};

using D = DeleteRule;
// clang-format off
const KindRule kRules[] = {
  {ikNode,         'n', '-', false, false, false, false, D::Nothing,    'l', ""},
  {ikHeader,       'c', 'A', true,  false, false, false, D::Header,     'p', "10,10"},
  {ikEnd,          'c', '-', false, false, false, false, D::End,        'n', ""},
  {ikAction,       'c', 'A', true,  true,  false, true,  D::Plain,      'y', "3,3"},
  {ikInsertion,    'c', 'A', true,  true,  false, true,  D::Plain,      'y', "7,7"},
  {ikQuestion,     'c', 'B', true,  false, false, true,  D::Question,   'y', "20,20"},
  {ikChoice,       'c', 'B', true,  false, true,  true,  D::Refuse,     'n', "20,20"},
  {ikCase,         'c', 'A', true,  false, false, false, D::Case,       'y', "3,3"},
  {ikComment,      'c', 'A', true,  true,  false, false, D::Plain,      'y', "14,14"},
  {ikInput,        'c', 'B', true,  true,  false, true,  D::Plain,      'y', "13,20;3,23"},
  {ikOutput,       'c', 'B', true,  true,  false, true,  D::Plain,      'y', "13,20;3,23"},
  {ikShelf,        'c', 'A', true,  true,  false, true,  D::Plain,      'y', "3,3;3,3"},
  {ikParallel,     'c', 'B', true,  true,  false, true,  D::Plain,      'y', "13,3;3,13"},
  {ikForBegin,     'c', 'B', true,  false, false, true,  D::ForLoop,    'y', "10,10"},
  {ikForEnd,       'c', 'B', true,  false, false, false, D::Refuse,     'y', "10,10"},
  {ikPause,        'c', 'B', true,  true,  true,  false, D::Plain,      'y', "20,20"},
  {ikTimerStart,   'c', 'B', true,  true,  true,  true,  D::Plain,      'y', "25,25"},
  {ikPeriod,       'p', 'D', false, false, true,  false, D::SideIcon,   'n', "20,20"},
  {ikBranch,       'c', 'A', true,  false, false, false, D::Branch,     'y', "3,3"},
  {ikAddress,      'c', 'A', true,  false, false, false, D::Refuse,     'n', "3,3"},
  {ikTimerSync,    '<', 'D', false, false, true,  false, D::SideIcon,   'n', "20,20"},
  {ikParameters,   '>', 'C', false, false, false, false, D::SideIcon,   'n', "3,3"},
  {ikLeftComment,  '<', 'C', false, false, false, false, D::SideIcon,   'n', "0,3"},
  {ikRightComment, '>', 'C', false, false, false, false, D::SideIcon,   'n', "3,0"},
  {ikPointer,      'g', 'E', false, false, false, false, D::Memorizer,  'y', "3,20"},
  {ikMnemo,        'g', 'C', false, false, false, false, D::Memorizer,  'n', "3,3"},
  {ikComment2,     'g', 'D', false, false, false, false, D::GnomeBlock, 'y', "14,14"},
  {ikText,         'g', 'C', false, false, false, false, D::GnomeBlock, 'y', "0,0"},
  {ikFramedText,   'g', 'C', false, false, false, false, D::GnomeBlock, 'y', "3,3"},
  {ikTextAssembly, 'g', 'A', false, false, false, false, D::GnomeBlock, 'y', "3,3"},
};
// clang-format on

QString TextBounds(const TextArea& a) {
  // Evaluates both insets with U = 20, H = 10 and P = 3 and joins them as "left,right"; for
  // example, ikInput's first text gives "13,20".
  auto pair = [](const TextInset& l, const TextInset& r) {
    return QStringLiteral("%1,%2").arg(l.Of(20, 10, 3)).arg(r.Of(20, 10, 3));
  };
  // None and EndWord give an empty string, matching the "" rows of ikNode and ikEnd. TwoTexts
  // joins both pairs with ';', and every other form reports only the first pair.
  switch (a.form) {
    case TextForm::None:
    case TextForm::EndWord: return QString();
    case TextForm::TwoTexts: return pair(a.left1, a.right1) + QLatin1Char(';') + pair(a.left2, a.right2);
    default: return pair(a.left1, a.right1);
  }
}

// A width rule whose minWidth lies outside the chart's groups maps to '?', which matches no row,
// so the test fails rather than passing silently.
char WidthGroupOf(const KindTraits& t) {
  switch (t.width) {
    case WidthRule::Fixed: return '-';
    case WidthRule::BothSides: return t.minWidth == 1 ? 'A' : t.minWidth == 2 ? 'B' : '?';
    case WidthRule::RightSide: return t.minWidth == 2 ? 'C' : t.minWidth == 3 ? 'D' : '?';
    case WidthRule::Pointer: return 'E';
  }
  return '?';
}

// Maps PlaceOf to the table's place letters; '?' after the switch catches any enumerator the
// switch does not name.
char PlaceLetter(int kind) {
  switch (PlaceOf(kind)) {
    case IconPlace::Node: return 'n';
    case IconPlace::Chain: return 'c';
    case IconPlace::LoopLine: return 'p';
    case IconPlace::LeftSide: return '<';
    case IconPlace::RightSide: return '>';
    case IconPlace::Free: return 'g';
  }
  return '?';
}

// Maps entryBelow to the table's below letters in the same way, with '?' as the fallback.
char BelowLetter(BelowEntry b) {
  switch (b) {
    case BelowEntry::Always: return 'y';
    case BelowEntry::Never: return 'n';
    case BelowEntry::InPrimitive: return 'p';
    case BelowEntry::ByLine: return 'l';
  }
  return '?';
}

}  // namespace

TEST(KindTraits, EveryKindFollowsTheChartsRules) {
  // A kind added without a row, or a row added twice, stops the test here, before any row is
  // compared.
  ASSERT_EQ(std::size(kRules), size_t(ikLast - ikFirst + 1));
  for (const KindRule& r : kRules) {
    // Names the kind code in every failure reported inside this row.
    SCOPED_TRACE(r.kind);
    const KindTraits& t = TraitsOf(r.kind);
    EXPECT_EQ(int(t.kind), r.kind);
    EXPECT_EQ(PlaceLetter(r.kind), r.place);
    EXPECT_EQ(WidthGroupOf(t), r.width);
    EXPECT_EQ(CanShift(r.kind), r.shifts);
    EXPECT_EQ(IsPlainKind(r.kind), r.plain);
    EXPECT_EQ(HasSlantedSides(r.kind), r.slanted);
    EXPECT_EQ(TakesTimerSync(r.kind), r.takesSync);
    EXPECT_EQ(DeleteRuleOf(r.kind), r.deletion);
    // Only the Refuse rows (ikChoice, ikForEnd, ikAddress) may carry a refusal text.
    EXPECT_EQ(t.refusal != nullptr, r.deletion == DeleteRule::Refuse);
    EXPECT_EQ(BelowLetter(t.entryBelow), r.below);
    EXPECT_EQ(TextBounds(t.text), QString::fromLatin1(r.text));
    // Derived answers agree with the place.
    EXPECT_EQ(StartsAtAnchor(r.kind), r.place == 'p' || r.place == '<' || r.place == '>' || r.place == 'g');
    EXPECT_EQ(IsSideKind(r.kind), r.place == '<' || r.place == '>');
    EXPECT_EQ(IsGnomeKind(r.kind), r.place == 'g');
    // The four rows from ikInput to ikParallel are exactly the rows whose text column contains a
    // ';'.
    EXPECT_EQ(HasTwoTexts(r.kind), r.kind >= ikInput && r.kind <= ikParallel);
  }
}

TEST(KindTraits, CodesOutsideTheKindsHaveNoTraits) {
  // Each probed code must give an empty name, DeleteRule::Nothing and false from every place
  // predicate.
  for (int k : {0, 2, 33, 255}) {
    EXPECT_TRUE(IconKindName(k).isEmpty());
    EXPECT_EQ(DeleteRuleOf(k), DeleteRule::Nothing);
    EXPECT_FALSE(StartsAtAnchor(k) || IsSideKind(k) || IsGnomeKind(k) || CanShift(k) || HasTwoTexts(k));
  }
}
