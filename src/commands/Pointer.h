#pragma once
// The pointer on the graphics field: what a left click hits (HandleClick and its
// hit tests), dragging and wheeling the field, and the arrow keys that move
// schemes and lines. Coordinates are those of the field.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// |ClickX - x| <= 5 and |ClickY - y| <= 5.
bool NearPoint(const SelectionState& selection, int x, int y);
// The click lies in the closed rectangle.
bool InRect(const SelectionState& selection, int left, int top, int right, int bottom);

// The hit tests of one icon; each sets the selection and status panel 0 on a hit.
bool HitEntryPoint(Editor& ed, Icon* e);
bool HitNode(Editor& ed, Icon* e);
bool HitSchemeMarkers(Editor& ed, Icon* e);
bool HitNoteMarkers(Editor& ed, Icon* e);
bool HitIconText(Editor& ed, Icon* e);
bool HitIdent(Editor& ed, Icon* e);
bool HitMark(Editor& ed, Icon* e);
// The hit tests of the sheet.
bool HitSheetMarkers(Editor& ed);
bool HitBands(Editor& ed);
bool HitScheme(Editor& ed);

// A left click without Ctrl at (ClickX, ClickY).
void HandleClick(Editor& ed, TextWindowView& textWindow);
// The steps of a left click whose hit is decided by `hit` instead of the hit
// tests (a script's "select"): the text window is left, the sheet selected,
// `hit` run, then the texts, the repaint and the prompt as after a click.
void ClickWithHit(Editor& ed, TextWindowView& textWindow, const std::function<void(Editor&)>& hit);

enum class PointerButton { Left, Right, Middle };

// A position in the view's pixels (the field shown at `zoomPercent`) as a
// field coordinate, rounded down.
int ViewToField(int v, int zoomPercent);

// Mouse down on the field at (x, y) in the view's pixels (field coordinates at
// 100 %): a click is taken at the field point under the pointer; `fieldPos`
// is the field's place in its panel.
void PointerDown(Editor& ed, TextWindowView& textWindow, PointerButton button, bool ctrl, int x, int y, QPoint fieldPos);
// Mouse move: the position goes to status panel 2; while the field is dragged
// the result is its new place (else `fieldPos` unchanged). `dragButtons` says
// whether the middle button, or the left one with Ctrl, is still held.
QPoint PointerMove(Editor& ed, int x, int y, bool dragButtons, QPoint fieldPos, QSize panel);
void PointerUp(ViewState& view);
// A press of the pointer on the field as the window receives it: the button
// and the modifiers as Qt names them (Ctrl with the left button drags the
// field), the point in the view's pixels. The window and scripts press
// through here. False for a button the field does not answer.
bool FieldPress(Editor& ed, TextWindowView& textWindow, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint at,
                QPoint fieldPos);

// The field's new place after a wheel turn of `delta` (Ctrl: sideways). The
// field never leaves the panel shrunk by one unit on every side; a step that
// would take it out is halved until it fits.
QPoint WheelMove(const SheetDocument& doc, QPoint fieldPos, QSize field, QSize panel, int delta, bool ctrl);

// The field point the context menu opens at when asked from the keyboard
// (the menu key, Shift+F10): the selected entry point or node, the middle of
// the selected icon, else the last click.
QPoint SelectionPoint(const Editor& ed);

// Arrow keys (dLeft, dUp, dRight, dDown) move the selected scheme or line.
void HandleArrowKey(Editor& ed, int dir, bool shift);

}  // namespace vlm
