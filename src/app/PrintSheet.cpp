#include "app/PrintSheet.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "draw/ImageExport.h"
#include "model/Editor.h"

namespace vlm {

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrintOptions"));
  setWindowTitle(QStringLiteral("Печать"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Размер листа на бумаге:"), this));
  actualSize_ = new QRadioButton(QStringLiteral("Как на экране (100 %), на стольких страницах, сколько нужно"), this);
  actualSize_->setObjectName(QStringLiteral("ActualSize"));
  fitToPage_ = new QRadioButton(QStringLiteral("Уместить на одной странице"), this);
  fitToPage_->setObjectName(QStringLiteral("FitToPage"));
  actualSize_->setChecked(true);
  layout->addWidget(actualSize_);
  layout->addWidget(fitToPage_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* preview = buttons->addButton(QStringLiteral("Просмотр ..."), QDialogButtonBox::ActionRole);
  preview->setObjectName(QStringLiteral("PreviewButton"));
  QPushButton* print = buttons->addButton(QStringLiteral("Печать ..."), QDialogButtonBox::AcceptRole);
  print->setObjectName(QStringLiteral("PrintButton"));
  print->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(buttons);
  connect(preview, &QPushButton::clicked, this, [this] {
    choice_ = Preview;
    accept();
  });
  connect(print, &QPushButton::clicked, this, [this] {
    choice_ = Print;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] {
    choice_ = Cancelled;
    reject();
  });
}

bool PrintOptionsDialog::FitToPage() const { return fitToPage_->isChecked(); }

void PrintOptionsDialog::SetFitToPage(bool fit) { (fit ? fitToPage_ : actualSize_)->setChecked(true); }

int PrintSheetOn(Editor& ed, QPrinter& printer, bool fitToPage) {
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const int pages = PaintFieldPages(ed, painter, printer, fitToPage);
  painter.end();
  return pages;
}

namespace {

void Report(Editor& ed, int pages) {
  if (pages > 0)
    ed.host().SetStatus(1, QStringLiteral(" Лист напечатан, страниц: ") + QString::number(pages));
  else
    ed.host().ShowMessage(QStringLiteral("Лист не напечатан: принтер не готов"));
}

}  // namespace

void PrintSheet(Editor& ed, QWidget* parent) {
  if (!ed.CurrentSheet) return;
  PrintOptionsDialog options(parent);
  if (options.exec() != QDialog::Accepted) return;
  const bool fit = options.FitToPage();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("VELMOR"));
  if (options.choice() == PrintOptionsDialog::Preview) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowTitle(QStringLiteral("Просмотр печати"));
    int pages = 0;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* p) { pages = PrintSheetOn(ed, *p, fit); });
    // The preview's own print button prints on the same printer.
    if (preview.exec() == QDialog::Accepted) Report(ed, pages);
    return;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setWindowTitle(QStringLiteral("Печать"));
  if (dialog.exec() != QDialog::Accepted) return;
  Report(ed, PrintSheetOn(ed, printer, fit));
}

}  // namespace vlm
