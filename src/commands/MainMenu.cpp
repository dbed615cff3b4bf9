#include "commands/MainMenu.h"

#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "model/Kinds.h"
#include "commands/TextWindow.h"

namespace vlm {

namespace {

MenuState Subset(Editor& ed, std::initializer_list<const char*> names) {
  const MenuState all = UpdateMenuState(ed);
  MenuState m;
  m.contextMenu = all.contextMenu;
  for (const char* n : names) {
    const auto it = all.items.find(QString::fromLatin1(n));
    if (it != all.items.end()) m.items.insert(*it);
  }
  return m;
}

}  // namespace

MenuState FileMenuState(Editor& ed) {
  return Subset(ed, {"M1", "M12", "M13", "M14", "M15", "M16", "M18", "M1F", "M17", "M19", "M34", "M1E"});
}

MenuState EditMenuState(Editor& ed) {
  return Subset(ed, {"M3", "M31", "M32B", "GrTip", "M32C", "M32", "M32A", "M35", "M35T", "New39", "M37", "M38"});
}

MenuState CopyMenuState(Editor& ed) { return Subset(ed, {"M4", "M4V", "M2", "M21", "M20", "M1G"}); }

QString WorkModeName(int mode) {
  switch (mode) {
    case wmStudy: return QStringLiteral("Учеба");
    case wmDemo: return QStringLiteral("Демонстрация");
  }
  return QStringLiteral("Кобальт");
}

void SetWorkMode(Editor& ed, TextWindowView& memo, QChar c) {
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
  LeaveTextWindow(ed, memo);
  ed.host().RequestRepaint();
}

bool KeyboardHook(Editor& ed, TextWindowView& memo, int key, bool shift) {
  if (memo.HasFocus()) return false;
  switch (key) {
    case Qt::Key_Escape:
      EndAssemblyEdit(ed);
      CancelPick(ed);
      return true;
    case Qt::Key_D:
    case Qt::Key_G:
    case Qt::Key_U:
      if (!shift) return false;
      SetWorkMode(ed, memo, QChar(key));
      return true;
    case Qt::Key_Left: HandleArrowKey(ed, dLeft, shift); return true;
    case Qt::Key_Up: HandleArrowKey(ed, dUp, shift); return true;
    case Qt::Key_Right: HandleArrowKey(ed, dRight, shift); return true;
    case Qt::Key_Down: HandleArrowKey(ed, dDown, shift); return true;
  }
  return false;
}

}  // namespace vlm
