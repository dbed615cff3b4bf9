#pragma once
// The edit part of the editor state: the two-click command waiting for its
// pick, the assembly line being edited or kept shown, and how the last edit
// and the last layout ended.
#include "model/Model.h"
#include "model/PickCommand.h"

namespace vlm {

struct EditState {
  PickCommand PendingPick = PickCommand::None;  // the two-click command waiting for its pick
  Icon* PickOrigin = nullptr;          // the icon the pending command started from;
                                       // during a liana pick, the liana's loose end
  Icon* LianaStart = nullptr;          // the loose end made when the liana was cut
  // The icon whose assembly line stays shown while "+ Линия сборки текста" is
  // ticked (KeepShownAssemblyLine, ForgetUnshownAssemblyLine).
  Icon* ShownAssemblyIcon = nullptr;
  Icon* AssemblyEditIcon = nullptr;     // icon whose assembly line is edited
  int AssemblyCursor = 0;               // its current item; 0 the start (the icon)
  bool EditFailed = false;
  // The last layout stopped at one of its step limits before the chart
  // settled: the picture may still hold overlapping lines.
  bool LayoutLimitReached = false;
};

}  // namespace vlm
