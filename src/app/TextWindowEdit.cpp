#include "app/TextWindowEdit.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "draw/Colors.h"
#include "app/FieldView.h"
#include "app/MainWindow.h"

namespace vlm {

TextWindowEdit::TextWindowEdit(MainWindow* window, QWidget* parent) : QPlainTextEdit(parent), window_(window) {
  setObjectName(QStringLiteral("TextWindow"));
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  setReadOnly(true);
  // Not a tab stop; a click still focuses it.
  setFocusPolicy(Qt::ClickFocus);
  hide();
}

// The control's text with its lines ended by LF. The raw text, not the plain
// text, so that a no-break space stays what it is: a text file written back
// unedited keeps its bytes.
static QString ControlText(const QTextDocument* doc) {
  QString t = doc->toRawText();
  for (QChar& c : t)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = QLatin1Char('\n');
  return t;
}

QString TextWindowEdit::Text() const {
  QString t = ControlText(document());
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

void TextWindowEdit::SetReadOnly(bool readOnly) {
  setReadOnly(readOnly);
  // A text only to be read is still walked and marked with the keys.
  if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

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
  // A hidden control must not keep the keyboard (Qt leaves it there when no
  // other widget takes tab focus): the keys, the wheel and the window's
  // shortcuts go back to the graphics field.
  if (!visible && hasFocus()) window_->Field()->setFocus(Qt::OtherFocusReason);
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

// A position in Text() as one in the control: one less for every CR LF
// before it.
static int ToControlPosition(const QString& plain, int pos) {
  int text = 0, control = 0;
  for (; control < plain.size(); ++control) {
    const int width = plain[control] == QLatin1Char('\n') ? 2 : 1;
    if (text + width > pos) break;
    text += width;
  }
  return control;
}

void TextWindowEdit::SetSelection(int start, int length) {
  const QString plain = ControlText(document());
  QTextCursor c = textCursor();
  c.setPosition(ToControlPosition(plain, start));
  c.setPosition(ToControlPosition(plain, start + length), QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
}

// Text() ends lines with CR LF where the control holds LF alone: a position
// moves on by one for every line end before it.
static int ToTextPosition(const QString& plain, int pos) {
  pos = std::clamp(pos, 0, int(plain.size()));
  return pos + int(plain.left(pos).count(QLatin1Char('\n')));
}

int TextWindowEdit::SelectionStart() const { return ToTextPosition(ControlText(document()), textCursor().selectionStart()); }

int TextWindowEdit::SelectionEnd() const { return ToTextPosition(ControlText(document()), textCursor().selectionEnd()); }

void TextWindowEdit::keyPressEvent(QKeyEvent* e) {
  const int part = window_->editor().selection.SelPart;
  if (isReadOnly() && (part == spCopyGoTo || part == spCopyDelete) && CopyListKey(e)) return;
  QPlainTextEdit::keyPressEvent(e);
}

bool TextWindowEdit::CopyListKey(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return false;
  const bool extend = mods == Qt::ShiftModifier;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit left();
      return true;
    case Qt::Key_Escape: {
      QTextCursor c = textCursor();
      c.clearSelection();
      setTextCursor(c);
      emit left();
      return true;
    }
    default: break;
  }
  // The lines of the list; a line break at the end opens no line of its own.
  const QTextDocument* doc = document();
  int last = doc->blockCount() - 1;
  while (last > 0 && doc->findBlockByNumber(last).length() <= 1) --last;
  if (last < 0 || doc->findBlockByNumber(last).length() <= 1) return false;
  const int page = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()) - 1);

  QTextCursor c = textCursor();
  const int anchorLine = doc->findBlock(c.anchor()).blockNumber();
  int line = doc->findBlock(c.position()).blockNumber();
  // With nothing selected the first step marks the line the cursor is on.
  const bool none = !c.hasSelection();
  int step = 0;
  switch (e->key()) {
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Down: step = 1; break;
    case Qt::Key_PageUp: step = -page; break;
    case Qt::Key_PageDown: step = page; break;
    case Qt::Key_Home: line = 0; break;
    case Qt::Key_End: line = last; break;
    default: return false;
  }
  if (!none) line += step;
  line = std::clamp(line, 0, last);
  const int from = extend && !none ? std::clamp(anchorLine, 0, last) : line;
  const QTextBlock a = doc->findBlockByNumber(from), b = doc->findBlockByNumber(line);
  // The selection covers whole lines without their line breaks, so that its
  // last character lies on the last line marked.
  if (line >= from) {
    c.setPosition(a.position());
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  } else {
    c.setPosition(a.position() + a.length() - 1);
    c.setPosition(b.position(), QTextCursor::KeepAnchor);
  }
  setTextCursor(c);
  ensureCursorVisible();
  return true;
}

void TextWindowEdit::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  // Opening a menu (also the menu bar from the keyboard: Alt) or switching to
  // another program does not leave the text.
  if (blockLeave_ || e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason ||
      e->reason() == Qt::ActiveWindowFocusReason)
    return;
  emit left();
}

}  // namespace vlm
