#pragma once
// The writes of the copy history: one copy file made from a sheet's bytes,
// either at once (WriteCopy) or by a thread of its own that takes the writes
// in the order they were handed over, one after another (CopyWriter). The
// window hands the writes to the thread, so an edit never waits for the disk;
// what became of each write comes back in the same order and is applied on
// the window's thread (Copies.h: CollectCopyWrites, FlushCopies).
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "model/CopyHistory.h"
#include "store/SafeWrite.h"

namespace vlm {

// One write of a copy.
struct CopyJob {
  int firstNumber = 1;  // the number tried first; taken numbers are passed over
  // The whole sheet file: the committed state the window holds, which the
  // writer encodes first when nobody has yet (CommittedBytes::Later).
  CommittedBytes data;
  // Above 0: the copy of that number is rewritten in place when it still holds
  // `before` (this editor wrote it and nobody changed it); otherwise the data
  // goes into a new copy above all.
  int rewrite = 0;
  CommittedBytes before;
};

// What became of a CopyJob.
struct CopyOutcome {
  int number = 0;          // the copy written or tried (a failed write leaves a gap)
  int firstInFolder = 0;   // the lowest copy number a scan of the folder met (0: none made)
  bool inPlace = false;    // the shown copy was rewritten
  bool exhausted = false;  // no number was left (kLastCopyNumber); nothing written
  QString path;
  WriteResult result;
};

// The copy number of a file name in "TMP", or -1 when the name is not exactly
// one that CopyPathIn makes ("VLM", five upper-case hex digits, ".TMP"): on a
// file system that tells letter cases apart no other spelling could be opened
// by that name.
int CopyNumberOfName(const QString& name);
// ProgramDir + "/TMP/VLM" + five upper-case hex digits + ".TMP".
QString CopyPathIn(const QString& programDir, int n);
// The lowest and highest copy numbers in programDir's "TMP" (0 and 0 when
// there is none); only names that CopyPathIn makes count.
void CopyNumbersIn(const QString& programDir, int* first, int* last);

// Makes the write now, on the calling thread. A new copy never replaces a
// file: when the number is taken (another editor on the same folder) the
// folder is scanned again and the next free number above all is taken.
CopyOutcome WriteCopy(const QString& programDir, const CopyJob& job);

// For tests and benchmarks: every write of a copy first sleeps this many
// milliseconds (a slow disk). The environment variable
// VELMOR_COPY_WRITE_DELAY_MS sets it for a whole process; 0 for none.
void SetCopyWriteDelayForTesting(int milliseconds);

// A thread that makes CopyJobs one after another, in the order posted.
class CopyWriter {
 public:
  // `done` is called on the writer's thread after every finished write (the
  // window turns it into a call on its own thread); it may be empty.
  CopyWriter(QString programDir, std::function<void()> done);
  // Finishes every write posted, then ends the thread.
  ~CopyWriter();
  CopyWriter(const CopyWriter&) = delete;
  CopyWriter& operator=(const CopyWriter&) = delete;

  // Hands a write over and returns at once. A job whose `rewrite` names the
  // number the previous job was posted with rewrites the copy that job really
  // took (its number may have moved up past a taken one).
  void Post(CopyJob job);
  // The outcomes finished since the last call, oldest first; *idle (when
  // given) tells whether nothing is left in flight after them.
  std::vector<CopyOutcome> TakeDone(bool* idle = nullptr);
  // Waits until every write posted has finished.
  void WaitIdle();
  // Writes posted and not yet taken by TakeDone.
  int InFlight() const;

 private:
  void Run();

  const QString programDir_;
  const std::function<void()> doneCallback_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<CopyJob> queue_;
  std::vector<CopyOutcome> done_;
  bool busy_ = false;
  bool stop_ = false;
  // Kept by the writer's thread: the number the window took the last copy
  // to have, the number it really has, and the highest number tried.
  int lastExpected_ = 0;
  int lastActual_ = 0;
  int lastTried_ = 0;
  std::thread thread_;
};

}  // namespace vlm
