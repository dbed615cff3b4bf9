/*
 * Linear look-ups by which tests name icons and menu items.
 */
#include "Lookups.h"

namespace vlm {

int IconIndex(const Editor& ed, const Icon* e) {
  for (size_t i = 0; i < ed.doc.IconList.size(); ++i)
    if (ed.doc.IconList[i].get() == e) return int(i);
  return -1;
}

QString MenuItemName(MenuItem item) {
  const MenuEntry* e = FindMenuEntry(item);
  return e ? QString::fromLatin1(e->name) : QString();
}

}  // namespace vlm
