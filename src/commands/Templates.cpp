#include "commands/Templates.h"

#include "commands/Commit.h"
#include "commands/Finish.h"
#include "commands/Shapes.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"

namespace vlm {

namespace {

// The templates: their icons in file order, their links, and the head icon.
struct Template {
  uint8_t kind;
  Shape shape;
  int head;
};

const std::vector<Template>& Templates() {
  static const std::vector<Template> templates = {
      // Header 0 over End 1.
      {skPrimitive, {{ikHeader, ikEnd}, {{0, dDown, 1}}}, 0},
      // Header 0 over the row of Branches from node 1: Branch 2 ends in
      // Address 3, whose line climbs back 4-5-6 to the row; node 7 leads to
      // the last Branch 8, ending in End 9.
      {skSilhouette,
       {{ikHeader, ikNode, ikBranch, ikAddress, ikNode, ikNode, ikNode, ikNode, ikBranch, ikEnd},
        {{0, dDown, 1},
         {1, dDown, 2},
         {2, dDown, 3},
         {3, dDown, 4},
         {4, dLeft, 5},
         {5, dUp, 6},
         {6, dRight, 1},
         {1, dRight, 7},
         {7, dDown, 8},
         {8, dDown, 9}}},
       0},
      // Comment 1 between two nodes.
      {skGnome, {{ikNode, ikComment2, ikNode}, {{0, dDown, 1}, {1, dDown, 2}}}, 1},
  };
  return templates;
}

}  // namespace

Scheme* InsertScheme(Editor& ed, MenuItem item) {
  if (!ed.doc.CurrentSheet) return nullptr;
  uint8_t kind = skGnome;
  if (item == MenuItem::InsertPrimitive)
    kind = skPrimitive;
  else if (item == MenuItem::InsertSilhouette)
    kind = skSilhouette;
  const int x = ed.selection.ClickX, y = ed.selection.ClickY;
  Scheme* s = CreateScheme(ed.doc, kind);
  Icon* head = nullptr;
  for (const Template& t : Templates())
    if (t.kind == kind) head = BuildShape(ed, s, x, y, t.shape)[size_t(t.head)];
  head->SchemeHead = true;
  ed.selection.SelIcon = head;
  ed.selection.SelKind = selIcon;
  ed.selection.SelScheme = s;
  ed.selection.SelPart = spText1;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, s, false)) return nullptr;
  MoveSchemeTo(ed.doc, s, x, y);
  CommitChange(ed, QStringLiteral(" Вставлена схема - \"") + SchemeKindName(kind) + QLatin1Char('"'));
  ed.host().ShowSelectionTexts();
  return s;
}

bool DeleteScheme(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selScheme || !ed.selection.SelScheme) return false;
  DestroyScheme(ed, ed.selection.SelScheme);
  ed.selection.SelScheme = nullptr;
  ed.selection.SelIcon = nullptr;
  ed.selection.SelKind = selSheet;
  CommitChange(ed, QStringLiteral(" Удалена схема"));
  return true;
}

bool ToggleSchemeFrame(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selScheme || !ed.selection.SelScheme) return false;
  ed.selection.SelScheme->Framed = !ed.selection.SelScheme->Framed;
  if (!RelayoutOrReload(ed, ed.selection.SelScheme, false)) return false;
  CommitTextChange(ed, QStringLiteral(" Изменена рамка к схеме"));
  return true;
}

bool ToggleTextFrame(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selIcon || !ed.selection.SelIcon || !ed.selection.SelScheme) return false;
  Icon* e = ed.selection.SelIcon;
  if (e->Kind == ikText)
    e->Kind = ikFramedText;
  else if (e->Kind == ikFramedText)
    e->Kind = ikText;
  else
    return false;
  MeasureIcon(ed, e);
  if (!RelayoutOrReload(ed, ed.selection.SelScheme, false)) return false;
  CommitTextChange(ed, QStringLiteral(" Изменена рамка к тексту"));
  return true;
}

}  // namespace vlm
