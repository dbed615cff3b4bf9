#include "commands/Lianas.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "commands/Attach.h"
#include "commands/Commit.h"
#include "commands/Deletion.h"
#include "commands/Insertion.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"

namespace vlm {

namespace {

bool Overlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2) {
  return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

Icon* FirstAddress(const SheetDocument& doc, const Scheme* s) {
  for (const auto& e : doc.IconList)
    if (e->Owner == s && e->Kind == ikAddress) return e.get();
  return nullptr;
}

Icon* FirstNeighbour(const Icon* e) {
  for (int d = dLeft; d <= dDown; ++d)
    if (Icon* n = e->Link(d)) return n;
  return nullptr;
}

bool IsNeighbour(const Icon* e, const Icon* i) {
  return i == e->Left || i == e->Up || i == e->Right || i == e->Down;
}

// The click is on one of the icon's entry points.
bool OnEntryPoint(const Editor& ed, const Icon* i) {
  const int H = ed.doc.HalfUnit;
  return (i->EntryRight && NearPoint(ed.selection, i->BoxRight() + H, i->Y)) ||
         (i->EntryBelow && NearPoint(ed.selection, i->X, i->BoxBottom() + H));
}

// A loose end slides along its last segment but never past the corner the
// segment starts from: the segment keeps its direction and some length.
bool SlideKeepsSegment(const Icon* e, int x, int y) {
  if (e->Left) return x > e->Left->X;
  if (e->Right) return x < e->Right->X;
  if (e->Up) return y > e->Up->Y;
  if (e->Down) return y < e->Down->Y;
  return true;
}

}  // namespace

bool DetachLiana(Editor& ed) {
  ed.edit.EditFailed = false;
  Icon* h = ed.edit.PickOrigin;
  if (!h) return false;
  const bool right = ed.selection.SelKind == selEntryRight;
  const int cut = right ? dRight : dDown;
  std::vector<Icon*> eaten;
  QString refusal = h->Link(cut) ? CheckCutLine(h, cut, &eaten) : BrokenLinksMessage(h);
  if (refusal.isEmpty() && ed.edit.PendingPick == PickCommand::GroundLiana) {
    // The liana is grounded on the bottom line, which leaves with the last Address.
    bool addressStays = false;
    for (Icon* e : ed.doc.SchemeIcons(h->Owner))
      if (e->Kind == ikAddress && std::find(eaten.begin(), eaten.end(), e) == eaten.end()) {
        addressStays = true;
        break;
      }
    if (!addressStays)
      refusal = QStringLiteral(
          "Лиану нельзя заземлить: с ней отделяется последний \"Адрес\" и линия \"Силуэта\" пропадает.");
  }
  if (!refusal.isEmpty()) {
    ed.edit.EditFailed = true;
    ed.host().ShowMessage(refusal);
    return false;
  }
  if (right) {
    h = OpenRightLane(ed);
    if (!h) return false;
    ed.edit.PickOrigin = h;
  }
  Icon* x = h->Down;
  h->EntryBelow = false;
  UnlinkDir(h, dDown);
  Icon* e = CreateIcon(ed, ikNode, h->X, h->Y + h->DyBottom + ed.doc.HalfUnit, h->Owner);
  LinkIcons(h, dDown, e);
  ed.edit.PickOrigin = e;
  if (!RemoveDanglingLine(ed, x, false)) {
    // Checked above; only reached if the check and the walk disagree.
    ReloadCurrentCopy(ed);
    return false;
  }
  ed.edit.LianaStart = e;
  ed.selection.SelIcon = e;
  ed.selection.SelKind = selNode;
  ed.selection.SelScheme = e->Owner;
  return true;
}

bool LianaCollides(const Editor& ed) {
  const Icon* e = ed.edit.PickOrigin;
  if (!e) return false;
  int l = e->X, r = e->X, t = e->Y, b = e->Y;
  if (e->Left)
    l = e->Left->X;
  else if (e->Up)
    t = e->Up->Y;
  else if (e->Right)
    r = e->Right->X;
  else if (e->Down)
    b = e->Down->Y;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (e->Left || e->Right) ++l, --r;
  if (e->Up || e->Down) ++t, --b;
  const bool grounding = ed.edit.PendingPick == PickCommand::GroundLiana;
  int y0 = 0;
  if (grounding) {
    const Icon* a = FirstAddress(ed.doc, e->Owner);
    y0 = a && a->Down ? a->Down->Y : INT_MAX;
  }
  for (const auto& p : ed.doc.IconList) {
    const Icon* i = p.get();
    if (i->Owner != e->Owner || i == e || IsNeighbour(e, i)) continue;
    if (const Icon* n = i->Right) {
      if (Overlap(std::min(i->X, n->X), i->Y, std::max(i->X, n->X), i->Y, l, t, r, b)) {
        // Below the bottom line a grounded liana may cross it.
        if (!grounding || e->Y < y0) return true;
      }
    }
    if (const Icon* n = i->Down) {
      if (Overlap(i->X, std::min(i->Y, n->Y), i->X, std::max(i->Y, n->Y), l, t, r, b)) {
        // The liana reaches its target: the line of the entry point clicked.
        if (grounding || !OnEntryPoint(ed, i)) return true;
      }
    }
    if (i->Kind != ikNode && Overlap(i->BoxLeft(), i->BoxTop(), i->BoxRight(), i->BoxBottom(), l, t, r, b))
      return true;
  }
  return false;
}

void ExtendLiana(Editor& ed) {
  Icon* e = ed.edit.PickOrigin;
  if (!e) return;
  const int cx = ed.selection.ClickX, cy = ed.selection.ClickY;
  Icon* n = nullptr;
  if (e->Left || e->Right) {
    if (!SlideKeepsSegment(e, cx, e->Y)) return;
    const int old = e->X;
    e->X = cx;
    if (LianaCollides(ed)) {
      e->X = old;
      return;
    }
    if (cy != e->Y) {
      n = CreateIcon(ed, ikNode, cx, cy, e->Owner);
      LinkIcons(n, cy < e->Y ? dDown : dUp, e);
    }
  } else {
    if (!SlideKeepsSegment(e, e->X, cy)) return;
    const int old = e->Y;
    e->Y = cy;
    if (LianaCollides(ed)) {
      e->Y = old;
      return;
    }
    if (cx != e->X) {
      n = CreateIcon(ed, ikNode, cx, cy, e->Owner);
      LinkIcons(n, cx < e->X ? dRight : dLeft, e);
    }
  }
  if (n) ed.edit.PickOrigin = n;
  if (LianaCollides(ed))
    TakeBackLianaStep(ed);
  else
    ed.selection.SelIcon = ed.edit.PickOrigin;
}

void TakeBackLianaStep(Editor& ed) {
  Icon* e = ed.edit.PickOrigin;
  if (e && e != ed.edit.LianaStart) {
    if (Icon* n = FirstNeighbour(e)) {
      const bool selected = ed.selection.SelIcon == e;
      ed.edit.PickOrigin = n;
      DestroyIcon(ed, e);
      if (selected) ed.selection.SelIcon = n;
    }
  }
  ed.host().RequestRepaint();
}

bool ReplantLiana(Editor& ed, Icon* x) {
  Icon* p = ed.edit.PickOrigin;
  if (ed.edit.EditFailed || !p || !x || p->Up || p->Down) return false;
  if (!x->EntryBelow || !NearPoint(ed.selection, x->X, x->BoxBottom() + ed.doc.HalfUnit)) return false;
  Icon* d = x->Down;
  // A liana stays in its scheme; an entry point without a line below is no place.
  if (!d || x->Owner != p->Owner) return false;
  Scheme* s = p->Owner;
  if (s->Kind == skSilhouette && FindOwnBranch(p) != FindOwnBranch(x)) {
    ed.host().ShowMessage(QStringLiteral("Нельзя соединять ветки"));
    return false;
  }
  LinkIcons(x, dDown, p);
  LinkIcons(p, dDown, d);
  SetLineX(p, x->X);
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.edit.LianaStart = nullptr;
  if (!RelayoutOrReload(ed, s, false)) return true;
  // A liana that climbs a column of nodes and turns left into the junction
  // is a loop's return line: the junction is the loop's entry.
  Icon* r = p->Right;
  p->LoopMark = r && r->Kind == ikNode && AllNodesOnLine(r, dUp) && !r->Up && !r->Right && r->Down;
  CommitChange(ed, QStringLiteral(" Пересажена лиана"));
  return true;
}

bool GroundLiana(Editor& ed) {
  Icon* e = ed.edit.PickOrigin;
  if (ed.edit.EditFailed || !e) return false;
  Scheme* s = e->Owner;
  Icon* address = FirstAddress(ed.doc, s);
  if (!address || !address->Down) return false;  // no bottom line: nothing to ground on
  Icon* b = WalkToEnd(address->Down, dLeft);
  const int y = b->Y;
  const int cx = ed.selection.ClickX;
  if (e->Y < y) return false;  // still above the bottom line
  if (cx < b->X) {
    ed.host().ShowMessage(
        QStringLiteral("Лиану можно заземлить только правее левого конца линии \"Силуэта\"."));
    return false;
  }
  // The place on the bottom line: between C and C2, or after the right end C.
  Icon* c = b;
  Icon* c2 = nullptr;
  bool found = false;
  for (size_t steps = 0; steps <= ed.doc.IconList.size(); ++steps) {
    c2 = c->Right;
    if (!c2) {
      found = c->X <= cx;
      break;
    }
    if (c->X <= cx && cx <= c2->X) {
      found = true;
      break;
    }
    c = c2;
  }
  if (!found) return false;
  // The last step, when horizontal, goes; the vertical line above ends in the Address.
  Icon* end = e;
  if (!end->Up) end = e == ed.edit.LianaStart ? nullptr : (e->Right ? e->Right : e->Left);
  Icon* v = end ? end->Up : nullptr;
  if (!v) return false;
  if (end != e) DestroyIcon(ed, e);
  DestroyIcon(ed, end);
  Icon* a = CreateIcon(ed, ikAddress, cx, y, s);
  Icon* n = CreateIcon(ed, ikNode, cx, y, s);
  LinkIcons(v, dDown, a);
  LinkIcons(a, dDown, n);
  SetLineX(v, cx);
  if (c2) LinkIcons(n, dRight, c2);
  LinkIcons(c, dRight, n);
  ed.selection.SelIcon = a;
  ed.selection.SelKind = selNode;
  ed.selection.SelScheme = s;
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.edit.LianaStart = nullptr;
  if (!RelayoutOrReload(ed, s, false)) return true;
  CommitChange(ed, QStringLiteral(" Заземлена лиана"));
  return true;
}

}  // namespace vlm
