#pragma once
// The search part of the editor state: the last pattern, where the next
// field search goes on, and which search the find dialog serves.
#include <QString>
#include <cstdint>

namespace vlm {

// The search the find dialog serves; Closed while the dialog is not open.
enum class FindDialogState : uint8_t { Closed, InField, InTextWindow };

struct SearchState {
  QString SearchPattern;               // the pattern of the last search
  int SearchStart = 1;                 // ordinal of the first field the next field search tries
  FindDialogState FindDialog = FindDialogState::Closed;
  bool LastSearchInField = true;       // the search F3 repeats while the dialog is closed
};

}  // namespace vlm
