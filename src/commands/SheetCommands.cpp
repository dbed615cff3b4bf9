#include "commands/SheetCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <vector>

#include "commands/Commit.h"
#include "commands/Reports.h"
#include "model/Ops.h"
#include "store/Cp1251.h"
#include "store/RecentSheets.h"
#include "store/SheetFile.h"

namespace vlm {

namespace {

bool CopyExists(const Editor& ed, int n) { return n > 0 && QFileInfo::exists(CopyFileName(ed, n)); }

// The first line of a copy file, decoded; empty when it cannot be read. Only
// the first line is read, and no more than a sane amount of it.
QString ReadFirstLine(const QString& path) {
  // A pipe or device under a copy's name would block the read: it is no copy.
  if (!QFileInfo(path).isFile()) return QString();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray line = f.readLine(64 * 1024);
  QByteArray trimmed = line;
  while (trimmed.endsWith('\n') || trimmed.endsWith('\r')) trimmed.chop(1);
  return FromCp1251(trimmed);
}

QString SheetNameOfLine(const QString& line) {
  QString name;
  SplitFirstLine(line, &name, nullptr);
  return name;
}

QString ChangeNoteOfLine(const QString& line) {
  QString note;
  SplitFirstLine(line, nullptr, &note);
  return note;
}

// Shows copy n: reads it and puts its change note into the status bar.
void ShowCopy(Editor& ed, int n) {
  ed.history.CurrentCopy = n;
  QString note;
  Report(ed, ReadSheet(ed, CopyFileName(ed, n), &note));
  ed.host().SetStatus(1, note);
  ed.host().RequestRepaint();
}

// After copies were deleted: the counters from what is left between the old
// first and last copy; the copy shown is the next later one, if any.
void Recount(Editor& ed) {
  const int oldFirst = ed.history.FirstCopy, oldLast = ed.history.LastCopy, oldCurrent = ed.history.CurrentCopy;
  int first = 0, last = 0, show = 0;
  for (int n = std::max(1, oldFirst); n <= oldLast; ++n) {
    if (!CopyExists(ed, n)) continue;
    if (!first) first = n;
    last = n;
    if (!show && n > oldCurrent) show = n;
  }
  ed.history.FirstCopy = first;
  ed.history.LastCopy = last;
  if (show) {
    ed.history.CurrentCopy = show;
    Report(ed, ReadSheet(ed, CopyFileName(ed, show)));
  } else {
    ed.history.CurrentCopy = ed.history.LastCopy + 1;
    ed.selection.SelKind = selNone;
  }
}

// Index of the line holding character pos (a line break belongs to the line it ends).
int LineStartOf(const QString& text, int pos) {
  pos = std::clamp(pos, 0, int(text.size()));
  int start = pos;
  while (start > 0) {
    const QChar c = text[start - 1];
    if (c == QLatin1Char('\n')) break;
    if (c == QLatin1Char('\r') && !(start < text.size() && text[start] == QLatin1Char('\n'))) break;
    --start;
  }
  return start;
}

}  // namespace

QString SheetFileFilter() { return QStringLiteral("Велмор файл (*.vlm)"); }

bool MayDiscardUnstored(Editor& ed, SheetLeave leave) {
  // Whether the writes in flight store the sheet is known only when they end.
  FlushCopies(ed);
  if (!ed.doc.CurrentSheet || !ed.history.Unstored) return true;
  const QString head = QStringLiteral("Последние изменения листа не записаны ни в копию, ни в файл листа.");
  if (leave == SheetLeave::Exit) {
    // What to do comes from the reason the last write failed.
    const QString remedy =
        ed.history.UnstoredRemedy.isEmpty() ? QStringLiteral("устраните причину ошибки записи") : ed.history.UnstoredRemedy;
    if (ed.host().Ask(head + QStringLiteral(" Выйти и потерять их?\n\nЕсли нет, окно останется: ") + remedy +
                      QStringLiteral(" или сохраните лист командой \"Сохранить копию как\".")))
      return true;
    ed.host().SetStatus(1, QStringLiteral(" Выход отменен: изменения листа не записаны"));
    return false;
  }
  return ed.host().Ask(head + QStringLiteral(" Заменить лист и потерять их?"));
}

bool SheetFileExists(const SheetDocument& doc) {
  return doc.CurrentSheet && !doc.CurrentSheet->FileName.isEmpty() && QFileInfo(doc.CurrentSheet->FileName).isFile();
}

bool SheetFileReadOnly(const Editor& ed) {
  // The read-only attribute is the absence of every write bit (the owner's
  // access alone would say "writable" to the super-user).
  const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return SheetFileExists(ed.doc) && !(QFileInfo(ed.doc.CurrentSheet->FileName).permissions() & write);
}

void NewSheet(Editor& ed) {
  const QString name = ed.host().OpenFileDialog(QStringLiteral("Новый лист ... Выберите каталог, введите имя."),
                                                SheetFileFilter(), ed.places.ProgramDir);
  if (name.isEmpty()) return;
  if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return;
  if (QFileInfo::exists(name)) {
    ed.host().ShowMessage(QStringLiteral("Файл ") + name + QStringLiteral(" уже есть"));
    return;
  }
  FreeSheet(ed);
  CreateSheet(ed);
  ed.doc.CurrentSheet->FileName = name;
  ed.doc.CurrentSheet->ChangeNote = QStringLiteral("Новый лист");
  if (Report(ed, WriteSheet(ed.doc, ed.doc.CurrentSheet->FileName))) Report(ed, RememberSheet(ed, name));
  CommitChange(ed, QStringLiteral(" Новый лист"));
  ed.host().RequestRepaint();
  ed.host().RequestResize();
}

void OpenSheet(Editor& ed) {
  const QString name =
      ed.host().OpenFileDialog(QStringLiteral("Открыть лист ... (.vlm)"), SheetFileFilter(), ed.places.ProgramDir);
  if (name.isEmpty()) return;
  OpenSheetFile(ed, name);
}

bool OpenSheetFile(Editor& ed, const QString& name) {
  if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return false;
  if (!QFileInfo::exists(name)) {
    ed.host().ShowMessage(QStringLiteral("Файла ") + name + QStringLiteral(" нет"));
    return false;
  }
  if (!Report(ed, ReadSheet(ed, name))) return false;
  ed.doc.CurrentSheet->FileName = name;
  CommitChange(ed, QStringLiteral(" Лист из файла"));
  // The list of recent sheets is written once the sheet is in sight.
  ed.host().AfterPicture([&ed, name] { Report(ed, RememberSheet(ed, name)); });
  ed.host().RequestResize();
  return true;
}

void OpenRecentSheet(Editor& ed, int index) {
  if (index < 0 || index >= ed.settings.RecentSheets.size()) return;
  const QString name = ed.settings.RecentSheets[index];
  if (!QFileInfo(name).isFile()) {
    // Gone (or no longer a file): said as the reader says it, and left out.
    ed.host().ShowMessage(QStringLiteral("Файла ") + name + QStringLiteral(" нет"));
    Report(ed, ForgetSheet(ed, name));
    ed.host().RequestRepaint();
    return;
  }
  OpenSheetFile(ed, name);
  ed.host().RequestRepaint();
}

void SaveCopy(Editor& ed) {
  if (!ed.doc.CurrentSheet) return;
  FlushCopies(ed);
  ed.doc.CurrentSheet->ChangeNote = QStringLiteral("Копия сохранена в том же файле");
  if (Report(ed, WriteSheet(ed.doc, ed.doc.CurrentSheet->FileName))) {
    ed.history.Unstored = false;  // the sheet file holds the newest state
    Report(ed, RememberSheet(ed, ed.doc.CurrentSheet->FileName));
    ed.host().SetStatus(1, QStringLiteral(" Копия сохранена в том же файле ") + ed.doc.CurrentSheet->FileName);
    ed.host().RequestRepaint();
  }
}

void SaveCopyAs(Editor& ed) {
  if (!ed.doc.CurrentSheet) return;
  FlushCopies(ed);
  const QString old = ed.doc.CurrentSheet->FileName;
  const QString name = ed.host().SaveFileDialog(
      QStringLiteral("Сохранить текущую копию в  ... Выберите каталог, введите имя."), SheetFileFilter(),
      old.isEmpty() ? ed.places.ProgramDir : QFileInfo(old).absolutePath());
  if (name.isEmpty()) return;
  ed.doc.CurrentSheet->FileName = name;
  ed.doc.CurrentSheet->ChangeNote = QStringLiteral("Копия сохранен в файле");
  if (Report(ed, WriteSheet(ed.doc, name))) {
    CommitChange(ed, QStringLiteral(" Копия сохранена в файле ") + name);
    FlushCopies(ed);  // what became of the copy is known before the mark is cleared
    Report(ed, RememberSheet(ed, name));
    ed.history.Unstored = false;  // the new sheet file holds the newest state, whatever became of the copy
    ed.host().RequestRepaint();
  } else {
    ed.doc.CurrentSheet->FileName = old;
  }
}

void ToggleReadOnly(Editor& ed, bool checked) {
  if (!SheetFileExists(ed.doc)) return;
  QFile f(ed.doc.CurrentSheet->FileName);
  const QFileDevice::Permissions read =
      QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  if (checked)
    f.setPermissions(read | QFileDevice::WriteOwner | QFileDevice::WriteUser);
  else
    f.setPermissions(read);
}

void EarlierCopy(Editor& ed) {
  FlushCopies(ed);
  for (int n = ed.history.CurrentCopy - 1; n >= ed.history.FirstCopy && n >= 1; --n) {
    if (CopyExists(ed, n)) {
      if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return;
      ShowCopy(ed, n);
      return;
    }
  }
}

void LaterCopy(Editor& ed) {
  FlushCopies(ed);
  for (int n = ed.history.CurrentCopy + 1;; ++n) {
    if (n > ed.history.LastCopy) {
      if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return;
      ed.history.CurrentCopy = ed.history.LastCopy + 1;
      FreeSheet(ed);
      ed.host().RequestRepaint();
      return;
    }
    if (CopyExists(ed, n)) {
      if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return;
      ShowCopy(ed, n);
      return;
    }
  }
}

void CopyToTop(Editor& ed) { CommitChange(ed, QStringLiteral(" Лист скопирован наверх")); }

void DeleteCurrentCopy(Editor& ed) {
  FlushCopies(ed);
  const QString path = CopyFileName(ed, ed.history.CurrentCopy);
  if (QFileInfo::exists(path) && !QFile::remove(path)) {
    ed.host().ShowMessage(QStringLiteral("Не удалена копия: ") + path);
    return;
  }
  Recount(ed);
  ed.host().RequestRepaint();
  ed.host().SetStatus(1, QStringLiteral(" Удален лист"));
}

QString BuildCopyList(const Editor& ed) {
  QString out;
  const QLocale locale;
  for (int n = ed.history.LastCopy; n >= ed.history.FirstCopy && n >= 1; --n) {
    const QString path = CopyFileName(ed, n);
    const QFileInfo info(path);
    if (!info.exists()) continue;
    const QString line = ReadFirstLine(path);
    const QDateTime t = info.lastModified();
    out += QString::number(n - ed.history.FirstCopy + 1).rightJustified(5, QLatin1Char(' '));
    out += QStringLiteral(" === ");
    out += locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(t.time(), QLocale::LongFormat);
    out += QStringLiteral(" === ") + SheetNameOfLine(line);
    out += QStringLiteral(" === ") + ChangeNoteOfLine(line);
    out += QStringLiteral("\r\n");
  }
  return out;
}

int CopyListPositionAt(const QString& listText, int pos) {
  int p = LineStartOf(listText, pos);
  while (p < listText.size() && listText[p] == QLatin1Char(' ')) ++p;
  int value = 0, digits = 0;
  while (p < listText.size() && listText[p].isDigit() && digits < 9) {
    value = value * 10 + listText[p].digitValue();
    ++p;
    ++digits;
  }
  return digits ? value : -1;
}

void GoToMarkedCopy(Editor& ed, const QString& listText, int selStart, int selEnd) {
  FlushCopies(ed);
  if (selEnd <= selStart) return;
  const int k = CopyListPositionAt(listText, selStart);
  if (k < 1) return;
  if (!MayDiscardUnstored(ed, SheetLeave::Replace)) return;
  ShowCopy(ed, k + ed.history.FirstCopy - 1);
}

void DeleteMarkedCopies(Editor& ed, const QString& listText, int selStart, int selEnd) {
  FlushCopies(ed);
  if (selEnd <= selStart) return;
  const int first = CopyListPositionAt(listText, selStart);
  const int last = CopyListPositionAt(listText, selEnd - 1);
  if (first < 1 || last < 1) return;
  FreeSheet(ed);
  const int hi = first + ed.history.FirstCopy - 1;
  const int lo = last + ed.history.FirstCopy - 1;
  QStringList failed;
  for (int n = lo; n <= hi; ++n) {
    const QString path = CopyFileName(ed, n);
    if (QFileInfo::exists(path) && !QFile::remove(path)) failed << path;
  }
  Recount(ed);
  ed.host().RequestRepaint();
  if (!failed.isEmpty())
    ed.host().ShowMessage(QStringLiteral("Не удалены копии: ") + failed.join(QStringLiteral(", ")));
  ed.host().SetStatus(1, QStringLiteral(" Удалены выделеные копии"));
}

void DeletePastCopies(Editor& ed) {
  FlushCopies(ed);
  // Newest first: keep the first copy met of every sheet name.
  std::vector<int> kept;
  QStringList keptNames;
  for (int n = ed.history.LastCopy; n >= ed.history.FirstCopy && n >= 1; --n) {
    const QString path = CopyFileName(ed, n);
    if (!QFileInfo::exists(path)) continue;
    const QString line = ReadFirstLine(path);
    // A copy whose sheet cannot be told is kept: nothing unknown is deleted.
    const QString name = line.isEmpty() ? QString() : QFileInfo(SheetNameOfLine(line).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (!line.isEmpty() && keptNames.contains(name)) {
      if (!QFile::remove(path)) {
        ed.host().ShowMessage(QStringLiteral("Не удалена копия: ") + path);
        ScanCopies(ed);
        ed.host().RequestRepaint();
        return;
      }
      continue;
    }
    kept.push_back(n);
    if (!line.isEmpty()) keptNames << name;
  }
  // Oldest first to 1..k: every target number is free when it is needed; a
  // rename never replaces an existing file, so a failure leaves every copy in
  // place under one number of its own.
  std::reverse(kept.begin(), kept.end());
  for (size_t i = 0; i < kept.size(); ++i) {
    const int target = int(i) + 1;
    if (kept[i] == target) continue;
    const QString from = CopyFileName(ed, kept[i]);
    const QString to = CopyFileName(ed, target);
    if (QFileInfo::exists(to) || !QFile::rename(from, to)) {
      ed.host().ShowMessage(QStringLiteral("Не переименована копия: ") + from + QStringLiteral(" -> ") + to);
      break;
    }
  }
  ScanCopies(ed);
  ed.host().RequestRepaint();
}

}  // namespace vlm
