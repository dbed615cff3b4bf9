/*
 * Three Canvas implementations share one drawing vocabulary. ImageCanvas paints onto a QImage,
 * optionally shifted by an origin and scaled by a zoom, and keeps text measures in a per-thread
 * cache. PainterCanvas paints through a QPainter it does not own, shifting strokes by half a pixel
 * for odd pen widths. RecordingCanvas draws nothing and records each call with the pen, brush and
 * font colour current at that moment. The painting canvases keep their pen, brush and font state
 * themselves and put it back after calls that change it briefly: Line's cap, Arc's empty brush and
 * TextOut's text colour.
 */
#include "draw/Canvas.h"

#include <cmath>

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

namespace vlm {

namespace {
// QPainter's rectangle covers l .. l + w: the platform rectangle (l, t, r, b)
// without its right and bottom edge is QRect(l, t, r - l - 1, b - t - 1).
QRect Outline(int l, int t, int r, int b) {
  // Reversed corners are swapped first; (10, 10, 20, 15) becomes QRect(10, 10, 9, 4), whose
  // one-pixel outline covers columns 10 to 19 and rows 10 to 14.
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return QRect(l, t, r - l - 1, b - t - 1);
}

}  // namespace

// The measures of texts in one font on images of one resolution. A repaint
// draws mostly the texts the last one drew, and every measure shapes its
// text anew: the answers are kept, one font at a time, per thread (a picture
// may be painted on another thread). Qt gives the same answer for the same
// font, resolution and text, so the pixels stay the same.
struct CanvasTextMeasures {
  // Canvases remember the generation they last used; a different value tells them another canvas
  // has switched the font.
  uint64_t generation = 0;  // changes whenever the font or resolution does
  QString fontKey;
  int dpiX = 0, dpiY = 0;
  int height = 0, ascent = 0;
  // Advance widths keyed by text, valid only for fontKey at dpiX and dpiY.
  QHash<QString, int> widths;
};

namespace {

// Upper bound of kept widths (32768); when it is reached the whole table is emptied, not trimmed.
constexpr int kKeptWidths = 1 << 15;

CanvasTextMeasures& Measures() {
  // One slot per thread: canvases on one thread that use different fonts replace each other's
  // measures in turn.
  thread_local CanvasTextMeasures m;
  return m;
}

// The measures for `font` on `image`, made current when they are not.
CanvasTextMeasures& MeasuresFor(const QFont& font, const QImage* image) {
  CanvasTextMeasures& m = Measures();
  const QString key = font.key();
  const int dpiX = image->logicalDpiX(), dpiY = image->logicalDpiY();
  // Generation 0 means never filled; a new font key or resolution rebuilds height, ascent and
  // widths.
  if (m.generation == 0 || m.fontKey != key || m.dpiX != dpiX || m.dpiY != dpiY) {
    thread_local uint64_t generations = 0;
    // The counter is per thread and starts at 1, so a filled slot never has generation 0.
    m.generation = ++generations;
    m.fontKey = key;
    m.dpiX = dpiX;
    m.dpiY = dpiY;
    const QFontMetrics fm(font, image);
    m.height = fm.height();
    m.ascent = fm.ascent();
    m.widths.clear();
  }
  return m;
}

}  // namespace

const CanvasTextMeasures& ImageCanvas::CurrentMeasures() const {
  CanvasTextMeasures& m = Measures();
  // Refetched when SetFont reset the remembered generation to 0 or another canvas rebuilt the slot
  // since.
  if (measuresGeneration_ == 0 || m.generation != measuresGeneration_) measuresGeneration_ = MeasuresFor(font_, image_).generation;
  return m;
}

int ImageCanvas::Advance(const QString& text) const {
  // The cache is filled from const methods, so the shared measures are written through a cast.
  CanvasTextMeasures& m = const_cast<CanvasTextMeasures&>(CurrentMeasures());
  const auto it = m.widths.constFind(text);
  if (it != m.widths.cend()) return it.value();
  if (m.widths.size() >= kKeptWidths) m.widths.clear();
  const int w = QFontMetrics(font_, image_).horizontalAdvance(text);
  m.widths.insert(text, w);
  return w;
}

// Antialiasing is off so edges fall on whole pixels.
ImageCanvas::ImageCanvas(QImage* image) : image_(image), painter_(std::make_unique<QPainter>(image)) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  ApplyPen();
  painter_->setBrush(brush_);
}

