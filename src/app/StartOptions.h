#pragma once
// What the program is started with.
#include <QString>
#include <QStringList>

namespace vlm {

struct StartOptions {
  QString programDir;   // "TMP" and "Velmor.ini" live here
  QString programFile;  // its last character chooses the working mode
  QString sheetArg;     // the first argument that is not an option; may be empty
};

// Reads "--home DIR" and the sheet argument from the arguments after the
// program name; the program folder defaults to the executable's folder, or,
// when that folder is not writable or lies under /usr, "velmor" in the user's
// data folder (~/.local/share/velmor), which the window creates.
StartOptions ParseStartOptions(const QStringList& args, const QString& programFile);

// The file of a sheet named on the command line. A name with a folder part is
// taken as given; a bare name is looked for in the current folder first, then
// in the program folder; when it is in neither, the current folder's name is
// the one reported as missing.
QString StartSheetPath(const QString& arg, const QString& programDir);

}  // namespace vlm
