// "Справка" opens the manual beside the program; a missing one is named in a
// message. The system's reasons of failed file operations in Russian. Home and
// "Масштаб: 100 %" bring the field back to its home position.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MainMenu.h"
#include "commands/Manual.h"
#include "commands/MenuCommands.h"
#include "store/SystemErrors.h"

namespace vlm {
namespace {

using test::TestEditor;

TEST(Manual, HelpShowsTheManualBesideTheProgram) {
  QTemporaryDir dir;
  TestEditor te;
  test::FakeTextWindow tw;
  te->places.ManualDir = dir.filePath(QStringLiteral("manual"));
  ASSERT_TRUE(QDir().mkpath(te->places.ManualDir));
  const QString page = QDir(te->places.ManualDir).filePath(QStringLiteral("index.html"));
  QFile f(page);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html><body>Справка</body></html>");
  f.close();
  ASSERT_TRUE(RunMenuCommand(*te, tw, MenuItem::Help));
  EXPECT_EQ(te.host.openedDocuments, QStringList{page});
  EXPECT_TRUE(te.host.messages.isEmpty());
  // A manual that cannot be shown is named with the reason.
  te.host.failLaunches = 1;
  RunMenuCommand(*te, tw, MenuItem::Help);
  ASSERT_EQ(te.host.messages.size(), 1);
  EXPECT_EQ(te.host.messages[0], QStringLiteral("Справка не открыта: ") + page + QStringLiteral(" - no application."));
}

TEST(Manual, MissingManualIsNamed) {
  QTemporaryDir dir;
  TestEditor te;
  test::FakeTextWindow tw;
  te->places.ManualDir = dir.filePath(QStringLiteral("manual"));
  RunMenuCommand(*te, tw, MenuItem::Help);
  EXPECT_TRUE(te.host.openedDocuments.isEmpty());
  ASSERT_EQ(te.host.messages.size(), 1);
  EXPECT_EQ(te.host.messages[0], QStringLiteral("Справка не найдена: нет файла ") + ManualFile(te->places) +
                                     QStringLiteral(".\r\nРуководство ставится вместе с программой, в папку manual "
                                                    "рядом с ней."));
  // Without a folder of its own, the manual is looked for beside the executable.
  te->places.ManualDir.clear();
  EXPECT_EQ(ManualFile(te->places), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html")));
}

TEST(SystemErrors, ReasonsInTheProgramsWords) {
  struct Row {
    int err;
    const char* words;
  } rows[] = {{ENOENT, "файла или папки нет"}, {EACCES, "нет прав доступа"}, {ENOSPC, "на диске нет места"}};
  for (const Row& r : rows) {
    EXPECT_EQ(SystemErrorText(r.err), QString::fromUtf8(r.words));
    // Inside a longer text of Qt's, in whatever language the C library spoke.
    const QString system = QString::fromLocal8Bit(std::strerror(r.err));
    EXPECT_EQ(InOurWords(QStringLiteral("execve: ") + system), QStringLiteral("execve: ") + QString::fromUtf8(r.words));
  }
  // A file that is not there, as Qt reports it.
  QTemporaryDir dir;
  QFile missing(dir.filePath(QStringLiteral("no-such.vlm")));
  ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
  EXPECT_EQ(InOurWords(missing.errorString()), QStringLiteral("файла или папки нет"));
}

TEST(FieldHome, HomeKeyAndZoomResetAskForTheHomePosition) {
  TestEditor te;
  test::FakeTextWindow tw;
  te.NewSheet();
  te->selection.SelKind = selSheet;
  const int before = te.host.resizes;
  EXPECT_TRUE(KeyboardHook(*te, tw, Qt::Key_Home, false));
  EXPECT_EQ(te.host.resizes, before + 1);
  te->view.ZoomPercent = 200;
  RunMenuCommand(*te, tw, MenuItem::ZoomReset);
  EXPECT_EQ(te->view.ZoomPercent, 100);
  EXPECT_EQ(te.host.resizes, before + 2);
  // In the text window Home stays its own.
  tw.focus = true;
  EXPECT_FALSE(KeyboardHook(*te, tw, Qt::Key_Home, false));
  EXPECT_EQ(te.host.resizes, before + 2);
}

}  // namespace
}  // namespace vlm
