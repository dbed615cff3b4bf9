/*
 * Checks which context-menu items the field shows and enables, using one Charts sheet that holds a
 * Primitive, a Silhouette and a Gnome. Each Row selects something, sets the work mode, assembly
 * editing and buffer content, and asks ContextMenuState for the menu. Effective then folds each
 * item's flags with its submenu's flags, and the result is compared both ways with the Row's
 * expected sets. Charts is built once per test and shared by all rows, so rows change only editor
 * state, never icons. Further tests cover the DeleteIcon caption per selection, the shape and
 * captions of the menu tree, and the conditions under which ContextMenuMayOpen lets the menu open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "EditFixture.h"
#include "commands/Insertion.h"
#include "draw/MenuItems.h"
#include "commands/ContextMenuRules.h"

using namespace vlm;
using namespace vlm::test;

namespace {

using Names = std::set<MenuItem>;

// Items by their enumerators' names, separated by blanks.
Names N(const char* spaced) {
  // Each word is matched against every entry of MenuEntries. Because the result is a set, a
  // repeated word adds nothing.
  Names out;
  for (const QString& s : QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    bool found = false;
    for (const MenuEntry& e : MenuEntries())
      if (s == QLatin1String(e.name)) {
        out.insert(e.item);
        found = true;
      }
    // A word that names no entry reports a nonfatal failure and is skipped, so a typo in an
    // expected set fails the test instead of silently shrinking the set.
    if (!found) ADD_FAILURE() << "no item " << s.toStdString();
  }
  return out;
}
// Single-item overload, used where the item is written as an enumerator rather than parsed from
// text.
Names N(MenuItem item) { return {item}; }
// Set union: a is taken by value, so neither operand changes and expressions like kTemplates +
// N(...) build a new set.
Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}

bool InContextMenu(const MenuEntry& e) {
  // Counts only two levels, items directly under FieldMenu and items of a submenu that hangs
  // directly under FieldMenu.
  return e.parent == MenuItem::FieldMenu || MenuParent(e.parent) == MenuItem::FieldMenu;
}

// What the user sees: an item counts as shown when it and its submenu are
// shown, as usable when besides it and its submenu are enabled.
void Effective(const MenuState& st, Names* shown, Names* usable) {
  for (const MenuEntry& it : MenuEntries()) {
    // Separators are left out because they have no shown/usable meaning here; the main test checks
    // them on their own raw flags.
    if (!InContextMenu(it) || it.shape == MenuShape::Separator) continue;
    const MenuItem name = it.item;
    auto self = st.items.find(name);
    // Every context-menu item must have an entry in the state map; a missing one is reported and
    // left out of both sets.
    if (self == st.items.end()) {
      ADD_FAILURE() << "no state for " << it.name;
      continue;
    }
    bool vis = self->second.visible, en = self->second.enabled;
    const MenuItem parent = it.parent;
    // Top-level items have FieldMenu as parent, which is not looked up. For a submenu item, at()
    // requires the submenu's own state to exist.
    if (parent != MenuItem::FieldMenu) {
      const MenuItemState& p = st.items.at(parent);
      // Example: an enabled, visible item whose submenu is hidden ends up neither shown nor
      // usable, and an item whose submenu is disabled is shown but not usable.
      vis = vis && p.visible;
      en = en && p.enabled;
    }
    if (vis) shown->insert(name);
    // Usable implies shown, so every expected usable set must be a subset of the shown one.
    if (vis && en) usable->insert(name);
  }
}

// A sheet with a Primitive (Header, Action, fork, ordinary loop, Case of a
// switch, End), a Silhouette with four Branches and a Gnome with every text kind.
struct Charts {
  // Owns the editor and document; every pointer below points into its icon list.
  EditFixture f;
  Scheme *prim = nullptr, *silh = nullptr, *gnome = nullptr;
  Icon *header = nullptr, *action = nullptr, *fork = nullptr, *loopQ = nullptr, *caseV = nullptr,
      *end = nullptr, *node = nullptr, *insertion = nullptr;
  Icon *b1 = nullptr, *bm1 = nullptr, *bm2 = nullptr, *b2 = nullptr, *address = nullptr;
  Icon *text = nullptr, *framed = nullptr, *assembly = nullptr, *pointer = nullptr, *comment2 = nullptr;

  // Every Insert goes just below the header, so the last inserted ends up on top: the chain reads
  // Header, Action, Insertion, fork, loop, switch, End. The switch's returned icon goes Down to a
  // node and then Down again to its first Case, and the fork Question's Right is the node at the
  // top of its right lane.
  Charts() {
    prim = f.AddScheme(MenuItem::InsertPrimitive, 10, 10);
    header = f.Find(prim, ikHeader);
    end = f.Find(prim, ikEnd);
    caseV = f.Insert(MenuItem::InsertSwitch, header)->Down->Down;
    loopQ = f.Insert(MenuItem::InsertLoop, header);
    fork = f.Insert(MenuItem::InsertFork, header);
    node = fork->Right;
    insertion = f.Insert(MenuItem::InsertInsertion, header);
    action = f.Insert(MenuItem::InsertAction, header);

    silh = f.AddScheme(MenuItem::InsertSilhouette, 800, 10);
    // Index 0 and 1 pick the Silhouette's first and last Branch. The Address is found as well, and
    // its Down is the node on the bottom line under the first Branch.
    b1 = f.Find(silh, ikBranch, 0);
    b2 = f.Find(silh, ikBranch, 1);
    address = f.Find(silh, ikAddress);
    // Two more Branches between the first and the last, as "Ветка: добавить
    // справа" would leave them.
    Icon* t1 = b1->Up;
    Icon* n1 = address->Down;
    // bm1 is spliced right of the first column. bm2 is spliced right of bm1, using bm1's top node
    // and bm1's bottom node (two steps below the Branch), so the columns read b1, bm1, bm2, b2.
    bm1 = AddBranch(t1, n1);
    bm2 = AddBranch(bm1->Up, bm1->Down->Down);

    gnome = f.AddScheme(MenuItem::InsertGnome, 10, 800);
    comment2 = f.Find(gnome, ikComment2);
    // Each text goes just below Comment2, so the chain reads Comment2, pointer, assembly, framed,
    // text. The pointer's Right is its Mnemo.
    text = f.Insert(MenuItem::InsertUnframedText, comment2);
    framed = f.Insert(MenuItem::InsertFramedText, comment2);
    assembly = f.Insert(MenuItem::InsertTextAssembly, comment2);
    pointer = f.Insert(MenuItem::InsertMemory, comment2);
  }

  // Builds one Silhouette column: a top node 200 right of topLeft, a Branch 40 below it and an
  // Address 80 below it, and a bottom node level with bottomLeft. The column is spliced into the
  // top line between topLeft and its old right neighbour, and into the bottom line after
  // bottomLeft. It returns the new Branch.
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
    // When bottomLeft ended its line, the new bottom node becomes the new end of that line.
    if (oldBottomRight) LinkIcons(n, dRight, oldBottomRight);
    return b;
  }
};

struct Row {
  // Label for SCOPED_TRACE, so a failure names the row.
  const char* what;
  // Applied to the shared Charts after mode, assembly and buffer are set.
  std::function<void(Charts&)> select;
  int mode;
  // When true, c.assembly is made the icon under assembly editing.
  bool assembly;
  // Stored as BufferContent. By the row labels, 1 is a scheme and 2 a block of a chain. At Gnome
  // places PasteBlock is usable with 3 but not with 2.
  int buffer;
  // Expected effective sets. Each is compared both ways, so an extra item and a missing item both
  // fail.
  Names shown;
  Names usable;
};

// Groups of items.
const Names kTemplates = N("InsertSilhouette InsertPrimitive InsertGnome");
const Names kSchemeItems = N("DeleteScheme CutScheme CopyScheme PasteScheme");
const Names kSubs = N("InsertMenu AttachMenu OperationMenu");
const Names kChainIns = N("InsertComment InsertAction InsertInsertion InsertFork InsertSwitch InsertLoop");
const Names kChainFullIns = N("InsertShelf InsertInput InsertOutput InsertSwitchingLoop InsertForLoop InsertParallelProcess InsertTimerStart InsertWaitLoop InsertPeriod");
const Names kGnomeIns = N("InsertGnomeComment InsertFramedText InsertUnframedText InsertMemory");
const Names kBlocks = N("CutBlock CopyBlock PasteBlock");
// Operations and attachments shown in a Primitive, by mode.
const Names kPrimOpsFull = N("SwapQuestionExits SwapForkExits ToggleActionInsertion ToggleProcedureFunction ReplantLiana AddCaseRight AttachParameters AttachLeftComment AttachRightComment AttachTimerSync");
// The study and demonstration modes keep only these four operations; the attachments and toggles
// drop out.
const Names kPrimOpsStudy = N("SwapQuestionExits SwapForkExits ReplantLiana AddCaseRight");
const Names kSilhOpsFull = kPrimOpsFull + N("ChooseAddressBranch SwapBranchRight GroundLiana AddBranchRight AddBranchEntry");
const Names kGnomeOpsFull = N("ToggleTextFrame EditAssemblyLine AttachLeftComment AttachRightComment");
// Everything a Primitive shows in full mode; most Primitive rows build their expected shown set
// from it.
const Names kPrimAll = kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kPrimOpsFull;

std::vector<Row> Rows() {
  // The selected icon is named as a pointer to a Charts member, so the table can be built before
  // any Charts exists. It is bound only when select runs.
  auto sel = [](int kind, Icon* Charts::*icon) {
    return [kind, icon](Charts& c) { c.f.Select(kind, c.*icon); };
  };
  // Sets only SelKind, so the SelScheme and SelIcon left by the previous row stay as they were.
  auto sheet = [](Charts& c) { c.f.ed().selection.SelKind = selSheet; };
  auto scheme = [](Scheme* Charts::*s) {
    return [s](Charts& c) {
      c.f.SelectScheme(c.*s);
      // The icon is cleared after SelectScheme so that the selection names the scheme alone.
      c.f.ed().selection.SelIcon = nullptr;
    };
  };
  // Example: on the sheet with buffer 0, the scheme items are shown but only the templates and
  // Refresh are usable. Buffer 1 also makes PasteScheme usable. With assembly editing, only
  // ToggleSchemeFrame is shown and nothing is usable.
  return {
      {"sheet", sheet, wmFull, false, 0, kTemplates + N("Refresh ToggleSchemeFrame") + kSchemeItems,
       kTemplates + N(MenuItem::Refresh)},
      {"sheet, scheme in buffer", sheet, wmFull, false, 1, kTemplates + N("Refresh ToggleSchemeFrame") + kSchemeItems,
       kTemplates + N("Refresh PasteScheme")},
      {"sheet, block in buffer", sheet, wmFull, false, 2, kTemplates + N("Refresh ToggleSchemeFrame") + kSchemeItems,
       kTemplates + N(MenuItem::Refresh)},
      {"sheet, assembly editing", sheet, wmFull, true, 1, N(MenuItem::ToggleSchemeFrame), {}},
      {"scheme", scheme(&Charts::prim), wmFull, false, 1, kPrimAll + N("Refresh ToggleSchemeFrame") + kSchemeItems,
       N("Refresh ToggleSchemeFrame DeleteScheme CutScheme CopyScheme")},
      {"scheme, assembly editing", scheme(&Charts::prim), wmFull, true, 0, N(MenuItem::ToggleSchemeFrame), {}},
      {"Primitive entry point, full", sel(selEntryBelow, &Charts::header), wmFull, false, 0,
       kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + kChainFullIns + N("InsertPause InsertMenu OperationMenu ReplantLiana Refresh CutBlock CopyBlock")},
      {"Primitive entry point, study", sel(selEntryBelow, &Charts::header), wmStudy, false, 0,
       kSubs + kChainIns + N(MenuItem::InsertPause) + kPrimOpsStudy + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + N("InsertPause InsertMenu OperationMenu ReplantLiana Refresh CutBlock CopyBlock")},
      {"Primitive entry point, demonstration", sel(selEntryBelow, &Charts::header), wmDemo, false, 0,
       kSubs + kChainIns + kPrimOpsStudy + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + N("InsertMenu OperationMenu ReplantLiana Refresh CutBlock CopyBlock")},
      {"Primitive entry point, block in buffer", sel(selEntryBelow, &Charts::header), wmStudy, false, 2,
       kSubs + kChainIns + N(MenuItem::InsertPause) + kPrimOpsStudy + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + N("InsertPause InsertMenu OperationMenu ReplantLiana Refresh CutBlock CopyBlock PasteBlock")},
      {"entry point right of a loop's Question", sel(selEntryRight, &Charts::loopQ), wmFull, false, 2,
       kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + kChainFullIns + N("InsertPause InsertMenu OperationMenu ReplantLiana Refresh PasteBlock")},
      {"Primitive entry point, assembly editing", sel(selEntryBelow, &Charts::header), wmFull, true, 0,
       N(MenuItem::ToggleSchemeFrame), {}},
      {"Gnome entry point, full", sel(selEntryBelow, &Charts::comment2), wmFull, false, 0,
       kSubs + kGnomeIns + N(MenuItem::InsertTextAssembly) + kGnomeOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kGnomeIns + N("InsertTextAssembly InsertMenu OperationMenu Refresh CutBlock CopyBlock")},
      {"Gnome entry point, study", sel(selEntryBelow, &Charts::comment2), wmStudy, false, 3,
       kSubs + kGnomeIns + N(MenuItem::ToggleTextFrame) + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kGnomeIns + N("InsertMenu OperationMenu Refresh CutBlock CopyBlock PasteBlock")},
      {"Gnome entry point, demonstration", sel(selEntryBelow, &Charts::comment2), wmDemo, false, 0,
       kSubs + kGnomeIns + N("InsertTextAssembly ToggleTextFrame") + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kGnomeIns + N("InsertTextAssembly InsertMenu OperationMenu Refresh CutBlock CopyBlock")},
      {"Silhouette entry point", sel(selEntryBelow, &Charts::b1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       kChainIns + kChainFullIns + N("InsertPause InsertMenu OperationMenu ReplantLiana GroundLiana Refresh CutBlock CopyBlock")},
      {"node", sel(selNode, &Charts::node), wmFull, false, 2, kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N(MenuItem::Refresh)},
      {"Action", sel(selIcon, &Charts::action), wmFull, false, 2, kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ToggleActionInsertion AttachLeftComment AttachRightComment AttachTimerSync Refresh DeleteIcon CutBlock CopyBlock PasteBlock")},
      {"Action, study", sel(selIcon, &Charts::action), wmStudy, false, 0,
       kSubs + kChainIns + N(MenuItem::InsertPause) + kPrimOpsStudy + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu Refresh DeleteIcon CutBlock CopyBlock")},
      {"Insertion", sel(selIcon, &Charts::insertion), wmFull, false, 0,
       kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ToggleActionInsertion AttachParameters AttachLeftComment AttachRightComment AttachTimerSync Refresh DeleteIcon CutBlock CopyBlock")},
      {"Header", sel(selIcon, &Charts::header), wmFull, false, 2, kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ToggleProcedureFunction AttachParameters AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"fork Question", sel(selIcon, &Charts::fork), wmFull, false, 2,
       kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon DeleteQuestionAndBottomExit") + kBlocks,
       N("AttachMenu OperationMenu SwapQuestionExits SwapForkExits AttachLeftComment AttachTimerSync Refresh DeleteIcon DeleteQuestionAndBottomExit")},
      {"loop Question", sel(selIcon, &Charts::loopQ), wmFull, false, 0,
       kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon DeleteQuestionAndBottomExit") + kBlocks,
       N("AttachMenu OperationMenu SwapQuestionExits AttachLeftComment AttachTimerSync Refresh DeleteIcon DeleteQuestionAndBottomExit")},
      {"Case", sel(selIcon, &Charts::caseV), wmFull, false, 0, kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AddCaseRight AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"End", sel(selIcon, &Charts::end), wmFull, false, 0, kPrimAll + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"first Branch", sel(selIcon, &Charts::b1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AddBranchRight AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"middle Branch with a Branch on each side", sel(selIcon, &Charts::bm1), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu SwapBranchRight AddBranchRight AddBranchEntry AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"Branch left of the last", sel(selIcon, &Charts::bm2), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AddBranchRight AddBranchEntry AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"last Branch", sel(selIcon, &Charts::b2), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AddBranchRight AddBranchEntry AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"Branch, study", sel(selIcon, &Charts::bm1), wmStudy, false, 0,
       kSubs + kChainIns + N(MenuItem::InsertPause) + kPrimOpsStudy + N("ChooseAddressBranch GroundLiana AddBranchRight") + N("Refresh ToggleSchemeFrame DeleteIcon") +
           kBlocks,
       N("AttachMenu OperationMenu AddBranchRight Refresh DeleteIcon")},
      {"Address", sel(selIcon, &Charts::address), wmFull, false, 0,
       kSubs + kChainIns + kChainFullIns + N(MenuItem::InsertPause) + kSilhOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ChooseAddressBranch AttachLeftComment AttachRightComment Refresh DeleteIcon")},
      {"Gnome text", sel(selIcon, &Charts::text), wmFull, false, 3,
       kSubs + kGnomeIns + N(MenuItem::InsertTextAssembly) + kGnomeOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ToggleTextFrame AttachLeftComment AttachRightComment Refresh DeleteIcon CutBlock CopyBlock PasteBlock")},
      {"Gnome framed text, block of a chain in buffer", sel(selIcon, &Charts::framed), wmFull, false, 2,
       kSubs + kGnomeIns + N(MenuItem::InsertTextAssembly) + kGnomeOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu ToggleTextFrame AttachLeftComment AttachRightComment Refresh DeleteIcon CutBlock CopyBlock")},
      {"text assembly", sel(selIcon, &Charts::assembly), wmFull, false, 0,
       kSubs + kGnomeIns + N(MenuItem::InsertTextAssembly) + kGnomeOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu EditAssemblyLine AttachLeftComment AttachRightComment Refresh DeleteIcon CutBlock CopyBlock")},
      {"text assembly, demonstration", sel(selIcon, &Charts::assembly), wmDemo, false, 0,
       kSubs + kGnomeIns + N("InsertTextAssembly ToggleTextFrame") + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu Refresh DeleteIcon CutBlock CopyBlock")},
      {"pointer", sel(selIcon, &Charts::pointer), wmFull, false, 0,
       kSubs + kGnomeIns + N(MenuItem::InsertTextAssembly) + kGnomeOpsFull + N("Refresh ToggleSchemeFrame DeleteIcon") + kBlocks,
       N("AttachMenu OperationMenu AttachLeftComment Refresh DeleteIcon CutBlock CopyBlock")},
  };
}

}  // namespace

TEST(ContextMenu, ShownAndUsableItemsBySelectionSchemeAndMode) {
  // One Charts for all rows; each row overwrites the editor state it depends on before reading the
  // menu.
  Charts c;
  for (const Row& r : Rows()) {
    SCOPED_TRACE(r.what);
    c.f.ed().view.WorkMode = uint8_t(r.mode);
    c.f.ed().edit.AssemblyEditIcon = r.assembly ? c.assembly : nullptr;
    c.f.ed().buffer.BufferContent = r.buffer;
    // SelPart is set to a text part before each row, so the check below proves that it is back to
    // spNone after the menu state is taken. The sheet rows never touch SelPart in their select.
    c.f.ed().selection.SelPart = spText1;
    r.select(c);
    MenuState st = ContextMenuState(c.f.ed());
    Names shown, usable;
    Effective(st, &shown, &usable);
    auto name = [](MenuItem n) { return MenuItemName(n).toStdString(); };
    // The first loop of each pair catches items that should not appear; the second catches items
    // that are missing.
    for (MenuItem n : shown) EXPECT_TRUE(r.shown.count(n)) << "shown but should not be: " << name(n);
    for (MenuItem n : r.shown) EXPECT_TRUE(shown.count(n)) << "hidden but should be shown: " << name(n);
    for (MenuItem n : usable) EXPECT_TRUE(r.usable.count(n)) << "usable but should not be: " << name(n);
    for (MenuItem n : r.usable) EXPECT_TRUE(usable.count(n)) << "not usable but should be: " << name(n);
    // These separators are excluded from Effective, so their raw visible flag is checked. It must
    // hold in every row, including the assembly-editing rows where nothing else is usable.
    for (MenuItem sep : {MenuItem::OperationSeparator, MenuItem::InsertSeparatorBranching,
                         MenuItem::InsertSeparatorRealTime, MenuItem::SchemeSeparator, MenuItem::DeletionSeparator})
      EXPECT_TRUE(st.items.at(sep).visible);
    // For the sheet rows, whose select leaves SelPart alone, only ContextMenuState can have reset
    // it.
    EXPECT_EQ(c.f.ed().selection.SelPart, spNone);
  }
}

TEST(ContextMenu, DeleteCaption) {
  Charts c;
  struct Case {
    int kind;
    Icon* icon;
    const char* caption;  // nullptr: left as designed
  };
  // The pointer and its Mnemo give the same caption. The node and the three entry-point selections
  // give the short generic caption. Sheet and scheme selections pass an icon that must be ignored
  // and expect an empty caption.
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
    // Rows without a caption are traced as "hidden".
    SCOPED_TRACE(k.caption ? k.caption : "hidden");
    c.f.Select(k.kind, k.icon);
    MenuState st = ContextMenuState(c.f.ed());
    EXPECT_EQ(st.items.at(MenuItem::DeleteIcon).caption,
              k.caption ? QString::fromUtf8(k.caption) : QString());
    // Whatever the selection, this item's caption is never filled in by the state.
    EXPECT_TRUE(st.items.at(MenuItem::DeleteQuestionAndBottomExit).caption.isEmpty());
  }
}

TEST(ContextMenu, TreeHasEveryItemOnceWithItsCaptions) {
  std::set<MenuItem> items;
  int seps = 0;
  for (const MenuEntry& it : MenuEntries()) {
    // Entries outside the two context-menu levels are skipped; within them, a second entry for the
    // same item makes insert return false and fails with its name.
    if (!InContextMenu(it)) continue;
    EXPECT_TRUE(items.insert(it.item).second) << it.name;
    if (it.shape == MenuShape::Separator) ++seps;
  }
  // Separators are counted in the 60 distinct items as well as on their own.
  EXPECT_EQ(seps, 5);
  EXPECT_EQ(items.size(), 60u);
  // Every item InsertionItems lists must hang directly under InsertMenu.
  for (MenuItem item : InsertionItems()) EXPECT_EQ(MenuParent(item), MenuItem::InsertMenu);
  auto caption = [](MenuItem item) { return QString::fromUtf8(FindMenuEntry(item)->caption); };
  // Captions are compared exactly, so spacing counts too, including the double blank in the frame
  // toggles.
  EXPECT_EQ(caption(MenuItem::ToggleSchemeFrame), QStringLiteral("Схема: с рамкой  вокруг <--> без"));
  EXPECT_EQ(caption(MenuItem::ToggleTextFrame), QStringLiteral("Текст: с рамкой  вокруг <--> без"));
  EXPECT_EQ(caption(MenuItem::GroundLiana), QStringLiteral("Точка ввода: заземлить лиану. Новый \"Адрес\""));
}

TEST(ContextMenu, OpensOnlyWhileEditingIsPossible) {
  EditFixture f;
  // Each blocker below is switched on alone and then restored before the next, so each
  // EXPECT_FALSE isolates exactly one condition.
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Editor& ed = f.ed();
  // Baseline: changes allowed, latest copy shown, nothing pending and no assembly editing, so the
  // menu may open.
  ed.view.ChangeChecked = true;
  ed.selection.SelKind = selSheet;
  EXPECT_TRUE(ContextMenuMayOpen(ed));
  ed.view.ChangeChecked = false;  // "Изменение" off
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.view.ChangeChecked = true;
  ed.history.CurrentCopy = ed.history.LastCopy - 1;  // an older copy is shown
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.history.CurrentCopy = ed.history.LastCopy;
  // While a pick command waits for its target, the menu stays closed.
  ed.edit.PendingPick = PickCommand::ReplantLiana;
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.edit.PendingPick = PickCommand::None;
  // Assembly editing of any icon blocks the menu.
  ed.edit.AssemblyEditIcon = f.Find(s, ikHeader);
  EXPECT_FALSE(ContextMenuMayOpen(ed));
  ed.edit.AssemblyEditIcon = nullptr;
  // Freeing the sheet comes last because it is never undone.
  FreeSheet(ed);
  EXPECT_FALSE(ContextMenuMayOpen(ed));
}
