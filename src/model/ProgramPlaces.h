#pragma once
// The folders the editor works in, set once at start: the program folder
// (the copies' "TMP" folder and the settings file live here) and the folder
// of the user manual.
#include <QString>

namespace vlm {

struct ProgramPlaces {
  QString ProgramDir;  // the program folder ("TMP" and the settings live here)
  // The folder of the user manual ("manual" beside the executable, where it is
  // installed with the program); empty: beside this process's executable.
  QString ManualDir;
};

}  // namespace vlm
