#include "app/ContextMenu.h"

#include "commands/ContextMenuItems.h"
#include "commands/ContextMenuRules.h"
#include "commands/Insertion.h"
#include "commands/Templates.h"

namespace vlm {

ContextMenu::ContextMenu(Editor& ed, QWidget* parent) : QObject(parent), ed_(ed), menu_(new QMenu(parent)) {
  menu_->setObjectName(QStringLiteral("PopupMenu"));
  std::map<QString, QMenu*> submenus;
  for (const ContextMenuItem& it : ContextMenuTree()) {
    const QString name = QString::fromLatin1(it.name);
    const QString parentName = QString::fromLatin1(it.parent);
    QMenu* host = parentName.isEmpty() ? menu_ : submenus.at(parentName);
    const QString caption = QString::fromUtf8(it.caption);
    QAction* a = nullptr;
    if (it.submenu) {
      QMenu* sub = host->addMenu(caption);
      sub->setObjectName(name);
      submenus[name] = sub;
      a = sub->menuAction();
    } else if (caption == QLatin1String("-")) {
      a = host->addSeparator();
    } else {
      a = host->addAction(caption);
      connect(a, &QAction::triggered, this, [this, name] { Run(name); });
    }
    a->setObjectName(name);
    actions_[name] = a;
  }
}

QAction* ContextMenu::action(const QString& name) const {
  auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

void ContextMenu::Prepare() {
  const MenuState st = ContextMenuState(ed_);
  for (const auto& [name, state] : st.items) {
    QAction* a = action(name);
    if (!a) continue;
    a->setVisible(state.visible);
    a->setEnabled(state.enabled);
    if (!state.caption.isEmpty()) a->setText(state.caption);
  }
  if (hideTexts) hideTexts();
}

bool ContextMenu::Popup(const QPoint& globalPos) {
  if (!ContextMenuMayOpen(ed_)) return false;
  Prepare();
  menu_->popup(globalPos);
  return true;
}

void ContextMenu::Run(const QString& name) {
  bool ran = true;
  if (InsertionItems().contains(name))
    InsertAtEntryPoint(ed_, name);
  else if (name == QLatin1String("New11") || name == QLatin1String("New12") || name == QLatin1String("New15"))
    InsertScheme(ed_, name);
  else if (name == QLatin1String("Del07"))
    DeleteScheme(ed_);
  else if (name == QLatin1String("New49"))
    ToggleSchemeFrame(ed_);
  else if (name == QLatin1String("New55"))
    ToggleTextFrame(ed_);
  else
    ran = false;  // commands of the other items are not there yet
  if (ran && afterCommand) afterCommand();
}

}  // namespace vlm
