#include "commands/Finish.h"

namespace vlm {

void CallShowTexts(Editor& ed) {
  if (ed.ShowTextsHook) ed.ShowTextsHook(ed);
}

}  // namespace vlm
