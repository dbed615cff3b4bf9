#pragma once
// Scheme layout: turns the rough picture an edit leaves into the regular one,
// with every gap between neighbouring lines exactly one unit.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// What a layout did. The layout never talks to the user: the command that
// asked for it shows `message` (commands/Reports.h).
struct [[nodiscard]] LayoutResult {
  // False when the layout failed (EditFailed set: the links cannot be
  // satisfied, and the caller returns to the stored copy) or the scheme was
  // destroyed because it had no icons left.
  bool laidOut = true;
  // "Ошибка(3)." when the layout failed; empty otherwise.
  QString message;
  explicit operator bool() const { return laidOut; }
};

// The message of a layout whose links cannot be satisfied.
QString LayoutFailedMessage();

// Lays out one scheme.
LayoutResult LayOutScheme(Editor& ed, Scheme* s, bool fullMerge);
// Every scheme, then the arrangement of the schemes on the sheet. Stops at the
// first scheme whose layout fails (EditFailed set, laidOut false, the message).
LayoutResult LayOutSheet(Editor& ed, bool fullMerge);

}  // namespace vlm
