#include "commands/MenuCommands.h"

#include <algorithm>
#include <iterator>

#include "commands/Assembly.h"
#include "commands/Attach.h"
#include "commands/ContextMenuRules.h"
#include "commands/Deletion.h"
#include "commands/GraphicBuffer.h"
#include "commands/Insertion.h"
#include "commands/MainMenu.h"
#include "commands/Manual.h"
#include "commands/Search.h"
#include "commands/Operations.h"
#include "commands/Outline.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "commands/SheetCommands.h"
#include "commands/SizingCommands.h"
#include "commands/StyleCommands.h"
#include "commands/Templates.h"
#include "commands/TextFiles.h"
#include "commands/TextWindow.h"
#include "commands/ViewToggles.h"
#include "commands/Zoom.h"
#include "draw/ImageExport.h"

namespace vlm {

namespace {

// Each item's command, as a plain function of the editor, the text window and
// the item chosen (one function serves the recent sheets, the insertions and
// the picture formats).
#define RUN(call) [](Editor & ed, TextWindowView & textWindow, MenuItem item) { (void)textWindow, (void)item; call; }

constexpr unsigned kStore = kStoresTypedTextFirst;

// The entries; the picture formats, the recent sheets and the items of
// "Точка ввода: вставить" come from their own lists below, and the whole is
// put in the menu table's order.
std::vector<MenuCommand> BuildCommands() {
  std::vector<MenuCommand> t = {
      // "Файл"
      {MenuItem::NewSheet, RUN(NewSheet(ed)), kStore},
      {MenuItem::OpenSheet, RUN(OpenSheet(ed)), kStore},
      {MenuItem::SaveCopy, RUN(SaveCopy(ed)), kStore},
      {MenuItem::SaveCopyAs, RUN(SaveCopyAs(ed)), kStore},
      {MenuItem::ToggleReadOnly, RUN(ToggleReadOnly(ed, SheetFileReadOnly(ed))), 0},
      {MenuItem::LoadTextFileToBuffer, RUN(LoadTextFileToBuffer(ed, textWindow)), 0},
      {MenuItem::BufferToTextWindow, RUN(BufferToTextWindow(ed, textWindow)), 0},
      {MenuItem::ExportOutline, RUN(SaveSheetOutline(ed)), 0},
      // The print dialog is the window's (PrintSheet, src/app/PrintSheet.cpp).
      {MenuItem::Print, nullptr, kStore | kRunByWindow},
      {MenuItem::TextWindowToFile, RUN(TextWindowToFile(ed, textWindow)), 0},
      {MenuItem::CollectAssembly, RUN(CollectAndRunAssembly(ed, textWindow)), 0},
      // The window closes, which leaves the text window first (closeEvent).
      {MenuItem::Exit, nullptr, kStore | kRunByWindow},
      // "Правка"
      {MenuItem::ToggleEditing, RUN(ToggleEditing(ed)), kRefreshesBar},
      {MenuItem::ToggleMarkEditing, RUN(ToggleMarkEditing(ed.view)), 0},
      {MenuItem::ToggleDrawingStyle, RUN(ToggleDrawingStyle(ed)), 0},
      {MenuItem::ToggleIdentOrNumber, RUN(ToggleIdentOrNumber(ed)), 0},
      {MenuItem::ToggleNotes, RUN(ToggleNotes(ed)), 0},
      {MenuItem::ToggleAssemblyLine, RUN(ToggleAssemblyLine(ed.view)), 0},
      {MenuItem::FindInField, RUN(OpenFindInField(ed, textWindow)), kRaisesFindDialog},
      {MenuItem::FindInTextWindow, RUN(OpenFindInTextWindow(ed, textWindow)), kRaisesFindDialog},
      {MenuItem::ClearMarks, RUN(ClearMarks(ed)), 0},
      // The font dialog is the window's; both font items act on the text
      // window when it had the keyboard as "Правка" opened, which the window
      // knows (a script: when it has the keyboard now).
      {MenuItem::ChooseFont, nullptr, kRunByWindow},
      {MenuItem::DefaultFont, RUN(ApplyFont(ed, true, QFont(), textWindow.HasFocus())), kRunByWindow},
      {MenuItem::ZoomIn, RUN(ZoomIn(ed)), 0},
      {MenuItem::ZoomOut, RUN(ZoomOut(ed)), 0},
      {MenuItem::ZoomReset, RUN(ZoomReset(ed)), 0},
      // "<<", "Копия", ">>"
      {MenuItem::EarlierCopy, RUN(EarlierCopy(ed)), kStore},
      {MenuItem::GoToCopy, RUN(ListCopiesToGo(ed, textWindow)), kStore | kListTakesKeyboard},
      {MenuItem::CopyToTop, RUN(CopyToTop(ed)), kStore},
      {MenuItem::DeleteCopy, RUN(DeleteCurrentCopy(ed)), kStore},
      {MenuItem::DeleteCopies, RUN(ListCopiesToDelete(ed, textWindow)), kStore | kListTakesKeyboard},
      {MenuItem::DeletePastCopies, RUN(DeletePastCopies(ed)), kStore},
      {MenuItem::LaterCopy, RUN(LaterCopy(ed)), kStore},
      // Icon sizes
      {MenuItem::NarrowIcon, RUN(NarrowIcon(ed)), 0},
      {MenuItem::WidenIcon, RUN(WidenIcon(ed)), 0},
      {MenuItem::ShiftIconLeft, RUN(ShiftIconLeft(ed)), 0},
      {MenuItem::ShiftIconRight, RUN(ShiftIconRight(ed)), 0},
      {MenuItem::Help, RUN(OpenManual(ed)), 0},
      // The context menu. "Икона: присоединить"
      {MenuItem::AddCaseRight, RUN(AttachCaseRight(ed)), 0},
      {MenuItem::AddBranchRight, RUN(AttachBranchRight(ed)), 0},
      {MenuItem::AddBranchEntry, RUN(AttachBranchEntry(ed)), 0},
      {MenuItem::AttachParameters, RUN(AttachParameters(ed)), 0},
      {MenuItem::AttachLeftComment, RUN(AttachLeftComment(ed)), 0},
      {MenuItem::AttachRightComment, RUN(AttachRightComment(ed)), 0},
      {MenuItem::AttachTimerSync, RUN(AttachTimerSync(ed)), 0},
      // "Операция"
      {MenuItem::SwapQuestionExits, RUN(SwapQuestionExits(ed)), 0},
      {MenuItem::SwapForkExits, RUN(StartPick(ed, PickCommand::SwapForkExits)), 0},
      {MenuItem::ToggleActionInsertion, RUN(ToggleActionInsertion(ed)), 0},
      {MenuItem::ToggleProcedureFunction, RUN(ToggleProcedureFunction(ed)), 0},
      {MenuItem::ChooseAddressBranch, RUN(StartPick(ed, PickCommand::BranchForAddress)), 0},
      {MenuItem::SwapBranchRight, RUN(SwapBranchRight(ed)), 0},
      {MenuItem::ReplantLiana, RUN(StartPick(ed, PickCommand::ReplantLiana)), 0},
      {MenuItem::GroundLiana, RUN(StartPick(ed, PickCommand::GroundLiana)), 0},
      {MenuItem::ToggleTextFrame, RUN(ToggleTextFrame(ed)), 0},
      {MenuItem::EditAssemblyLine, RUN(StartAssemblyEdit(ed)), 0},
      // Schemes, the sheet, the graphic buffer
      {MenuItem::InsertPrimitive, RUN(InsertScheme(ed, item)), 0},
      {MenuItem::InsertSilhouette, RUN(InsertScheme(ed, item)), 0},
      {MenuItem::InsertGnome, RUN(InsertScheme(ed, item)), 0},
      {MenuItem::Refresh, RUN(RefreshSheet(ed)), 0},
      {MenuItem::ToggleSchemeFrame, RUN(ToggleSchemeFrame(ed)), 0},
      {MenuItem::DeleteScheme, RUN(DeleteScheme(ed)), 0},
      {MenuItem::CutScheme, RUN(CutScheme(ed)), 0},
      {MenuItem::CopyScheme, RUN(CopyScheme(ed)), 0},
      {MenuItem::PasteScheme, RUN(PasteScheme(ed)), 0},
      {MenuItem::DeleteIcon, RUN(DeleteSelectedIcon(ed, false)), 0},
      {MenuItem::DeleteQuestionAndBottomExit, RUN(DeleteSelectedIcon(ed, true)), 0},
      {MenuItem::CutBlock, RUN(CutBlockCommand(ed)), 0},
      {MenuItem::CopyBlock, RUN(CopyBlockCommand(ed)), 0},
      {MenuItem::PasteBlock, RUN(PasteBlock(ed)), 0},
  };
  // The items that come as a list of their own: one entry each.
  for (int i = 0; i < kRecentSheetItems; ++i)
    t.push_back({RecentSheetItem(i), RUN(OpenRecentSheet(ed, int(item) - int(MenuItem::RecentSheet1))), kStore});
  for (const ExportFormat& f : ExportFormats())
    t.push_back({f.menuItem, RUN(ExportFormatOfMenuItem(item)->saveBeside(ed)), kStore});
  for (MenuItem item : MenuChildren(MenuItem::InsertMenu))
    if (FindMenuEntry(item)->shape == MenuShape::Command) t.push_back({item, RUN(InsertAtEntryPoint(ed, item)), 0});
  // In the menu table's order.
  std::vector<MenuCommand> ordered;
  for (const MenuEntry& e : MenuEntries())
    for (const MenuCommand& c : t)
      if (e.item != MenuItem::None && c.item == e.item) ordered.push_back(c);
  return ordered;
}

#undef RUN

}  // namespace

const std::vector<MenuCommand>& MenuCommands() {
  static const std::vector<MenuCommand> table = BuildCommands();
  return table;
}

const MenuCommand* FindMenuCommand(MenuItem item) {
  static const std::vector<const MenuCommand*> byItem = [] {
    std::vector<const MenuCommand*> v(size_t(MenuItem::Count), nullptr);
    for (const MenuCommand& c : MenuCommands()) v[size_t(c.item)] = &c;
    return v;
  }();
  const size_t i = size_t(item);
  return i < byItem.size() ? byItem[i] : nullptr;
}

bool HasMenuCommand(MenuItem item) {
  const MenuCommand* c = FindMenuCommand(item);
  return c && c->run;
}

bool StoresTypedTextFirst(MenuItem item) {
  const MenuCommand* c = FindMenuCommand(item);
  return c && c->Has(kStoresTypedTextFirst);
}

void BeforeMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item) {
  if (!StoresTypedTextFirst(item) || !textWindow.Visible()) return;
  // A list of copies acts only when the user leaves it; here it just closes.
  if (ed.selection.SelPart == spCopyGoTo || ed.selection.SelPart == spCopyDelete) ed.selection.SelPart = spNone;
  LeaveTextWindow(ed, textWindow);
}

