#pragma once
// "Справка" (F1): the user manual, an HTML file in the folder "manual" beside
// the program, shown in the help window.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// The manual's first page: "index.html" in Editor::ManualDir (by default
// "manual" beside the executable).
QString ManualFile(const ProgramPlaces& places);

// Shows the manual through the host; a missing manual, or one that could not
// be shown, is reported in a message box.
void OpenManual(Editor& ed);

}  // namespace vlm
