// Writes the big sheet files the whole-process runs are timed on:
//   sheet_maker DIR [NAME...]   (all of them when no NAME is given)
// DIR/many200.vlm: 200 Silhouettes of 1 000 icons (200 000 icons, the most
// a sheet may hold), ten in a row, placed loosely (gaps of 3 to 13 units) so
// that "Обновить" has to arrange them; DIR/silhouette20k.vlm: one laid-out
// Silhouette of about 20 000 icons; and charts that were never laid out, as
// the chart builders leave them: DIR/chain1k-rough.vlm, a Primitive column of
// 1 000 icons, DIR/silhouette5k-rough.vlm and DIR/silhouette20k-rough.vlm,
// Silhouettes of 5 000 and 20 000 icons with forks, choices and loops.
// DIR/chainN.vlm, DIR/silhouetteN.vlm (chain 1k, 5k, 20k; Silhouette 1k, 5k):
// one laid-out Primitive chain or Silhouette of about N icons, for timing
// edits in the window at every size (the NAME "edits" writes only these).
#include <QDir>
#include "LayoutReference.h"
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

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
  // Eight columns of 120 Actions and the Silhouette's own icons: 994; a few
  // more Actions in the first column make it 1 000.
  Icon* column = FindIcon(*te, first, ikBranch);
  while (te->doc.IconList.size() < 1000) {
    Icon* last = column;
    while (last->Down && last->Down->Kind != ikAddress && last->Down->Kind != ikEnd) last = last->Down;
    InsertAtom(*te, last, Atom::Action);
    layout(*te, first, false);
  }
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

// A chart of `icons` icons of the shape, never laid out.
bool RoughChart(const QString& file, RoughShape shape, int icons) {
  TestEditor te;
  te.NewSheet();
  BuildUnlaidChart(*te, shape, icons);
  return Write(*te, file);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  struct Made {
    const char* name;
    std::function<bool(const QString&)> make;
  };
  const Made sheets[] = {
      {"many200", ManySchemes},
      {"silhouette20k", [](const QString& f) { return OneBigScheme(f); }},
      {"chain1k-rough", [](const QString& f) { return RoughChart(f, RoughShape::Chain, 1000); }},
      {"silhouette5k-rough", [](const QString& f) { return RoughChart(f, RoughShape::Silhouette, 5000); }},
      {"silhouette20k-rough", [](const QString& f) { return RoughChart(f, RoughShape::Silhouette, 20000); }},
      {"silhouette1k", [](const QString& f) { return OneBigScheme(f, RoughShape::Silhouette, 1000); }},
      {"silhouette5k", [](const QString& f) { return OneBigScheme(f, RoughShape::Silhouette, 5000); }},
      {"chain1k", [](const QString& f) { return OneBigScheme(f, RoughShape::Chain, 1000); }},
      {"chain5k", [](const QString& f) { return OneBigScheme(f, RoughShape::Chain, 5000); }},
      {"chain20k", [](const QString& f) { return OneBigScheme(f, RoughShape::Chain, 20000); }},
  };
  // "edits" names the laid-out chains and Silhouettes edits are timed on.
  const QStringList edits = {QStringLiteral("silhouette1k"), QStringLiteral("silhouette5k"), QStringLiteral("chain1k"),
                             QStringLiteral("chain5k"), QStringLiteral("chain20k")};
  QStringList names;
  for (int i = 2; i < argc; ++i) {
    const QString n = QString::fromLocal8Bit(argv[i]);
    if (n == QLatin1String("edits"))
      names << edits;
    else
      names << n;
  }
  bool known = argc >= 2;
  for (const QString& n : names)
    known = known && std::any_of(std::begin(sheets), std::end(sheets),
                                 [&n](const Made& m) { return n == QLatin1String(m.name); });
  if (!known) {
    std::fprintf(stderr, "usage: sheet_maker DIR [NAME...]   (NAME: ");
    for (const Made& m : sheets) std::fprintf(stderr, "%s ", m.name);
    std::fprintf(stderr, "edits; all when none is named)\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  for (const Made& m : sheets)
    if ((names.isEmpty() || names.contains(QLatin1String(m.name))) &&
        !m.make(dir.filePath(QLatin1String(m.name) + QStringLiteral(".vlm"))))
      return 1;
  return 0;
}
