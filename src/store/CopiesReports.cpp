/*
 * Wraps layout, sheet writing and sheet decoding for the copies. Each function calls its layer,
 * shows any non-empty message through the editor's host, and returns whether the step succeeded.
 */
#include "store/CopiesReports.h"

#include "geometry/Layout.h"
#include "store/SheetFile.h"

namespace vlm {

bool Relayout(Editor& ed, Scheme* s, bool fullMerge) {
  const LayoutResult r = LayOutScheme(ed, s, fullMerge);
  if (!r.message.isEmpty()) ed.host().ShowMessage(r.message);
  return r.laidOut;
}

void RelayoutSheet(Editor& ed, bool fullMerge) {
  const LayoutResult r = LayOutSheet(ed, fullMerge);
  if (!r.message.isEmpty()) ed.host().ShowMessage(r.message);
}

bool ReportSheetWrite(Editor& ed, const QString& fileName, const WriteResult& r, bool existed, QString* remedy) {
  const FileResult w = SheetWriteResult(fileName, r, existed);
  if (!w.message.isEmpty()) ed.host().ShowMessage(w.message);
  if (!w.ok && remedy) *remedy = w.remedy;
  return w.ok;
}

bool ReadSheetBytes(Editor& ed, const QByteArray& data, const QString& fileName, QString* changeNote) {
  const SheetRead r = DecodeSheet(ed, data, fileName, changeNote);
  // A Read outcome only asks for a resize. Unreadable asks for a resize and a repaint, then shows
  // its message. NotSheet shows its message alone. Only Read returns true.
  switch (r.outcome) {
    case SheetRead::Read:
      ed.host().RequestResize();
      break;
    case SheetRead::Unreadable:
      ed.host().RequestResize();
      ed.host().RequestRepaint();
      ed.host().ShowMessage(r.message);
      break;
    case SheetRead::NotSheet:
      ed.host().ShowMessage(r.message);
      break;
  }
  return r.outcome == SheetRead::Read;
}

}  // namespace vlm
