// Writes the big sheet files the whole-process runs are timed on:
//   sheet_maker DIR [edits]
// DIR/many200.vlm: 200 Silhouettes of 994 icons (198 800 icons), ten in a
// row, placed loosely (gaps of 3 to 13 units) so that "Обновить" has to
// arrange them; DIR/silhouette20k.vlm: one laid-out Silhouette of about
// 20 000 icons; DIR/chainN.vlm, DIR/silhouetteN.vlm (N 1k, 5k): one
// laid-out Primitive chain or Silhouette of about N icons, for timing edits
// in the window at every size.
#include <QDir>
#include "LayoutReference.h"
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BenchSupport.h"
#include "ChartBuilders.h"
#include "TestSupport.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

bool Write(Editor& ed, const QString& file) {
  ed.doc.CurrentSheet->FileName = file;
  const bool ok = WriteSheet(ed.doc, file).ok;
  std::printf("%s: %zu schemes, %zu icons%s\n", qPrintable(file), ed.doc.SchemeList.size(), ed.doc.IconList.size(),
              ok ? "" : " (not written)");
  return ok;
}

bool ManySchemes(const QString& file) {
  TestEditor te;
  te.NewSheet();
  const LayoutFn layout = [](Editor& ed, Scheme* s, bool f) { return RelayoutProduction(ed, s, f); };
  Scheme* first = BuildSilhouetteColumns(*te, 8, 120, layout);
  const int n = 200;
  for (int k = 1; k < n; ++k) CloneScheme(*te, first);
  bench::PlaceSchemesLoosely(*te, first);
  return Write(*te, file);
}

bool OneBigScheme(const QString& file, RoughShape shape = RoughShape::Silhouette, int icons = 20000) {
  TestEditor te;
  te.NewSheet();
  Scheme* s = BuildUnlaidChart(*te, shape, icons);
  RelayoutProduction(*te, s, true);
  return Write(*te, file);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // "sheet_maker DIR edits" writes only the sheets for timing edits.
  const bool editsOnly = argc == 3 && std::strcmp(argv[2], "edits") == 0;
  if (argc != 2 && !editsOnly) {
    std::fprintf(stderr, "usage: sheet_maker DIR [edits]\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  const bool ok = (editsOnly || (ManySchemes(dir.filePath(QStringLiteral("many200.vlm"))) &&
                                 OneBigScheme(dir.filePath(QStringLiteral("silhouette20k.vlm"))))) &&
                  OneBigScheme(dir.filePath(QStringLiteral("silhouette1k.vlm")), RoughShape::Silhouette, 1000) &&
                  OneBigScheme(dir.filePath(QStringLiteral("silhouette5k.vlm")), RoughShape::Silhouette, 5000) &&
                  OneBigScheme(dir.filePath(QStringLiteral("chain1k.vlm")), RoughShape::Chain, 1000) &&
                  OneBigScheme(dir.filePath(QStringLiteral("chain5k.vlm")), RoughShape::Chain, 5000) &&
                  OneBigScheme(dir.filePath(QStringLiteral("chain20k.vlm")), RoughShape::Chain, 20000);
  return ok ? 0 : 1;
}
