#pragma once
// "Копию в графический файл (.png)": the graphics field as a PNG image beside
// the sheet file.
#include <QByteArray>
#include <QImage>
#include <QString>

#include "model/Editor.h"

namespace vlm {

// The sheet file's name with its extension replaced by ".png" (plan.vlm gives
// plan.png); a name without extension gets ".png" appended.
QString PngFileName(const QString& sheetFile);
// PNG bytes at the highest zlib level; empty when the encoder failed.
QByteArray EncodePng(const QImage& image);
// Encodes and writes through the safe writer; `why` receives the reason of a failure.
bool WritePng(const QImage& image, const QString& path, QString* why = nullptr);

// ExportFieldPng: saves `shown` (the field as the window shows it) or, when it is
// null, the field as RepaintSheet paints it now. Reports in status panel 1 or
// with a message box; false when nothing was written.
bool ExportFieldPng(Editor& ed, const QImage* shown = nullptr);

}  // namespace vlm
