#include "draw/ImageExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <vector>
#include <zlib.h>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>
#include <memory>

#include "draw/Canvas.h"
#include "draw/Colors.h"

#include "draw/AssemblyLine.h"
#include "draw/Canvas.h"
#include "draw/Colors.h"
#include "draw/Repaint.h"
#include "draw/PdfCanvas.h"
#include "draw/SvgCanvas.h"
#include "store/SafeWrite.h"

namespace vlm {

namespace {

// The reason a picture was not written, shown when it is a device or pipe in
// the way (the other reasons are the system's and stay out of the message).
QString PictureFailureNote(const QString& why) {
  WriteResult r;
  if (why == NotRegularFileReason()) {
    r.error = WriteError::NotRegularFile;
    r.detail = why;
  }
  return SpecialFileNote(r);
}

}  // namespace

namespace {

QString ReplaceExtension(const QString& sheetFile, const QString& extension) {
  const int slash = int(std::max(sheetFile.lastIndexOf(QLatin1Char('/')), sheetFile.lastIndexOf(QLatin1Char('\\'))));
  const int dot = int(sheetFile.lastIndexOf(QLatin1Char('.')));
  if (dot > slash) return sheetFile.left(dot) + extension;
  return sheetFile + extension;
}

}  // namespace

QString PngFileName(const QString& sheetFile) { return ReplaceExtension(sheetFile, QStringLiteral(".png")); }

QString ExportFileName(const QString& sheetFile, ImageKind kind) {
  return ReplaceExtension(sheetFile, QString::fromLatin1(FindExportFormat(kind).extension));
}

QByteArray EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setCompression(100);  // zlib level 9
  if (image.isNull() || !writer.write(image)) return QByteArray();
  return bytes;
}

namespace {

// Writes encoded PNG bytes (empty: the encoding failed) through the safe writer.
bool WritePngBytes(const QByteArray& bytes, const QString& path, QString* why) {
  if (bytes.isEmpty()) {
    if (why) *why = QStringLiteral("PNG");
    return false;
  }
  // A picture in place whose folder could not be synced counts as written.
  const WriteResult r = SafeWriteFile(path, bytes);
  if (!r.written() && why) *why = r.detail;
  return r.written();
}

}  // namespace

bool WritePng(const QImage& image, const QString& path, QString* why) {
  return WritePngBytes(EncodePng(image), path, why);
}

