#pragma once
// The sheets opened or saved last, newest first, kept in section "Recent" of
// the settings file as "Sheet1" .. "Sheet10". Each change reads the file
// again, puts the change into the list found there (so that editors sharing
// the program folder add to one list) and writes only that section's keys;
// every other line of the file stays as it was.
#include <QString>
#include <QStringList>

#include "model/Editor.h"
#include "store/Ini.h"
#include "store/FileResult.h"

namespace vlm {

constexpr int kMaxRecentSheets = 10;

// The list as the settings hold it: empty and repeated entries left out.
QStringList ReadRecentSheets(const IniFile& ini);
// Writes the list into section "Recent" (keys beyond its length emptied).
void WriteRecentSheets(IniFile& ini, const QStringList& sheets);

// A path as a value of the settings file, whose bytes are Windows-1251: the
// path in double quotes when the code page holds every character, else a
// "file:" URL; and back.
QString RecentValue(const QString& path);
QString RecentPath(const QString& value);

// Puts `path` (made absolute) first, or takes it out of the list, in memory
// and in the settings file; the list in memory holds the change either way.
// A failed write is not ok; its message (the settings' one) comes with the
// first failure of a run only (RecentWriteFailed), so that it is said once.
FileResult RememberSheet(Editor& ed, const QString& path);
FileResult ForgetSheet(Editor& ed, const QString& path);

}  // namespace vlm
