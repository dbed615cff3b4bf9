#pragma once
// The text window: a plain text control that the text-window rules drive
// through TextWindowView.
#include <QPlainTextEdit>

#include "commands/TextWindow.h"

namespace vlm {

class MainWindow;

class TextWindowEdit : public QPlainTextEdit, public TextWindowView {
  Q_OBJECT
 public:
  TextWindowEdit(MainWindow* window, QWidget* parent);

  QString Text() const override;
  void SetText(const QString& text) override;
  bool Modified() const override;
  void SetModified(bool modified) override;
  bool ReadOnly() const override { return isReadOnly(); }
  void SetReadOnly(bool readOnly) override;
  void SetColors(int32_t background, int32_t text) override;
  bool Visible() const override { return !isHidden(); }
  void SetVisible(bool visible) override;
  void SetSplitterVisible(bool visible) override;
  bool HasFocus() const override { return hasFocus(); }
  int DisplayedLines() const override;
  int FontPixelHeight() const override;
  void SetPanelHeight(int height) override;
  void SetSelection(int start, int length) override;
  int SelectionStart() const override;
  int SelectionEnd() const override;

 signals:
  // The focus went elsewhere inside the program: the edit is to be stored.
  void left();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The copy lists of "Перейти на копию ..." and "Удалить копии ..." are
  // walked line by line as a list: Up, Down, Home, End, Page Up and Page Down
  // select a line, with Shift they extend the selection; Enter does what a
  // click on the field does (the selected copies are gone to or deleted),
  // Escape leaves with nothing selected. False for other keys.
  bool CopyListKey(QKeyEvent* e);

  MainWindow* window_;
  bool blockLeave_ = false;
};

}  // namespace vlm
