// The SVG and PDF copies of the field and the larger images: drawn through the
// same PaintField as the image (texts as text, the same shapes), read back and
// rasterised to compare with the PNG; the print pages.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QFontDatabase>
#include <QRawFont>
#include <QXmlStreamReader>
#include <map>

#include "TestSupport.h"
#include "draw/Canvas.h"
#include "draw/PdfCanvas.h"
#include "draw/ImageExport.h"
#include "draw/Repaint.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

namespace vlm::test {

namespace {

QString Fixture(const char* name) { return QStringLiteral(VELMOR_FIXTURES "/") + QString::fromLatin1(name); }

// The chart of every icon kind, as the export draws it (the sheet selected).
struct Chart {
  TestEditor te;
  Chart() {
    EXPECT_TRUE(Report(*te, ReadSheet(*te, Fixture("allkinds.vlm"))));
    te->selection.SelKind = selSheet;
  }
  Editor& ed() { return *te; }
  // What PaintField draws, call by call.
  RecordingCanvas Recorded() {
    const QSize size = FieldImageSize(ed());
    RecordingCanvas rec;
    PaintField(ed(), rec, size);
    return rec;
  }
};

QStringList DrawnTexts(const RecordingCanvas& rec) {
  QStringList out;
  for (const auto& op : rec.Named(QStringLiteral("TextOut")))
    if (!op.text.isEmpty()) out << op.text;
  return out;
}

struct SvgContent {
  QStringList texts;
  std::map<QString, int> elements;  // element name -> count
  bool ok = false;
};

SvgContent ParseSvg(const QByteArray& bytes) {
  SvgContent out;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    ++out.elements[name];
    if (name == QLatin1String("text")) out.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  out.ok = !xml.hasError();
  return out;
}

// The share of pixels whose colour differs by more than `tolerance` in some
// channel; 1 when the sizes differ.
double DifferentPixels(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) return 1.0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  qint64 diff = 0;
  for (int r = 0; r < x.height(); ++r) {
    const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
    const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c)
      if (std::abs(qRed(p[c]) - qRed(q[c])) > tolerance || std::abs(qGreen(p[c]) - qGreen(q[c])) > tolerance ||
          std::abs(qBlue(p[c]) - qBlue(q[c])) > tolerance)
        ++diff;
  }
  return double(diff) / (double(x.width()) * x.height());
}

// The image blurred over 3 x 3 pixels: a stroke half a pixel off, or a glyph
// hinted otherwise, differs little after it.
QImage Blurred(const QImage& in) {
  const QImage src = in.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= src.width() || yy >= src.height()) continue;
          const QRgb p = src.pixel(xx, yy);
          r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
      out.setPixel(x, y, qRgb(r / n, g / n, b / n));
    }
  return out;
}

QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Runs a tool; its standard output, or a null array when it failed.
QByteArray RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QByteArray();
  QByteArray out = p.readAllStandardOutput();
  if (out.isNull()) out = QByteArray("");
  return out;
}

}  // namespace

TEST(VectorExport, NameRule) {
  EXPECT_EQ(ExportFileName(QStringLiteral("/a/plan.vlm"), ImageKind::Svg), QStringLiteral("/a/plan.svg"));
  EXPECT_EQ(ExportFileName(QStringLiteral("/a.b/plan"), ImageKind::Pdf), QStringLiteral("/a.b/plan.pdf"));
  EXPECT_EQ(ExportFileName(QStringLiteral("/a/x.y.VLM"), ImageKind::Png), QStringLiteral("/a/x.y.png"));
}

