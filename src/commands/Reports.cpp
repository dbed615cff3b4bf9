/*
 * Turns the result records of the file, layout and sheet-read layers into host messages and resize
 * or repaint requests, and hands the calling command back a plain flag telling whether the step
 * succeeded.
 */
#include "commands/Reports.h"

namespace vlm {

bool Report(Editor& ed, const FileResult& r) {
  if (!r.message.isEmpty()) ed.host().ShowMessage(r.message);
  return r.ok;
}

bool Report(Editor& ed, const LayoutResult& r) {
  if (!r.message.isEmpty()) ed.host().ShowMessage(r.message);
  return r.laidOut;
}

bool Report(Editor& ed, const SheetRead& r) {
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
