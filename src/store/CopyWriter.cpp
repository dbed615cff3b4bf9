/*
 * Names copy files "VLM" plus five hex digits plus ".TMP" in the program folder's TMP, and writes
 * them either directly or on a worker thread. WriteCopy first tries to rewrite in place when the
 * named copy still holds exactly the previous bytes. Otherwise it creates a new file from
 * firstNumber upward, rescanning the folder whenever a number is taken. CopyWriter's thread pops
 * jobs from a mutex-guarded queue, runs WriteCopy outside the lock and pushes each outcome to
 * done_, which TakeDone swaps out. An empty queue with busy_ false is what idle means to TakeDone,
 * WaitIdle and idle_.
 */
#include "store/CopyWriter.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace vlm {

namespace {

// WriteCopy reports exhausted once the next number to try passes this.
constexpr int kLastNumber = 0xFFFFF;  // VLMFFFFF.TMP: five hex digits

bool IsUpperHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

int DelayFromEnvironment() {
  const int ms = qEnvironmentVariableIntValue("VELMOR_COPY_WRITE_DELAY_MS");
  // An unset or non-numeric variable reads as 0, so no delay; a delay is capped at one minute.
  return std::clamp(ms, 0, 60 * 1000);
}

std::atomic<int>& WriteDelay() {
  // The environment is read once, on first use. The value is atomic because the test setter and
  // the writer thread may touch it from different threads.
  static std::atomic<int> delay{DelayFromEnvironment()};
  return delay;
}

}  // namespace

int CopyNumberOfName(const QString& name) {
  // Twelve characters: three for the prefix, five digits, four for the extension.
  if (name.size() != 12 || !name.startsWith(QLatin1String("VLM")) || !name.endsWith(QLatin1String(".TMP")))
    return -1;
  int n = 0;
  for (int i = 3; i < 8; ++i) {
    const QChar c = name[i];
    if (!IsUpperHexDigit(c)) return -1;
    // For "VLM0001A.TMP" the digits 0,0,0,1,A give n = 1, then 1*16+10 = 26.
    n = n * 16 + (c <= QLatin1Char('9') ? c.unicode() - '0' : c.unicode() - 'A' + 10);
  }
  return n;
}

QString CopyPathIn(const QString& programDir, int n) {
  // For n = 26, arg gives "0001a" and toUpper makes the whole name "TMP/VLM0001A.TMP", which
  // CopyNumberOfName reads back as 26.
  return QDir(programDir).filePath(QStringLiteral("TMP/VLM%1.TMP").arg(n, 5, 16, QLatin1Char('0')).toUpper());
}

void CopyNumbersIn(const QString& programDir, int* first, int* last) {
  *first = 0;
  *last = 0;
  const QDir tmp(QDir(programDir).filePath(QStringLiteral("TMP")));
  for (const QString& name :
       tmp.entryList({QStringLiteral("VLM*.TMP")}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive)) {
    const int n = CopyNumberOfName(name);
    if (n <= 0) continue;  // numbers start at 1
    // A first of 0 means no copy has been seen yet.
    if (*first == 0 || n < *first) *first = n;
    if (n > *last) *last = n;
  }
}

void SetCopyWriteDelayForTesting(int milliseconds) { WriteDelay() = std::max(0, milliseconds); }

