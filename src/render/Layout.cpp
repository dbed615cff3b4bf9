#include "render/Layout.h"

#include "edit/EntryPoints.h"
#include "render/SchemeBounds.h"

namespace vlm {

// Placeholder until the layout engine lands: bounds and entry points only.
bool Relayout(Editor& ed, tDr* s, bool) {
  const int left = s->BoundLeft, top = s->BoundTop;
  if (!UpdateSchemeBounds(ed, s)) return false;
  MarkEntryPoints(ed, s);
  MoveSchemeTo(ed, s, left, top);
  return true;
}

void RelayoutSheet(Editor& ed, bool fullMerge) {
  std::vector<tDr*> schemes;
  for (auto& s : ed.SchemeList) schemes.push_back(s.get());
  for (tDr* s : schemes) Relayout(ed, s, fullMerge);
}

}  // namespace vlm
