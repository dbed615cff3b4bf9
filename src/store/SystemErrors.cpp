/*
 * Turns error numbers into Russian reasons through one fixed table, falling back to the C
 * library's own text for numbers the table lacks. InOurWords runs the table the other way: for
 * each listed number it asks the C library for its current-locale text and swaps every
 * case-insensitive occurrence in a message for the table's wording. Both functions only read the
 * constant table.
 */
#include "store/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace vlm {

namespace {

struct Reason {
  int err;
  const char* text;  // UTF-8
};

// The reasons a file, a folder or a started program fails for in practice.
const Reason kReasons[] = {
    {ENOENT, "файла или папки нет"},
    {EACCES, "нет прав доступа"},
    {EPERM, "действие не разрешено"},
    {EROFS, "файловая система только для чтения"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "исчерпана квота на диске"},
    {EEXIST, "файл уже есть"},
    {EISDIR, "это папка, а не файл"},
    {ENOTDIR, "часть пути - не папка"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EIO, "ошибка ввода-вывода"},
    {EBUSY, "файл или устройство занято"},
    {ETXTBSY, "файл занят выполняемой программой"},
    {EFBIG, "файл слишком велик"},
    {EXDEV, "файл на другом диске"},
    {ENOMEM, "не хватает памяти"},
    {ENOEXEC, "это не программа"},
    {E2BIG, "слишком длинная командная строка"},
    {EINVAL, "недопустимый аргумент"},
    {ENXIO, "нет такого устройства"},
    {ENODEV, "нет такого устройства"},
    {ESTALE, "файл на сетевом диске больше недоступен"},
};

// The C library's text follows the user's locale, hence the local 8-bit decoding.
QString SystemText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

}  // namespace

QString SystemErrorText(int err) {
  for (const Reason& r : kReasons)
    if (r.err == err) return QString::fromUtf8(r.text);
  return SystemText(err);
}

QString InOurWords(const QString& text) {
  QString out = text;
  for (const Reason& r : kReasons) {
    const QString system = SystemText(r.err);
    // An empty system text is skipped, since it would match at every position of the message.
    if (!system.isEmpty() && out.contains(system, Qt::CaseInsensitive))
      out.replace(system, QString::fromUtf8(r.text), Qt::CaseInsensitive);
  }
  return out;
}

}  // namespace vlm
