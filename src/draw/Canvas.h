#pragma once
// The drawing surface of the graphics field. The calls follow the platform
// canvas the drawing code was written for:
//
// - Rectangle, RoundRect, Ellipse, Arc, FillRect and FrameRect take the
//   platform rectangle (l, t, r, b) that EXCLUDES its right and bottom edge:
//   the pixels covered are l .. r - 1 and t .. b - 1. Code that means the
//   closed rectangle L,T..R,B passes R + 1 and B + 1 (see RectangleLTRB in
//   IconDraw.cpp).
// - Polygon and Polyline take their corner points as they are; a polygon is
//   outlined with the pen and filled with the brush.
// - Line(x1, y1, x2, y2) is MoveTo + LineTo: the end point is not drawn.
// - TextOut is opaque: the text's cell (text width x text height) is filled
//   with the brush colour first; (x, y) is the top-left corner of the cell.
// - Shapes are drawn without antialiasing, so one-pixel lines and markers land
//   on exactly the pixels the drawing code names.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class QPainter;

namespace vlm {

struct CanvasTextMeasures;  // Canvas.cpp

class Canvas {
 public:
  virtual ~Canvas() = default;

  // Pen: colour, width in pixels (0 counts as 1), dotted or solid.
  virtual void SetPen(const QColor& color, int width, bool dotted = false) = 0;
  // Brush: the fill of shapes, of FillRect, of the frame of FrameRect and the
  // background of TextOut.
  virtual void SetBrush(const QColor& color) = 0;
  virtual void SetFont(const QFont& font) = 0;
  virtual void SetFontColor(const QColor& color) = 0;

  // Outlined with the pen and filled with the brush; right and bottom excluded.
  virtual void Rectangle(int l, int t, int r, int b) = 0;
  // The same with rounded corners, the corner ellipses cw x ch.
  virtual void RoundRect(int l, int t, int r, int b, int cw, int ch) = 0;
  // Ellipse inside the platform rectangle, outlined and filled.
  virtual void Ellipse(int l, int t, int r, int b) = 0;
  // Outline only of the ellipse inside the platform rectangle.
  virtual void Arc(int l, int t, int r, int b) = 0;
  virtual void Polygon(const QVector<QPoint>& points) = 0;
  virtual void Polyline(const QVector<QPoint>& points) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // Fills with the brush, no outline; right and bottom excluded.
  virtual void FillRect(int l, int t, int r, int b) = 0;
  // One-pixel frame in the brush colour; right and bottom excluded.
  virtual void FrameRect(int l, int t, int r, int b) = 0;

  virtual void TextOut(int x, int y, const QString& text) = 0;
  virtual int TextWidth(const QString& text) const = 0;
  virtual int TextHeight(const QString& text) const = 0;
};

// The canvas of a QImage, painted with QPainter.
class ImageCanvas : public Canvas {
 public:
  // Paints on `image`, which must outlive the canvas.
  explicit ImageCanvas(QImage* image);
  // Paints the field at `zoomPercent` with the field's point (0, 0) at
  // -origin of the image: `origin` is in the zoomed field's pixels.
  ImageCanvas(QImage* image, QPoint origin, int zoomPercent);
  ~ImageCanvas() override;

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
  void ApplyPen();
  // The measures of the current font, kept between canvases (Canvas.cpp).
  const CanvasTextMeasures& CurrentMeasures() const;
  int Advance(const QString& text) const;
  QImage* image_;
  std::unique_ptr<QPainter> painter_;
  QColor penColor_ = Qt::black;
  int penWidth_ = 1;
  bool dotted_ = false;
  QColor brush_ = Qt::white;
  QColor fontColor_ = Qt::black;
  QFont font_;
  mutable uint64_t measuresGeneration_ = 0;  // of the measures last made current for font_
  bool scaled_ = false;  // pens widen with the zoom
};

// The canvas of any QPainter whose transform the caller has set: an SVG
// generator, a PDF writer, a printer, or an image drawn larger. Coordinates
// are those of the field; a pen of width w is w field units wide however the
// painter scales (never a one-device-pixel hairline), and outlines stand on
// the same half of each pixel as on the image canvas, so that a vector copy
// rasterised at the field's size covers the same pixels. Texts are drawn as
// text, measured with the field's font metrics.
class PainterCanvas : public Canvas {
 public:
  // Draws with `painter`, which must be active and outlive the canvas.
  explicit PainterCanvas(QPainter* painter);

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

