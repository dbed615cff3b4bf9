#pragma once
// The graphic buffer part of the editor state: lives for the whole run,
// across sheets; overwritten only by the next cut or copy.
#include <vector>

#include "model/GraphicBuffer.h"

namespace vlm {

struct GraphicBufferState {
  int BufferContent = bufEmpty;        // a BufferContentKind
  BufferSchemeRecord BufferScheme;     // the scheme of a scheme copy
  std::vector<BufferIconRecord> BufferIcons;
  int BlockFirst = 0;                  // index of the block's top icon in BufferIcons
  int BlockLast = 0;                   // index of its bottom icon
  // The next picture of the field highlights the buffer's icons once: set by
  // the buffer commands, ended by FieldPictureShown.
  bool ShowBufferMarks = false;
};

}  // namespace vlm
