#pragma once
// The full repaint: the window title and the field image. The window, the
// image export and the command line all paint through here. The menus' state
// is the rules' (MainMenuState, commands/MenuRules.h).
#include <QImage>
#include <QRect>
#include <QString>
#include <map>
#include <vector>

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

// The state of each item the rules set, by item (MainMenuState and
// ContextMenuState, commands/MenuRules.h).
struct MenuState {
  std::map<MenuItem, MenuItemState> items;
  // The context menu of the field may open on a right click.
  bool contextMenu = false;
};

struct FieldPicture {
  QImage image;   // the whole field (RepaintSheet only; the window paints parts)
  QString title;  // the window caption
  QSize size;     // the field's size in field pixels (FieldImageSize)
};

// The largest field: content beyond FieldLimit pixels to the right or below
// is not shown. The window paints only the part in view, so the field's cost
// follows the window, not the sheet; at 400 % the largest field still fits a
// widget.
constexpr int FieldLimit = 4000000;

// The size of the field's image as the next repaint makes it: the sheet's
// extent plus one unit right and two below, at least 20 x 5 units, at most
// FieldLimit a side.
QSize FieldImageSize(const Editor& ed);
// The repaint without its pixels: title and the field's size. The
// window calls it on every change (after ForgetUnshownAssemblyLine) and
// paints what is in view with PaintFieldView.
FieldPicture PrepareRepaint(const Editor& ed);
// What each icon of the sheet may paint (IconReach), in IconList order, kept
// while the sheet does not change, so that painting several parts of one
// picture (the window's damaged rows, a scroll, the strips of an export, the
// pages of a print) finds the icons of each part without asking every icon
// again. Made at the first part painted after Forget; whoever keeps it
// forgets it whenever the sheet may have changed (the window at every
// repaint, as it forgets the pixels it keeps).
struct FieldReaches {
  std::vector<QRect> reach;
  bool made = false;
  void Forget() { made = false; }
};
// Paints the field of `size` on `c` in field coordinates: all of it, or only
// what meets `clip` (field coordinates) when that is valid, the icons found
// through `reaches` when given. Every picture of the field (window, image and
// vector exports, printing, command line) is painted here. Painting changes
// nothing; what a shown picture ends is FieldPictureShown's.
void PaintField(const Editor& ed, Canvas& c, QSize size, const QRect& clip = QRect(), FieldReaches* reaches = nullptr);
// A picture of the field was made (the window painted, a copy or a print was
// drawn): the assembly line it showed stays kept (KeepShownAssemblyLine) and
// the one-time highlight of the graphic buffer is over (ShowBufferMarks).
void FieldPictureShown(Editor& ed);
// An image in the field's pixel format, at the resolution texts are measured with.
QImage NewFieldImage(QSize size);
// Paints into `image` the part `view` of the field shown at `zoomPercent`:
// `view` is in the view's pixels (field pixels times the zoom), and the
// image's top-left pixel is view's top-left.
void PaintFieldView(const Editor& ed, QImage& image, const QRect& view, int zoomPercent, QSize fieldSize,
                    FieldReaches* reaches = nullptr);
// RepaintSheet: title and the whole field image, made as the
// window makes it after a change: the kept assembly line forgotten when none
// is shown before, FieldPictureShown after.
FieldPicture RepaintSheet(Editor& ed);

// The caption of recent sheet `index` (0 the newest): its number, the file's
// name and its folder.
QString RecentSheetCaption(int index, const QString& path);

// What the field's picture depends on, taken at a repaint, so that the next
// repaint can tell whether only the selection changed.
struct PaintState {
  CommittedBytes committed;  // the committed sheet, compared by identity (never encoded here)
  QSize size;
  int zoom = 100;
  int selKind = 0, selPart = 0;
  const Icon* selIcon = nullptr;
  const Scheme* selScheme = nullptr;
  bool notes = false, ident = false, assemblyLine = false, editAllowed = false, poster = false, marks = false;
  int workMode = 0;
  PickCommand pick = PickCommand::None;
  const Icon* assemblyEdit = nullptr;
  const Icon* shownAssembly = nullptr;
  bool bufferMarks = false;
  QFont font;
  DrawStyle style;
};
PaintState CapturePaintState(const Editor& ed);
// The field rectangles whose pixels differ between the picture of `before`
// and the picture now, when only the selection changed: the old and the new
// highlight (the selected icon's row, the selected scheme with its border
// and entry points, the bands). Empty with `*all` set when anything else
// changed and the whole picture is to be painted again.
std::vector<QRect> SelectionDamage(const Editor& ed, const PaintState& before, const PaintState& now, bool* all);

// The window caption: mode text and copy position, then the sheet's file name.
QString WindowTitle(const Editor& ed);
// Union of the schemes' rectangles; (0, 0, 0, 0) without schemes. The
// rectangle's right and bottom are the last pixels that belong to it.
QRect SheetBounds(const SheetDocument& doc);
// The icon's closed box.
QRect IconBox(const Icon* e);

// Parts of the repaint, for the window and the tests.
void DrawSplash(const Editor& ed, Canvas& c, int width, int height);
void DrawBands(const Editor& ed, Canvas& c, int width, int height);
void DrawSheetMarkers(const Editor& ed, Canvas& c);
// The one-time highlight of the graphic buffer: its icons (found by
// identifier; nodes left out) drawn as the selected icon, and for a block
// filled markers at the entry points above its top and below its bottom.
// PaintField draws it while ShowBufferMarks is set.
void DrawBufferMarks(const Editor& ed, Canvas& c);

}  // namespace vlm
