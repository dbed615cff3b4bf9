#pragma once
// "Копию в графический файл (.png)": the graphics field as a PNG image beside
// the sheet file.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "model/Editor.h"

namespace vlm {

// The largest image written: a side longer than ExportMaxSide pixels, or more
// than ExportMaxPixels pixels in all, is refused (beyond them common image
// viewers give up, and the encoding would hold the window for minutes).
constexpr int ExportMaxSide = 65535;
constexpr qint64 ExportMaxPixels = 250000000;

// The sheet file's name with its extension replaced by ".png" (plan.vlm gives
// plan.png); a name without extension gets ".png" appended.
QString PngFileName(const QString& sheetFile);
// PNG bytes at the highest zlib level; empty when the encoder failed.
QByteArray EncodePng(const QImage& image);
// Encodes and writes through the safe writer; `why` receives the reason of a failure.
bool WritePng(const QImage& image, const QString& path, QString* why = nullptr);

// Why a field of `size` is not exported (a Russian sentence); empty when it may be.
QString ExportRefusal(QSize size);
// The whole field (FieldImageSize) painted strip by strip into PNG bytes at the
// highest zlib level, without holding the whole image; empty on failure.
QByteArray EncodeFieldPng(Editor& ed);
// The whole field as a PNG file, through the safe writer; `why` receives the
// reason of a refusal or failure.
bool WriteFieldPng(Editor& ed, const QString& path, QString* why = nullptr);

// ExportFieldPng: saves the whole field as RepaintSheet paints it now (what the
// window shows, and what lies outside the window too). Reports in status panel
// 1 or with a message box; false when nothing was written.
bool ExportFieldPng(Editor& ed);

}  // namespace vlm
