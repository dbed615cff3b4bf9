/*
 * A single static table holds the context menu in display order. Each row carries its form name,
 * caption, parent's form name and a submenu flag. Children of a submenu follow their head row, and
 * a caption "-" marks a separator. ContextMenuParent answers lookups with a linear search over the
 * table.
 */
#include "commands/ContextMenuItems.h"

namespace vlm {

const std::vector<ContextMenuItem>& ContextMenuTree() {
  // A function-local static, built once on the first call. The returned reference stays valid for
  // the rest of the program.
  static const std::vector<ContextMenuItem> tree = {
      {"TchVV", "Точка ввода: вставить", "", true},
      {"New21", "Комментарий", "TchVV", false},
      {"New23", "Действие", "TchVV", false},
      {"New22", "Вставка", "TchVV", false},
      {"New24", "Полка", "TchVV", false},
      {"New25", "Ввод", "TchVV", false},
      {"New26", "Вывод", "TchVV", false},
      {"New50", "Комментарий", "TchVV", false},
      {"New48", "Запоминатель", "TchVV", false},
      {"New56", "Текст в рамке", "TchVV", false},
      {"New58", "Текст без рамки", "TchVV", false},
      {"New57", "Сборка текста", "TchVV", false},
      {"S2", "-", "TchVV", false},
      {"New31", "Развилка", "TchVV", false},
      {"New32", "Переключатель", "TchVV", false},
      {"New33", "Обычный цикл", "TchVV", false},
      {"New34", "Переключающий цикл", "TchVV", false},
      {"New35", "Цикл ДЛЯ", "TchVV", false},
      {"S3", "-", "TchVV", false},
      {"New51", "Параллельный процесс (р.в.)", "TchVV", false},
      {"New53", "Пуск таймера (р.в.)", "TchVV", false},
      {"New52", "Пауза (р.в.)", "TchVV", false},
      {"New54", "Цикл ЖДАТЬ (р.в.)", "TchVV", false},
      {"New54A", "Период (р.в.)", "TchVV", false},
      {"New40", "Икона: присоединить", "", true},
      {"New42", "Вариант: добавить справа", "New40", false},
      {"New43", "Ветка: добавить справа", "New40", false},
      {"New41", "Ветка: дополнительный вход", "New40", false},
      {"New45", "Заголовок, вставка: присоединить параметры", "New40", false},
      {"New46", "Икона: присоединить левый комментарий", "New40", false},
      {"New47", "Икона: присоединить правый комментарий", "New40", false},
      {"New44", "Икона: присоединить синхронизатор по таймеру (р.в.)", "New40", false},
      {"Izm", "Операция", "", true},
      {"Izm02", "Вопрос: Да<-->Нет", "Izm", false},
      {"Izm11", "Развилка: рокировка выходов", "Izm", false},
      {"Izm03", "Действие, вставка: <-->", "Izm", false},
      {"Izm14", "Заголовок: процедура <--> функция", "Izm", false},
      {"Izm04", "Адрес: выбрать ветку", "Izm", false},
      {"Izm15", "Ветка: <--> ветка справа", "Izm", false},
      {"Izm05", "Точка ввода: пересадить лиану в точку ввода", "Izm", false},
      {"Izm06", "Точка ввода: заземлить лиану. Новый \"Адрес\"", "Izm", false},
      {"S1", "-", "Izm", false},
      {"New55", "Текст: с рамкой  вокруг <--> без", "Izm", false},
      {"SbrRed", "Сборка текста: включить редактирование", "Izm", false},
      {"New12", "Лист: вставить схему Примитив", "", false},
      {"New11", "Лист: вставить схему Силуэт", "", false},
      {"New15", "Лист: вставить схему Гном", "", false},
      {"S4", "-", "", false},
      {"Izm13", "Обновить (объединить линии, страхование)", "", false},
      {"New49", "Схема: с рамкой  вокруг <--> без", "", false},
      {"S5", "-", "", false},
      {"Del07", "Схема: удалить", "", false},
      {"GB1", "Схема: вырезать", "", false},
      {"GB2", "Схема: копировать", "", false},
      {"GB3", "Лист: вставить схему", "", false},
      {"DelEl", "Икона: удалить", "", false},
      {"DelElVprB", "Икона: \"Вопрос\" и нижний выход удалить", "", false},
      {"Izm07", "Икона, точки ввода: вырезать блок", "", false},
      {"Izm08", "Икона, точки ввода: копировать блок", "", false},
      {"Izm09", "Икона, точка ввода: вставить блок", "", false},
  };
  // New21 and New50 share the caption "Комментарий" but are separate items told apart by form
  // name.
  return tree;
}

// Returns the first row whose name matches. A top-level item and an unknown name both give an
// empty string, so the result cannot tell them apart.
QString ContextMenuParent(const QString& name) {
  for (const ContextMenuItem& it : ContextMenuTree())
    if (name == QLatin1String(it.name)) return QString::fromLatin1(it.parent);
  return {};
}

}  // namespace vlm
