/*
 * Builds the help window around a text browser with history buttons, and opens a local HTML page
 * in it. Back and forward start disabled and then follow the browser's backwardAvailable and
 * forwardAvailable signals. Open first checks that the file can be read, then clears the history
 * so the opened page starts the navigation.
 */
#include "app/HelpWindow.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "store/SystemErrors.h"
#include "version/Version.h"

namespace vlm {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  // The title names the version, so that "Справка" always tells which program this is.
  setWindowTitle(QStringLiteral("VELMOR ") + ProgramVersion() + QStringLiteral(" - Справка"));
  setModal(false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  auto* v = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpBrowser"));
  // Links to other sites go to the desktop's browser; the manual's own pages
  // stay here.
  browser_->setOpenExternalLinks(true);
  v->addWidget(browser_, 1);
  auto* h = new QHBoxLayout();
  back_ = new QPushButton(QStringLiteral("Назад"), this);
  forward_ = new QPushButton(QStringLiteral("Вперед"), this);
  auto* home = new QPushButton(QStringLiteral("Содержание"), this);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  // None of these is auto-default, so Enter in the browser presses none of them.
  for (QPushButton* b : {back_, forward_, home, close}) b->setAutoDefault(false);
  h->addWidget(back_);
  h->addWidget(forward_);
  h->addWidget(home);
  h->addStretch(1);
  h->addWidget(close);
  v->addLayout(h);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
}

bool HelpWindow::Open(const QUrl& url, QString* error) {
  QFile page(url.toLocalFile());
  if (!page.open(QIODevice::ReadOnly)) {
    // The reason goes through InOurWords; with a null error pointer it is dropped.
    if (error) *error = InOurWords(page.errorString());
    return false;
  }
  // The file is opened only to test that it can be read; the browser loads it itself.
  page.close();
  browser_->clearHistory();
  // HtmlResource makes the browser read the page as HTML whatever its suffix.
  browser_->setSource(url, QTextDocument::HtmlResource);
  return true;
}

}  // namespace vlm
