/*
 * Writes an SVG drawing element by element into a byte buffer, which goes to the device whenever
 * it reaches the flush size and once more at Finish. The constructor writes the head and opens one
 * group that carries the shared attributes, the field font and the scale. Each shape then appends
 * one element with its geometry and its own fill and stroke (through Paint, Attr and Num) and
 * calls Flush(false). The pen, brush and font setters only store state that the next shape reads.
 * Finish closes the group and the svg element, so it must come last, and it reports any failed
 * write.
 */
#include "draw/SvgCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vlm {

namespace {
// The buffer is written out once it reaches this many bytes; the reserve adds 4096 so the element
// that crosses the mark usually needs no reallocation.
constexpr qsizetype kFlushAt = 1 << 20;
constexpr int kFieldDpi = 96;
}  // namespace

SvgCanvas::SvgCanvas(QIODevice& out, QSize size, int scale, const QString& title, const QFont& font)
    : out_(out), font_(font), drawingFont_(font), scale_(scale) {
  buf_.reserve(kFlushAt + 4096);
  const QSize drawn = size * scale;
  Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"");
  // Field pixels become millimetres at 96 to the inch, rounded to hundredths: 960 drawn pixels
  // give 960 * 25.4 / 96 = 254 mm.
  Num(std::round(drawn.width() * 25.4 / kFieldDpi * 100) / 100);
  Put("mm\" height=\"");
  Num(std::round(drawn.height() * 25.4 / kFieldDpi * 100) / 100);
  Put("mm\"\n viewBox=\"0 0 ");
  Num(drawn.width());
  Put(" ");
  Num(drawn.height());
  Put("\"\n xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\">\n<title>");
  Escaped(title);
  Put("</title>\n<desc>VELMOR</desc>\n");
  // What most shapes share; each element states what differs.
  Put("<g fill=\"none\" stroke=\"none\" fill-rule=\"evenodd\" stroke-linecap=\"square\" stroke-linejoin=\"miter\" "
      "stroke-miterlimit=\"2\" xml:space=\"preserve\"");
  // FontAttributes saves and restores buf_, so it can be called in the middle of the head; its
  // result is appended right here.
  Put(FontAttributes(font_));
  if (scale != 1) {
    Put(" transform=\"scale(");
    Num(scale);
    Put(")\"");
  }
  Put(">\n");
  // The metrics exist from the start, so TextWidth works before any SetFont.
  metrics_.emplace(font_);
}

bool SvgCanvas::Finish() {
  Put("</g>\n</svg>\n");
  Flush(true);
  return !failed_;
}

void SvgCanvas::Put(const char* s) { buf_.append(s); }

// Whole values print without a decimal point (3.0 gives "3"); any other value prints with six
// significant digits (12.5 gives "12.5"). The 1e15 bound keeps the cast to long long in range.
void SvgCanvas::Num(double v) {
  char b[32];
  const double r = std::round(v);
  std::to_chars_result res;
  if (r == v && std::abs(v) < 1e15)
    res = std::to_chars(b, b + sizeof b, static_cast<long long>(r));
  else
    res = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 6);
  buf_.append(b, res.ptr - b);
}

void SvgCanvas::Attr(const char* name, double v) {
  buf_ += ' ';
  Put(name);
  Put("=\"");
  Num(v);
  buf_ += '"';
}

// Alpha becomes a separate name-opacity attribute, and only when the colour is not opaque, rounded
// to thousandths: alpha 128 gives 0.502.
void SvgCanvas::Color(const char* name, const QColor& c) {
  static const char kHex[] = "0123456789abcdef";
  const QRgb rgb = c.rgba();
  const char text[] = {'#', kHex[qRed(rgb) >> 4], kHex[qRed(rgb) & 15], kHex[qGreen(rgb) >> 4], kHex[qGreen(rgb) & 15],
                       kHex[qBlue(rgb) >> 4], kHex[qBlue(rgb) & 15]};
  buf_ += ' ';
  Put(name);
  Put("=\"");
  buf_.append(text, sizeof text);
  buf_ += '"';
  if (qAlpha(rgb) != 255) {
    buf_ += ' ';
    Put(name);
    Put("-opacity=\"");
    Num(std::round(qAlpha(rgb) / 255.0 * 1000) / 1000);
    buf_ += '"';
  }
}

