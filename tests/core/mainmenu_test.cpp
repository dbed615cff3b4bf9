/*
 * Checks the menu states the core computes for each work mode and setting. Shift with U, D or G
 * through KeyboardHook switches to study, demo or full mode, which decides which File and Edit
 * items FileMenuState and EditMenuState show. SetWorkMode also unticks notes and the assembly
 * line, clears the text selection, hides the text window and repaints once, and menu captions
 * follow the mode. Enable rules depend on editing being allowed, the selection, a pending pick,
 * marks, notes and the copy history. Every test builds its own TestEditor and FakeTextWindow, so
 * no state passes between tests.
 */
#include <gtest/gtest.h>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MainMenu.h"
#include "commands/PickHooks.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// at() throws for an item the state lacks, so a missing item fails the test instead of reading as
// hidden or disabled.
bool Shown(const MenuState& m, MenuItem item) { return m.items.at(item).visible; }
bool Enabled(const MenuState& m, MenuItem item) { return m.items.at(item).enabled; }

}  // namespace

TEST(WorkModeTest, ShiftKeysShowAndHideItems) {
  TestEditor t;
  FakeTextWindow textWindow;
  // One row per mode: the key pressed with Shift, the mode it must set, and the items that must be
  // shown and hidden.
  struct Case {
    int key;
    int mode;
    std::vector<MenuItem> shown, hidden;
  };
  const Case cases[] = {
      {Qt::Key_U, wmStudy, {MenuItem::NewSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs, MenuItem::ExportPng, MenuItem::OpenSheet}, {MenuItem::LoadTextFileToBuffer, MenuItem::BufferToTextWindow, MenuItem::TextWindowToFile, MenuItem::CollectAssembly, MenuItem::ToggleReadOnly}},
      {Qt::Key_D, wmDemo, {MenuItem::LoadTextFileToBuffer, MenuItem::BufferToTextWindow, MenuItem::TextWindowToFile, MenuItem::CollectAssembly, MenuItem::ExportPng}, {MenuItem::NewSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs, MenuItem::ToggleReadOnly}},
      {Qt::Key_G, wmFull, {MenuItem::NewSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs, MenuItem::ToggleReadOnly, MenuItem::LoadTextFileToBuffer, MenuItem::BufferToTextWindow, MenuItem::TextWindowToFile, MenuItem::CollectAssembly}, {}},
  };
  // Rows line up with cases by index: the same keys and modes, with the Edit menu's items.
  const Case edit[] = {
      {Qt::Key_U, wmStudy, {MenuItem::ToggleDrawingStyle, MenuItem::FindInField, MenuItem::FindInTextWindow, MenuItem::ChooseFont}, {MenuItem::ToggleEditing, MenuItem::ToggleNotes, MenuItem::ToggleAssemblyLine, MenuItem::ToggleMarkEditing, MenuItem::ToggleIdentOrNumber, MenuItem::ClearMarks}},
      {Qt::Key_D, wmDemo, {MenuItem::ToggleNotes, MenuItem::ToggleAssemblyLine, MenuItem::ToggleMarkEditing, MenuItem::ToggleIdentOrNumber, MenuItem::ClearMarks}, {MenuItem::ToggleEditing}},
      {Qt::Key_G, wmFull, {MenuItem::ToggleEditing, MenuItem::ToggleNotes, MenuItem::ToggleAssemblyLine, MenuItem::ToggleMarkEditing, MenuItem::ToggleIdentOrNumber, MenuItem::ClearMarks}, {}},
  };
  // All three rows run on one editor in order, so each switch starts from the mode the one before
  // left: study, then demo, then full.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The last argument true presses the key with Shift; the test below shows the same key without
    // it changes nothing.
    EXPECT_TRUE(KeyboardHook(*t, textWindow, cases[i].key, true));
    EXPECT_EQ(t->view.WorkMode, cases[i].mode);
    const MenuState f = FileMenuState(*t), e = EditMenuState(*t);
    for (MenuItem n : cases[i].shown) EXPECT_TRUE(Shown(f, n)) << MenuItemName(n).toStdString();
    for (MenuItem n : cases[i].hidden) EXPECT_FALSE(Shown(f, n)) << MenuItemName(n).toStdString();
    for (MenuItem n : edit[i].shown) EXPECT_TRUE(Shown(e, n)) << MenuItemName(n).toStdString();
    for (MenuItem n : edit[i].hidden) EXPECT_FALSE(Shown(e, n)) << MenuItemName(n).toStdString();
  }
}

