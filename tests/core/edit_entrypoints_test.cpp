#include <gtest/gtest.h>

#include "EditFixture.h"
#include "geometry/EntryPoints.h"

using namespace vlm;
using namespace vlm::test;

TEST(EntryPoints, TemplatesOfferTheirPlaces) {
  EditFixture f;
  Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 10, 10);
  EXPECT_TRUE(f.Find(p, ikHeader)->EntryBelow);
  EXPECT_FALSE(f.Find(p, ikEnd)->EntryBelow);

  Scheme* s = f.AddScheme(MenuItem::InsertSilhouette, 400, 10);
  std::vector<Icon*> i = f.ed().doc.SchemeIcons(s);  // H T1 B1 A1 N1 N2 N3 T2 B2 E
  const bool below[] = {false, false, true, false, false, false, false, false, true, false};
  for (size_t k = 0; k < i.size(); ++k) {
    EXPECT_EQ(i[k]->EntryBelow, below[k]) << k;
    EXPECT_FALSE(i[k]->EntryRight) << k;
  }

  Scheme* g = f.AddScheme(MenuItem::InsertGnome, 10, 400);
  std::vector<Icon*> n = f.ed().doc.SchemeIcons(g);  // N1 C N2
  EXPECT_TRUE(n[0]->EntryBelow);   // a node over a text: one can insert above it
  EXPECT_TRUE(n[1]->EntryBelow);
  EXPECT_FALSE(n[2]->EntryBelow);
}

TEST(EntryPoints, LoopsOfferNoneOnTheirReturnLines) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* q = f.Insert(MenuItem::InsertLoop, f.Find(s, ikHeader));
  Icon* l = q->Up;
  EXPECT_TRUE(l->EntryBelow);   // just under the loop entry
  EXPECT_FALSE(l->Right->EntryBelow);  // the upward return line
  EXPECT_TRUE(q->EntryRight);
  EXPECT_TRUE(q->EntryBelow);

  Icon* w = f.Insert(MenuItem::InsertWaitLoop, q);
  Icon* wl = w->Up;
  Icon* r1 = wl->Right->Right;  // past the Period
  EXPECT_FALSE(wl->Right->EntryBelow);  // Period
  EXPECT_FALSE(r1->EntryBelow);
  EXPECT_TRUE(w->EntryRight);

  Icon* c = f.Insert(MenuItem::InsertSwitchingLoop, w);
  Icon* u1 = c->Down;
  EXPECT_FALSE(c->EntryBelow);       // a Choice's bar
  EXPECT_FALSE(u1->EntryBelow);      // over a Case
  EXPECT_FALSE(u1->Right->EntryBelow);
  EXPECT_TRUE(u1->Down->EntryBelow);  // under a Case
  Icon* k2 = c->Up->Right;
  EXPECT_FALSE(k2->EntryBelow);
}

TEST(EntryPoints, NodeUnderAnotherNodeFollowsTheLineAbove) {
  // A node over a node takes the value of the icon above it.
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* h = f.Find(s, ikHeader);
  Icon* end = f.Find(s, ikEnd);
  Icon* a = CreateIcon(f.ed(), ikNode, h->X, h->Y + 100, s);
  Icon* b = CreateIcon(f.ed(), ikNode, h->X, h->Y + 200, s);
  LinkIcons(h, dDown, a);
  LinkIcons(a, dDown, b);
  LinkIcons(b, dDown, end);
  end->Y = h->Y + 300;
  MarkEntryPoints(f.ed().doc, s);
  EXPECT_TRUE(a->EntryBelow);
  EXPECT_TRUE(b->EntryBelow);
  // Under a Silhouette's header the same chain offers nothing.
  s->Kind = skSilhouette;
  MarkEntryPoints(f.ed().doc, s);
  EXPECT_FALSE(h->EntryBelow);
  EXPECT_FALSE(a->EntryBelow);
  EXPECT_TRUE(b->EntryBelow);  // over End: "any other kind"
}

TEST(EntryPoints, IconsWithoutSchemeAreLeftAlone) {
  EditFixture f;
  Icon* h = CreateIcon(f.ed(), ikHeader, 0, 0, nullptr);
  Icon* e = CreateIcon(f.ed(), ikEnd, 0, 40, nullptr);
  LinkIcons(h, dDown, e);
  MarkEntryPoints(f.ed().doc, nullptr);  // must not touch a missing scheme
  EXPECT_FALSE(h->EntryBelow);
}

TEST(EntryPoints, MarksFollowTheColumnOrder) {
  // A node over a node reads the mark of the icon above it as the column
  // order (X, then Y) finds it: already made when the icon above comes
  // first, the old one when it stands to the right.
  struct Case {
    int shiftLower;  // the lower node's X against the upper one's
    bool lowerMark;
  };
  for (const Case c : {Case{0, false}, Case{-40, true}}) {
    EditFixture f;
    Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
    Icon* h = f.Find(s, ikHeader);
    Icon* end = f.Find(s, ikEnd);
    Icon* a = CreateIcon(f.ed(), ikNode, h->X, h->Y + 100, s);
    Icon* b = CreateIcon(f.ed(), ikNode, h->X + c.shiftLower, h->Y + 200, s);
    Icon* d = CreateIcon(f.ed(), ikNode, h->X + c.shiftLower, h->Y + 300, s);
    LinkIcons(h, dDown, a);
    LinkIcons(a, dDown, b);
    LinkIcons(b, dDown, d);
    LinkIcons(d, dDown, end);
    end->X = d->X;
    end->Y = h->Y + 400;
    s->Kind = skSilhouette;  // nothing under a Silhouette's header
    a->EntryBelow = true;    // the old mark
    MarkEntryPoints(f.ed().doc, s);
    EXPECT_FALSE(a->EntryBelow) << c.shiftLower;
    EXPECT_EQ(b->EntryBelow, c.lowerMark) << c.shiftLower;
  }
}
