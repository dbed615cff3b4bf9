#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "EditFixture.h"
#include "commands/ContextMenuItems.h"
#include "commands/ContextMenuRules.h"

using namespace vlm;
using namespace vlm::test;

namespace {

using Names = std::set<QString>;

Names N(const QString& spaced) {
  Names out;
  for (const QString& s : spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts)) out.insert(s);
  return out;
}
Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}

bool IsSeparator(const QString& n) { return n.size() == 2 && n[0] == QLatin1Char('S') && n[1].isDigit(); }

// What the user sees: an item counts as shown when it and its submenu are
// shown, as usable when besides it and its submenu are enabled.
void Effective(const MenuState& st, Names* shown, Names* usable) {
  for (const ContextMenuItem& it : ContextMenuTree()) {
    const QString name = QString::fromLatin1(it.name);
    if (IsSeparator(name)) continue;
    auto self = st.items.find(name);
    if (self == st.items.end()) {
      ADD_FAILURE() << "no state for " << it.name;
      continue;
    }
    bool vis = self->second.visible, en = self->second.enabled;
    const QString parent = ContextMenuParent(name);
    if (!parent.isEmpty()) {
      const MenuItemState& p = st.items.at(parent);
      vis = vis && p.visible;
      en = en && p.enabled;
    }
    if (vis) shown->insert(name);
    if (vis && en) usable->insert(name);
  }
}

// A sheet with a Primitive (Header, Action, fork, ordinary loop, Case of a
// switch, End), a Silhouette with four Branches and a Gnome with every text kind.
struct Charts {
  EditFixture f;
  Scheme *prim = nullptr, *silh = nullptr, *gnome = nullptr;
  Icon *header = nullptr, *action = nullptr, *fork = nullptr, *loopQ = nullptr, *caseV = nullptr,
      *end = nullptr, *node = nullptr, *insertion = nullptr;
  Icon *b1 = nullptr, *bm1 = nullptr, *bm2 = nullptr, *b2 = nullptr, *address = nullptr;
  Icon *text = nullptr, *framed = nullptr, *assembly = nullptr, *pointer = nullptr, *comment2 = nullptr;

  Charts() {
    prim = f.AddScheme("New12", 10, 10);
    header = f.Find(prim, ikHeader);
    end = f.Find(prim, ikEnd);
    caseV = f.Insert("New32", header)->Down->Down;
    loopQ = f.Insert("New33", header);
    fork = f.Insert("New31", header);
    node = fork->Right;
    insertion = f.Insert("New22", header);
    action = f.Insert("New23", header);

    silh = f.AddScheme("New11", 800, 10);
    b1 = f.Find(silh, ikBranch, 0);
    b2 = f.Find(silh, ikBranch, 1);
    address = f.Find(silh, ikAddress);
    // Two more Branches between the first and the last, as "Ветка: добавить
    // справа" would leave them.
    Icon* t1 = b1->Up;
    Icon* n1 = address->Down;
    bm1 = AddBranch(t1, n1);
    bm2 = AddBranch(bm1->Up, bm1->Down->Down);

    gnome = f.AddScheme("New15", 10, 800);
    comment2 = f.Find(gnome, ikComment2);
    text = f.Insert("New58", comment2);
    framed = f.Insert("New56", comment2);
    assembly = f.Insert("New57", comment2);
    pointer = f.Insert("New48", comment2);
  }

  Icon* AddBranch(Icon* topLeft, Icon* bottomLeft) {
    Editor& ed = f.ed();
    Icon* t = CreateIcon(ed, ikNode, topLeft->X + 200, topLeft->Y, silh);
    Icon* b = CreateIcon(ed, ikBranch, t->X, t->Y + 40, silh);
    Icon* a = CreateIcon(ed, ikAddress, t->X, t->Y + 80, silh);
    Icon* n = CreateIcon(ed, ikNode, t->X, bottomLeft->Y, silh);
    Icon* oldRight = topLeft->Right;
    LinkIcons(topLeft, dRight, t);
    LinkIcons(t, dRight, oldRight);
    LinkIcons(t, dDown, b);
    LinkIcons(b, dDown, a);
    LinkIcons(a, dDown, n);
    Icon* oldBottomRight = bottomLeft->Right;
    LinkIcons(bottomLeft, dRight, n);
    if (oldBottomRight) LinkIcons(n, dRight, oldBottomRight);
    return b;
  }
};

struct Row {
  const char* what;
  std::function<void(Charts&)> select;
  int mode;
  bool assembly;
  int buffer;
  Names shown;
  Names usable;
};

