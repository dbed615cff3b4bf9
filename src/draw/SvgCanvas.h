#pragma once
// The canvas that writes an SVG drawing straight into a device, one element
// per shape with only its own colours and widths, as it is drawn: the memory
// stays that of a small buffer and the file about a tenth of what a painter
// on a generic SVG writer makes (a group with the painter's whole state
// around every shape). The shapes cover what PainterCanvas covers: the same
// outlines on the same half pixels, the same elements (rect, path, ellipse,
// polyline, text), texts as text with their cell filled first.
#include <QFontMetrics>
#include <QIODevice>
#include <QSize>
#include <optional>

#include "draw/Canvas.h"

namespace vlm {

class SvgCanvas : public Canvas {
 public:
  // Writes the head of a drawing of `size` field pixels drawn `scale` times
  // larger (96 field pixels to the inch); `title` is plain text. Texts in
  // `font`, the field's own, name no font of their own.
  SvgCanvas(QIODevice& out, QSize size, int scale, const QString& title, const QFont& font);
  // Writes the end of the drawing and what is still buffered; false when a
  // write failed (at any time).
  bool Finish();

  void SetPen(const QColor& color, int width, bool dotted = false) override;
  void SetBrush(const QColor& color) override;
  void SetFont(const QFont& font) override;
  void SetFontColor(const QColor& color) override;
  void Rectangle(int l, int t, int r, int b) override;
  void RoundRect(int l, int t, int r, int b, int cw, int ch) override;
  void Ellipse(int l, int t, int r, int b) override;
  void Arc(int l, int t, int r, int b) override;
  void Polygon(const QVector<QPoint>& points) override;
  void Polyline(const QVector<QPoint>& points) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void FillRect(int l, int t, int r, int b) override;
  void FrameRect(int l, int t, int r, int b) override;
  void TextOut(int x, int y, const QString& text) override;
  int TextWidth(const QString& text) const override;
  int TextHeight(const QString& text) const override;

 private:
  void Put(const char* s);
  void Put(const QByteArray& s) { buf_ += s; }
  void Num(double v);
  void Attr(const char* name, double v);
  void Color(const char* name, const QColor& c);
  // fill and stroke of a shape: `fill` the brush (or none), the pen's stroke.
  void Paint(bool fill, bool stroke, const char* cap = nullptr);
  void Escaped(const QString& text);
  void Flush(bool always);
  // The outline rectangle of PainterCanvas, shifted onto the pen's pixels.
  void OutlineRect(int l, int t, int r, int b, double* x, double* y, double* w, double* h) const;
  double Shift() const { return (penWidth_ < 1 ? 1 : penWidth_) % 2 ? 0.5 : 0.0; }

  QIODevice& out_;
  QByteArray buf_;
  bool failed_ = false;
  QColor penColor_ = Qt::black;
  int penWidth_ = 1;
  bool dotted_ = false;
  QColor brush_ = Qt::white;
  QColor fontColor_ = Qt::black;
  QFont font_;
  const QFont drawingFont_;
  std::optional<QFontMetrics> metrics_;
  QByteArray FontAttributes(const QFont& font);
  mutable QString lastText_;  // the text measured last, and its width
  mutable int lastWidth_ = 0;
  QByteArray fontAttrs_;  // the text attributes of the font; empty for the drawing's own
  int scale_ = 1;
};

}  // namespace vlm
