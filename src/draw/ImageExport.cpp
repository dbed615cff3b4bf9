#include "draw/ImageExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>

#include "draw/Canvas.h"
#include "draw/Colors.h"

#include "draw/Repaint.h"
#include "store/SafeWrite.h"

namespace vlm {

QString PngFileName(const QString& sheetFile) {
  const int slash = int(std::max(sheetFile.lastIndexOf(QLatin1Char('/')), sheetFile.lastIndexOf(QLatin1Char('\\'))));
  const int dot = int(sheetFile.lastIndexOf(QLatin1Char('.')));
  if (dot > slash) return sheetFile.left(dot) + QStringLiteral(".png");
  return sheetFile + QStringLiteral(".png");
}

QString ExportFileName(const QString& sheetFile, ImageKind kind) {
  const QString png = PngFileName(sheetFile);
  switch (kind) {
    case ImageKind::Svg: return png.left(png.size() - 4) + QStringLiteral(".svg");
    case ImageKind::Pdf: return png.left(png.size() - 4) + QStringLiteral(".pdf");
    default: return png;
  }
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

bool WritePng(const QImage& image, const QString& path, QString* why) {
  const QByteArray bytes = EncodePng(image);
  if (bytes.isEmpty()) {
    if (why) *why = QStringLiteral("PNG");
    return false;
  }
  // A picture in place whose folder could not be synced counts as written.
  const WriteResult r = SafeWriteFile(path, bytes);
  if (!r.written() && why) *why = r.detail;
  return r.written();
}

bool ExportFieldPng(Editor& ed, const QImage* shown) {
  if (!ed.CurrentSheet) return false;
  const QString name = PngFileName(QFileInfo(ed.CurrentSheet->FileName).absoluteFilePath());
  const QImage image = shown ? *shown : RepaintSheet(ed).image;
  if (!WritePng(image, name)) {
    ed.host().ShowMessage(QStringLiteral("Изображение не сохранено в файле: ") + name);
    return false;
  }
  ed.host().SetStatus(1, QStringLiteral(" Изображение сохранено в файле: ") + name);
  return true;
}

namespace {

// A field pixel is a pixel of a screen at 96 per inch: the size a copy keeps
// on paper and in other programs.
constexpr int kFieldDpi = 96;

int ClampScale(int scale) { return std::clamp(scale, kMinExportScale, kMaxExportScale); }

QString DocumentTitle(const Editor& ed) {
  return ed.CurrentSheet ? QFileInfo(ed.CurrentSheet->FileName).fileName() : QStringLiteral("VELMOR");
}

}  // namespace

QImage RenderFieldImage(Editor& ed, int scale) {
  scale = ClampScale(scale);
  FieldPicture pic = RepaintSheet(ed);
  if (scale == 1) return pic.image;
  const QSize size = FieldImageSize(ed);
  QImage image(size * scale, QImage::Format_RGB32);
  image.setDotsPerMeterX(pic.image.dotsPerMeterX() * scale);
  image.setDotsPerMeterY(pic.image.dotsPerMeterY() * scale);
  image.fill(StoredColor(ed.Style.SheetFill));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.scale(scale, scale);
  PainterCanvas c(&painter);
  PaintField(ed, c, size.width(), size.height());
  painter.end();
  return image;
}

QByteArray RenderFieldSvg(Editor& ed, int scale) {
  scale = ClampScale(scale);
  const QSize size = FieldImageSize(ed);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size * scale);
  svg.setViewBox(QRect(QPoint(0, 0), size * scale));
  svg.setResolution(kFieldDpi);
  svg.setTitle(DocumentTitle(ed));
  svg.setDescription(QStringLiteral("VELMOR"));
  QPainter painter;
  if (!painter.begin(&svg)) return QByteArray();
  painter.scale(scale, scale);
  PainterCanvas c(&painter);
  PaintField(ed, c, size.width(), size.height());
  if (!painter.end()) return QByteArray();
  return bytes;
}

QByteArray RenderFieldPdf(Editor& ed, int scale) {
  scale = ClampScale(scale);
  const QSize size = FieldImageSize(ed);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(kFieldDpi);
    pdf.setCreator(QStringLiteral("VELMOR"));
    pdf.setTitle(DocumentTitle(ed));
    // One page exactly the field's size, without margins.
    const QSizeF points = QSizeF(size * scale) * 72.0 / kFieldDpi;
    const QPageSize page(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point)))
      return QByteArray();
    QPainter painter;
    if (!painter.begin(&pdf)) return QByteArray();
    painter.scale(scale, scale);
    PainterCanvas c(&painter);
    PaintField(ed, c, size.width(), size.height());
    if (!painter.end()) return QByteArray();
  }
  return bytes;
}

bool WriteFieldImage(Editor& ed, ImageKind kind, const QString& path, int scale, QString* why) {
  if (kind == ImageKind::Png) return WritePng(RenderFieldImage(ed, scale), path, why);
  const QByteArray bytes = kind == ImageKind::Svg ? RenderFieldSvg(ed, scale) : RenderFieldPdf(ed, scale);
  if (bytes.isEmpty()) {
    if (why) *why = kind == ImageKind::Svg ? QStringLiteral("SVG") : QStringLiteral("PDF");
    return false;
  }
  const WriteResult r = SafeWriteFile(path, bytes);
  if (!r.written() && why) *why = r.detail;
  return r.written();
}

bool ExportFieldVector(Editor& ed, ImageKind kind) {
  if (!ed.CurrentSheet) return false;
  const QString name = ExportFileName(QFileInfo(ed.CurrentSheet->FileName).absoluteFilePath(), kind);
  if (!WriteFieldImage(ed, kind, name)) {
    ed.host().ShowMessage(QStringLiteral("Изображение не сохранено в файле: ") + name);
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
    PaintField(ed, c, field.width(), field.height());
    painter.restore();
    return 1;
  }
  const QSizeF page(area.width() / toDevice, area.height() / toDevice);
  const QSize grid = PageGrid(field, page);
  int pages = 0;
  for (int row = 0; row < grid.height(); ++row)
    for (int col = 0; col < grid.width(); ++col) {
      if (pages > 0 && !device.newPage()) return pages;
      painter.save();
      painter.scale(toDevice, toDevice);
      painter.translate(-col * page.width(), -row * page.height());
      painter.setClipRect(QRectF(QPointF(col * page.width(), row * page.height()), page));
      PainterCanvas c(&painter);
      PaintField(ed, c, field.width(), field.height());
      painter.restore();
      ++pages;
    }
  return pages;
}

}  // namespace vlm
