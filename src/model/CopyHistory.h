#pragma once
// The copy history part of the editor state: which numbered copies of the
// sheet exist, which one is shown, which one this editor wrote, and what the
// sheet in memory holds that no copy stores.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace vlm {

class CopyWriter;   // store/CopyWriter.h
struct CopyResult;  // store/Copies.h
class Editor;

struct CopyHistory {
  int32_t FirstCopy = 0;
  int32_t LastCopy = 0;
  int32_t CurrentCopy = 1;
  // The bytes of the sheet as last committed or read: what an abandoned edit
  // returns to, without reading the disk. Empty without a sheet.
  QByteArray CommittedSheet;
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
