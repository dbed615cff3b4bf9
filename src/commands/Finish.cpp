/*
 * Shows a command's refusal text to the user through the editor's host and returns the command's
 * failure result in the same call.
 */
#include "commands/Finish.h"

namespace vlm {

bool Refuse(Editor& ed, const QString& text) {
  ed.host().ShowMessage(text);
  return false;
}

}  // namespace vlm
