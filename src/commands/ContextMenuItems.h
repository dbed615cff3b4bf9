#pragma once
// The tree of the graphics field's context menu: form names, captions and
// submenus in display order. The window builds its menu from it.
#include <QString>
#include <vector>

namespace vlm {

struct ContextMenuItem {
  const char* name;     // form name ("TchVV", "New21", "S2" ...)
  const char* caption;  // "-" for a separator
  const char* parent;   // form name of the submenu holding it; "" at the top
  bool submenu;         // opens a submenu of its own
};

const std::vector<ContextMenuItem>& ContextMenuTree();
// The form name of the submenu holding the item; empty at the top level or
// for an unknown item.
QString ContextMenuParent(const QString& name);

}  // namespace vlm
