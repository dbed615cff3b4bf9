#include "app/ContextMenu.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "commands/ContextMenuRules.h"
#include "app/FieldView.h"
#include "commands/MenuCommands.h"

namespace vlm {

ContextMenu::ContextMenu(Editor& ed, TextWindowView& textWindow, QWidget* parent)
    : QObject(parent), ed_(ed), textWindow_(textWindow), menu_(new QMenu(parent)) {
  menu_->setObjectName(QStringLiteral("FieldMenu"));
  std::map<MenuItem, QMenu*> submenus = {{MenuItem::FieldMenu, menu_}};
  for (const MenuEntry& it : MenuEntries()) {
    auto host = submenus.find(it.parent);
    if (host == submenus.end()) continue;  // an item of the menu bar
    const QString caption = QString::fromUtf8(it.caption);
    QAction* a = nullptr;
    switch (it.shape) {
      case MenuShape::Submenu: {
        QMenu* sub = host->second->addMenu(caption);
        sub->setObjectName(QString::fromLatin1(it.name));
        submenus[it.item] = sub;
        a = sub->menuAction();
        break;
      }
      case MenuShape::Separator:
        a = host->second->addSeparator();
        break;
      default: {
        a = host->second->addAction(caption);
        const MenuItem item = it.item;
        connect(a, &QAction::triggered, this, [this, item] { Run(item); });
      }
    }
    a->setObjectName(QString::fromLatin1(it.name));
    actions_[it.item] = a;
    // The keys the graphics field answers with the item (RunFieldMenuKey),
    // shown beside its caption.
    if (it.keys) {
      a->setShortcuts(MenuKeys(it));
      a->setShortcutContext(Qt::WidgetShortcut);
    }
  }
}

QAction* ContextMenu::action(MenuItem item) const {
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second;
}

void ContextMenu::Prepare() { Apply(ContextMenuState(ed_)); }

void ContextMenu::Apply(const MenuState& st) {
  for (const auto& [item, state] : st.items) {
    QAction* a = action(item);
    if (!a) continue;
    a->setVisible(state.visible);
    a->setEnabled(state.enabled);
    if (!state.caption.isEmpty()) a->setText(state.caption);
  }
  if (hideTexts) hideTexts();
}

bool ContextMenu::Popup(const QPoint& globalPos, bool fromKeyboard) {
  MenuState st;
  if (!OpenFieldMenu(ed_, textWindow_, &st)) return false;
  Apply(st);
  menu_->popup(globalPos);
  if (fromKeyboard) {
    // The first item that can be chosen is marked, as the Down key marks it
    // (a submenu stays closed until Right or Enter).
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu_, &down);
  }
  return true;
}

void ContextMenu::Run(MenuItem item) {
  // Items whose commands are not there yet do nothing.
  TimingMark("chosen");
  if (RunMenuCommand(ed_, textWindow_, item) && afterCommand) afterCommand();
  TimingMark("done");
}

}  // namespace vlm
