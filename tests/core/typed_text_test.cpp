// What was typed in the text window before a command that saves, replaces,
// closes or moves the sheet: stored in the sheet it was typed for, and never
// left shown over another.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FakeTextWindow.h"
#include "StoreSupport.h"
#include "TestSupport.h"
#include "commands/MenuCommands.h"
#include "commands/SheetCommands.h"
#include "store/Copies.h"
#include "store/Cp1251.h"

using namespace vlm;
using namespace vlm::test;

namespace {

const QString kTyped = QStringLiteral("Набрано_7");

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sheet opened from plan.vlm, two copies of it (so that "<<" has somewhere
// to go), the header's text in the text window and typed over.
struct Typing {
  QTemporaryDir dir;
  TestEditor t;
  FakeTextWindow textWindow;
  QString plan, other;

  Typing() {
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkdir(QStringLiteral("TMP"));
    ScanCopies(*t);
    plan = dir.filePath(QStringLiteral("plan.vlm"));
    other = dir.filePath(QStringLiteral("other.vlm"));
    QFile::copy(Fixture("window.vlm"), plan);
    QFile::copy(Fixture("window.vlm"), other);
    QFile::setPermissions(plan, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    OpenSheetFile(*t, plan);
    CopyToTop(*t);
    t->view.ChangeChecked = true;
    AllowEditing(*t, true);
    t->selection.SelKind = selIcon;
    t->selection.SelPart = spText1;
    t->selection.SelIcon = t->doc.IconList.front().get();
    t->selection.SelScheme = t->selection.SelIcon->Owner;
    ShowTexts(*t, textWindow);
  }
  void Type() {
    textWindow.Type(kTyped);
    ASSERT_TRUE(textWindow.Visible());
  }
  // Some copy of the history holds the typed text.
  bool SomeCopyHoldsIt() {
    for (int n = 1; n <= t->history.LastCopy + 1; ++n)
      if (FromCp1251(Bytes(CopyFileName(*t, n))).contains(kTyped)) return true;
    return false;
  }
  void Run(MenuItem item) {
    // "Печать ..." and "Выход" are run by the window, after the same first step.
    if (!RunMenuCommand(*t, textWindow, item)) BeforeMenuCommand(*t, textWindow, item);
  }
};

}  // namespace

TEST(TypedTextBeforeSheetCommands, IsStoredInTheSheetItWasTypedFor) {
  struct Row {
    MenuItem item;
    const char* reply;  // the file dialog's answer, a name in the folder
    std::function<void(Typing&)> check;
  };
  auto holds = [](const char* name) {
    return [name](Typing& x) {
      const QByteArray b = Bytes(x.dir.filePath(QString::fromLatin1(name)));
      EXPECT_TRUE(FromCp1251(b).contains(kTyped) || QString::fromUtf8(b).contains(kTyped)) << name;
    };
  };
  auto nothing = [](Typing&) {};
  auto another = [](Typing& x) {
    // The sheet shown now is another one (or none): the text typed for the
    // old one is in none of its texts.
    if (!x.t->doc.CurrentSheet) return;
    for (const auto& e : x.t->doc.IconList) EXPECT_FALSE(e->Text1.contains(kTyped));
  };
  const Row rows[] = {
      {MenuItem::SaveCopy, nullptr, holds("plan.vlm")},
      {MenuItem::SaveCopyAs, "saved.vlm", holds("saved.vlm")},
      {MenuItem::ExportSvg, nullptr, holds("plan.svg")},
      {MenuItem::ExportPng, nullptr, nothing},
      {MenuItem::ExportPdf, nullptr, nothing},
      {MenuItem::Print, nullptr, nothing},
      {MenuItem::NewSheet, "new.vlm", another},
      {MenuItem::OpenSheet, "other.vlm", another},
      {MenuItem::RecentSheet1, nullptr, another},
      {MenuItem::EarlierCopy, nullptr, another},
      {MenuItem::LaterCopy, nullptr, another},
      {MenuItem::CopyToTop, nullptr, nothing},
      {MenuItem::DeletePastCopies, nullptr, nothing},
      {MenuItem::GoToCopy, nullptr, nothing},
      {MenuItem::DeleteCopies, nullptr, nothing},
      {MenuItem::Exit, nullptr, nothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(MenuItemName(row.item).toStdString());
    Typing x;
    x.Type();
    if (row.reply) x.t.host.openAnswers << x.dir.filePath(QString::fromLatin1(row.reply));
    x.Run(row.item);
    EXPECT_TRUE(x.SomeCopyHoldsIt());
    row.check(x);
    // The old text is not left in the window, in edit colours, over what comes now.
    if (row.item == MenuItem::GoToCopy || row.item == MenuItem::DeleteCopies) {
      EXPECT_TRUE(x.textWindow.ReadOnly());
      EXPECT_FALSE(x.textWindow.Text().contains(kTyped));
    } else {
      EXPECT_FALSE(x.textWindow.Visible());
      EXPECT_FALSE(x.t->settings.TextWindowVisible);
    }
  }
}

TEST(TypedTextBeforeSheetCommands, EveryItemThatLeavesTheSheetHasTheRule) {
  for (MenuItem item : {MenuItem::NewSheet, MenuItem::OpenSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs,
                        MenuItem::RecentSheet1, MenuItem::RecentSheet10, MenuItem::Exit, MenuItem::EarlierCopy,
                        MenuItem::LaterCopy, MenuItem::GoToCopy, MenuItem::DeleteCopies, MenuItem::DeleteCopy})
    EXPECT_TRUE(StoresTypedTextFirst(item)) << item;
  // Commands on the text window itself take it as it is.
  for (MenuItem item : {MenuItem::TextWindowToFile, MenuItem::FindInTextWindow, MenuItem::ToggleEditing,
                        MenuItem::ZoomIn, MenuItem::NarrowIcon})
    EXPECT_FALSE(StoresTypedTextFirst(item)) << item;
}

TEST(TypedTextBeforeSheetCommands, AListOfCopiesClosesWithoutActing) {
  Typing x;
  ListCopiesToGo(*x.t, x.textWindow);
  ASSERT_EQ(x.t->selection.SelPart, int(spCopyGoTo));
  // The first line (the newest copy) is marked; "<<" goes one back from the
  // copy shown, not to the marked one.
  x.textWindow.SetSelection(0, 3);
  const int shown = x.t->history.CurrentCopy;
  RunMenuCommand(*x.t, x.textWindow, MenuItem::EarlierCopy);
  EXPECT_EQ(x.t->history.CurrentCopy, shown - 1);
  EXPECT_FALSE(x.textWindow.Visible());
  EXPECT_EQ(x.t->selection.SelPart, int(spNone));
}

TEST(TypedTextBeforeSheetCommands, NothingTypedNothingStored) {
  Typing x;
  const QByteArray copy = Bytes(CopyFileName(*x.t, x.t->history.CurrentCopy));
  RunMenuCommand(*x.t, x.textWindow, MenuItem::SaveCopy);
  EXPECT_FALSE(x.textWindow.Visible());
  EXPECT_EQ(Bytes(CopyFileName(*x.t, x.t->history.CurrentCopy)), copy);
  EXPECT_EQ(x.t.host.status[1], QStringLiteral(" Копия сохранена в том же файле ") + x.plan);
}
