#include "commands/ContextMenuRules.h"

#include "commands/TextWindow.h"
#include "model/Ops.h"

namespace vlm {

namespace {

bool IsKind(const Icon* e, int k) { return e && e->Kind == k; }

}  // namespace

QString DeleteItemCaption(int kind) {
  switch (DeleteRuleOf(kind)) {
    case DeleteRule::End: return QStringLiteral("Икона: \"Конец\" удалить, образовать бесконечный цикл");
    case DeleteRule::Question: return QStringLiteral("Икона: \"Вопрос\" и правый выход удалить");
    case DeleteRule::Memorizer: return QStringLiteral("Икона: \"Запоминатель\" удалить");
    default: return QStringLiteral("Икона: \"") + IconKindName(kind) + QStringLiteral("\" удалить");
  }
}

bool ContextMenuMayOpen(const Editor& ed) { return MainMenuState(ed).contextMenu; }

bool OpenFieldMenu(Editor& ed, TextWindowView& textWindow, MenuState* state) {
  if (!ContextMenuMayOpen(ed)) return false;
  if (textWindow.Visible()) LeaveTextWindow(ed, textWindow);
  *state = ContextMenuState(ed);
  return true;
}

MenuState ContextMenuState(Editor& ed) {
  MenuState st;
  auto set = [&st](MenuItem item, bool visible, bool enabled = true) {
    MenuItemState& it = st.items[item];
    it.visible = visible;
    it.enabled = enabled;
  };
  auto shown = [&st](MenuItem item) { return st.items[item].visible; };
  auto enabled = [&st](MenuItem item) { return st.items[item].enabled; };

  const int S = ed.selection.SelKind;
  Icon* I = ed.selection.SelIcon;
  const int K = I ? I->Kind : 0;
  // The scheme counts only when something inside it or the scheme itself is selected.
  const bool hasScheme = S != selSheet && ed.selection.SelScheme;
  const int D = hasScheme ? ed.selection.SelScheme->Kind : -1;
  const int M = ed.view.WorkMode;
  const bool A = ed.edit.AssemblyEditIcon != nullptr;
  const int B = ed.buffer.BufferContent;
  const bool onIcon = S == selIcon && I;
  const bool onEntry = S == selEntryRight || S == selEntryBelow;

  const bool chain = hasScheme && (D == skPrimitive || D == skSilhouette);
  const bool chainFull = chain && M == wmFull;
  const bool silh = hasScheme && D == skSilhouette;
  const bool silhFull = silh && M == wmFull;
  const bool gnome = hasScheme && D == skGnome;
  const bool gnomeFull = gnome && M == wmFull;

  for (MenuItem sep : {MenuItem::OperationSeparator, MenuItem::InsertSeparatorBranching, MenuItem::InsertSeparatorRealTime, MenuItem::SchemeSeparator, MenuItem::DeletionSeparator}) set(sep, true);

  // Top level and schemes.
  const bool subs = S != selSheet && !A;
  set(MenuItem::InsertMenu, subs, onEntry);
  set(MenuItem::AttachMenu, subs, S == selIcon);
  set(MenuItem::OperationMenu, subs, S == selIcon || onEntry);
  for (MenuItem n : {MenuItem::InsertSilhouette, MenuItem::InsertPrimitive, MenuItem::InsertGnome}) set(n, S == selSheet && !A);
  set(MenuItem::Refresh, !A);
  set(MenuItem::ToggleSchemeFrame, true, S == selScheme && !A);
  const bool sheetOrScheme = (S == selSheet || S == selScheme) && !A;
  set(MenuItem::DeleteScheme, sheetOrScheme, S == selScheme);
  set(MenuItem::CutScheme, sheetOrScheme, S == selScheme);
  set(MenuItem::CopyScheme, sheetOrScheme, S == selScheme);
  set(MenuItem::PasteScheme, sheetOrScheme, B == 1 && S == selSheet);

  // The delete item.
  const bool delShown = S >= selNode && S <= selEntryBelow && !A;
  const bool delEnabled = onIcon;
  set(MenuItem::DeleteIcon, delShown, delEnabled);
  set(MenuItem::DeleteQuestionAndBottomExit, delShown && delEnabled && K == ikQuestion);
  if (delShown)
    st.items[MenuItem::DeleteIcon].caption = delEnabled ? DeleteItemCaption(K) : QStringLiteral("Икона: удалить");

  // Blocks.
  const bool blocks = !shown(MenuItem::CutScheme) && !A;
  const bool blockEnabled = S == selEntryBelow || (onIcon && (IsPlainKind(K) || IsGnomeKind(K)));
  set(MenuItem::CutBlock, blocks, blockEnabled);
  set(MenuItem::CopyBlock, blocks, enabled(MenuItem::CutBlock));
  const bool pasteChain = B == 2 && (D == skPrimitive || D == skSilhouette) && (onEntry || (onIcon && IsPlainKind(K)));
  const bool pasteGnome = B == 3 && D == skGnome && (onIcon || S == selEntryBelow);
  set(MenuItem::PasteBlock, blocks, pasteChain || pasteGnome);

  // Insertion submenu.
  for (MenuItem n : {MenuItem::InsertComment, MenuItem::InsertAction, MenuItem::InsertInsertion, MenuItem::InsertFork, MenuItem::InsertSwitch, MenuItem::InsertLoop}) set(n, chain);
  for (MenuItem n : {MenuItem::InsertShelf, MenuItem::InsertInput, MenuItem::InsertOutput, MenuItem::InsertSwitchingLoop, MenuItem::InsertForLoop, MenuItem::InsertParallelProcess, MenuItem::InsertTimerStart, MenuItem::InsertWaitLoop, MenuItem::InsertPeriod})
    set(n, chainFull);
  set(MenuItem::InsertPause, chain && M != wmDemo);
  for (MenuItem n : {MenuItem::InsertGnomeComment, MenuItem::InsertFramedText, MenuItem::InsertUnframedText, MenuItem::InsertMemory}) set(n, gnome);
  set(MenuItem::InsertTextAssembly, gnome && M != wmStudy);

  // Operations and attachments.
  set(MenuItem::SwapQuestionExits, chain, onIcon && K == ikQuestion);
  set(MenuItem::SwapForkExits, chain, onIcon && K == ikQuestion && I->Right && I->Right->Down && !I->Right->Up);
  set(MenuItem::ToggleActionInsertion, chainFull, onIcon && (K == ikAction || K == ikInsertion));
  set(MenuItem::ToggleProcedureFunction, chainFull, onIcon && K == ikHeader);
  set(MenuItem::ChooseAddressBranch, silh, onIcon && K == ikAddress);
  bool swapBranch = false;
  if (onIcon && K == ikBranch && I->Up) {
    Icon* above = I->Up;
    Icon* r = above->Right;
    Icon* last = r ? WalkToEnd(r, dDown) : nullptr;
    swapBranch = r && IsKind(r->Down, ikBranch) && IsKind(last, ikNode) && above->Left &&
                 IsKind(above->Left->Down, ikBranch);
  }
  set(MenuItem::SwapBranchRight, silhFull, swapBranch);
  set(MenuItem::ReplantLiana, chain, onEntry);
  set(MenuItem::GroundLiana, silh, S == selEntryBelow);
  set(MenuItem::ToggleTextFrame, gnome, onIcon && (K == ikText || K == ikFramedText));
  set(MenuItem::EditAssemblyLine, gnomeFull, onIcon && K == ikTextAssembly);
  set(MenuItem::AddBranchRight, silh, onIcon && K == ikBranch);
  set(MenuItem::AddBranchEntry, silhFull, onIcon && K == ikBranch && I->Up && !I->Up->Up);
  set(MenuItem::AddCaseRight, chain, onIcon && K == ikCase);
  set(MenuItem::AttachParameters, chainFull, onIcon && (K == ikHeader || K == ikInsertion) && !I->Right);
  set(MenuItem::AttachLeftComment, M == wmFull, onIcon && !I->Left);
  set(MenuItem::AttachRightComment, M == wmFull, onIcon && !I->Right);
  set(MenuItem::AttachTimerSync, chainFull, onIcon && TakesTimerSync(K) && !I->Left);

  ed.selection.SelPart = spNone;
  return st;
}

}  // namespace vlm
