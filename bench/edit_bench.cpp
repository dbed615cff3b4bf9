// The whole edit as a user waits for it: one insertion at an entry point, the
// layout, the commit (the copy written and synced) and the repaint of a
// 1 280 x 800 view around the new icon, on Primitives and Silhouettes of
// 1 000, 5 000 and 20 000 icons; and a sheet opened to its first picture.
// Each stage is reported apart, in milliseconds per edit (the mean of the
// iterations); the benchmark's own time is the whole edit. The *EditThreaded
// runs commit as the window does, the copies handed to the writer's thread,
// on a slow disk (every write 50 ms later): commit_ms is then what the
// window's thread spends (the sheet encoded, the write handed over), and
// encode_ms the encoding alone. The *_cpu_ms figures are the same stages in
// processor time of the window's thread (steadier on a loaded machine).
// RichEdit edits a Silhouette with forks, choices and loops at spread-out
// places, committing as the window does; its chart is kept in build-bench/
// as rich5000.vlm and rich20000.vlm after the first run.
#include <QDir>
#include "LayoutReference.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "BenchSupport.h"
#include "ChartBuilders.h"
#include "TestSupport.h"
#include "commands/Commit.h"
#include "draw/Repaint.h"
#include "geometry/Layout.h"
#include "store/CopyWriter.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The processor time of the calling thread, in milliseconds: on a loaded
// machine it leaves out the time the thread waited for a processor.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

const QSize kView(1280, 800);

// A scheme of about `icons` icons, laid out. Laid out after every insertion
// the build of 20 000 icons would take most of an hour; the layout runs after
// every `batch` insertions and once at the end.
Scheme* BuildScheme(Editor& ed, bool silhouette, int icons) {
  const int batch = icons <= 1000 ? 1 : 25;
  int calls = 0;
  const LayoutFn layout = [&](Editor& e, Scheme* s, bool f) { return ++calls % batch == 0 ? RelayoutProduction(e, s, f) : true; };
  Scheme* s;
  if (!silhouette) {
    s = BuildPrimitiveChain(ed, icons - 2, layout);
  } else {
    const int branches = icons <= 1000 ? 10 : icons <= 5000 ? 20 : 40;
    const int structural = 10 + 4 * (branches - 2);
    s = BuildSilhouetteColumns(ed, branches, (icons - structural) / branches, layout);
  }
  RelayoutProduction(ed, s, true);
  return s;
}

// The icon in the middle of the scheme's longest column.
Icon* MiddleEntry(Editor& ed, Scheme* s, bool silhouette) {
  Icon* top = FindIcon(ed, s, silhouette ? ikBranch : ikHeader, silhouette ? 2 : 0);
  std::vector<Icon*> column;
  for (Icon* e = top; e && e->Kind != ikAddress && e->Kind != ikEnd; e = e->Down) column.push_back(e);
  return column[column.size() / 2];
}

// The window's view of kView around `at`, painted into the kept buffer.
void RepaintView(Editor& ed, QImage& buffer, QPoint at) {
  const FieldPicture p = PrepareRepaint(ed);
  const QRect view(std::max(0, at.x() - kView.width() / 2), std::max(0, at.y() - kView.height() / 2), kView.width(),
                   kView.height());
  PaintFieldView(ed, buffer, view, 100, p.size);
  benchmark::DoNotOptimize(buffer.constBits());
}

// A Silhouette of about `icons` icons with forks, choices and loops (the
// chart builder's rough shape, laid out), kept as a file in build-bench/
// because its first layout takes half a minute at 20 000 icons.
Scheme* RichScheme(Editor& ed, int icons) {
  const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/rich%1.vlm").arg(icons);
  if (QFile::exists(file) && ReadSheet(ed, file).outcome == SheetRead::Read && ed.doc.SchemeList.size() == 1)
    return ed.doc.SchemeList.front().get();
  CreateSheet(ed);
  Scheme* s = BuildUnlaidChart(ed, RoughShape::Silhouette, icons);
  RelayoutProduction(ed, s, true);
  (void)WriteSheet(ed.doc, file);
  return s;
}

enum class Chart { Primitive, Silhouette, Rich };

// An open sheet of one scheme in a program folder of its own, committed once.
struct BenchSheet {
  QTemporaryDir home;
  TestEditor te;
  Scheme* s = nullptr;
  BenchSheet(Chart chart, int icons) {
    te->places.ProgramDir = home.path();
    QDir(home.path()).mkdir(QStringLiteral("TMP"));
    ScanCopies(*te);
    if (chart == Chart::Rich) {
      s = RichScheme(*te, icons);
    } else {
      te.NewSheet();
      s = BuildScheme(*te, chart == Chart::Silhouette, icons);
    }
    te->doc.CurrentSheet->FileName = home.filePath(QStringLiteral("bench.vlm"));
    te->selection.SelKind = selSheet;
    te->view.ChangeChecked = true;
    CommitChange(*te, QStringLiteral(" Лист"));
  }
  BenchSheet(bool silhouette, int icons) : BenchSheet(silhouette ? Chart::Silhouette : Chart::Primitive, icons) {}
};

