/*
 * Builds the main menu's item states and applies working-mode and keyboard changes to the Editor.
 * M1, M3 and M4 each fill a MenuState map, keyed by item name, with visibility, enabled, checked
 * and caption values read from the Editor's work mode, selection, flags and the sheet's file on
 * disk. SetWorkMode writes the mode and its flags back to the Editor, and KeyboardHook sends
 * Escape, Shift+D/G/U and the arrow keys to the editing calls.
 */
#include "edit/MainMenu.h"

#include <QFile>
#include <QFileInfo>

#include "edit/PickHooks.h"
#include "edit/Pointer.h"
#include "model/Kinds.h"
#include "texts/TextWindow.h"

namespace vlm {

namespace {

// Unchecked with an empty caption unless the caller gives them.
MenuItemState Item(bool visible, bool enabled, bool checked = false, const QString& caption = QString()) {
  MenuItemState s;
  s.visible = visible;
  s.enabled = enabled;
  s.checked = checked;
  s.caption = caption;
  return s;
}

}  // namespace

bool TopMenusEnabled(const Editor& ed) { return ed.PendingPick == pickNone && !ed.AssemblyEditIcon; }

bool SheetFileExists(const Editor& ed) {
  // The null and empty-name checks come first, so QFileInfo is never built from an empty path;
  // isFile is false for a directory or a missing file.
  return ed.Sheet && !ed.Sheet->FileName.isEmpty() && QFileInfo(ed.Sheet->FileName).isFile();
}

bool SheetFileReadOnly(const Editor& ed) {
  // A missing file never counts as read-only; otherwise read-only means the owner-write permission
  // bit is clear.
  return SheetFileExists(ed) && !(QFile::permissions(ed.Sheet->FileName) & QFileDevice::WriteOwner);
}

MenuState M1(const Editor& ed, bool memoVisible) {
  const int wm = ed.WorkMode;
  // At most one of these is true; a mode value outside the three hides every item that is limited
  // to some modes.
  const bool full = wm == wmFull, study = wm == wmStudy, demo = wm == wmDemo;
  const bool open = ed.SelKind != selNone;
  const bool exists = SheetFileExists(ed);
  MenuState m;
  auto& it = m.items;
  it[QStringLiteral("M1")] = Item(true, TopMenusEnabled(ed));
  it[QStringLiteral("M12")] = Item(full || study, ed.ChangeChecked);
  it[QStringLiteral("M13")] = Item(true, true);
  it[QStringLiteral("M14")] = Item(full || study, open && ed.EditAllowed && exists);
  it[QStringLiteral("M15")] = Item(full || study, open);
  // The tick shows whether the sheet's file is read-only; the item is visible in full mode only.
  it[QStringLiteral("M16")] = Item(full, open && ed.EditAllowed && exists, SheetFileReadOnly(ed));
  it[QStringLiteral("M18")] = Item(full || demo, true);
  it[QStringLiteral("M1F")] = Item(full || demo, true, false,
                                   ed.TextBufferIsFile ? QStringLiteral("Буфер-файл в окно")
                                                       : QStringLiteral("Буфер-текст в окно"));
  it[QStringLiteral("M17")] = Item(true, open && exists);
  it[QStringLiteral("M19")] = Item(full || demo, memoVisible);
  // Needs an icon selection with a non-null SelIcon of kind ikTextAssembly; demo mode gets the
  // shorter caption.
  const bool assemblySelected = ed.SelKind == selIcon && ed.SelIcon && ed.SelIcon->Kind == ikTextAssembly;
  it[QStringLiteral("M34")] =
      Item(full || demo, assemblySelected, false,
           demo ? QStringLiteral("Сборка текста: собрать")
                : QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"));
  it[QStringLiteral("M1E")] = Item(true, true);
  return m;
}

MenuState M3(const Editor& ed, bool memoVisible) {
  const int wm = ed.WorkMode;
  const bool full = wm == wmFull, demo = wm == wmDemo;
  MenuState m;
  auto& it = m.items;
  it[QStringLiteral("M3")] = Item(true, TopMenusEnabled(ed));
  it[QStringLiteral("M31")] = Item(full, true, ed.ChangeChecked);
  it[QStringLiteral("M32B")] = Item(full || demo, true, ed.MarksChecked);
  it[QStringLiteral("GrTip")] = Item(true, true, ed.PosterStyle);
  it[QStringLiteral("M32C")] = Item(full || demo, true, ed.IdentChecked);
  it[QStringLiteral("M32")] = Item(full || demo, true, ed.NotesChecked);
  it[QStringLiteral("M32A")] = Item(full || demo, true, ed.AssemblyLineChecked);
  it[QStringLiteral("M35")] = Item(true, ed.SelKind != selNone, false,
                                   ed.NotesChecked ? QStringLiteral("Найти в поле графики и в тексте примечаний")
                                                   : QStringLiteral("Найти в поле графики"));
  it[QStringLiteral("M35T")] = Item(true, memoVisible);
  // Enabled only while marks are shown and a sheet or a scheme is selected.
  it[QStringLiteral("New39")] =
      Item(full || demo, ed.MarksChecked && (ed.SelKind == selSheet || ed.SelKind == selScheme));
  it[QStringLiteral("M37")] = Item(true, true);
  it[QStringLiteral("M38")] = Item(true, true);
  return m;
}

MenuState M4(const Editor& ed) {
  MenuState m;
  auto& it = m.items;
  it[QStringLiteral("M4")] = Item(true, TopMenusEnabled(ed));
  // For example, LastCopy 3 and CurrentCopy 3 enable M2; LastCopy 2 and CurrentCopy 3 disable it.
  it[QStringLiteral("M2")] = Item(true, ed.LastCopy >= ed.CurrentCopy);
  it[QStringLiteral("M21")] = Item(true, ed.SelKind != selNone);
  return m;
}

// Full mode and any unknown value both fall through to "Кобальт".
QString WorkModeName(int mode) {
  switch (mode) {
    case wmStudy: return QStringLiteral("Учеба");
    case wmDemo: return QStringLiteral("Демонстрация");
  }
  return QStringLiteral("Кобальт");
}

void SetWorkMode(Editor& ed, MemoView& memo, QChar c) {
  // Upper-casing lets lower-case letters work too; G, or any other letter, selects full mode,
  // which leaves the check flags as they were.
  const QChar u = c.toUpper();
  if (u == QLatin1Char('D')) {
    ed.WorkMode = wmDemo;
    ed.ChangeChecked = true;
  } else if (u == QLatin1Char('U')) {
    ed.WorkMode = wmStudy;
    ed.ChangeChecked = true;
    // Study mode also switches off notes and the assembly line.
    ed.NotesChecked = false;
    ed.AssemblyLineChecked = false;
  } else {
    ed.WorkMode = wmFull;
  }
  // The text window closes without storing.
  ed.SelPart = spNone;
  // The repaint comes last, so it shows the new mode with the text window already closed.
  MemoExit(ed, memo);
  ed.host().RequestRepaint();
}

bool KeyboardHook(Editor& ed, MemoView& memo, int key, bool shift) {
  // While the text window has the focus, every key is left to it.
  if (memo.HasFocus()) return false;
  switch (key) {
    case Qt::Key_Escape:
      // Escape always runs both calls, ending assembly editing before it cancels the pick.
      EndAssemblyEdit(ed);
      CancelPick(ed);
      return true;
    case Qt::Key_D:
    case Qt::Key_G:
    case Qt::Key_U:
      // Without Shift these letters are not consumed and go on as ordinary keys.
      if (!shift) return false;
      // The Qt::Key codes for letters are their upper-case ASCII codes, so QChar(key) gives 'D',
      // 'G' or 'U'.
      SetWorkMode(ed, memo, QChar(key));
      return true;
    // Arrow keys are always consumed; Shift is passed on to HandleArrowKey.
    case Qt::Key_Left: HandleArrowKey(ed, dLeft, shift); return true;
    case Qt::Key_Up: HandleArrowKey(ed, dUp, shift); return true;
    case Qt::Key_Right: HandleArrowKey(ed, dRight, shift); return true;
    case Qt::Key_Down: HandleArrowKey(ed, dDown, shift); return true;
  }
  return false;
}

}  // namespace vlm
