#pragma once
// "Печать ...": the sheet on paper through the platform's print dialog, at
// its size on screen over as many pages as it needs or fitted to one page,
// with a preview.
#include <QDialog>

class QPrinter;
class QRadioButton;

namespace vlm {

class Editor;

// The choice before printing: the scale, then "Просмотр ..." (the preview,
// which can print too) or "Печать ..." (the print dialog).
class PrintOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  enum Choice { Cancelled, Preview, Print };
  explicit PrintOptionsDialog(QWidget* parent = nullptr);
  bool FitToPage() const;
  void SetFitToPage(bool fit);
  Choice choice() const { return choice_; }

 private:
  QRadioButton* actualSize_ = nullptr;
  QRadioButton* fitToPage_ = nullptr;
  Choice choice_ = Cancelled;
};

// Draws the sheet on `printer` (its pages as the options say); the number of
// pages printed, 0 when the printer could not be started. Printed to a file
// ("Print to File"), the PDF is made in memory and written by the safe
// writer; when that fails, 0 and *why says so.
int PrintSheetOn(Editor& ed, QPrinter& printer, bool fitToPage, QString* why = nullptr);

// The whole command: the options, then the preview or the print dialog, and
// the result in status panel 1 (a printer that fails gives a message box).
void PrintSheet(Editor& ed, QWidget* parent);

}  // namespace vlm
