#pragma once
// The context menu of the graphics field: its item tree, the state of every
// item when it opens, and the commands behind the items.
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "model/Editor.h"

namespace vlm {

class ContextMenu : public QObject {
 public:
  ContextMenu(Editor& ed, QWidget* parent);

  QMenu* menu() const { return menu_; }
  // The item of the form name; for a submenu its menu action. nullptr if unknown.
  QAction* action(const QString& name) const;

  // Sets every item for the present selection (ContextMenuState), then hides
  // the text window.
  void Prepare();
  // A right click at the global point: opens the menu when opening is
  // allowed. False when it stayed closed.
  bool Popup(const QPoint& globalPos);

  // Hides the text window and its splitter and shrinks the bottom panel.
  std::function<void()> hideTexts;
  // Runs after a command of the menu has finished (the window repaints).
  std::function<void()> afterCommand;

 private:
  void Run(const QString& name);

  Editor& ed_;
  QMenu* menu_;
  std::map<QString, QAction*> actions_;
};

}  // namespace vlm
