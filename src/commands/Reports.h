#pragma once
// The results of the file and layout layers told to the user. Those layers
// never talk to the user; the command that called them reports what happened
// through the host, at the moment the layer used to.
#include "geometry/Layout.h"
#include "model/Editor.h"
#include "store/FileResult.h"
#include "store/SheetFile.h"

namespace vlm {

// Shows the message, if any; returns r.ok.
bool Report(Editor& ed, const FileResult& r);
// Shows the message of a failed layout; returns r.laidOut.
bool Report(Editor& ed, const LayoutResult& r);
// A read of a sheet: a sheet read asks for the resize step; an unreadable
// file (the old sheet is gone) asks for the resize step and a repaint, so that
// the field shows the start screen, then shows its message; a file that is no
// sheet shows its message. True when the sheet was read.
bool Report(Editor& ed, const SheetRead& r);

}  // namespace vlm