// Where RichEdit inserts: below Actions spread over the whole chart; among
// the fifty Actions nearest its top; or every time below the topmost Action
// (the leftmost of them), as a person who opens the sheet and adds Actions
// one after another under its first one does, where an insertion moves the
// most below it.
enum class Place { Spread, Top, First };

// Edits of the rich Silhouette at the place, committed as the window does.
void RichEdit(benchmark::State& state, Place place) {
  BenchSheet b(Chart::Rich, int(state.range(0)));
  Editor& ed = *b.te;
  StartCopyWriter(ed, nullptr);
  std::vector<Icon*> actions;
  for (const auto& i : ed.doc.IconList)
    if (i->Kind == ikAction && i->Owner == b.s) actions.push_back(i.get());
  if (place != Place::Spread) {
    std::sort(actions.begin(), actions.end(),
              [](const Icon* a, const Icon* b) { return a->Y != b->Y ? a->Y < b->Y : a->X < b->X; });
    actions.resize(std::min<size_t>(actions.size(), place == Place::Top ? 50 : 1));
  }
  QImage buffer = NewFieldImage(kView);
  // A sheet just read has no layout memory yet: the first edit builds it.
  RelayoutProduction(ed, b.s, false);
  double layout = 0, commit = 0, repaint = 0;
  size_t k = 0;
  for (auto _ : state) {
    Icon* at = actions[(k++ * 7919) % actions.size()];
    const Clock::time_point t0 = Clock::now();
    Icon* e = InsertAtom(ed, at, Atom::Action);
    const Clock::time_point t1 = Clock::now();
    RelayoutProduction(ed, b.s, false);
    const Clock::time_point t2 = Clock::now();
    CommitChange(ed, QStringLiteral(" Вставлена икона \"Действие\""));
    const Clock::time_point t3 = Clock::now();
    RepaintView(ed, buffer, QPoint(e->X, e->Y));
    const Clock::time_point t4 = Clock::now();
    layout += Ms(t1, t2);
    commit += Ms(t2, t3);
    repaint += Ms(t3, t4);
    state.SetIterationTime(Ms(t0, t4) / 1000.0);
  }
  const double n = double(state.iterations());
  state.counters["icons"] = double(ed.doc.IconList.size());
  state.counters["layout_ms"] = layout / n;
  state.counters["commit_ms"] = commit / n;
  state.counters["repaint_ms"] = repaint / n;
  StopCopyWriter(ed);
}

void WholeEdit(benchmark::State& state, bool silhouette, bool threaded = false) {
  BenchSheet b(silhouette, int(state.range(0)));
  Editor& ed = *b.te;
  if (threaded) {
    SetCopyWriteDelayForTesting(50);
    StartCopyWriter(ed, nullptr);
  }
  QImage buffer = NewFieldImage(kView);
  double insert = 0, layout = 0, commit = 0, repaint = 0, commitCpu = 0, repaintCpu = 0;
  for (auto _ : state) {
    Icon* at = MiddleEntry(ed, b.s, silhouette);
    const Clock::time_point t0 = Clock::now();
    Icon* e = InsertAtom(ed, at, Atom::Action);
    const Clock::time_point t1 = Clock::now();
    RelayoutProduction(ed, b.s, false);
    const Clock::time_point t2 = Clock::now();
    const double c2 = ThreadCpuMs();
    CommitChange(ed, QStringLiteral(" Вставлена икона \"Действие\""));
    const double c3 = ThreadCpuMs();
    const Clock::time_point t3 = Clock::now();
    RepaintView(ed, buffer, QPoint(e->X, e->Y));
    const Clock::time_point t4 = Clock::now();
    commitCpu += c3 - c2;
    repaintCpu += ThreadCpuMs() - c3;
    insert += Ms(t0, t1);
    layout += Ms(t1, t2);
    commit += Ms(t2, t3);
    repaint += Ms(t3, t4);
    state.SetIterationTime(Ms(t0, t4) / 1000.0);
  }
  const double n = double(state.iterations());
  state.counters["icons"] = double(ed.doc.IconList.size());
  state.counters["insert_ms"] = insert / n;
  state.counters["layout_ms"] = layout / n;
  state.counters["commit_ms"] = commit / n;
  state.counters["repaint_ms"] = repaint / n;
  state.counters["commit_cpu_ms"] = commitCpu / n;
  state.counters["repaint_cpu_ms"] = repaintCpu / n;
  const Clock::time_point e0 = Clock::now();
  const double ec0 = ThreadCpuMs();
  benchmark::DoNotOptimize(EncodeSheet(ed.doc));
  state.counters["encode_cpu_ms"] = ThreadCpuMs() - ec0;
  state.counters["encode_ms"] = Ms(e0, Clock::now());
  if (threaded) {
    const Clock::time_point w0 = Clock::now();
    StopCopyWriter(ed);
    state.counters["wait_at_end_ms"] = Ms(w0, Clock::now());
    SetCopyWriteDelayForTesting(0);
  }
}

