/*
 * Routes a click or Escape to work that is waiting for it: a pending two-click pick, liana
 * routing, or assembly line editing. OfferPick sends one candidate icon to the command named in
 * PendingPick, and OfferPickClick keeps offering icons until that command clears the flag.
 * CancelPick and EndAssemblyEdit reset the shared edit state (PendingPick, PickOrigin, LianaStart,
 * AssemblyEditIcon, AssemblyCursor), then restore the cursor, the status line and the picture.
 */
#include "commands/PickHooks.h"

#include "commands/Assembly.h"
#include "commands/Commit.h"
#include "commands/GraphicBuffer.h"
#include "commands/Lianas.h"
#include "commands/Operations.h"

namespace vlm {

// CutBlock and CopyBlock share one prompt. None leaves the switch and gets the empty string.
QString PickPrompt(PickCommand pick) {
  switch (pick) {
    case PickCommand::BranchForAddress: return QStringLiteral(" Выбери \"Ветку\" для \"Адреса\". ESC-отмена");
    case PickCommand::ReplantLiana: return QStringLiteral(" Выбери точку ввода для пересадки лианы. ESC-отмена");
    case PickCommand::GroundLiana:
      return QStringLiteral(" Выбери место заземления лианы ниже линии \"Силуэта\". ESC-отмена");
    case PickCommand::CutBlock:
    case PickCommand::CopyBlock: return QStringLiteral(" Выбери ниже точку ввода окончания блока. ESC-отмена");
    case PickCommand::SwapForkExits: return QStringLiteral(" Рокировка. Выбери узел слияния ветвей развилки. ESC-отмена");
    case PickCommand::None: break;
  }
  return {};
}

void OfferPick(Editor& ed, Icon* icon) {
  switch (ed.edit.PendingPick) {
    case PickCommand::BranchForAddress: PickBranchForAddress(ed, icon); break;
    case PickCommand::ReplantLiana: ReplantLiana(ed, icon); break;
    // GroundLiana is not given the candidate icon; it works from the place of the click.
    case PickCommand::GroundLiana: GroundLiana(ed); break;
    case PickCommand::CutBlock: OfferBlockEnd(ed, icon, true); break;
    case PickCommand::CopyBlock: OfferBlockEnd(ed, icon, false); break;
    case PickCommand::SwapForkExits: SwapForkExits(ed, icon); break;
    default: break;
  }
}

bool OfferPickClick(Editor& ed) {
  if (ed.edit.PendingPick == PickCommand::GroundLiana) {
    // Grounding takes no candidate: the click's place is all it needs.
    GroundLiana(ed);
    return ed.edit.PendingPick == PickCommand::None;
  }
  // A finishing operation may add icons to the list: walk it by position.
  for (size_t i = 0; i < ed.doc.IconList.size() && ed.edit.PendingPick != PickCommand::None; ++i) OfferPick(ed, ed.doc.IconList[i].get());
  // The loop stops at the first icon that ends the pick, so later icons are not offered. If no
  // icon ends it, the pick stays pending and the result is false.
  return ed.edit.PendingPick == PickCommand::None;
}

bool OfferBlockEnd(Editor& ed, Icon* icon, bool cut) { return cut ? CutBlock(ed, icon) : CopyBlock(ed, icon); }

void ExtendLianaHook(Editor& ed) { ExtendLiana(ed); }
void TakeBackLianaStepHook(Editor& ed) { TakeBackLianaStep(ed); }
void AddAssemblyItemHook(Editor& ed) { AddAssemblyItem(ed); }
void RemoveAssemblyItemHook(Editor& ed) { RemoveAssemblyItem(ed); }

void CancelPick(Editor& ed) {
  // With no pick pending, Escape changes neither the cursor nor the status line.
  if (ed.edit.PendingPick == PickCommand::None) return;
  ed.host().SetCursor(CursorShape::Default);
  // The liana commands detach the liana before the pick; the current copy
  // holds the chart as it was.
  if (IsLianaPick(ed.edit.PendingPick)) ReloadCurrentCopy(ed);
  ed.host().SetStatus(1, QStringLiteral(" Отказ от выбора"));
  // PendingPick is cleared only after the liana test above has read it.
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.edit.LianaStart = nullptr;
  ed.host().RequestRepaint();
}

void EndAssemblyEdit(Editor& ed) {
  // With no assembly edit open, nothing is reset and the status line is left as it is.
  if (!ed.edit.AssemblyEditIcon) return;
  ed.edit.AssemblyEditIcon = nullptr;
  ed.edit.AssemblyCursor = 0;
  ed.host().SetCursor(CursorShape::Default);
  ed.host().SetStatus(1, QStringLiteral(" Редактирование сборки текста закончено"));
  ed.host().RequestRepaint();
}

}  // namespace vlm