namespace {

void PutBe32(QByteArray& out, quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  out.append(b, 4);
}

void PutChunk(QByteArray& out, const char* type, const QByteArray& data) {
  PutBe32(out, quint32(data.size()));
  QByteArray body(type, 4);
  body += data;
  out += body;
  PutBe32(out, quint32(crc32(0L, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

// Feeds `len` bytes to the deflater, sending what it gives to IDAT chunks.
bool Deflate(z_stream& z, QByteArray& png, const unsigned char* data, size_t len, int flush) {
  static constexpr size_t kOut = 1 << 16;
  unsigned char out[kOut];
  z.next_in = const_cast<unsigned char*>(data);
  z.avail_in = uInt(len);
  do {
    z.next_out = out;
    z.avail_out = uInt(kOut);
    const int rc = deflate(&z, flush);
    if (rc == Z_STREAM_ERROR) return false;
    const size_t have = kOut - z.avail_out;
    if (have) PutChunk(png, "IDAT", QByteArray(reinterpret_cast<const char*>(out), int(have)));
    if (flush == Z_FINISH && rc == Z_STREAM_END) break;
  } while (z.avail_out == 0 || z.avail_in > 0);
  return true;
}

}  // namespace

QString ExportRefusal(QSize size) {
  if (size.width() <= ExportMaxSide && size.height() <= ExportMaxSide &&
      qint64(size.width()) * size.height() <= ExportMaxPixels)
    return QString();
  return QStringLiteral("Поле графики %1х%2 точек больше предела изображения: не более %3 точек по стороне "
                        "и не более %4 точек всего.")
      .arg(size.width())
      .arg(size.height())
      .arg(ExportMaxSide)
      .arg(ExportMaxPixels);
}

QByteArray EncodeFieldPng(Editor& ed) {
  const QSize size = FieldImageSize(ed);
  if (!ExportRefusal(size).isEmpty()) return QByteArray();
  const int W = size.width(), Hh = size.height();
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  PutBe32(ihdr, quint32(W));
  PutBe32(ihdr, quint32(Hh));
  ihdr.append(char(8));  // bits per sample
  ihdr.append(char(2));  // RGB
  ihdr.append(3, char(0));  // deflate, adaptive filtering, no interlace
  PutChunk(png, "IHDR", ihdr);
  const QImage probe = NewFieldImage(QSize(1, 1));
  QByteArray phys;
  PutBe32(phys, quint32(probe.dotsPerMeterX()));
  PutBe32(phys, quint32(probe.dotsPerMeterY()));
  phys.append(char(1));  // per metre
  PutChunk(png, "pHYs", phys);

  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return QByteArray();
  // Strips of about 16 million pixels: the memory stays small on any sheet.
  const int stripRows = std::max(1, std::min(Hh, (1 << 24) / W));
  std::vector<unsigned char> row(size_t(W) * 3 + 1), prev(size_t(W) * 3, 0), cur(size_t(W) * 3);
  bool ok = true;
  FieldReaches reaches;  // the sheet stays as it is while its strips are painted
  for (int y0 = 0; y0 < Hh && ok; y0 += stripRows) {
    const int rows = std::min(stripRows, Hh - y0);
    QImage strip = NewFieldImage(QSize(W, rows));
    strip.fill(StoredColor(ed.settings.Style.SheetFill));
    {
      ImageCanvas c(&strip, QPoint(0, y0), 100);
      PaintField(ed, c, size, QRect(0, y0 - 1, W, rows + 2), &reaches);
    }
    for (int y = 0; y < rows && ok; ++y) {
      const QRgb* px = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
      for (int x = 0; x < W; ++x) {
        cur[size_t(x) * 3] = uchar(qRed(px[x]));
        cur[size_t(x) * 3 + 1] = uchar(qGreen(px[x]));
        cur[size_t(x) * 3 + 2] = uchar(qBlue(px[x]));
      }
      // Filter "Up": a row like the one above becomes zeros.
      row[0] = 2;
      for (size_t i = 0; i < cur.size(); ++i) row[i + 1] = uchar(cur[i] - prev[i]);
      prev.swap(cur);
      ok = Deflate(z, png, row.data(), row.size(), Z_NO_FLUSH);
    }
  }
  // Every strip showed the same picture.
  FieldPictureShown(ed);
  ok = ok && Deflate(z, png, nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  if (!ok) return QByteArray();
  PutChunk(png, "IEND", QByteArray());
  return png;
}

bool WriteFieldPng(Editor& ed, const QString& path, QString* why) {
  const QString refusal = ExportRefusal(FieldImageSize(ed));
  if (!refusal.isEmpty()) {
    if (why) *why = refusal;
    return false;
  }
  return WritePngBytes(EncodeFieldPng(ed), path, why);
}

bool ExportFieldPng(Editor& ed) {
  if (!ed.doc.CurrentSheet) return false;
  const QString name = PngFileName(QFileInfo(ed.doc.CurrentSheet->FileName).absoluteFilePath());
  const QString refusal = ExportRefusal(FieldImageSize(ed));
  QString why;
  if (!refusal.isEmpty() || !WriteFieldPng(ed, name, &why)) {
    ed.host().ShowMessage(QStringLiteral("Изображение не сохранено в файле: ") + name +
                          (refusal.isEmpty() ? PictureFailureNote(why) : QStringLiteral("\n") + refusal));
    return false;
  }
  ed.host().SetStatus(1, QStringLiteral(" Изображение сохранено в файле: ") + name);
  return true;
}

namespace {

// The drawing writer puts a text's characters into the file as they are,
// but XML has no place for the control characters other than tab and the
// line breaks (not even as references) nor for U+FFFE and U+FFFF: they are
// left out, as a browser shows nothing for them, and every reader opens the
// drawing. In UTF-8 their bytes never occur inside another character.
// Filters `n` bytes into `out` and returns how many it took: without `last`
// it stops before the start of a character it cannot yet judge.
qsizetype FilterXmlBytes(const char* p, qsizetype n, bool last, QByteArray& out) {
  qsizetype kept = 0;  // the bytes from here on go out as they are
  auto pass = [&](qsizetype to) { out.append(p + kept, to - kept); };
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x20) {
      if (c == '\t' || c == '\n' || c == '\r') continue;
      pass(i);
      kept = i + 1;
    } else if (c == 0xEF) {
      if (i + 2 < n) {
        if (static_cast<unsigned char>(p[i + 1]) == 0xBF && (static_cast<unsigned char>(p[i + 2]) & 0xFE) == 0xBE) {
          pass(i);
          i += 2;
          kept = i + 1;
        }
      } else if (!last && (i + 1 == n || static_cast<unsigned char>(p[i + 1]) == 0xBF)) {
        pass(i);
        return i;
      }
    }
  }
  pass(n);
  return n;
}

// The drawing on its way to the file, without what XML forbids.
class XmlCharacterFilter : public QIODevice {
 public:
  explicit XmlCharacterFilter(QIODevice& to) : to_(to) { open(QIODevice::WriteOnly); }
  // Passes on the bytes held back at the end; false when a write failed.
  bool Finish() {
    QByteArray out;
    FilterXmlBytes(held_.constData(), held_.size(), true, out);
    held_.clear();
    return Put(out) && !failed_;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    QByteArray out;
    out.reserve(held_.size() + size);
    if (held_.isEmpty()) {
      const qsizetype taken = FilterXmlBytes(data, size, false, out);
      held_ = QByteArray(data + taken, size - taken);
    } else {
      held_.append(data, size);
      held_.remove(0, FilterXmlBytes(held_.constData(), held_.size(), false, out));
    }
    return Put(out) ? size : -1;
  }

 private:
  bool Put(const QByteArray& out) {
    if (!failed_ && !out.isEmpty() && to_.write(out) != out.size()) failed_ = true;
    return !failed_;
  }
  QIODevice& to_;
  QByteArray held_;
  bool failed_ = false;
};

// A field pixel is a pixel of a screen at 96 per inch: the size a copy keeps
// on paper and in other programs.
constexpr int kFieldDpi = 96;

int ClampScale(int scale) { return std::clamp(scale, kMinExportScale, kMaxExportScale); }

QString DocumentTitle(const SheetDocument& doc) {
  return doc.CurrentSheet ? QFileInfo(doc.CurrentSheet->FileName).fileName() : QStringLiteral("VELMOR");
}

// The whole field painted `scale` times larger on `device`, through the
// painter canvas; `smooth` smooths the lines of an image.
bool PaintFieldOn(Editor& ed, QPaintDevice* device, int scale, bool smooth) {
  QPainter painter;
  if (!painter.begin(device)) return false;
  if (smooth) painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.scale(scale, scale);
  PainterCanvas c(&painter);
  PaintField(ed, c, FieldImageSize(ed));
  FieldPictureShown(ed);
  return painter.end();
}

}  // namespace

QImage RenderFieldImage(Editor& ed, int scale) {
  scale = ClampScale(scale);
  if (scale == 1) return RepaintSheet(ed).image;
  ForgetUnshownAssemblyLine(ed);
  QImage image = NewFieldImage(FieldImageSize(ed) * scale);
  image.setDotsPerMeterX(image.dotsPerMeterX() * scale);
  image.setDotsPerMeterY(image.dotsPerMeterY() * scale);
  image.fill(StoredColor(ed.settings.Style.SheetFill));
  if (!PaintFieldOn(ed, &image, scale, true)) return QImage();
  return image;
}

namespace {

// The SVG drawing of the field, written into `out` as it is drawn.
bool PaintFieldSvg(Editor& ed, QIODevice& out, int scale) {
  scale = ClampScale(scale);
  XmlCharacterFilter filter(out);
  SvgCanvas c(filter, FieldImageSize(ed), scale, DocumentTitle(ed.doc), ed.doc.GraphicsFont);
  PaintField(ed, c, FieldImageSize(ed));
  return c.Finish() && filter.Finish();
}

// The one-page PDF of the field, written into `out` as it is drawn.
bool PaintFieldPdf(Editor& ed, QIODevice& out, int scale) {
  scale = ClampScale(scale);
  const QSize size = FieldImageSize(ed);
  PdfCanvas c(out, size, scale, DocumentTitle(ed.doc), ed.doc.GraphicsFont);
  PaintField(ed, c, size);
  FieldPictureShown(ed);
  return c.Finish();
}

QByteArray RenderFieldInto(Editor& ed, int scale, bool (*paint)(Editor&, QIODevice&, int)) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!paint(ed, buffer, scale)) return QByteArray();
  buffer.close();
  return bytes;
}

}  // namespace

QByteArray RenderFieldSvg(Editor& ed, int scale) { return RenderFieldInto(ed, scale, PaintFieldSvg); }

QByteArray RenderFieldPdf(Editor& ed, int scale) { return RenderFieldInto(ed, scale, PaintFieldPdf); }

namespace {

bool WritePngCopy(Editor& ed, const QString& path, int scale, QString* why) {
  scale = ClampScale(scale);
  // At the field's own size the image is painted and deflated strip by
  // strip; a larger one is refused beyond the same bound before it is made.
  if (scale == 1) return WriteFieldPng(ed, path, why);
  const QString refusal = ExportRefusal(FieldImageSize(ed) * scale);
  if (!refusal.isEmpty()) {
    if (why) *why = refusal;
    return false;
  }
  return WritePng(RenderFieldImage(ed, scale), path, why);
}

// A drawing goes into the file as it is made, never whole in memory; `name`
// is the reason when the back-end failed.
bool WriteDrawing(Editor& ed, const QString& path, int scale, QString* why,
                  bool (*paint)(Editor&, QIODevice&, int), const QString& name) {
  bool produced = true;
  const WriteResult r = SafeWriteFileFrom(
      path, [&](QIODevice& out) { return paint(ed, out, scale); }, &produced);
  if (!produced) {
    if (why) *why = name;
    return false;
  }
  if (!r.written() && why) *why = r.detail;
  return r.written();
}

}  // namespace

const std::vector<ExportFormat>& ExportFormats() {
  static const std::vector<ExportFormat> formats = {
      {ImageKind::Png, "png", ".png", "Write the sheet's field as a PNG image.", MenuItem::ExportPng, WritePngCopy,
       ExportFieldPng},
      {ImageKind::Svg, "svg", ".svg", "Write the sheet's field as an SVG drawing (texts as text).",
       MenuItem::ExportSvg,
       [](Editor& ed, const QString& path, int scale, QString* why) {
         return WriteDrawing(ed, path, scale, why, PaintFieldSvg, QStringLiteral("SVG"));
       },
       [](Editor& ed) { return ExportFieldVector(ed, ImageKind::Svg); }},
      {ImageKind::Pdf, "pdf", ".pdf", "Write the sheet's field as a one-page PDF (texts as text).",
       MenuItem::ExportPdf,
       [](Editor& ed, const QString& path, int scale, QString* why) {
         return WriteDrawing(ed, path, scale, why, PaintFieldPdf, QStringLiteral("PDF"));
       },
       [](Editor& ed) { return ExportFieldVector(ed, ImageKind::Pdf); }},
  };
  return formats;
}

const ExportFormat& FindExportFormat(ImageKind kind) {
  const auto& formats = ExportFormats();
  return *std::find_if(formats.begin(), formats.end(), [kind](const ExportFormat& f) { return f.kind == kind; });
}

const ExportFormat* ExportFormatOfMenuItem(MenuItem item) {
  for (const ExportFormat& f : ExportFormats())
    if (f.menuItem == item) return &f;
  return nullptr;
}

bool WriteFieldImage(Editor& ed, ImageKind kind, const QString& path, int scale, QString* why) {
  return FindExportFormat(kind).write(ed, path, scale, why);
}

bool ExportFieldVector(Editor& ed, ImageKind kind) {
  if (!ed.doc.CurrentSheet) return false;
  const QString name = ExportFileName(QFileInfo(ed.doc.CurrentSheet->FileName).absoluteFilePath(), kind);
  QString why;
  if (!WriteFieldImage(ed, kind, name, 1, &why)) {
    ed.host().ShowMessage(QStringLiteral("Изображение не сохранено в файле: ") + name + PictureFailureNote(why));
    return false;
  }
  ed.host().SetStatus(1, QStringLiteral(" Изображение сохранено в файле: ") + name);
  return true;
}

QSize PageGrid(const QSize& field, const QSizeF& page) {
  if (page.width() <= 0 || page.height() <= 0) return QSize(1, 1);
  return QSize(std::max(1, int(std::ceil(field.width() / page.width() - 1e-9))),
               std::max(1, int(std::ceil(field.height() / page.height() - 1e-9))));
}

int PaintFieldPages(Editor& ed, QPainter& painter, QPagedPaintDevice& device, bool fitToPage) {
  const QSize field = FieldImageSize(ed);
  // The painter's origin is the printable area's top-left corner and its
  // viewport that area in device pixels. The device's own resolution is not
  // asked: a print preview draws the pages at another one than it reports.
  const QRect area = painter.viewport();
  const QRectF points = device.pageLayout().paintRect(QPageLayout::Point);
  if (area.isEmpty() || points.isEmpty() || field.isEmpty()) return 0;
  const qreal toDevice = area.width() / (points.width() * kFieldDpi / 72.0);
  if (fitToPage) {
    const qreal k = std::min(area.width() / qreal(field.width()), area.height() / qreal(field.height()));
    painter.save();
    painter.scale(k, k);
    PainterCanvas c(&painter);
    PaintField(ed, c, field);
    FieldPictureShown(ed);
    painter.restore();
    return 1;
  }
  const QSizeF page(area.width() / toDevice, area.height() / toDevice);
  const QSize grid = PageGrid(field, page);
  int pages = 0;
  FieldReaches reaches;  // the sheet stays as it is while its pages are painted
  for (int row = 0; row < grid.height(); ++row)
    for (int col = 0; col < grid.width(); ++col) {
      if (pages > 0 && !device.newPage()) return pages;
      painter.save();
      painter.scale(toDevice, toDevice);
      painter.translate(-col * page.width(), -row * page.height());
      painter.setClipRect(QRectF(QPointF(col * page.width(), row * page.height()), page));
      PainterCanvas c(&painter);
      // Only what meets the page is painted.
      const QRect clip(int(col * page.width()) - 1, int(row * page.height()) - 1, int(page.width()) + 3,
                       int(page.height()) + 3);
      PaintField(ed, c, field, clip, &reaches);
      // The buffer's one-time highlight is on the first page only.
      FieldPictureShown(ed);
      painter.restore();
      ++pages;
    }
  return pages;
}

}  // namespace vlm
