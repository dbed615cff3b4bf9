#pragma once
// "Копию в графический файл (.png)", "(.svg)", "(.pdf)": the graphics field
// as a file beside the sheet file; and the field on printed pages.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QSize>

class QPainter;
class QPagedPaintDevice;

#include "draw/MenuItems.h"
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

// The copies of the field in other formats: SVG and PDF drawn through the same
// PaintField as the image, texts as text and lines as vectors; and images
// drawn `scale` times larger (1 to 4) for dense screens and slides.
enum class ImageKind { Png, Svg, Pdf };
constexpr int kMinExportScale = 1;
constexpr int kMaxExportScale = 4;

// The sheet file's name with its extension replaced by the format's (as
// PngFileName does for ".png").
QString ExportFileName(const QString& sheetFile, ImageKind kind);
// The field as RepaintSheet paints it, drawn `scale` times larger: lines and
// texts drawn at that size, not enlarged pixels. Scale 1 is RepaintSheet's image.
QImage RenderFieldImage(Editor& ed, int scale = 1);
// The field as an SVG document or a one-page PDF, `scale` field pixels to the
// unit (a pixel at 96 per inch); empty when the back-end failed.
QByteArray RenderFieldSvg(Editor& ed, int scale = 1);
QByteArray RenderFieldPdf(Editor& ed, int scale = 1);
// Renders the field in `kind` and writes it through the safe writer; `why`
// receives the reason of a failure.
bool WriteFieldImage(Editor& ed, ImageKind kind, const QString& path, int scale = 1, QString* why = nullptr);

// The formats of the field's copies, one entry each, in the order the command
// line lists them: everything the command line (--export-NAME, its help and
// default output name) and the menus ("Копию в графический файл (.EXT)") know
// of a format. Adding a format: a kind above, an entry in the table with its
// writer, and its menu item.
struct ExportFormat {
  ImageKind kind;
  const char* name;       // "png": the option --export-png
  const char* extension;  // ".png": the default output replaces the sheet's extension
  const char* cliHelp;    // the help line of --export-NAME
  MenuItem menuItem;      // "Копию в графический файл (.png)"
  // The field drawn `scale` times larger into `path`, through the safe writer;
  // `why` receives the reason of a failure.
  bool (*write)(Editor& ed, const QString& path, int scale, QString* why);
  // The menu command: the copy beside the sheet file, reported to the user.
  bool (*saveBeside)(Editor& ed);
};
const std::vector<ExportFormat>& ExportFormats();
const ExportFormat& FindExportFormat(ImageKind kind);
// The export format of a menu item; nullptr when the item is no export.
const ExportFormat* ExportFormatOfMenuItem(MenuItem item);

// "Копию в графический файл (.svg)" and "(.pdf)": beside the sheet file, the
// messages of the PNG export with the new file's name.
bool ExportFieldVector(Editor& ed, ImageKind kind);

// Printing: the field on the pages of `device` (a printer or a PDF writer),
// at its size on screen (96 field pixels to the inch) over as many pages as
// it needs, or shrunk or enlarged to fit one page. `painter` is active on
// `device`. Returns the number of pages drawn.
int PaintFieldPages(Editor& ed, QPainter& painter, QPagedPaintDevice& device, bool fitToPage);
// How many pages across and down the field needs at 100 %: `field` in field
// pixels, `page` the printable area in field pixels.
QSize PageGrid(const QSize& field, const QSizeF& page);

}  // namespace vlm
