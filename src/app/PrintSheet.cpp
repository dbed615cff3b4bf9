/*
 * Prints the current sheet in three steps. PrintOptionsDialog takes the scale and whether to
 * preview or print. PrintSheet then opens Qt's preview or print dialog on one high-resolution
 * QPrinter. PrintSheetOn draws the pages through PaintFieldPages, and Report puts the outcome in
 * status panel 1 or a message box. A PDF bound for a file is built in memory and handed to
 * SafeWriteFile rather than written by the printer.
 */
#include "app/PrintSheet.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "draw/ImageExport.h"
#include "model/Editor.h"
#include "store/SafeWrite.h"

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
  // Both "Просмотр ..." and "Печать ..." accept the dialog, so exec() returns Accepted for either;
  // choice_ is what tells PrintSheet which path to take.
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

// The two radio buttons share a parent and are auto-exclusive, so checking one unchecks the other.
void PrintOptionsDialog::SetFitToPage(bool fit) { (fit ? fitToPage_ : actualSize_)->setChecked(true); }

int PrintSheetOn(Editor& ed, QPrinter& printer, bool fitToPage, QString* why) {
  // Only PDF output with a file name takes the in-memory path; a real printer, or PDF with an
  // empty name, is painted directly.
  const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  if (file.isEmpty()) {
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    const int pages = PaintFieldPages(ed, painter, printer, fitToPage);
    painter.end();
    return pages;
  }
  // The printer would write the file itself, in place (and into a pipe or a
  // device of that name): the same pages go into memory and through the one
  // safe writer instead.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(printer.resolution());
    pdf.setTitle(printer.docName());
    pdf.setCreator(printer.creator());
    // These failures return 0 and leave *why empty, so Report falls back to its "printer not
    // ready" message.
    if (!pdf.setPageLayout(printer.pageLayout())) return 0;
    QPainter painter;
    if (!painter.begin(&pdf)) return 0;
    pages = PaintFieldPages(ed, painter, pdf, fitToPage);
    painter.end();
  }
  const WriteResult r = SafeWriteFile(file, bytes);
  if (!r.written()) {
    if (why) *why = QStringLiteral("Лист не напечатан в файл: ") + file + SpecialFileNote(r);
    return 0;
  }
  return pages;
}

namespace {

// Any pages > 0 counts as success. With 0 pages and an empty `why`, the user gets the generic
// message.
void Report(Editor& ed, int pages, const QString& why) {
  if (pages > 0)
    ed.host().SetStatus(1, QStringLiteral(" Лист напечатан, страниц: ") + QString::number(pages));
  else
    ed.host().ShowMessage(why.isEmpty() ? QStringLiteral("Лист не напечатан: принтер не готов") : why);
}

}  // namespace

void PrintSheet(Editor& ed, QWidget* parent) {
  // With no sheet open the command does nothing, not even open the options.
  if (!ed.doc.CurrentSheet) return;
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
    QString why;
    // The preview may ask for its pages several times, so pages and why hold the last paint's
    // result. They are reported only if the preview is accepted through its own print button.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* p) { pages = PrintSheetOn(ed, *p, fit, &why); });
    // The preview's own print button prints on the same printer.
    if (preview.exec() == QDialog::Accepted) Report(ed, pages, why);
    return;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName(QStringLiteral("PrintDialog"));
  dialog.setWindowTitle(QStringLiteral("Печать"));
  if (dialog.exec() != QDialog::Accepted) return;
  QString why;
  // The scale chosen in the options dialog is read before the print dialog opens and applies here
  // too.
  const int pages = PrintSheetOn(ed, printer, fit, &why);
  Report(ed, pages, why);
}

}  // namespace vlm