bool RunMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item) {
  if (!HasMenuCommand(item)) return false;
  BeforeMenuCommand(ed, textWindow, item);
  FindMenuCommand(item)->run(ed, textWindow, item);
  return true;
}

// --- Keys --------------------------------------------------------------------

const std::vector<std::pair<MenuItem, QList<QKeySequence>>>& MenuShortcuts() {
  static const std::vector<std::pair<MenuItem, QList<QKeySequence>>> keys = [] {
    std::vector<std::pair<MenuItem, QList<QKeySequence>>> v;
    for (const MenuEntry& e : MenuEntries())
      if (e.keys && MenuRoot(e.item) == MenuItem::MenuBar) v.push_back({e.item, MenuKeys(e)});
    return v;
  }();
  return keys;
}

MenuItem BarItemOfKey(const QKeySequence& key) {
  for (const auto& [item, keys] : MenuShortcuts())
    for (const QKeySequence& k : keys)
      if (k == key) return item;
  return MenuItem::None;
}

namespace {

void EscapeKey(Editor& ed, TextWindowView&, int, bool) {
  EndAssemblyEdit(ed);
  CancelPick(ed);
}
void ModeKey(Editor& ed, TextWindowView& textWindow, int key, bool) { SetWorkMode(ed, textWindow, QChar(key)); }
void ArrowKey(Editor& ed, TextWindowView&, int key, bool shift) {
  const int dir = key == Qt::Key_Left ? dLeft : key == Qt::Key_Up ? dUp : key == Qt::Key_Right ? dRight : dDown;
  HandleArrowKey(ed, dir, shift);
}
// The field back at its home position, as the window's resize step puts it.
void HomeKey(Editor& ed, TextWindowView&, int, bool) { ed.host().RequestResize(); }

// A key pressed with `shift` and `ctrl` is one that names `wanted`: Shift as
// it says (or either, `shiftFree`), Ctrl only for a key with Ctrl.
bool KeyMatches(int key, bool shift, bool ctrl, const QKeyCombination& wanted, bool shiftFree) {
  const Qt::KeyboardModifiers m = wanted.keyboardModifiers();
  if (wanted.key() != key) return false;
  if (m & Qt::ControlModifier) {
    if (!ctrl) return false;
  }
  return shiftFree || shift == bool(m & Qt::ShiftModifier);
}

}  // namespace

