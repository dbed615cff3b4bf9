/*
 * Builds the modeless find dialog and wires it up. The pattern field enables the find-next button,
 * which emits findNext with the text. F3 clicks that same button, and Cancel rejects the dialog.
 */
#include "app/FindDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlm {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStringLiteral("Найти"));
  setModal(false);
  auto* label = new QLabel(QStringLiteral("Образец:"), this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("FindPattern"));
  edit_->setMinimumWidth(260);
  label->setBuddy(edit_);
  findNext_ = new QPushButton(QStringLiteral("Найти далее"), this);
  findNext_->setObjectName(QStringLiteral("FindNextButton"));
  // Default and auto-default make Enter in the pattern field press find-next rather than Cancel.
  findNext_->setDefault(true);
  findNext_->setAutoDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("FindCancelButton"));
  cancel->setAutoDefault(false);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit_, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  auto* fields = new QVBoxLayout;
  fields->addLayout(row);
  fields->addStretch(1);
  auto* top = new QHBoxLayout(this);
  top->addLayout(fields, 1);
  top->addLayout(buttons);
  setSizeGripEnabled(false);

  // An empty pattern finds nothing.
  auto follow = [this] { findNext_->setEnabled(!edit_->text().isEmpty()); };
  connect(edit_, &QLineEdit::textChanged, this, follow);
  // Called once here so the button starts disabled while the field is still empty.
  follow();
  connect(findNext_, &QPushButton::clicked, this, [this] {
    if (!edit_->text().isEmpty()) emit findNext(edit_->text());
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* again = new QAction(this);
  again->setShortcut(QKeySequence(Qt::Key_F3));
  connect(again, &QAction::triggered, findNext_, &QPushButton::click);
  // The action is added to the dialog, so F3 works wherever the focus is inside it. It clicks
  // find-next, so an empty pattern still finds nothing.
  addAction(again);
}

QString FindDialog::Pattern() const { return edit_->text(); }

void FindDialog::SetPattern(const QString& pattern) {
  edit_->setText(pattern);
  // With the text selected, typing replaces the old pattern at once.
  edit_->selectAll();
}

}  // namespace vlm
