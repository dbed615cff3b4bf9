#pragma once
// What the core asks of the platform: message boxes, questions, file dialogs,
// status panels, cursor, repaint and the window's resize step, opening a
// document or starting a program. The window implements it with Qt; tests use
// a recording fake.
#include <QString>
#include <QStringList>
#include <functional>

namespace vlm {

enum class CursorShape { Default, Pick, Wait };

class Host {
 public:
  virtual ~Host() = default;
  // Modal message box with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // Yes/No question; true for yes.
  virtual bool Ask(const QString& text) = 0;
  // The same question in a box with its own title.
  virtual bool AskTitled(const QString& title, const QString& text) {
    (void)title;
    return Ask(text);
  }
  // Open / save dialogs; an empty result means cancelled. `filter` is a Qt name
  // filter such as "Велмор файл (*.vlm)".
  virtual QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) = 0;
  virtual QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) = 0;
  // Status bar panels 0, 1, 2.
  virtual void SetStatus(int panel, const QString& text) = 0;
  // Full repaint of the graphics field (RepaintSheet).
  virtual void RequestRepaint() = 0;
  // The window's resize step: graphics field back to its home position.
  virtual void RequestResize() = 0;
  // A command without the text window at hand selected a new text: the text
  // window shows the selection's text again (ShowTexts). Headless use has none.
  virtual void ShowSelectionTexts() {}
  // Opens the modeless find dialog; a non-empty pattern replaces the one it
  // holds. Headless use has none.
  virtual void OpenFindDialog(const QString& pattern) { (void)pattern; }
  // Runs `task` once the field's next picture is on the screen, so that
  // bookkeeping (such as the list of recent sheets written to the settings)
  // never holds the picture back; what the task reports it reports then.
  // Without a window the task runs at once.
  virtual void AfterPicture(std::function<void()> task) { task(); }
  virtual void SetCursor(CursorShape shape) = 0;
  // Opens a document with the application the desktop associates with it.
  // False when it could not, with the reason in *error when given.
  virtual bool OpenDocument(const QString& path, QString* error = nullptr) = 0;
  // Shows the user manual (an HTML file): the window has a help window of its
  // own; elsewhere the desktop opens it. False when it could not.
  virtual bool ShowManual(const QString& path, QString* error = nullptr) { return OpenDocument(path, error); }
  // Starts a program with its arguments as they are, never through a shell,
  // and does not wait for it. False when it could not, with the reason.
  virtual bool StartProgram(const QString& program, const QStringList& args, const QString& workDir,
                            QString* error = nullptr) = 0;
};

// A host that does nothing and answers "no" / "cancelled"; for headless use.
class SilentHost : public Host {
 public:
  void ShowMessage(const QString&) override {}
  bool Ask(const QString&) override { return false; }
  QString OpenFileDialog(const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileDialog(const QString&, const QString&, const QString&) override { return {}; }
  void SetStatus(int, const QString&) override {}
  void RequestRepaint() override {}
  void RequestResize() override {}
  void SetCursor(CursorShape) override {}
  bool OpenDocument(const QString&, QString*) override { return false; }
  bool StartProgram(const QString&, const QStringList&, const QString&, QString*) override { return false; }
};

}  // namespace vlm
