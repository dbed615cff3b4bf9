#pragma once
// The text window under the graphics field: what it shows for the selection
// (ShowTexts) and how an edit there goes back into the model (LeaveTextWindow). The
// window reaches its text control through TextWindowView, so the rules run without
// widgets.
#include <QString>
#include <cstdint>

#include "model/Editor.h"

namespace vlm {

class TextWindowView {
 public:
  virtual ~TextWindowView() = default;
  virtual QString Text() const = 0;
  // Loading a text clears the modified state; only typing sets it.
  virtual void SetText(const QString& text) = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;
  virtual bool ReadOnly() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  // Colours in the $BBGGRR convention of the drawing styles.
  virtual void SetColors(int32_t background, int32_t text) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetSplitterVisible(bool visible) = 0;
  virtual bool HasFocus() const = 0;
  // Lines the control displays: wrapped lines count, an empty last line not.
  virtual int DisplayedLines() const = 0;
  // Pixel height of the control's font.
  virtual int FontPixelHeight() const = 0;
  // Height of the bottom panel; 0 shrinks it to the status bar alone.
  virtual void SetPanelHeight(int height) = 0;
  // The selection [start, end) as positions in Text() (a CR LF counts two).
  virtual void SetSelection(int start, int length) = 0;
  virtual int SelectionStart() const = 0;
  virtual int SelectionEnd() const = 0;
};

// The caption of the text kind for the selection ("Верхний текст иконы." ...);
// empty when the selection names no such text.
QString TextCaption(const Editor& ed, int selPart);
// Height of the bottom panel showing n lines: min(10, n + 1) rows of the font's
// line pitch, plus 40.
int TextPanelHeight(int fontPixelHeight, int lines);

void ShowTexts(Editor& ed, TextWindowView& textWindow);
void LeaveTextWindow(Editor& ed, TextWindowView& textWindow);
// What leaving the window stores for an icon's upper (Text1) or lower text
// (Text2), given as a comma list: the text, the icon measured again, and for a
// Branch the Addresses that jump to it. Nothing laid out or stored.
void StoreIconText(Editor& ed, Icon* icon, bool upper, const QString& comma);

// "Перейти на копию ..." and "Удалить копии ...": the list of copies in the
// text window, read-only; leaving the window goes to the copy of the selected
// line or deletes the selected copies.
void ListCopiesToGo(Editor& ed, TextWindowView& textWindow);
void ListCopiesToDelete(Editor& ed, TextWindowView& textWindow);
// The go-to and delete actions of the copy lists, run when the text window
// showing such a list is left.
void CopyListGoTo(Editor& ed, TextWindowView& textWindow);
void CopyListDelete(Editor& ed, TextWindowView& textWindow);

}  // namespace vlm
