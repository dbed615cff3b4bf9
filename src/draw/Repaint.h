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
  // Shown grey but still chosen (a recent sheet whose file is gone: choosing
  // it says so and takes it out of the list).
  bool dimmed = false;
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
// The field's drawing, W x Hh, on any canvas: the repaint's image, the vector
// exports and the printout all draw through here.
void PaintField(Editor& ed, Canvas& c, int W, int Hh);

// The caption of recent sheet `index` (0 the newest): its number, the file's
// name and its folder.
QString RecentSheetCaption(int index, const QString& path);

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
// The assembly line of a text assembly icon: a hook that the assembly line
// editing fills in; it draws nothing yet.
void DrawAssemblyLine(Editor& ed, Canvas& c, Icon* icon);
// The one-time highlight of the graphic buffer's icons: a hook that the
// graphic buffer fills in; for now it only clears ShowBufferMarks.
void DrawBufferMarks(Editor& ed, Canvas& c);

}  // namespace vlm
