#include "app/QtHost.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include "app/FieldView.h"
#include "app/MainWindow.h"

namespace vlm {

QString ToQtNameFilter(const QString& filter) {
  if (!filter.contains(QLatin1Char('|'))) return filter;
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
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

QString QtHost::OpenFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getOpenFileName(window_, title, dir.isEmpty() ? window_->ProgramDir() : dir,
                                      ToQtNameFilter(filter));
}

QString QtHost::SaveFileDialog(const QString& title, const QString& filter, const QString& dir) {
  return QFileDialog::getSaveFileName(window_, title, dir.isEmpty() ? window_->ProgramDir() : dir,
                                      ToQtNameFilter(filter));
}

void QtHost::SetStatus(int panel, const QString& text) { window_->SetStatusText(panel, text); }

void QtHost::RequestRepaint() { window_->Repaint(); }

void QtHost::RequestResize() { window_->ResizeStep(); }

void QtHost::SetCursor(CursorShape shape) {
  FieldView* f = window_->Field();
  switch (shape) {
    case CursorShape::Pick: f->setCursor(Qt::PointingHandCursor); break;
    case CursorShape::Wait: f->setCursor(Qt::WaitCursor); break;
    default: f->unsetCursor(); break;
  }
}

bool QtHost::OpenDocument(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool QtHost::StartCommand(const QString& commandLine, const QString& workDir) {
  QStringList args = SplitCommandLine(commandLine);
  if (args.isEmpty()) return false;
  const QString program = args.takeFirst();
  return QProcess::startDetached(program, args, workDir);
}

}  // namespace vlm