// Pen widths below 1 are drawn as 1. A dotted pen of width 2 gives the dash array "2,4".
void SvgCanvas::Paint(bool fill, bool stroke, const char* cap) {
  if (fill) Color("fill", brush_);
  if (!stroke) return;
  Color("stroke", penColor_);
  const int w = std::max(1, penWidth_);
  Attr("stroke-width", w);
  if (cap) {
    Put(" stroke-linecap=\"");
    Put(cap);
    buf_ += '"';
  }
  if (dotted_) {
    // The dots of a dotted pen: one width drawn, two left out.
    Put(" stroke-dasharray=\"");
    Num(w);
    buf_ += ',';
    Num(2 * w);
    buf_ += '"';
  }
}

// Works on UTF-8 bytes and copies each run between special characters in one append. Multibyte
// sequences never contain these ASCII bytes, so they pass through unchanged.
void SvgCanvas::Escaped(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  qsizetype from = 0;
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const char* entity = nullptr;
    switch (utf8[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    buf_.append(utf8.constData() + from, i - from);
    Put(entity);
    from = i + 1;
  }
  buf_.append(utf8.constData() + from, utf8.size() - from);
}

// After a failed write the buffer is still cleared, so memory stays bounded and later writes are
// skipped.
void SvgCanvas::Flush(bool always) {
  if (buf_.isEmpty() || (!always && buf_.size() < kFlushAt)) return;
  if (!failed_ && out_.write(buf_) != buf_.size()) failed_ = true;
  buf_.clear();
}

void SvgCanvas::SetPen(const QColor& color, int width, bool dotted) {
  penColor_ = color;
  penWidth_ = width;
  dotted_ = dotted;
}

void SvgCanvas::SetBrush(const QColor& color) { brush_ = color; }

// Builds the attributes in buf_ and then puts the saved content back. The size is the pixel size,
// or else the point size at 96 dpi: 9 pt gives 12.
QByteArray SvgCanvas::FontAttributes(const QFont& font) {
  const QByteArray saved = buf_;
  buf_.clear();
  Put(" font-family=\"");
  Escaped(font.family());
  buf_ += '"';
  Attr("font-size", font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kFieldDpi / 72.0);
  Attr("font-weight", font.weight());
  if (font.italic()) Put(" font-style=\"italic\"");
  if (font.underline() || font.strikeOut()) {
    Put(" text-decoration=\"");
    Put(font.underline() && font.strikeOut() ? "underline line-through" : font.underline() ? "underline" : "line-through");
    buf_ += '"';
  }
  QByteArray attrs = buf_;
  buf_ = saved;
  return attrs;
}

// The width cache is cleared because widths depend on the font. fontAttrs_ stays empty when the
// font matches the group's font, so texts inherit from the group.
void SvgCanvas::SetFont(const QFont& font) {
  if (font == font_ && metrics_) return;
  metrics_.emplace(font);
  lastText_.clear();
  lastWidth_ = 0;
  const QByteArray own = FontAttributes(font);
  fontAttrs_ = own == FontAttributes(drawingFont_) ? QByteArray() : own;
  font_ = font;
}

void SvgCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }

// Swaps the corners into order. With pen 1, l = 10 and r = 20 give x 10.5 and w 9, so the stroke
// centred on that outline covers pixels 10 through 19.
void SvgCanvas::OutlineRect(int l, int t, int r, int b, double* x, double* y, double* w, double* h) const {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  const double d = Shift();
  *x = l + d;
  *y = t + d;
  *w = r - l - 1;
  *h = b - t - 1;
}

