#pragma once
// The points where the pointer hands a click to work that waits for it: the
// two-click commands (a pick pending in PendingPick), the liana routing while a
// liana is re-planted or grounded, and the assembly line editing.
#include "model/Editor.h"

namespace vlm {

inline bool IsLianaPick(PickCommand pick) { return pick == PickCommand::ReplantLiana || pick == PickCommand::GroundLiana; }

// The prompt shown in status panel 1 while the pick waits; empty for no pick.
QString PickPrompt(PickCommand pick);

// Offers the icon to the pending command (PickBranchForAddress, ReplantLiana,
// GroundLiana, CutBlock, CopyBlock, SwapForkExits). The command clears
// PendingPick when it has finished.
void OfferPick(Editor& ed, Icon* icon);
// A left click while a pick is pending: the icons of IconList are offered in
// list order until the command finishes (grounding, which takes no icon, is
// offered the click once). True when the pick has ended.
bool OfferPickClick(Editor& ed);
// The block picks of the graphic buffer ("вырезать блок", "копировать блок"):
// the candidate is offered as the end of the block. True when it ended the pick.
bool OfferBlockEnd(Editor& ed, Icon* icon, bool cut);
// A left click while a liana pick is pending: the loose end goes one step on.
void ExtendLianaHook(Editor& ed);
// A right click while a liana pick is pending: one step back.
void TakeBackLianaStepHook(Editor& ed);
// Escape while a pick is pending; a liana pick reads the current copy again
// (the detached liana comes back).
void CancelPick(Editor& ed);
// Assembly line editing (commands/Assembly.h): a left click adds the selection
// or makes it current, a right click removes the current item, Escape ends
// the editing.
void AddAssemblyItemHook(Editor& ed);
void RemoveAssemblyItemHook(Editor& ed);
void EndAssemblyEdit(Editor& ed);

}  // namespace vlm