// A selection click: the repaint of the view alone.
void SelectionRepaint(benchmark::State& state, bool silhouette) {
  BenchSheet b(silhouette, int(state.range(0)));
  Editor& ed = *b.te;
  QImage buffer = NewFieldImage(kView);
  Icon* at = MiddleEntry(ed, b.s, silhouette);
  ed.selection.SelKind = selIcon;
  ed.selection.SelIcon = at;
  ed.selection.SelScheme = b.s;
  for (auto _ : state) RepaintView(ed, buffer, QPoint(at->X, at->Y));
  state.counters["icons"] = double(ed.doc.IconList.size());
}

// The repaint of the view alone on the rich Silhouette, at spread-out Actions
// (a selection click repaints no more than this); repaint_cpu_ms is the
// processor time of the painting thread.
void RichRepaint(benchmark::State& state) {
  BenchSheet b(Chart::Rich, int(state.range(0)));
  Editor& ed = *b.te;
  std::vector<Icon*> actions;
  for (const auto& i : ed.doc.IconList)
    if (i->Kind == ikAction && i->Owner == b.s) actions.push_back(i.get());
  QImage buffer = NewFieldImage(kView);
  ed.selection.SelScheme = b.s;
  double cpu = 0;
  size_t k = 0;
  for (auto _ : state) {
    Icon* at = actions[(k++ * 7919) % actions.size()];
    ed.selection.SelKind = selIcon;
    ed.selection.SelIcon = at;
    const double c0 = ThreadCpuMs();
    RepaintView(ed, buffer, QPoint(at->X, at->Y));
    cpu += ThreadCpuMs() - c0;
  }
  state.counters["icons"] = double(ed.doc.IconList.size());
  state.counters["repaint_cpu_ms"] = cpu / double(state.iterations());
}

// Reading the sheet file to the first picture of the window's view.
void OpenToFirstPicture(benchmark::State& state, bool silhouette) {
  BenchSheet b(silhouette, int(state.range(0)));
  const QString file = b.home.filePath(QStringLiteral("open.vlm"));
  (void)WriteSheet(b.te->doc, file);
  TestEditor te;
  QImage buffer = NewFieldImage(kView);
  double read = 0, picture = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    (void)ReadSheet(*te, file);
    te->selection.SelKind = selSheet;
    const Clock::time_point t1 = Clock::now();
    RepaintView(*te, buffer, QPoint(0, 0));
    const Clock::time_point t2 = Clock::now();
    read += Ms(t0, t1);
    picture += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t2) / 1000.0);
  }
  const double n = double(state.iterations());
  state.counters["icons"] = double(te->doc.IconList.size());
  state.counters["read_ms"] = read / n;
  state.counters["repaint_ms"] = picture / n;
}

void PrimitiveEdit(benchmark::State& st) { WholeEdit(st, false); }
void SilhouetteEdit(benchmark::State& st) { WholeEdit(st, true); }
void PrimitiveEditThreaded(benchmark::State& st) { WholeEdit(st, false, true); }
void SilhouetteEditThreaded(benchmark::State& st) { WholeEdit(st, true, true); }
void PrimitiveSelect(benchmark::State& st) { SelectionRepaint(st, false); }
void SilhouetteSelect(benchmark::State& st) { SelectionRepaint(st, true); }
void PrimitiveOpen(benchmark::State& st) { OpenToFirstPicture(st, false); }
void SilhouetteOpen(benchmark::State& st) { OpenToFirstPicture(st, true); }

}  // namespace

BENCHMARK(PrimitiveEdit)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SilhouetteEdit)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PrimitiveEditThreaded)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SilhouetteEditThreaded)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RichEdit, spread, Place::Spread)->Arg(5000)->Arg(20000)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RichEdit, top, Place::Top)->Arg(5000)->Arg(20000)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RichEdit, first, Place::First)->Arg(5000)->Arg(20000)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(RichRepaint)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(PrimitiveSelect)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SilhouetteSelect)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(PrimitiveOpen)->Arg(20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SilhouetteOpen)->Arg(20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vlm::bench::RunBenchmarks(argc, argv); }
