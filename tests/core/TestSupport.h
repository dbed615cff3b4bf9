#pragma once
// Shared fixtures of the core tests: a recording host and fresh editors.
#include <QStringList>
#include <memory>
#include <ostream>

#include "Lookups.h"
#include "draw/MenuItems.h"
#include "model/Editor.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/Sizing.h"

namespace vlm::test {

class FakeHost : public Host {
 public:
  QStringList messages;
  QStringList questions;
  QStringList questionTitles;  // of the questions asked with a title of their own
  QString status[3];
  int repaints = 0;
  int resizes = 0;
  int textsShown = 0;        // requests to show the selection's text again
  QStringList findDialogs;   // patterns the find dialog was opened with
  CursorShape cursor = CursorShape::Default;
  bool answer = true;
  QStringList openAnswers;  // consumed by the file dialogs, front first
  QStringList dialogTitles;
  QStringList dialogFilters;
  QStringList dialogDirs;  // the folder or file name each dialog proposed
  QStringList openedDocuments;
  QStringList startedCommands;
  QStringList startDirs;
  int failLaunches = 0;  // so many opens and starts fail before the next succeed

  void ShowMessage(const QString& text) override { messages << text; }
  bool Ask(const QString& text) override {
    questions << text;
    return answer;
  }
  bool AskTitled(const QString& title, const QString& text) override {
    questionTitles << title;
    return Ask(text);
  }
  QString OpenFileDialog(const QString& title, const QString& filter, const QString& dir) override {
    dialogTitles << title;
    dialogFilters << filter;
    dialogDirs << dir;
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
  }
  QString SaveFileDialog(const QString& title, const QString& filter, const QString& dir) override {
    dialogTitles << title;
    dialogFilters << filter;
    dialogDirs << dir;
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
  }
  void SetStatus(int panel, const QString& text) override {
    if (panel >= 0 && panel < 3) status[panel] = text;
  }
  void RequestRepaint() override { ++repaints; }
  void RequestResize() override { ++resizes; }
  void SetCursor(CursorShape shape) override { cursor = shape; }
  void ShowSelectionTexts() override { ++textsShown; }
  void OpenFindDialog(const QString& pattern) override { findDialogs << pattern; }
  // The documents opened and programs started (program and arguments joined
  // by " | "), also those that failed as asked.
  bool OpenDocument(const QString& path, QString* error = nullptr) override {
    openedDocuments << path;
    if (failLaunches > 0) {
      --failLaunches;
      if (error) *error = QStringLiteral("no application");
      return false;
    }
    return true;
  }
  bool StartProgram(const QString& program, const QStringList& args, const QString& workDir,
                    QString* error = nullptr) override {
    startedCommands << (QStringList{program} + args).join(QStringLiteral(" | "));
    startDirs << workDir;
    if (failLaunches > 0) {
      --failLaunches;
      if (error) *error = QStringLiteral("not found");
      return false;
    }
    return true;
  }
};

// An editor with the real Qt measurer (Liberation Sans as "Arial": UnitSize 21)
// or with fixed metrics, its host recording everything.
struct TestEditor {
  FakeHost host;
  std::unique_ptr<TextMeasurer> measurer;
  std::unique_ptr<Editor> ed;

  explicit TestEditor(bool fixedMetrics = false) {
    if (fixedMetrics)
      measurer = std::make_unique<FixedTextMeasurer>();
    else
      measurer = std::make_unique<QtTextMeasurer>();
    ed = std::make_unique<Editor>(&host, measurer.get());
    ApplyGraphicsFont(*ed, ed->doc.DefaultFont);
  }
  Editor& operator*() { return *ed; }
  Editor* operator->() { return ed.get(); }
  // Opens an empty sheet.
  Sheet* NewSheet() { return CreateSheet(*ed); }
};

// Makes EditAllowed answer `allowed`: "Изменение" ticked and the newest copy
// shown, or "Изменение" unticked. The copy numbers a commit writes stay.
inline void AllowEditing(Editor& ed, bool allowed = true) {
  ed.view.ChangeChecked = allowed;
  if (allowed) ed.history.CurrentCopy = ed.history.LastCopy;
}

}  // namespace vlm::test

namespace vlm {
// Menu items print by their names in test messages.
inline std::ostream& operator<<(std::ostream& os, MenuItem item) { return os << MenuItemName(item).toStdString(); }
// A pending pick prints by its number.
inline std::ostream& operator<<(std::ostream& os, PickCommand pick) { return os << int(pick); }
}  // namespace vlm
