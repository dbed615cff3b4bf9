#pragma once
// Creation and destruction of icons, schemes and the sheet; links and walks.
#include "model/Editor.h"
#include "model/Ops.h"

namespace vlm {

// tDr creation: a new scheme of the kind, appended to SchemeList.
tDr* CreateScheme(Editor& ed, uint8_t kind);

// Smallest positive identifier used by no icon and no scheme.
uint32_t NewId(const Editor& ed);

void LinkIcons(tEl* a, int d, tEl* b);
tEl* WalkToEnd(tEl* e, int d);

void RemoveSideIcons(Editor& ed, tEl* e);
// Removes the items naming the object with identifier `id` from every text
// assembly; `isAssemblyIcon` is the object itself when it is an icon.
void DropAssemblyRefs(Editor& ed, uint32_t id, const tEl* icon = nullptr);
void DestroyIcon(Editor& ed, tEl* e);
void DestroyScheme(Editor& ed, tDr* s);

// Gives the measurer the font and sets UnitSize and HalfUnit from it.
void ApplyGraphicsFont(Editor& ed, const QFont& font);

// CreateSheet makes the sheet current (Sheet) after freeing nothing; callers
// free the old sheet first.
tLt* CreateSheet(Editor& ed);
void FreeSheet(Editor& ed);

// Navigation and unlinking.
void UnlinkDir(tEl* e, int d);
bool SameLine(tEl* a, int d, tEl* b);
bool AllNodesOnLine(tEl* e, int d);
void SetLineX(tEl* e, int x);
void SetLineY(tEl* e, int y);
tEl* FindOwnBranch(tEl* e);

}  // namespace vlm
