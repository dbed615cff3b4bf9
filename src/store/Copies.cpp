#include "store/Copies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "geometry/Layout.h"
#include "model/Ops.h"
#include "store/SafeWrite.h"
#include "store/SheetFile.h"

namespace vlm {

namespace {

bool IsUpperHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The copy number of a file name in "TMP", or -1 when the name is not exactly
// one that CopyFileName makes ("VLM", five upper-case hex digits, ".TMP"):
// on a file system that tells letter cases apart no other spelling could be
// opened by that name.
int CopyNumberOf(const QString& name) {
  if (name.size() != 12 || !name.startsWith(QLatin1String("VLM")) || !name.endsWith(QLatin1String(".TMP")))
    return -1;
  int n = 0;
  for (int i = 3; i < 8; ++i) {
    const QChar c = name[i];
    if (!IsUpperHexDigit(c)) return -1;
    n = n * 16 + (c <= QLatin1Char('9') ? c.unicode() - '0' : c.unicode() - 'A' + 10);
  }
  return n;
}

QDir CopyFolder(const Editor& ed) { return QDir(QDir(ed.ProgramDir).filePath(QStringLiteral("TMP"))); }

QStringList CopyFolderNames(const Editor& ed, const QString& pattern) {
  return CopyFolder(ed).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
}

// The lowest and highest copy numbers in "TMP" (0 and 0 when there is none).
void CopyNumbersInFolder(const Editor& ed, int* first, int* last) {
  *first = 0;
  *last = 0;
  for (const QString& name : CopyFolderNames(ed, QStringLiteral("VLM*.TMP"))) {
    const int n = CopyNumberOf(name);
    if (n <= 0) continue;  // numbers start at 1
    if (*first == 0 || n < *first) *first = n;
    if (n > *last) *last = n;
  }
}

void ReportNumbersExhausted(Editor& ed) {
  // The next number would need a sixth digit, and such a copy could never
  // be found again: the change stays in memory only, and the user is told.
  ed.host().ShowMessage(QStringLiteral("Копия не записана: номера копий исчерпаны (последняя копия ") +
                        CopyFileName(ed, kLastCopyNumber) +
                        QStringLiteral("). Удалите прошлые копии или сохраните лист в файл."));
  ed.UnstoredRemedy = QStringLiteral("удалите прошлые копии");
}

// Stores CommittedSheet as a new copy above every copy. A copy file is never
// replaced: when another editor on the same folder has taken the number, the
// folder is scanned again and the next free number above all is taken. A
// copy that cannot be written leaves a gap in the numbering; the message
// says why. True when the copy was stored.
bool StoreNewCopy(Editor& ed) {
  int n = ed.LastCopy + 1;
  for (;;) {
    if (n > kLastCopyNumber) {
      ReportNumbersExhausted(ed);
      ed.Unstored = true;
      return false;
    }
    const QString path = CopyFileName(ed, n);
    const WriteResult r = SafeCreateFile(path, ed.CommittedSheet);
    if (r.error == WriteError::Exists) {
      int first = 0, last = 0;
      CopyNumbersInFolder(ed, &first, &last);
      if (first > 0 && (ed.FirstCopy == 0 || first < ed.FirstCopy)) ed.FirstCopy = first;
      n = std::max(n + 1, last + 1);
      continue;
    }
    if (ed.FirstCopy == 0) ed.FirstCopy = n;
    ed.LastCopy = n;
    ed.CurrentCopy = n;
    const bool stored = ReportSheetWrite(ed, path, r, false, &ed.UnstoredRemedy);
    ed.OwnCopy = stored ? n : 0;
    ed.Unstored = !stored;
    return stored;
  }
}

}  // namespace

QString CopyFileName(const Editor& ed, int n) {
  return QDir(ed.ProgramDir)
      .filePath(QStringLiteral("TMP/VLM%1.TMP").arg(n, 5, 16, QLatin1Char('0')).toUpper());
}

namespace {

// The status a commit shows: its message, with a warning when the layout
// before it stopped at a step limit and the chart may not have settled.
QString CommitStatus(Editor& ed, const QString& message) {
  if (!ed.LayoutLimitReached) return message;
  ed.LayoutLimitReached = false;
  return message + QStringLiteral(". Разметка не завершена: достигнут предел шагов");
}

}  // namespace

void CommitChange(Editor& ed, const QString& message) {
  if (ed.SelKind == selNone || !ed.CurrentSheet) return;
  ed.CurrentSheet->ChangeNote = message;
  ed.CommittedSheet = EncodeSheet(ed);
  if (ed.LastCopy >= kLastCopyNumber) {
    ReportNumbersExhausted(ed);
    ed.Unstored = true;
  } else {
    StoreNewCopy(ed);
  }
  ed.host().SetStatus(1, CommitStatus(ed, message));
  ed.host().RequestRepaint();
}

void CommitTextChange(Editor& ed, const QString& message) {
  if (ed.SelKind == selNone || !ed.CurrentSheet) return;
  if (!ed.CurrentSheet->ChangeNote.contains(message)) ed.CurrentSheet->ChangeNote += QStringLiteral(", ") + message;
  const QByteArray before = ed.CommittedSheet;
  ed.CommittedSheet = EncodeSheet(ed);
  // The shown copy is rewritten in place only when this editor wrote it and
  // it still holds what was written; any other copy belongs to the shared
  // history, and the change goes into a new copy above it.
  const QString path = CopyFileName(ed, ed.CurrentCopy);
  bool own = ed.OwnCopy >= 1 && ed.CurrentCopy == ed.OwnCopy && !ed.Unstored && !before.isEmpty();
  if (own) {
    QFile f(path);
    own = f.open(QIODevice::ReadOnly) && f.size() == before.size() && f.readAll() == before;
  }
  if (own) {
    const bool stored = ReportSheetWrite(ed, path, SafeWriteFile(path, ed.CommittedSheet), true, &ed.UnstoredRemedy);
    ed.Unstored = !stored;
  } else if (ed.LastCopy >= kLastCopyNumber) {
    ReportNumbersExhausted(ed);
    ed.Unstored = true;
  } else {
    StoreNewCopy(ed);
  }
  ed.host().RequestRepaint();
  ed.host().SetStatus(1, CommitStatus(ed, message));
}

void ReloadCurrentCopy(Editor& ed) {
  // The committed state is in memory: the copy file may be gone or damaged
  // meanwhile, and whether it was stored at all makes no difference here.
  const QByteArray committed = ed.CommittedSheet;
  const bool unstored = ed.Unstored;
  const QString name = CopyFileName(ed, ed.CurrentCopy);
  if (committed.isEmpty()) {
    FreeSheet(ed);
    ed.host().ShowMessage(QStringLiteral("Изменение отменено; записанного состояния листа нет, лист закрыт."));
    ed.host().RequestResize();
    return;
  }
  if (ReadSheetBytes(ed, committed, name)) ed.Unstored = unstored;
}

bool RelayoutOrReload(Editor& ed, Scheme* s, bool fullMerge) {
  if (Relayout(ed, s, fullMerge)) return true;
  if (ed.EditFailed) ReloadCurrentCopy(ed);
  return false;
}

void RelayoutSheetOrReload(Editor& ed, bool fullMerge) {
  RelayoutSheet(ed, fullMerge);
  if (ed.EditFailed) ReloadCurrentCopy(ed);
}

void ScanCopies(Editor& ed) {
  int first = 0, last = 0;
  CopyNumbersInFolder(ed, &first, &last);
  ed.FirstCopy = first;
  ed.LastCopy = last;
  ed.CurrentCopy = last + 1;
  ed.SelKind = selNone;
}

int RemoveStaleTemporaryCopies(const Editor& ed, const QDateTime& now) {
  int removed = 0;
  const QDir tmp = CopyFolder(ed);
  for (const QString& name : CopyFolderNames(ed, QStringLiteral("VLM?????.TMP.*"))) {
    // Only what a writer of a copy leaves behind: a copy's name, "." and six
    // letters or digits; never a name the scan counts.
    const QString target = name.left(12);
    if (CopyNumberOf(name) >= 0 || CopyNumberOf(target) < 0 || !IsTemporaryNameOf(name, target)) continue;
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
