#pragma once
// Icons that grow out of the selected icon (the submenu "Икона: присоединить"):
// a Case beside a Case, a Branch beside a Branch, an extra entry of a Branch,
// and the side icons hung left or right of an icon.
#include "model/Editor.h"

namespace vlm {

// Each command works on the selected icon (SelKind selIcon) whose kind the
// context menu has checked. On success the new icon is selected, the scheme
// laid out and the change stored; false when nothing changed (a refusal with
// its message, or a layout that failed and brought the stored copy back).

// "Вариант: добавить справа": a new Case right of the selected Case, its lane
// joining the selected Case's lane directly below it.
bool AttachCaseRight(Editor& ed);
// "Ветка: добавить справа": a new empty Branch right of the selected one.
bool AttachBranchRight(Editor& ed);
// "Ветка: дополнительный вход": a Header above the selected Branch's top node.
bool AttachBranchEntry(Editor& ed);
// The side icons: Parameters right of a Header or Insertion, left and right
// comments, and the timer synchronizer on the left.
bool AttachParameters(Editor& ed);
bool AttachLeftComment(Editor& ed);
bool AttachRightComment(Editor& ed);
bool AttachTimerSync(Editor& ed);

// The change of the chart alone, for builders of many steps: the icon grown
// out of the selected one is selected and returned, *message the status
// text; nothing laid out or stored. nullptr after a refusal (its message box
// shown) or when no icon is selected.
enum class AttachKind { CaseRight, BranchRight, BranchEntry, Parameters, LeftComment, RightComment, TimerSync };
Icon* SpliceAttached(Editor& ed, AttachKind kind, QString* message);

// The message shown when a command meets a chart whose links are broken
// (a damaged sheet): nothing is changed.
QString BrokenLinksMessage(const Icon* e);

}  // namespace vlm
