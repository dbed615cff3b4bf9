#pragma once
// The settings file "Velmor.ini" in the program folder: the two drawing
// styles, the view ticks, the window's place and the text window's font, and
// the initial values of new text-assembly icons.
#include <QFont>
#include <QString>

#include "model/Editor.h"
#include "store/Ini.h"
#include "store/FileResult.h"

namespace vlm {

// ProgramDir + "Velmor.ini".
QString SettingsFileName(const ProgramPlaces& places);

// The program folder of an executable that lies in executableDir: that folder,
// unless its user cannot write there or it lies under /usr (an installed
// program never writes into the system's folders, not even run by root); then
// "velmor" in the user's data folder (~/.local/share/velmor).
QString ProgramFolderFor(const QString& executableDir);

// The content of a fresh settings file: the comment block and the sections
// "Set", "Chertezh" and "Plakat" with their default values.
IniFile DefaultSettings();
// Creates (or overwrites) the file with that content; not ok, with the message
// "Настройки не сохранены в файле: ...", when it could not be written.
FileResult WriteDefaultSettings(const QString& fileName);

// The colours and widths of a section, each missing or broken key taking its
// default; widths are kept within 0 .. kMaxLineWidth.
constexpr int kMaxLineWidth = 20;
DrawStyle ReadStyle(const IniFile& ini, const QString& section);

// Loads the colours and widths of the drawing style ticked now. A missing
// settings file is created first; the result tells when that failed.
FileResult LoadDrawingStyle(Editor& ed);
// Start-up: ticks, window bounds, text window font, assembly defaults,
// TextPadding, and the colours of the chosen style; the result as above.
FileResult ReadSettings(Editor& ed);
// At close: the ticks, the window bounds and the text window font go into
// section "Set"; everything else in the file stays as it is. Not ok, with a
// message, when the file could not be written.
FileResult WriteSettings(Editor& ed);

}  // namespace vlm
