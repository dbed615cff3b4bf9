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
std::optional<QPoint> ItemAnchor(const Editor& ed, const AssemblyObjects& objects, const AssemblyItem& item);
// The start of the line: the middle of the icon's top edge.
QPoint AssemblyStart(const Icon* icon);

// Draws the icon's line; remembers it as the shown line while "+ Линия сборки
// текста" is ticked, and puts the cursor back to the start when no line is
// edited.
void DrawAssemblyLine(Editor& ed, Canvas& c, Icon* icon);

}  // namespace vlm
