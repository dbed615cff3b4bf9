#include "store/Copies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "model/Ops.h"
#include "store/CopyWriter.h"
#include "store/SafeWrite.h"
#include "store/SheetFile.h"

namespace vlm {

namespace {

QDir CopyFolder(const Editor& ed) { return QDir(QDir(ed.places.ProgramDir).filePath(QStringLiteral("TMP"))); }

QStringList CopyFolderNames(const Editor& ed, const QString& pattern) {
  return CopyFolder(ed).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
}

// The next number would need a sixth digit, and such a copy could never be
// found again: the change stays in memory only; returns what the user is told.
QString NumbersExhausted(Editor& ed) {
  ed.history.UnstoredRemedy = QStringLiteral("удалите прошлые копии");
  return QStringLiteral("Копия не записана: номера копий исчерпаны (последняя копия ") +
         CopyFileName(ed, kLastCopyNumber) + QStringLiteral("). Удалите прошлые копии или сохраните лист в файл.");
}

// What became of a write, applied to the editor: the counters and the
// unstored mark; returns what it has to tell. `last`: no write is in
// flight after it (only then do the counters follow it: the window numbered
// later writes already). `late`: the commit returned before it was known, so a
// failure is also said in the status and the title is shown again.
CopyResult ApplyOutcome(Editor& ed, const CopyOutcome& o, bool last, bool late) {
  CopyResult told;
  const bool wasUnstored = ed.history.Unstored;
  if (o.firstInFolder > 0 && (ed.history.FirstCopy == 0 || o.firstInFolder < ed.history.FirstCopy)) ed.history.FirstCopy = o.firstInFolder;
  bool stored = false;
  if (o.exhausted) {
    told.message = NumbersExhausted(ed);
  } else {
    if (!o.inPlace && ed.history.FirstCopy == 0) ed.history.FirstCopy = o.number;
    if (last) {
      // A copy rewritten in place may be an earlier one (marks are changed
      // on any copy): the newest stays the newest.
      if (!o.inPlace || ed.history.CurrentCopy == ed.history.LastCopy) ed.history.LastCopy = o.number;
      ed.history.CurrentCopy = o.number;
    }
    const FileResult w = SheetWriteResult(o.path, o.result, o.inPlace);
    told.message = w.message;
    if (!w.ok) ed.history.UnstoredRemedy = w.remedy;
    stored = w.ok;
    if (last && (!o.inPlace || stored)) ed.history.OwnCopy = stored ? o.number : 0;
  }
  ed.history.Unstored = !stored;
  if (!late) return told;
  if (!stored) {
    told.showStatus = true;
    told.status = QStringLiteral(" Копия не записана");
  }
  told.repaint = ed.history.Unstored != wasUnstored || !stored;
  return told;
}

// Stores CommittedSheet as the job says. A copy file is never replaced: when
// another editor on the same folder has taken the number, the next free
// number above all is taken. A copy that cannot be written leaves a gap in
// the numbering; the message says why. With the writer's thread running the
// job is handed over and the counters move on as if it had been written
// where it was numbered; its outcome corrects them when it comes back.
// Returns what a write made at once has to tell.
CopyResult StoreCopy(Editor& ed, CopyJob job) {
  CopyWriter* writer = ed.history.CopyWrites.get();
  if (!writer) return ApplyOutcome(ed, WriteCopy(ed.places.ProgramDir, job), true, false);
  const bool newCopy = job.rewrite == 0;
  const int expected = job.firstNumber;
  writer->Post(std::move(job));
  if (!newCopy) return {};
  if (ed.history.FirstCopy == 0) ed.history.FirstCopy = expected;
  ed.history.LastCopy = expected;
  ed.history.CurrentCopy = expected;
  ed.history.OwnCopy = expected;
  return {};
}

// Set while outcomes are applied and told: a message box of one lets the
// window's events run, and a second collection must not start inside it.
bool collecting = false;

}  // namespace

QString CopyFileName(const Editor& ed, int n) { return CopyPathIn(ed.places.ProgramDir, n); }

namespace {

// The status a commit shows: its message, with a warning when the layout
// before it stopped at a step limit and the chart may not have settled.
QString CommitStatus(Editor& ed, const QString& message) {
  if (!ed.edit.LayoutLimitReached) return message;
  ed.edit.LayoutLimitReached = false;
  return message + QStringLiteral(". Разметка не завершена: достигнут предел шагов");
}

}  // namespace

namespace {

// The bytes of the sheet as it is now, to become the committed state. With
// the writer's thread running only a snapshot is taken here: the writer
// encodes it before its write (or whoever needs the bytes first, see
// CommittedBytes), so the window's thread spends a copy of the icons'
// fields, not an encoding. Without it (the command line, scripts) the
// sheet is encoded at once, as the write is made at once.
CommittedBytes CommittedState(const Editor& ed) {
  if (!ed.history.CopyWrites) return EncodeSheet(ed.doc);
  std::shared_ptr<const SheetSnapshot> snapshot = TakeSheetSnapshot(ed.doc);
  return CommittedBytes::Later([snapshot = std::move(snapshot)] { return EncodeSheetSnapshot(*snapshot); });
}

}  // namespace

CopyResult CommitSheet(Editor& ed, const QString& message) {
  if (ed.selection.SelKind == selNone || !ed.doc.CurrentSheet) return {};
  ed.doc.CurrentSheet->ChangeNote = message;
  ed.history.CommittedSheet = CommittedState(ed);
  CopyResult told;
  if (ed.history.LastCopy >= kLastCopyNumber) {
    told.message = NumbersExhausted(ed);
    ed.history.Unstored = true;
  } else {
    CopyJob job;
    job.firstNumber = ed.history.LastCopy + 1;
    job.data = ed.history.CommittedSheet;
    told = StoreCopy(ed, std::move(job));
  }
  told.showStatus = true;
  told.status = CommitStatus(ed, message);
  told.repaint = true;
  return told;
}

CopyResult CommitSheetText(Editor& ed, const QString& message) {
  if (ed.selection.SelKind == selNone || !ed.doc.CurrentSheet) return {};
  if (!ed.doc.CurrentSheet->ChangeNote.contains(message)) ed.doc.CurrentSheet->ChangeNote += QStringLiteral(", ") + message;
  const CommittedBytes before = ed.history.CommittedSheet;
  ed.history.CommittedSheet = CommittedState(ed);
  // The shown copy is rewritten in place only when this editor wrote it and
  // it still holds what was written (the writer compares the file); any other
  // copy belongs to the shared history, and the change goes into a new copy
  // above it.
  const bool own = ed.history.OwnCopy >= 1 && ed.history.CurrentCopy == ed.history.OwnCopy && !ed.history.Unstored && !before.isEmpty();
  CopyResult told;
  if (!own && ed.history.LastCopy >= kLastCopyNumber) {
    told.message = NumbersExhausted(ed);
    ed.history.Unstored = true;
  } else {
    CopyJob job;
    job.firstNumber = ed.history.LastCopy + 1;
    job.data = ed.history.CommittedSheet;
    if (own) {
      job.rewrite = ed.history.CurrentCopy;
      job.before = before;
    }
    told = StoreCopy(ed, std::move(job));
  }
  told.showStatus = true;
  told.status = CommitStatus(ed, message);
  told.repaint = true;
  return told;
}

void StartCopyWriter(Editor& ed, std::function<void()> writeDone, CopyTeller tell) {
  FlushCopies(ed);
  ed.history.CopyWrites = std::make_shared<CopyWriter>(ed.places.ProgramDir, std::move(writeDone));
  ed.history.TellCopyWrite = tell;
}

void CollectCopyWrites(Editor& ed) {
  CopyWriter* writer = ed.history.CopyWrites.get();
  if (!writer || collecting) return;
  collecting = true;
  for (;;) {
    bool idle = false;
    const std::vector<CopyOutcome> done = writer->TakeDone(&idle);
    if (done.empty()) break;
    for (size_t i = 0; i < done.size(); ++i) {
      const CopyResult told = ApplyOutcome(ed, done[i], idle && i + 1 == done.size(), true);
      if (ed.history.TellCopyWrite) ed.history.TellCopyWrite(ed, told);
    }
  }
  collecting = false;
}

void FlushCopies(Editor& ed) {
  CopyWriter* writer = ed.history.CopyWrites.get();
  if (!writer || writer->InFlight() == 0) return;
  writer->WaitIdle();
  CollectCopyWrites(ed);
}

bool CopyWritesInFlight(const Editor& ed) { return ed.history.CopyWrites && ed.history.CopyWrites->InFlight() > 0; }

void StopCopyWriter(Editor& ed) {
  FlushCopies(ed);
  ed.history.CopyWrites.reset();
  ed.history.TellCopyWrite = nullptr;
}

ReloadResult ReturnToCommittedSheet(Editor& ed) {
  // The committed state is in memory: the copy file may be gone or damaged
  // meanwhile, and whether it was stored at all makes no difference here.
  const QByteArray committed = ed.history.CommittedSheet.Bytes();
  const bool unstored = ed.history.Unstored;
  const QString name = CopyFileName(ed, ed.history.CurrentCopy);
  ReloadResult r;
  if (committed.isEmpty()) {
    FreeSheet(ed);
    r.closed = true;
    r.read.outcome = SheetRead::Unreadable;
    r.read.message = QStringLiteral("Изменение отменено; записанного состояния листа нет, лист закрыт.");
    return r;
  }
  r.read = DecodeSheet(ed, committed, name);
  if (r.read) ed.history.Unstored = unstored;
  return r;
}

void ScanCopies(Editor& ed) {
  FlushCopies(ed);
  int first = 0, last = 0;
  CopyNumbersIn(ed.places.ProgramDir, &first, &last);
  ed.history.FirstCopy = first;
  ed.history.LastCopy = last;
  ed.history.CurrentCopy = last + 1;
  ed.selection.SelKind = selNone;
}

int RemoveStaleTemporaryCopies(const Editor& ed, const QDateTime& now) {
  int removed = 0;
  const QDir tmp = CopyFolder(ed);
  for (const QString& name : CopyFolderNames(ed, QStringLiteral("VLM?????.TMP.*"))) {
    // Only what a writer of a copy leaves behind: a copy's name, "." and six
    // letters or digits; never a name the scan counts.
    const QString target = name.left(12);
    if (CopyNumberOfName(name) >= 0 || CopyNumberOfName(target) < 0 || !IsTemporaryNameOf(name, target)) continue;
    const QString path = tmp.filePath(name);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) continue;
    // A younger one may be a write of another editor in progress.
    if (info.lastModified().secsTo(now) < kStaleTemporarySeconds) continue;
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

}  // namespace vlm
