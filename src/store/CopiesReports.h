#pragma once
// The forms of the sheet reader and writer and of the layout that the copies
// (store/Copies.cpp) call: each takes the result of its layer and tells the
// user through the host, as the commands do with commands/Reports.h. Nothing
// else calls them; they go when the copies take the results themselves.
#include <QByteArray>
#include <QString>

#include "model/Editor.h"
#include "store/SafeWrite.h"

namespace vlm {

// LayOutScheme, with "Ошибка(3)." shown when it failed.
bool Relayout(Editor& ed, Scheme* s, bool fullMerge);
// LayOutSheet, the same.
void RelayoutSheet(Editor& ed, bool fullMerge);
// SheetWriteResult with its message shown; a failed write sets *remedy (when
// given). True when the file holds the new content.
bool ReportSheetWrite(Editor& ed, const QString& fileName, const WriteResult& r, bool existed,
                      QString* remedy = nullptr);
// DecodeSheet told as every read of a sheet is (see ReportSheetRead in
// commands/Reports.h); true when the sheet was read.
bool ReadSheetBytes(Editor& ed, const QByteArray& data, const QString& fileName, QString* changeNote = nullptr);

}  // namespace vlm