// Groups of items.
const Names kTemplates = N("New11 New12 New15");
const Names kSchemeItems = N("Del07 GB1 GB2 GB3");
const Names kSubs = N("TchVV New40 Izm");
const Names kChainIns = N("New21 New23 New22 New31 New32 New33");
const Names kChainFullIns = N("New24 New25 New26 New34 New35 New51 New53 New54 New54A");
const Names kGnomeIns = N("New50 New56 New58 New48");
const Names kBlocks = N("Izm07 Izm08 Izm09");
// Operations and attachments shown in a Primitive, by mode.
const Names kPrimOpsFull = N("Izm02 Izm11 Izm03 Izm14 Izm05 New42 New45 New46 New47 New44");
const Names kPrimOpsStudy = N("Izm02 Izm11 Izm05 New42");
const Names kSilhOpsFull = kPrimOpsFull + N("Izm04 Izm15 Izm06 New43 New41");
const Names kGnomeOpsFull = N("New55 SbrRed New46 New47");
const Names kPrimAll = kSubs + kChainIns + kChainFullIns + N("New52") + kPrimOpsFull;

std::vector<Row> Rows() {
  auto sel = [](int kind, Icon* Charts::*icon) {
    return [kind, icon](Charts& c) { c.f.Select(kind, c.*icon); };
  };
  auto sheet = [](Charts& c) { c.f.ed().SelKind = selSheet; };
  auto scheme = [](Scheme* Charts::*s) {
    return [s](Charts& c) {
      c.f.SelectScheme(c.*s);
      c.f.ed().SelIcon = nullptr;
    };
  };
  return {
      {"sheet", sheet, wmFull, false, 0, kTemplates + N("Izm13 New49") + kSchemeItems,
       kTemplates + N("Izm13")},
      {"sheet, scheme in buffer", sheet, wmFull, false, 1, kTemplates + N("Izm13 New49") + kSchemeItems,
       kTemplates + N("Izm13 GB3")},
      {"sheet, block in buffer", sheet, wmFull, false, 2, kTemplates + N("Izm13 New49") + kSchemeItems,
       kTemplates + N("Izm13")},
      {"sheet, assembly editing", sheet, wmFull, true, 1, N("New49"), {}},
      {"scheme", scheme(&Charts::prim), wmFull, false, 1, kPrimAll + N("Izm13 New49") + kSchemeItems,
       N("Izm13 New49 Del07 GB1 GB2")},
      {"scheme, assembly editing", scheme(&Charts::prim), wmFull, true, 0, N("New49"), {}},
      {"Primitive entry point, full", sel(selEntryBelow, &Charts::header), wmFull, false, 0,
       kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + kChainFullIns + N("New52 TchVV Izm Izm05 Izm13 Izm07 Izm08")},
      {"Primitive entry point, study", sel(selEntryBelow, &Charts::header), wmStudy, false, 0,
       kSubs + kChainIns + N("New52") + kPrimOpsStudy + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + N("New52 TchVV Izm Izm05 Izm13 Izm07 Izm08")},
      {"Primitive entry point, demonstration", sel(selEntryBelow, &Charts::header), wmDemo, false, 0,
       kSubs + kChainIns + kPrimOpsStudy + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + N("TchVV Izm Izm05 Izm13 Izm07 Izm08")},
      {"Primitive entry point, block in buffer", sel(selEntryBelow, &Charts::header), wmStudy, false, 2,
       kSubs + kChainIns + N("New52") + kPrimOpsStudy + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + N("New52 TchVV Izm Izm05 Izm13 Izm07 Izm08 Izm09")},
      {"entry point right of a loop's Question", sel(selEntryRight, &Charts::loopQ), wmFull, false, 2,
       kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + kChainFullIns + N("New52 TchVV Izm Izm05 Izm13 Izm09")},
      {"Primitive entry point, assembly editing", sel(selEntryBelow, &Charts::header), wmFull, true, 0,
       N("New49"), {}},
      {"Gnome entry point, full", sel(selEntryBelow, &Charts::comment2), wmFull, false, 0,
       kSubs + kGnomeIns + N("New57") + kGnomeOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       kGnomeIns + N("New57 TchVV Izm Izm13 Izm07 Izm08")},
      {"Gnome entry point, study", sel(selEntryBelow, &Charts::comment2), wmStudy, false, 3,
       kSubs + kGnomeIns + N("New55") + N("Izm13 New49 DelEl") + kBlocks,
       kGnomeIns + N("TchVV Izm Izm13 Izm07 Izm08 Izm09")},
      {"Gnome entry point, demonstration", sel(selEntryBelow, &Charts::comment2), wmDemo, false, 0,
       kSubs + kGnomeIns + N("New57 New55") + N("Izm13 New49 DelEl") + kBlocks,
       kGnomeIns + N("New57 TchVV Izm Izm13 Izm07 Izm08")},
      {"Silhouette entry point", sel(selEntryBelow, &Charts::b1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       kChainIns + kChainFullIns + N("New52 TchVV Izm Izm05 Izm06 Izm13 Izm07 Izm08")},
      {"node", sel(selNode, &Charts::node), wmFull, false, 2, kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("Izm13")},
      {"Action", sel(selIcon, &Charts::action), wmFull, false, 2, kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm03 New46 New47 New44 Izm13 DelEl Izm07 Izm08 Izm09")},
      {"Action, study", sel(selIcon, &Charts::action), wmStudy, false, 0,
       kSubs + kChainIns + N("New52") + kPrimOpsStudy + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm13 DelEl Izm07 Izm08")},
      {"Insertion", sel(selIcon, &Charts::insertion), wmFull, false, 0,
       kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm03 New45 New46 New47 New44 Izm13 DelEl Izm07 Izm08")},
      {"Header", sel(selIcon, &Charts::header), wmFull, false, 2, kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm14 New45 New46 New47 Izm13 DelEl")},
      {"fork Question", sel(selIcon, &Charts::fork), wmFull, false, 2,
       kPrimAll + N("Izm13 New49 DelEl DelElVprB") + kBlocks,
       N("New40 Izm Izm02 Izm11 New46 New44 Izm13 DelEl DelElVprB")},
      {"loop Question", sel(selIcon, &Charts::loopQ), wmFull, false, 0,
       kPrimAll + N("Izm13 New49 DelEl DelElVprB") + kBlocks,
       N("New40 Izm Izm02 New46 New44 Izm13 DelEl DelElVprB")},
      {"Case", sel(selIcon, &Charts::caseV), wmFull, false, 0, kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New42 New46 New47 Izm13 DelEl")},
      {"End", sel(selIcon, &Charts::end), wmFull, false, 0, kPrimAll + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New46 New47 Izm13 DelEl")},
      {"first Branch", sel(selIcon, &Charts::b1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New43 New46 New47 Izm13 DelEl")},
      {"middle Branch with a Branch on each side", sel(selIcon, &Charts::bm1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm15 New43 New41 New46 New47 Izm13 DelEl")},
      {"Branch left of the last", sel(selIcon, &Charts::bm2), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New43 New41 New46 New47 Izm13 DelEl")},
      {"last Branch", sel(selIcon, &Charts::b2), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New43 New41 New46 New47 Izm13 DelEl")},
      {"Branch, study", sel(selIcon, &Charts::bm1), wmStudy, false, 0,
       kSubs + kChainIns + N("New52") + kPrimOpsStudy + N("Izm04 Izm06 New43") + N("Izm13 New49 DelEl") +
           kBlocks,
       N("New40 Izm New43 Izm13 DelEl")},
      {"Address", sel(selIcon, &Charts::address), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N("New52") + kSilhOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm04 New46 New47 Izm13 DelEl")},
      {"Gnome text", sel(selIcon, &Charts::text), wmFull, false, 3,
       kSubs + kGnomeIns + N("New57") + kGnomeOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New55 New46 New47 Izm13 DelEl Izm07 Izm08 Izm09")},
      {"Gnome framed text, block of a chain in buffer", sel(selIcon, &Charts::framed), wmFull, false, 2,
       kSubs + kGnomeIns + N("New57") + kGnomeOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New55 New46 New47 Izm13 DelEl Izm07 Izm08")},
      {"text assembly", sel(selIcon, &Charts::assembly), wmFull, false, 0,
       kSubs + kGnomeIns + N("New57") + kGnomeOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm SbrRed New46 New47 Izm13 DelEl Izm07 Izm08")},
      {"text assembly, demonstration", sel(selIcon, &Charts::assembly), wmDemo, false, 0,
       kSubs + kGnomeIns + N("New57 New55") + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm Izm13 DelEl Izm07 Izm08")},
      {"pointer", sel(selIcon, &Charts::pointer), wmFull, false, 0,
       kSubs + kGnomeIns + N("New57") + kGnomeOpsFull + N("Izm13 New49 DelEl") + kBlocks,
       N("New40 Izm New46 Izm13 DelEl Izm07 Izm08")},
  };
}

}  // namespace

TEST(ContextMenu, ShownAndUsableItemsBySelectionSchemeAndMode) {
  Charts c;
  for (const Row& r : Rows()) {
    SCOPED_TRACE(r.what);
    c.f.ed().WorkMode = uint8_t(r.mode);
    c.f.ed().AssemblyEditIcon = r.assembly ? c.assembly : nullptr;
    c.f.ed().BufferContent = r.buffer;
    c.f.ed().SelPart = spText1;
    r.select(c);
    MenuState st = ContextMenuState(c.f.ed());
    Names shown, usable;
    Effective(st, &shown, &usable);
    for (const QString& n : shown)
      EXPECT_TRUE(r.shown.count(n)) << "shown but should not be: " << n.toStdString();
    for (const QString& n : r.shown)
      EXPECT_TRUE(shown.count(n)) << "hidden but should be shown: " << n.toStdString();
    for (const QString& n : usable)
      EXPECT_TRUE(r.usable.count(n)) << "usable but should not be: " << n.toStdString();
    for (const QString& n : r.usable)
      EXPECT_TRUE(usable.count(n)) << "not usable but should be: " << n.toStdString();
    for (const char* sep : {"S1", "S2", "S3", "S4", "S5"}) EXPECT_TRUE(st.items.at(QString::fromLatin1(sep)).visible);
    EXPECT_EQ(c.f.ed().SelPart, spNone);
  }
}

TEST(ContextMenu, DeleteCaption) {
  Charts c;
  struct Case {
    int kind;
    Icon* icon;
    const char* caption;  // nullptr: left as designed
  };
  const Case cases[] = {
      {selIcon, c.action, "Икона: \"Действие\" удалить"},
      {selIcon, c.end, "Икона: \"Конец\" удалить, образовать бесконечный цикл"},
      {selIcon, c.fork, "Икона: \"Вопрос\" и правый выход удалить"},
      {selIcon, c.pointer, "Икона: \"Запоминатель\" удалить"},
      {selIcon, c.pointer->Right, "Икона: \"Запоминатель\" удалить"},
      {selIcon, c.b1, "Икона: \"Ветка\" удалить"},
      {selIcon, c.text, "Икона: \"Текст\" удалить"},
      {selNode, c.node, "Икона: удалить"},
      {selEntryBelow, c.header, "Икона: удалить"},
      {selEntryRight, c.loopQ, "Икона: удалить"},
      {selSheet, c.action, nullptr},
      {selScheme, c.action, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption ? k.caption : "hidden");
    c.f.Select(k.kind, k.icon);
    MenuState st = ContextMenuState(c.f.ed());
    EXPECT_EQ(st.items.at(QStringLiteral("DelEl")).caption,
              k.caption ? QString::fromUtf8(k.caption) : QString());
    EXPECT_TRUE(st.items.at(QStringLiteral("DelElVprB")).caption.isEmpty());
  }
}

TEST(ContextMenu, TreeHasEveryItemOnceWithItsCaptions) {
  std::set<QString> names;
  int seps = 0;
  for (const ContextMenuItem& it : ContextMenuTree()) {
    EXPECT_TRUE(names.insert(QString::fromLatin1(it.name)).second) << it.name;
    if (QString::fromUtf8(it.caption) == QLatin1String("-")) ++seps;
  }
  EXPECT_EQ(seps, 5);
  EXPECT_EQ(names.size(), 60u);
  for (const QString& item : InsertionItems()) EXPECT_EQ(ContextMenuParent(item), QStringLiteral("TchVV"));
  auto caption = [](const char* name) {
    for (const ContextMenuItem& it : ContextMenuTree())
      if (QLatin1String(it.name) == QLatin1String(name)) return QString::fromUtf8(it.caption);
    return QString();
  };
  EXPECT_EQ(caption("New49"), QStringLiteral("Схема: с рамкой  вокруг <--> без"));
  EXPECT_EQ(caption("New55"), QStringLiteral("Текст: с рамкой  вокруг <--> без"));
  EXPECT_EQ(caption("Izm06"), QStringLiteral("Точка ввода: заземлить лиану. Новый \"Адрес\""));
}

TEST(ContextMenu, OpensOnlyWhileEditingIsPossible) {
  EditFixture f;
  Scheme* s = f.AddScheme("New12");
  Editor& ed = f.ed();
  ed.ChangeChecked = true;
  ed.SelKind = selSheet;
  EXPECT_TRUE(ContextMenuMayOpen(ed));
  ed.ChangeChecked = false;  // "Изменение" off
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.ChangeChecked = true;
  ed.CurrentCopy = ed.LastCopy - 1;  // an older copy is shown
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.CurrentCopy = ed.LastCopy;
  ed.PendingPick = 5;
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.PendingPick = 0;
  ed.AssemblyEditIcon = f.Find(s, ikHeader);
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.AssemblyEditIcon = nullptr;
  FreeSheet(ed);
  EXPECT_FALSE(ContextMenuMayOpen(ed));
}
