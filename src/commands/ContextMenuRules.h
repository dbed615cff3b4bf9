#pragma once
// Which items of the graphics field's context menu are shown and enabled for
// the selection, the scheme kind, the working mode, assembly editing and the
// graphic buffer; and the caption of the icon-delete item.
#include "model/Editor.h"
#include "draw/Repaint.h"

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

// Sets the state of every item of the context menu, its submenus and
// separators included, then clears the text target (SelPart). The window
// hides the text window after it.
MenuState ContextMenuState(Editor& ed);

// A single icon is cut, copied or replaced by a block from the plain kinds of
// a chain and the kinds of a Gnome: IsPlainKind and IsGnomeKind (model/Kinds.h).

// The caption of "Икона: удалить" for an enabled delete item on an icon of the kind.
QString DeleteItemCaption(int kind);

}  // namespace vlm