ImageCanvas::ImageCanvas(QImage* image, QPoint origin, int zoomPercent) : ImageCanvas(image) {
  // Translate then scale: a field point p lands at p × zoom / 100 − origin, so at 200 % with
  // origin (100, 50) the point (80, 40) lands at (60, 30).
  painter_->translate(-origin.x(), -origin.y());
  if (zoomPercent != 100) {
    painter_->scale(zoomPercent / 100.0, zoomPercent / 100.0);
    // Enlarged, lines widen with the field; reduced, they stay one pixel.
    scaled_ = zoomPercent > 100;
    ApplyPen();
  }
}

ImageCanvas::~ImageCanvas() { painter_->end(); }

void ImageCanvas::ApplyPen() {
  // Width 1 is drawn as a cosmetic pen: exactly one pixel.
  QPen pen(penColor_, scaled_ ? std::max(1, penWidth_) : penWidth_ <= 1 ? 0 : penWidth_);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  if (dotted_) pen.setStyle(Qt::DotLine);
  painter_->setPen(pen);
}

void ImageCanvas::SetPen(const QColor& color, int width, bool dotted) {
  penColor_ = color;
  penWidth_ = width;
  dotted_ = dotted;
  ApplyPen();
}

void ImageCanvas::SetBrush(const QColor& color) {
  brush_ = color;
  painter_->setBrush(brush_);
}

void ImageCanvas::SetFont(const QFont& font) {
  font_ = font;
  painter_->setFont(font_);
  // Forces CurrentMeasures to fetch the new font's measures.
  measuresGeneration_ = 0;
}

void ImageCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }

void ImageCanvas::Rectangle(int l, int t, int r, int b) {
  // A zero-width or zero-height shape draws nothing; reversed corners are handled by Outline.
  if (r == l || b == t) return;
  painter_->drawRect(Outline(l, t, r, b));
}

void ImageCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  if (r == l || b == t) return;
  // Qt's radii are half the corner ellipse's axes.
  painter_->drawRoundedRect(Outline(l, t, r, b), cw / 2.0, ch / 2.0, Qt::AbsoluteSize);
}

void ImageCanvas::Ellipse(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  painter_->drawEllipse(Outline(l, t, r, b));
}

void ImageCanvas::Arc(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  // The arc is a whole ellipse outline; the brush is cleared for it and restored after.
  painter_->setBrush(Qt::NoBrush);
  painter_->drawEllipse(Outline(l, t, r, b));
  painter_->setBrush(brush_);
}

void ImageCanvas::Polygon(const QVector<QPoint>& points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  painter_->drawPolygon(points.data(), int(points.size()));
}

void ImageCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  painter_->drawPolyline(points.data(), int(points.size()));
}

void ImageCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // A flat cap leaves the end point out, as LineTo does.
  QPen pen = painter_->pen();
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->drawLine(x1, y1, x2, y2);
  // Restores the stored pen with its square cap.
  ApplyPen();
}

void ImageCanvas::FillRect(int l, int t, int r, int b) {
  // Covers columns l to r − 1 and rows t to b − 1; reversed or empty rectangles draw nothing.
  if (r <= l || b <= t) return;
  painter_->fillRect(QRect(l, t, r - l, b - t), brush_);
}

void ImageCanvas::FrameRect(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  // The frame is the outermost pixels the rectangle reaches in the image, at
  // every scale: a one-pixel edge reduced to half a pixel would otherwise
  // fall between the image's pixels and vanish. Enlarged, it widens with the
  // field.
  const QTransform m = painter_->worldTransform();
  // Example at 50 %: l = 3 and r = 11 map to 1.5 and 5.5, giving L = 1 and R = 6; at 200 % m11 is
  // 2 and the edges are 2 pixels wide.
  const QPointF a = m.map(QPointF(l, t));
  const QPointF z = m.map(QPointF(r, b));
  // The slack keeps rounding noise such as 1.9999999 or 6.0000001 from moving an edge by a whole
  // pixel.
  constexpr double kSlack = 1e-6;
  const int L = int(std::floor(a.x() + kSlack)), T = int(std::floor(a.y() + kSlack));
  const int R = int(std::ceil(z.x() - kSlack)), B = int(std::ceil(z.y() - kSlack));
  const int w = scaled_ ? std::max(1, int(std::lround(m.m11()))) : 1;
  // The edges are filled in image pixels with no transform; save and restore bring the transform
  // back.
  painter_->save();
  painter_->resetTransform();
  painter_->fillRect(QRect(L, T, R - L, w), brush_);
  painter_->fillRect(QRect(L, B - w, R - L, w), brush_);
  painter_->fillRect(QRect(L, T, w, B - T), brush_);
  painter_->fillRect(QRect(R - w, T, w, B - T), brush_);
  painter_->restore();
}

void ImageCanvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const int width = Advance(text);
  const CanvasTextMeasures& m = CurrentMeasures();
  // y is the top: the brush fills the advance width by the font height, and the text is drawn on
  // the baseline at y plus ascent.
  painter_->fillRect(QRect(x, y, width, m.height), brush_);
  const QPen keep = painter_->pen();
  painter_->setPen(fontColor_);
  painter_->drawText(x, y + m.ascent, text);
  painter_->setPen(keep);
}

int ImageCanvas::TextWidth(const QString& text) const { return Advance(text); }

// One height for any text, taken from the font.
int ImageCanvas::TextHeight(const QString& text) const {
  Q_UNUSED(text);
  return CurrentMeasures().height;
}

// --- PainterCanvas ---------------------------------------------------------

PainterCanvas::PainterCanvas(QPainter* painter) : painter_(painter) {
  // The painter belongs to the caller; it is never ended here.
  ApplyPen();
  painter_->setBrush(brush_);
}

void PainterCanvas::ApplyPen(Qt::PenCapStyle cap) {
  // Width at least 1 and never cosmetic, so lines scale with whatever transform the painter
  // carries.
  QPen pen(penColor_, std::max(1, penWidth_));
  pen.setCosmetic(false);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(cap);
  if (dotted_) pen.setStyle(Qt::DotLine);
  painter_->setPen(pen);
}

// Odd widths move strokes by half a pixel so they cover whole pixels: width 1 at x = 5 centred on
// 5.5 fills pixel 5; width 2 centred on 5 fills pixels 4 and 5.
qreal PainterCanvas::StrokeShift() const { return std::max(1, penWidth_) % 2 ? 0.5 : 0.0; }

void PainterCanvas::SetPen(const QColor& color, int width, bool dotted) {
  penColor_ = color;
  penWidth_ = width;
  dotted_ = dotted;
  ApplyPen();
}

void PainterCanvas::SetBrush(const QColor& color) {
  brush_ = color;
  painter_->setBrush(brush_);
}

void PainterCanvas::SetFont(const QFont& font) {
  font_ = font;
  // The metrics and the one-entry width cache follow the new font.
  metrics_ = QFontMetrics(font_);
  lastText_.clear();
  lastWidth_ = 0;
  painter_->setFont(font_);
}

void PainterCanvas::SetFontColor(const QColor& color) { fontColor_ = color; }

// Pushes the stored pen, brush and font to the painter again, for when its state was changed
// outside this canvas.
void PainterCanvas::Reapply() {
  ApplyPen();
  painter_->setBrush(brush_);
  painter_->setFont(font_);
}

namespace {
QRectF Shifted(const QRect& r, qreal d) { return QRectF(r).translated(d, d); }
QPolygonF Shifted(const QVector<QPoint>& points, qreal d) {
  QPolygonF out;
  out.reserve(points.size());
  for (const QPoint& p : points) out << QPointF(p.x() + d, p.y() + d);
  return out;
}
}  // namespace

void PainterCanvas::Rectangle(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  painter_->drawRect(Shifted(Outline(l, t, r, b), StrokeShift()));
}

void PainterCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  if (r == l || b == t) return;
  painter_->drawRoundedRect(Shifted(Outline(l, t, r, b), StrokeShift()), cw / 2.0, ch / 2.0, Qt::AbsoluteSize);
}

void PainterCanvas::Ellipse(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  painter_->drawEllipse(Shifted(Outline(l, t, r, b), StrokeShift()));
}

void PainterCanvas::Arc(int l, int t, int r, int b) {
  if (r == l || b == t) return;
  painter_->setBrush(Qt::NoBrush);
  painter_->drawEllipse(Shifted(Outline(l, t, r, b), StrokeShift()));
  painter_->setBrush(brush_);
}

void PainterCanvas::Polygon(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  painter_->drawPolygon(Shifted(points, StrokeShift()));
}

void PainterCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  painter_->drawPolyline(Shifted(points, StrokeShift()));
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  // A flat cap leaves the end point out, as on the image.
  ApplyPen(Qt::FlatCap);
  const qreal d = StrokeShift();
  // The line starts on its first pixel's edge and ends before the last one.
  QLineF line(x1 + d, y1 + d, x2 + d, y2 + d);
  // Axis-aligned lines start on the first pixel's edge: going left, both ends move by one so x1 =
  // 10 to x2 = 5 fills pixels 6 to 10, like 5 to 10 fills 5 to 9.
  if (y1 == y2) line = QLineF(x1 + (x2 > x1 ? 0 : 1), y1 + d, x2 + (x2 > x1 ? 0 : 1), y2 + d);
  else if (x1 == x2) line = QLineF(x1 + d, y1 + (y2 > y1 ? 0 : 1), x2 + d, y2 + (y2 > y1 ? 0 : 1));
  painter_->drawLine(line);
  ApplyPen();
}

