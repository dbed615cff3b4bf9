#include "draw/ImageExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include "draw/Repaint.h"
#include "store/SafeWrite.h"

namespace vlm {

QString PngFileName(const QString& sheetFile) {
  const int slash = int(std::max(sheetFile.lastIndexOf(QLatin1Char('/')), sheetFile.lastIndexOf(QLatin1Char('\\'))));
  const int dot = int(sheetFile.lastIndexOf(QLatin1Char('.')));
  if (dot > slash) return sheetFile.left(dot) + QStringLiteral(".png");
  return sheetFile + QStringLiteral(".png");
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

}  // namespace vlm
