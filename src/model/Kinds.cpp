#include "model/Kinds.h"

namespace vlm {

namespace {
struct KindRow {
  const char* name;
  const char* text1;
  const char* text2;
};
// Indexed by kind - 3.
const KindRow kKinds[30] = {
    {"Узел", "", ""},
    {"Заголовок", "?_Заголовок", ""},
    {"Конец", "", ""},
    {"Действие", "?_Действие", ""},
    {"Вставка", "?_Вставка", ""},
    {"Вопрос", "?_Вопрос", ""},
    {"Выбор", "?_Выбор", ""},
    {"Вариант", "?_Вариант", ""},
    {"Комментарий", "?_Комментарий", ""},
    {"Ввод", "?_Ввод_Откуда", "??_Ввод_Что"},
    {"Вывод", "?_Вывод_Куда", "??_Вывод_Что"},
    {"Полка", "?_Полка_Имя", "??_Полка_Значение"},
    {"Пар. процесс", "?_Парал._процесс_Команда", "??_Парал._процесс_Имя"},
    {"Цикл ДЛЯ. Начало", "?_Цикл_ДЛЯ_Начало", ""},
    {"Цикл ДЛЯ. Конец", "?_Цикл_ДЛЯ_Конец", ""},
    {"Пауза", "?_Пауза", ""},
    {"Пуск таймера", "?_Пуск_таймера", ""},
    {"Период", "?_Период", ""},
    {"Ветка", "?_Ветка", ""},
    {"Адрес", "?_Адрес", ""},
    {"Синх. по таймеру", "?_Синх-тор_по_таймеру", ""},
    {"Параметры", "?_Параметры", ""},
    {"Лев. комментарий", "?_Лев._комм.", ""},
    {"Прав. комментарий", "?_Прав._комм.", ""},
    {"Указатель", "?_Указатель", ""},
    {"Мнемоблок", "?_Мнемоблок", ""},
    {"Комментарий", "?_Комментарий", ""},
    {"Текст", "?_Текст", ""},
    {"Текст в рамке", "?_Текст_в_рамке", ""},
    {"Сборка текста", "?_Сборка_текста", ""},
};
}  // namespace

QString IconKindName(int kind) {
  return IsIconKind(kind) ? QString::fromUtf8(kKinds[kind - ikFirst].name) : QString();
}
QString IconText1Prefix(int kind) {
  return IsIconKind(kind) ? QString::fromUtf8(kKinds[kind - ikFirst].text1) : QString();
}
QString IconText2Prefix(int kind) {
  return IsIconKind(kind) ? QString::fromUtf8(kKinds[kind - ikFirst].text2) : QString();
}

QString SchemeKindName(int kind) {
  switch (kind) {
    case skPrimitive: return QStringLiteral("Примитив");
    case skSilhouette: return QStringLiteral("Силуэт");
    case skGnome: return QStringLiteral("Гном");
  }
  return QString();
}

}  // namespace vlm
