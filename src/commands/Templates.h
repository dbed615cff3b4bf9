#pragma once
// Scheme templates and the scheme- and text-frame commands of the context menu.
#include <QString>

#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

// Inserts a new scheme at (ClickX, ClickY): InsertPrimitive a Primitive,
// InsertSilhouette a Silhouette, any other item a Gnome. Returns the new scheme, or nullptr when
// no sheet is open.
Scheme* InsertScheme(Editor& ed, MenuItem item);
// Deletes the selected scheme ("Схема: удалить").
bool DeleteScheme(Editor& ed);
// Frame around the selected scheme on / off.
bool ToggleSchemeFrame(Editor& ed);
// The selected free text framed / unframed.
bool ToggleTextFrame(Editor& ed);

}  // namespace vlm
