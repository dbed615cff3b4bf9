#include "commands/MainMenu.h"

#include "commands/MenuCommands.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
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
    ed.WorkMode = wmDemo;
    ed.ChangeChecked = true;
  } else if (u == QLatin1Char('U')) {
    ed.WorkMode = wmStudy;
    ed.ChangeChecked = true;
    ed.NotesChecked = false;
    ed.AssemblyLineChecked = false;
  } else {
    ed.WorkMode = wmFull;
  }
  // The text window closes without storing.
  ed.SelPart = spNone;
  LeaveTextWindow(ed, textWindow);
  ed.host().RequestRepaint();
}

bool KeyboardHook(Editor& ed, TextWindowView& textWindow, int key, bool shift, bool ctrl) {
  if (textWindow.HasFocus()) return false;
  switch (key) {
    case Qt::Key_Escape:
      EndAssemblyEdit(ed);
      CancelPick(ed);
      return true;
    case Qt::Key_D:
    case Qt::Key_G:
    case Qt::Key_U:
      if (!shift) return false;
      SetWorkMode(ed, textWindow, QChar(key));
      return true;
    case Qt::Key_Left: HandleArrowKey(ed, dLeft, shift); return true;
    case Qt::Key_Up: HandleArrowKey(ed, dUp, shift); return true;
    case Qt::Key_Right: HandleArrowKey(ed, dRight, shift); return true;
    case Qt::Key_Down: HandleArrowKey(ed, dDown, shift); return true;
    case Qt::Key_Delete: RunDeleteKey(ed, textWindow, shift); return true;
    case Qt::Key_Home:
      // The field back at its home position, as the window's resize step puts it.
      ed.host().RequestResize();
      return true;
    case Qt::Key_C:
    case Qt::Key_X:
    case Qt::Key_V:
      if (!ctrl || shift) return false;
      RunBufferKey(ed, textWindow, key);
      return true;
  }
  return false;
}

}  // namespace vlm
