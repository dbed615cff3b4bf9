#pragma once
// Sheet files (".vlm") and copy files: Windows-1251 text with CR LF lines.
#include <QFont>
#include <QString>

#include "model/Editor.h"

namespace vlm {

// Writes the current sheet; false (with the message shown) when it could not be written.
bool WriteSheet(Editor& ed, const QString& fileName);
// Replaces the current sheet by the one in the file; `changeNote` receives the
// tail of the first line. False (with the message shown) when no sheet was read.
bool ReadSheet(Editor& ed, const QString& fileName, QString* changeNote = nullptr);

// The font as the comma list "name,charset,size,style,pitch".
QString FontToText(const QFont& font, int charset = 204);
// Applies such a list to the font; returns false when the text is not a font list.
bool TextToFont(const QString& text, QFont& font, int* charset = nullptr);

}  // namespace vlm