const std::vector<FieldKey>& FieldKeys() {
  static const std::vector<FieldKey> keys = {
      // Ends the assembly line's editing and cancels a pick.
      {Qt::Key_Escape, false, true, EscapeKey},
      // The working modes.
      {Qt::Key_D, true, false, ModeKey},
      {Qt::Key_G, true, false, ModeKey},
      {Qt::Key_U, true, false, ModeKey},
      // Move the selected scheme or line (with Shift, further).
      {Qt::Key_Left, false, true, ArrowKey},
      {Qt::Key_Up, false, true, ArrowKey},
      {Qt::Key_Right, false, true, ArrowKey},
      {Qt::Key_Down, false, true, ArrowKey},
      {Qt::Key_Home, false, true, HomeKey},
  };
  return keys;
}

const FieldKey* FindFieldKey(int key, bool shift, bool ctrl) {
  for (const FieldKey& k : FieldKeys())
    if (KeyMatches(key, shift, ctrl, QKeyCombination(k.shift ? Qt::ShiftModifier : Qt::NoModifier, k.key),
                   k.shiftFree))
      return &k;
  return nullptr;
}

std::vector<MenuItem> FieldMenuItemsOfKey(int key, bool shift, bool ctrl) {
  std::vector<MenuItem> items;
  for (const MenuEntry& e : MenuEntries()) {
    if (!e.keys || MenuRoot(e.item) != MenuItem::FieldMenu) continue;
    for (const QKeySequence& k : MenuKeys(e))
      if (k.count() == 1 && KeyMatches(key, shift, ctrl, k[0], false)) {
        items.push_back(e.item);
        break;
      }
  }
  return items;
}

