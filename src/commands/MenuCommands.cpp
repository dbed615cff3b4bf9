#include "commands/MenuCommands.h"

#include <algorithm>
#include <iterator>
#include <functional>
#include <map>

#include "commands/Assembly.h"
#include "commands/Attach.h"
#include "commands/ContextMenuRules.h"
#include "commands/Deletion.h"
#include "commands/GraphicBuffer.h"
#include "commands/Insertion.h"
#include "commands/Manual.h"
#include "commands/Search.h"
#include "commands/Operations.h"
#include "commands/Outline.h"
#include "commands/PickHooks.h"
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

using Command = std::function<void(Editor&, TextWindowView&)>;

const std::map<MenuItem, Command>& Commands() {
  static const std::map<MenuItem, Command> table = [] {
    std::map<MenuItem, Command> t = {
        // "Файл"
        {MenuItem::NewSheet, [](Editor& ed, TextWindowView&) { NewSheet(ed); }},
        {MenuItem::OpenSheet, [](Editor& ed, TextWindowView&) { OpenSheet(ed); }},
        {MenuItem::SaveCopy, [](Editor& ed, TextWindowView&) { SaveCopy(ed); }},
        {MenuItem::SaveCopyAs, [](Editor& ed, TextWindowView&) { SaveCopyAs(ed); }},
        {MenuItem::ToggleReadOnly, [](Editor& ed, TextWindowView&) { ToggleReadOnly(ed, SheetFileReadOnly(ed)); }},
        {MenuItem::LoadTextFileToBuffer, [](Editor& ed, TextWindowView& textWindow) { LoadTextFileToBuffer(ed, textWindow); }},
        {MenuItem::BufferToTextWindow, [](Editor& ed, TextWindowView& textWindow) { BufferToTextWindow(ed, textWindow); }},
        {MenuItem::ExportOutline, [](Editor& ed, TextWindowView&) { SaveSheetOutline(ed); }},
        {MenuItem::TextWindowToFile, [](Editor& ed, TextWindowView& textWindow) { TextWindowToFile(ed, textWindow); }},
        {MenuItem::CollectAssembly,
         [](Editor& ed, TextWindowView& textWindow) { CollectAndRunAssembly(ed, textWindow); }},
        // "Правка"
        {MenuItem::ToggleEditing, [](Editor& ed, TextWindowView&) { ToggleEditing(ed); }},
        {MenuItem::ToggleMarkEditing, [](Editor& ed, TextWindowView&) { ToggleMarkEditing(ed); }},
        {MenuItem::ToggleDrawingStyle, [](Editor& ed, TextWindowView&) { ToggleDrawingStyle(ed); }},
        {MenuItem::ToggleIdentOrNumber, [](Editor& ed, TextWindowView&) { ToggleIdentOrNumber(ed); }},
        {MenuItem::ToggleNotes, [](Editor& ed, TextWindowView&) { ToggleNotes(ed); }},
        {MenuItem::ToggleAssemblyLine, [](Editor& ed, TextWindowView&) { ToggleAssemblyLine(ed); }},
        {MenuItem::FindInField, [](Editor& ed, TextWindowView& textWindow) { OpenFindInField(ed, textWindow); }},
        {MenuItem::FindInTextWindow, [](Editor& ed, TextWindowView& textWindow) { OpenFindInTextWindow(ed, textWindow); }},
        {MenuItem::ClearMarks, [](Editor& ed, TextWindowView&) { ClearMarks(ed); }},
        {MenuItem::DefaultFont,
         [](Editor& ed, TextWindowView& textWindow) { ApplyFont(ed, true, QFont(), textWindow.HasFocus()); }},
        {MenuItem::ZoomIn, [](Editor& ed, TextWindowView&) { ZoomIn(ed); }},
        {MenuItem::ZoomOut, [](Editor& ed, TextWindowView&) { ZoomOut(ed); }},
        {MenuItem::ZoomReset, [](Editor& ed, TextWindowView&) { ZoomReset(ed); }},
        {MenuItem::Help, [](Editor& ed, TextWindowView&) { OpenManual(ed); }},
        // Copies
        {MenuItem::EarlierCopy, [](Editor& ed, TextWindowView&) { EarlierCopy(ed); }},
        {MenuItem::LaterCopy, [](Editor& ed, TextWindowView&) { LaterCopy(ed); }},
        {MenuItem::GoToCopy, [](Editor& ed, TextWindowView& textWindow) { ListCopiesToGo(ed, textWindow); }},
        {MenuItem::CopyToTop, [](Editor& ed, TextWindowView&) { CopyToTop(ed); }},
        {MenuItem::DeleteCopy, [](Editor& ed, TextWindowView&) { DeleteCurrentCopy(ed); }},
        {MenuItem::DeleteCopies, [](Editor& ed, TextWindowView& textWindow) { ListCopiesToDelete(ed, textWindow); }},
        {MenuItem::DeletePastCopies, [](Editor& ed, TextWindowView&) { DeletePastCopies(ed); }},
        // Icon sizes
        {MenuItem::NarrowIcon, [](Editor& ed, TextWindowView&) { NarrowIcon(ed); }},
        {MenuItem::WidenIcon, [](Editor& ed, TextWindowView&) { WidenIcon(ed); }},
        {MenuItem::ShiftIconLeft, [](Editor& ed, TextWindowView&) { ShiftIconLeft(ed); }},
        {MenuItem::ShiftIconRight, [](Editor& ed, TextWindowView&) { ShiftIconRight(ed); }},
        // The context menu
        {MenuItem::InsertPrimitive, [](Editor& ed, TextWindowView&) { InsertScheme(ed, MenuItem::InsertPrimitive); }},
        {MenuItem::InsertSilhouette,
         [](Editor& ed, TextWindowView&) { InsertScheme(ed, MenuItem::InsertSilhouette); }},
        {MenuItem::InsertGnome, [](Editor& ed, TextWindowView&) { InsertScheme(ed, MenuItem::InsertGnome); }},
        {MenuItem::DeleteScheme, [](Editor& ed, TextWindowView&) { DeleteScheme(ed); }},
        {MenuItem::ToggleSchemeFrame, [](Editor& ed, TextWindowView&) { ToggleSchemeFrame(ed); }},
        {MenuItem::ToggleTextFrame, [](Editor& ed, TextWindowView&) { ToggleTextFrame(ed); }},
        // The graphic buffer
        {MenuItem::CutScheme, [](Editor& ed, TextWindowView&) { CutScheme(ed); }},
        {MenuItem::CopyScheme, [](Editor& ed, TextWindowView&) { CopyScheme(ed); }},
        {MenuItem::PasteScheme, [](Editor& ed, TextWindowView&) { PasteScheme(ed); }},
        {MenuItem::CutBlock, [](Editor& ed, TextWindowView&) { CutBlockCommand(ed); }},
        {MenuItem::CopyBlock, [](Editor& ed, TextWindowView&) { CopyBlockCommand(ed); }},
        {MenuItem::PasteBlock, [](Editor& ed, TextWindowView&) { PasteBlock(ed); }},
        {MenuItem::DeleteIcon, [](Editor& ed, TextWindowView&) { DeleteSelectedIcon(ed, false); }},
        {MenuItem::DeleteQuestionAndBottomExit, [](Editor& ed, TextWindowView&) { DeleteSelectedIcon(ed, true); }},
        // "Икона: присоединить"
        {MenuItem::AddCaseRight, [](Editor& ed, TextWindowView&) { AttachCaseRight(ed); }},
        {MenuItem::AddBranchRight, [](Editor& ed, TextWindowView&) { AttachBranchRight(ed); }},
        {MenuItem::AddBranchEntry, [](Editor& ed, TextWindowView&) { AttachBranchEntry(ed); }},
        {MenuItem::AttachParameters, [](Editor& ed, TextWindowView&) { AttachParameters(ed); }},
        {MenuItem::AttachLeftComment, [](Editor& ed, TextWindowView&) { AttachLeftComment(ed); }},
        {MenuItem::AttachRightComment, [](Editor& ed, TextWindowView&) { AttachRightComment(ed); }},
        {MenuItem::AttachTimerSync, [](Editor& ed, TextWindowView&) { AttachTimerSync(ed); }},
        // "Операция" and "Обновить"
        {MenuItem::SwapQuestionExits, [](Editor& ed, TextWindowView&) { SwapQuestionExits(ed); }},
        {MenuItem::SwapForkExits, [](Editor& ed, TextWindowView&) { StartPick(ed, PickCommand::SwapForkExits); }},
        {MenuItem::ToggleActionInsertion, [](Editor& ed, TextWindowView&) { ToggleActionInsertion(ed); }},
        {MenuItem::ToggleProcedureFunction, [](Editor& ed, TextWindowView&) { ToggleProcedureFunction(ed); }},
        {MenuItem::ChooseAddressBranch, [](Editor& ed, TextWindowView&) { StartPick(ed, PickCommand::BranchForAddress); }},
        {MenuItem::SwapBranchRight, [](Editor& ed, TextWindowView&) { SwapBranchRight(ed); }},
        {MenuItem::ReplantLiana, [](Editor& ed, TextWindowView&) { StartPick(ed, PickCommand::ReplantLiana); }},
        {MenuItem::GroundLiana, [](Editor& ed, TextWindowView&) { StartPick(ed, PickCommand::GroundLiana); }},
        {MenuItem::Refresh, [](Editor& ed, TextWindowView&) { RefreshSheet(ed); }},
        {MenuItem::EditAssemblyLine, [](Editor& ed, TextWindowView&) { StartAssemblyEdit(ed); }},
    };
    for (int i = 0; i < kRecentSheetItems; ++i) {
      // Plain functions: one per item, each knowing its index.
      static const Command open[kRecentSheetItems] = {
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 0); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 1); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 2); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 3); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 4); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 5); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 6); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 7); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 8); },
          [](Editor& ed, TextWindowView&) { OpenRecentSheet(ed, 9); },
      };
      t[RecentSheetItem(i)] = open[i];
    }
    // "Копию в графический файл (...)": one item per export format.
    for (const ExportFormat& f : ExportFormats())
      t[f.menuItem] = [save = f.saveBeside](Editor& ed, TextWindowView&) { save(ed); };
    return t;
  }();
  return table;
}

