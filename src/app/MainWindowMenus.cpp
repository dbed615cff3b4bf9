// The menu bar of the window, built from the menu table: the opening
// handlers, the commands of the core and those that live in the window.
#include <QAction>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <functional>

#include "app/MainWindow.h"
#include "model/Ops.h"
#include "app/FieldView.h"
#include "app/FindDialog.h"
#include "app/PrintSheet.h"
#include "app/TextWindowEdit.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/Search.h"
#include "commands/TextWindow.h"
#include "draw/ImageExport.h"
#include "commands/SizingCommands.h"
#include "commands/StyleCommands.h"
#include "store/Settings.h"
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"
#include "commands/ViewToggles.h"

namespace vlm {

QFont FontAsInstalled(const QFont& font) {
  const QFontInfo info(font);
  QFont shown(font);
  shown.setFamilies({});
  shown.setFamily(info.family());
  shown.setPointSize(std::max(1, info.pointSize()));
  return shown;
}

QFont FontFromDialog(const QFont& initial, const QFont& shown, const QFont& chosen) {
  QFont font(chosen);
  if (chosen.family() == shown.family()) font.setFamily(initial.family());
  if (chosen.pointSize() == shown.pointSize()) {
    if (initial.pixelSize() > 0)
      font.setPixelSize(initial.pixelSize());
    else if (initial.pointSizeF() > 0)
      font.setPointSizeF(initial.pointSizeF());
  } else if (chosen.pointSize() > 0) {
    // In pixels at 96 per inch, as a sheet file's font is read back.
    font.setPixelSize(std::max(1, (chosen.pointSize() * 96 + 36) / 72));
  }
  return font;
}

namespace {

// A menu that draws an item marked "dimmed" in the grey of a disabled item
// while it can still be chosen (a recent sheet whose file is gone).
class DimmingMenu : public QMenu {
 public:
  using QMenu::QMenu;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    if (!action || !action->property("dimmed").toBool()) return;
    const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
      for (QPalette::ColorRole r : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
        option->palette.setColor(g, r, grey);
  }
};

// The bar's style as the platform's, with the keyboard's way into the bar: a
// press and release of Alt alone highlights its first menu, the arrows walk
// the menus, Enter or Down opens one, Escape leaves. The captions stay as
// they are (no key letters marked in them).
class AltKeyBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  // The menu the keys (or the pointer) stand on is highlighted as an open one
  // is: some styles mark only an open menu, which would leave the keys of the
  // bar without a visible place.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) && (option->state & State_Enabled)) {
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem marked(*item);
        marked.state |= State_Sunken;
        QProxyStyle::drawControl(element, &marked, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// A caption as a menu shows it: "&" is a character, not a key mark.
QString MenuText(const QString& caption) { return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  auto* barStyle = new AltKeyBarStyle();
  barStyle->setParent(bar);
  bar->setStyle(barStyle);
  // The bar and its three menus from the menu table, in its order.
  for (const MenuEntry& it : MenuEntries()) {
    const QString caption = QString::fromUtf8(it.caption);
    QAction* a = nullptr;
    if (it.parent == MenuItem::MenuBar) {
      if (it.shape == MenuShape::Submenu) {
        QMenu* m = new DimmingMenu(caption, bar);
        bar->addMenu(m);
        m->setObjectName(QString::fromLatin1(it.name));
        m->setToolTipsVisible(true);
        menus_[it.item] = m;
        continue;
      }
      a = bar->addAction(caption);
    } else {
      auto menu = menus_.find(it.parent);
      if (menu == menus_.end()) continue;  // an item of the context menu
      if (it.shape == MenuShape::Separator) {
        menu->second->addSeparator();
        continue;
      }
      a = menu->second->addAction(caption);
    }
    a->setObjectName(QString::fromLatin1(it.name));
    a->setCheckable(it.shape == MenuShape::Checkable);
    if (it.hint) a->setToolTip(QString::fromUtf8(it.hint));
    actions_[it.item] = a;
  }
  actions_[MenuItem::ToggleDrawingStyle]->setChecked(true);
  actions_[MenuItem::ToggleIdentOrNumber]->setChecked(true);

  // The usual keys of the platform, bound to the items so that they follow
  // the same rules.
  for (const auto& [item, keys] : MenuShortcuts()) actions_[item]->setShortcuts(keys);
  for (auto& [item, a] : actions_) a->setShortcutContext(Qt::WindowShortcut);
  BuildFind();

  QMenu* fileMenu = menus_[MenuItem::FileMenu];
  QMenu* editMenu = menus_[MenuItem::EditMenu];
  connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::ApplyFileMenuRules);
  connect(editMenu, &QMenu::aboutToShow, this, &MainWindow::ApplyEditMenuRules);
  connect(menus_[MenuItem::CopyMenu], &QMenu::aboutToShow, this, &MainWindow::ApplyCopyMenuRules);

  // The items, from the table of commands: those of the core run the same
  // way from the window and from scripts, the others by the window itself
  // (below); after each the menus follow the new state.
  for (const MenuCommand& c : MenuCommands()) {
    auto a = actions_.find(c.item);
    if (a == actions_.end()) continue;  // an item of the context menu
    const MenuItem run = c.item;
    if (c.Has(kRunByWindow)) {
      connect(a->second, &QAction::triggered, this, [this, run] { RunWindowItem(run); });
      continue;
    }
    connect(a->second, &QAction::triggered, this, [this, run, flags = c.flags] {
      TimingMark("chosen");
      RunMenuCommand(*ed_, *textWindow_, run);
      if (flags & kRefreshesBar) ApplyMenuState(MainMenuState(*ed_));
      if ((flags & kListTakesKeyboard) && textWindow_->Visible()) textWindow_->setFocus(Qt::OtherFocusReason);
      ApplyOpeningRules();
      TimingMark("done");
    });
  }
  // The font commands act on the text window when it had the keyboard as
  // "Правка" opened, else on the graphics.
  connect(editMenu, &QMenu::aboutToShow, this,
          [this] { memoFocusedAtMenu_ = textWindow_->hasFocus() && textWindow_->Visible(); });
}

void MainWindow::RunWindowItem(MenuItem item) {
  switch (item) {
    case MenuItem::Exit:
      // Closing the window leaves the text window first (closeEvent).
      close();
      return;
    case MenuItem::Print:
      BeforeWindowCommand(MenuItem::Print);
      PrintSheet(*ed_, this);
      ApplyOpeningRules();
      return;
    case MenuItem::ChooseFont: {
      const QFont initial = memoFocusedAtMenu_ ? textWindow_->font() : ed_->doc.GraphicsFont;
      // The dialog lists the fonts installed; a family known by another name
      // here ("Arial" drawn by its metric twin) is preset as the face that
      // draws it, and keeps its own name when the user leaves it as it is.
      const QFont shown = FontAsInstalled(initial);
      QFontDialog dialog(shown, this);
      dialog.setObjectName(QStringLiteral("FontDialog"));
      dialog.setWindowTitle(QStringLiteral("Шрифт"));
      dialog.setOption(QFontDialog::DontUseNativeDialog);
      dialog.setOption(QFontDialog::ScalableFonts);
      if (dialog.exec() != QDialog::Accepted) return;
      const QFont chosen = FontFromDialog(initial, shown, dialog.selectedFont());
      ApplyFont(*ed_, false, chosen, memoFocusedAtMenu_);
      if (memoFocusedAtMenu_) textWindow_->setFont(ed_->settings.TextWindowFont);
      return;
    }
    case MenuItem::DefaultFont:
      ApplyFont(*ed_, true, QFont(), memoFocusedAtMenu_);
      if (memoFocusedAtMenu_) textWindow_->setFont(ed_->settings.TextWindowFont);
      return;
    default: return;
  }
}

void MainWindow::BuildFind() {
  findDialog_ = new FindDialog(this);
  connect(findDialog_, &FindDialog::findNext, this, [this](const QString& pattern) {
    ShowFound(FindNext(*ed_, *textWindow_, pattern));
  });
  // The items and Ctrl+F bring an open dialog to the front as well.
  for (const MenuCommand& c : MenuCommands()) {
    if (!c.Has(kRaisesFindDialog)) continue;
    connect(actions_[c.item], &QAction::triggered, this, [this] {
      if (!findDialog_->isVisible()) return;
      findDialog_->raise();
      findDialog_->activateWindow();
    });
  }
  // Escape, "Отмена" and the close button: neither search is ticked any more.
  connect(findDialog_, &QDialog::finished, this, [this] {
    CloseFindDialog(ed_->search);
    ApplyOpeningRules();
  });
  // F3 finds the last pattern again, from the field or the text window alike;
  // not while a menu of the bar is closed to the user (a pick is pending).
  findNextAction_ = new QAction(this);
  findNextAction_->setObjectName(QStringLiteral("FindNextAction"));
  findNextAction_->setShortcut(QKeySequence(Qt::Key_F3));
  findNextAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(findNextAction_);
  connect(findNextAction_, &QAction::triggered, this, [this] {
    if (!menus_[MenuItem::EditMenu]->menuAction()->isEnabled()) return;
    ShowFound(RepeatFind(*ed_, *textWindow_));
  });
}

void MainWindow::OpenFindDialog(const QString& pattern) {
  if (!pattern.isEmpty()) findDialog_->SetPattern(pattern);
  findDialog_->show();
  findDialog_->raise();
  findDialog_->activateWindow();
  findDialog_->PatternEdit()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::ShowSelectionTexts() { ShowTexts(*ed_, *textWindow_); }

void MainWindow::ShowFound(const FindResult& r) {
  if (r.found && r.inField) {
    const int z = ed_->view.ZoomPercent;
    const QRect& t = r.target;
    const QRect shown(QPoint(int(qint64(t.left()) * z / 100), int(qint64(t.top()) * z / 100)),
                      QPoint(int(qint64(t.right()) * z / 100), int(qint64(t.bottom()) * z / 100)));
    const QPoint to = ScrollIntoView(shown, field_->pos(), panel2_->size());
    if (to != field_->pos()) field_->move(to);
  }
  ApplyOpeningRules();
}

void MainWindow::ApplyMenuState(const MenuState& state) {
  for (const auto& [item, s] : state.items) {
    QAction* a = Action(item);
    if (!a) continue;
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
    if (a->isCheckable()) a->setChecked(s.checked);
    if (!s.caption.isEmpty()) a->setText(MenuText(s.caption));
    a->setProperty("dimmed", s.dimmed);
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
  for (MenuItem menu : {MenuItem::FileMenu, MenuItem::EditMenu, MenuItem::CopyMenu}) {
    QMenu* m = menus_[menu];
    if (m->menuAction()->isEnabled()) continue;
    for (QAction* a : m->actions()) a->setEnabled(false);
  }
}

}  // namespace vlm
