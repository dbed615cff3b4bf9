#pragma once
// What the benchmark programs share: a main that starts the GUI application
// the text measurer needs, and the loose placement of many schemes.
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "geometry/SchemeBounds.h"
#include "model/Editor.h"

namespace vlm::bench {

// Runs the benchmarks named on the command line, under the offscreen platform.
inline int RunBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Places the sheet's schemes, all the size of `first`, ten in a row with
// gaps of 3 to 13 units, so that the arrangement has to move them.
inline void PlaceSchemesLoosely(Editor& ed, const Scheme* first) {
  const int n = int(ed.doc.SchemeList.size());
  const int U = ed.doc.UnitSize;
  const int w = first->BoundRight - first->BoundLeft, h = first->BoundBottom - first->BoundTop;
  int y = 200;
  for (int row = 0; row * 10 < n; ++row) {
    int x = 200;
    for (int k = row * 10; k < std::min(n, row * 10 + 10); ++k) {
      MoveSchemeTo(ed.doc, ed.doc.SchemeList[size_t(k)].get(), x, y);
      x += w + U * (3 + (k * 7) % 11);
    }
    y += h + U * (3 + (row * 5) % 11);
  }
}

}  // namespace vlm::bench
