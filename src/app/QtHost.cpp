#include "app/QtHost.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <QUrl>

#include "app/FieldView.h"
#include "app/MainWindow.h"
#include "store/SystemErrors.h"

namespace vlm {

QString ToQtNameFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // "*.*" means every file, with or without a dot, as "*" does here; a
    // save dialog would also put the filter's "*" in place of the extension
    // of the proposed name.
    QStringList list = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : list)
      if (p.trimmed() == QLatin1String("*.*")) p = QStringLiteral("*");
    const QString patterns = list.join(QLatin1Char(' '));
    out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')');
  }
  if (parts.size() % 2) out << parts.last();
  return out.join(QStringLiteral(";;"));
}

QStringList SplitCommandLine(const QString& commandLine) { return QProcess::splitCommand(commandLine); }

void QtHost::ShowMessage(const QString& text) {
  QMessageBox::information(window_, QStringLiteral("VELMOR"), text);
}

bool QtHost::Ask(const QString& text) {
  return QMessageBox::question(window_, QStringLiteral("VELMOR"), text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool QtHost::AskTitled(const QString& title, const QString& text) {
  return QMessageBox::question(window_, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString DefaultSuffixOf(const QString& qtFilter) {
  // The first pattern of the first filter: "Листы (*.vlm *.VLM)" gives "vlm".
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
  const QRegularExpressionMatch m = pattern.match(qtFilter.section(QStringLiteral(";;"), 0, 0));
  return m.hasMatch() ? m.captured(1) : QString();
}

QString QtHost::FileDialog(const QString& title, const QString& filter, const QString& dir, bool save) {
  // Qt's own dialog on every platform, so that the default extension and the
  // names that do not exist yet behave alike everywhere.
  QFileDialog dialog(window_, title, dir.isEmpty() ? window_->ProgramDir() : dir);
  dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The open dialog also names new files ("Новый лист"); whoever asked checks
  // whether the file is there.
  dialog.setFileMode(QFileDialog::AnyFile);
  const QString qtFilter = ToQtNameFilter(filter);
  dialog.setNameFilter(qtFilter);
  dialog.setDefaultSuffix(DefaultSuffixOf(qtFilter));
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

QString QtHost::OpenFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return FileDialog(title, filter, dir, false);
}

QString QtHost::SaveFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return FileDialog(title, filter, dir, true);
}

void QtHost::SetStatus(int panel, const QString& text) { window_->SetStatusText(panel, text); }

void QtHost::RequestRepaint() { window_->Repaint(); }

void QtHost::RequestResize() { window_->ResizeStep(); }

void QtHost::ShowSelectionTexts() { window_->ShowSelectionTexts(); }

void QtHost::OpenFindDialog(const QString& pattern) { window_->OpenFindDialog(pattern); }

void QtHost::AfterPicture(std::function<void()> task) { window_->AfterPicture(std::move(task)); }

void QtHost::SetCursor(CursorShape shape) {
  FieldView* f = window_->Field();
  switch (shape) {
    case CursorShape::Pick: f->setCursor(Qt::PointingHandCursor); break;
    case CursorShape::Wait: f->setCursor(Qt::WaitCursor); break;
    default: f->unsetCursor(); break;
  }
}

bool QtHost::OpenDocument(const QString& path, QString* error) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))) return true;
  if (error) *error = QStringLiteral("нет программы, открывающей этот файл");
  return false;
}

bool QtHost::ShowManual(const QString& path, QString* error) { return window_->ShowManual(path, error); }

bool QtHost::StartProgram(const QString& program, const QStringList& args, const QString& workDir, QString* error) {
  // The program is looked for here, so that a missing one is named as such
  // (a detached start reports little of why it failed).
  const bool path = program.contains(QLatin1Char('/'));
  const QString found = path ? program : QStandardPaths::findExecutable(program);
  const QFileInfo info(found.isEmpty() ? program : found);
  if (found.isEmpty() || !info.exists()) {
    if (error) *error = SystemErrorText(ENOENT);
    return false;
  }
  if (!info.isFile() || !info.isExecutable()) {
    if (error) *error = SystemErrorText(EACCES);
    return false;
  }
  QProcess p;
  p.setProgram(info.absoluteFilePath());
  p.setArguments(args);
  p.setWorkingDirectory(workDir);
  p.setStandardInputFile(QProcess::nullDevice());
  if (p.startDetached()) return true;
  if (error) *error = InOurWords(p.errorString());
  return false;
}

}  // namespace vlm
