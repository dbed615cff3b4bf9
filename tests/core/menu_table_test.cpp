// The menu table, the table of commands and the keys: what can go wrong when
// an item is added or a key bound — an item that can be chosen but runs
// nothing, an item of the context menu that no rule shows, a key with two
// meanings, a key the window binds that a script cannot press.
#include <gtest/gtest.h>

#include <map>

#include "commands/MenuCommands.h"
#include "commands/MenuRules.h"
#include "commands/ScriptRunner.h"
#include "draw/MenuItems.h"

using namespace vlm;

namespace {

bool Choosable(const MenuEntry& e) { return e.shape == MenuShape::Command || e.shape == MenuShape::Checkable; }

QString KeyName(const QKeySequence& k) { return k.toString(QKeySequence::PortableText); }

bool ScriptPresses(const QString& key) {
  std::vector<ScriptLine> lines;
  ScriptFailure f;
  return ParseScript(QStringLiteral("key ") + key, &lines, &f);
}

}  // namespace

TEST(MenuTable, EveryItemThatCanBeChosenHasOneCommandEntry) {
  std::map<MenuItem, int> entries;
  for (const MenuCommand& c : MenuCommands()) {
    ++entries[c.item];
    // Someone runs it: the core, or the window.
    EXPECT_TRUE(c.run || c.Has(kRunByWindow)) << int(c.item);
  }
  for (const MenuEntry& e : MenuEntries()) {
    if (e.item == MenuItem::None) continue;
    EXPECT_EQ(entries[e.item], Choosable(e) ? 1 : 0) << e.name;
  }
}

TEST(MenuTable, EveryItemOfTheContextMenuHasOneRule) {
  // An item of the context menu without a rule would keep the state the menu
  // had last, and its keys and scripts, which run only what the rules show
  // and enable, would never reach it. A rule names an item of the menus,
  // once.
  std::map<MenuItem, int> rules;
  for (const MenuRuleEntry& r : MenuRules()) {
    ++rules[r.item];
    ASSERT_NE(FindMenuEntry(r.item), nullptr) << int(r.item);
    EXPECT_NE(MenuRoot(r.item), MenuItem::None) << FindMenuEntry(r.item)->name;
    EXPECT_TRUE(r.rule) << FindMenuEntry(r.item)->name;
  }
  for (const auto& [item, n] : rules) EXPECT_EQ(n, 1) << FindMenuEntry(item)->name;
  for (const MenuEntry& e : MenuEntries())
    if (e.item != MenuItem::None && MenuRoot(e.item) == MenuItem::FieldMenu) EXPECT_EQ(rules[e.item], 1) << e.name;
}

TEST(MenuTable, EveryKeyHasOneMeaning) {
  std::map<QString, std::vector<MenuItem>> barKeys;
  for (const MenuEntry& e : MenuEntries()) {
    if (!e.keys) continue;
    EXPECT_TRUE(Choosable(e)) << e.name;
    const QList<QKeySequence> keys = MenuKeys(e);
    ASSERT_FALSE(keys.isEmpty()) << e.name << " has keys that do not read: " << e.keys;
    for (const QKeySequence& k : keys) {
      ASSERT_EQ(k.count(), 1) << e.name;
      EXPECT_NE(k[0].key(), Qt::Key_unknown) << e.name;
      if (MenuRoot(e.item) == MenuItem::MenuBar) barKeys[KeyName(k)].push_back(e.item);
    }
  }
  ASSERT_FALSE(barKeys.empty());
  for (const auto& [name, items] : barKeys) {
    // A key of the bar chooses one item, and the field does not answer it too.
    EXPECT_EQ(items.size(), 1u) << name.toStdString();
    const QKeyCombination k = QKeySequence::fromString(name, QKeySequence::PortableText)[0];
    const bool shift = k.keyboardModifiers() & Qt::ShiftModifier, ctrl = k.keyboardModifiers() & Qt::ControlModifier;
    EXPECT_EQ(FindFieldKey(k.key(), shift, ctrl), nullptr) << name.toStdString();
    EXPECT_TRUE(FieldMenuItemsOfKey(k.key(), shift, ctrl).empty()) << name.toStdString();
  }
  // The field's own keys are not keys of the context menu's items.
  for (const FieldKey& k : FieldKeys())
    for (bool shift : {false, true})
      if (shift == k.shift || k.shiftFree) EXPECT_TRUE(FieldMenuItemsOfKey(k.key, shift, false).empty()) << k.key;
}

TEST(MenuTable, TheWindowsKeysAreTheScriptsKeys) {
  // The window binds MenuShortcuts to its items; a script presses the same
  // keys by name and reaches the same items.
  int bound = 0;
  for (const auto& [item, keys] : MenuShortcuts()) {
    EXPECT_EQ(MenuRoot(item), MenuItem::MenuBar);
    for (const QKeySequence& k : keys) {
      ++bound;
      EXPECT_EQ(BarItemOfKey(k), item) << KeyName(k).toStdString();
      EXPECT_TRUE(ScriptPresses(KeyName(k))) << KeyName(k).toStdString();
    }
  }
  EXPECT_GE(bound, 11);  // Ctrl+O, Ctrl+S, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, Ctrl+F, Ctrl++, Ctrl+=, Ctrl+-, Ctrl+0, F1
  // The keys the field answers for the context menu's items reach those items.
  for (const MenuEntry& e : MenuEntries()) {
    if (!e.keys || MenuRoot(e.item) != MenuItem::FieldMenu) continue;
    for (const QKeySequence& k : MenuKeys(e)) {
      const Qt::KeyboardModifiers m = k[0].keyboardModifiers();
      const std::vector<MenuItem> items =
          FieldMenuItemsOfKey(k[0].key(), m & Qt::ShiftModifier, m & Qt::ControlModifier);
      EXPECT_NE(std::find(items.begin(), items.end(), e.item), items.end()) << e.name;
      EXPECT_TRUE(ScriptPresses(KeyName(k))) << KeyName(k).toStdString();
    }
  }
  for (const char* key : {"Escape", "Shift+D", "Shift+U", "Shift+G", "Left", "Shift+Down", "Home"})
    EXPECT_TRUE(ScriptPresses(QString::fromLatin1(key))) << key;
  // Keys nobody answers are refused.
  for (const char* key : {"D", "Ctrl+Q", "F5", "Alt+Left", "Ctrl+Shift+C"})
    EXPECT_FALSE(ScriptPresses(QString::fromLatin1(key))) << key;
}

TEST(MenuTable, DeleteKeysInTheMenusOrder) {
  // Delete: the scheme's item before the icon's, so a selected scheme is
  // deleted as a scheme; Shift+Delete only the Question's item.
  EXPECT_EQ(FieldMenuItemsOfKey(Qt::Key_Delete, false, false),
            (std::vector<MenuItem>{MenuItem::DeleteScheme, MenuItem::DeleteIcon}));
  EXPECT_EQ(FieldMenuItemsOfKey(Qt::Key_Delete, true, false),
            (std::vector<MenuItem>{MenuItem::DeleteQuestionAndBottomExit}));
  EXPECT_EQ(FieldMenuItemsOfKey(Qt::Key_C, false, true), (std::vector<MenuItem>{MenuItem::CopyScheme, MenuItem::CopyBlock}));
  EXPECT_TRUE(FieldMenuItemsOfKey(Qt::Key_C, false, false).empty());
  EXPECT_TRUE(FieldMenuItemsOfKey(Qt::Key_C, true, true).empty());
}
