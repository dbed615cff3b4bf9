#pragma once
// The comma-list encoding in which every text of the model is held, and the
// conversions between a comma list and plain lines.
#include <QString>
#include <QStringList>

namespace vlm {

// Items joined by ","; an item holding a character of code 32 or less, a double
// quote or a comma is quoted with inner quotes doubled. One empty item is "".
QString EncodeCommaList(const QStringList& items);
// The reverse: blanks (codes 1..32) around items are skipped; a comma directly
// at the end adds an empty last item. A NUL character ends the text.
QStringList DecodeCommaList(const QString& text);

// Comma list to lines: each item one line, each line ended by CR LF.
QString CommaToLines(const QString& comma);
// Plain text (lines split at CR, LF or CR LF) to a comma list.
QString LinesToComma(const QString& text);
// Plain text split into lines the way the text window splits it.
QStringList SplitLines(const QString& text);

}  // namespace vlm