  // Puts the canvas's pen, brush and font on the painter again, after the
  // painter has begun on another device.
  void Reapply();

 private:
  void ApplyPen(Qt::PenCapStyle cap = Qt::SquareCap);
  // The offset that puts a stroke of the current width on the pixels the
  // image canvas covers.
  qreal StrokeShift() const;
  QPainter* painter_;
  QColor penColor_ = Qt::black;
  int penWidth_ = 1;
  bool dotted_ = false;
  QColor brush_ = Qt::white;
  QColor fontColor_ = Qt::black;
  QFont font_;
  QFontMetrics metrics_{font_};  // of font_
  // A text is mostly measured just before it is drawn: the last one measured.
  mutable QString lastText_;
  mutable int lastWidth_ = 0;
};

// A canvas that remembers every call, for tests that assert what was drawn.
class RecordingCanvas : public Canvas {
 public:
  struct Op {
    QString name;            // "Rectangle", "Polygon", "TextOut", ...
    QVector<QPoint> points;  // corners, or (l, t), (r, b) of a rectangle, or the text's (x, y)
    QString text;            // TextOut only
    int extra1 = 0;          // RoundRect corner width
    int extra2 = 0;          // RoundRect corner height
    QColor pen;
    int penWidth = 1;
    bool dotted = false;
    QColor brush;
    QColor fontColor;
  };

  // Text metrics: every character `charWidth` wide, `height` high.
  explicit RecordingCanvas(int charWidth = 7, int height = 15) : charWidth_(charWidth), height_(height) {}

  void SetPen(const QColor& color, int width, bool dotted = false) override;
  void SetBrush(const QColor& color) override { brush_ = color; }
  void SetFont(const QFont&) override {}
  void SetFontColor(const QColor& color) override { fontColor_ = color; }
  void Rectangle(int l, int t, int r, int b) override { Rect("Rectangle", l, t, r, b); }
  void RoundRect(int l, int t, int r, int b, int cw, int ch) override;
  void Ellipse(int l, int t, int r, int b) override { Rect("Ellipse", l, t, r, b); }
  void Arc(int l, int t, int r, int b) override { Rect("Arc", l, t, r, b); }
  void Polygon(const QVector<QPoint>& points) override;
  void Polyline(const QVector<QPoint>& points) override;
  void Line(int x1, int y1, int x2, int y2) override;
  void FillRect(int l, int t, int r, int b) override { Rect("FillRect", l, t, r, b); }
  void FrameRect(int l, int t, int r, int b) override { Rect("FrameRect", l, t, r, b); }
  void TextOut(int x, int y, const QString& text) override;
  int TextWidth(const QString& text) const override { return int(text.size()) * charWidth_; }
  int TextHeight(const QString&) const override { return height_; }

  std::vector<Op> ops;
  // The calls of one name, in order.
  std::vector<Op> Named(const QString& name) const;
  // The first TextOut of this text, or nullptr.
  const Op* FindText(const QString& text) const;

 private:
  Op Make(const QString& name) const;
  void Rect(const QString& name, int l, int t, int r, int b);
  int charWidth_;
  int height_;
  QColor pen_ = Qt::black;
  int penWidth_ = 1;
  bool dotted_ = false;
  QColor brush_ = Qt::white;
  QColor fontColor_ = Qt::black;
};

}  // namespace vlm
