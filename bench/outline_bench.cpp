// The outline both ways on a Primitive of about 1 000 and 10 000 icons: the
// text written from the laid-out sheet, and the sheet built from the text by
// the editing commands (each command's layout included, as in the window);
// and the text of a sheet of 10 and 40 schemes of about 300 icons, all with
// the same text or each with its own (the check of each scheme against a
// build of its text costs one build per distinct text).
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "TestSupport.h"
#include "commands/Outline.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Header, then groups of seven icons (an Action, a fork with an Action in
// each lane: Question, three nodes and two Actions), then End.
QString ChartText(int icons, int x = 20, const QString& name = QStringLiteral("большая схема")) {
  QString t = QStringLiteral("Примитив (%1, 20)\n  Заголовок \"%2\"\n").arg(x).arg(name);
  for (int i = 0; i < (icons - 2) / 7; ++i)
    t += QStringLiteral("  Действие \"шаг %1\"\n  Развилка \"x > %1\"\n    вниз:\n      Действие \"a := %1\"\n"
                        "    вправо:\n      Вывод \"экран\" \"%1\"\n")
             .arg(i);
  return t + QStringLiteral("  Конец \"Конец\"\n");
}

struct Sheet {
  TestEditor t;
  QTemporaryDir dir;
  Sheet() {
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("TMP"));
    t.NewSheet();
    t->selection.SelKind = selSheet;
  }
};

void BuildFromText(benchmark::State& state) {
  const QString text = ChartText(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<Sheet>();
    state.ResumeTiming();
    OutlineError error;
    if (!BuildFromOutline(*sheet->t, text, &error)) state.SkipWithError(error.Text().toUtf8().constData());
    state.PauseTiming();
    state.counters["icons"] = double(sheet->t->doc.IconList.size());
    sheet.reset();
    state.ResumeTiming();
  }
}

void WriteText(benchmark::State& state) {
  Sheet sheet;
  OutlineError error;
  if (!BuildFromOutline(*sheet.t, ChartText(int(state.range(0))), &error)) {
    state.SkipWithError(error.Text().toUtf8().constData());
    return;
  }
  state.counters["icons"] = double(sheet.t->doc.IconList.size());
  for (auto _ : state) {
    QString text, why;
    benchmark::DoNotOptimize(WriteOutline(*sheet.t, true, &text, &why));
  }
}

// Args: schemes; 1 when they all have the same text.
void WriteSheetText(benchmark::State& state) {
  const int schemes = int(state.range(0));
  QString text;
  for (int k = 0; k < schemes; ++k)
    text += (k > 0 ? QStringLiteral("\n") : QString()) +
            ChartText(300, 20 + 3000 * k, state.range(1) ? QStringLiteral("схема") : QStringLiteral("схема %1").arg(k));
  Sheet sheet;
  OutlineError error;
  if (!BuildFromOutline(*sheet.t, text, &error)) {
    state.SkipWithError(error.Text().toUtf8().constData());
    return;
  }
  state.counters["icons"] = double(sheet.t->doc.IconList.size());
  const SheetDocument::SchemeIconsIndexHold index(sheet.t->doc);
  for (auto _ : state) {
    QString out, why;
    benchmark::DoNotOptimize(WriteOutline(*sheet.t, false, &out, &why));
  }
}

}  // namespace

BENCHMARK(WriteSheetText)
    ->ArgNames({"schemes", "alike"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({40, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFromText)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
// Writing builds the text once more in a scratch sheet (to tell whether a
// scheme stands where a fresh build puts it): it costs about a build.
BENCHMARK(WriteText)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return vlm::bench::RunBenchmarks(argc, argv); }