void SvgCanvas::Rectangle(int l, int t, int r, int b) {
  // Empty boxes draw nothing.
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Put("<rect");
  Attr("x", x);
  Attr("y", y);
  Attr("width", w);
  Attr("height", h);
  Paint(true, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  // The corner radii are half the given sizes, limited to half the box so opposite arcs cannot
  // overlap.
  const double rx = std::min(std::abs(cw) / 2.0, w / 2), ry = std::min(std::abs(ch) / 2.0, h / 2);
  // A path of four sides and four quarter ellipses.
  auto arc = [&](double ex, double ey) {
    Put(" A");
    Num(rx);
    buf_ += ',';
    Num(ry);
    Put(" 0 0 1 ");
    Num(ex);
    buf_ += ',';
    Num(ey);
  };
  auto to = [&](const char* cmd, double v) {
    buf_ += ' ';
    Put(cmd);
    Num(v);
  };
  // Goes clockwise: the top edge from after the top-left corner, then each side and the corner
  // that follows it.
  Put("<path d=\"M");
  Num(x + rx);
  buf_ += ',';
  Num(y);
  to("H", x + w - rx);
  arc(x + w, y + ry);
  to("V", y + h - ry);
  arc(x + w - rx, y + h);
  to("H", x + rx);
  arc(x, y + h - ry);
  to("V", y + ry);
  arc(x + rx, y);
  Put(" Z\"");
  Paint(true, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::Ellipse(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Put("<ellipse");
  Attr("cx", x + w / 2);
  Attr("cy", y + h / 2);
  Attr("rx", w / 2);
  Attr("ry", h / 2);
  Paint(true, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::Arc(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  double x, y, w, h;
  OutlineRect(l, t, r, b, &x, &y, &w, &h);
  Put("<ellipse");
  Attr("cx", x + w / 2);
  Attr("cy", y + h / 2);
  Attr("rx", w / 2);
  Attr("ry", h / 2);
  Paint(false, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::Polygon(const QVector<QPoint>& points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  const double d = Shift();
  Put("<path d=\"");
  for (qsizetype i = 0; i < points.size(); ++i) {
    buf_ += i == 0 ? 'M' : 'L';
    Num(points[i].x() + d);
    buf_ += ',';
    Num(points[i].y() + d);
    buf_ += ' ';
  }
  Put("Z\"");
  Paint(true, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  const double d = Shift();
  Put("<polyline points=\"");
  for (qsizetype i = 0; i < points.size(); ++i) {
    if (i > 0) buf_ += ' ';
    Num(points[i].x() + d);
    buf_ += ',';
    Num(points[i].y() + d);
  }
  buf_ += '"';
  Paint(false, true);
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // As PainterCanvas draws it: a flat cap, from the first pixel's edge to
  // before the last one.
  const double d = Shift();
  double ax = x1 + d, ay = y1 + d, bx = x2 + d, by = y2 + d;
  // Horizontal and vertical lines start at a pixel edge along their length. From x = 10 to 20 the
  // line spans 10 to 20, covering pixels 10 through 19. From 20 to 10 it spans 21 to 11, covering
  // pixels 20 through 11, so the last point is left out either way.
  if (y1 == y2) {
    ax = x1 + (x2 > x1 ? 0 : 1);
    bx = x2 + (x2 > x1 ? 0 : 1);
  } else if (x1 == x2) {
    ay = y1 + (y2 > y1 ? 0 : 1);
    by = y2 + (y2 > y1 ? 0 : 1);
  }
  Put("<polyline points=\"");
  Num(ax);
  buf_ += ',';
  Num(ay);
  buf_ += ' ';
  Num(bx);
  buf_ += ',';
  Num(by);
  buf_ += '"';
  Paint(false, true, "butt");
  Put("/>\n");
  Flush(false);
}

void SvgCanvas::FillRect(int l, int t, int r, int b) {
  // No half-pixel shift is applied here, so the fill covers exactly pixels l to r-1 and t to b-1.
  if (r <= l || b <= t) return;
  Put("<rect");
  Attr("x", l);
  Attr("y", t);
  Attr("width", r - l);
  Attr("height", b - t);
  Paint(true, false);
  Put("/>\n");
  Flush(false);
}

// The frame is four one-pixel strips, and they overlap at the corners.
void SvgCanvas::FrameRect(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  FillRect(l, t, r, t + 1);
  FillRect(l, b - 1, r, b);
  FillRect(l, t, l + 1, b);
  FillRect(r - 1, t, r, b);
}

void SvgCanvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  // The text's cell is filled with the brush first, and the text's y is its baseline, which is the
  // top plus the ascent.
  FillRect(x, y, x + TextWidth(text), y + metrics_->height());
  Put("<text");
  Attr("x", x);
  Attr("y", y + metrics_->ascent());
  Color("fill", fontColor_);
  Put(fontAttrs_);
  buf_ += '>';
  Escaped(text);
  Put("</text>\n");
  Flush(false);
}

int SvgCanvas::TextWidth(const QString& text) const {
  // A text is mostly measured just before it is drawn.
  if (text != lastText_) {
    lastText_ = text;
    lastWidth_ = metrics_->horizontalAdvance(text);
  }
  return lastWidth_;
}

int SvgCanvas::TextHeight(const QString& text) const {
  // The height is the font's and does not depend on the text.
  Q_UNUSED(text);
  return metrics_->height();
}

}  // namespace vlm
