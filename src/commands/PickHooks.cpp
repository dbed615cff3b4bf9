#include "commands/PickHooks.h"

#include "commands/Assembly.h"
#include "commands/GraphicBuffer.h"
#include "commands/Lianas.h"
#include "commands/Operations.h"
#include "store/Copies.h"

namespace vlm {

QString PickPrompt(int pick) {
  switch (pick) {
    case pickBranchForAddress: return QStringLiteral(" Выбери \"Ветку\" для \"Адреса\". ESC-отмена");
    case pickReplantLiana: return QStringLiteral(" Выбери точку ввода для пересадки лианы. ESC-отмена");
    case pickGroundLiana:
      return QStringLiteral(" Выбери место заземления лианы ниже линии \"Силуэта\". ESC-отмена");
    case pickCutBlock:
    case pickCopyBlock: return QStringLiteral(" Выбери ниже точку ввода окончания блока. ESC-отмена");
    case pickSwapForkExits: return QStringLiteral(" Рокировка. Выбери узел слияния ветвей развилки. ESC-отмена");
  }
  return {};
}

void OfferPick(Editor& ed, Icon* icon) {
  switch (ed.PendingPick) {
    case pickBranchForAddress: PickBranchForAddress(ed, icon); break;
    case pickReplantLiana: ReplantLiana(ed, icon); break;
    case pickGroundLiana: GroundLiana(ed); break;
    case pickCutBlock: OfferBlockEnd(ed, icon, true); break;
    case pickCopyBlock: OfferBlockEnd(ed, icon, false); break;
    case pickSwapForkExits: SwapForkExits(ed, icon); break;
    default: break;
  }
}

bool OfferPickClick(Editor& ed) {
  if (ed.PendingPick == pickGroundLiana) {
    // Grounding takes no candidate: the click's place is all it needs.
    GroundLiana(ed);
    return ed.PendingPick == pickNone;
  }
  // A finishing operation may add icons to the list: walk it by position.
  for (size_t i = 0; i < ed.IconList.size() && ed.PendingPick != pickNone; ++i) OfferPick(ed, ed.IconList[i].get());
  return ed.PendingPick == pickNone;
}

bool OfferBlockEnd(Editor& ed, Icon* icon, bool cut) { return cut ? CutBlock(ed, icon) : CopyBlock(ed, icon); }

void ExtendLianaHook(Editor& ed) { ExtendLiana(ed); }
void TakeBackLianaStepHook(Editor& ed) { TakeBackLianaStep(ed); }
void AddAssemblyItemHook(Editor& ed) { AddAssemblyItem(ed); }
void RemoveAssemblyItemHook(Editor& ed) { RemoveAssemblyItem(ed); }

void CancelPick(Editor& ed) {
  if (ed.PendingPick == pickNone) return;
  ed.host().SetCursor(CursorShape::Default);
  // The liana commands detach the liana before the pick; the current copy
  // holds the chart as it was.
  if (IsLianaPick(ed.PendingPick)) ReloadCurrentCopy(ed);
  ed.host().SetStatus(1, QStringLiteral(" Отказ от выбора"));
  ed.PendingPick = pickNone;
  ed.PickOrigin = nullptr;
  ed.LianaStart = nullptr;
  ed.host().RequestRepaint();
}

void EndAssemblyEdit(Editor& ed) {
  if (!ed.AssemblyEditIcon) return;
  ed.AssemblyEditIcon = nullptr;
  ed.AssemblyCursor = 0;
  ed.host().SetCursor(CursorShape::Default);
  ed.host().SetStatus(1, QStringLiteral(" Редактирование сборки текста закончено"));
  ed.host().RequestRepaint();
}

}  // namespace vlm
