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
  void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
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

 private:
  MainWindow* window_;
  bool blockLeave_ = false;
};

}  // namespace vlm
