#include "store/RecentSheets.h"

#include <QFileInfo>
#include <QUrl>

#include "store/Cp1251.h"
#include "store/Settings.h"

namespace vlm {

namespace {

const QString kSection = QStringLiteral("Recent");

QString Key(int i) { return QStringLiteral("Sheet") + QString::number(i + 1); }

QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The change applied to the list of the file as it is now, then written.
template <typename Change>
FileResult UpdateRecent(Editor& ed, Change change) {
  const QString name = SettingsFileName(ed.places);
  IniFile ini;
  const bool exists = QFileInfo::exists(name);
  bool readable = true;
  if (exists)
    readable = ini.Load(name);
  else
    ini = DefaultSettings();
  // The file's list, or ours when there is no file or it cannot be read.
  QStringList list = exists && readable ? ReadRecentSheets(ini) : ed.settings.RecentSheets;
  change(list);
  ed.settings.RecentSheets = list;
  if (!readable) return {};  // a file we cannot read is not replaced
  WriteRecentSheets(ini, list);
  if (ini.Save(name).written()) return {};
  FileResult failed{false, {}, {}};
  if (!ed.settings.RecentWriteFailed) failed.message = QStringLiteral("Настройки не сохранены в файле: ") + name;
  ed.settings.RecentWriteFailed = true;
  return failed;
}

}  // namespace

QString RecentValue(const QString& path) {
  if (FromCp1251(ToCp1251(path)) == path && !path.contains(QLatin1Char('"')))
    return QLatin1Char('"') + path + QLatin1Char('"');
  return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

QString RecentPath(const QString& value) {
  if (value.startsWith(QLatin1String("file:"))) return QUrl::fromEncoded(value.toLatin1()).toLocalFile();
  // The quotes, when the settings reader has not taken them off already.
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    return value.mid(1, value.size() - 2);
  return value;
}

QStringList ReadRecentSheets(const IniFile& ini) {
  QStringList out;
  for (int i = 0; i < kMaxRecentSheets; ++i) {
    const QString path = RecentPath(ini.ReadString(kSection, Key(i), QString()));
    if (!path.isEmpty() && !out.contains(path)) out << path;
  }
  return out;
}

void WriteRecentSheets(IniFile& ini, const QStringList& sheets) {
  for (int i = 0; i < kMaxRecentSheets; ++i) {
    const QString value = i < sheets.size() ? RecentValue(sheets[i]) : QString();
    // Keys beyond the list are emptied where they are, not added.
    if (i < sheets.size() || ini.HasKey(kSection, Key(i))) ini.WriteString(kSection, Key(i), value);
  }
}

FileResult RememberSheet(Editor& ed, const QString& path) {
  if (path.isEmpty()) return {};
  const QString abs = Absolute(path);
  return UpdateRecent(ed, [&](QStringList& list) {
    list.removeAll(abs);
    list.prepend(abs);
    while (list.size() > kMaxRecentSheets) list.removeLast();
  });
}

FileResult ForgetSheet(Editor& ed, const QString& path) {
  const QString abs = Absolute(path);
  return UpdateRecent(ed, [&](QStringList& list) { list.removeAll(abs); });
}

}  // namespace vlm
