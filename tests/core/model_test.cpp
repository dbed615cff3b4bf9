/*
 * Tests for the sheet model's basic operations: the unit size the default font gives, the choice
 * of new identifiers, the default texts and extents of new icons, linking and walking lines,
 * destroying icons and schemes together with their side icons and the references to them, freeing
 * a sheet, the line helpers, measuring icons and the comma-separated text codec. Each test makes
 * its own TestEditor, opens a sheet where the operation needs one, builds a few icons through
 * CreateScheme and CreateIcon and checks their fields directly.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/Ops.h"
#include "model/CommaList.h"

using namespace vlm;
using namespace vlm::test;

TEST(Units, DefaultFontGivesUnit21) {
  TestEditor t;
  // With the default font the unit is 21 pixels and the half unit 11, half of 21 rounded up; tests
  // below write extents from this 21, such as 6 * 21.
  EXPECT_EQ(t->doc.UnitSize, 21);
  EXPECT_EQ(t->doc.HalfUnit, 11);
}

TEST(NewIdTest, SmallestFreeAndReuse) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  // The scheme is made first and takes 1, and the two icons take 2 and 3: each new object gets the
  // smallest identifier no object holds.
  EXPECT_EQ(s->Id, 1u);
  Icon* a = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* b = CreateIcon(*t, ikAction, 0, 0, s);
  EXPECT_EQ(a->Id, 2u);
  EXPECT_EQ(b->Id, 3u);
  // Each direct write to an Id is followed by IdsChanged before NewId is asked. Here the ids
  // become 1, 3 and 4, so 2 is the smallest free.
  a->Id = 4;
  t->doc.IdsChanged();
  EXPECT_EQ(NewId(t->doc), 2u);
  // With b gone and a back on 2, the ids are 1 and 2 and the answer is 3.
  DestroyIcon(*t, b);
  a->Id = 2;
  t->doc.IdsChanged();
  EXPECT_EQ(NewId(t->doc), 3u);
  // Moving the scheme to 7 frees 1, which comes before any larger gap.
  s->Id = 7;
  t->doc.IdsChanged();
  EXPECT_EQ(NewId(t->doc), 1u);
  // Damaged sheets: repeated and huge identifiers.
  s->Id = 1;
  // Both objects on 1: the duplicate counts once and 2 is the answer.
  a->Id = 1;
  t->doc.IdsChanged();
  EXPECT_EQ(NewId(t->doc), 2u);
  // Ids at the very top of the unsigned 32-bit range leave 1 free, and NewId returns it rather
  // than going past the largest.
  s->Id = 4294967295u;
  a->Id = 4294967294u;
  t->doc.IdsChanged();
  EXPECT_EQ(NewId(t->doc), 1u);
}

TEST(CreateIconTest, InitialTextsAndExtents) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  for (int i = 0; i < 10; ++i) CreateIcon(*t, ikNode, 0, 0, s);  // ids 2..11
  Icon* in = CreateIcon(*t, ikInput, 0, 0, s);
  // The Input is the twelfth object after the scheme, so it gets 12, and both of its default texts
  // end with that number.
  EXPECT_EQ(in->Id, 12u);
  EXPECT_EQ(in->Text1, QStringLiteral("?_Ввод_Откуда_12"));
  EXPECT_EQ(in->Text2, QStringLiteral("??_Ввод_Что_12"));
  Icon* end = CreateIcon(*t, ikEnd, 0, 0, s);
  EXPECT_EQ(end->Text1, QStringLiteral("Конец"));
  Icon* node = CreateIcon(*t, ikNode, 0, 0, s);
  // A node starts with no text and no width left of its line.
  EXPECT_TRUE(node->Text1.isEmpty());
  EXPECT_EQ(node->DxLeft, 0);
  Icon* c2 = CreateIcon(*t, ikComment2, 0, 0, s);
  EXPECT_EQ(c2->DxLeft, 0);
  // A Comment2 reaches only to the right, six units (6 * 21 = 126); a Comment is centred, 63 = 3 *
  // 21 on each side.
  EXPECT_EQ(c2->DxRight, 6 * 21);
  Icon* c = CreateIcon(*t, ikComment, 0, 0, s);
  EXPECT_EQ(c->DxLeft, -63);
  EXPECT_EQ(c->DxRight, 63);
  Icon* as = CreateIcon(*t, ikTextAssembly, 0, 0, s);
  EXPECT_EQ(as->AssemblyData, QStringLiteral("Sborka.txt,Sborka.txt"));
}

TEST(Links, LinkAndWalk) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  Icon* a = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* b = CreateIcon(*t, ikAction, 0, 0, s);
  LinkIcons(a, dDown, b);
  // WalkToEnd follows one direction until the link runs out: down from a it stops at b, up from b
  // at a.
  EXPECT_EQ(WalkToEnd(a, dDown), b);
  EXPECT_EQ(WalkToEnd(b, dUp), a);
  // A direction outside 0..3, here 7, moves nowhere and gives back the start icon.
  EXPECT_EQ(WalkToEnd(a, 7), a);
}

TEST(Destroy, SideIconsOuterFirstAndNeighboursUnlinked) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  Icon* top = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* act = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* bottom = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* inner = CreateIcon(*t, ikLeftComment, 0, 0, s);
  Icon* outer = CreateIcon(*t, ikLeftComment, 0, 0, s);
  Icon* par = CreateIcon(*t, ikParameters, 0, 0, s);
  LinkIcons(top, dDown, act);
  LinkIcons(act, dDown, bottom);
  LinkIcons(act, dLeft, inner);
  LinkIcons(inner, dLeft, outer);
  LinkIcons(act, dRight, par);
  Icon* jumper = CreateIcon(*t, ikAddress, 0, 0, s);
  jumper->Jump = act;
  // act carries two left comments in a row and Parameters on its right, and jumper points at it.
  // Destroying act takes its three side icons too: of seven icons only top, bottom and jumper are
  // left.
  DestroyIcon(*t, act);
  EXPECT_EQ(t->doc.IconList.size(), 3u);
  // The links of act's neighbours back to it are cleared, and so is jumper's Jump, so none of them
  // is left pointing at the destroyed icon.
  EXPECT_EQ(top->Down, nullptr);
  EXPECT_EQ(bottom->Up, nullptr);
  EXPECT_EQ(jumper->Jump, nullptr);
}

// Destroying many at once: an icon and its own side icons in one batch, in
// either order, go once each (the sanitizer build catches a freed one read).
TEST(Destroy, BatchHoldingSideIconsAndTheirOwner) {
  // Both orders are run: the owner before its side icons, and the side icons before their owner.
  for (const bool sidesFirst : {false, true}) {
    TestEditor t;
    t.NewSheet();
    Scheme* s = CreateScheme(t->doc, skPrimitive);
    Icon* top = CreateIcon(*t, ikAction, 0, 0, s);
    Icon* act = CreateIcon(*t, ikAction, 0, 0, s);
    Icon* left = CreateIcon(*t, ikLeftComment, 0, 0, s);
    Icon* par = CreateIcon(*t, ikParameters, 0, 0, s);
    Icon* right = CreateIcon(*t, ikRightComment, 0, 0, s);
    LinkIcons(top, dDown, act);
    LinkIcons(act, dLeft, left);
    LinkIcons(act, dRight, par);
    LinkIcons(par, dRight, right);
    const std::vector<Icon*> batch =
        sidesFirst ? std::vector<Icon*>{right, left, act, par} : std::vector<Icon*>{act, left, par, right};
    // left, par and right are side icons that destroying act would take anyway, and right hangs
    // off par, so the batch names icons an earlier destruction has already taken.
    DestroyIcons(*t, batch);
    // Of five icons only top remains, and its Down link to act is cleared.
    ASSERT_EQ(t->doc.IconList.size(), 1u);
    EXPECT_EQ(t->doc.IconList[0].get(), top);
    EXPECT_EQ(top->Down, nullptr);
  }
}

TEST(Destroy, DropAssemblyRefsOnlyTensOfId) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  Icon* as = CreateIcon(*t, ikTextAssembly, 0, 0, s);
  for (int i = 0; i < 4; ++i) CreateIcon(*t, ikNode, 0, 0, s);
  // as takes 2 and the four nodes 3 to 6, so the Action gets 7.
  Icon* seven = CreateIcon(*t, ikAction, 0, 0, s);
  ASSERT_EQ(seven->Id, 7u);
  as->AssemblyData = EncodeCommaList({"70", "71", "70", "7", "72", "700", "79", "0", "3"});
  // Destroying 7 drops the items whose value divided by ten is 7. The first two entries stay
  // whatever they say; of the rest 70, 72 and 79 go, while 7 (tens 0), 700 (tens 70), 0 and 3
  // stay.
  DestroyIcon(*t, seven);
  EXPECT_EQ(DecodeCommaList(as->AssemblyData), (QStringList{"70", "71", "7", "700", "0", "3"}));
}

TEST(Destroy, SchemeKeepsOthersOrder) {
  TestEditor t;
  t.NewSheet();
  Scheme* a = CreateScheme(t->doc, skPrimitive);
  Scheme* b = CreateScheme(t->doc, skPrimitive);
  Icon* i0 = CreateIcon(*t, ikAction, 0, 0, a);
  Icon* i1 = CreateIcon(*t, ikAction, 0, 0, b);
  CreateIcon(*t, ikAction, 0, 0, a);
  Icon* i3 = CreateIcon(*t, ikAction, 0, 0, b);
  CreateIcon(*t, ikAction, 0, 0, a);
  (void)i0;
  // Icons of a and b are interleaved in the list; destroying a removes its three and leaves b's
  // two in their old order, with b alone in the scheme list.
  DestroyScheme(*t, a);
  ASSERT_EQ(t->doc.IconList.size(), 2u);
  EXPECT_EQ(t->doc.IconList[0].get(), i1);
  EXPECT_EQ(t->doc.IconList[1].get(), i3);
  EXPECT_EQ(t->doc.SchemeList.size(), 1u);
}

TEST(SheetLife, FreeWithoutSheetResetsFont) {
  TestEditor t;
  QFont big(QStringLiteral("Arial"));
  big.setPixelSize(30);
  // A 30-pixel font makes the unit larger than 21.
  ApplyGraphicsFont(*t, big);
  EXPECT_GT(t->doc.UnitSize, 21);
  t->selection.SelKind = selIcon;
  // No sheet was ever opened; FreeSheet still puts the unit back to 21 and clears the selection.
  FreeSheet(*t);
  EXPECT_EQ(t->doc.UnitSize, 21);
  EXPECT_EQ(t->selection.SelKind, selNone);
}

TEST(Navigation, UnlinkSameLineAllNodes) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  Icon* a = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* b = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* c = CreateIcon(*t, ikNode, 0, 0, s);
  LinkIcons(a, dDown, b);
  // b's Up is pointed at c, not at a, so the two sides of the link disagree.
  b->Up = c;
  // UnlinkDir clears a's Down and also the Up of the icon it named, even though that Up names c.
  UnlinkDir(a, dDown);
  EXPECT_EQ(a->Down, nullptr);
  EXPECT_EQ(b->Up, nullptr);

  Icon* n1 = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* n2 = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* act = CreateIcon(*t, ikAction, 0, 0, s);
  LinkIcons(n1, dRight, n2);
  LinkIcons(n2, dRight, act);
  // AllNodesOnLine looks at the whole line through the icon along the direction's axis: the
  // horizontal line through n1 holds act, so dLeft and dRight both give false, while the vertical
  // one holds n1 alone and gives true.
  EXPECT_FALSE(AllNodesOnLine(n1, dLeft));
  EXPECT_FALSE(AllNodesOnLine(n1, dRight));
  EXPECT_TRUE(AllNodesOnLine(n1, dUp));
  Icon* lone = CreateIcon(*t, ikNode, 0, 0, s);
  // A node with no links is a line of nodes by itself in each of the four directions.
  for (int d = 0; d < 4; ++d) EXPECT_TRUE(AllNodesOnLine(lone, d));

  Icon* col[5];
  for (auto& e : col) e = CreateIcon(*t, ikAction, 5, 0, s);
  for (int i = 0; i < 4; ++i) LinkIcons(col[i], dDown, col[i + 1]);
  Icon* side = CreateIcon(*t, ikParameters, 5, 0, s);
  LinkIcons(col[2], dRight, side);
  // SetLineX moves every icon of the vertical line through col[2], col[0] to col[4], to x 40, but
  // not the side icon hanging off it.
  SetLineX(col[2], 40);
  for (auto& e : col) EXPECT_EQ(e->X, 40);
  EXPECT_EQ(side->X, 5);
  // SameLine holds for the two ends of the column and not for the side icon, which stands on
  // another line.
  EXPECT_TRUE(SameLine(col[0], dUp, col[4]));
  EXPECT_FALSE(SameLine(col[0], dUp, side));
}

TEST(Navigation, FindOwnBranchFromAddress) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skSilhouette);
  // top line: n1 - n2; branch b1 under n1, b2 under n2; address a1 under b1 jumps to b2.
  Icon* n1 = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* n2 = CreateIcon(*t, ikNode, 0, 0, s);
  Icon* b1 = CreateIcon(*t, ikBranch, 0, 0, s);
  Icon* b2 = CreateIcon(*t, ikBranch, 0, 0, s);
  Icon* act = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* a1 = CreateIcon(*t, ikAddress, 0, 0, s);
  LinkIcons(n1, dRight, n2);
  LinkIcons(n1, dDown, b1);
  LinkIcons(n2, dDown, b2);
  LinkIcons(b1, dDown, act);
  LinkIcons(act, dDown, a1);
  a1->Jump = b2;
  // FindOwnBranch climbs the column an icon hangs from up to its Branch: from a1 and from act it
  // reaches b1, and a1's Jump to b2 doesn't change the answer.
  EXPECT_EQ(FindOwnBranch(a1), b1);
  EXPECT_EQ(FindOwnBranch(act), b1);
  Icon* orphan = CreateIcon(*t, ikAction, 0, 0, s);
  // An icon with no links has no Branch and gets nullptr.
  EXPECT_EQ(FindOwnBranch(orphan), nullptr);
}

TEST(Sizing, HeaderOfWorkedExample) {
  TestEditor t;
  t.NewSheet();
  Scheme* s = CreateScheme(t->doc, skPrimitive);
  Icon* h = CreateIcon(*t, ikHeader, 100, 60, s);
  h->DxLeft = -63;
  h->DxRight = 63;
  h->Text1 = QStringLiteral("?_Заголовок_2");
  // At unit 21 a one-line header measures -10 above its centre and 11 below.
  MeasureIcon(*t, h);
  EXPECT_EQ(h->DyTop, -10);
  EXPECT_EQ(h->DyBottom, 11);
  // An End is measured as it is created: its width is its text's width plus one unit, split so the
  // left part is equal to the right or one pixel larger.
  Icon* e = CreateIcon(*t, ikEnd, 100, 103, s);
  EXPECT_EQ(e->DyTop, -11);
  EXPECT_EQ(e->DyBottom, 11);
  EXPECT_EQ(e->DxRight - e->DxLeft, t.measurer->TextWidth(QStringLiteral("Конец")) + 21);
  EXPECT_LE(-e->DxLeft - e->DxRight, 1);
  EXPECT_GE(-e->DxLeft - e->DxRight, 0);
  Icon* empty = CreateIcon(*t, ikAction, 0, 0, s);
  Icon* one = CreateIcon(*t, ikAction, 0, 0, s);
  // An emptied text is measured as tall as a one-line text, not as zero lines.
  empty->Text1.clear();
  MeasureIcon(*t, empty);
  EXPECT_EQ(empty->DyBottom - empty->DyTop, one->DyBottom - one->DyTop);
}

TEST(CommaListTest, Cases) {
  struct Case {
    QStringList items;
    QString encoded;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", "", ""}, ",,"},
      {{"a b"}, "\"a b\""},
      {{"x\"y", "c,d", "plain"}, "\"x\"\"y\",\"c,d\",plain"},
      {{"\"a b\""}, "\"\"\"a b\"\"\""},
  };
  // Each case is encoded and, unless its list is empty, decoded back to the same list; a single
  // empty item is written as two quotes so it differs from the empty list.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeCommaList(c.items), c.encoded);
    if (!c.items.isEmpty()) {
      EXPECT_EQ(DecodeCommaList(c.encoded), c.items) << c.encoded.toStdString();
    }
  }
  // A comma at the very end adds an empty item but a comma followed by spaces adds none; spaces
  // around items are trimmed; text right after a closing quote starts a new item; an opening quote
  // with no closing one takes the rest.
  EXPECT_EQ(DecodeCommaList("a,"), (QStringList{"a", ""}));
  EXPECT_EQ(DecodeCommaList("a, "), (QStringList{"a"}));
  EXPECT_EQ(DecodeCommaList("  a  ,  b "), (QStringList{"a", "b"}));
  EXPECT_EQ(DecodeCommaList("\"ab\"cd"), (QStringList{"ab", "cd"}));
  EXPECT_EQ(DecodeCommaList("\"open"), (QStringList{"open"}));
  // LinesToComma splits on CR LF, LF or a lone CR, drops the empty piece after a final line end
  // and quotes the line holding a space; CommaToLines ends every line with CR LF.
  EXPECT_EQ(LinesToComma("one two\r\nthree\nfour\r"), "\"one two\",three,four");
  EXPECT_EQ(CommaToLines("a,\"b c\""), "a\r\nb c\r\n");
}
