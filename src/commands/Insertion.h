#pragma once
// Splicing single icons and atoms in at the selected entry point (the submenu
// "Точка ввода: вставить").
#include <QString>
#include <vector>

#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

// The 21 items of the submenu, in menu order.
const std::vector<MenuItem>& InsertionItems();

// Turns the entry point right of the selected Question into a new lane: two
// nodes between the Question and its old right neighbour; the upper one
// becomes the selected entry point below. Returns it (nullptr when the
// selection is not such an entry point).
Icon* OpenRightLane(Editor& ed);

// The loop entry node whose return line starts below `entry`: entry's Down is
// a node A, A's Right a node B, B's Up a node C, C's Left a node L with
// LoopMark. nullptr when the chain is broken anywhere.
Icon* FindLoopEntry(Icon* entry);

// Inserts the item (InsertComment ... InsertPeriod) at the selected entry point
// (SelKind 5 or 6). Returns false when nothing was inserted (not an entry
// point, an unknown item, or a refused Period).
bool InsertAtEntryPoint(Editor& ed, MenuItem item);
// The change of the chart alone: the item spliced in and its icon selected
// (SelKind selIcon), *message the status text; nothing laid out or stored.
// nullptr when nothing was spliced in. Building a chart of many steps (the
// outline reader) lays it out once at the end.
Icon* SpliceAtEntryPoint(Editor& ed, MenuItem item, QString* message);

}  // namespace vlm
