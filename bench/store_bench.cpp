// Reading and writing the largest sheet the reader accepts: 500 schemes of
// 400 icons each (200 000 icons, schemes times icons at the limit), one column
// per scheme.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "model/Editor.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"
#include "store/Cp1251.h"
#include "store/SheetFile.h"

namespace {

// Builds the sheet file in memory: a first line converted with ToCp1251, a count line (S schemes,
// S*per = 200 000 icons), one line per scheme numbered 1 to S, then one line per icon.
QByteArray LargestSheet() {
  const int S = 500, per = 400;
  QByteArray b = vlm::ToCp1251(QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009[x]\r\n"));
  b += QByteArray::number(S) + ' ' + QByteArray::number(S * per) + " ,,,,01.02.2009,\"Arial,204,10,0,0\"\r\n";
  for (int s = 0; s < S; ++s) b += "0 " + QByteArray::number(s + 1) + " ,,,\r\n";
  int idx = 0;
  // idx counts icons across all schemes, so icon numbers S+1+idx follow the scheme numbers without
  // overlap (s=1, k=0 gives idx=400 and number 901); each line links to idx+1, except a column's
  // last, which gets -1.
  for (int s = 0; s < S; ++s)
    for (int k = 0; k < per; ++k, ++idx)
      b += "6 " + QByteArray::number(S + 1 + idx) + " 100 " + QByteArray::number(40 * k) + " -63 -10 63 11 -1 " +
           QByteArray::number(k < per - 1 ? idx + 1 : -1) + " -1 " + QByteArray::number(s) + " ,a,,,,,,\r\n";
  return b;
}

void BM_ReadLargestSheet(benchmark::State& state) {
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("big.vlm"));
  {
    QFile out(f);
    out.open(QIODevice::WriteOnly);
    out.write(LargestSheet());
  }
  vlm::SilentHost host;
  vlm::FixedTextMeasurer m;
  vlm::Editor ed(&host, &m);
  // Each iteration reads into the same editor; only the read is timed, never the file's creation.
  for (auto _ : state) benchmark::DoNotOptimize(vlm::ReadSheet(ed, f));
}
BENCHMARK(BM_ReadLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteLargestSheet(benchmark::State& state) {
  QTemporaryDir dir;
  const QString f = dir.filePath(QStringLiteral("big.vlm"));
  {
    QFile out(f);
    out.open(QIODevice::WriteOnly);
    out.write(LargestSheet());
  }
  vlm::SilentHost host;
  vlm::FixedTextMeasurer m;
  vlm::Editor ed(&host, &m);
  (void)vlm::ReadSheet(ed, f);
  const QString g = dir.filePath(QStringLiteral("out.vlm"));
  for (auto _ : state) benchmark::DoNotOptimize(vlm::WriteSheet(ed.doc, g));
}
BENCHMARK(BM_WriteLargestSheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return vlm::bench::RunBenchmarks(argc, argv); }
