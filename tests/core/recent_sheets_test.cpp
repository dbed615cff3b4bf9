// The recent sheets: kept newest first in section "Recent" of the settings
// file, the file's other lines untouched; read again at the next start; a
// sheet whose file is gone is said so and leaves the list when chosen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "StoreSupport.h"
#include "TestSupport.h"
#include "commands/MenuCommands.h"
#include "commands/SheetCommands.h"
#include "draw/Repaint.h"
#include "FakeTextWindow.h"
#include "store/RecentSheets.h"
#include "store/Settings.h"
#include "commands/Reports.h"

namespace vlm::test {

namespace {

// One program folder; each Start() is a new run of the program on it.
struct Folder {
  QTemporaryDir dir;
  std::unique_ptr<TestEditor> te;
  Folder() { Start(); }
  void Start() {
    te = std::make_unique<TestEditor>();
    (*te)->places.ProgramDir = dir.path();
    Report(**te, ReadSettings(**te));
  }
  Editor& ed() { return **te; }
  QString Sheet(const QString& name) {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(Fixture("plan.vlm"), path) || QFileInfo::exists(path));
    return path;
  }
};

}  // namespace

TEST(RecentSheets, NewestFirstWithoutRepeatsAtMostTen) {
  Folder f;
  for (int i = 0; i < 12; ++i) Report(f.ed(), RememberSheet(f.ed(), f.dir.filePath(QStringLiteral("s%1.vlm").arg(i))));
  Report(f.ed(), RememberSheet(f.ed(), f.dir.filePath(QStringLiteral("s5.vlm"))));
  QStringList want = {f.dir.filePath(QStringLiteral("s5.vlm"))};
  for (int i = 11; i >= 2; --i)
    if (i != 5) want << f.dir.filePath(QStringLiteral("s%1.vlm").arg(i));
  EXPECT_EQ(f.ed().settings.RecentSheets.join(u'|').toStdString(), want.join(u'|').toStdString());
  // The next start reads the same list.
  f.Start();
  EXPECT_EQ(f.ed().settings.RecentSheets.join(u'|').toStdString(), want.join(u'|').toStdString());
}

TEST(RecentSheets, OtherLinesOfTheSettingsKeepTheirBytes) {
  Folder f;
  const QString ini = SettingsFileName(f.ed().places);
  // A hand-edited file: a comment, a changed colour, LF line ends at the end.
  QByteArray before = FileBytes(ini) + "; моя заметка\n[Plakat]\ncolLt=$00FF00\n";
  before.replace("[Set]", "[Set]\n; keep me");
  ASSERT_TRUE(PutBytes(ini, before));
  f.Start();
  Report(f.ed(), RememberSheet(f.ed(), f.dir.filePath(QStringLiteral("a.vlm"))));
  Report(f.ed(), RememberSheet(f.ed(), f.dir.filePath(QStringLiteral("b.vlm"))));
  const QByteArray after = FileBytes(ini);
  ASSERT_TRUE(after.startsWith(before)) << after.toStdString();
  EXPECT_TRUE(after.mid(before.size()).startsWith("[Recent]")) << after.mid(before.size()).toStdString();
  // Closing the program writes its keys of "Set"; the list stays.
  ASSERT_TRUE(Report(f.ed(), WriteSettings(f.ed())));
  f.Start();
  EXPECT_EQ(f.ed().settings.RecentSheets.size(), 2);
}

TEST(RecentSheets, PathsAnyCharacterBlanksAndQuotes) {
  const QStringList paths = {QStringLiteral("/home/u/Схемы/план 1.vlm"), QStringLiteral(" /lead and trail.vlm "),
                             QStringLiteral("/home/u/图/x.vlm"), QStringLiteral("/a\"b/c%20d.vlm")};
  for (const QString& p : paths) EXPECT_EQ(RecentPath(RecentValue(p)), p) << p.toStdString();
  // Through the file, too.
  IniFile ini;
  WriteRecentSheets(ini, paths);
  IniFile back;
  back.SetBytes(ini.Encode());
  EXPECT_EQ(ReadRecentSheets(back), paths);
  // A shorter list empties the keys after it.
  WriteRecentSheets(ini, paths.mid(0, 1));
  back.SetBytes(ini.Encode());
  EXPECT_EQ(ReadRecentSheets(back), paths.mid(0, 1));
}

