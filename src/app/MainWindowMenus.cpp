// The main menu of the window: its items in menu order, the opening handlers
// and the handlers of the commands that live in the window.
#include <QAction>
#include <QFontDialog>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include "app/MainWindow.h"
#include "model/Ops.h"
#include "app/FieldView.h"
#include "app/TextWindowEdit.h"
#include "commands/MainMenu.h"
#include "draw/ImageExport.h"
#include "commands/SizingCommands.h"
#include "commands/StyleCommands.h"
#include "store/Settings.h"
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"
#include "commands/ViewToggles.h"

namespace vlm {

namespace {

struct ItemDef {
  const char* name;     // form name; nullptr for a separator
  const char* caption;
  bool checkable;
  const char* hint;
};

const ItemDef kFileItems[] = {
    {"M12", "Новый лист ... (.vlm)", false, nullptr},
    {"M13", "Открыть лист ... (.vlm)", false, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M14", "Сохранить копию", false, nullptr},
    {"M15", "Сохранить копию как ... (.vlm)", false, nullptr},
    {"M16", "Только чтение файла листа: установить <--> снять", true, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M18", "Загрузить текстовый файл ... в буфер", false, nullptr},
    {"M1F", "Буфер в окно текста", false, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M17", "Копию в графический файл (.png)", false, nullptr},
    {"M19", "Текст окна в файл ...", false, nullptr},
    {"M34", "Сборка текста: собрать, в файл, выполнить командную строку", false, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M1E", "Выход", false, nullptr},
};

const ItemDef kEditItems[] = {
    {"M31", "Изменение", true, nullptr},
    {"M32B", "Изменение меток", true, nullptr},
    {"GrTip", "Плакат <--> Чертеж", true, nullptr},
    {"M32C", "Идентификатор <--> номер", true, nullptr},
    {"M32", "+ Примечания", true, nullptr},
    {"M32A", "+ Линия сборки текста", true, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M35", "Найти в поле графики и примечаниях", false, nullptr},
    {"M35T", "Найти в окне текста", false, nullptr},
    {"New39", "Лист, схема: убрать метки", false, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M37", "Установить шрифт ...", false, nullptr},
    {"M38", "Установить шрифт по умолчанию", false, nullptr},
};

const ItemDef kCopyItems[] = {
    {"M4V", "Перейти на копию ...", false, nullptr},
    {"M2", "Скопировать копию наверх", false, nullptr},
    {nullptr, nullptr, false, nullptr},
    {"M21", "Удалить копию", false, nullptr},
    {"M20", "Удалить копии ...", false, nullptr},
    {"M1G", "Удалить прошлые копии", false, nullptr},
};

}  // namespace

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto addItems = [this](QMenu* menu, const ItemDef* items, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const ItemDef& d = items[i];
      if (!d.name) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromUtf8(d.caption));
      a->setObjectName(QString::fromUtf8(d.name));
      a->setCheckable(d.checkable);
      if (d.hint) a->setToolTip(QString::fromUtf8(d.hint));
      actions_[a->objectName()] = a;
    }
  };
  auto addMenu = [&](const char* name, const char* caption, const ItemDef* items, size_t n) {
    QMenu* m = bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    m->setToolTipsVisible(true);
    menus_[m->objectName()] = m;
    addItems(m, items, n);
    return m;
  };
  auto addTop = [&](const char* name, const char* caption, const char* hint) {
    QAction* a = bar->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    if (hint) a->setToolTip(QString::fromUtf8(hint));
    actions_[a->objectName()] = a;
    return a;
  };

  QMenu* m1 = addMenu("M1", "Файл", kFileItems, std::size(kFileItems));
  QMenu* m3 = addMenu("M3", "Правка", kEditItems, std::size(kEditItems));
  addTop("M4L", "<<", "Раннее страхование");
  QMenu* m4 = addMenu("M4", "Копия", kCopyItems, std::size(kCopyItems));
  addTop("M4R", ">>", "Позднее страхование");
  addTop("M5L", ">[]<", "Икона меньше");
  addTop("M5R", "<[]>", "Икона больше");
  addTop("M5LL", "<[]<", nullptr);
  addTop("M5RR", ">[]>", nullptr);
  addTop("M7", "Справка", nullptr);
  actions_["GrTip"]->setChecked(true);
  actions_["M32C"]->setChecked(true);

  // The usual keys of the platform, bound to the items so that they follow
  // the same rules.
  actions_["M13"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  actions_["M14"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  actions_["M4L"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  actions_["M4R"]->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  actions_["M35"]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  actions_["M7"]->setShortcut(QKeySequence(Qt::Key_F1));
  for (auto& [name, a] : actions_) a->setShortcutContext(Qt::WindowShortcut);

  connect(m1, &QMenu::aboutToShow, this, &MainWindow::ApplyFileMenuRules);
  connect(m3, &QMenu::aboutToShow, this, &MainWindow::ApplyEditMenuRules);
  connect(m4, &QMenu::aboutToShow, this, &MainWindow::ApplyCopyMenuRules);

  connect(actions_["M1E"], &QAction::triggered, this, [this] { close(); });
  connect(actions_["M7"], &QAction::triggered, this, &MainWindow::Help);
  connect(actions_["M31"], &QAction::triggered, this, [this] {
    ToggleEditing(*ed_);
    ApplyMenuState(UpdateMenuState(*ed_));
    ApplyOpeningRules();
  });
  connect(actions_["M32"], &QAction::triggered, this, [this] { ToggleNotes(*ed_); });
  connect(actions_["M32A"], &QAction::triggered, this, [this] {
    ToggleAssemblyLine(*ed_);
    ApplyOpeningRules();
  });
  connect(actions_["M32B"], &QAction::triggered, this, [this] {
    ToggleMarkEditing(*ed_);
    ApplyOpeningRules();
  });
  connect(actions_["M32C"], &QAction::triggered, this, [this] { ToggleIdentOrNumber(*ed_); });
  connect(actions_["New39"], &QAction::triggered, this, [this] { ClearMarks(*ed_); });
  // Sheets and copies.
  auto command = [this](const char* name, std::function<void(Editor&)> run) {
    connect(actions_[QString::fromLatin1(name)], &QAction::triggered, this, [this, run] {
      run(*ed_);
      ApplyOpeningRules();
    });
  };
  command("M12", NewSheet);
  command("M13", OpenSheet);
  command("M14", SaveCopy);
  command("M15", SaveCopyAs);
  command("M4L", EarlierCopy);
  command("M4R", LaterCopy);
  command("M2", CopyToTop);
  command("M21", DeleteCurrentCopy);
  command("M1G", DeletePastCopies);
  // The tick shows the state before the click: the file is read-only now.
  connect(actions_["M16"], &QAction::triggered, this, [this](bool checkedNow) {
    ToggleReadOnly(*ed_, !checkedNow);
    ApplyOpeningRules();
  });
  connect(actions_["M4V"], &QAction::triggered, this, [this] {
    ListCopiesToGo(*ed_, *memo_);
    ApplyOpeningRules();
  });
  connect(actions_["M20"], &QAction::triggered, this, [this] {
    ListCopiesToDelete(*ed_, *memo_);
    ApplyOpeningRules();
  });
  connect(actions_["GrTip"], &QAction::triggered, this, [this] {
    ToggleDrawingStyle(*ed_);
    ApplyOpeningRules();
  });
  // Icon sizes: the selected icon narrower, wider, or its box a unit aside.
  connect(actions_["M5L"], &QAction::triggered, this, [this] { NarrowIcon(*ed_); });
  connect(actions_["M5R"], &QAction::triggered, this, [this] { WidenIcon(*ed_); });
  connect(actions_["M5LL"], &QAction::triggered, this, [this] { ShiftIconLeft(*ed_); });
  connect(actions_["M5RR"], &QAction::triggered, this, [this] { ShiftIconRight(*ed_); });
  connect(actions_["M17"], &QAction::triggered, this, [this] {
    const QImage shown = field_->Image();
    ExportFieldPng(*ed_, shown.isNull() ? nullptr : &shown);
  });
  // The font commands act on the text window when it had the keyboard as
  // "Правка" opened, else on the graphics.
  connect(m3, &QMenu::aboutToShow, this, [this] { memoFocusedAtMenu_ = memo_->hasFocus(); });
  connect(actions_["M37"], &QAction::triggered, this, [this] {
    bool ok = false;
    const QFont initial = memoFocusedAtMenu_ ? memo_->font() : ed_->GraphicsFont;
    const QFont chosen = QFontDialog::getFont(&ok, initial, this, QStringLiteral("Шрифт"));
    if (!ok) return;
    ApplyFont(*ed_, false, chosen, memoFocusedAtMenu_);
    if (memoFocusedAtMenu_) memo_->setFont(ed_->TextWindowFont);
  });
  connect(actions_["M38"], &QAction::triggered, this, [this] {
    ApplyFont(*ed_, true, QFont(), memoFocusedAtMenu_);
    if (memoFocusedAtMenu_) memo_->setFont(ed_->TextWindowFont);
  });
}

void MainWindow::ApplyMenuState(const MenuState& state) {
  for (const auto& [name, s] : state.items) {
    QAction* a = Action(name);
    if (!a) continue;
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    if (a->isCheckable()) a->setChecked(s.checked);
    if (!s.caption.isEmpty()) a->setText(s.caption);
  }
}

void MainWindow::ApplyFileMenuRules() { ApplyMenuState(FileMenuState(*ed_)); }
void MainWindow::ApplyEditMenuRules() { ApplyMenuState(EditMenuState(*ed_)); }
void MainWindow::ApplyCopyMenuRules() { ApplyMenuState(CopyMenuState(*ed_)); }

void MainWindow::ApplyOpeningRules() {
  ApplyFileMenuRules();
  ApplyEditMenuRules();
  ApplyCopyMenuRules();
  // While a menu is closed to the user its items are closed to their keys too.
  for (const char* menu : {"M1", "M3", "M4"}) {
    QMenu* m = menus_[QString::fromUtf8(menu)];
    if (m->menuAction()->isEnabled()) continue;
    for (QAction* a : m->actions()) a->setEnabled(false);
  }
}

}  // namespace vlm
