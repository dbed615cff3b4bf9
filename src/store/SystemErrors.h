#pragma once
// The system's reasons for a failed file or program operation, in the
// program's own Russian words: the texts the C library gives ("No such file
// or directory") follow the user's locale and are English on most machines.
#include <QString>

namespace vlm {

// The reason of the error number `err` (errno), in Russian; a number the
// table does not know keeps the system's own text.
QString SystemErrorText(int err);

// `text` (a reason reported by Qt or the system, such as QFile::errorString)
// with every system reason in it put in the program's words.
QString InOurWords(const QString& text);

}  // namespace vlm
