#pragma once
// The commands behind the menu items, one table for the window and for
// scripts: each item that runs a command of the core maps to it here.
#include <QKeySequence>
#include <utility>
#include <vector>

#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// True when the item runs a command of the core. Submenus, separators, the
// items whose command needs the window itself (the font dialog, help, exit)
// and the items whose commands are not there yet have none.
bool HasMenuCommand(MenuItem item);
// Runs the item's command against the editor state, after BeforeMenuCommand.
// False (nothing done) when the item has no command here.
bool RunMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item);

// The items that save, replace, close or move the sheet: saving it as a file
// or a picture, printing, a new, opened or recent sheet, "Выход", "<<", ">>"
// and the commands of "Копия".
bool StoresTypedTextFirst(MenuItem item);
// What every item does before its command. For the items above the text
// window is left first, as a click elsewhere leaves it: what was typed there
// is stored in the sheet it was typed for, and no text of that sheet stays
// shown over another; a list of copies shown there closes without acting.
// RunMenuCommand calls it; the window calls it for the items it runs itself
// ("Печать ...", "Выход", a sheet dropped on it counting as "Открыть лист").
void BeforeMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item);

// The Delete key on the graphics field: the context menu's delete item for
// the selection ("Икона: удалить" for an icon, "Схема: удалить" for a
// scheme; with Shift, the Question's deletion with its bottom exit), only when
// that item would be shown and enabled. True when an item ran.
bool RunDeleteKey(Editor& ed, TextWindowView& textWindow, bool shift);

// Ctrl+C, Ctrl+X, Ctrl+V on the graphics field (Qt::Key_C, Key_X, Key_V):
// the graphic buffer's item of the context menu for the selection, only when
// it would be shown and enabled. Ctrl+C: "Схема: копировать" for a selected
// scheme, else "Икона, точки ввода: копировать блок" (an icon at once, from an
// entry point below the block pick); Ctrl+X the same items for cutting;
// Ctrl+V "Лист: вставить схему" with the sheet selected, else "Икона, точка
// ввода: вставить блок". The system clipboard is not touched. True when an
// item ran.
bool RunBufferKey(Editor& ed, TextWindowView& textWindow, int key);

// The keys of the menu items (the usual ones of the platform): the window
// binds them to its items, scripts press them by name.
const std::vector<std::pair<MenuItem, QList<QKeySequence>>>& MenuShortcuts();

}  // namespace vlm
