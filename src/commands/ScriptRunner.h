#pragma once
// Edits without a window: a script of clicks, selections, menu captions, texts
// and keys runs against the editor state through the same commands and rules
// as the window. Every message box and status text goes to a printer as it
// happens, so a run shows what a person would have seen.
//
// Script lines (UTF-8; blank lines and lines starting with "#" are skipped):
//   click X Y [right|middle] [shift] [ctrl]
//   select sheet | select scheme ID | select icon ID
//   select entry-below ID | select entry-right ID
//   menu CAPTION | menu SUBMENU > ITEM
//   text TEXT            ("\n" a line break, "\\" a backslash)
//   key NAME             (a key of a menu bar item, Ctrl+Z, ..., or one the field
//                         answers as the window does: Escape, Left, Shift+Left,
//                         ..., Delete, Ctrl+C, ...)
//   answer yes|no        (the reply to the next question)
//   file PATH            (the reply to the next file dialog)
//   expect-message TEXT
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "commands/TextWindow.h"
#include "draw/MenuItems.h"
#include "draw/Repaint.h"
#include "model/Editor.h"

namespace vlm {

// The text window of a run without widgets: it holds the text as the window's
// control hands it out (lines ended by CR LF).
class ScriptTextWindow : public TextWindowView {
 public:
  QString Text() const override { return text_; }
  void SetText(const QString& text) override;
  bool Modified() const override { return modified_; }
  void SetModified(bool modified) override { modified_ = modified; }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
  void SetColors(int32_t, int32_t) override {}
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override;
  void SetSplitterVisible(bool) override {}
  bool HasFocus() const override { return focus_; }
  int DisplayedLines() const override;
  int FontPixelHeight() const override { return 13; }
  void SetPanelHeight(int) override {}
  void SetSelection(int start, int length) override;
  int SelectionStart() const override { return selStart_; }
  int SelectionEnd() const override { return selEnd_; }

  // Typing: the text replaced, modified, the window holding the keyboard.
  void Type(const QString& text);

 private:
  QString text_;
  bool modified_ = false;
  bool readOnly_ = true;
  bool visible_ = false;
  bool focus_ = false;
  int selStart_ = 0, selEnd_ = 0;
};

// The host of a run: messages, questions, dialogs and status texts are
// printed ("message: ...", "status: ..."); questions and file dialogs take
// the queued replies (none queued: No, cancelled); a repaint recomputes the
// menu state and the field's size as the window's repaint does.
class ScriptHost : public Host {
 public:
  using Printer = std::function<void(const QString& line)>;
  explicit ScriptHost(Printer print) : print_(std::move(print)) {}
  void SetEditor(Editor* ed) { ed_ = ed; }
  // The text window ShowSelectionTexts fills.
  void SetTextWindow(TextWindowView* textWindow) { textWindow_ = textWindow; }

  void ShowMessage(const QString& text) override;
  bool Ask(const QString& text) override;
  QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) override;
  void SetStatus(int panel, const QString& text) override;
  void RequestRepaint() override;
  void RequestResize() override {}
  void ShowSelectionTexts() override;
  void SetCursor(CursorShape) override {}
  bool OpenDocument(const QString& path, QString* error = nullptr) override;
  bool StartProgram(const QString& program, const QStringList& args, const QString& workDir,
                    QString* error = nullptr) override;
  // A program and its arguments as one line, quoted where a word holds blanks.
  static QString CommandLineText(const QString& program, const QStringList& args);

  void QueueAnswer(bool yes, int line) { answers_.push_back({yes, line}); }
  void QueueFile(const QString& path, int line) { files_.push_back({path, line}); }
  // Script lines whose replies no question or dialog took.
  std::vector<int> UnusedReplies() const;

  // The last message box text, and the status panels as they stand, in the
  // printed form.
  const QString& LastMessage() const { return lastMessage_; }
  const QString& Status(int panel) const { return status_[panel]; }

  // A text as it is printed: blanks trimmed, line breaks as "\n".
  static QString Printable(const QString& text);

 private:
  QString FileReply(const QString& title);

  Printer print_;
  Editor* ed_ = nullptr;
  TextWindowView* textWindow_ = nullptr;
  struct Answer {
    bool yes;
    int line;
  };
  struct File {
    QString path;
    int line;
  };
  std::deque<Answer> answers_;
  std::deque<File> files_;
  QString lastMessage_;
  QString status_[3];
};

// One line of a script, parsed.
struct ScriptLine {
  enum class Kind { Click, Select, Menu, Text, Key, Answer, File, ExpectMessage };
  int number = 0;  // 1-based line number in the script
  QString source;  // the line as written
  Kind kind = Kind::Click;
  int x = 0, y = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  bool shift = false, ctrl = false;
  QString what;    // select: sheet, scheme, icon, entry-below, entry-right; key: the key name
  uint32_t id = 0;
  QString arg;     // menu caption path, text, file path, expected message
  bool yes = false;
};

struct ScriptFailure {
  int line = 0;     // 0: not a line of the script
  QString source;   // the line as written
  QString reason;
};

// Parses a whole script; false with the first bad line in *failure.
bool ParseScript(const QString& script, std::vector<ScriptLine>* lines, ScriptFailure* failure);

// Finds the menu item a `menu` line names among the items of both menus.
// `shownNow` tells for an item whether it is shown in the current state and
// `captionNow` its caption as it stands (empty: the table's); an item with two
// places is resolved by what is shown. On failure *why says what was wrong.
MenuItem FindMenuItemByCaption(const QString& path, const std::function<bool(MenuItem)>& shownNow,
                               const std::function<QString(MenuItem)>& captionNow, QString* why);

class ScriptRunner {
 public:
  ScriptRunner(Editor& ed, ScriptHost& host, ScriptTextWindow& textWindow);
  // Runs the lines in order and stops at the first that fails.
  bool Run(const std::vector<ScriptLine>& lines, ScriptFailure* failure);
  // Runs one line; false with the reason in *why.
  bool RunLine(const ScriptLine& line, QString* why);
  // The folder relative paths of `file` lines start from; empty: the current one.
  void SetBaseDir(const QString& dir) { baseDir_ = dir; }

 private:
  bool Click(const ScriptLine& l, QString* why);
  bool Select(const ScriptLine& l, QString* why);
  bool Menu(const QString& path, QString* why);
  bool RunItem(MenuItem item, QString* why);
  bool Text(const QString& text, QString* why);
  bool Key(const QString& name, QString* why);
  bool ExpectMessage(const QString& text, QString* why);

  Editor& ed_;
  ScriptHost& host_;
  ScriptTextWindow& textWindow_;
  QString baseDir_;
};

// A whole run as the command line does it. The sheet (empty: a new sheet,
// named `output`) is opened as the editor opens one, with the settings of
// `home` (its Velmor.ini, when it has one) and a private, empty copy folder;
// the script runs; the sheet is written to `output` only when every line ran.
// Returns 0 done, 1 failed (reason through `fail`).
struct ScriptRun {
  QString script;  // the script's text
  QString sheet;   // the sheet file; empty for a new sheet
  QString output;  // where the result goes
  QString home;    // the program folder whose settings are used; empty: those of a first start
  QString baseDir; // where relative paths of `file` lines start; empty: the current folder
  QChar modeLetter = QLatin1Char('e');  // the working mode, as the last letter of the program's name
};
int RunScriptOnSheet(const ScriptRun& run, TextMeasurer& measurer, const ScriptHost::Printer& print,
                     const std::function<void(const QString&)>& fail);

}  // namespace vlm
