#include "commands/MainMenu.h"

#include "commands/MenuCommands.h"
#include "model/Kinds.h"
#include "commands/TextWindow.h"

namespace vlm {

namespace {

// The state of a menu of the bar and of the items standing in it.
MenuState MenuWithItems(const Editor& ed, MenuItem menu) {
  const MenuState all = MainMenuState(ed);
  MenuState m;
  m.contextMenu = all.contextMenu;
  std::vector<MenuItem> items = MenuChildren(menu);
  items.insert(items.begin(), menu);
  for (MenuItem item : items) {
    const auto it = all.items.find(item);
    if (it != all.items.end()) m.items.insert(*it);
  }
  return m;
}

}  // namespace

MenuState FileMenuState(const Editor& ed) { return MenuWithItems(ed, MenuItem::FileMenu); }

MenuState EditMenuState(const Editor& ed) { return MenuWithItems(ed, MenuItem::EditMenu); }

MenuState CopyMenuState(const Editor& ed) { return MenuWithItems(ed, MenuItem::CopyMenu); }

QString WorkModeName(int mode) {
  switch (mode) {
    case wmStudy: return QStringLiteral("Учеба");
    case wmDemo: return QStringLiteral("Демонстрация");
  }
  return QStringLiteral("Кобальт");
}

void SetWorkMode(Editor& ed, TextWindowView& textWindow, QChar c) {
  const QChar u = c.toUpper();
  if (u == QLatin1Char('D')) {
    ed.view.WorkMode = wmDemo;
    ed.view.ChangeChecked = true;
  } else if (u == QLatin1Char('U')) {
    ed.view.WorkMode = wmStudy;
    ed.view.ChangeChecked = true;
    ed.view.NotesChecked = false;
    ed.view.AssemblyLineChecked = false;
  } else {
    ed.view.WorkMode = wmFull;
  }
  // The text window closes without storing.
  ed.selection.SelPart = spNone;
  LeaveTextWindow(ed, textWindow);
  ed.host().RequestRepaint();
}

bool KeyboardHook(Editor& ed, TextWindowView& textWindow, int key, bool shift, bool ctrl) {
  if (textWindow.HasFocus()) return false;
  if (const FieldKey* k = FindFieldKey(key, shift, ctrl)) {
    k->run(ed, textWindow, key, shift);
    return true;
  }
  // A key of the context menu's items counts as answered even when none of
  // them can run for the selection now.
  if (FieldMenuItemsOfKey(key, shift, ctrl).empty()) return false;
  RunFieldMenuKey(ed, textWindow, key, shift, ctrl);
  return true;
}

}  // namespace vlm