TEST(RecentSheets, OpenedAndSavedSheetsComeFirstAcrossRestarts) {
  Folder f;
  const QString a = f.Sheet(QStringLiteral("a.vlm")), b = f.Sheet(QStringLiteral("b.vlm"));
  ASSERT_TRUE(OpenSheetFile(f.ed(), a));
  ASSERT_TRUE(OpenSheetFile(f.ed(), b));
  f.te->host.openAnswers << f.dir.filePath(QStringLiteral("c.vlm"));
  SaveCopyAs(f.ed());
  const QString c = f.dir.filePath(QStringLiteral("c.vlm"));
  EXPECT_EQ(f.ed().settings.RecentSheets, QStringList({c, b, a}));
  // The menu shows them as it opens, numbered, newest first.
  MenuState ms = MainMenuState(f.ed());
  EXPECT_TRUE(ms.items[MenuItem::RecentSheet1].visible);
  EXPECT_EQ(ms.items[MenuItem::RecentSheet1].caption, RecentSheetCaption(0, c));
  EXPECT_TRUE(ms.items[MenuItem::RecentSheet1].caption.startsWith(QStringLiteral("1  c.vlm")));
  EXPECT_TRUE(ms.items[MenuItem::RecentSheet3].visible);
  EXPECT_FALSE(ms.items[MenuItem::RecentSheet4].visible);

  // The next run: "a" is gone meanwhile; it is shown grey, still chosen.
  ASSERT_TRUE(QFile::remove(a));
  f.Start();
  EXPECT_EQ(f.ed().settings.RecentSheets, QStringList({c, b, a}));
  ms = MainMenuState(f.ed());
  EXPECT_FALSE(ms.items[MenuItem::RecentSheet1].dimmed);
  EXPECT_TRUE(ms.items[MenuItem::RecentSheet3].dimmed);
  EXPECT_TRUE(ms.items[MenuItem::RecentSheet3].enabled);
  FakeTextWindow tw;
  ASSERT_TRUE(RunMenuCommand(f.ed(), tw, MenuItem::RecentSheet3));
  EXPECT_EQ(f.te->host.messages, QStringList({QStringLiteral("Файла ") + a + QStringLiteral(" нет")}));
  EXPECT_EQ(f.ed().settings.RecentSheets, QStringList({c, b}));
  EXPECT_EQ(f.ed().doc.CurrentSheet, nullptr);
  // Choosing one that is there opens it and puts it first.
  ASSERT_TRUE(RunMenuCommand(f.ed(), tw, MenuItem::RecentSheet2));
  ASSERT_NE(f.ed().doc.CurrentSheet, nullptr);
  EXPECT_EQ(f.ed().doc.CurrentSheet->FileName, b);
  f.Start();
  EXPECT_EQ(f.ed().settings.RecentSheets, QStringList({b, c}));
}

TEST(RecentSheets, AnUnwritableSettingsFileIsSaidOnce) {
  Folder f;
  // The program folder lies under a plain file: nothing can be written there.
  ASSERT_TRUE(PutBytes(f.dir.filePath(QStringLiteral("file")), "x"));
  f.ed().places.ProgramDir = f.dir.filePath(QStringLiteral("file/folder"));
  Report(f.ed(), RememberSheet(f.ed(), QStringLiteral("/x/a.vlm")));
  Report(f.ed(), RememberSheet(f.ed(), QStringLiteral("/x/b.vlm")));
  ASSERT_EQ(f.te->host.messages.size(), 1);
  EXPECT_EQ(f.te->host.messages[0], QStringLiteral("Настройки не сохранены в файле: ") + SettingsFileName(f.ed().places));
  // The list of this run holds them all the same.
  EXPECT_EQ(f.ed().settings.RecentSheets, QStringList({QStringLiteral("/x/b.vlm"), QStringLiteral("/x/a.vlm")}));
}

}  // namespace vlm::test
