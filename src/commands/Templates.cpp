#include "commands/Templates.h"

#include "commands/Finish.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "geometry/Sizing.h"
#include "store/Copies.h"

namespace vlm {

namespace {

// Creates the template's icons in their file order and links them; returns the
// head icon.
Icon* BuildPrimitive(Editor& ed, Scheme* s, int x, int y) {
  Icon* h = CreateIcon(ed, ikHeader, x, y, s);
  Icon* e = CreateIcon(ed, ikEnd, x, y, s);
  LinkIcons(h, dDown, e);
  return h;
}

Icon* BuildSilhouette(Editor& ed, Scheme* s, int x, int y) {
  Icon* h = CreateIcon(ed, ikHeader, x, y, s);
  Icon* t1 = CreateIcon(ed, ikNode, x, y, s);
  Icon* b1 = CreateIcon(ed, ikBranch, x, y, s);
  Icon* a1 = CreateIcon(ed, ikAddress, x, y, s);
  Icon* n1 = CreateIcon(ed, ikNode, x, y, s);
  Icon* n2 = CreateIcon(ed, ikNode, x, y, s);
  Icon* n3 = CreateIcon(ed, ikNode, x, y, s);
  Icon* t2 = CreateIcon(ed, ikNode, x, y, s);
  Icon* b2 = CreateIcon(ed, ikBranch, x, y, s);
  Icon* e = CreateIcon(ed, ikEnd, x, y, s);
  LinkIcons(h, dDown, t1);
  LinkIcons(t1, dDown, b1);
  LinkIcons(b1, dDown, a1);
  LinkIcons(a1, dDown, n1);
  LinkIcons(n1, dLeft, n2);
  LinkIcons(n2, dUp, n3);
  LinkIcons(n3, dRight, t1);
  LinkIcons(t1, dRight, t2);
  LinkIcons(t2, dDown, b2);
  LinkIcons(b2, dDown, e);
  return h;
}

Icon* BuildGnome(Editor& ed, Scheme* s, int x, int y) {
  Icon* n1 = CreateIcon(ed, ikNode, x, y, s);
  Icon* c = CreateIcon(ed, ikComment2, x, y, s);
  Icon* n2 = CreateIcon(ed, ikNode, x, y, s);
  LinkIcons(n1, dDown, c);
  LinkIcons(c, dDown, n2);
  return c;
}

}  // namespace

Scheme* InsertScheme(Editor& ed, MenuItem item) {
  if (!ed.CurrentSheet) return nullptr;
  uint8_t kind = skGnome;
  if (item == MenuItem::InsertPrimitive)
    kind = skPrimitive;
  else if (item == MenuItem::InsertSilhouette)
    kind = skSilhouette;
  const int x = ed.ClickX, y = ed.ClickY;
  Scheme* s = CreateScheme(ed, kind);
  Icon* head = nullptr;
  switch (kind) {
    case skPrimitive: head = BuildPrimitive(ed, s, x, y); break;
    case skSilhouette: head = BuildSilhouette(ed, s, x, y); break;
    default: head = BuildGnome(ed, s, x, y); break;
  }
  head->SchemeHead = true;
  ed.SelIcon = head;
  ed.SelKind = selIcon;
  ed.SelScheme = s;
  ed.SelPart = spText1;
  // A failed layout has brought back the last stored state; nothing to store.
  if (!RelayoutOrReload(ed, s, false)) return nullptr;
  MoveSchemeTo(ed, s, x, y);
  CommitChange(ed, QStringLiteral(" Вставлена схема - \"") + SchemeKindName(kind) + QLatin1Char('"'));
  CallShowTexts(ed);
  return s;
}

bool DeleteScheme(Editor& ed) {
  if (!ed.CurrentSheet || ed.SelKind != selScheme || !ed.SelScheme) return false;
  DestroyScheme(ed, ed.SelScheme);
  ed.SelScheme = nullptr;
  ed.SelIcon = nullptr;
  ed.SelKind = selSheet;
  CommitChange(ed, QStringLiteral(" Удалена схема"));
  return true;
}

bool ToggleSchemeFrame(Editor& ed) {
  if (!ed.CurrentSheet || ed.SelKind != selScheme || !ed.SelScheme) return false;
  ed.SelScheme->Framed = !ed.SelScheme->Framed;
  if (!RelayoutOrReload(ed, ed.SelScheme, false)) return false;
  CommitTextChange(ed, QStringLiteral(" Изменена рамка к схеме"));
  return true;
}

bool ToggleTextFrame(Editor& ed) {
  if (!ed.CurrentSheet || ed.SelKind != selIcon || !ed.SelIcon || !ed.SelScheme) return false;
  Icon* e = ed.SelIcon;
  if (e->Kind == ikText)
    e->Kind = ikFramedText;
  else if (e->Kind == ikFramedText)
    e->Kind = ikText;
  else
    return false;
  MeasureIcon(ed, e);
  if (!RelayoutOrReload(ed, ed.SelScheme, false)) return false;
  CommitTextChange(ed, QStringLiteral(" Изменена рамка к тексту"));
  return true;
}

}  // namespace vlm
