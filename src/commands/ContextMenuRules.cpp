/*
 * The rules gate the context menu on the main menu's state and build the caption of the
 * icon-delete item from its delete rule.
 */
#include "commands/ContextMenuRules.h"

#include "commands/TextWindow.h"
#include "model/Kinds.h"

namespace vlm {

QString DeleteItemCaption(int kind) {
  switch (DeleteRuleOf(kind)) {
    case DeleteRule::End: return QStringLiteral("Икона: \"Конец\" удалить, образовать бесконечный цикл");
    case DeleteRule::Question: return QStringLiteral("Икона: \"Вопрос\" и правый выход удалить");
    case DeleteRule::Memorizer: return QStringLiteral("Икона: \"Запоминатель\" удалить");
    // Any other rule names the kind through IconKindName.
    default: return QStringLiteral("Икона: \"") + IconKindName(kind) + QStringLiteral("\" удалить");
  }
}

bool ContextMenuMayOpen(const Editor& ed) { return MainMenuState(ed).contextMenu; }

bool OpenFieldMenu(Editor& ed, TextWindowView& textWindow, MenuState* state) {
  if (!ContextMenuMayOpen(ed)) return false;
  // Leaving the text window first stores the typed text, so ContextMenuState reads the edited
  // sheet.
  if (textWindow.Visible()) LeaveTextWindow(ed, textWindow);
  *state = ContextMenuState(ed);
  return true;
}

}  // namespace vlm
