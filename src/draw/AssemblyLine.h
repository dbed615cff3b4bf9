#pragma once
// The assembly line of a text assembly icon drawn over the field: from the
// middle of the icon's top edge through the places of the texts it collects,
// each numbered, the current one circled while the line is edited.
#include <QPoint>
#include <optional>

#include "model/AssemblyItems.h"
#include "model/Editor.h"

namespace vlm {

class Canvas;

// Where an item's segment ends: on the marker (or the text) that selects the
// same text. None for an item naming nothing there is, a scheme without a
// head icon, or a selector without a meaning.
std::optional<QPoint> ItemAnchor(const SheetDocument& doc, const AssemblyObjects& objects, const AssemblyItem& item);
// The start of the line: the middle of the icon's top edge.
QPoint AssemblyStart(const Icon* icon);

// Draws the icon's line, the current item circled while a line is edited.
void DrawAssemblyLine(const Editor& ed, Canvas& c, const Icon* icon);

// The assembly line a picture of the field shows: the edited one, else the
// selected text assembly icon's, else the one kept (ShownAssemblyIcon) while
// "+ Линия сборки текста" is ticked; nullptr for none or without a sheet.
Icon* AssemblyLineShown(const Editor& ed);
// Before a repaint (the window's after a command, RepaintSheet, the image
// copy): the kept line is forgotten when no line is shown.
void ForgetUnshownAssemblyLine(Editor& ed);
// After a picture of the field was made: while "+ Линия сборки текста" is
// ticked, the line it showed stays kept, also once its icon is no longer
// selected.
void KeepShownAssemblyLine(Editor& ed);

}  // namespace vlm
