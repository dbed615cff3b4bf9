#pragma once
// When each item of both menus is shown, enabled and ticked, and the caption
// it shows instead of the designed one: one rule per item, in one table beside
// the table of commands (MenuCommands.h). The menu bar's state and the context
// menu's state are both filled from it, by the items' roots.
#include <vector>

#include "draw/MenuItems.h"
#include "draw/Repaint.h"
#include "model/Editor.h"

namespace vlm {

// What the rules read, taken from the editor once per menu state.
struct MenuFacts;

// The state of `item` (the rule serves several items alike: the recent
// sheets, the picture formats, the insertions).
using MenuRule = MenuItemState (*)(const MenuFacts& f, MenuItem item);

struct MenuRuleEntry {
  MenuItem item;
  MenuRule rule;
};

// Every item whose state a rule sets: the items, submenus and separators of
// the context menu, and the items and menus of the bar that change. An item
// of the bar without a rule keeps its designed state.
const std::vector<MenuRuleEntry>& MenuRules();
// The item's rule; nullptr when it has none.
const MenuRuleEntry* FindMenuRule(MenuItem item);

// The state of every item of the menu bar that has a rule, and whether the
// context menu may open (a sheet is open, no two-click command waits for a
// pick, no assembly line is edited, editing is allowed).
MenuState MainMenuState(const Editor& ed);

// The state of every item of the context menu, its submenus and separators
// included, then clears the text target (SelPart). The window hides the text
// window after it.
MenuState ContextMenuState(Editor& ed);

}  // namespace vlm
