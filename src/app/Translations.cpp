#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vlm {

bool InstallQtTranslations() {
  static bool done = false;
  static bool found = false;
  if (done || !QCoreApplication::instance()) return found;
  done = true;
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  // Qt's folder of catalogues, then a "translations" folder beside the
  // program (for a copy of the program that brings its own).
  const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
  for (const QString& folder : folders) {
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(t);
      found = true;
      break;
    }
    delete t;
  }
  return found;
}

}  // namespace vlm
