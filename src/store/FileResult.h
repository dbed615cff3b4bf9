#pragma once
// The result of a file operation of the store. The store never talks to the
// user: the command that called it tells what happened (commands/Reports.h).
#include <QString>

namespace vlm {

// What a file operation did.
struct [[nodiscard]] FileResult {
  bool ok = true;
  // What to tell the user; empty when there is nothing to tell. Also set when
  // ok: a file written whose folder could not be synced.
  QString message;
  // For a failed write: what the user can do about it, in words that continue
  // a sentence ("разрешите запись в каталог /x/TMP").
  QString remedy;
  explicit operator bool() const { return ok; }
};

}  // namespace vlm
