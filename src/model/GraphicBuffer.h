#pragma once
// The graphic buffer's records: a scheme or a block held as flat copies that
// name each other by identifier, never by pointer, so that nothing in the
// buffer can outlive the icons it was copied from.
#include <QString>
#include <cstdint>
#include <vector>

namespace vlm {

// What the buffer holds (BufferContent).
enum BufferContentKind : int {
  bufEmpty = 0,
  bufScheme = 1,      // a whole scheme
  bufChainBlock = 2,  // a block of a Primitive or a Silhouette
  bufGnomeBlock = 3,  // a block of a Gnome
};

// The scheme of a scheme copy.
struct BufferSchemeRecord {
  uint8_t Kind = 0;
  bool Framed = false;
  bool IsFunction = false;
  QString AlgNote;
  QString MgmtNote;
  QString CodeNote;
  int32_t UnitSize = 0;  // the size unit when copied: a paste under another font is laid out again
};

// One icon. Widths are kept in units, so that they follow a change of the
// graphics font between copy and paste.
struct BufferIconRecord {
  // The live icon the record stands for, by identifier (0 for none): the icon
  // copied, or after a paste the icon made from the record. Cleared by a cut.
  uint32_t SourceId = 0;
  uint8_t Kind = 0;
  bool SchemeHead = false;
  bool LoopMark = false;
  bool SwapExits = false;
  bool Marked = false;
  uint32_t Id = 0;  // the icon's identifier at copy time
  int32_t X = 0;
  int32_t Y = 0;
  int32_t LeftUnits = 0;
  int32_t DyTop = 0;
  int32_t RightUnits = 0;
  int32_t DyBottom = 0;
  uint32_t RightId = 0;  // 0: no link
  uint32_t DownId = 0;
  uint32_t JumpId = 0;
  QString Ident;
  QString Text1;
  QString Text2;
  QString MgmtNote;
  QString AlgNote;
  QString CodeNote;
  QString AssemblyData;
};

}  // namespace vlm
