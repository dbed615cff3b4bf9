// The layout of the editor and the plain one-pixel layout give the same
// charts: both build the same random charts side by side and must agree after
// every edit on every position, link and flag.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChartBuilders.h"
#include "LayoutChecks.h"
#include "TestSupport.h"
#include "geometry/Layout.h"
#include "LayoutReference.h"
#include "geometry/LayoutSteps.h"
#include "geometry/SchemeBounds.h"

namespace vlm::test {
namespace {

struct DiffCase {
  uint8_t scheme;
  unsigned seed;
  int edits;
  bool realMetrics;
  int extraBranches = 0;  // Branches added to a Silhouette before the random edits
};

void RunDifferential(const DiffCase& c) {
  TestEditor ref(!c.realMetrics), prod(!c.realMetrics);
  ref.NewSheet();
  prod.NewSheet();
  auto make = [&c](Editor& ed) {
    return c.scheme == skPrimitive ? NewPrimitive(ed, 40, 40)
           : c.scheme == skSilhouette ? NewSilhouette(ed, 40, 40)
                                      : NewGnome(ed, 40, 40);
  };
  Scheme* rs = make(*ref);
  Scheme* ps = make(*prod);
  ASSERT_TRUE(RelayoutReference(*ref, rs, false));
  ASSERT_TRUE(RelayoutProduction(*prod, ps, false));
  for (int b = 0; b < c.extraBranches; ++b) {
    AddBranchRight(*ref, FindIcon(*ref, rs, ikBranch));
    AddBranchRight(*prod, FindIcon(*prod, ps, ikBranch));
    ASSERT_TRUE(RelayoutReference(*ref, rs, false));
    ASSERT_TRUE(RelayoutProduction(*prod, ps, false));
  }
  ASSERT_EQ(DescribeScheme(*ref, rs), DescribeScheme(*prod, ps));
  std::mt19937 rr(c.seed), pr(c.seed);
  const LayoutFn refLayout = [](Editor& e, Scheme* s, bool f) { return RelayoutReference(e, s, f); };
  const LayoutFn prodLayout = [](Editor& e, Scheme* s, bool f) { return RelayoutProduction(e, s, f); };
  for (int step = 0; step < c.edits; ++step) {
    const bool a = RandomEdit(*ref, rs, rr, refLayout);
    const bool b = RandomEdit(*prod, ps, pr, prodLayout);
    ASSERT_EQ(a, b);
    ASSERT_EQ(ref.host.messages, prod.host.messages);
    const QString r = DescribeScheme(*ref, rs), p = DescribeScheme(*prod, ps);
    ASSERT_EQ(r, p) << "seed " << c.seed << " step " << step;
  }
}

class LayoutDifferential : public ::testing::TestWithParam<DiffCase> {};

TEST_P(LayoutDifferential, SameChartsAsOnePixelRule) { RunDifferential(GetParam()); }

std::vector<DiffCase> Cases() {
  std::vector<DiffCase> out;
  // VELMOR_LAYOUT_SEEDS widens the search for a longer run by hand.
  const int extra = qEnvironmentVariableIntValue("VELMOR_LAYOUT_SEEDS");
#if defined(__SANITIZE_ADDRESS__)
  const int defaultEdits = 25;  // the plain layout is slow under the sanitizers
#else
  const int defaultEdits = 45;
#endif
  const int edits = qEnvironmentVariableIsSet("VELMOR_LAYOUT_EDITS") ? qEnvironmentVariableIntValue("VELMOR_LAYOUT_EDITS")
                                                                      : defaultEdits;
  for (unsigned seed = 1; seed <= 10u + extra; ++seed) out.push_back({skPrimitive, seed, edits, seed == 1});
  for (unsigned seed = 1001; seed <= 1010u + extra; ++seed)
    out.push_back({skSilhouette, seed, edits, seed == 1001, seed % 2 ? 0 : 5});
  for (unsigned seed = 2001; seed <= 2002u + extra / 4; ++seed) out.push_back({skGnome, seed, edits / 2, false});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Charts, LayoutDifferential, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.scheme == skPrimitive ? "Primitive" : info.param.scheme == skSilhouette ? "Silhouette" : "Gnome") +
         std::to_string(info.param.seed);
});

}  // namespace

