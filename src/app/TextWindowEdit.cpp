#include "app/TextWindowEdit.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "draw/Colors.h"
#include "app/MainWindow.h"

namespace vlm {

TextWindowEdit::TextWindowEdit(MainWindow* window, QWidget* parent) : QPlainTextEdit(parent), window_(window) {
  setObjectName(QStringLiteral("Memo"));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  setReadOnly(true);
  // Not a tab stop; a click still focuses it.
  setFocusPolicy(Qt::ClickFocus);
  hide();
}

QString TextWindowEdit::Text() const {
  QString t = toPlainText();
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

void TextWindowEdit::SetText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(t);
  document()->setModified(false);
}

bool TextWindowEdit::Modified() const { return document()->isModified(); }

void TextWindowEdit::SetModified(bool modified) { document()->setModified(modified); }

void TextWindowEdit::SetColors(int32_t background, int32_t text) {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, StoredColor(background));
  pal.setColor(QPalette::Text, StoredColor(text));
  setPalette(pal);
}

void TextWindowEdit::SetVisible(bool visible) {
  if (visible == !isHidden()) return;
  // Hiding moves the focus away; that is not the user leaving the text.
  blockLeave_ = true;
  setVisible(visible);
  blockLeave_ = false;
}

void TextWindowEdit::SetSplitterVisible(bool visible) { window_->SetSplitterVisible(visible); }

int TextWindowEdit::DisplayedLines() const {
  // Wrapped at the width the text has inside the control, which is the
  // panel's width whether the control is laid out yet or not.
  const int frame = 2 * frameWidth();
  const int margin = int(2 * document()->documentMargin());
  const int scroll = verticalScrollBar()->sizeHint().width();
  const int width = std::max(1, window_->width() - frame - margin - scroll);
  QStringList lines = toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int n = 0;
  for (const QString& line : lines) {
    QTextLayout layout(line, font());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int count = 0;
    for (;;) {
      QTextLine l = layout.createLine();
      if (!l.isValid()) break;
      l.setLineWidth(width);
      ++count;
    }
    layout.endLayout();
    n += std::max(1, count);
  }
  return n;
}

int TextWindowEdit::FontPixelHeight() const {
  const int px = font().pixelSize();
  return px > 0 ? px : QFontInfo(font()).pixelSize();
}

void TextWindowEdit::SetPanelHeight(int height) { window_->SetBottomPanelHeight(height); }

void TextWindowEdit::SetSelection(int start, int length) {
  QTextCursor c = textCursor();
  c.setPosition(start);
  c.setPosition(start + length, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

// Text() ends lines with CR LF where the control holds LF alone: a position
// moves on by one for every line end before it.
static int ToTextPosition(const QString& plain, int pos) {
  pos = std::clamp(pos, 0, int(plain.size()));
  return pos + int(plain.left(pos).count(QLatin1Char('\n')));
}

int TextWindowEdit::SelectionStart() const { return ToTextPosition(toPlainText(), textCursor().selectionStart()); }

int TextWindowEdit::SelectionEnd() const { return ToTextPosition(toPlainText(), textCursor().selectionEnd()); }

void TextWindowEdit::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  // Opening a menu or switching to another program does not leave the text.
  if (blockLeave_ || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  emit left();
}

}  // namespace vlm
