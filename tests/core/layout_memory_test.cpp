// The layout that starts from what it last found settled (and looks only at
// what a change can move) gives the same charts as the layout that looks at
// the whole scheme every time: both build the same large charts and make the
// same random edits (insertions, side icons, Cases and Branches, texts and
// sizes, deletions), compared icon by icon after every edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ChartBuilders.h"
#include "EditFixture.h"
#include "LayoutChecks.h"
#include "commands/Deletion.h"
#include "commands/Reports.h"
#include "geometry/Layout.h"
#include "geometry/LayoutLines.h"
#include "geometry/LayoutSteps.h"
#include "TestSupport.h"

namespace vlm::test {
namespace {

// The whole-scheme form while it lives.
struct WithoutMemory {
  WithoutMemory() { SetLayoutMemory(false); }
  ~WithoutMemory() { SetLayoutMemory(true); }
};

bool WholeLayout(Editor& e, Scheme* s, bool f) {
  const WithoutMemory off;
  return Report(e, LayOutScheme(e, s, f));
}

// Deletes the icon picked by `r` among the scheme's icons other than nodes.
bool DeletePicked(EditFixture& f, Scheme* s, unsigned r) {
  std::vector<Icon*> cand;
  for (Icon* e : f.ed().doc.SchemeIcons(s))
    if (e->Kind != ikNode) cand.push_back(e);
  if (cand.empty()) return false;
  f.Select(selIcon, cand[r % cand.size()]);
  return DeleteSelectedIcon(f.ed(), r % 7 == 0);
}

enum class MemoryChart { Primitive, Silhouette, Rich };

struct MemoryCase {
  MemoryChart chart;
  unsigned seed;
};

std::string CaseName(const MemoryCase& c) {
  static const char* const names[] = {"Primitive", "Silhouette", "Rich"};
  return std::string(names[int(c.chart)]) + std::to_string(c.seed);
}

class LayoutMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(LayoutMemory, SameChartsAsWholeLayout) {
  const MemoryCase c = GetParam();
  EditFixture mem, whole;
  const LayoutFn memLayout = [](Editor& e, Scheme* s, bool f) { return Report(e, LayOutScheme(e, s, f)); };
  const LayoutFn wholeLayout = WholeLayout;
  const auto build = [&c](Editor& ed, const LayoutFn& layout) {
    switch (c.chart) {
      case MemoryChart::Primitive: return BuildPrimitiveChain(ed, 450, layout);
      case MemoryChart::Silhouette: return BuildSilhouetteColumns(ed, 8, 60, layout);
      case MemoryChart::Rich: break;
    }
    // Forks, choices and loops, laid out once from where the links put them.
    Scheme* s = BuildUnlaidChart(ed, RoughShape::Silhouette, 600, c.seed);
    layout(ed, s, true);
    return s;
  };
  Scheme* a = build(mem.ed(), memLayout);
  Scheme* b = build(whole.ed(), wholeLayout);
  ASSERT_GT(mem.ed().doc.SchemeIcons(a).size(), 450u);
  ASSERT_EQ(DescribeScheme(mem.ed(), a), DescribeScheme(whole.ed(), b));
  std::mt19937 ra(c.seed), rb(c.seed);
  for (int step = 0; step < 60; ++step) {
    const unsigned r = ra();
    ASSERT_EQ(r, rb());
    bool x, y;
    if (r % 5 == 0) {
      x = DeletePicked(mem, a, r / 5);
      const WithoutMemory off;
      y = DeletePicked(whole, b, r / 5);
    } else {
      x = RandomEdit(mem.ed(), a, ra, memLayout);
      y = RandomEdit(whole.ed(), b, rb, wholeLayout);
    }
    ASSERT_EQ(x, y) << "step " << step;
    ASSERT_EQ(mem.t.host.messages, whole.t.host.messages) << "step " << step;
    ASSERT_EQ(DescribeScheme(mem.ed(), a), DescribeScheme(whole.ed(), b)) << "seed " << c.seed << " step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(LargeCharts, LayoutMemory,
                         ::testing::Values(MemoryCase{MemoryChart::Primitive, 1}, MemoryCase{MemoryChart::Primitive, 2},
                                           MemoryCase{MemoryChart::Silhouette, 3}, MemoryCase{MemoryChart::Silhouette, 4},
                                           MemoryCase{MemoryChart::Silhouette, 5}, MemoryCase{MemoryChart::Rich, 6},
                                           MemoryCase{MemoryChart::Rich, 7}),
                         [](const auto& info) { return CaseName(info.param); });

// The layout's own way of linking jumps sorts only the Addresses and
// Branches: the same links and loop marks as the whole sorted list gives,
// also where icons share positions (piled up, or scattered over a few
// points so that Addresses find their Branches before or after them).
TEST(LayoutJumps, SortingFewLinksAsTheWholeList) {
  int loops = 0;
  for (unsigned seed = 0; seed < 6; ++seed) {
    TestEditor a(true), b(true);
    a.NewSheet();
    b.NewSheet();
    const LayoutFn layout = [](Editor& e, Scheme* s, bool f) { return Report(e, LayOutScheme(e, s, f)); };
    Scheme* sa = BuildSilhouetteColumns(*a, 6, 4, layout);
    Scheme* sb = BuildSilhouetteColumns(*b, 6, 4, layout);
    if (seed == 1) {
      PileUp(*a, sa);
      PileUp(*b, sb);
    } else if (seed > 1) {
      std::mt19937 ra(seed), rb(seed);
      for (Icon* e : a->doc.SchemeIcons(sa)) e->X = 40 + 40 * int(ra() % 4), e->Y = 40 + 40 * int(ra() % 3);
      for (Icon* e : b->doc.SchemeIcons(sb)) e->X = 40 + 40 * int(rb() % 4), e->Y = 40 + 40 * int(rb() % 3);
    }
    // Each Address jumps to some Branch, as its text names it.
    for (auto [ed, s] : {std::pair<Editor*, Scheme*>{&*a, sa}, {&*b, sb}}) {
      std::vector<Icon*> branches, addresses;
      for (Icon* e : ed->doc.SchemeIcons(s)) (e->Kind == ikBranch ? branches : addresses).push_back(e);
      addresses.erase(std::remove_if(addresses.begin(), addresses.end(), [](Icon* e) { return e->Kind != ikAddress; }),
                      addresses.end());
      for (size_t k = 0; k < addresses.size(); ++k) addresses[k]->Jump = branches[(k * 7 + seed) % branches.size()];
    }
    LinkJumps(a->doc, sa);
    LinkJumpsSortingFew(b->doc, sb);
    EXPECT_EQ(DescribeScheme(*a, sa), DescribeScheme(*b, sb)) << "seed " << seed;
    for (Icon* e : a->doc.SchemeIcons(sa)) loops += e->LoopMark ? 1 : 0;
  }
  EXPECT_GT(loops, 0);  // some Addresses found their Branch not before the Branch they jump to
}

}  // namespace
}  // namespace vlm::test
