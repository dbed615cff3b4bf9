/*
 * Inserts each scheme template through EditFixture and checks what the editor builds: icons in
 * creation order, two-way links and no others, the head icon, the Silhouette first Branch's Jump,
 * the selection, bounds, status line and CopyFiles count. Further tests cover a Branch's text,
 * insertion with no sheet, and switching a free text's frame.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "EditFixture.h"

using namespace vlm;
using namespace vlm::test;

namespace {

struct TemplateCase {
  MenuItem item;
  std::vector<int> kinds;                         // creation order
  std::vector<std::tuple<int, int, int>> links;   // (from index, direction, to index)
  // Index into kinds of the icon expected to have SchemeHead set and to be selected after
  // insertion: 0 for Header-led templates, 1 for Gnome's middle Comment2.
  int head;
  const char* name;
  uint8_t schemeKind;
};

// The last row uses Refresh to check that a menu item that is not a template insert still yields a
// Gnome.
const TemplateCase kTemplates[] = {
    {MenuItem::InsertPrimitive, {ikHeader, ikEnd}, {{0, dDown, 1}}, 0, "Примитив", skPrimitive},
    {MenuItem::InsertSilhouette,
     {ikHeader, ikNode, ikBranch, ikAddress, ikNode, ikNode, ikNode, ikNode, ikBranch, ikEnd},
     {{0, dDown, 1}, {1, dDown, 2}, {2, dDown, 3}, {3, dDown, 4}, {4, dLeft, 5}, {5, dUp, 6}, {6, dRight, 1},
      {1, dRight, 7}, {7, dDown, 8}, {8, dDown, 9}},
     0, "Силуэт", skSilhouette},
    {MenuItem::InsertGnome, {ikNode, ikComment2, ikNode}, {{0, dDown, 1}, {1, dDown, 2}}, 1, "Гном", skGnome},
    {MenuItem::Refresh /* any other item */, {ikNode, ikComment2, ikNode}, {{0, dDown, 1}, {1, dDown, 2}}, 1, "Гном", skGnome},
};

}  // namespace

TEST(Templates, EachTemplateIconsLinksSelectionMessageCopy) {
  for (const TemplateCase& c : kTemplates) {
    SCOPED_TRACE(c.item);
    EditFixture f;
    Scheme* s = f.AddScheme(c.item, 140, 90);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind, c.schemeKind);
    std::vector<Icon*> icons = f.ed().doc.SchemeIcons(s);
    ASSERT_EQ(icons.size(), c.kinds.size());
    ASSERT_EQ(f.ed().doc.IconList.size(), c.kinds.size());
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->Kind, c.kinds[i]) << i;
    int linkCount = 0;
    // Each link is checked from both ends: (4, dLeft, 5) needs icons[4]->Link(dLeft) == icons[5]
    // and icons[5]->Link(Opposite(dLeft)) == icons[4].
    for (auto [a, d, b] : c.links) {
      EXPECT_EQ(icons[a]->Link(d), icons[b]) << a << "->" << b;
      EXPECT_EQ(icons[b]->Link(Opposite(d)), icons[a]) << b << "<-" << a;
    }
    // Every link is seen once from each of its two icons, so a Primitive's single link counts 2;
    // any extra link pushes the total past 2 * links.size().
    for (Icon* e : icons)
      for (int d = dLeft; d <= dDown; ++d) linkCount += e->Link(d) != nullptr;
    EXPECT_EQ(linkCount, int(2 * c.links.size())) << "no links beyond the template's";
    for (size_t i = 0; i < icons.size(); ++i) {
      EXPECT_EQ(icons[i]->SchemeHead, int(i) == c.head) << i;
      // The layout names what leads into each Branch: for the first Branch of
      // a Silhouette that is the Header above its top-line node.
      const bool firstBranch = c.schemeKind == skSilhouette && i == 2;
      EXPECT_EQ(icons[i]->Jump, firstBranch ? icons[0] : nullptr) << i;
    }
    EXPECT_EQ(f.ed().selection.SelKind, selIcon);
    EXPECT_EQ(f.ed().selection.SelIcon, icons[c.head]);
    EXPECT_EQ(f.ed().selection.SelScheme, s);
    EXPECT_EQ(f.ed().selection.SelPart, spText1);
    EXPECT_EQ(s->BoundLeft, 140);
    EXPECT_EQ(s->BoundTop, 90);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Вставлена схема - \"") + QString::fromUtf8(c.name) + "\"");
    EXPECT_EQ(f.CopyFiles(), 1);
    EXPECT_EQ(f.ed().history.LastCopy, 1);
    EXPECT_EQ(f.t.host.textsShown, 1);
  }
}

TEST(Templates, SilhouetteBranchTextsCarryTheirIds) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
  Icon* b1 = f.Find(s, ikBranch);
  // The expected text is built from b1->Id, so the Branch's text must end with its own Id,
  // whatever that Id is.
  EXPECT_EQ(b1->Text1, QStringLiteral("?_Ветка_") + QString::number(b1->Id));
}

TEST(Templates, NothingWithoutSheet) {
  EditFixture f;
  FreeSheet(f.ed());
  // After FreeSheet, AddScheme returns null and no icons or copies appear.
  EXPECT_EQ(f.AddScheme(MenuItem::InsertPrimitive), nullptr);
  EXPECT_TRUE(f.ed().doc.IconList.empty());
  EXPECT_EQ(f.CopyFiles(), 0);
}

TEST(Templates, TextFrameSwitchesKindKeepsIdentity) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertGnome);
  Icon* c = f.Find(s, ikComment2);
  Icon* text = f.Insert(MenuItem::InsertUnframedText, c);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->Kind, ikText);
  const uint32_t id = text->Id;
  const QString t1 = text->Text1;
  Icon* up = text->Up;
  Icon* down = text->Down;
  // Taken before toggling and compared after two toggles, so switching the frame must not change
  // the copy count.
  const int copies = f.CopyFiles();
  f.Select(selIcon, text);
  // Only Kind changes; Id, Text1 and the Up/Down links stay, so the icon is altered in place
  // rather than replaced.
  EXPECT_TRUE(ToggleTextFrame(f.ed()));
  EXPECT_EQ(text->Kind, ikFramedText);
  EXPECT_EQ(text->Id, id);
  EXPECT_EQ(text->Text1, t1);
  EXPECT_EQ(text->Up, up);
  EXPECT_EQ(text->Down, down);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Изменена рамка к тексту"));
  EXPECT_TRUE(ToggleTextFrame(f.ed()));
  EXPECT_EQ(text->Kind, ikText);
  EXPECT_EQ(f.CopyFiles(), copies);
  // Not a free text: nothing happens.
  f.Select(selIcon, c);
  EXPECT_FALSE(ToggleTextFrame(f.ed()));
  EXPECT_EQ(c->Kind, ikComment2);
}
