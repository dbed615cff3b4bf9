// The copy lists of "Перейти на копию ..." and "Удалить копии ...": shown in
// the text window, acted on when it is left.
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"
#include "store/Copies.h"

namespace vlm {

namespace {

void ShowCopyList(Editor& ed, TextWindowView& textWindow, int part, const QString& status) {
  FlushCopies(ed);  // the list shows every copy committed
  ed.selection.SelPart = part;
  ShowTexts(ed, textWindow);
  textWindow.SetText(BuildCopyList(ed));
  ed.host().SetStatus(1, status);
}

}  // namespace

void ListCopiesToGo(Editor& ed, TextWindowView& textWindow) {
  ShowCopyList(ed, textWindow, spCopyGoTo, QStringLiteral(" Отметьте лист для перехода"));
}

void ListCopiesToDelete(Editor& ed, TextWindowView& textWindow) {
  ShowCopyList(ed, textWindow, spCopyDelete, QStringLiteral(" Отметьте удаляемые копии"));
}

void CopyListGoTo(Editor& ed, TextWindowView& textWindow) {
  GoToMarkedCopy(ed, textWindow.Text(), textWindow.SelectionStart(), textWindow.SelectionEnd());
}

void CopyListDelete(Editor& ed, TextWindowView& textWindow) {
  DeleteMarkedCopies(ed, textWindow.Text(), textWindow.SelectionStart(), textWindow.SelectionEnd());
}

}  // namespace vlm