// Charts whose icons all stand at one point, as generated sheets and imports
// leave them: both forms make the same chart out of the pile, or both give up
// with the same message.
TEST(LayoutDifferentialRough, SameChartsFromOnePoint) {
  struct Case {
    RoughShape shape;
    int icons;
  };
  const Case cases[] = {{RoughShape::Chain, 60},      {RoughShape::Branching, 40}, {RoughShape::Branching, 70},
                        {RoughShape::Silhouette, 50}, {RoughShape::Silhouette, 90}, {RoughShape::Silhouette, 120}};
  for (const Case& c : cases)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << " icons " << c.icons << " seed " << seed);
      TestEditor ref(seed != 1), prod(seed != 1);
      ref.NewSheet();
      prod.NewSheet();
      Scheme* rs = BuildUnlaidChart(*ref, c.shape, c.icons, seed);
      Scheme* ps = BuildUnlaidChart(*prod, c.shape, c.icons, seed);
      PileUp(*ref, rs);
      PileUp(*prod, ps);
      const bool a = RelayoutReference(*ref, rs, true);
      const bool b = RelayoutProduction(*prod, ps, true);
      ASSERT_EQ(a, b);
      ASSERT_EQ(ref.host.messages, prod.host.messages);
      EXPECT_EQ(ref->edit.LayoutLimitReached, prod->edit.LayoutLimitReached);
      if (a) {
        ASSERT_EQ(DescribeScheme(*ref, rs), DescribeScheme(*prod, ps));
      }
    }
}

// A pile whose icons are listed against the order of their links: pushing
// each Down neighbour below its icon takes one pass per link, and a column
// longer than the passes allowed fails in both forms alike, with "Ошибка(3)."
// (a shorter one is laid out).
TEST(LayoutDifferentialRough, LinkOrderPassLimitInBothForms) {
  TestEditor ref(true), prod(true), shorter(true);
  for (TestEditor* t : {&ref, &prod, &shorter}) {
    t->NewSheet();
    Scheme* s = BuildUnlaidChart(**t, RoughShape::Chain, t == &shorter ? 900 : 1100);
    std::reverse((*t)->doc.IconList.begin(), (*t)->doc.IconList.end());
    PileUp(**t, s);
  }
  EXPECT_FALSE(RelayoutReference(*ref, ref->doc.SchemeList[0].get(), false));
  EXPECT_TRUE(ref->edit.EditFailed);
  const LayoutResult failed = LayOutScheme(*prod, prod->doc.SchemeList[0].get(), false);
  EXPECT_FALSE(failed.laidOut);
  EXPECT_TRUE(prod->edit.EditFailed);
  EXPECT_EQ(failed.message, QStringLiteral("Ошибка(3)."));
  const LayoutResult laid = LayOutScheme(*shorter, shorter->doc.SchemeList[0].get(), false);
  EXPECT_TRUE(laid.laidOut);
  EXPECT_TRUE(laid.message.isEmpty());
  // The layout itself never talks to the user.
  for (TestEditor* t : {&ref, &prod, &shorter}) EXPECT_TRUE(t->host.messages.isEmpty());
  EXPECT_FALSE(shorter->edit.LayoutLimitReached);
}

// Sheets of several schemes, scattered and overlapping: the whole-sheet layout
// with its arrangement of schemes agrees with the plain form on every icon.
TEST(LayoutDifferentialSheets, SameSheetsAsOnePixelRule) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    TestEditor ref(true), prod(true);
    for (TestEditor* t : {&ref, &prod}) {
      t->NewSheet();
      std::mt19937 rng(seed);
      const LayoutFn layout = [](Editor& e, Scheme* s, bool f) { return RelayoutProduction(e, s, f); };
      const int schemes = 2 + int(rng() % 10);
      for (int k = 0; k < schemes; ++k) {
        const int x = int(rng() % 900), y = int(rng() % 600);
        const unsigned kind = rng() % 3;
        Scheme* s = kind == 0 ? NewPrimitive(**t, x, y) : kind == 1 ? NewSilhouette(**t, x, y) : NewGnome(**t, x, y);
        ASSERT_TRUE(RelayoutProduction(**t, s, false));
        for (int e = 0; e < 6; ++e) RandomEdit(**t, s, rng, layout);
        MoveSchemeTo((*t)->doc, s, x, y);
      }
    }
    RelayoutSheetReference(*ref, true);
    RelayoutSheetProduction(*prod, true);
    ASSERT_EQ(ref->doc.SchemeList.size(), prod->doc.SchemeList.size());
    for (size_t i = 0; i < ref->doc.SchemeList.size(); ++i)
      ASSERT_EQ(DescribeScheme(*ref, ref->doc.SchemeList[i].get()), DescribeScheme(*prod, prod->doc.SchemeList[i].get()))
          << "scheme " << i;
  }
}

