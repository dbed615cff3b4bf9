#pragma once
// Windows-1251, the single-byte Cyrillic code page of sheet files and copies.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vlm {

// Bytes 0..127 are ASCII; 128..255 come from the code page's table. The one
// byte the code page leaves undefined (0x98) reads as U+FFFD.
QString FromCp1251(const QByteArray& bytes);
QString FromCp1251(const char* data, qsizetype size);
// A character the code page cannot hold (including one outside the Basic
// Multilingual Plane, a surrogate pair) becomes one "?"; never a control byte.
// U+0098 becomes the undefined byte 0x98: the character text files read it as.
QByteArray ToCp1251(const QString& text);
// Appends the bytes ToCp1251 makes of the text; with `breaksAsBlanks` a CR or
// an LF becomes a blank.
void AppendCp1251(QByteArray& out, QStringView text, bool breaksAsBlanks = false);

}  // namespace vlm
