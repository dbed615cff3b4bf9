#include "store/Copies.h"

#include <QDir>

#include "geometry/Layout.h"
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

}  // namespace

QString CopyFileName(const Editor& ed, int n) {
  return QDir(ed.ProgramDir)
      .filePath(QStringLiteral("TMP/VLM%1.TMP").arg(n, 5, 16, QLatin1Char('0')).toUpper());
}

void CommitChange(Editor& ed, const QString& message) {
  if (ed.SelKind == selNone || !ed.CurrentSheet) return;
  if (ed.LastCopy >= kLastCopyNumber) {
    // The next number would need a sixth digit, and such a copy could never
    // be found again: the change stays in memory only, and the user is told.
    ed.host().ShowMessage(QStringLiteral("Копия не записана: номера копий исчерпаны (последняя копия ") +
                          CopyFileName(ed, kLastCopyNumber) +
                          QStringLiteral("). Удалите прошлые копии или сохраните лист в файл."));
    ed.host().SetStatus(1, message);
    ed.host().RequestRepaint();
    return;
  }
  if (ed.LastCopy == 0) ed.FirstCopy = 1;
  ed.LastCopy += 1;
  ed.CurrentCopy = ed.LastCopy;
  ed.CurrentSheet->ChangeNote = message;
  // A copy that cannot be written leaves a gap in the numbering; WriteSheet
  // has told the user why.
  WriteSheet(ed, CopyFileName(ed, ed.LastCopy));
  ed.host().SetStatus(1, message);
  ed.host().RequestRepaint();
}

void CommitTextChange(Editor& ed, const QString& message) {
  if (ed.SelKind == selNone || !ed.CurrentSheet) return;
  if (!ed.CurrentSheet->ChangeNote.contains(message)) ed.CurrentSheet->ChangeNote += QStringLiteral(", ") + message;
  // Only a copy that has a number is rewritten; with none shown there is no
  // file to rewrite.
  if (ed.CurrentCopy >= 1 && ed.CurrentCopy <= kLastCopyNumber) WriteSheet(ed, CopyFileName(ed, ed.CurrentCopy));
  ed.host().RequestRepaint();
  ed.host().SetStatus(1, message);
}

void ReloadCurrentCopy(Editor& ed) { ReadSheet(ed, CopyFileName(ed, ed.CurrentCopy)); }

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
  const QDir tmp(QDir(ed.ProgramDir).filePath(QStringLiteral("TMP")));
  const QStringList names =
      tmp.entryList({QStringLiteral("VLM*.TMP")}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
  for (const QString& name : names) {
    const int n = CopyNumberOf(name);
    if (n <= 0) continue;  // numbers start at 1
    if (first == 0 || n < first) first = n;
    if (n > last) last = n;
  }
  ed.FirstCopy = first;
  ed.LastCopy = last;
  ed.CurrentCopy = last + 1;
  ed.SelKind = selNone;
}

}  // namespace vlm