namespace {

// The arrangement's promise on a finished sheet: every scheme has two units
// of room above it and to its left, up to the sheet's edge or the nearest
// scheme (those meeting it across, widened by a unit on both sides).
QString CheckArranged(const Editor& ed) {
  const int U = ed.doc.UnitSize;
  const int n = int(ed.doc.SchemeList.size());
  for (int p = 0; p < n; ++p) {
    const Scheme* P = ed.doc.SchemeList[p].get();
    if (P->BoundTop < 2 * U || P->BoundLeft < U) return QStringLiteral("scheme %1 at the edge").arg(p);
    for (int q = p + 1; q < n; ++q) {
      const Scheme* Q = ed.doc.SchemeList[q].get();
      const bool pFirstY = P->BoundTop < Q->BoundTop, pFirstX = P->BoundLeft < Q->BoundLeft;
      const Scheme* upper = pFirstY ? P : Q;
      const Scheme* lower = pFirstY ? Q : P;
      const Scheme* left = pFirstX ? P : Q;
      const Scheme* right = pFirstX ? Q : P;
      if (RangesMeet(P->BoundLeft - U, P->BoundRight + U, Q->BoundLeft - U, Q->BoundRight + U) &&
          lower->BoundTop - upper->BoundBottom - 1 < 2 * U)
        return QStringLiteral("schemes %1 and %2 too close above each other").arg(p).arg(q);
      if (RangesMeet(P->BoundTop - U, P->BoundBottom + U, Q->BoundTop - U, Q->BoundBottom + U) &&
          right->BoundLeft - left->BoundRight - 1 < 2 * U)
        return QStringLiteral("schemes %1 and %2 too close beside each other").arg(p).arg(q);
    }
  }
  return QString();
}

}  // namespace

// Many small schemes crowded or far apart: the arrangement makes alike steps
// at once, and ends where the one-pixel steps end wherever those finish
// within their limit; beyond it, the arrangement goes on to the end.
TEST(LayoutDifferentialSheets, CrowdsOfSchemesArrangedAlike) {
  int unfinished = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    TestEditor ref(true), prod(true);
    for (TestEditor* t : {&ref, &prod}) {
      t->NewSheet();
      std::mt19937 rng(seed);
      const int schemes = 2 + int(rng() % 24);
      const int spread = seed % 3 == 0 ? 12000 : 2500;  // some beyond the step limit's reach
      for (int k = 0; k < schemes; ++k) {
        Scheme* s = rng() % 2 ? NewPrimitive(**t) : NewGnome(**t);
        s->Framed = rng() % 4 == 0;
        ASSERT_TRUE(RelayoutProduction(**t, s, false));
        MoveSchemeTo((*t)->doc, s, int(rng() % spread), int(rng() % spread));
      }
    }
    RelayoutSheetReference(*ref, false);
    RelayoutSheetProduction(*prod, false);
    EXPECT_FALSE(prod->edit.LayoutLimitReached);
    EXPECT_EQ(CheckArranged(*prod), QString());
    if (ref->edit.LayoutLimitReached) {
      ++unfinished;
      continue;
    }
    for (size_t i = 0; i < ref->doc.SchemeList.size(); ++i)
      ASSERT_EQ(DescribeScheme(*ref, ref->doc.SchemeList[i].get()), DescribeScheme(*prod, prod->doc.SchemeList[i].get()))
          << "scheme " << i;
  }
  EXPECT_GT(unfinished, 0);  // some sheets are beyond the one-pixel limit
  EXPECT_LT(unfinished, 30);
}

// 150 schemes of 60 icons placed loosely over 1 500 x 1 500 pixels: far more
// one-pixel steps than the plain form takes, arranged to the end.
TEST(LayoutDifferentialSheets, CrowdedSheetArrangedCompletely) {
  TestEditor te(true);
  te.NewSheet();
  const LayoutFn layout = [](Editor& e, Scheme* s, bool f) { return RelayoutProduction(e, s, f); };
  const Scheme* chain = BuildPrimitiveChain(*te, 58, layout);
  ASSERT_EQ(te->doc.SchemeIcons(chain).size(), 60u);
  for (int k = 1; k < 150; ++k) CloneScheme(*te, chain);
  std::mt19937 rng(7);
  for (auto& s : te->doc.SchemeList) MoveSchemeTo(te->doc, s.get(), int(rng() % 1500), int(rng() % 1500));
  RelayoutSheetProduction(*te, true);
  EXPECT_FALSE(te->edit.LayoutLimitReached);
  EXPECT_EQ(te->doc.SchemeList.size(), 150u);
  EXPECT_EQ(CheckArranged(*te), QString());
}

// A scheme that needs more one-pixel steps than the plain form takes: the
// plain form stops half-way and says so; the arrangement goes on to the end.
TEST(LayoutDifferentialSheets, ArrangementGoesPastTheOnePixelLimit) {
  TestEditor ref(true), prod(true);
  for (TestEditor* t : {&ref, &prod}) {
    t->NewSheet();
    Scheme* s = NewPrimitive(**t, 0, 0);
    ASSERT_TRUE(RelayoutProduction(**t, s, false));
    MoveSchemeTo((*t)->doc, s, 100, 12000);
  }
  RelayoutSheetReference(*ref, false);
  RelayoutSheetProduction(*prod, false);
  EXPECT_TRUE(ref->edit.LayoutLimitReached);
  EXPECT_GT(ref->doc.SchemeList[0]->BoundTop, 1000);  // half-way up
  EXPECT_FALSE(prod->edit.LayoutLimitReached);
  EXPECT_EQ(prod->doc.SchemeList[0]->BoundTop, 2 * prod->doc.UnitSize);
  EXPECT_EQ(prod->doc.SchemeList[0]->BoundLeft, prod->doc.UnitSize);
}

}  // namespace vlm::test
