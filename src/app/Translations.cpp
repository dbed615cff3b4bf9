#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace vlm {

namespace {

// Texts of Qt's dialogs that Debian's Russian catalogue of this Qt version
// lacks (they moved to a new context): context, source, Russian.
struct Supplement {
  const char* context;
  const char* source;
  const char* russian;
};
const Supplement kSupplement[] = {
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
};

class SupplementTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (!context || !source) return QString();
    for (const Supplement& s : kSupplement)
      if (std::strcmp(s.context, context) == 0 && std::strcmp(s.source, source) == 0) return QString::fromUtf8(s.russian);
    return QString();
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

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
  if (found) QCoreApplication::installTranslator(new SupplementTranslator(QCoreApplication::instance()));
  return found;
}

}  // namespace vlm
