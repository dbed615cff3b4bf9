#pragma once
// The help window: the user manual's HTML pages in a text browser, with
// "Назад", "Вперед", "Содержание" and "Закрыть".
#include <QDialog>
#include <QUrl>

class QTextBrowser;
class QPushButton;

namespace vlm {

class HelpWindow : public QDialog {
 public:
  explicit HelpWindow(QWidget* parent);
  // Shows the page `url` (a local HTML file), which becomes the contents page.
  // False with the reason when it cannot be read.
  bool Open(const QUrl& url, QString* error);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
  QPushButton* back_;
  QPushButton* forward_;
};

}  // namespace vlm
