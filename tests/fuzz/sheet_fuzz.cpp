// Random damage for the sheet reader, beyond the fixed-seed run of the tests.
// With clang it is a libFuzzer target (scripts/fuzz); otherwise it is its own
// driver that mutates the fixtures: velmor_fuzz_sheet [seconds [seed]].
// A file that is read must give a sound chart, and what is written from it
// must read back and write again the same bytes; anything else aborts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "model/Editor.h"
#include "model/Ops.h"
#include "geometry/Sizing.h"
#include "store/SheetFile.h"

namespace {

// One application and one temporary folder shared by every run of the process; argv points into
// name, so the arguments handed to QGuiApplication stay valid as long as it lives.
struct World {
  int argc = 1;
  char name[16] = "velmor_fuzz";
  char* argv[2] = {name, nullptr};
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QTemporaryDir> dir;
  QString in, out1, out2;

  World() {
    // Set before the application is made, so the reader and writer run with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
    // Written copies are synced to disk; a memory folder keeps that cheap.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // The X characters are replaced by QTemporaryDir to make a fresh folder name; the three file
    // paths below are reused for each input.
    dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/velmor-fuzz-XXXXXX"));
    in = dir->filePath(QStringLiteral("in.vlm"));
    out1 = dir->filePath(QStringLiteral("out1.vlm"));
    out2 = dir->filePath(QStringLiteral("out2.vlm"));
  }
};

// Made on the first call, both under libFuzzer and from main, which calls it once before its loop.
World& TheWorld() {
  static World w;
  return w;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "velmor_fuzz_sheet: %s\n", what);
    std::abort();
  }
}

}  // namespace

// Each input is written to in.vlm and read into a fresh editor with a silent host and fixed text
// measures. A refused file only has to leave a consistent state; an accepted one must pass the
// link and scheme checks and the write, read, write round trip.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  {
    QFile f(w.in);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  vlm::SilentHost host;
  vlm::FixedTextMeasurer measurer;
  vlm::Editor ed(&host, &measurer);
  vlm::ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  if (!vlm::ReadSheet(ed, w.in)) {
    // After a refusal, either no sheet is shown or the selection is not empty.
    Check(!ed.doc.CurrentSheet || ed.selection.SelKind != vlm::selNone, "a refused file left a half sheet");
    return 0;
  }
  Check(ed.doc.CurrentSheet && ed.selection.SelKind == vlm::selSheet, "read without a sheet");
  // For every icon and each direction from dLeft to dDown, a neighbour must link back through the
  // opposite direction.
  for (const auto& p : ed.doc.IconList) {
    for (int d = vlm::dLeft; d <= vlm::dDown; ++d)
      if (const vlm::Icon* n = p->Link(d)) Check(n->Link(vlm::Opposite(d)) == p.get(), "link without its reciprocal");
    Check(ed.doc.SchemeIndex(p->Owner) >= 0, "icon without a scheme of the sheet");
  }
  // The first writing may differ from the input bytes; only the second writing, made from what the
  // first read back, must equal it byte for byte.
  Check(vlm::WriteSheet(ed.doc, w.out1).ok, "cannot write what was read");
  Check(bool(vlm::ReadSheet(ed, w.out1)), "cannot read what was written");
  Check(vlm::WriteSheet(ed.doc, w.out2).ok, "cannot write it again");
  Check(Bytes(w.out1) == Bytes(w.out2), "second writing differs");
  return 0;
}

#ifndef VELMOR_LIBFUZZER
int main(int argc, char** argv) {
  // Defaults are 60 seconds and seed 1; a non-numeric seconds argument gives 0, so the loop below
  // does not run.
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
  TheWorld();
  std::vector<QByteArray> corpus;
  const QDir fixtures(QStringLiteral(VELMOR_FIXTURES));
  for (const QString& name : fixtures.entryList({QStringLiteral("*.vlm")}, QDir::Files))
    corpus.push_back(Bytes(fixtures.filePath(name)));
  Check(!corpus.empty(), "no fixtures");
  std::mt19937 rng(seed);
  // A number from 0 to n-1, or 0 when n is 0 or less, so an empty range never divides by zero.
  auto pick = [&rng](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    QByteArray b = corpus[size_t(pick(int(corpus.size())))];
    // From 1 to 8 changes, stopping early once the bytes are empty, since pick then has no index
    // to give.
    const int ops = 1 + pick(8);
    for (int k = 0; k < ops && !b.isEmpty(); ++k) {
      const int i = pick(int(b.size()));
      // Seven kinds of damage: cut, random byte, swap, delete a run, duplicate a run, a character
      // from the sheet syntax, or an inserted decimal number.
      switch (pick(7)) {
        case 0: b.truncate(i); break;
        case 1: b[i] = char(pick(256)); break;
        case 2: std::swap(b[i], b[pick(int(b.size()))]); break;
        case 3: b.remove(i, 1 + pick(40)); break;
        case 4: b.insert(i, b.mid(pick(int(b.size())), 1 + pick(80))); break;
        case 5: b[i] = "0123456789-, \"\r\n[]ZCDMRF"[pick(25)]; break;
        // The difference of two draws, so the inserted number may be negative.
        case 6: b.insert(i, QByteArray::number(qint64(rng()) - qint64(rng()))); break;
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    ++runs;
  }
  std::printf("velmor_fuzz_sheet: %ld files, seed %u, no fault\n", runs, seed);
  return 0;
}
#endif
