// The image export: the name rule, the PNG written through the safe writer,
// the messages.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "draw/ImageExport.h"
#include "draw/Repaint.h"
#include "render_fixture.h"

namespace vlm::test {

TEST(ImageExport, NameRule) {
  struct Row {
    const char* sheet;
    const char* png;
  } rows[] = {
      {"/a/plan.vlm", "/a/plan.png"},     {"/a/plan.VLM", "/a/plan.png"},   {"/a/plan", "/a/plan.png"},
      {"/a.b/plan", "/a.b/plan.png"},     {"/a/x.y.vlm", "/a/x.y.png"},     {"C:\\w.d\\plan", "C:\\w.d\\plan.png"},
  };
  // Only a final .vlm in any case is replaced; every other name gets .png appended. Dots in
  // directory names, with either separator, are not taken as an extension.
  for (const Row& r : rows) EXPECT_EQ(PngFileName(QString::fromUtf8(r.sheet)), QString::fromUtf8(r.png));
}

TEST(ImageExport, WritesTheFieldAsShown) {
  QTemporaryDir dir;
  DrawSheet d;
  Editor& ed = d.ed();
  ed.doc.CurrentSheet->FileName = dir.filePath("plan.vlm");
  d.Make(ikAction, 300, 200);
  // The scheme's bounds are updated after the icon is placed and before the field is painted.
  d.Bounds();
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = d.s;
  // The image the field shows now is the reference that the saved PNG must match.
  const QImage shown = RepaintSheet(ed).image;
  ASSERT_TRUE(ExportFieldPng(ed));
  const QString png = dir.filePath("plan.png");
  // Success is reported in the second status field with the full PNG path beside the sheet file.
  EXPECT_EQ(d.te.host.status[1], QStringLiteral(" Изображение сохранено в файле: ") + png);
  QImage back(png);
  ASSERT_FALSE(back.isNull());
  // Converting to RGB32 lets the comparison run pixel by pixel against the painted field.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), shown);
  // A second export overwrites the same file.
  ASSERT_TRUE(ExportFieldPng(ed));
  EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_TRUE(d.te.host.messages.isEmpty());

  // The image data is deflated at the highest level (zlib header FLEVEL 3).
  QFile f(png);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // The chunk data begins 4 bytes after the IDAT type. Byte +4 is the zlib CMF and byte +5 the
  // FLG, whose two top bits hold the level.
  const int idat = bytes.indexOf("IDAT");
  ASSERT_GT(idat, 0);
  EXPECT_EQ((uchar(bytes[idat + 5]) >> 6), 3);
}

TEST(ImageExport, FailureIsReported) {
  QTemporaryDir dir;
  DrawSheet d;
  Editor& ed = d.ed();
  // The folders under the temporary directory do not exist, so writing fails.
  ed.doc.CurrentSheet->FileName = dir.filePath("no/such/folder/plan.vlm");
  EXPECT_FALSE(ExportFieldPng(ed));
  ASSERT_EQ(d.te.host.messages.size(), 1);
  // The failure message names the PNG path, and the status field stays empty.
  EXPECT_EQ(d.te.host.messages[0], QStringLiteral("Изображение не сохранено в файле: ") + dir.filePath("no/such/folder/plan.png"));
  EXPECT_TRUE(d.te.host.status[1].isEmpty());
}

}  // namespace vlm::test
