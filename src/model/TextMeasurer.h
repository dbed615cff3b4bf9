#pragma once
// Text measuring for the graphics font. The same wrapping serves sizing
// (MeasureIcon) and drawing, so a drawn text always fits its measured box.
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <QStringList>

namespace vlm {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual void SetFont(const QFont& font) = 0;
  // Text height of "A" in the current font.
  virtual int TextHeight() const = 0;
  virtual int TextWidth(const QString& text) const = 0;
  // Splits each of `lines` into the lines a word-wrapping text control of the
  // given width shows. Every input line gives at least one output line.
  QStringList WrapLines(const QStringList& lines, int width) const;

 protected:
  // Greedy wrap of one line: words break at blanks; a word wider than the
  // width breaks between characters; at least one character per line.
  QStringList WrapOne(const QString& line, int width) const;
};

// Qt font metrics of the current font. Every drawing of the field wraps every
// text in sight again, and shaping a text is by far the dearest part of a
// repaint, so the widths measured are kept until the font changes (the same
// font and text always measure the same). Used from one thread.
class QtTextMeasurer : public TextMeasurer {
 public:
  QtTextMeasurer();
  void SetFont(const QFont& font) override;
  int TextHeight() const override;
  int TextWidth(const QString& text) const override;
  const QFont& Font() const { return font_; }

 private:
  QFont font_;
  QFontMetrics metrics_{font_};
  int height_ = 0;
  mutable QHash<QString, int> widths_;
};

// Fixed metrics for tests: every character `charWidth` wide, text height `height`.
class FixedTextMeasurer : public TextMeasurer {
 public:
  explicit FixedTextMeasurer(int height = 15, int charWidth = 7) : height_(height), charWidth_(charWidth) {}
  void SetFont(const QFont&) override {}
  int TextHeight() const override { return height_; }
  int TextWidth(const QString& text) const override { return int(text.size()) * charWidth_; }

 private:
  int height_;
  int charWidth_;
};

}  // namespace vlm
