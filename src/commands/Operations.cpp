#include "commands/Operations.h"

#include <unordered_set>
#include <vector>

#include "commands/Attach.h"
#include "commands/Commit.h"
#include "commands/Finish.h"
#include "commands/Lianas.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"

namespace vlm {

namespace {

Icon* SelectedOfKind(SelectionState& selection, int kind) {
  Icon* i = selection.SelKind == selIcon && selection.SelScheme ? selection.SelIcon : nullptr;
  return i && i->Kind == kind ? i : nullptr;
}


// No walk takes more steps than there are icons: a damaged chart may link in a circle.
size_t Bound(const SheetDocument& doc) { return doc.IconList.size() + 1; }

// Moving right from `from` along the bottom line of a Silhouette, the last
// node whose Address (the icon above it) belongs to `branch`.
Icon* EndOfStretch(const SheetDocument& doc, Icon* from, const Icon* branch) {
  Icon* end = from;
  for (size_t steps = 0; steps < Bound(doc); ++steps) {
    Icon* next = end->Right;
    if (!next || next == from || !next->Up || !next->Up->Up || FindOwnBranch(next->Up->Up) != branch) break;
    end = next;
  }
  return end;
}

// Every icon reachable from `start` through its four links gets the column x.
void MoveReachable(Icon* start, int x) {
  std::vector<Icon*> queue{start};
  std::unordered_set<Icon*> seen{start};
  for (size_t i = 0; i < queue.size(); ++i) {
    Icon* c = queue[i];
    c->X = x;
    for (int d = dLeft; d <= dDown; ++d)
      if (Icon* n = c->Link(d))
        if (seen.insert(n).second) queue.push_back(n);
  }
}

QString StartPrompt(PickCommand pick) {
  switch (pick) {
    case PickCommand::GroundLiana:
      return QStringLiteral(" Выбери место заземления лианы на (ниже) линии \"Силуэта\". ESC-отмена");
    case PickCommand::CutBlock:
    case PickCommand::CopyBlock: return QStringLiteral(" Выбери точку ввода на конце блока. ESC-отмена");
    default: return PickPrompt(pick);
  }
}

// Whether the selection suits the command (the context menu offers it only
// then; scripts may call any item).
bool PickFits(const Editor& ed, PickCommand pick, const Icon* i) {
  if (!ed.doc.CurrentSheet || !i || !ed.selection.SelScheme) return false;
  const int s = ed.selection.SelKind;
  const int scheme = ed.selection.SelScheme->Kind;
  switch (pick) {
    case PickCommand::BranchForAddress: return s == selIcon && i->Kind == ikAddress;
    case PickCommand::SwapForkExits:
      return s == selIcon && i->Kind == ikQuestion && i->Right && i->Right->Down && !i->Right->Up && i->Down;
    case PickCommand::ReplantLiana:
      return scheme != skGnome &&
             ((s == selEntryBelow && i->EntryBelow) || (s == selEntryRight && i->EntryRight && i->Kind == ikQuestion));
    case PickCommand::GroundLiana: return scheme == skSilhouette && s == selEntryBelow && i->EntryBelow;
    case PickCommand::CutBlock:
    case PickCommand::CopyBlock: return s == selEntryBelow;
    case PickCommand::None: break;
  }
  return false;
}

}  // namespace

bool SwapQuestionExits(Editor& ed) {
  Icon* q = SelectedOfKind(ed.selection, ikQuestion);
  if (!q) return false;
  q->SwapExits = !q->SwapExits;
  CommitChange(ed, QStringLiteral(" Изменен для \"Вопроса\" Да<->Нет"));
  return true;
}

bool ToggleActionInsertion(Editor& ed) {
  Icon* i = ed.selection.SelKind == selIcon && ed.selection.SelScheme ? ed.selection.SelIcon : nullptr;
  if (!i || (i->Kind != ikAction && i->Kind != ikInsertion)) return false;
  i->Kind = i->Kind == ikAction ? ikInsertion : ikAction;
  MeasureIcon(ed, i);
  if (!RelayoutOrReload(ed, ed.selection.SelScheme, false)) return false;
  CommitChange(ed, QStringLiteral(" Заменены \"Действие\" <-> \"Вставка\""));
  return true;
}

bool ToggleProcedureFunction(Editor& ed) {
  if (!SelectedOfKind(ed.selection, ikHeader)) return false;
  ed.selection.SelScheme->IsFunction = !ed.selection.SelScheme->IsFunction;
  CommitTextChange(ed, QStringLiteral(" Замена для \"Заголовок\": процедура<->функция"));
  return true;
}

bool RefreshSheet(Editor& ed) {
  if (!ed.doc.CurrentSheet) return false;
  ed.edit.EditFailed = false;
  RelayoutSheetOrReload(ed, true);
  if (ed.edit.EditFailed) return false;
  CommitChange(ed, QStringLiteral(" Обновлен лист"));
  return true;
}

bool SwapBranchRight(Editor& ed) {
  Icon* b1 = SelectedOfKind(ed.selection, ikBranch);
  Scheme* s = ed.selection.SelScheme;
  if (!b1 || s->Kind != skSilhouette) return false;
  Icon* t1 = b1->Up;
  Icon* t2 = t1 ? t1->Right : nullptr;
  Icon* b2 = t2 ? t2->Down : nullptr;
  if (!t1 || !t1->Left || !b2 || b2->Kind != ikBranch) return Refuse(ed, BrokenLinksMessage(b1));
  Icon* n1 = WalkToEnd(t1, dDown);
  Icon* n2 = WalkToEnd(t2, dDown);
  // Both Branches end on the bottom line, and their stretches of it follow
  // each other; anything else is a chart this swap cannot keep whole.
  if (n1->Kind != ikNode || n2->Kind != ikNode || !n1->Left) return Refuse(ed, BrokenLinksMessage(b1));
  Icon* e1 = EndOfStretch(ed.doc, n1, b1);
  Icon* e2 = EndOfStretch(ed.doc, n2, b2);
  if (e1->Right != n2 || e2 == n1 || e1 == n2) return Refuse(ed, BrokenLinksMessage(b1));
  Icon* a = e2->Right;
  Icon* l1 = t1->Left;
  Icon* r = t2->Right;
  Icon* nl = n1->Left;

  // The top line: L1 T2 T1 R.
  LinkIcons(l1, dRight, t2);
  LinkIcons(t2, dRight, t1);
  if (r)
    LinkIcons(t1, dRight, r);
  else
    t1->Right = nullptr;
  // The bottom line: NL N2..E2 N1..E1 A.
  LinkIcons(nl, dRight, n2);
  LinkIcons(e2, dRight, n1);
  if (a)
    LinkIcons(e1, dRight, a);
  else
    e1->Right = nullptr;  // N2's Left is NL now

  if (!RelayoutOrReload(ed, s, false)) return false;
  // Columns beside a Branch's axis are pulled onto it, so that the next
  // layout rebuilds them in the Branch's new place.
  const int bx1 = b1->X, bx2 = b2->X, ty = t1->Y, ny = n1->Y;
  for (Icon* f : ed.doc.SchemeIcons(s)) {
    if (IsFrameKind(f->Kind) || IsSideKind(f->Kind)) continue;
    if (f->X == bx1 || f->X == bx2 || f->Y == ty || f->Y == ny) continue;
    Icon* own = FindOwnBranch(f);
    if (own == b1)
      SetLineX(f, bx1);
    else if (own == b2)
      SetLineX(f, bx2);
  }
  if (!RelayoutOrReload(ed, s, false)) return false;
  CommitChange(ed, QStringLiteral(" Обмен веток"));
  return true;
}

bool StartPick(Editor& ed, PickCommand pick) {
  if (ed.edit.PendingPick != PickCommand::None) return false;
  Icon* i = ed.selection.SelIcon;
  if (i && i->Kind == ikMnemo && i->Left) i = i->Left;  // the Pointer stands for its Mnemo
  if (!PickFits(ed, pick, i)) return false;
  ed.edit.PickOrigin = i;
  ed.edit.LianaStart = nullptr;
  ed.edit.PendingPick = pick;
  ed.host().SetCursor(CursorShape::Pick);
  if (IsLianaPick(pick) && !DetachLiana(ed)) {
    // Refused before anything changed: no pick.
    ed.edit.PendingPick = PickCommand::None;
    ed.edit.PickOrigin = nullptr;
    ed.host().SetCursor(CursorShape::Default);
    ed.host().RequestRepaint();
    return false;
  }
  ed.host().SetStatus(1, StartPrompt(pick));
  ed.host().RequestRepaint();
  return true;
}

bool PickBranchForAddress(Editor& ed, Icon* x) {
  Icon* address = ed.edit.PickOrigin;
  if (!address || !x || x->Kind != ikBranch) return false;
  if (!InRect(ed.selection, x->BoxLeft(), x->BoxTop(), x->BoxRight(), x->BoxBottom())) return false;
  address->Jump = x;
  address->Text1 = x->Text1;
  MeasureIcon(ed, address);
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  if (!RelayoutOrReload(ed, address->Owner, false)) return true;
  CommitChange(ed, QStringLiteral(" Выбрана \"Ветка\" для \"Адреса\""));
  return true;
}

bool SwapForkExits(Editor& ed, Icon* m) {
  Icon* q = ed.edit.PickOrigin;
  if (!q || !m || m->Kind != ikNode || q->Kind != ikQuestion) return false;
  if (!NearPoint(ed.selection, m->X, m->Y) || m == q) return false;
  if (!SameLine(m, dUp, q)) return false;
  Icon* r1 = q->Right;
  Icon* r2 = m->Right;
  if (!r1 || !r2 || !SameLine(WalkToEnd(m, dRight), dUp, WalkToEnd(q, dRight))) return false;
  Icon* f1 = q->Down;
  Icon* fl = m->Up;
  Icon* g1 = r1->Down;
  Icon* gl = r2->Up;
  if (!f1 || !fl || !g1 || !gl) return false;
  const bool lowerEmpty = f1 == m;
  const bool rightEmpty = g1 == r2;
  const int f1x = f1->X, g1x = g1->X;

  UnlinkDir(q, dDown);
  UnlinkDir(m, dUp);
  UnlinkDir(r1, dDown);
  UnlinkDir(r2, dUp);
  // The lanes are cut off now: each walk stays in its own lane.
  if (!lowerEmpty) MoveReachable(f1, g1x);
  if (!rightEmpty) MoveReachable(g1, f1x);
  if (!rightEmpty) {
    LinkIcons(q, dDown, g1);
    LinkIcons(gl, dDown, m);
  } else {
    LinkIcons(q, dDown, m);
  }
  if (!lowerEmpty) {
    LinkIcons(r1, dDown, f1);
    LinkIcons(fl, dDown, r2);
  } else {
    LinkIcons(r1, dDown, r2);
  }
  q->SwapExits = !q->SwapExits;
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  if (!RelayoutOrReload(ed, q->Owner, false)) return true;
  CommitChange(ed, QStringLiteral(" Рокировка ветвей \"Развилки\""));
  return true;
}

}  // namespace vlm
