#pragma once
// Small steps shared by the editing commands.
#include "model/Editor.h"

namespace vlm {

// A command's refusal: its message box; answers false for the command to return.
bool Refuse(Editor& ed, const QString& text);

}  // namespace vlm
