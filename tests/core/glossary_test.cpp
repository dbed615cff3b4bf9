// docs/commands.md leads a reader from a menu caption to the code; these tests
// keep it in step with the menu table, and the table whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "commands/MenuCommands.h"
#include "draw/MenuItems.h"

using namespace vlm;

namespace {

struct Row {
  QString caption, item;
  QString handler;  // only from the page
  bool operator==(const Row& o) const { return caption == o.caption && item == o.item; }
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.caption.toStdString() << " / " << r.item.toStdString();
}

// The caption and enumerator columns of every table row of the page.
std::vector<Row> GlossaryRows() {
  QFile f(QStringLiteral(VELMOR_DOCS "/commands.md"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  std::vector<Row> rows;
  static const QRegularExpression cell(QStringLiteral(R"((?<!\\)\|)"));
  for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
    if (line.startsWith(QStringLiteral("## Keys"))) break;  // the keys follow the menus
    if (!line.startsWith(u'|')) continue;
    const QStringList cells = line.split(cell);
    if (cells.size() < 6) continue;
    QString item = cells[3].trimmed();
    if (!item.startsWith(u'`')) continue;  // the heading and its rule
    item = item.mid(1, item.size() - 2);
    QString caption = cells[2].trimmed();
    caption.replace(QStringLiteral("\\|"), QStringLiteral("|"));
    rows.push_back({caption, item, cells[4].trimmed()});
  }
  return rows;
}

}  // namespace

TEST(Glossary, ListsEveryMenuItemInMenuOrder) {
  std::vector<Row> table;
  // The page lists the main menu first, then the context menu; each in the table's order.
  for (MenuItem root : {MenuItem::MenuBar, MenuItem::FieldMenu}) {
    for (const MenuEntry& e : MenuEntries()) {
      if (e.item == MenuItem::None || e.shape == MenuShape::Separator || e.shape == MenuShape::Submenu) continue;
      MenuItem top = e.item;
      while (MenuParent(top) != MenuItem::MenuBar && MenuParent(top) != MenuItem::FieldMenu) top = MenuParent(top);
      if (MenuParent(top) != root) continue;
      table.push_back({QString::fromUtf8(e.caption), QString::fromLatin1(e.name), QString()});
    }
  }
  const std::vector<Row> page = GlossaryRows();
  EXPECT_EQ(page, table);
  // An item the core runs names its handler.
  for (const Row& r : page) {
    for (const MenuEntry& e : MenuEntries())
      if (e.item != MenuItem::None && r.item == QLatin1String(e.name) && HasMenuCommand(e.item)) {
        EXPECT_NE(r.handler, QStringLiteral("—")) << r;
      }
  }
}

TEST(Glossary, EveryItemHasOneEntryAndKnownParent) {
  std::vector<int> seen(size_t(MenuItem::Count), 0);
  for (const MenuEntry& e : MenuEntries()) {
    if (e.item == MenuItem::None) continue;
    ++seen[size_t(e.item)];
    EXPECT_TRUE(e.parent == MenuItem::MenuBar || e.parent == MenuItem::FieldMenu || FindMenuEntry(e.parent))
        << e.name;
    EXPECT_EQ(FindMenuEntry(e.item), &e);
  }
  for (size_t i = 0; i < seen.size(); ++i) {
    const MenuItem item = MenuItem(i);
    if (item == MenuItem::None || item == MenuItem::MenuBar || item == MenuItem::FieldMenu) continue;
    EXPECT_EQ(seen[i], 1) << "enumerator " << i;
  }
}
