#include "commands/PickHooks.h"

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

// No two-click command exists yet: nothing sets PendingPick, so the hooks
// below are never reached with a pick pending.
void OfferPick(Editor&, Icon*) {}
void ExtendLianaHook(Editor&) {}
void TakeBackLianaStepHook(Editor&) {}
void AddAssemblyItemHook(Editor&) {}
void RemoveAssemblyItemHook(Editor&) {}

void CancelPick(Editor& ed) {
  if (ed.PendingPick == pickNone) return;
  ed.host().SetCursor(CursorShape::Default);
  // The liana commands detach the liana before the pick; the current copy
  // holds the chart as it was.
  if (IsLianaPick(ed.PendingPick)) ReloadCurrentCopy(ed);
  ed.host().SetStatus(1, QStringLiteral(" Отказ от выбора"));
  ed.PendingPick = pickNone;
  ed.host().RequestRepaint();
}

void EndAssemblyEdit(Editor& ed) {
  if (!ed.AssemblyEditIcon) return;
  ed.AssemblyEditIcon = nullptr;
  ed.host().SetCursor(CursorShape::Default);
  ed.host().SetStatus(1, QStringLiteral(" Редактирование сборки текста закончено"));
  ed.host().RequestRepaint();
}

}  // namespace vlm
