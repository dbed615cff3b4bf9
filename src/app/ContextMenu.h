#pragma once
// The context menu of the graphics field: its item tree, the state of every
// item when it opens, and the commands behind the items.
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

#include "draw/MenuItems.h"
#include "draw/Repaint.h"
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

class ContextMenu : public QObject {
 public:
  ContextMenu(Editor& ed, TextWindowView& textWindow, QWidget* parent);

  QMenu* menu() const { return menu_; }
  // The item's action; for a submenu its menu action. nullptr if unknown.
  QAction* action(MenuItem item) const;

  // Sets every item for the present selection (ContextMenuState), then hides
  // the text window.
  void Prepare();
  // A right click at the global point: opens the menu when opening is
  // allowed (OpenFieldMenu, as scripts open it). False when it stayed closed. Opened from the keyboard, its first
  // item that can be chosen is highlighted.
  bool Popup(const QPoint& globalPos, bool fromKeyboard = false);

  // Hides the text window and its splitter and shrinks the bottom panel.
  std::function<void()> hideTexts;
  // Runs after a command of the menu has finished (the window repaints).
  std::function<void()> afterCommand;

 private:
  // Shows, enables and captions the items by `st`, then hides the text window.
  void Apply(const MenuState& st);
  void Run(MenuItem item);

  Editor& ed_;
  TextWindowView& textWindow_;
  QMenu* menu_;
  std::map<MenuItem, QAction*> actions_;
};

}  // namespace vlm
