#pragma once
// The find dialog: modeless, one pattern field and a find-next button (Enter
// and F3 too). It serves the search that the menu ticks; Escape or its close
// button closes it.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vlm {

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent);
  QString Pattern() const;
  void SetPattern(const QString& pattern);
  QLineEdit* PatternEdit() const { return edit_; }
  QPushButton* FindNextButton() const { return findNext_; }

 signals:
  void findNext(const QString& pattern);

 private:
  QLineEdit* edit_;
  QPushButton* findNext_;
};

}  // namespace vlm
