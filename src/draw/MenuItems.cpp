/*
 * Holds the single table of menu entries and answers lookups on it: an item's entry, its parent,
 * its children, its root and its keys. The table is a function-local static, built on the first
 * call and kept in display order. FindMenuEntry builds a one-time index from each enumerator's
 * value to its entry, and MenuParent and MenuRoot follow parent links through that index. Rows
 * written with SEPARATOR carry item None, so both the index and MenuChildren skip them. Separators
 * that have their own enumerator, such as InsertSeparatorBranching, are found like any other item.
 * RecentSheetItem relies on the ten recent-sheet enumerators being consecutive.
 */
#include "draw/MenuItems.h"

namespace vlm {

namespace {

// Gives the first two fields of a row, the enumerator and its own name made into a string by the
// preprocessor. For example, ITEM(NewSheet) becomes MenuItem::NewSheet, "NewSheet".
#define ITEM(id) MenuItem::id, #id
// Gives a whole separator row that has no enumerator of its own: item None, an empty name and
// caption, and no hint. Because its item is None, no lookup by item can reach it.
#define SEPARATOR(parent) MenuItem::None, "", MenuItem::parent, MenuShape::Separator, "", nullptr

using S = MenuShape;

// Built on first use, so that tables of other files may name items at start-up.
const std::vector<MenuEntry>& Entries() {
  // Each row fills MenuEntry in field order: item, name, parent, shape, caption, hint and keys. A
  // row that stops before keys leaves them nullptr through the member's default initializer. A
  // submenu's row comes before the rows of its items, which is the display order that MenuChildren
  // returns.
  static const std::vector<MenuEntry> entries = {
    // The menu bar.
    {ITEM(FileMenu), MenuItem::MenuBar, S::Submenu, "Файл", nullptr},
    {ITEM(NewSheet), MenuItem::FileMenu, S::Command, "Новый лист ... (.vlm)", nullptr},
    {ITEM(OpenSheet), MenuItem::FileMenu, S::Command, "Открыть лист ... (.vlm)", nullptr, "Ctrl+O"},
    {SEPARATOR(FileMenu)},
    {ITEM(SaveCopy), MenuItem::FileMenu, S::Command, "Сохранить копию", nullptr, "Ctrl+S"},
    {ITEM(SaveCopyAs), MenuItem::FileMenu, S::Command, "Сохранить копию как ... (.vlm)", nullptr},
    {ITEM(ToggleReadOnly), MenuItem::FileMenu, S::Checkable, "Только чтение файла листа: установить <--> снять",
     nullptr},
    {SEPARATOR(FileMenu)},
    {ITEM(LoadTextFileToBuffer), MenuItem::FileMenu, S::Command, "Загрузить текстовый файл ... в буфер", nullptr},
    {ITEM(BufferToTextWindow), MenuItem::FileMenu, S::Command, "Буфер в окно текста", nullptr},
    {SEPARATOR(FileMenu)},
    {ITEM(ExportPng), MenuItem::FileMenu, S::Command, "Копию в графический файл (.png)", nullptr},
    {ITEM(ExportSvg), MenuItem::FileMenu, S::Command, "Копию в графический файл (.svg)", nullptr},
    {ITEM(ExportPdf), MenuItem::FileMenu, S::Command, "Копию в графический файл (.pdf)", nullptr},
    {ITEM(ExportOutline), MenuItem::FileMenu, S::Command, "Лист как текст ...", nullptr},
    {ITEM(Print), MenuItem::FileMenu, S::Command, "Печать ...", nullptr},
    {ITEM(TextWindowToFile), MenuItem::FileMenu, S::Command, "Текст окна в файл ...", nullptr},
    {ITEM(CollectAssembly), MenuItem::FileMenu, S::Command,
     "Сборка текста: собрать, в файл, выполнить командную строку", nullptr},
    {SEPARATOR(FileMenu)},
    // Captions of the recent sheets are set as the menu opens.
    {ITEM(RecentSheet1), MenuItem::FileMenu, S::Command, "Последний лист 1", nullptr},
    {ITEM(RecentSheet2), MenuItem::FileMenu, S::Command, "Последний лист 2", nullptr},
    {ITEM(RecentSheet3), MenuItem::FileMenu, S::Command, "Последний лист 3", nullptr},
    {ITEM(RecentSheet4), MenuItem::FileMenu, S::Command, "Последний лист 4", nullptr},
    {ITEM(RecentSheet5), MenuItem::FileMenu, S::Command, "Последний лист 5", nullptr},
    {ITEM(RecentSheet6), MenuItem::FileMenu, S::Command, "Последний лист 6", nullptr},
    {ITEM(RecentSheet7), MenuItem::FileMenu, S::Command, "Последний лист 7", nullptr},
    {ITEM(RecentSheet8), MenuItem::FileMenu, S::Command, "Последний лист 8", nullptr},
    {ITEM(RecentSheet9), MenuItem::FileMenu, S::Command, "Последний лист 9", nullptr},
    {ITEM(RecentSheet10), MenuItem::FileMenu, S::Command, "Последний лист 10", nullptr},
    {SEPARATOR(FileMenu)},
    {ITEM(Exit), MenuItem::FileMenu, S::Command, "Выход", nullptr},

    {ITEM(EditMenu), MenuItem::MenuBar, S::Submenu, "Правка", nullptr},
    {ITEM(ToggleEditing), MenuItem::EditMenu, S::Checkable, "Изменение", nullptr},
    {ITEM(ToggleMarkEditing), MenuItem::EditMenu, S::Checkable, "Изменение меток", nullptr},
    {ITEM(ToggleDrawingStyle), MenuItem::EditMenu, S::Checkable, "Плакат <--> Чертеж", nullptr},
    {ITEM(ToggleIdentOrNumber), MenuItem::EditMenu, S::Checkable, "Идентификатор <--> номер", nullptr},
    {ITEM(ToggleNotes), MenuItem::EditMenu, S::Checkable, "+ Примечания", nullptr},
    {ITEM(ToggleAssemblyLine), MenuItem::EditMenu, S::Checkable, "+ Линия сборки текста", nullptr},
    {SEPARATOR(EditMenu)},
    {ITEM(FindInField), MenuItem::EditMenu, S::Checkable, "Найти в поле графики и примечаниях", nullptr, "Ctrl+F"},
    {ITEM(FindInTextWindow), MenuItem::EditMenu, S::Checkable, "Найти в окне текста", nullptr},
    {ITEM(ClearMarks), MenuItem::EditMenu, S::Command, "Лист, схема: убрать метки", nullptr},
    {SEPARATOR(EditMenu)},
    {ITEM(ChooseFont), MenuItem::EditMenu, S::Command, "Установить шрифт ...", nullptr},
    {ITEM(DefaultFont), MenuItem::EditMenu, S::Command, "Установить шрифт по умолчанию", nullptr},
    {SEPARATOR(EditMenu)},
    {ITEM(ZoomIn), MenuItem::EditMenu, S::Command, "Масштаб: крупнее", nullptr, "Ctrl++; Ctrl+="},
    {ITEM(ZoomOut), MenuItem::EditMenu, S::Command, "Масштаб: мельче", nullptr, "Ctrl+-"},
    {ITEM(ZoomReset), MenuItem::EditMenu, S::Command, "Масштаб: 100 %", nullptr, "Ctrl+0"},

    {ITEM(EarlierCopy), MenuItem::MenuBar, S::Command, "<<", "Раннее страхование", "Ctrl+Z"},
    {ITEM(CopyMenu), MenuItem::MenuBar, S::Submenu, "Копия", nullptr},
    {ITEM(GoToCopy), MenuItem::CopyMenu, S::Command, "Перейти на копию ...", nullptr},
    {ITEM(CopyToTop), MenuItem::CopyMenu, S::Command, "Скопировать копию наверх", nullptr},
    {SEPARATOR(CopyMenu)},
    {ITEM(DeleteCopy), MenuItem::CopyMenu, S::Command, "Удалить копию", nullptr},
    {ITEM(DeleteCopies), MenuItem::CopyMenu, S::Command, "Удалить копии ...", nullptr},
    {ITEM(DeletePastCopies), MenuItem::CopyMenu, S::Command, "Удалить прошлые копии", nullptr},
    {ITEM(LaterCopy), MenuItem::MenuBar, S::Command, ">>", "Позднее страхование", "Ctrl+Shift+Z; Ctrl+Y"},
    {ITEM(NarrowIcon), MenuItem::MenuBar, S::Command, ">[]<", "Икона меньше"},
    {ITEM(WidenIcon), MenuItem::MenuBar, S::Command, "<[]>", "Икона больше"},
    {ITEM(ShiftIconLeft), MenuItem::MenuBar, S::Command, "<[]<", nullptr},
    {ITEM(ShiftIconRight), MenuItem::MenuBar, S::Command, ">[]>", nullptr},
    {ITEM(Help), MenuItem::MenuBar, S::Command, "Справка", nullptr, "F1"},

    // The context menu of the graphics field.
    {ITEM(InsertMenu), MenuItem::FieldMenu, S::Submenu, "Точка ввода: вставить", nullptr},
    {ITEM(InsertComment), MenuItem::InsertMenu, S::Command, "Комментарий", nullptr},
    {ITEM(InsertAction), MenuItem::InsertMenu, S::Command, "Действие", nullptr},
    {ITEM(InsertInsertion), MenuItem::InsertMenu, S::Command, "Вставка", nullptr},
    {ITEM(InsertShelf), MenuItem::InsertMenu, S::Command, "Полка", nullptr},
    {ITEM(InsertInput), MenuItem::InsertMenu, S::Command, "Ввод", nullptr},
    {ITEM(InsertOutput), MenuItem::InsertMenu, S::Command, "Вывод", nullptr},
    {ITEM(InsertGnomeComment), MenuItem::InsertMenu, S::Command, "Комментарий", nullptr},
    {ITEM(InsertMemory), MenuItem::InsertMenu, S::Command, "Запоминатель", nullptr},
    {ITEM(InsertFramedText), MenuItem::InsertMenu, S::Command, "Текст в рамке", nullptr},
    {ITEM(InsertUnframedText), MenuItem::InsertMenu, S::Command, "Текст без рамки", nullptr},
    {ITEM(InsertTextAssembly), MenuItem::InsertMenu, S::Command, "Сборка текста", nullptr},
    {ITEM(InsertSeparatorBranching), MenuItem::InsertMenu, S::Separator, "", nullptr},
    {ITEM(InsertFork), MenuItem::InsertMenu, S::Command, "Развилка", nullptr},
    {ITEM(InsertSwitch), MenuItem::InsertMenu, S::Command, "Переключатель", nullptr},
    {ITEM(InsertLoop), MenuItem::InsertMenu, S::Command, "Обычный цикл", nullptr},
    {ITEM(InsertSwitchingLoop), MenuItem::InsertMenu, S::Command, "Переключающий цикл", nullptr},
    {ITEM(InsertForLoop), MenuItem::InsertMenu, S::Command, "Цикл ДЛЯ", nullptr},
    {ITEM(InsertSeparatorRealTime), MenuItem::InsertMenu, S::Separator, "", nullptr},
    {ITEM(InsertParallelProcess), MenuItem::InsertMenu, S::Command, "Параллельный процесс (р.в.)", nullptr},
    {ITEM(InsertTimerStart), MenuItem::InsertMenu, S::Command, "Пуск таймера (р.в.)", nullptr},
    {ITEM(InsertPause), MenuItem::InsertMenu, S::Command, "Пауза (р.в.)", nullptr},
    {ITEM(InsertWaitLoop), MenuItem::InsertMenu, S::Command, "Цикл ЖДАТЬ (р.в.)", nullptr},
    {ITEM(InsertPeriod), MenuItem::InsertMenu, S::Command, "Период (р.в.)", nullptr},

    {ITEM(AttachMenu), MenuItem::FieldMenu, S::Submenu, "Икона: присоединить", nullptr},
    {ITEM(AddCaseRight), MenuItem::AttachMenu, S::Command, "Вариант: добавить справа", nullptr},
    {ITEM(AddBranchRight), MenuItem::AttachMenu, S::Command, "Ветка: добавить справа", nullptr},
    {ITEM(AddBranchEntry), MenuItem::AttachMenu, S::Command, "Ветка: дополнительный вход", nullptr},
    {ITEM(AttachParameters), MenuItem::AttachMenu, S::Command, "Заголовок, вставка: присоединить параметры",
     nullptr},
    {ITEM(AttachLeftComment), MenuItem::AttachMenu, S::Command, "Икона: присоединить левый комментарий", nullptr},
    {ITEM(AttachRightComment), MenuItem::AttachMenu, S::Command, "Икона: присоединить правый комментарий", nullptr},
    {ITEM(AttachTimerSync), MenuItem::AttachMenu, S::Command, "Икона: присоединить синхронизатор по таймеру (р.в.)",
     nullptr},

    {ITEM(OperationMenu), MenuItem::FieldMenu, S::Submenu, "Операция", nullptr},
    {ITEM(SwapQuestionExits), MenuItem::OperationMenu, S::Command, "Вопрос: Да<-->Нет", nullptr},
    {ITEM(SwapForkExits), MenuItem::OperationMenu, S::Command, "Развилка: рокировка выходов", nullptr},
    {ITEM(ToggleActionInsertion), MenuItem::OperationMenu, S::Command, "Действие, вставка: <-->", nullptr},
    {ITEM(ToggleProcedureFunction), MenuItem::OperationMenu, S::Command, "Заголовок: процедура <--> функция",
     nullptr},
    {ITEM(ChooseAddressBranch), MenuItem::OperationMenu, S::Command, "Адрес: выбрать ветку", nullptr},
    {ITEM(SwapBranchRight), MenuItem::OperationMenu, S::Command, "Ветка: <--> ветка справа", nullptr},
    {ITEM(ReplantLiana), MenuItem::OperationMenu, S::Command, "Точка ввода: пересадить лиану в точку ввода",
     nullptr},
    {ITEM(GroundLiana), MenuItem::OperationMenu, S::Command, "Точка ввода: заземлить лиану. Новый \"Адрес\"",
     nullptr},
    {ITEM(OperationSeparator), MenuItem::OperationMenu, S::Separator, "", nullptr},
    {ITEM(ToggleTextFrame), MenuItem::OperationMenu, S::Command, "Текст: с рамкой  вокруг <--> без", nullptr},
    {ITEM(EditAssemblyLine), MenuItem::OperationMenu, S::Command, "Сборка текста: включить редактирование",
     nullptr},

    {ITEM(InsertPrimitive), MenuItem::FieldMenu, S::Command, "Лист: вставить схему Примитив", nullptr},
    {ITEM(InsertSilhouette), MenuItem::FieldMenu, S::Command, "Лист: вставить схему Силуэт", nullptr},
    {ITEM(InsertGnome), MenuItem::FieldMenu, S::Command, "Лист: вставить схему Гном", nullptr},
    {ITEM(SchemeSeparator), MenuItem::FieldMenu, S::Separator, "", nullptr},
    {ITEM(Refresh), MenuItem::FieldMenu, S::Command, "Обновить (объединить линии, страхование)", nullptr},
    {ITEM(ToggleSchemeFrame), MenuItem::FieldMenu, S::Command, "Схема: с рамкой  вокруг <--> без", nullptr},
    {ITEM(DeletionSeparator), MenuItem::FieldMenu, S::Separator, "", nullptr},
    {ITEM(DeleteScheme), MenuItem::FieldMenu, S::Command, "Схема: удалить", nullptr, "Del"},
    {ITEM(CutScheme), MenuItem::FieldMenu, S::Command, "Схема: вырезать", nullptr, "Ctrl+X"},
    {ITEM(CopyScheme), MenuItem::FieldMenu, S::Command, "Схема: копировать", nullptr, "Ctrl+C"},
    {ITEM(PasteScheme), MenuItem::FieldMenu, S::Command, "Лист: вставить схему", nullptr, "Ctrl+V"},
    {ITEM(DeleteIcon), MenuItem::FieldMenu, S::Command, "Икона: удалить", nullptr, "Del"},
    {ITEM(DeleteQuestionAndBottomExit), MenuItem::FieldMenu, S::Command, "Икона: \"Вопрос\" и нижний выход удалить",
     nullptr, "Shift+Del"},
    {ITEM(CutBlock), MenuItem::FieldMenu, S::Command, "Икона, точки ввода: вырезать блок", nullptr, "Ctrl+X"},
    {ITEM(CopyBlock), MenuItem::FieldMenu, S::Command, "Икона, точки ввода: копировать блок", nullptr, "Ctrl+C"},
    {ITEM(PasteBlock), MenuItem::FieldMenu, S::Command, "Икона, точка ввода: вставить блок", nullptr, "Ctrl+V"},
  };
  // The reference stays valid for the rest of the program, because the vector is a static that is
  // never changed after it is built.
  return entries;
}

#undef ITEM
#undef SEPARATOR

}  // namespace

// The one public way to reach the table. Callers get the same vector, by reference, that the
// lookups below index into.
const std::vector<MenuEntry>& MenuEntries() { return Entries(); }

// Answers in constant time through an index sized to Count. A slot stays nullptr unless some row
// names that item, so None, both roots and Count come back empty.
const MenuEntry* FindMenuEntry(MenuItem item) {
  // None is checked first because many SEPARATOR rows share it; without this check, None would
  // need its own slot in the index.
  if (item == MenuItem::None) return nullptr;
  // Built once: the table is small, but the rules look items up on every repaint.
  static const std::vector<const MenuEntry*> byItem = [] {
    // One slot per enumerator value below Count, all nullptr to start with.
    std::vector<const MenuEntry*> v(size_t(MenuItem::Count), nullptr);
    // Stores the address of the entry inside the static table, so the pointers stay valid. If an
    // item appeared in two rows, the later row would win.
    for (const MenuEntry& e : Entries())
      if (e.item != MenuItem::None) v[size_t(e.item)] = &e;
    // The lambda runs only once, when the function-local static is first initialised.
    return v;
  }();
  // Converting the enum to size_t lets the bounds check also catch values cast from outside the
  // enumeration, such as Count itself.
  const size_t i = size_t(item);
  // Any index at or past the size (Count or beyond) gives nullptr instead of reading past the
  // vector.
  return i < byItem.size() ? byItem[i] : nullptr;
}

// Returns the parent column of the item's row. For example, InsertComment gives InsertMenu, and
// InsertMenu gives FieldMenu.
MenuItem MenuParent(MenuItem item) {
  // A null entry means None, a root, Count or a value with no row, and all of these are answered
  // with None.
  const MenuEntry* e = FindMenuEntry(item);
  return e ? e->parent : MenuItem::None;
}

// Scans the whole table in order, so the children come out in display order. Each call builds a
// new vector.
std::vector<MenuItem> MenuChildren(MenuItem menu) {
  // Stays empty for an item that is not a menu, or for a menu with no rows under it.
  std::vector<MenuItem> items;
  for (const MenuEntry& e : Entries())
    if (e.parent == menu && e.item != MenuItem::None) items.push_back(e.item);
  // SEPARATOR rows are left out because their item is None. Separators with their own enumerator,
  // such as OperationSeparator, are included.
  return items;
}

// Turns the entry's key text into Qt key sequences.
QList<QKeySequence> MenuKeys(const MenuEntry& entry) {
  // A null keys field means the item has no keys, which gives an empty list.
  if (!entry.keys) return {};
  // The key text is plain ASCII, so Latin-1 decoding is exact. PortableText parsing splits at ";
  // ", so "Ctrl+Shift+Z; Ctrl+Y" gives two sequences.
  return QKeySequence::listFromString(QString::fromLatin1(entry.keys), QKeySequence::PortableText);
}

// Walks up the parent links until it meets a root or None. For example, InsertFork goes to
// InsertMenu and then to FieldMenu. The loop ends because every chain of parents in the table ends
// at MenuBar or FieldMenu, and an item with no entry turns into None.
MenuItem MenuRoot(MenuItem item) {
  while (item != MenuItem::None && item != MenuItem::MenuBar && item != MenuItem::FieldMenu) item = MenuParent(item);
  // A root passed in comes back unchanged, because the loop condition is false from the start.
  return item;
}

// Maps a position in the recent-sheet list to its item. For example, index 3 gives RecentSheet4.
MenuItem RecentSheetItem(int index) {
  // Any index outside 0 to 9 gives None, so a caller can walk a longer list without building an
  // invalid enumerator.
  if (index < 0 || index >= kRecentSheetItems) return MenuItem::None;
  // Adds the index to RecentSheet1. This depends on RecentSheet1 to RecentSheet10 being
  // consecutive enumerators.
  return MenuItem(int(MenuItem::RecentSheet1) + index);
}


}  // namespace vlm
