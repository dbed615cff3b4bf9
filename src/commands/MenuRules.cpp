#include "commands/MenuRules.h"

#include <QFileInfo>

#include "commands/ContextMenuRules.h"
#include "draw/ImageExport.h"
#include "model/Kinds.h"
#include "model/Ops.h"

namespace vlm {

struct MenuFacts {
  const Editor& ed;
  // The menu bar's.
  bool free = false;      // no two-click command waits, no assembly line is edited
  bool open = false;      // a sheet is open
  bool exists = false;    // its file exists
  bool readOnly = false;  // its file exists and its owner may not write it
  int wm = wmFull;
  bool m01 = false;              // "Кобальт" or "Учеба"
  bool m02 = false;              // "Кобальт" or "Демонстрация"
  const Icon* icon = nullptr;    // the selected icon, when an icon is selected
  // The context menu's.
  int S = selNone;               // what is selected
  Icon* I = nullptr;             // the selected icon field, whatever is selected
  int K = 0;                     // its kind
  bool hasScheme = false;        // the scheme counts only when it or something in it is selected
  int D = -1;                    // the scheme's kind
  bool A = false;                // an assembly line is edited
  int B = 0;                     // what the graphic buffer holds
  bool onIcon = false, onEntry = false;
  bool chain = false, chainFull = false, silh = false, silhFull = false, gnome = false, gnomeFull = false;
};

namespace {

MenuFacts FactsOf(const Editor& ed) {
  MenuFacts f{ed};
  f.free = NoCommandPending(ed);
  f.open = ed.selection.SelKind != selNone;
  f.exists = ed.doc.CurrentSheet && !ed.doc.CurrentSheet->FileName.isEmpty() &&
             QFileInfo(ed.doc.CurrentSheet->FileName).isFile();
  f.readOnly = f.exists && !(QFileInfo(ed.doc.CurrentSheet->FileName).permissions() & QFileDevice::WriteOwner);
  f.wm = ed.view.WorkMode;
  f.m01 = f.wm == wmFull || f.wm == wmStudy;
  f.m02 = f.wm == wmFull || f.wm == wmDemo;
  f.icon = ed.selection.SelKind == selIcon ? ed.selection.SelIcon : nullptr;

  f.S = ed.selection.SelKind;
  f.I = ed.selection.SelIcon;
  f.K = f.I ? f.I->Kind : 0;
  f.hasScheme = f.S != selSheet && ed.selection.SelScheme;
  f.D = f.hasScheme ? ed.selection.SelScheme->Kind : -1;
  f.A = ed.edit.AssemblyEditIcon != nullptr;
  f.B = ed.buffer.BufferContent;
  f.onIcon = f.S == selIcon && f.I;
  f.onEntry = f.S == selEntryRight || f.S == selEntryBelow;
  f.chain = f.hasScheme && (f.D == skPrimitive || f.D == skSilhouette);
  f.chainFull = f.chain && f.wm == wmFull;
  f.silh = f.hasScheme && f.D == skSilhouette;
  f.silhFull = f.silh && f.wm == wmFull;
  f.gnome = f.hasScheme && f.D == skGnome;
  f.gnomeFull = f.gnome && f.wm == wmFull;
  return f;
}

MenuItemState State(bool visible, bool enabled, bool checked = false, const QString& caption = {}) {
  MenuItemState st;
  st.visible = visible;
  st.enabled = enabled;
  st.checked = checked;
  st.caption = caption;
  return st;
}

bool IsKind(const Icon* e, int k) { return e && e->Kind == k; }

// A rule written as State's arguments (shown, enabled, ticked, caption) over
// the facts `f`; `item` is the item asked for.
#define RULE(...) [](const MenuFacts& f, MenuItem item) { (void)f, (void)item; return State(__VA_ARGS__); }

// The rules of the icon sizes and of the context menu's delete and block items.
bool NarrowsIcon(const MenuFacts& f) { return f.free && f.icon && f.icon->Kind != ikEnd && EditAllowed(f.ed); }
bool ShiftsIcon(const MenuFacts& f) { return NarrowsIcon(f) && CanShift(f.icon->Kind); }
bool SchemeItemsShown(const MenuFacts& f) { return (f.S == selSheet || f.S == selScheme) && !f.A; }
bool DeleteShown(const MenuFacts& f) { return f.S >= selNode && f.S <= selEntryBelow && !f.A; }
bool BlocksShown(const MenuFacts& f) { return !SchemeItemsShown(f) && !f.A; }
bool BlockCut(const MenuFacts& f) {
  return f.S == selEntryBelow || (f.onIcon && (IsPlainKind(f.K) || IsGnomeKind(f.K)));
}

// "Ветвь: поменять с правой": the branch stands below a node whose right
// neighbour heads a branch ending in a node, and whose left neighbour heads a
// branch too.
bool SwapsBranchRight(const MenuFacts& f) {
  if (!f.onIcon || f.K != ikBranch || !f.I->Up) return false;
  Icon* above = f.I->Up;
  Icon* r = above->Right;
  Icon* last = r ? WalkToEnd(r, dDown) : nullptr;
  return r && IsKind(r->Down, ikBranch) && IsKind(last, ikNode) && above->Left && IsKind(above->Left->Down, ikBranch);
}

MenuItemState RecentSheetState(const MenuFacts& f, MenuItem item) {
  const int i = int(item) - int(MenuItem::RecentSheet1);
  const QStringList& recent = f.ed.settings.RecentSheets;
  const bool shown = i < recent.size();
  MenuItemState st = State(shown, shown, false, shown ? RecentSheetCaption(i, recent[i]) : QString());
  // A sheet whose file is gone is shown grey, still chosen.
  if (shown) st.dimmed = !QFileInfo(recent[i]).isFile();
  return st;
}

std::vector<MenuRuleEntry> BuildRules() {
  std::vector<MenuRuleEntry> t = {
      // "Файл"
      {MenuItem::FileMenu, RULE(true, f.free)},
      {MenuItem::NewSheet, RULE(f.m01, f.ed.view.ChangeChecked)},
      {MenuItem::OpenSheet, RULE(true, true)},
      {MenuItem::SaveCopy, RULE(f.m01, f.open && EditAllowed(f.ed) && f.exists)},
      {MenuItem::SaveCopyAs, RULE(f.m01, f.open)},
      {MenuItem::ToggleReadOnly, RULE(f.wm == wmFull, f.open && EditAllowed(f.ed) && f.exists, f.readOnly)},
      {MenuItem::LoadTextFileToBuffer, RULE(f.m02, true)},
      {MenuItem::BufferToTextWindow,
       RULE(f.m02, true, false,
            f.ed.text.TextBufferIsFile ? QStringLiteral("Буфер-файл в окно") : QStringLiteral("Буфер-текст в окно"))},
      {MenuItem::ExportOutline, RULE(true, f.open && f.exists)},
      {MenuItem::Print, RULE(true, f.open)},
      {MenuItem::TextWindowToFile, RULE(f.m02, f.ed.settings.TextWindowVisible)},
      {MenuItem::CollectAssembly,
       RULE(f.m02, f.icon && f.icon->Kind == ikTextAssembly, false,
            f.wm == wmDemo ? QStringLiteral("Сборка текста: собрать")
                           : QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"))},
      {MenuItem::Exit, RULE(true, true)},
      // "Правка"
      {MenuItem::EditMenu, RULE(true, f.free)},
      {MenuItem::ToggleEditing, RULE(f.wm == wmFull, true, f.ed.view.ChangeChecked)},
      {MenuItem::ToggleMarkEditing, RULE(f.m02, true, f.ed.view.MarksChecked)},
      {MenuItem::ToggleDrawingStyle, RULE(true, true, f.ed.view.PosterStyle)},
      {MenuItem::ToggleIdentOrNumber, RULE(f.m02, true, f.ed.view.IdentChecked)},
      {MenuItem::ToggleNotes, RULE(f.m02, true, f.ed.view.NotesChecked)},
      {MenuItem::ToggleAssemblyLine, RULE(f.m02, true, f.ed.view.AssemblyLineChecked)},
      // Ticked: the search the open find dialog serves.
      {MenuItem::FindInField,
       RULE(true, f.open, f.ed.search.FindDialog == FindDialogState::InField,
            f.ed.view.NotesChecked ? QStringLiteral("Найти в поле графики и в тексте примечаний")
                                   : QStringLiteral("Найти в поле графики"))},
      {MenuItem::FindInTextWindow,
       RULE(true, f.ed.settings.TextWindowVisible, f.ed.search.FindDialog == FindDialogState::InTextWindow)},
      {MenuItem::ClearMarks,
       RULE(f.m02, f.ed.view.MarksChecked && (f.S == selSheet || f.S == selScheme))},
      {MenuItem::ChooseFont, RULE(true, true)},
      {MenuItem::DefaultFont, RULE(true, true)},
      {MenuItem::ZoomIn, RULE(true, f.ed.view.ZoomPercent < ZoomMax)},
      {MenuItem::ZoomOut, RULE(true, f.ed.view.ZoomPercent > ZoomMin)},
      // Also at 100 %: it brings the field back to its home position.
      {MenuItem::ZoomReset, RULE(true, true)},
      // "<<", "Копия", ">>"
      {MenuItem::EarlierCopy,
       RULE(true, f.free && f.ed.history.FirstCopy > 0 && f.ed.history.FirstCopy < f.ed.history.CurrentCopy)},
      {MenuItem::CopyMenu, RULE(true, f.free)},
      {MenuItem::GoToCopy, RULE(true, true)},
      {MenuItem::CopyToTop, RULE(true, f.ed.history.LastCopy >= f.ed.history.CurrentCopy)},
      {MenuItem::DeleteCopy, RULE(true, f.open)},
      {MenuItem::DeleteCopies, RULE(true, true)},
      {MenuItem::DeletePastCopies, RULE(true, true)},
      // Also on after a copy could not be read (no sheet, but a copy position
      // below the top), so the walk can go on past a damaged copy.
      {MenuItem::LaterCopy, RULE(true, f.free && (f.open || f.ed.history.CurrentCopy <= f.ed.history.LastCopy))},
      // Icon sizes
      {MenuItem::NarrowIcon, RULE(f.m01, NarrowsIcon(f))},
      {MenuItem::WidenIcon, RULE(f.m01, NarrowsIcon(f))},
      {MenuItem::ShiftIconLeft, RULE(true, ShiftsIcon(f))},
      {MenuItem::ShiftIconRight, RULE(true, ShiftsIcon(f))},
      {MenuItem::Help, RULE(true, true)},

      // The context menu: separators, submenus, schemes and the sheet.
      {MenuItem::OperationSeparator, RULE(true, true)},
      {MenuItem::InsertSeparatorBranching, RULE(true, true)},
      {MenuItem::InsertSeparatorRealTime, RULE(true, true)},
      {MenuItem::SchemeSeparator, RULE(true, true)},
      {MenuItem::DeletionSeparator, RULE(true, true)},
      {MenuItem::InsertMenu, RULE(f.S != selSheet && !f.A, f.onEntry)},
      {MenuItem::AttachMenu, RULE(f.S != selSheet && !f.A, f.S == selIcon)},
      {MenuItem::OperationMenu, RULE(f.S != selSheet && !f.A, f.S == selIcon || f.onEntry)},
      {MenuItem::InsertSilhouette, RULE(f.S == selSheet && !f.A, true)},
      {MenuItem::InsertPrimitive, RULE(f.S == selSheet && !f.A, true)},
      {MenuItem::InsertGnome, RULE(f.S == selSheet && !f.A, true)},
      {MenuItem::Refresh, RULE(!f.A, true)},
      {MenuItem::ToggleSchemeFrame, RULE(true, f.S == selScheme && !f.A)},
      {MenuItem::DeleteScheme, RULE(SchemeItemsShown(f), f.S == selScheme)},
      {MenuItem::CutScheme, RULE(SchemeItemsShown(f), f.S == selScheme)},
      {MenuItem::CopyScheme, RULE(SchemeItemsShown(f), f.S == selScheme)},
      {MenuItem::PasteScheme, RULE(SchemeItemsShown(f), f.B == 1 && f.S == selSheet)},
      // The delete items: the caption names the kind deleted.
      {MenuItem::DeleteIcon,
       RULE(DeleteShown(f), f.onIcon, false,
            !DeleteShown(f) ? QString() : f.onIcon ? DeleteItemCaption(f.K) : QStringLiteral("Икона: удалить"))},
      {MenuItem::DeleteQuestionAndBottomExit, RULE(DeleteShown(f) && f.onIcon && f.K == ikQuestion, true)},
      // Blocks, where the scheme items are not shown.
      {MenuItem::CutBlock, RULE(BlocksShown(f), BlockCut(f))},
      {MenuItem::CopyBlock, RULE(BlocksShown(f), BlockCut(f))},
      {MenuItem::PasteBlock,
       RULE(BlocksShown(f),
            (f.B == 2 && (f.D == skPrimitive || f.D == skSilhouette) &&
             (f.onEntry || (f.onIcon && IsPlainKind(f.K)))) ||
                (f.B == 3 && f.D == skGnome && (f.onIcon || f.S == selEntryBelow)))},
      // "Точка ввода: вставить": by the scheme's kind and the working mode.
      {MenuItem::InsertComment, RULE(f.chain, true)},
      {MenuItem::InsertAction, RULE(f.chain, true)},
      {MenuItem::InsertInsertion, RULE(f.chain, true)},
      {MenuItem::InsertFork, RULE(f.chain, true)},
      {MenuItem::InsertSwitch, RULE(f.chain, true)},
      {MenuItem::InsertLoop, RULE(f.chain, true)},
      {MenuItem::InsertShelf, RULE(f.chainFull, true)},
      {MenuItem::InsertInput, RULE(f.chainFull, true)},
      {MenuItem::InsertOutput, RULE(f.chainFull, true)},
      {MenuItem::InsertSwitchingLoop, RULE(f.chainFull, true)},
      {MenuItem::InsertForLoop, RULE(f.chainFull, true)},
      {MenuItem::InsertParallelProcess, RULE(f.chainFull, true)},
      {MenuItem::InsertTimerStart, RULE(f.chainFull, true)},
      {MenuItem::InsertWaitLoop, RULE(f.chainFull, true)},
      {MenuItem::InsertPeriod, RULE(f.chainFull, true)},
      {MenuItem::InsertPause, RULE(f.chain && f.wm != wmDemo, true)},
      {MenuItem::InsertGnomeComment, RULE(f.gnome, true)},
      {MenuItem::InsertFramedText, RULE(f.gnome, true)},
      {MenuItem::InsertUnframedText, RULE(f.gnome, true)},
      {MenuItem::InsertMemory, RULE(f.gnome, true)},
      {MenuItem::InsertTextAssembly, RULE(f.gnome && f.wm != wmStudy, true)},
      // "Операция"
      {MenuItem::SwapQuestionExits, RULE(f.chain, f.onIcon && f.K == ikQuestion)},
      {MenuItem::SwapForkExits,
       RULE(f.chain, f.onIcon && f.K == ikQuestion && f.I->Right && f.I->Right->Down && !f.I->Right->Up)},
      {MenuItem::ToggleActionInsertion, RULE(f.chainFull, f.onIcon && (f.K == ikAction || f.K == ikInsertion))},
      {MenuItem::ToggleProcedureFunction, RULE(f.chainFull, f.onIcon && f.K == ikHeader)},
      {MenuItem::ChooseAddressBranch, RULE(f.silh, f.onIcon && f.K == ikAddress)},
      {MenuItem::SwapBranchRight, RULE(f.silhFull, SwapsBranchRight(f))},
      {MenuItem::ReplantLiana, RULE(f.chain, f.onEntry)},
      {MenuItem::GroundLiana, RULE(f.silh, f.S == selEntryBelow)},
      {MenuItem::ToggleTextFrame, RULE(f.gnome, f.onIcon && (f.K == ikText || f.K == ikFramedText))},
      {MenuItem::EditAssemblyLine, RULE(f.gnomeFull, f.onIcon && f.K == ikTextAssembly)},
      // "Икона: присоединить"
      {MenuItem::AddBranchRight, RULE(f.silh, f.onIcon && f.K == ikBranch)},
      {MenuItem::AddBranchEntry, RULE(f.silhFull, f.onIcon && f.K == ikBranch && f.I->Up && !f.I->Up->Up)},
      {MenuItem::AddCaseRight, RULE(f.chain, f.onIcon && f.K == ikCase)},
      {MenuItem::AttachParameters,
       RULE(f.chainFull, f.onIcon && (f.K == ikHeader || f.K == ikInsertion) && !f.I->Right)},
      {MenuItem::AttachLeftComment, RULE(f.wm == wmFull, f.onIcon && !f.I->Left)},
      {MenuItem::AttachRightComment, RULE(f.wm == wmFull, f.onIcon && !f.I->Right)},
      {MenuItem::AttachTimerSync, RULE(f.chainFull, f.onIcon && TakesTimerSync(f.K) && !f.I->Left)},
  };
  // The items that come as a list of their own: one entry each.
  for (int i = 0; i < kRecentSheetItems; ++i) t.push_back({RecentSheetItem(i), RecentSheetState});
  for (const ExportFormat& fmt : ExportFormats()) t.push_back({fmt.menuItem, RULE(true, f.open && f.exists)});
  return t;
}

#undef RULE

// The rules of the items under `root` (MenuBar or FieldMenu).
const std::vector<MenuRuleEntry>& RulesUnder(MenuItem root) {
  static const auto split = [] {
    std::pair<std::vector<MenuRuleEntry>, std::vector<MenuRuleEntry>> p;
    for (const MenuRuleEntry& r : MenuRules()) (MenuRoot(r.item) == MenuItem::FieldMenu ? p.second : p.first).push_back(r);
    return p;
  }();
  return root == MenuItem::FieldMenu ? split.second : split.first;
}

MenuState StateUnder(const MenuFacts& f, MenuItem root) {
  MenuState st;
  for (const MenuRuleEntry& r : RulesUnder(root)) st.items[r.item] = r.rule(f, r.item);
  return st;
}

}  // namespace

const std::vector<MenuRuleEntry>& MenuRules() {
  static const std::vector<MenuRuleEntry> table = BuildRules();
  return table;
}

const MenuRuleEntry* FindMenuRule(MenuItem item) {
  for (const MenuRuleEntry& r : MenuRules())
    if (r.item == item) return &r;
  return nullptr;
}

MenuState MainMenuState(const Editor& ed) {
  const MenuFacts f = FactsOf(ed);
  MenuState ms = StateUnder(f, MenuItem::MenuBar);
  ms.contextMenu = f.open && f.free && EditAllowed(ed);
  return ms;
}

MenuState ContextMenuState(Editor& ed) {
  MenuState st = StateUnder(FactsOf(ed), MenuItem::FieldMenu);
  ed.selection.SelPart = spNone;
  return st;
}

}  // namespace vlm
