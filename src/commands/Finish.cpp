#include "commands/Finish.h"

namespace vlm {

void CallShowTexts(Editor& ed) {
  if (ed.ShowTextsHook) ed.ShowTextsHook(ed);
}

bool Refuse(Editor& ed, const QString& text) {
  ed.host().ShowMessage(text);
  return false;
}

}  // namespace vlm
