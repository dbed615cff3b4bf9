#pragma once
// The full repaint: the window title, the menu state and the field image. The
// window, the image export and the command line all paint through here.
#include <QImage>
#include <QString>
#include <map>

#include "model/Editor.h"

namespace vlm {

struct MenuItemState {
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  QString caption;  // empty: keep the designed caption
};

// Keyed by the item's form name ("M12", "M5L", "M4L", ...).
struct MenuState {
  std::map<QString, MenuItemState> items;
};

struct FieldPicture {
  QImage image;   // the graphics field, sized to the sheet
  QString title;  // the window caption
  MenuState menu;
};

// Computes EditAllowed and the state of every main-menu item.
MenuState UpdateMenuState(Editor& ed);
// RepaintSheet: title, menu state and the whole field image.
FieldPicture RepaintSheet(Editor& ed);

}  // namespace vlm