void PainterCanvas::FillRect(int l, int t, int r, int b) {
  if (r <= l || b <= t) return;
  painter_->fillRect(QRect(l, t, r - l, b - t), brush_);
}

void PainterCanvas::FrameRect(int l, int t, int r, int b) {
  // Edges are one field unit wide here; the painter's transform is not compensated as in
  // ImageCanvas.
  if (r <= l || b <= t) return;
  painter_->fillRect(QRect(l, t, r - l, 1), brush_);
  painter_->fillRect(QRect(l, b - 1, r - l, 1), brush_);
  painter_->fillRect(QRect(l, t, 1, b - t), brush_);
  painter_->fillRect(QRect(r - 1, t, 1, b - t), brush_);
}

void PainterCanvas::TextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  // The background box uses the cached width and the font height, with y as the top.
  painter_->fillRect(QRect(x, y, TextWidth(text), metrics_.height()), brush_);
  const QPen keep = painter_->pen();
  painter_->setPen(fontColor_);
  painter_->drawText(QPointF(x, y + metrics_.ascent()), text);
  painter_->setPen(keep);
}

int PainterCanvas::TextWidth(const QString& text) const {
  // Only the last measured text is remembered; alternating texts are measured every time.
  if (text != lastText_) {
    lastText_ = text;
    lastWidth_ = metrics_.horizontalAdvance(text);
  }
  return lastWidth_;
}

int PainterCanvas::TextHeight(const QString& text) const {
  Q_UNUSED(text);
  return metrics_.height();
}

// --- RecordingCanvas -------------------------------------------------------

void RecordingCanvas::SetPen(const QColor& color, int width, bool dotted) {
  // State only: no op is recorded until a drawing call.
  pen_ = color;
  penWidth_ = width;
  dotted_ = dotted;
}

// Each op carries a snapshot of the pen, width, dotting, brush and font colour current at the
// call.
RecordingCanvas::Op RecordingCanvas::Make(const QString& name) const {
  Op op;
  op.name = name;
  op.pen = pen_;
  op.penWidth = penWidth_;
  op.dotted = dotted_;
  op.brush = brush_;
  op.fontColor = fontColor_;
  return op;
}

// Shared by the rectangle kinds, each recorded under the name it passes, with its two corners as
// given.
void RecordingCanvas::Rect(const QString& name, int l, int t, int r, int b) {
  Op op = Make(name);
  op.points = {QPoint(l, t), QPoint(r, b)};
  ops.push_back(op);
}

void RecordingCanvas::RoundRect(int l, int t, int r, int b, int cw, int ch) {
  Op op = Make(QStringLiteral("RoundRect"));
  op.points = {QPoint(l, t), QPoint(r, b)};
  op.extra1 = cw;
  op.extra2 = ch;
  ops.push_back(op);
}

void RecordingCanvas::Polygon(const QVector<QPoint>& points) {
  Op op = Make(QStringLiteral("Polygon"));
  op.points = points;
  ops.push_back(op);
}

void RecordingCanvas::Polyline(const QVector<QPoint>& points) {
  Op op = Make(QStringLiteral("Polyline"));
  op.points = points;
  ops.push_back(op);
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2) {
  Op op = Make(QStringLiteral("Line"));
  op.points = {QPoint(x1, y1), QPoint(x2, y2)};
  ops.push_back(op);
}

void RecordingCanvas::TextOut(int x, int y, const QString& text) {
  Op op = Make(QStringLiteral("TextOut"));
  op.points = {QPoint(x, y)};
  op.text = text;
  ops.push_back(op);
}

// Copies of the matching ops, in call order.
std::vector<RecordingCanvas::Op> RecordingCanvas::Named(const QString& name) const {
  std::vector<Op> out;
  for (const Op& op : ops)
    if (op.name == name) out.push_back(op);
  return out;
}

// The first TextOut with exactly this text; the pointer is valid only until ops changes.
const RecordingCanvas::Op* RecordingCanvas::FindText(const QString& text) const {
  for (const Op& op : ops)
    if (op.name == QLatin1String("TextOut") && op.text == text) return &op;
  return nullptr;
}

}  // namespace vlm
