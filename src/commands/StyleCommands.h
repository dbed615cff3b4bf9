#pragma once
// The drawing-style switch "Плакат <--> Чертеж" and the two font commands.
#include <QFont>

#include "model/Editor.h"
#include "model/Ops.h"

namespace vlm {

// "Плакат <--> Чертеж": the other drawing style's colours and widths, and a
// repaint.
void ToggleDrawingStyle(Editor& ed);

// The new graphics font: applied only while editing is allowed. The widths of
// all icons keep their number of units, every icon is measured again, the
// sheet is laid out and the change committed (" Установлен шрифт"). False when
// editing is not allowed (nothing changes).
bool ChangeGraphicsFont(Editor& ed, const QFont& font);
// The handler of "Установить шрифт ..." (with the font the dialog gave) and
// "Установить шрифт по умолчанию" (`useDefault`: DefaultFont). With
// the text window focused the font becomes the text window's; otherwise it is
// the graphics font.
void ApplyFont(Editor& ed, bool useDefault, const QFont& chosen, bool textWindowFocused);

}  // namespace vlm
