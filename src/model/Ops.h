#pragma once
// Creation and destruction of icons, schemes and the sheet; links and walks.
#include "model/Editor.h"
#include "model/Ops.h"

namespace vlm {

// Scheme creation: a new scheme of the kind, appended to SchemeList.
Scheme* CreateScheme(SheetDocument& doc, uint8_t kind);

// Smallest positive identifier used by no icon and no scheme.
uint32_t NewId(const SheetDocument& doc);

void LinkIcons(Icon* a, int d, Icon* b);
Icon* WalkToEnd(Icon* e, int d);

void RemoveSideIcons(Editor& ed, Icon* e);
// Removes the items naming the object with identifier `id` from every text
// assembly; `isAssemblyIcon` is the object itself when it is an icon.
void DropAssemblyRefs(Editor& ed, uint32_t id, const Icon* icon = nullptr);
void DestroyIcon(Editor& ed, Icon* e);
// Destroys the icons as DestroyIcon would one after another, in one go.
void DestroyIcons(Editor& ed, const std::vector<Icon*>& icons);
void DestroyScheme(Editor& ed, Scheme* s);

// Gives the measurer the font and sets UnitSize and HalfUnit from it.
void ApplyGraphicsFont(Editor& ed, const QFont& font);

// CreateSheet makes the sheet current (Sheet) after freeing nothing; callers
// free the old sheet first.
Sheet* CreateSheet(Editor& ed);
void FreeSheet(Editor& ed);

// Navigation and unlinking.
void UnlinkDir(Icon* e, int d);
bool SameLine(Icon* a, int d, Icon* b);
bool AllNodesOnLine(Icon* e, int d);
void SetLineX(Icon* e, int x);
void SetLineY(Icon* e, int y);
Icon* FindOwnBranch(Icon* e);

}  // namespace vlm
