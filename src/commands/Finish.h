#pragma once
// Small steps shared by the editing commands.
#include "model/Editor.h"

namespace vlm {

// Refills the text window for the selection through the window's hook.
void CallShowTexts(Editor& ed);

}  // namespace vlm
