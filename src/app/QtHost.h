#pragma once
// The platform for the core: message boxes titled "VELMOR", file dialogs,
// status panels, repaint and resize requests, cursor, documents and commands.
#include <QStringList>

#include "model/Host.h"

namespace vlm {

class MainWindow;

// "Велмор файл *.vlm|*.vlm" (pairs of description and patterns) as Qt name
// filters "Велмор файл *.vlm (*.vlm)"; the pattern "*.*" (every file) becomes
// "*". A Qt filter passes unchanged.
QString ToQtNameFilter(const QString& filter);
// The extension a file dialog adds to a name typed without one: that of the
// first pattern of the first Qt name filter ("vlm" for "Листы (*.vlm)"); empty
// when the filter names none ("*.*").
QString DefaultSuffixOf(const QString& qtFilter);
// A command line split into program and arguments (quotes group blanks).
QStringList SplitCommandLine(const QString& commandLine);

class QtHost : public Host {
 public:
  explicit QtHost(MainWindow* window) : window_(window) {}
  void ShowMessage(const QString& text) override;
  bool Ask(const QString& text) override;
  bool AskTitled(const QString& title, const QString& text) override;
  QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  void SetStatus(int panel, const QString& text) override;
  void RequestRepaint() override;
  void RequestResize() override;
  void ShowSelectionTexts() override;
  void OpenFindDialog(const QString& pattern) override;
  void AfterPicture(std::function<void()> task) override;
  void SetCursor(CursorShape shape) override;
  bool OpenDocument(const QString& path, QString* error = nullptr) override;
  bool ShowManual(const QString& path, QString* error = nullptr) override;
  bool StartProgram(const QString& program, const QStringList& args, const QString& workDir,
                    QString* error = nullptr) override;

 private:
  // The open dialog accepts any name, existing or new; the save dialog asks
  // before it replaces a file. Both add the filter's extension to a bare name.
  QString FileDialog(const QString& title, const QString& filter, const QString& dir, bool save);

  MainWindow* window_;
};

}  // namespace vlm
