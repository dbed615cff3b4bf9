// The file and geometry layers return results and never talk to the user:
// no source of src/store or src/geometry reaches the host.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(Layers, FileAndGeometryLayersNeverReachTheHost) {
  const QDir src(QStringLiteral(VELMOR_DOCS "/../src"));
  const QRegularExpression host(QStringLiteral(R"(\bhost\s*\(\s*\))"));
  int files = 0;
  for (const QString layer : {QStringLiteral("store"), QStringLiteral("geometry")}) {
    const QDir dir(src.filePath(layer));
    for (const QString& name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
      const QString path = layer + QLatin1Char('/') + name;
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
      ++files;
      const QString text = QString::fromUtf8(f.readAll());
      EXPECT_FALSE(text.contains(host)) << path.toStdString() << " talks to the user through the host";
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
