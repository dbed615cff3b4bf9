#pragma once
// Finding texts: the find dialog serves either the search through the texts
// of the whole sheet in reading order ("Найти в поле графики") or the search
// inside the text shown in the text window ("Найти в окне текста"). Both are
// case-insensitive (Cyrillic letters fold too), go forward from the last
// match and offer to start again from the beginning. The window owns the
// dialog; the rules live here.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// Schemes from top to bottom, then left to right (their BoundTop, then
// BoundLeft); inside a scheme the icons column by column (X), each column
// from top to bottom (Y).
bool ReadingOrderLess(const Icon* a, const Icon* b);
// Sorts IconList itself (icons equal in all four keys keep their order); the
// icons are written to the next copy in this order too.
void SortIconsInReadingOrder(SheetDocument& doc);

// The captions of the two searches as the menu shows them.
QString FindInFieldCaption(const ViewState& view);
QString FindInTextWindowCaption();

// The menu items: open the dialog (pre-filled with the text window's
// selection, trimmed) or switch the open dialog to the search.
void OpenFindInField(Editor& ed, TextWindowView& textWindow);
void OpenFindInTextWindow(Editor& ed, TextWindowView& textWindow);
// The dialog is closed: neither search is ticked any more.
void CloseFindDialog(SearchState& search);

// What a find-next found: whether anything, and for a search of the field the
// rectangle (in field coordinates) to bring into view.
struct FindResult {
  bool found = false;
  bool inField = false;
  QRect target;
};

// The dialog's find-next with the pattern it holds.
FindResult FindNext(Editor& ed, TextWindowView& textWindow, const QString& pattern);
// F3: the last pattern again, in the search the dialog serves, or while it is
// closed the search it served last. Nothing before a first pattern.
FindResult RepeatFind(Editor& ed, TextWindowView& textWindow);
bool CanRepeatFind(const SearchState& search);

// One find-next of each search with SearchPattern.
FindResult FindInGraphics(Editor& ed, TextWindowView& textWindow);
bool FindInText(Editor& ed, TextWindowView& textWindow);

// The found object's rectangle: the top-left corner of the sheet for a sheet
// note, else the selected icon's box widened by one unit on every side.
QRect FoundObjectRect(const Editor& ed);
// The field's new place in its panel so that `r` shows: the near edges first,
// then the far edges, which win when the object is larger than the panel.
QPoint ScrollIntoView(const QRect& r, QPoint fieldPos, QSize panel);

}  // namespace vlm
