#pragma once
// Scheme templates and the scheme- and text-frame commands of the context menu.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// Inserts a new scheme at (ClickX, ClickY): "New12" a Primitive, "New11" a
// Silhouette, any other item a Gnome. Returns the new scheme, or nullptr when
// no sheet is open.
tDr* VvodDrClick(Editor& ed, const QString& item);
// Deletes the selected scheme ("Схема: удалить").
bool Del07Click(Editor& ed);
// Frame around the selected scheme on / off.
bool New49Click(Editor& ed);
// The selected free text framed / unframed.
bool New55Click(Editor& ed);

}  // namespace vlm
