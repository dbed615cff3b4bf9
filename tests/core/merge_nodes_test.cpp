// What the merge does with a node, one small configuration per kind of merge,
// named as the merge names them (Remove, JoinLeftRight, FoldUpRight, ...).
#include <gtest/gtest.h>
#include "Lookups.h"

#include "TestSupport.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/LayoutSteps.h"

namespace vlm::test {
namespace {

class MergeNodesTest : public ::testing::Test {
 protected:
  TestEditor te{true};
  Editor& ed = *te;
  Scheme* s = nullptr;
  void SetUp() override {
    te.NewSheet();
    s = CreateScheme(ed.doc, skPrimitive);
  }
  Icon* Make(uint8_t kind, int x, int y) { return CreateIcon(ed, kind, x, y, s); }
  bool Alive(const Icon* e) const { return IconIndex(ed, e) >= 0; }
};

TEST_F(MergeNodesTest, RemoveJoinLeftRightAndJoinUpDown) {
  // Straight pass-through nodes, lone nodes and line ends go.
  Icon* l = Make(ikAction, 0, 0);
  Icon* n = Make(ikNode, 100, 0);
  Icon* r = Make(ikAction, 200, 0);
  LinkIcons(l, dRight, n);
  LinkIcons(n, dRight, r);
  Icon* u = Make(ikAction, 0, 100);
  Icon* m = Make(ikNode, 0, 200);
  Icon* d = Make(ikAction, 0, 300);
  LinkIcons(u, dDown, m);
  LinkIcons(m, dDown, d);
  Icon* lone = Make(ikNode, 500, 500);
  Icon* end = Make(ikNode, 600, 600);
  LinkIcons(d, dRight, end);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_FALSE(Alive(n));
  EXPECT_FALSE(Alive(m));
  EXPECT_FALSE(Alive(lone));
  // A deletion shifts the list: the icon after it is met in the next scan.
  EXPECT_TRUE(Alive(end));
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_FALSE(Alive(end));
  EXPECT_EQ(l->Right, r);
  EXPECT_EQ(r->Left, l);
  EXPECT_EQ(u->Down, d);
  EXPECT_EQ(d->Up, u);
  EXPECT_EQ(d->Right, nullptr);
  EXPECT_FALSE(MergeNodes(ed, s, false));
}

TEST_F(MergeNodesTest, FoldUpRightMakesOneRowHalfway) {
  // L -> N, N hangs under a corner node Up whose line goes on right to C: the
  // step of two corners becomes one row halfway between the two.
  Icon* l = Make(ikAction, 0, 100);
  Icon* n = Make(ikNode, 100, 100);
  Icon* up = Make(ikNode, 100, 40);
  Icon* c = Make(ikAction, 200, 40);
  LinkIcons(l, dRight, n);
  LinkIcons(up, dDown, n);
  LinkIcons(up, dRight, c);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_FALSE(Alive(n));
  EXPECT_FALSE(Alive(up));
  EXPECT_EQ(c->Left, l);
  EXPECT_EQ(l->Right, c);
  EXPECT_EQ(c->Y, 70);
  EXPECT_EQ(l->Y, 70);
}

TEST_F(MergeNodesTest, FoldDownRightMakesOneRowHalfway) {
  // L -> N, N turns down into a corner node D whose line goes on right to C.
  Icon* l = Make(ikAction, 0, 100);
  Icon* n = Make(ikNode, 100, 100);
  Icon* d = Make(ikNode, 100, 160);
  Icon* c = Make(ikAction, 200, 160);
  LinkIcons(l, dRight, n);
  LinkIcons(n, dDown, d);
  LinkIcons(d, dRight, c);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_FALSE(Alive(n));
  EXPECT_FALSE(Alive(d));
  EXPECT_EQ(c->Left, l);
  EXPECT_EQ(l->Right, c);
  EXPECT_EQ(c->Y, 130);
  EXPECT_EQ(l->Y, 130);
}

TEST_F(MergeNodesTest, FoldRightDownMakesOneColumnHalfway) {
  // Up -> N -> R, R a corner node going down to F: one column halfway.
  Icon* up = Make(ikAction, 0, 0);
  Icon* n = Make(ikNode, 0, 100);
  Icon* r = Make(ikNode, 61, 100);
  Icon* f = Make(ikAction, 61, 200);
  LinkIcons(up, dDown, n);
  LinkIcons(n, dRight, r);
  LinkIcons(r, dDown, f);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_FALSE(Alive(n));
  EXPECT_FALSE(Alive(r));
  EXPECT_EQ(f->Up, up);
  EXPECT_EQ(f->X, 30);
  EXPECT_EQ(up->X, 30);
}

TEST_F(MergeNodesTest, TakeColumnBelowRightMovesTheDownLineLeft) {
  // N has L, Up and R; R is a node with a line down to G: G hangs under N.
  Icon* top = Make(ikAction, 100, -100);
  Icon* l = Make(ikAction, 0, 0);
  Icon* n = Make(ikNode, 100, 0);
  Icon* r = Make(ikNode, 200, 0);
  Icon* r2 = Make(ikAction, 300, 0);
  Icon* g = Make(ikAction, 200, 100);
  LinkIcons(l, dRight, n);
  LinkIcons(n, dRight, r);
  LinkIcons(r, dRight, r2);
  LinkIcons(r, dDown, g);
  LinkIcons(top, dDown, n);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_EQ(g->Up, n);
  EXPECT_EQ(n->Down, g);
  EXPECT_EQ(g->X, 100);
  // R is left with its two sides only and goes later in the same scan.
  EXPECT_FALSE(Alive(r));
  EXPECT_EQ(n->Right, r2);
}

TEST_F(MergeNodesTest, TakeColumnAboveRightMovesTheUpLineLeft) {
  // N has L, R and D but no Up; R is a node with a line up to G: G comes
  // down onto N, and R, left with its two sides, goes in the same scan.
  Icon* l = Make(ikAction, 0, 100);
  Icon* n = Make(ikNode, 100, 100);
  Icon* r = Make(ikNode, 200, 100);
  Icon* r2 = Make(ikAction, 300, 100);
  Icon* g = Make(ikAction, 200, 0);
  Icon* below = Make(ikAction, 100, 200);
  LinkIcons(l, dRight, n);
  LinkIcons(n, dRight, r);
  LinkIcons(r, dRight, r2);
  LinkIcons(g, dDown, r);
  LinkIcons(n, dDown, below);
  EXPECT_TRUE(MergeNodes(ed, s, false));
  EXPECT_EQ(g->Down, n);
  EXPECT_EQ(n->Up, g);
  EXPECT_EQ(g->X, 100);
  EXPECT_FALSE(Alive(r));
  EXPECT_EQ(n->Right, r2);
}

TEST_F(MergeNodesTest, TakeColumnAboveRightLeavesAHeaderWhereItIs) {
  Icon* l = Make(ikAction, 0, 100);
  Icon* n = Make(ikNode, 100, 100);
  Icon* r = Make(ikNode, 200, 100);
  Icon* h = Make(ikHeader, 200, 0);
  Icon* below = Make(ikAction, 100, 200);
  LinkIcons(l, dRight, n);
  LinkIcons(n, dRight, r);
  LinkIcons(h, dDown, r);
  LinkIcons(n, dDown, below);
  MergeNodes(ed, s, false);
  EXPECT_EQ(h->Down, r);
  EXPECT_EQ(n->Up, nullptr);
}

TEST_F(MergeNodesTest, TakeRowRightOfUpperOnlyWithFullMerge) {
  // N has L and Up; Up is a node with an Up of its own and a Right G: only the
  // full merge moves G's row down onto N.
  auto build = [this](Icon*& n, Icon*& g) {
    Icon* top = Make(ikAction, 100, 0);
    Icon* up = Make(ikNode, 100, 50);
    n = Make(ikNode, 100, 100);
    Icon* l = Make(ikAction, 0, 100);
    g = Make(ikAction, 200, 50);
    LinkIcons(top, dDown, up);
    LinkIcons(up, dDown, n);
    LinkIcons(l, dRight, n);
    LinkIcons(up, dRight, g);
  };
  Icon *n = nullptr, *g = nullptr;
  build(n, g);
  MergeNodes(ed, s, false);
  EXPECT_NE(g->Left, n);
  DestroyScheme(ed, s);
  s = CreateScheme(ed.doc, skPrimitive);
  build(n, g);
  EXPECT_TRUE(MergeNodes(ed, s, true));
  EXPECT_EQ(g->Left, n);
  EXPECT_EQ(g->Y, 100);
}

TEST_F(MergeNodesTest, GnomeColumnNodesAreNotRemoved) {
  s->Kind = skGnome;
  Icon* n1 = Make(ikNode, 0, 0);
  Icon* c = Make(ikComment2, 0, 50);
  Icon* n2 = Make(ikNode, 0, 100);
  LinkIcons(n1, dDown, c);
  LinkIcons(c, dDown, n2);
  EXPECT_FALSE(MergeNodes(ed, s, true));
  EXPECT_TRUE(Alive(n1));
  EXPECT_TRUE(Alive(n2));
}

}  // namespace
}  // namespace vlm::test
