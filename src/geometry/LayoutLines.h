#pragma once
// The moving steps of the layout: lines pushed apart and pulled together, with
// the same moves as the one-pixel rule but found with indexes instead of a full
// scan after every pixel; a separation that needs very many moves (a chart
// from rough positions), and after an edit the lines the change reaches, are
// finished at once where the end cannot depend on the order of the moves.
#include <vector>

#include "model/Editor.h"

namespace vlm {

// One direction each: 0 moves vertical lines sideways, 1 horizontal lines.
bool SeparateLines(Editor& ed, std::vector<Icon*>& icons, int dim);
bool CompactLines(Editor& ed, std::vector<Icon*>& icons, int dim);

// Whether the moving steps start from what they last found settled in the
// scheme (on unless turned off): only the icons a change can concern are
// looked at again. The result is the same either way; tests compare the two.
void SetLayoutMemory(bool on);

}  // namespace vlm
