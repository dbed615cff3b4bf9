#pragma once
// The commands behind the menu items and the keys of the graphics field: one
// table of entries keyed by MenuItem (what an item runs and what it does
// around its command), one table of the field's own keys, read alike by the
// window and by scripts. What a person sees of an item (caption, place, hint,
// keys) is in the menu table (draw/MenuItems.cpp); when it is shown, enabled
// and ticked, in its rule (the table beside this one, commands/MenuRules.cpp).
#include <QKeySequence>
#include <utility>
#include <vector>

#include "commands/MenuRules.h"
#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// What an item does around its command, besides running it.
enum MenuCommandFlag : unsigned {
  // Saves, replaces, closes or moves the sheet: the text window is left first
  // (BeforeMenuCommand).
  kStoresTypedTextFirst = 1u << 0,
  // The window runs the item itself (a dialog of its own, closing the
  // window); a script can run it only when it has a command here as well.
  kRunByWindow = 1u << 1,
  // Changes what the items of the menu bar allow at once ("Изменение").
  kRefreshesBar = 1u << 2,
  // Shows a list in the text window that takes the keyboard to be walked.
  kListTakesKeyboard = 1u << 3,
  // Opens the find dialog, or brings it to the front when it is open.
  kRaisesFindDialog = 1u << 4,
};

using MenuCommandFn = void (*)(Editor& ed, TextWindowView& textWindow, MenuItem item);

// The entry of an item that can be chosen: its command (nullptr when only the
// window runs it) and its flags.
struct MenuCommand {
  MenuItem item;
  MenuCommandFn run;
  unsigned flags;
  bool Has(MenuCommandFlag f) const { return (flags & f) != 0; }
};

// Every item of both menus that can be chosen, in the menu table's order.
const std::vector<MenuCommand>& MenuCommands();
// The item's entry; nullptr for submenus, separators and unknown items.
const MenuCommand* FindMenuCommand(MenuItem item);

// True when the item runs a command of the core.
bool HasMenuCommand(MenuItem item);
// Runs the item's command against the editor state, after BeforeMenuCommand.
// False (nothing done) when the item has no command here.
bool RunMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item);

// The items flagged kStoresTypedTextFirst: saving the sheet as a file or a
// picture, printing, a new, opened or recent sheet, "Выход", "<<", ">>" and
// the commands of "Копия".
bool StoresTypedTextFirst(MenuItem item);
// What every item does before its command. For the items above the text
// window is left first, as a click elsewhere leaves it: what was typed there
// is stored in the sheet it was typed for, and no text of that sheet stays
// shown over another; a list of copies shown there closes without acting.
// RunMenuCommand calls it; the window calls it for the items it runs itself
// ("Печать ...", "Выход", a sheet dropped on it counting as "Открыть лист").
void BeforeMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item);

// --- Keys --------------------------------------------------------------------

// The keys of the menu bar's items (the menu table's keys column): the window
// binds them to its items, scripts press them by name.
const std::vector<std::pair<MenuItem, QList<QKeySequence>>>& MenuShortcuts();
// The item of the menu bar the key chooses, or None.
MenuItem BarItemOfKey(const QKeySequence& key);

// A key of the graphics field that belongs to no menu item.
struct FieldKey {
  Qt::Key key;
  bool shift;      // pressed with Shift
  bool shiftFree;  // also with Shift (handed to the command as `shift`)
  void (*run)(Editor& ed, TextWindowView& textWindow, int key, bool shift);
};
// Escape, Shift+D/G/U, the arrows, Home.
const std::vector<FieldKey>& FieldKeys();

// The items of the context menu whose keys hold the key pressed with `shift`
// and `ctrl`, in the menu table's order. Ctrl counts only for keys with Ctrl.
std::vector<MenuItem> FieldMenuItemsOfKey(int key, bool shift, bool ctrl);
// The key of the field's own table pressed with `shift` and `ctrl`, or nullptr.
const FieldKey* FindFieldKey(int key, bool shift, bool ctrl);

// A key of the context menu's items on the graphics field (Delete,
// Shift+Delete, Ctrl+C, Ctrl+X, Ctrl+V): the first of its items (table
// order) that the context menu would show and enable for the selection runs,
// as if chosen there. The system clipboard is not touched. True when an item
// ran; when none did, the selection's text target stays.
bool RunFieldMenuKey(Editor& ed, TextWindowView& textWindow, int key, bool shift, bool ctrl);
// Delete (with Shift: Shift+Delete) and Ctrl+C/X/V (Qt::Key_C, Key_X, Key_V) through RunFieldMenuKey.
bool RunDeleteKey(Editor& ed, TextWindowView& textWindow, bool shift);
bool RunBufferKey(Editor& ed, TextWindowView& textWindow, int key);

}  // namespace vlm
