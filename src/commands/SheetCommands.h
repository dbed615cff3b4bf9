#pragma once
// The commands of the "Файл" and "Копия" menus that create, open and save
// sheets and walk, copy and prune the numbered copies.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// Qt name filter of the sheet dialogs.
QString SheetFileFilter();

// Whether the sheet in memory may be given up. True unless it holds changes
// stored in no copy and no sheet file (Editor::Unstored) and the user, asked,
// says no. Exit: the window is closing; Replace: another sheet or copy would
// take its place.
enum class SheetLeave { Exit, Replace };
bool MayDiscardUnstored(Editor& ed, SheetLeave leave);

void NewSheet(Editor& ed);
void OpenSheet(Editor& ed);
// The steps of "Открыть лист" after the dialog, for a file named otherwise (a
// recent sheet, a file dropped on the window): asks about unstored changes,
// reads, commits, remembers the sheet. False when no sheet was opened.
bool OpenSheetFile(Editor& ed, const QString& name);
// A recent sheet of the "Файл" menu (0 the newest). One whose file is gone
// gets the reader's message and leaves the list.
void OpenRecentSheet(Editor& ed, int index);
void SaveCopy(Editor& ed);
void SaveCopyAs(Editor& ed);
// "Только чтение файла листа": `checked` is the item's tick (the file is read-only now).
void ToggleReadOnly(Editor& ed, bool checked);
bool SheetFileExists(const SheetDocument& doc);
bool SheetFileReadOnly(const Editor& ed);

void EarlierCopy(Editor& ed);  // "<<"
void LaterCopy(Editor& ed);    // ">>"
void CopyToTop(Editor& ed);
void DeleteCurrentCopy(Editor& ed);
void DeletePastCopies(Editor& ed);

// One line per existing copy, newest first: position, date and time, sheet
// file, change note, separated by " === ", each line ended by CR LF.
QString BuildCopyList(const Editor& ed);
// The copy-list actions, given the list as the text window shows it and the
// selection [selStart, selEnd) in that text; an empty selection does nothing.
void GoToMarkedCopy(Editor& ed, const QString& listText, int selStart, int selEnd);
void DeleteMarkedCopies(Editor& ed, const QString& listText, int selStart, int selEnd);

// The position number at the start of the line that holds character `pos`,
// or -1 when that line does not start with a number.
int CopyListPositionAt(const QString& listText, int pos);

}  // namespace vlm
