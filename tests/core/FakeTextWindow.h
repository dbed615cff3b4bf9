/*
 * Implements TextWindowView with plain public fields, so tests can set what the commands read and
 * inspect what they write, with no widgets involved.
 */
#pragma once
// A text window without widgets for the pointer and text-window tests.
#include "model/CommaList.h"
#include "commands/TextWindow.h"

namespace vlm::test {

class FakeTextWindow : public TextWindowView {
 public:
  QString text;
  bool modified = false;
  // Starts read-only, hidden and without focus.
  bool readOnly = true;
  bool visible = false;
  bool splitter = false;
  bool focus = false;
  int32_t background = -1, foreground = -1;
  int panelHeight = 0;
  int fontPixels = 13;

  QString Text() const override { return text; }
  // Text set by the program counts as unmodified; only Type marks it as modified.
  void SetText(const QString& t) override {
    text = t;
    modified = false;
  }
  bool Modified() const override { return modified; }
  void SetModified(bool m) override { modified = m; }
  bool ReadOnly() const override { return readOnly; }
  void SetReadOnly(bool r) override { readOnly = r; }
  void SetColors(int32_t bg, int32_t fg) override {
    background = bg;
    foreground = fg;
  }
  bool Visible() const override { return visible; }
  // Hiding the window also takes its focus away.
  void SetVisible(bool v) override {
    visible = v;
    if (!v) focus = false;
  }
  void SetSplitterVisible(bool v) override { splitter = v; }
  bool HasFocus() const override { return focus; }
  // Counts lines with SplitLines, the same splitting the model uses.
  int DisplayedLines() const override { return int(SplitLines(text).size()); }
  int FontPixelHeight() const override { return fontPixels; }
  void SetPanelHeight(int h) override { panelHeight = h; }
  int selStart = 0, selEnd = 0;
  // Stores the end rather than the length, so SelectionEnd is start plus length.
  void SetSelection(int start, int length) override {
    selStart = start;
    selEnd = start + length;
  }
  int SelectionStart() const override { return selStart; }
  int SelectionEnd() const override { return selEnd; }

  // The user types: the text is replaced and marked modified.
  void Type(const QString& t) {
    // The focus is given as well, as typing into the window would do.
    text = t;
    modified = true;
    focus = true;
  }
};

}  // namespace vlm::test
