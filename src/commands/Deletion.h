#pragma once
// Deleting the selected icon by the chart's rules: each kind of icon has its
// rule, which either refuses with a message and changes nothing, or removes
// the icon with what belongs to it and joins the lines again.
#include <QString>
#include <vector>

#include "model/Editor.h"

namespace vlm {

// "Икона: удалить" (bottomExit false) and, on a Question, "Икона: \"Вопрос\" и
// нижний выход удалить" (bottomExit true). True when the chart changed and
// the change was stored.
bool DeleteSelectedIcon(Editor& ed, bool bottomExit);

// Removes the line a cut has left hanging from x: the chain of nodes and
// Addresses up to the next junction (an icon with two or more links).
// `cameFromRight` tells that x was reached moving leftwards. The whole walk is
// checked before anything is destroyed: a line that leads into an ordinary
// icon, or into a loop's entry node (unless arriving from the right), is
// refused with its message, EditFailed is set and nothing changes.
bool RemoveDanglingLine(Editor& ed, Icon* x, bool cameFromRight = false);

// The dry run of a cut: the refusal RemoveDanglingLine would give for the
// line beyond `from`'s link in direction `cut` once that link is cut, or an
// empty text when the walk would go through. Nothing changes. `eaten`, when
// given, receives the icons the walk would remove.
QString CheckCutLine(Icon* from, int cut, std::vector<Icon*>* eaten = nullptr);

}  // namespace vlm