TEST(VectorExport, SvgHoldsTheTextsAndShapesOfTheField) {
  Chart c;
  const RecordingCanvas rec = c.Recorded();
  const SvgContent svg = ParseSvg(RenderFieldSvg(c.ed()));
  ASSERT_TRUE(svg.ok);
  // Every text drawn is there as text, in drawing order, Cyrillic intact (a
  // line of two scripts may come as two pieces).
  EXPECT_EQ(svg.texts.join(QString()).toStdString(), DrawnTexts(rec).join(QString()).toStdString());
  EXPECT_GE(svg.texts.size(), DrawnTexts(rec).size());
  EXPECT_TRUE(svg.texts.contains(QStringLiteral("Первая строка")));
  // The shapes as vector elements, one per call: outlines with rounded
  // corners and polygons as paths, lines as polylines, filled rectangles (a
  // frame is four) and the cells behind texts as rectangles.
  const auto n = [&](const char* op) { return int(rec.Named(QString::fromLatin1(op)).size()); };
  const auto e = [&](const char* name) {
    const auto it = svg.elements.find(QString::fromLatin1(name));
    return it == svg.elements.end() ? 0 : it->second;
  };
  ASSERT_GT(n("Polygon"), 0);
  ASSERT_GT(n("RoundRect"), 0);
  EXPECT_EQ(e("path"), n("RoundRect") + n("Polygon"));
  EXPECT_EQ(e("polyline"), n("Line") + n("Polyline"));
  EXPECT_EQ(e("ellipse"), n("Ellipse") + n("Arc"));
  EXPECT_EQ(e("rect"), n("FillRect") + 4 * n("FrameRect") + n("Rectangle") + int(DrawnTexts(rec).size()));
  // Lines keep their colours and widths: the icons' outlines are 2 wide in
  // this style, the connecting lines 1.
  const QString text = QString::fromUtf8(RenderFieldSvg(c.ed()));
  EXPECT_TRUE(text.contains(QStringLiteral("stroke-width=\"2\""))) << "outline width";
  EXPECT_TRUE(text.contains(QStringLiteral("stroke-width=\"1\""))) << "line width";
}

TEST(VectorExport, SvgIsWellFormedWhateverTheTextsHold) {
  Chart c;
  // Every character XML has no place for, and those it must escape, in the
  // texts of the icons and in the name of the sheet (the drawing's title).
  QString odd;
  for (char16_t u = 1; u < 0x20; ++u)
    if (u != u'\t' && u != u'\n' && u != u'\r') odd += QChar(u);
  odd += QChar(0xFFFE);
  odd += QChar(0xFFFF);
  int changed = 0;
  for (const IconPtr& e : c.ed().doc.IconList)
    if (!e->Text1.isEmpty()) {
      e->Text1 = QStringLiteral("a") + odd + QStringLiteral("&<>\"'z]]>");
      ++changed;
    }
  ASSERT_GT(changed, 0);
  c.ed().doc.CurrentSheet->FileName = QStringLiteral("/tmp/pl") + odd + QStringLiteral("&<an.vlm");
  const QByteArray bytes = RenderFieldSvg(c.ed());
  const SvgContent svg = ParseSvg(bytes);
  ASSERT_TRUE(svg.ok) << bytes.left(2000).toStdString();
  // The texts are there, the forbidden characters left out.
  QString drawn = DrawnTexts(c.Recorded()).join(QString());
  for (QChar ch : odd) drawn.remove(ch);
  EXPECT_EQ(svg.texts.join(QString()).toStdString(), drawn.toStdString());
  EXPECT_TRUE(svg.texts.join(QString()).contains(QStringLiteral("&<>\"'z]]>")));
}

TEST(VectorExport, PdfTextIsExtractable) {
  const QString pdftotext = Tool("pdftotext");
  ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
  Chart c;
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
  ASSERT_TRUE(WriteFieldImage(c.ed(), ImageKind::Pdf, pdf));
  const QString text = QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
  for (const QString& t : DrawnTexts(c.Recorded())) EXPECT_TRUE(text.contains(t.trimmed())) << t.toStdString();
}

// A device that takes `room` bytes and fails every write after them.
class FillingDevice : public QIODevice {
 public:
  explicit FillingDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
  qint64 taken = 0;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    if (taken + size > room_) return -1;
    taken += size;
    return size;
  }

 private:
  qint64 room_;
};

// The PDF of the chart drawn on a PdfCanvas into `out`; Finish's answer.
bool DrawPdf(Editor& ed, QIODevice& out, int scale = 1) {
  const QSize size = FieldImageSize(ed);
  PdfCanvas c(out, size, scale, QStringLiteral("plan.vlm"), ed.doc.GraphicsFont);
  PaintField(ed, c, size);
  return c.Finish();
}

