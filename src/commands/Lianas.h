#pragma once
// Re-planting and grounding a liana: the line below an entry point is cut
// loose, routed click by click (each left click slides the loose end along its
// last segment and turns a corner towards the click, a right click takes a
// step back) and finally joined into another entry point, or ended in a new
// Address on a Silhouette's bottom line.
#include "model/Editor.h"

namespace vlm {

// Cuts the liana below the selected entry point (after opening a lane when it
// is the entry point right of a Question); the old line goes up to the next
// junction. The whole cut is checked first: a refusal is shown, EditFailed is
// set and nothing changes. For grounding, a cut that would take the
// Silhouette's last Address (and with it the bottom line) is refused too.
// On success the loose end is PickOrigin and LianaStart, selected as a node.
bool DetachLiana(Editor& ed);

// A left click during a liana pick: the loose end slides to line up with the
// click, then a new corner goes to the click point; a step that would cross
// another line or icon is refused.
void ExtendLiana(Editor& ed);
// Whether the loose end's last segment crosses another line or icon of its scheme.
bool LianaCollides(const Editor& ed);
// A right click during a liana pick: the last corner goes (never LianaStart).
void TakeBackLianaStep(Editor& ed);

// Finishing operations. True when they accepted the click (the pick has ended).
bool ReplantLiana(Editor& ed, Icon* candidate);
bool GroundLiana(Editor& ed);

}  // namespace vlm
