#pragma once
#include <QRect>
// Drawing of one icon and of everything attached to it: outline, texts,
// connection lines with arrowheads, "?" marks of empty constructs, entry
// points, identifier or number, the user's mark, note markers, and for the
// head of a scheme the scheme's markers and frame. Colours come from the
// chosen style (ed.settings.Style). Nothing here changes the model.
#include <QString>

#include "model/Editor.h"
#include "draw/Canvas.h"

namespace vlm {

// The closed rectangle L,T..R,B (both edges drawn): the platform call gets R + 1, B + 1.
void RectangleLTRB(Canvas& c, int l, int t, int r, int b);

// Lines of a comma-list text wrapped to right - left exactly as MeasureIcon
// wraps them, drawn opaque from `top`, one line height apart.
void DrawTextBlock(const Editor& ed, Canvas& c, const Icon* e, int left, int top, int right, const QString& text,
                   int32_t fill, int32_t textColor);
// A note or entry-point marker centred at (x, y).
void DrawMarker(const Editor& ed, Canvas& c, int x, int y, bool filled, bool selected);

// The icon as the selection shows it.
void DrawIcon(const Editor& ed, Canvas& c, const Icon* e);
// The icon with `selectedPart` (spText1, spText2; spNone for neither) in the
// selection colours and, for a node, the selection circle when `nodeCircled`:
// how it looks selected, whatever the selection is.
void DrawIconHighlighted(const Editor& ed, Canvas& c, const Icon* e, bool nodeCircled, int selectedPart);
void DrawLinks(const Editor& ed, Canvas& c, const Icon* e);
void DrawEmptyMarks(const Editor& ed, Canvas& c, const Icon* e);
void DrawEntryPoints(const Editor& ed, Canvas& c, const Icon* e);
void DrawIdent(const Editor& ed, Canvas& c, const Icon* e);
void DrawMark(const Editor& ed, Canvas& c, const Icon* e);
void DrawNoteMarkers(const Editor& ed, Canvas& c, const Icon* e);
void DrawSchemeMarkers(const Editor& ed, Canvas& c, const Icon* e);
void DrawSchemeFrame(const Editor& ed, Canvas& c, const Scheme* s);

// The per-icon sequence of the full repaint, in its order.
void DrawIconAndParts(const Editor& ed, Canvas& c, const Icon* e);
// A rectangle (field coordinates, closed) outside which DrawIconAndParts
// paints nothing, except the identifier, which reaches left of the anchor by
// its text's width (IdentReachLeft). A part of the field is painted by the
// icons whose reach meets it; keep this in step with the drawing above.
QRect IconReach(const SheetDocument& doc, const Icon* e);
// The leftmost pixel the identifier of `e` may paint.
int IdentReachLeft(const ViewState& view, Canvas& c, const Icon* e);

}  // namespace vlm
