#pragma once
// The selection part of the editor state: what is selected on the field,
// which of its texts the text window shows, and where the last click fell.
#include "model/Model.h"

namespace vlm {

// Text kinds shown in the text window (SelPart).
enum SelPartKind : int {
  spNone = 0,
  spIdent = 1,
  spText1 = 2,
  spText2 = 3,
  spAlgNote = 4,
  spMgmtNote = 5,
  spCodeNote = 6,
  spAssembly = 7,
  spBuffer = 8,
  spFooters = 9,
  spCopyGoTo = 10,
  spCopyDelete = 11,
};

// Selection kinds (SelKind).
enum SelKindValue : int {
  selNone = 0,
  selSheet = 1,
  selScheme = 2,
  selNode = 3,
  selIcon = 4,
  selEntryRight = 5,
  selEntryBelow = 6,
  selMark = 7,
};

struct SelectionState {
  int SelKind = selNone;
  int SelPart = spNone;
  Icon* SelIcon = nullptr;
  Scheme* SelScheme = nullptr;
  int ClickX = 0;
  int ClickY = 0;
};

}  // namespace vlm
