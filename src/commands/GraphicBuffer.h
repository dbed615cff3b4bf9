#pragma once
// The graphic buffer: the editor's own clipboard for chart structure. It is
// not the system clipboard and is never stored; it lives for the whole run,
// across sheets, and holds either one whole scheme or a block: one icon with
// the icons of its row, or a section of a vertical line between two entry
// points with everything hanging from it. A paste makes new icons with new
// identifiers and may be repeated; the next cut or copy replaces the content.
#include <QString>

#include "model/Editor.h"

namespace vlm {

// "Схема: копировать": the selected scheme into the buffer. Nothing else
// changes: no message, no copy stored.
bool CopyScheme(Editor& ed);
// "Схема: вырезать": copied, then deleted; the sheet is selected; a new copy.
bool CutScheme(Editor& ed);
// "Лист: вставить схему" with the sheet selected: a new scheme built from the
// buffer, its icons where they stood relative to each other (jumps rebuilt;
// laid out, as each icon is measured again),
// its top-left corner at (ClickX, ClickY); a new copy. nullptr when nothing
// was pasted.
Scheme* PasteScheme(Editor& ed);

// "Икона, точки ввода: копировать блок" / "вырезать блок": with an icon of a
// plain or Gnome kind selected, that icon at once (CopyIcon, CutIcon); with
// the entry point below an icon selected, the pick of the block's lower end
// starts (CopyBlock, CutBlock finish it).
bool CopyBlockCommand(Editor& ed);
bool CutBlockCommand(Editor& ed);
// The selected icon with its row (side icons, a Pointer's Mnemo; a selected
// Mnemo stands for its Pointer). Copying stores nothing; cutting closes the
// line over the icon (a Pointer alone in its Gnome takes the Gnome along)
// and makes a new copy.
bool CopyIcon(Editor& ed);
bool CutIcon(Editor& ed);
// Finishing operations of the block picks: the candidate is accepted when the
// click lies at its entry point below. The block runs from just below the
// pick's origin down to the candidate, on the same vertical line, with every
// lane and side icon hanging from it; one that would hold a Header, End,
// Branch or Address, leak out of its two ends or split a FOR loop is refused
// with "Недопустимый выбор блока" and the pick goes on. The buffer changes
// only when a block is taken. True when the pick has ended.
bool CopyBlock(Editor& ed, Icon* candidate);
bool CutBlock(Editor& ed, Icon* candidate);
// "Икона, точка ввода: вставить блок": the buffered block into the selected
// entry point (below, or right of a Question: a lane is opened) or in place
// of the selected icon; a chain's block only into a Primitive or Silhouette,
// a Gnome's only into a Gnome. A new copy.
bool PasteBlock(Editor& ed);

// The message of a buffer whose records cannot be built into a chart.
QString DamagedBufferMessage();

}  // namespace vlm