TEST(VectorExport, PdfTablesPointAtTheirObjectsAndThePageIsTheField) {
  Chart c;
  const QSize field = FieldImageSize(c.ed());
  for (const int scale : {1, 3}) {
    const QByteArray pdf = RenderFieldPdf(c.ed(), scale);
    ASSERT_TRUE(pdf.startsWith("%PDF-1.")) << scale;
    ASSERT_TRUE(pdf.endsWith("%%EOF\n")) << scale;
    // The cross-reference table names where each object begins: a reader
    // that trusts it finds every object where it says.
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    ASSERT_GT(start, 0);
    const qsizetype xref = pdf.mid(start + 10).split('\n').value(0).toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 ")) << scale;
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    ASSERT_GT(count, 7);
    for (int i = 1; i < count; ++i) {
      const QByteArray entry = lines.value(2 + i);
      ASSERT_EQ(entry.size(), 19) << i;  // 20 bytes with the line feed
      const qsizetype at = entry.left(10).toLongLong();
      EXPECT_TRUE(pdf.mid(at).startsWith(QByteArray::number(i) + " 0 obj\n")) << "object " << i << " at " << at;
    }
    // One page, the field's size at 96 field pixels to the inch, drawn larger.
    const QString pdfinfo = Tool("pdfinfo");
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo (poppler-utils) is needed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(pdf), pdf.size());
    }
    const QString info = QString::fromUtf8(RunTool(pdfinfo, {file}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n")))) << info.toStdString();
    const QString pageSize = QStringLiteral("Page size: +%1 x %2 pts")
                                 .arg(field.width() * scale * 0.75)
                                 .arg(field.height() * scale * 0.75)
                                 .replace(QLatin1Char('.'), QStringLiteral("\\."));
    EXPECT_TRUE(info.contains(QRegularExpression(pageSize))) << info.toStdString();
  }
}

TEST(VectorExport, PdfTextIsExtractableInEveryScriptAFontHas) {
  const QString pdftotext = Tool("pdftotext");
  ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
  Chart c;
  // Latin, Cyrillic, Greek, and scripts the field's font may lack (drawn in
  // another font of the system when one has them).
  const QStringList pieces = {QStringLiteral("Fixed"), QStringLiteral("Ёлка"), QStringLiteral("αβγδ"),
                              QStringLiteral("ქართ"), QStringLiteral("中文字"), QStringLiteral("אבג")};
  int changed = 0;
  for (const IconPtr& e : c.ed().doc.IconList)
    if (!e->Text1.isEmpty() && changed < pieces.size()) e->Text1 = pieces[changed++];
  ASSERT_EQ(changed, pieces.size());
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
  ASSERT_TRUE(WriteFieldImage(c.ed(), ImageKind::Pdf, pdf));
  const QString text = QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
  int checked = 0;
  for (const QString& piece : pieces) {
    // Only what some font of this system draws can come back.
    QTextLayout layout(piece, c.ed().doc.GraphicsFont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = true;
    for (const QGlyphRun& run : layout.glyphRuns())
      for (quint32 g : run.glyphIndexes()) drawn = drawn && g != 0;
    if (!drawn) continue;
    ++checked;
    // A right-to-left text may come back in either order.
    QString reversed = piece;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_TRUE(text.contains(piece) || text.contains(reversed)) << piece.toStdString() << " in " << text.toStdString();
  }
  EXPECT_GE(checked, 3);
}

TEST(VectorExport, PdfReportsAFailedWriteWhereverItFails) {
  Chart c;
  QByteArray whole;
  {
    QBuffer buffer(&whole);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(DrawPdf(c.ed(), buffer));
  }
  ASSERT_GT(whole.size(), 1000);
  // The device fills up at the start, in the page, among the fonts and at
  // the very end: the canvas says so every time.
  for (const qint64 room : {qint64(0), qint64(20), whole.size() / 2, whole.size() - 300, whole.size() - 1}) {
    FillingDevice device(room);
    EXPECT_FALSE(DrawPdf(c.ed(), device)) << room;
  }
  FillingDevice enough(whole.size());
  EXPECT_TRUE(DrawPdf(c.ed(), enough));
  EXPECT_EQ(enough.taken, whole.size());
}

TEST(VectorExport, RasterisedCopiesLookLikeTheImage) {
  Chart c;
  const QImage png = RepaintSheet(c.ed()).image;
  // The SVG, drawn by Qt's renderer at the field's size.
  QSvgRenderer renderer(RenderFieldSvg(c.ed()));
  ASSERT_TRUE(renderer.isValid());
  QImage fromSvg(png.size(), QImage::Format_RGB32);
  fromSvg.fill(Qt::white);
  {
    QPainter p(&fromSvg);
    renderer.render(&p);
  }
  // The PDF, drawn by poppler at 96 per inch.
  const QString pdftoppm = Tool("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
  ASSERT_TRUE(WriteFieldImage(c.ed(), ImageKind::Pdf, pdf));
  ASSERT_FALSE(RunTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))})
                   .isNull());
  const QImage fromPdf(dir.filePath(QStringLiteral("page.png")));
  for (const QImage* whole : {static_cast<const QImage*>(&fromSvg), &fromPdf}) {
    // A page size in points may round up by a pixel.
    ASSERT_LE(whole->width() - png.width(), 1);
    ASSERT_LE(whole->height() - png.height(), 1);
    ASSERT_GE(whole->width(), png.width());
    ASSERT_GE(whole->height(), png.height());
    const QImage cropped = whole->copy(QRect(QPoint(0, 0), png.size()));
    const QImage* copy = &cropped;
    // Colours and places agree: after a light blur nearly every pixel is
    // within a small distance of the image's.
    EXPECT_LT(DifferentPixels(Blurred(*copy), Blurred(png), 60), 0.002);
    // Unblurred, only edges of glyphs and strokes differ.
    EXPECT_LT(DifferentPixels(*copy, png, 60), 0.02);
  }
}

