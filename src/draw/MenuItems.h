#pragma once
// Every item of the main menu and of the graphics field's context menu: one
// enumerator each, and one table (MenuEntries) with what a person sees of the
// item: its caption, the menu it stands in, its shape, its hint and its keys,
// in display order. The window builds both menus from the table; the rules
// that show, enable and tick items (src/commands/MenuRules.cpp) and the
// table of commands behind them (src/commands/MenuCommands.cpp) are keyed by
// the same enumerators.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <vector>

namespace vlm {

enum class MenuItem : int {
  None,
  // The two roots: the window's menu bar and the field's context menu.
  MenuBar,
  FieldMenu,
  // "Файл"
  FileMenu,
  NewSheet,
  OpenSheet,
  SaveCopy,
  SaveCopyAs,
  ToggleReadOnly,
  LoadTextFileToBuffer,
  BufferToTextWindow,
  ExportPng,
  ExportSvg,
  ExportPdf,
  ExportOutline,
  Print,
  TextWindowToFile,
  CollectAssembly,
  // The sheets opened or saved last, newest first
  RecentSheet1,
  RecentSheet2,
  RecentSheet3,
  RecentSheet4,
  RecentSheet5,
  RecentSheet6,
  RecentSheet7,
  RecentSheet8,
  RecentSheet9,
  RecentSheet10,
  Exit,
  // "Правка"
  EditMenu,
  ToggleEditing,
  ToggleMarkEditing,
  ToggleDrawingStyle,
  ToggleIdentOrNumber,
  ToggleNotes,
  ToggleAssemblyLine,
  FindInField,
  FindInTextWindow,
  ClearMarks,
  ChooseFont,
  DefaultFont,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  // Copies and icon sizes on the menu bar
  EarlierCopy,
  CopyMenu,
  GoToCopy,
  CopyToTop,
  DeleteCopy,
  DeleteCopies,
  DeletePastCopies,
  LaterCopy,
  NarrowIcon,
  WidenIcon,
  ShiftIconLeft,
  ShiftIconRight,
  Help,
  // "Точка ввода: вставить"
  InsertMenu,
  InsertComment,
  InsertAction,
  InsertInsertion,
  InsertShelf,
  InsertInput,
  InsertOutput,
  InsertGnomeComment,
  InsertMemory,
  InsertFramedText,
  InsertUnframedText,
  InsertTextAssembly,
  InsertSeparatorBranching,
  InsertFork,
  InsertSwitch,
  InsertLoop,
  InsertSwitchingLoop,
  InsertForLoop,
  InsertSeparatorRealTime,
  InsertParallelProcess,
  InsertTimerStart,
  InsertPause,
  InsertWaitLoop,
  InsertPeriod,
  // "Икона: присоединить"
  AttachMenu,
  AddCaseRight,
  AddBranchRight,
  AddBranchEntry,
  AttachParameters,
  AttachLeftComment,
  AttachRightComment,
  AttachTimerSync,
  // "Операция"
  OperationMenu,
  SwapQuestionExits,
  SwapForkExits,
  ToggleActionInsertion,
  ToggleProcedureFunction,
  ChooseAddressBranch,
  SwapBranchRight,
  ReplantLiana,
  GroundLiana,
  OperationSeparator,
  ToggleTextFrame,
  EditAssemblyLine,
  // The context menu's own items
  InsertPrimitive,
  InsertSilhouette,
  InsertGnome,
  SchemeSeparator,
  Refresh,
  ToggleSchemeFrame,
  DeletionSeparator,
  DeleteScheme,
  CutScheme,
  CopyScheme,
  PasteScheme,
  DeleteIcon,
  DeleteQuestionAndBottomExit,
  CutBlock,
  CopyBlock,
  PasteBlock,
  Count
};

enum class MenuShape { Command, Checkable, Submenu, Separator };

struct MenuEntry {
  MenuItem item;
  const char* name;     // the enumerator's name (the object name in the window)
  MenuItem parent;      // the submenu or root it stands in
  MenuShape shape;
  const char* caption;  // empty for a separator
  const char* hint;     // tool tip, or nullptr
  // The item's keys, as QKeySequence::PortableText, several separated by
  // "; " ("Ctrl+Shift+Z; Ctrl+Y"), or nullptr. An item of the menu bar is
  // chosen by its keys anywhere in the window; the keys of an item of the
  // context menu are shown beside it and act on the graphics field, where a
  // key runs the first of its items (in this order) shown and enabled now.
  const char* keys = nullptr;
};

// Both menus in display order: every submenu before its items.
const std::vector<MenuEntry>& MenuEntries();
// The entry of the item; nullptr for None, the roots and Count.
const MenuEntry* FindMenuEntry(MenuItem item);
// The menu or root the item stands in; None for an item without an entry.
MenuItem MenuParent(MenuItem item);
// The items standing directly in `menu`, in display order.
std::vector<MenuItem> MenuChildren(MenuItem menu);

// The keys of the item (none for an item without keys).
QList<QKeySequence> MenuKeys(const MenuEntry& entry);
// The outermost menu the item stands in: MenuBar or FieldMenu (None when unknown).
MenuItem MenuRoot(MenuItem item);

// The items of the recent sheets: RecentSheetItem(0) is RecentSheet1.
constexpr int kRecentSheetItems = 10;
MenuItem RecentSheetItem(int index);

}  // namespace vlm