bool RunFieldMenuKey(Editor& ed, TextWindowView& textWindow, int key, bool shift, bool ctrl) {
  if (!ed.doc.CurrentSheet || !ContextMenuMayOpen(ed)) return false;
  const std::vector<MenuItem> items = FieldMenuItemsOfKey(key, shift, ctrl);
  if (items.empty()) return false;
  const int selPart = ed.selection.SelPart;
  const MenuState st = ContextMenuState(ed);
  for (MenuItem item : items) {
    const auto it = st.items.find(item);
    if (it == st.items.end() || !it->second.visible || !it->second.enabled) continue;
    // As when the context menu opens: the text in the text window is stored
    // and the window hides, so it cannot go on showing what was changed.
    if (textWindow.Visible()) LeaveTextWindow(ed, textWindow);
    return RunMenuCommand(ed, textWindow, item);
  }
  ed.selection.SelPart = selPart;  // nothing ran: the text target stays
  return false;
}

bool RunDeleteKey(Editor& ed, TextWindowView& textWindow, bool shift) {
  return RunFieldMenuKey(ed, textWindow, Qt::Key_Delete, shift, false);
}

bool RunBufferKey(Editor& ed, TextWindowView& textWindow, int key) {
  if (key != Qt::Key_C && key != Qt::Key_X && key != Qt::Key_V) return false;
  return RunFieldMenuKey(ed, textWindow, key, false, true);
}

}  // namespace vlm
