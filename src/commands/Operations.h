#pragma once
// The submenu "Операция" and "Обновить": small changes in place (a Question's
// yes/no sides, Action <-> Insertion, procedure <-> function, the refresh of
// the whole sheet, a Branch swapped with its right neighbour) and the start of
// the two-click commands, which wait for a pick on the graphics field.
#include "model/Editor.h"

namespace vlm {

// "Вопрос: Да<-->Нет" on the selected Question: only the sides of "Да" and
// "Нет" change; a new copy.
bool SwapQuestionExits(Editor& ed);
// "Действие, вставка: <-->" on the selected Action or Insertion.
bool ToggleActionInsertion(Editor& ed);
// "Заголовок: процедура <--> функция": the scheme's function flag; the shown
// copy is rewritten.
bool ToggleProcedureFunction(Editor& ed);
// "Обновить (объединить линии, страхование)": every scheme laid out with line
// merging, the schemes moved apart; always a new copy.
bool RefreshSheet(Editor& ed);
// "Ветка: <--> ветка справа" on the selected Branch of a Silhouette; each
// Branch keeps its Addresses and their nodes on the bottom line.
bool SwapBranchRight(Editor& ed);

// Starts a two-click command (a PickCommand of PickHooks.h) from the
// selection: the pick waits with the hand cursor, the menus closed and the
// prompt shown. The liana commands cut the liana first; a refused cut
// changes nothing and starts no pick. The block picks start here only from an
// entry point below (with an icon selected the buffer cuts or copies at once).
// False when no pick was started.
bool StartPick(Editor& ed, PickCommand pick);

// Finishing operations, offered one candidate icon of a pick click each; they
// return true when they accepted it (the pick has ended).
bool PickBranchForAddress(Editor& ed, Icon* candidate);
bool SwapForkExits(Editor& ed, Icon* candidate);

}  // namespace vlm
