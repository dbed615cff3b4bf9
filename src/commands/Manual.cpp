/*
 * Finds the manual's first page and asks the host to show it. ManualFile uses the configured
 * folder, or "manual" beside the executable when none is set. OpenManual first checks that the
 * file exists, then hands the path to the host; either failure is reported with the native path.
 */
#include "commands/Manual.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vlm {

QString ManualFile(const ProgramPlaces& places) {
  QString dir = places.ManualDir;
  if (dir.isEmpty()) dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual"));
  return QDir(dir).filePath(QStringLiteral("index.html"));
}

// The message of a missing manual still tells which program this is.
static QString VersionLine() {
  const QString v = QCoreApplication::applicationVersion();
  return v.isEmpty() ? QString() : QStringLiteral("\r\n\r\nVELMOR, версия ") + v;
}

void OpenManual(Editor& ed) {
  const QString path = ManualFile(ed.places);
  // isFile() is false for a directory too, so a folder named index.html is reported as missing.
  if (!QFileInfo(path).isFile()) {
    ed.host().ShowMessage(QStringLiteral("Справка не найдена: нет файла ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(".\r\nРуководство ставится вместе с программой, в папку manual рядом с ней.") +
                          VersionLine());
    return;
  }
  QString why;
  // When the host gives no reason, why stays empty and the message drops the " - " part.
  if (!ed.host().ShowManual(path, &why))
    ed.host().ShowMessage(QStringLiteral("Справка не открыта: ") + QDir::toNativeSeparators(path) +
                          (why.isEmpty() ? QString() : QStringLiteral(" - ") + why) + QLatin1Char('.'));
}

}  // namespace vlm
