#pragma once
// The copy history part of the editor state: which numbered copies of the
// sheet exist, which one is shown, which one this editor wrote, and what the
// sheet in memory holds that no copy stores.
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace vlm {

class CopyWriter;   // store/CopyWriter.h
struct CopyResult;  // store/Copies.h
class Editor;

// The bytes of a committed sheet, made at once or later: a commit takes an
// immutable picture of the sheet and hands its encoding on (the copy
// writer's thread encodes it before the write), so the window's thread does
// not encode the whole sheet on every edit. Whoever asks for the bytes first
// encodes them, on its own thread; a second asker waits for that encoding,
// never for a write. Copies share one state; every commit or read makes a
// new one, so the state also tells one committed sheet from the next.
class CommittedBytes {
 public:
  CommittedBytes() = default;
  CommittedBytes(QByteArray bytes);  // NOLINT: the bytes themselves, made already
  // Bytes that `make` encodes when first asked for; it must not be empty.
  static CommittedBytes Later(std::function<QByteArray()> make);

  // The bytes; encodes them first when nobody has yet.
  const QByteArray& Bytes() const;
  operator QByteArray() const { return Bytes(); }  // NOLINT
  // Whether the bytes are made (for tests).
  bool Made() const;
  // No bytes (no sheet was committed or read); never waits.
  bool isEmpty() const;
  void clear() { state_.reset(); }
  // The same commit or read (not merely equal bytes).
  bool SameAs(const CommittedBytes& other) const { return state_ == other.state_; }

 private:
  struct State {
    mutable std::mutex mutex;
    mutable std::condition_variable made;
    mutable bool running = false;
    mutable bool done = false;
    mutable std::function<QByteArray()> make;
    mutable QByteArray bytes;
  };
  std::shared_ptr<const State> state_;
};

struct CopyHistory {
  int32_t FirstCopy = 0;
  int32_t LastCopy = 0;
  int32_t CurrentCopy = 1;
  // The bytes of the sheet as last committed or read: what an abandoned edit
  // returns to, without reading the disk. Empty without a sheet.
  CommittedBytes CommittedSheet;
  // The number of the copy this editor wrote last; only that copy may be
  // rewritten in place (other editors share the folder). 0 for none.
  int32_t OwnCopy = 0;
  // The sheet in memory holds changes that are stored in no copy and no sheet
  // file (their writes failed).
  bool Unstored = false;
  // While Unstored: what the user can do so that copies are written again,
  // as the failed write's reason tells it ("освободите место на диске",
  // "разрешите запись в каталог ..."); the exit question says it.
  QString UnstoredRemedy;
  // The thread that writes the copies when the window started it
  // (StartCopyWriter in store/Copies.h); empty: every commit writes at once.
  // While writes are in flight the counters above already count them.
  std::shared_ptr<CopyWriter> CopyWrites;
  // Tells the user what each write of that thread came back with (given by
  // the commands with StartCopyWriter).
  void (*TellCopyWrite)(Editor& ed, const CopyResult& r) = nullptr;
};

}  // namespace vlm
