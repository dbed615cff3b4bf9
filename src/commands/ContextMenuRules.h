#pragma once
// When the graphics field's context menu opens, and the caption of its
// icon-delete item. Which of its items are shown and enabled for the
// selection, the scheme kind, the working mode, assembly editing and the
// graphic buffer is each item's rule (commands/MenuRules.h).
#include "commands/MenuRules.h"
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// The context menu opens on a right click only while a sheet is open, no
// two-click command waits for a pick, no assembly line is edited and editing
// is allowed (EditAllowed, NoCommandPending), as the main menu's rules say.
bool ContextMenuMayOpen(const Editor& ed);

// A right click (or the menu key) asks for the context menu: when it may
// open, the text window is left (what was typed is stored) and *state is the
// state of its items (ContextMenuState). False, nothing changed, when it does
// not open. The window and scripts open it through here.
bool OpenFieldMenu(Editor& ed, TextWindowView& textWindow, MenuState* state);

// A single icon is cut, copied or replaced by a block from the plain kinds of
// a chain and the kinds of a Gnome: IsPlainKind and IsGnomeKind (model/Kinds.h).

// The caption of "Икона: удалить" for an enabled delete item on an icon of the kind.
QString DeleteItemCaption(int kind);

}  // namespace vlm
