// Speed of the scheme layout: the editor's Relayout against the plain
// one-pixel form, on generated Primitive and Silhouette schemes.
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ChartBuilders.h"
#include "TestSupport.h"
#include "geometry/Layout.h"
#include "LayoutReference.h"
#include "geometry/SchemeBounds.h"

using namespace vlm;
using namespace vlm::test;

namespace {

const LayoutFn kBuildLayout = [](Editor& ed, Scheme* s, bool f) { return RelayoutProduction(ed, s, f); };

// A scheme of about `icons` icons, laid out.
Scheme* BuildScheme(Editor& ed, bool silhouette, int icons) {
  if (!silhouette) return BuildPrimitiveChain(ed, icons - 2, kBuildLayout);
  const int branches = icons <= 100 ? 5 : icons <= 300 ? 10 : 20;
  const int structural = 10 + 4 * (branches - 2);
  return BuildSilhouetteColumns(ed, branches, (icons - structural) / branches, kBuildLayout);
}

// The icon in the middle of the scheme's longest column.
Icon* MiddleEntry(Editor& ed, Scheme* s, bool silhouette) {
  Icon* top = FindIcon(ed, s, silhouette ? ikBranch : ikHeader, silhouette ? 2 : 0);
  std::vector<Icon*> column;
  for (Icon* e = top; e && e->Kind != ikAddress && e->Kind != ikEnd; e = e->Down) column.push_back(e);
  return column[column.size() / 2];
}

using Form = bool (*)(Editor&, Scheme*, bool);

void Fresh(benchmark::State& state, Form form, bool silhouette) {
  TestEditor te(true);
  te.NewSheet();
  Scheme* s = BuildScheme(*te, silhouette, int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(form(*te, s, false));
  state.counters["icons"] = double(te->doc.SchemeIcons(s).size());
}

void AfterInsertion(benchmark::State& state, Form form, bool silhouette) {
  TestEditor te(true);
  te.NewSheet();
  Scheme* s = BuildScheme(*te, silhouette, int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    InsertAtom(*te, MiddleEntry(*te, s, silhouette), Atom::Action);
    state.ResumeTiming();
    benchmark::DoNotOptimize(form(*te, s, false));
  }
  state.counters["icons"] = double(te->doc.SchemeIcons(s).size());
}

void PrimitiveFresh(benchmark::State& st, Form f) { Fresh(st, f, false); }
void SilhouetteFresh(benchmark::State& st, Form f) { Fresh(st, f, true); }
void PrimitiveInsert(benchmark::State& st, Form f) { AfterInsertion(st, f, false); }
void SilhouetteInsert(benchmark::State& st, Form f) { AfterInsertion(st, f, true); }

using SheetForm = void (*)(Editor&, bool);

// "Обновить" on a sheet of `range(0)` Silhouettes of about 1 000 icons with 8
// Branches each, ten in a row, placed loosely (gaps of 3 to 13 units) so that
// the arrangement has to move them.
void RefreshSheet(benchmark::State& state, SheetForm form) {
  TestEditor te(true);
  te.NewSheet();
  const int n = int(state.range(0));
  Scheme* first = BuildSilhouetteColumns(*te, 8, 120, kBuildLayout);
  for (int k = 1; k < n; ++k) CloneScheme(*te, first);
  size_t icons = te->doc.IconList.size();
  bool limit = false;
  for (auto _ : state) {
    state.PauseTiming();
    bench::PlaceSchemesLoosely(*te, first);
    state.ResumeTiming();
    form(*te, true);
    limit = limit || te->edit.LayoutLimitReached;
  }
  state.counters["icons"] = double(icons);
  state.counters["limit"] = limit ? 1 : 0;
}

}  // namespace

// Each insertion grows the scheme by one icon: a fixed small number of
// iterations keeps it at its nominal size. The plain form takes far more than
// a minute per layout at 1000 icons and is measured at 100 and 300 only.
#define LAYOUT_BENCH(fn, prodIterations, refIterations)                                            \
  BENCHMARK_CAPTURE(fn, production, Form(RelayoutProduction))                                                \
      ->Arg(100)->Arg(300)->Arg(1000)->Iterations(prodIterations)->Unit(benchmark::kMillisecond);   \
  BENCHMARK_CAPTURE(fn, reference, Form(RelayoutReference))                                        \
      ->Arg(100)->Arg(300)->Iterations(refIterations)->Unit(benchmark::kMillisecond);

LAYOUT_BENCH(PrimitiveFresh, 50, 3)
LAYOUT_BENCH(SilhouetteFresh, 50, 3)
LAYOUT_BENCH(PrimitiveInsert, 20, 2)
LAYOUT_BENCH(SilhouetteInsert, 20, 2)

BENCHMARK_CAPTURE(RefreshSheet, production, SheetForm(RelayoutSheetProduction))
    ->Arg(10)->Arg(50)->Arg(200)->Iterations(2)->Unit(benchmark::kMillisecond);
// The schemes laid out by the editor's form, then arranged by the plain one.
void RelayoutWithPlainArrangement(Editor& ed, bool fullMerge) {
  std::vector<Scheme*> schemes;
  for (auto& s : ed.doc.SchemeList) schemes.push_back(s.get());
  for (Scheme* s : schemes) RelayoutProduction(ed, s, fullMerge);
  ArrangeSchemesReference(ed);
}

BENCHMARK_CAPTURE(RefreshSheet, plain_arrangement, SheetForm(RelayoutWithPlainArrangement))
    ->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Обновить" on a chart whose icons all stand at one point, as a generated
// sheet or an import leaves them: chains, branching charts and Silhouettes.
void RoughChart(benchmark::State& state, Form form, RoughShape shape) {
  TestEditor te(true);
  te.NewSheet();
  Scheme* s = BuildUnlaidChart(*te, shape, int(state.range(0)));
  bool ok = true;
  bool limit = false;
  for (auto _ : state) {
    state.PauseTiming();
    PileUp(*te, s);
    state.ResumeTiming();
    ok = form(*te, s, true) && ok;
    limit = limit || te->edit.LayoutLimitReached;
  }
  state.counters["icons"] = double(te->doc.SchemeIcons(s).size());
  state.counters["failed"] = ok ? 0 : 1;
  state.counters["limit"] = limit ? 1 : 0;
}
void RoughChain(benchmark::State& st, Form f) { RoughChart(st, f, RoughShape::Chain); }
void RoughBranching(benchmark::State& st, Form f) { RoughChart(st, f, RoughShape::Branching); }
void RoughSilhouette(benchmark::State& st, Form f) { RoughChart(st, f, RoughShape::Silhouette); }

#define ROUGH_BENCH(fn)                                                                            \
  BENCHMARK_CAPTURE(fn, production, Form(RelayoutProduction))                                                \
      ->Arg(40)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);              \
  BENCHMARK_CAPTURE(fn, reference, Form(RelayoutReference))                                        \
      ->Arg(40)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

ROUGH_BENCH(RoughChain)
ROUGH_BENCH(RoughBranching)
ROUGH_BENCH(RoughSilhouette)

int main(int argc, char** argv) { return vlm::bench::RunBenchmarks(argc, argv); }