bool IsInsertionItem(MenuItem item) { return MenuParent(item) == MenuItem::InsertMenu; }

// The items that save the sheet (as a sheet file; the pictures are the export
// formats' items), put another sheet or copy in its place, close it, or walk
// and prune its copies. What was typed in the text window belongs to the sheet
// they act on.
const MenuItem kStoreTypedTextFirst[] = {
    MenuItem::NewSheet,     MenuItem::OpenSheet,     MenuItem::SaveCopy,     MenuItem::SaveCopyAs,
    MenuItem::Print,
    MenuItem::RecentSheet1, MenuItem::RecentSheet2,  MenuItem::RecentSheet3, MenuItem::RecentSheet4,
    MenuItem::RecentSheet5, MenuItem::RecentSheet6,  MenuItem::RecentSheet7, MenuItem::RecentSheet8,
    MenuItem::RecentSheet9, MenuItem::RecentSheet10, MenuItem::Exit,         MenuItem::EarlierCopy,
    MenuItem::LaterCopy,    MenuItem::GoToCopy,      MenuItem::CopyToTop,    MenuItem::DeleteCopy,
    MenuItem::DeleteCopies, MenuItem::DeletePastCopies,
};

}  // namespace

bool StoresTypedTextFirst(MenuItem item) {
  return ExportFormatOfMenuItem(item) != nullptr ||
         std::find(std::begin(kStoreTypedTextFirst), std::end(kStoreTypedTextFirst), item) !=
         std::end(kStoreTypedTextFirst);
}

void BeforeMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item) {
  if (!StoresTypedTextFirst(item) || !textWindow.Visible()) return;
  // A list of copies acts only when the user leaves it; here it just closes.
  if (ed.SelPart == spCopyGoTo || ed.SelPart == spCopyDelete) ed.SelPart = spNone;
  LeaveTextWindow(ed, textWindow);
}

bool HasMenuCommand(MenuItem item) {
  if (IsInsertionItem(item)) return FindMenuEntry(item)->shape == MenuShape::Command;
  return Commands().count(item) > 0;
}

const std::vector<std::pair<MenuItem, QList<QKeySequence>>>& MenuShortcuts() {
  static const std::vector<std::pair<MenuItem, QList<QKeySequence>>> keys = {
      {MenuItem::OpenSheet, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
      {MenuItem::SaveCopy, {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {MenuItem::EarlierCopy, {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {MenuItem::LaterCopy, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
      {MenuItem::FindInField, {QKeySequence(Qt::CTRL | Qt::Key_F)}},
      {MenuItem::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
      {MenuItem::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
      {MenuItem::ZoomReset, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
      {MenuItem::Help, {QKeySequence(Qt::Key_F1)}},
  };
  return keys;
}

bool RunMenuCommand(Editor& ed, TextWindowView& textWindow, MenuItem item) {
  if (!HasMenuCommand(item)) return false;
  BeforeMenuCommand(ed, textWindow, item);
  if (IsInsertionItem(item)) {
    InsertAtEntryPoint(ed, item);
    return true;
  }
  Commands().at(item)(ed, textWindow);
  return true;
}

bool RunDeleteKey(Editor& ed, TextWindowView& textWindow, bool shift) {
  if (!ed.CurrentSheet || !ContextMenuMayOpen(ed)) return false;
  MenuItem item = MenuItem::DeleteIcon;
  if (shift)
    item = MenuItem::DeleteQuestionAndBottomExit;
  else if (ed.SelKind == selScheme)
    item = MenuItem::DeleteScheme;
  const MenuState st = ContextMenuState(ed);
  const auto it = st.items.find(item);
  if (it == st.items.end() || !it->second.visible || !it->second.enabled) return false;
  // As when the context menu opens: the text in the text window is stored
  // and the window hides, so it cannot go on showing what was deleted.
  if (textWindow.Visible()) LeaveTextWindow(ed, textWindow);
  return RunMenuCommand(ed, textWindow, item);
}

bool RunBufferKey(Editor& ed, TextWindowView& textWindow, int key) {
  if (!ed.CurrentSheet || !ContextMenuMayOpen(ed)) return false;
  MenuItem items[2];
  switch (key) {
    case Qt::Key_C: items[0] = MenuItem::CopyScheme, items[1] = MenuItem::CopyBlock; break;
    case Qt::Key_X: items[0] = MenuItem::CutScheme, items[1] = MenuItem::CutBlock; break;
    case Qt::Key_V: items[0] = MenuItem::PasteScheme, items[1] = MenuItem::PasteBlock; break;
    default: return false;
  }
  const int selPart = ed.SelPart;
  const MenuState st = ContextMenuState(ed);
  for (MenuItem item : items) {
    const auto it = st.items.find(item);
    if (it == st.items.end() || !it->second.visible || !it->second.enabled) continue;
    // As when the context menu opens: the text window stores its text and hides.
    if (textWindow.Visible()) LeaveTextWindow(ed, textWindow);
    return RunMenuCommand(ed, textWindow, item);
  }
  ed.SelPart = selPart;  // nothing ran: the text target stays
  return false;
}

}  // namespace vlm