TEST(VectorExport, PdfDrawsTheLinesOfAnUnderlinedOrStruckOutFont) {
  const QString pdftoppm = Tool("pdftoppm");
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
  for (const bool strike : {false, true}) {
    Chart c;
    QFont font = c.ed().doc.GraphicsFont;
    font.setUnderline(!strike);
    font.setStrikeOut(strike);
    c.ed().doc.GraphicsFont = font;
    const QImage png = RepaintSheet(c.ed()).image;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(WriteFieldImage(c.ed(), ImageKind::Pdf, pdf));
    ASSERT_FALSE(RunTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                    QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))})
                     .isNull());
    const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).copy(QRect(QPoint(0, 0), png.size()));
    // The lines add edges of their own where the rasterisers differ a
    // little; without them (0.8 % here) every text's row differs all along.
    EXPECT_LT(DifferentPixels(Blurred(page), Blurred(png), 60), 0.006) << "strike " << strike;
  }
}

TEST(VectorExport, PdfOfAFontWithoutTrueTypeOutlinesLooksTheSameAndKeepsItsTexts) {
  const QString pdftoppm = Tool("pdftoppm"), pdftotext = Tool("pdftotext");
  ASSERT_FALSE(pdftoppm.isEmpty() || pdftotext.isEmpty()) << "poppler-utils are needed";
  // A face of this system whose outlines are not TrueType (CFF or Type 1).
  QFont font;
  for (const QString& family : QFontDatabase::families()) {
    const QRawFont raw = QRawFont::fromFont(QFont(family, 12));
    if (raw.isValid() && raw.familyName() == family && raw.fontTable("glyf").isEmpty() &&
        raw.supportsCharacter(QChar(u'Ж'))) {
      font = QFont(family, 12);
      break;
    }
  }
  if (font.family().isEmpty() || QRawFont::fromFont(font).fontTable("glyf").size() > 0)
    GTEST_SKIP() << "no font without TrueType outlines here";
  Chart c;
  c.ed().doc.GraphicsFont = font;
  const QImage png = RepaintSheet(c.ed()).image;
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
  ASSERT_TRUE(WriteFieldImage(c.ed(), ImageKind::Pdf, pdf));
  ASSERT_FALSE(RunTool(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                  QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))})
                   .isNull());
  const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).copy(QRect(QPoint(0, 0), png.size()));
  EXPECT_LT(DifferentPixels(Blurred(page), Blurred(png), 60), 0.002) << font.family().toStdString();
  const QString text = QString::fromUtf8(RunTool(pdftotext, {QStringLiteral("-raw"), pdf, QStringLiteral("-")}));
  for (const QString& t : DrawnTexts(c.Recorded())) EXPECT_TRUE(text.contains(t.trimmed())) << t.toStdString();
}

