#include "model/Ops.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "model/AssemblyItems.h"
#include "model/CommaList.h"

namespace vlm {

namespace {
// Removes from every text assembly the items naming an object `gone` picks
// out (an item is the object's identifier times ten plus the kind of text).
template <typename Gone>
void DropAssemblyItems(SheetDocument& doc, const Gone& gone) {
  for (const auto& a : doc.IconList) {
    if (a->Kind != ikTextAssembly) continue;
    QStringList items = DecodeCommaList(a->AssemblyData);
    bool changed = false;
    int i = 2;
    while (i < items.size()) {
      AssemblyItem item;
      if (ParseAssemblyItem(items[i], &item) && gone(item.id)) {
        items.removeAt(i);
        changed = true;
      } else {
        ++i;
      }
    }
    if (changed) a->AssemblyData = EncodeCommaList(items);
  }
}

// A damaged chart might link in a circle; no walk takes more steps than this.
constexpr size_t kMaxWalk = size_t(1) << 22;
}  // namespace

uint32_t NewId(const SheetDocument& doc) {
  if (doc.IdsKnown()) return doc.KnownNewId();
  // Among n objects the smallest free identifier is at most n + 1. Up to a
  // few times n every identifier is marked, so that the free ones below the
  // largest are kept for the next creations; beyond, only the answer counts.
  const size_t n = doc.IconList.size() + doc.SchemeList.size();
  const size_t bound = 4 * n + 64;
  std::vector<char> used(bound + 2, 0);
  uint32_t largest = 0;
  bool beyond = false;
  const auto mark = [&](uint32_t id) {
    if (id <= bound) {
      used[id] = 1;
      largest = std::max(largest, id);
    } else {
      beyond = true;
    }
  };
  for (const auto& e : doc.IconList) mark(e->Id);
  for (const auto& s : doc.SchemeList) mark(s->Id);
  uint32_t id = 1;
  while (used[id]) ++id;
  if (!beyond) {
    std::vector<uint32_t> free;
    for (uint32_t k = largest; k >= 1; --k)
      if (!used[k]) free.push_back(k);
    doc.NoteIds(std::move(free), largest);
  }
  return id;
}

Scheme* CreateScheme(SheetDocument& doc, uint8_t kind) {
  auto s = std::make_unique<Scheme>();
  s->Kind = kind;
  s->Id = NewId(doc);
  const bool known = doc.IdsKnown();
  const uint32_t id = s->Id;
  doc.SchemeList.push_back(std::move(s));
  if (known) doc.IdTaken(id);
  return doc.SchemeList.back().get();
}

void LinkIcons(Icon* a, int d, Icon* b) {
  if (!a || !b || d < 0 || d > 3) return;
  a->SetLink(d, b);
  b->SetLink(Opposite(d), a);
}

Icon* WalkToEnd(Icon* e, int d) {
  if (!e || d < 0 || d > 3) return e;
  Icon* cur = e;
  size_t steps = 0;
  while (Icon* next = cur->Link(d)) {
    if (next == e || ++steps > kMaxWalk) break;  // a damaged chart linked in a circle
    cur = next;
  }
  return cur;
}

void RemoveSideIcons(Editor& ed, Icon* e) {
  if (!e) return;
  if (e->Kind == ikNode || IsSideKind(e->Kind)) return;
  while (e->Left && IsLeftSideKind(e->Left->Kind)) {
    Icon* outer = WalkToEnd(e, dLeft);
    if (outer == e) break;
    DestroyIcon(ed, outer);
  }
  while (e->Right && IsRightSideKind(e->Right->Kind)) {
    Icon* outer = WalkToEnd(e, dRight);
    if (outer == e) break;
    DestroyIcon(ed, outer);
  }
}

void DropAssemblyRefs(Editor& ed, uint32_t id, const Icon* icon) {
  if (icon && icon->Kind == ikTextAssembly && ed.edit.ShownAssemblyIcon == icon) ed.edit.ShownAssemblyIcon = nullptr;
  DropAssemblyItems(ed.doc, [id](uint32_t item) { return item == id; });
}

void DestroyIcon(Editor& ed, Icon* e) {
  if (!e) return;
  RemoveSideIcons(ed, e);
  DropAssemblyRefs(ed, e->Id, e);
  for (int d = dLeft; d <= dDown; ++d) {
    if (Icon* n = e->Link(d)) {
      if (n->Link(Opposite(d)) == e) n->SetLink(Opposite(d), nullptr);
      e->SetLink(d, nullptr);
    }
  }
  // No reference to a freed icon may survive: jumps, the selection and the
  // assembly pointers are cleared too.
  for (const auto& o : ed.doc.IconList) {
    if (o->Jump == e) o->Jump = nullptr;
    for (int d = dLeft; d <= dDown; ++d)
      if (o->Link(d) == e) o->SetLink(d, nullptr);
  }
  if (ed.selection.SelIcon == e) ed.selection.SelIcon = nullptr;
  if (ed.edit.PickOrigin == e) ed.edit.PickOrigin = nullptr;
  if (ed.edit.LianaStart == e) ed.edit.LianaStart = nullptr;
  if (ed.edit.ShownAssemblyIcon == e) ed.edit.ShownAssemblyIcon = nullptr;
  if (ed.edit.AssemblyEditIcon == e) ed.edit.AssemblyEditIcon = nullptr;
  auto it = std::find_if(ed.doc.IconList.begin(), ed.doc.IconList.end(), [e](const IconPtr& p) { return p.get() == e; });
  if (it != ed.doc.IconList.end()) ed.doc.IconList.erase(it);
  ed.doc.IconListChanged();
}

void DestroyIcons(Editor& ed, const std::vector<Icon*>& icons) {
  if (icons.size() < 2) {
    for (Icon* e : icons) DestroyIcon(ed, e);
    return;
  }
  // The same as destroying them one by one, in a constant number of passes
  // over the icon list: a line of thousands of nodes goes at once.
  // The side icons hanging on them go too; they are gathered first and freed
  // with the rest, so that a side icon that is also in `icons` is never read
  // after it was freed.
  std::unordered_set<const Icon*> gone;
  std::unordered_set<uint32_t> ids;
  auto take = [&](Icon* e) {
    if (!gone.insert(e).second) return false;
    ids.insert(e->Id);
    return true;
  };
  for (Icon* e : icons) {
    if (!e || gone.count(e)) continue;
    take(e);
    if (e->Kind == ikNode || IsSideKind(e->Kind)) continue;
    for (Icon* s = e->Left; s && IsLeftSideKind(s->Kind) && take(s);) s = s->Left;
    for (Icon* s = e->Right; s && IsRightSideKind(s->Kind) && take(s);) s = s->Right;
  }
  DropAssemblyItems(ed.doc, [&ids](uint32_t id) { return ids.count(id) > 0; });
  for (const auto& o : ed.doc.IconList) {
    if (gone.count(o->Jump)) o->Jump = nullptr;
    for (int d = dLeft; d <= dDown; ++d)
      if (gone.count(o->Link(d))) o->SetLink(d, nullptr);
  }
  if (gone.count(ed.selection.SelIcon)) ed.selection.SelIcon = nullptr;
  if (gone.count(ed.edit.PickOrigin)) ed.edit.PickOrigin = nullptr;
  if (gone.count(ed.edit.LianaStart)) ed.edit.LianaStart = nullptr;
  if (gone.count(ed.edit.ShownAssemblyIcon)) ed.edit.ShownAssemblyIcon = nullptr;
  if (gone.count(ed.edit.AssemblyEditIcon)) ed.edit.AssemblyEditIcon = nullptr;
  ed.doc.IconList.erase(std::remove_if(ed.doc.IconList.begin(), ed.doc.IconList.end(),
                                   [&gone](const IconPtr& p) { return gone.count(p.get()) > 0; }),
                    ed.doc.IconList.end());
  ed.doc.IconListChanged();
}

void DestroyScheme(Editor& ed, Scheme* s) {
  if (!s) return;
  DropAssemblyRefs(ed, s->Id);
  for (int i = int(ed.doc.IconList.size()) - 1; i >= 0; --i) {
    if (i >= int(ed.doc.IconList.size())) continue;
    if (ed.doc.IconList[i]->Owner == s) DestroyIcon(ed, ed.doc.IconList[i].get());
  }
  if (ed.selection.SelScheme == s) ed.selection.SelScheme = nullptr;
  auto it = std::find_if(ed.doc.SchemeList.begin(), ed.doc.SchemeList.end(), [s](const SchemePtr& p) { return p.get() == s; });
  if (it != ed.doc.SchemeList.end()) ed.doc.SchemeList.erase(it);
  ed.doc.IdsChanged();
}

void ApplyGraphicsFont(Editor& ed, const QFont& font) {
  ed.doc.GraphicsFont = font;
  ed.measurer().SetFont(font);
  ed.doc.UnitSize = ed.measurer().TextHeight() + 6;
  ed.doc.HalfUnit = (ed.doc.UnitSize + 1) / 2;
}

Sheet* CreateSheet(Editor& ed) {
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  ed.doc.GraphicsCharset = 204;
  ed.doc.GraphicsPitch = 0;
  ed.doc.IconList.clear();
  ed.doc.IconListChanged();
  ed.doc.SchemeList.clear();
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.edit.LianaStart = nullptr;
  ed.selection.SelKind = selSheet;
  ed.doc.CurrentSheet = std::make_unique<Sheet>();
  return ed.doc.CurrentSheet.get();
}

void FreeSheet(Editor& ed) {
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  ed.doc.GraphicsCharset = 204;
  ed.doc.GraphicsPitch = 0;
  ed.selection.SelKind = selNone;
  // The buffer outlives the sheet, but not its highlight of this sheet's icons.
  ed.buffer.ShowBufferMarks = false;
  ed.history.CommittedSheet.clear();
  ed.history.Unstored = false;
  // A pick waits on icons of this sheet: it ends with it.
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.edit.LianaStart = nullptr;
  if (!ed.doc.CurrentSheet) return;
  // Everything goes at once: destroying scheme by scheme would only tidy up
  // assembly items of icons that are freed in the same step.
  ed.doc.IconList.clear();
  ed.doc.IconListChanged();
  ed.doc.SchemeList.clear();
  ed.selection.SelIcon = nullptr;
  ed.selection.SelScheme = nullptr;
  ed.edit.ShownAssemblyIcon = nullptr;
  ed.edit.AssemblyEditIcon = nullptr;
  ed.doc.CurrentSheet.reset();
}

void UnlinkDir(Icon* e, int d) {
  if (!e || d < 0 || d > 3) return;
  if (Icon* n = e->Link(d)) {
    n->SetLink(Opposite(d), nullptr);
    e->SetLink(d, nullptr);
  }
}

bool SameLine(Icon* a, int d, Icon* b) { return WalkToEnd(a, d) == WalkToEnd(b, d); }

bool AllNodesOnLine(Icon* e, int d) {
  Icon* cur = WalkToEnd(e, d);
  if (!cur) return false;
  if (d < 0 || d > 3) return cur->Kind == ikNode;
  const int back = Opposite(d);
  size_t steps = 0;
  while (Icon* n = cur->Link(back)) {
    if (cur->Kind != ikNode) return false;
    cur = n;
    if (++steps > kMaxWalk) break;
  }
  return cur->Kind == ikNode;
}

namespace {
template <typename F>
void ForLine(Icon* e, int forward, int backward, F f) {
  size_t steps = 0;
  for (Icon* c = e; c && steps < kMaxWalk; c = c->Link(forward), ++steps) f(c);
  if (e)
    for (Icon* c = e->Link(backward); c && c != e && steps < kMaxWalk; c = c->Link(backward), ++steps) f(c);
}
}  // namespace

void SetLineX(Icon* e, int x) {
  ForLine(e, dDown, dUp, [x](Icon* c) { c->X = x; });
}

void SetLineY(Icon* e, int y) {
  ForLine(e, dRight, dLeft, [y](Icon* c) { c->Y = y; });
}

Icon* FindOwnBranch(Icon* e) {
  if (!e) return nullptr;
  std::vector<Icon*> queue;
  std::unordered_set<Icon*> inQueue;
  Icon* start = e;
  if (e->Kind == ikAddress) start = e->Up;
  if (!start) return nullptr;
  queue.push_back(start);
  inQueue.insert(start);
  for (size_t i = 0; i < queue.size(); ++i) {
    Icon* c = queue[i];
    if (c->Kind == ikBranch) return c;
    Icon* next[4] = {c->Left, c->Up, c->Right, (c->Down && c->Down->Kind != ikAddress) ? c->Down : nullptr};
    for (Icon* n : next)
      if (n && inQueue.insert(n).second) queue.push_back(n);
  }
  return nullptr;
}

}  // namespace vlm
