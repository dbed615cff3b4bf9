#pragma once
// The document model: icons, schemes and the sheet.
#include <QString>
#include <cstdint>
#include <memory>

#include "model/Kinds.h"

namespace vlm {

struct Scheme;

// One element of a chart. Links are plain references into the sheet's IconList,
// which owns every icon.
struct Icon {
  uint8_t Kind = ikNode;
  uint32_t Id = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t DxLeft = 0;
  int32_t DxRight = 0;
  int32_t DyTop = 0;
  int32_t DyBottom = 0;
  bool EntryRight = false;
  bool EntryBelow = false;
  Icon* Left = nullptr;
  Icon* Up = nullptr;
  Icon* Right = nullptr;
  Icon* Down = nullptr;
  Icon* Jump = nullptr;
  Scheme* Owner = nullptr;  // the scheme the icon belongs to
  bool SchemeHead = false;
  bool LoopMark = false;
  bool SwapExits = false;
  bool Marked = false;
  QString Ident;
  QString Text1;
  QString Text2;
  QString AlgNote;
  QString MgmtNote;
  QString CodeNote;
  QString AssemblyData;

  // Link in direction d (0 Left, 1 Up, 2 Right, 3 Down); nullptr for other d.
  Icon* Link(int d) const {
    switch (d) {
      case dLeft: return Left;
      case dUp: return Up;
      case dRight: return Right;
      case dDown: return Down;
    }
    return nullptr;
  }
  void SetLink(int d, Icon* e) {
    switch (d) {
      case dLeft: Left = e; break;
      case dUp: Up = e; break;
      case dRight: Right = e; break;
      case dDown: Down = e; break;
    }
  }
  int BoxLeft() const { return X + DxLeft; }
  int BoxRight() const { return X + DxRight; }
  int BoxTop() const { return Y + DyTop; }
  int BoxBottom() const { return Y + DyBottom; }
};

// One chart of the sheet. Its icons are the members of IconList whose Scheme is it.
struct Scheme {
  uint8_t Kind = skPrimitive;
  uint32_t Id = 0;
  int32_t BoundLeft = 0;
  int32_t BoundTop = 0;
  int32_t BoundRight = 0;
  int32_t BoundBottom = 0;
  bool Framed = false;
  bool IsFunction = false;
  QString AlgNote;
  QString MgmtNote;
  QString CodeNote;
  // What the last layout of the scheme found settled, for the next layout to
  // start from (see geometry/LayoutLines.cpp). Never part of the chart: it
  // only states facts about icon positions, checked against them before use.
  std::shared_ptr<void> LayoutMemo;
};

// The document.
struct Sheet {
  QString FileName;
  QString AlgNote;
  QString MgmtNote;
  QString CodeNote;
  QString Footers;
  QString ChangeNote;
};

}  // namespace vlm