TEST(VectorExport, ScaleDrawsLargerNotEnlarged) {
  Chart c;
  const QImage one = RenderFieldImage(c.ed(), 1);
  const QImage two = RenderFieldImage(c.ed(), 2);
  EXPECT_EQ(one, RepaintSheet(c.ed()).image);
  ASSERT_EQ(two.size(), one.size() * 2);
  // Drawn again at twice the size, not enlarged pixels: scaled back down it
  // looks like the image, yet it is not the image's pixels doubled.
  const QImage doubled = one.scaled(one.size() * 2);
  EXPECT_GT(DifferentPixels(two, doubled, 60), 0.0005);
  EXPECT_LT(DifferentPixels(Blurred(two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                            Blurred(one), 60),
            0.01);
  // The SVG and the PDF grow alike.
  QSvgRenderer svg(RenderFieldSvg(c.ed(), 3));
  EXPECT_EQ(svg.viewBox().size(), one.size() * 3);
}

TEST(VectorExport, WritesThroughTheSafeWriterAndReports) {
  QTemporaryDir dir;
  Chart c;
  c.ed().doc.CurrentSheet->FileName = dir.filePath(QStringLiteral("plan.vlm"));
  ASSERT_TRUE(ExportFieldVector(c.ed(), ImageKind::Svg));
  EXPECT_EQ(c.te.host.status[1], QStringLiteral(" Изображение сохранено в файле: ") + dir.filePath(QStringLiteral("plan.svg")));
  ASSERT_TRUE(ExportFieldVector(c.ed(), ImageKind::Pdf));
  QFile pdf(dir.filePath(QStringLiteral("plan.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  // Nothing is left beside them but the two copies.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(c.te.host.messages.isEmpty());
  c.ed().doc.CurrentSheet->FileName = dir.filePath(QStringLiteral("no/such/plan.vlm"));
  EXPECT_FALSE(ExportFieldVector(c.ed(), ImageKind::Pdf));
  ASSERT_EQ(c.te.host.messages.size(), 1);
  EXPECT_EQ(c.te.host.messages[0],
            QStringLiteral("Изображение не сохранено в файле: ") + dir.filePath(QStringLiteral("no/such/plan.pdf")));
}

TEST(PrintPages, GridOfPagesAtActualSize) {
  struct Row {
    QSize field;
    QSizeF page;
    QSize grid;
  } rows[] = {
      {{500, 300}, {700, 1000}, {1, 1}},  {{700, 1000}, {700, 1000}, {1, 1}}, {{701, 1000}, {700, 1000}, {2, 1}},
      {{3500, 2500}, {700, 1000}, {5, 3}}, {{10, 10}, {0, 0}, {1, 1}},
  };
  for (const Row& r : rows) EXPECT_EQ(PageGrid(r.field, r.page), r.grid) << r.field.width() << "x" << r.field.height();
}

TEST(PrintPages, ActualSizeOverSeveralPagesOrFittedToOne) {
  Chart c;
  const QSize field = FieldImageSize(c.ed());
  for (const bool fit : {false, true}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // A page smaller than the chart: a postcard at 96 per inch.
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter(&pdf);
    const int pages = PaintFieldPages(c.ed(), painter, pdf, fit);
    painter.end();
    const QRect area = pdf.pageLayout().paintRectPixels(96);
    const QSize grid = PageGrid(field, QSizeF(area.size()));
    EXPECT_EQ(pages, fit ? 1 : grid.width() * grid.height());
    EXPECT_GT(grid.width() * grid.height(), 1);
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), pages) << "fit " << fit;
  }
}

}  // namespace vlm::test
