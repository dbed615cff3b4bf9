#pragma once
// The full repaint: the window title, the menu state and the field image. The
// window, the image export and the command line all paint through here.
#include <QImage>
#include <QRect>
#include <QString>
#include <map>

#include "draw/MenuItems.h"
#include "model/Editor.h"

namespace vlm {

class Canvas;

struct MenuItemState {
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  QString caption;  // empty: keep the designed caption
};

// The state of each item the rules set, by item.
struct MenuState {
  std::map<MenuItem, MenuItemState> items;
  // The context menu of the field may open on a right click.
  bool contextMenu = false;
};

struct FieldPicture {
  QImage image;   // the graphics field, sized to the sheet
  QString title;  // the window caption
  MenuState menu;
};

// The graphics field's bitmap; nothing beyond it is shown.
constexpr int FieldWidth = 3500;
constexpr int FieldHeight = 2500;

// Computes EditAllowed and the state of every main-menu item.
MenuState UpdateMenuState(Editor& ed);
// The size of the field's image as the next repaint makes it: the sheet's
// extent, at least 20 x 5 units, at most FieldWidth x FieldHeight.
QSize FieldImageSize(const Editor& ed);
// RepaintSheet: title, menu state and the whole field image.
FieldPicture RepaintSheet(Editor& ed);

// The window caption: mode text and copy position, then the sheet's file name.
QString WindowTitle(const Editor& ed);
// Union of the schemes' rectangles; (0, 0, 0, 0) without schemes. The
// rectangle's right and bottom are the last pixels that belong to it.
QRect SheetBounds(const Editor& ed);
// The icon's closed box.
QRect IconBox(const Icon* e);

// Parts of the repaint, for the window and the tests.
void DrawSplash(const Editor& ed, Canvas& c, int width, int height);
void DrawBands(const Editor& ed, Canvas& c, int width, int height);
void DrawSheetMarkers(const Editor& ed, Canvas& c);
// The one-time highlight of the graphic buffer: its icons (found by
// identifier; nodes left out) drawn as the selected icon, and for a block
// filled markers at the entry points above its top and below its bottom.
// Clears ShowBufferMarks.
void DrawBufferMarks(Editor& ed, Canvas& c);

}  // namespace vlm
