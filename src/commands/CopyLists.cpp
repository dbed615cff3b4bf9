// The copy lists of "Перейти на копию ..." and "Удалить копии ...": shown in
// the text window, acted on when it is left.
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"

namespace vlm {

namespace {

void ShowCopyList(Editor& ed, TextWindowView& memo, int part, const QString& status) {
  ed.SelPart = part;
  ShowTexts(ed, memo);
  memo.SetText(BuildCopyList(ed));
  ed.host().SetStatus(1, status);
}

}  // namespace

void ListCopiesToGo(Editor& ed, TextWindowView& memo) {
  ShowCopyList(ed, memo, spCopyGoTo, QStringLiteral(" Отметьте лист для перехода"));
}

void ListCopiesToDelete(Editor& ed, TextWindowView& memo) {
  ShowCopyList(ed, memo, spCopyDelete, QStringLiteral(" Отметьте удаляемые копии"));
}

void CopyListGoTo(Editor& ed, TextWindowView& memo) {
  GoToMarkedCopy(ed, memo.Text(), memo.SelectionStart(), memo.SelectionEnd());
}

void CopyListDelete(Editor& ed, TextWindowView& memo) {
  DeleteMarkedCopies(ed, memo.Text(), memo.SelectionStart(), memo.SelectionEnd());
}

}  // namespace vlm
