#include "store/Paths.h"

#include <QDir>

namespace vlm {

namespace {

QString Clean(const QString& absolute) {
  QString p = QDir::cleanPath(absolute);
  // cleanPath keeps the steps that climb above the root; the system does not.
  while (p.startsWith(QLatin1String("/../"))) p.remove(0, 3);
  if (p == QLatin1String("/..")) p = QStringLiteral("/");
  return p;
}

}  // namespace

QString AbsolutePath(const QString& path) { return AbsolutePath(QDir::currentPath(), path); }

QString AbsolutePath(const QString& base, const QString& path) {
  if (QDir::isAbsolutePath(path)) return Clean(path);
  const QString from = QDir::isAbsolutePath(base) ? base : QDir::current().filePath(base);
  return Clean(QDir(from).filePath(path));
}

}  // namespace vlm