TEST(WorkModeTest, StudyTicksEditingAndDropsNotes) {
  TestEditor t;
  FakeTextWindow textWindow;
  // Ticked first so that the switch to study visibly unticks them.
  t->view.NotesChecked = t->view.AssemblyLineChecked = true;
  textWindow.visible = true;
  t->selection.SelPart = spText1;
  SetWorkMode(*t, textWindow, QLatin1Char('u'));
  EXPECT_TRUE(t->view.ChangeChecked);
  EXPECT_FALSE(t->view.NotesChecked || t->view.AssemblyLineChecked);
  EXPECT_EQ(t->selection.SelPart, spNone);
  EXPECT_FALSE(textWindow.visible);
  EXPECT_EQ(t.host.repaints, 1);
  // 'e' must give full mode, and full mode lengthens the assembly item's caption beyond demo's.
  SetWorkMode(*t, textWindow, QLatin1Char('e'));
  EXPECT_EQ(t->view.WorkMode, wmFull);
  EXPECT_EQ(FileMenuState(*t).items.at(MenuItem::CollectAssembly).caption,
            QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"));
  SetWorkMode(*t, textWindow, QLatin1Char('D'));
  EXPECT_EQ(FileMenuState(*t).items.at(MenuItem::CollectAssembly).caption, QStringLiteral("Сборка текста: собрать"));
}

TEST(WorkModeTest, KeysWhileTheTextWindowHasTheFocusOnlyType) {
  TestEditor t;
  FakeTextWindow textWindow;
  textWindow.focus = true;
  // With the text window focused, even Shift+D is left to the text window: the hook answers false
  // and the mode stays full.
  EXPECT_FALSE(KeyboardHook(*t, textWindow, Qt::Key_D, true));
  EXPECT_EQ(t->view.WorkMode, wmFull);
  textWindow.focus = false;
  EXPECT_FALSE(KeyboardHook(*t, textWindow, Qt::Key_D, false));
  EXPECT_EQ(t->view.WorkMode, wmFull);
}

TEST(MenuRulesTest, EnableRules) {
  TestEditor t;
  // A fresh editor has editing unticked, so most File items start disabled.
  MenuState f = FileMenuState(*t);
  EXPECT_FALSE(Enabled(f, MenuItem::NewSheet));  // "Изменение" unticked
  EXPECT_FALSE(Enabled(f, MenuItem::SaveCopyAs));
  EXPECT_FALSE(Enabled(f, MenuItem::ExportPng));
  EXPECT_FALSE(Enabled(f, MenuItem::TextWindowToFile));
  t->settings.TextWindowVisible = true;
  EXPECT_TRUE(Enabled(FileMenuState(*t), MenuItem::TextWindowToFile));
  EXPECT_EQ(f.items.at(MenuItem::BufferToTextWindow).caption, QStringLiteral("Буфер-текст в окно"));
  // The caption of BufferToTextWindow follows whether the text buffer is a file.
  t->text.TextBufferIsFile = true;
  EXPECT_EQ(FileMenuState(*t).items.at(MenuItem::BufferToTextWindow).caption, QStringLiteral("Буфер-файл в окно"));
  t.NewSheet();
  t->selection.SelKind = selSheet;
  AllowEditing(*t, true);
  f = FileMenuState(*t);
  EXPECT_TRUE(Enabled(f, MenuItem::SaveCopyAs));
  EXPECT_FALSE(Enabled(f, MenuItem::SaveCopy));  // the sheet has no file yet
  EXPECT_FALSE(Enabled(f, MenuItem::CollectAssembly));
  // A pending pick disables the File, Edit and Copy menus as a whole.
  t->edit.PendingPick = PickCommand::BranchForAddress;
  EXPECT_FALSE(Enabled(FileMenuState(*t), MenuItem::FileMenu));
  EXPECT_FALSE(Enabled(EditMenuState(*t), MenuItem::EditMenu));
  EXPECT_FALSE(Enabled(CopyMenuState(*t), MenuItem::CopyMenu));
  t->edit.PendingPick = PickCommand::None;
  MenuState e = EditMenuState(*t);
  EXPECT_EQ(e.items.at(MenuItem::FindInField).caption, QStringLiteral("Найти в поле графики"));
  EXPECT_FALSE(Enabled(e, MenuItem::ClearMarks));
  // Marks and notes ticked enable ClearMarks, tick ToggleMarkEditing and widen the search caption
  // to the notes.
  t->view.MarksChecked = true;
  t->view.NotesChecked = true;
  e = EditMenuState(*t);
  EXPECT_TRUE(Enabled(e, MenuItem::ClearMarks));
  EXPECT_TRUE(e.items.at(MenuItem::ToggleMarkEditing).checked);
  EXPECT_EQ(e.items.at(MenuItem::FindInField).caption, QStringLiteral("Найти в поле графики и в тексте примечаний"));
  // With LastCopy 3, CurrentCopy 4 leaves CopyToTop disabled, and CurrentCopy 3 enables it.
  t->history.LastCopy = 3;
  t->history.CurrentCopy = 4;
  EXPECT_FALSE(Enabled(CopyMenuState(*t), MenuItem::CopyToTop));
  t->history.CurrentCopy = 3;
  EXPECT_TRUE(Enabled(CopyMenuState(*t), MenuItem::CopyToTop));
  EXPECT_EQ(WorkModeName(wmDemo), QStringLiteral("Демонстрация"));
}
