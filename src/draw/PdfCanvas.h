#pragma once
// The canvas that writes a one-page PDF straight into a device as it is
// drawn, the page's drawing deflated on the way: the memory stays that of a
// few buffers whatever the chart. The shapes are those of PainterCanvas (the
// same outlines on the same half pixels, the same pens and fills); each call
// writes its path and only the colours, widths and caps that changed since
// the last one. Texts are text: glyphs of the fonts the texts are laid out in,
// each font's TrueType program embedded with only the glyphs drawn and a map
// back to the characters, so that a reader finds and copies the texts. A font
// without TrueType outlines becomes fonts of the page's own whose glyphs are
// the outlines' shapes (Type 3), with the same map.
#include <QFontMetrics>
#include <QIODevice>
#include <QRawFont>
#include <QSize>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "draw/Canvas.h"

typedef struct z_stream_s z_stream;

namespace vlm {

class PdfCanvas : public Canvas {
 public:
  // Writes the head of a page of `size` field pixels drawn `scale` times
  // larger (96 field pixels to the inch); `title` is plain text.
  PdfCanvas(QIODevice& out, QSize size, int scale, const QString& title, const QFont& font);
  ~PdfCanvas() override;
  // Writes the end of the page, the fonts and the file's tables; false when a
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

  struct Font;    // an embedded font (PdfCanvas.cpp)
  struct Shaped;  // a text laid out in glyphs

 private:
  // The page's drawing.
  void Op(const char* s) { page_.append(s); }
  void Num(double v);
  void Point(double x, double y);
  void ColorOp(const QColor& c, const char* op, QRgb* current);
  // The pen's width, cap and dots, each written when it changed.
  void StrokeState(int cap);
  void Fill() { ColorOp(brush_, "rg\n", &fillNow_); }
  void Stroke(int cap = 2);
  void PathRect(double x, double y, double w, double h);
  void PathEllipse(double x, double y, double w, double h);
  void OutlineRect(int l, int t, int r, int b, double* x, double* y, double* w, double* h) const;
  double Shift() const { return (penWidth_ < 1 ? 1 : penWidth_) % 2 ? 0.5 : 0.0; }
  const Shaped& ShapedText(const QString& text) const;
  // Lays out a text of letters, digits and signs that need no shaping, all
  // in the field's font, glyph by glyph into glyphs_ and places_; false when
  // the text needs more (or came out other than measured).
  bool LayOutSimply(const QString& text, int width);
  // Writes one run of glyphs of font `font` at `size`, the text starting at
  // (x, baseline); the places relative to that.
  void PutGlyphs(int font, double size, double x, double baseline, const quint32* glyphs, const QPointF* places,
                 size_t count);
  int FontIndex(const QRawFont& raw) const;
  void FlushPage(bool last);

  // The file.
  void Put(const char* s) { file_.append(s); }
  void PutNum(qint64 v);
  void Begin(int object);
  void Flush(bool always);
  int NewObject();
  // The fonts of the page, each with its resource name and object.
  void WriteFonts(std::vector<std::pair<QByteArray, int>>* resources);
  void WriteShapeFonts(int font, std::vector<std::pair<QByteArray, int>>* resources);
  void WriteStream(int object, const QByteArray& data);

  QIODevice& out_;
  QByteArray file_;  // bytes of the file not yet written
  qint64 written_ = 0;
  bool failed_ = false;
  std::vector<qint64> offsets_;  // of each object, by number (0 unused)
  QByteArray page_;              // of the page's drawing, not yet deflated
  std::unique_ptr<z_stream> deflater_;
  qint64 pageStart_ = 0;  // offset of the page's deflated drawing

  QSize size_;
  int scale_ = 1;
  QString title_;

  QColor penColor_ = Qt::black;
  int penWidth_ = 1;
  bool dotted_ = false;
  QColor brush_ = Qt::white;
  QColor fontColor_ = Qt::black;
  QFont font_;
  std::optional<QFontMetrics> metrics_;
  // What the page's graphics state holds now.
  QRgb fillNow_ = 0, strokeNow_ = 0;
  int widthNow_ = -1, capNow_ = -1;
  bool dottedNow_ = false;

  mutable std::vector<std::unique_ptr<Font>> fonts_;
  // The field's font as glyphs for LayOutSimply: its font, size, and the
  // glyph of each character and advance of each glyph found so far.
  struct Simple {
    bool usable = false;
    int font = 0;
    double size = 0;
    QRawFont raw;
    std::vector<int> glyphOf;       // by character; -1 not yet looked up
    std::vector<double> advanceOf;  // by glyph; < 0 not yet looked up
  };
  std::optional<Simple> simple_;
  std::vector<quint32> glyphs_;
  std::vector<QPointF> places_;
  // The texts measured last and their widths: most texts are measured and
  // then drawn, the lines of an icon all measured before any is drawn.
  struct Measured {
    QString text;
    int width = 0;
  };
  mutable Measured measured_[8];
  mutable int nextMeasured_ = 0;
  // The texts of the current font laid out, kept while it is current.
  mutable std::unordered_map<QString, std::unique_ptr<Shaped>> shaped_;
};

}  // namespace vlm