CopyOutcome WriteCopy(const QString& programDir, const CopyJob& job) {
  const QByteArray& data = job.data.Bytes();
  // The sleep happens before any disk access, on whichever thread calls.
  if (const int delay = WriteDelay().load()) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  CopyOutcome o;
  if (job.rewrite > 0 && !job.before.isEmpty()) {
    const QByteArray& before = job.before.Bytes();
    // Rewritten in place only while it holds exactly what this editor wrote.
    const QString path = CopyPathIn(programDir, job.rewrite);
    QFile f(path);
    // Comparing sizes first skips reading a file of another length. A copy that is missing,
    // unreadable or changed falls through to a new number.
    if (f.open(QIODevice::ReadOnly) && f.size() == before.size() && f.readAll() == before) {
      f.close();
      o.number = job.rewrite;
      o.inPlace = true;
      o.path = path;
      // The outcome is in place even when SafeWriteFile fails.
      o.result = SafeWriteFile(path, data);
      return o;
    }
  }
  int n = job.firstNumber;
  for (;;) {
    if (n > kLastNumber) {
      // Number and path stay empty; nothing was written.
      o.exhausted = true;
      return o;
    }
    const QString path = CopyPathIn(programDir, n);
    const WriteResult r = SafeCreateFile(path, data);
    // For example, n = 5 taken with the folder holding 3..9 gives a next try of 10. Any other
    // error returns at once with that number, leaving a gap.
    if (r.error == WriteError::Exists) {
      int first = 0, last = 0;
      CopyNumbersIn(programDir, &first, &last);
      if (first > 0 && (o.firstInFolder == 0 || first < o.firstInFolder)) o.firstInFolder = first;
      n = std::max(n + 1, last + 1);
      continue;
    }
    o.number = n;
    o.path = path;
    o.result = r;
    return o;
  }
}

CopyWriter::CopyWriter(QString programDir, std::function<void()> done)
    : programDir_(std::move(programDir)), doneCallback_(std::move(done)), thread_([this] { Run(); }) {}

CopyWriter::~CopyWriter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Setting stop_ under the lock keeps Run's wait predicate from missing it.
    stop_ = true;
  }
  wake_.notify_all();
  // Run returns only once the queue is empty, so join waits for every posted job.
  thread_.join();
}

void CopyWriter::Post(CopyJob job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::vector<CopyOutcome> CopyWriter::TakeDone(bool* idle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  std::vector<CopyOutcome> out;
  out.swap(done_);
  // Idle only when nothing is queued and no job is being written.
  if (idle) *idle = queue_.empty() && !busy_;
  return out;
}

void CopyWriter::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

int CopyWriter::InFlight() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Outcomes finished but not yet taken still count.
  return int(queue_.size() + done_.size()) + (busy_ ? 1 : 0);
}

void CopyWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // When stop_ is set but jobs remain, they are still written before returning.
    if (queue_.empty()) return;  // stopped, and everything posted is written
    CopyJob job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // The lock is released during the write so Post, TakeDone and InFlight do not wait on the
    // disk.
    lock.unlock();

    // The window numbered this job from its own count, which does not know
    // where earlier jobs really went: the rewrite follows the copy the last
    // job really took, and a new copy goes above every number tried.
    const int expected = job.rewrite > 0 ? job.rewrite : job.firstNumber;
    // For example, a job posted with firstNumber 7 finds 7 taken and lands at 9. The next job's
    // rewrite of 7 matches lastExpected_ and becomes 9, and its firstNumber rises to 10.
    if (job.rewrite > 0 && job.rewrite == lastExpected_) job.rewrite = lastActual_;
    job.firstNumber = std::max(job.firstNumber, lastTried_ + 1);
    CopyOutcome o = WriteCopy(programDir_, job);
    // An exhausted job leaves the carried numbers as they were.
    if (!o.exhausted) {
      lastExpected_ = expected;
      lastActual_ = o.number;
      // An in-place rewrite tries no new number, so lastTried_ stays.
      if (!o.inPlace) lastTried_ = std::max(lastTried_, o.number);
    }

    lock.lock();
    done_.push_back(std::move(o));
    busy_ = false;
    const bool idle = queue_.empty();
    lock.unlock();
    // The notify and the callback run without the lock, so the callback may call TakeDone, which
    // locks, without deadlock.
    if (idle) idle_.notify_all();
    if (doneCallback_) doneCallback_();
    lock.lock();
  }
}

}  // namespace vlm
