#pragma once
// Look-ups the tests and benchmarks check and print by; the editor itself
// needs none of them.
#include <QString>

#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

// The icon's place in IconList, or -1 when it is not the sheet's.
int IconIndex(const Editor& ed, const Icon* e);
// The enumerator's name ("NewSheet"); empty for an item without an entry.
QString MenuItemName(MenuItem item);

}  // namespace vlm
