#include <gtest/gtest.h>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MainMenu.h"
#include "commands/PickHooks.h"

using namespace vlm;
using namespace vlm::test;

namespace {

bool Shown(const MenuState& m, const char* name) { return m.items.at(QString::fromUtf8(name)).visible; }
bool Enabled(const MenuState& m, const char* name) { return m.items.at(QString::fromUtf8(name)).enabled; }

}  // namespace

TEST(WorkModeTest, ShiftKeysShowAndHideItems) {
  TestEditor t;
  FakeTextWindow memo;
  struct Case {
    int key;
    int mode;
    std::vector<const char*> shown, hidden;
  };
  const Case cases[] = {
      {Qt::Key_U, wmStudy, {"M12", "M14", "M15", "M17", "M13"}, {"M18", "M1F", "M19", "M34", "M16"}},
      {Qt::Key_D, wmDemo, {"M18", "M1F", "M19", "M34", "M17"}, {"M12", "M14", "M15", "M16"}},
      {Qt::Key_G, wmFull, {"M12", "M14", "M15", "M16", "M18", "M1F", "M19", "M34"}, {}},
  };
  const Case edit[] = {
      {Qt::Key_U, wmStudy, {"GrTip", "M35", "M35T", "M37"}, {"M31", "M32", "M32A", "M32B", "M32C", "New39"}},
      {Qt::Key_D, wmDemo, {"M32", "M32A", "M32B", "M32C", "New39"}, {"M31"}},
      {Qt::Key_G, wmFull, {"M31", "M32", "M32A", "M32B", "M32C", "New39"}, {}},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(KeyboardHook(*t, memo, cases[i].key, true));
    EXPECT_EQ(t->WorkMode, cases[i].mode);
    const MenuState f = FileMenuState(*t), e = EditMenuState(*t);
    for (const char* n : cases[i].shown) EXPECT_TRUE(Shown(f, n)) << n;
    for (const char* n : cases[i].hidden) EXPECT_FALSE(Shown(f, n)) << n;
    for (const char* n : edit[i].shown) EXPECT_TRUE(Shown(e, n)) << n;
    for (const char* n : edit[i].hidden) EXPECT_FALSE(Shown(e, n)) << n;
  }
}

TEST(WorkModeTest, StudyTicksEditingAndDropsNotes) {
  TestEditor t;
  FakeTextWindow memo;
  t->NotesChecked = t->AssemblyLineChecked = true;
  memo.visible = true;
  t->SelPart = spText1;
  SetWorkMode(*t, memo, QLatin1Char('u'));
  EXPECT_TRUE(t->ChangeChecked);
  EXPECT_FALSE(t->NotesChecked || t->AssemblyLineChecked);
  EXPECT_EQ(t->SelPart, spNone);
  EXPECT_FALSE(memo.visible);
  EXPECT_EQ(t.host.repaints, 1);
  SetWorkMode(*t, memo, QLatin1Char('e'));
  EXPECT_EQ(t->WorkMode, wmFull);
  EXPECT_EQ(FileMenuState(*t).items.at("M34").caption,
            QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"));
  SetWorkMode(*t, memo, QLatin1Char('D'));
  EXPECT_EQ(FileMenuState(*t).items.at("M34").caption, QStringLiteral("Сборка текста: собрать"));
}

TEST(WorkModeTest, KeysWhileTheTextWindowHasTheFocusOnlyType) {
  TestEditor t;
  FakeTextWindow memo;
  memo.focus = true;
  EXPECT_FALSE(KeyboardHook(*t, memo, Qt::Key_D, true));
  EXPECT_EQ(t->WorkMode, wmFull);
  memo.focus = false;
  EXPECT_FALSE(KeyboardHook(*t, memo, Qt::Key_D, false));
  EXPECT_EQ(t->WorkMode, wmFull);
}

TEST(MenuRulesTest, EnableRules) {
  TestEditor t;
  MenuState f = FileMenuState(*t);
  EXPECT_FALSE(Enabled(f, "M12"));  // "Изменение" unticked
  EXPECT_FALSE(Enabled(f, "M15"));
  EXPECT_FALSE(Enabled(f, "M17"));
  EXPECT_FALSE(Enabled(f, "M19"));
  t->TextWindowVisible = true;
  EXPECT_TRUE(Enabled(FileMenuState(*t), "M19"));
  EXPECT_EQ(f.items.at("M1F").caption, QStringLiteral("Буфер-текст в окно"));
  t->TextBufferIsFile = true;
  EXPECT_EQ(FileMenuState(*t).items.at("M1F").caption, QStringLiteral("Буфер-файл в окно"));
  t.NewSheet();
  t->SelKind = selSheet;
  t->EditAllowed = true;
  f = FileMenuState(*t);
  EXPECT_TRUE(Enabled(f, "M15"));
  EXPECT_FALSE(Enabled(f, "M14"));  // the sheet has no file yet
  EXPECT_FALSE(Enabled(f, "M34"));
  t->PendingPick = pickBranchForAddress;
  EXPECT_FALSE(Enabled(FileMenuState(*t), "M1"));
  EXPECT_FALSE(Enabled(EditMenuState(*t), "M3"));
  EXPECT_FALSE(Enabled(CopyMenuState(*t), "M4"));
  t->PendingPick = pickNone;
  MenuState e = EditMenuState(*t);
  EXPECT_EQ(e.items.at("M35").caption, QStringLiteral("Найти в поле графики"));
  EXPECT_FALSE(Enabled(e, "New39"));
  t->MarksChecked = true;
  t->NotesChecked = true;
  e = EditMenuState(*t);
  EXPECT_TRUE(Enabled(e, "New39"));
  EXPECT_TRUE(e.items.at("M32B").checked);
  EXPECT_EQ(e.items.at("M35").caption, QStringLiteral("Найти в поле графики и в тексте примечаний"));
  t->LastCopy = 3;
  t->CurrentCopy = 4;
  EXPECT_FALSE(Enabled(CopyMenuState(*t), "M2"));
  t->CurrentCopy = 3;
  EXPECT_TRUE(Enabled(CopyMenuState(*t), "M2"));
  EXPECT_EQ(WorkModeName(wmDemo), QStringLiteral("Демонстрация"));
}
