#include "commands/GraphicBuffer.h"

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands/Commit.h"
#include "commands/ContextMenuRules.h"
#include "commands/Finish.h"
#include "commands/Insertion.h"
#include "commands/Operations.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "geometry/NewIcon.h"
#include "geometry/SchemeBounds.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"

namespace vlm {

namespace {

const QString kBadBlock = QStringLiteral("Недопустимый выбор блока");

// No extent of a sound icon comes near this many units or pixels.
constexpr int32_t kMaxExtent = 1 << 20;

using RecordIndex = std::unordered_map<uint32_t, size_t>;

uint32_t IdOf(const Icon* e) { return e ? e->Id : 0; }

// A record of the icon; its links are left to the caller.
BufferIconRecord RecordOf(const SheetDocument& doc, const Icon* e) {
  const int U = doc.UnitSize > 0 ? doc.UnitSize : 1;
  BufferIconRecord r;
  r.Kind = e->Kind;
  r.SchemeHead = e->SchemeHead;
  r.LoopMark = e->LoopMark;
  r.SwapExits = e->SwapExits;
  r.Marked = e->Marked;
  r.Id = e->Id;
  r.X = e->X;
  r.Y = e->Y;
  r.LeftUnits = e->DxLeft / U;
  r.DyTop = e->DyTop;
  r.RightUnits = e->DxRight / U;
  r.DyBottom = e->DyBottom;
  r.Ident = e->Ident;
  r.Text1 = e->Text1;
  r.Text2 = e->Text2;
  r.MgmtNote = e->MgmtNote;
  r.AlgNote = e->AlgNote;
  r.CodeNote = e->CodeNote;
  r.AssemblyData = e->AssemblyData;
  return r;
}

// A new icon of the scheme made from the record at (x, y); the record then
// stands for it.
Icon* IconFromRecord(Editor& ed, BufferIconRecord& r, Scheme* s, int x, int y) {
  Icon* e = CreateIcon(ed, r.Kind, x, y, s);
  e->SchemeHead = r.SchemeHead;
  e->LoopMark = r.LoopMark;
  e->SwapExits = r.SwapExits;
  e->Marked = r.Marked;
  e->DxLeft = r.LeftUnits * ed.doc.UnitSize;
  e->DyTop = r.DyTop;
  e->DxRight = r.RightUnits * ed.doc.UnitSize;
  e->DyBottom = r.DyBottom;
  e->Ident = r.Ident;
  e->Text1 = r.Text1;
  e->Text2 = r.Text2;
  e->MgmtNote = r.MgmtNote;
  e->AlgNote = r.AlgNote;
  e->CodeNote = r.CodeNote;
  e->AssemblyData = r.AssemblyData;
  MeasureIcon(ed, e);
  r.SourceId = e->Id;
  return e;
}

bool InRange(int32_t v) { return v > -kMaxExtent && v < kMaxExtent; }

// Whether the records can be built into a chart, checked before anything is
// built; `index` receives the record of each identifier. Every kind is an
// icon kind, every identifier positive and used once, every extent in range;
// no record is its own neighbour and no record is the Right (or the Down)
// neighbour of two. A block's top record is nobody's Down neighbour (the line
// above joins it) and its bottom record has no Down neighbour in the buffer
// (the line below joins it). Links naming no record are left out.
bool SoundRecords(const GraphicBufferState& buffer, bool scheme, RecordIndex* index) {
  const std::vector<BufferIconRecord>& recs = buffer.BufferIcons;
  index->clear();
  if (recs.empty()) return false;
  index->reserve(recs.size());
  for (size_t i = 0; i < recs.size(); ++i) {
    const BufferIconRecord& r = recs[i];
    if (!IsIconKind(r.Kind) || r.Id == 0) return false;
    if (!InRange(r.X) || !InRange(r.Y) || !InRange(r.DyTop) || !InRange(r.DyBottom)) return false;
    if (std::abs(r.LeftUnits) > 1000 || std::abs(r.RightUnits) > 1000) return false;
    if (!index->emplace(r.Id, i).second) return false;
  }
  std::unordered_set<uint32_t> rightOf, downOf;
  for (const BufferIconRecord& r : recs) {
    const bool right = index->count(r.RightId) > 0;
    const bool down = index->count(r.DownId) > 0;
    if (right && (r.RightId == r.Id || !rightOf.insert(r.RightId).second)) return false;
    if (down && (r.DownId == r.Id || !downOf.insert(r.DownId).second)) return false;
    if (scheme && r.JumpId != 0 && r.JumpId == r.Id) return false;
  }
  if (scheme) return buffer.BufferScheme.Kind <= skGnome;
  const int n = int(recs.size());
  if (buffer.BlockFirst < 0 || buffer.BlockFirst >= n || buffer.BlockLast < 0 || buffer.BlockLast >= n) return false;
  if (downOf.count(recs[size_t(buffer.BlockFirst)].Id)) return false;
  return index->count(recs[size_t(buffer.BlockLast)].DownId) == 0;
}

// The links of the records between the icons made from them: one look-up per
// link, not a search over every pair.
void LinkRecords(GraphicBufferState& buffer, const std::vector<Icon*>& made, const RecordIndex& index, bool jumps) {
  const std::vector<BufferIconRecord>& recs = buffer.BufferIcons;
  auto find = [&](uint32_t id) -> Icon* {
    const auto it = index.find(id);
    return it == index.end() ? nullptr : made[it->second];
  };
  for (size_t i = 0; i < recs.size(); ++i) {
    if (Icon* r = find(recs[i].RightId)) LinkIcons(made[i], dRight, r);
    if (Icon* d = find(recs[i].DownId)) LinkIcons(made[i], dDown, d);
    if (jumps)
      if (Icon* j = find(recs[i].JumpId)) made[i]->Jump = j;
  }
}

// After a cut the buffer's icons are gone: the records name no live icon.
void ForgetSources(GraphicBufferState& buffer) {
  for (BufferIconRecord& r : buffer.BufferIcons) r.SourceId = 0;
  buffer.ShowBufferMarks = false;
}

// The icons as records of a block, `first` and `last` its two ends. The
// records keep the Right and Down links of their icons (the bottom's Down
// excepted: the line below is not part of the block).
void FillBlock(Editor& ed, const std::vector<Icon*>& icons, size_t first, size_t last, bool gnome) {
  ed.buffer.BufferIcons.clear();
  ed.buffer.BufferIcons.reserve(icons.size());
  for (size_t i = 0; i < icons.size(); ++i) {
    BufferIconRecord r = RecordOf(ed.doc, icons[i]);
    r.RightId = IdOf(icons[i]->Right);
    r.DownId = i == last ? 0 : IdOf(icons[i]->Down);
    r.SourceId = icons[i]->Id;
    ed.buffer.BufferIcons.push_back(std::move(r));
  }
  ed.buffer.BlockFirst = int(first);
  ed.buffer.BlockLast = int(last);
  ed.buffer.BufferContent = gnome ? bufGnomeBlock : bufChainBlock;
}

// The icon a single-icon cut or copy takes: the selected icon of a plain or
// Gnome kind; a selected Mnemo stands for its Pointer (which becomes the
// selection).
Icon* SelectedRowIcon(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selIcon || !ed.selection.SelIcon || !ed.selection.SelScheme) return nullptr;
  Icon* i = ed.selection.SelIcon;
  if (i->Kind == ikMnemo && i->Left && i->Left->Kind == ikPointer) i = i->Left;
  if (!IsPlainKind(i->Kind) && !IsGnomeKind(i->Kind)) return nullptr;
  ed.selection.SelIcon = i;
  return i;
}

// The icon and, breadth-first, every icon reached through Left and Right links.
void CopyRow(Editor& ed, Icon* i) {
  std::vector<Icon*> row{i};
  std::unordered_set<Icon*> seen{i};
  for (size_t k = 0; k < row.size(); ++k)
    for (Icon* n : {row[k]->Left, row[k]->Right})
      if (n && seen.insert(n).second) row.push_back(n);
  FillBlock(ed, row, 0, 0, ed.selection.SelScheme->Kind == skGnome);
  for (BufferIconRecord& r : ed.buffer.BufferIcons) r.DownId = 0;
}

// The block from just below h down to x: breadth-first from h's Down
// neighbour through all four links, never up out of its top nor down out of
// x. False when it holds a Header, End, Branch or Address, reaches h or the
// line below x by another way, misses x, or holds a FOR loop's begin without
// its end (or the other way round).
bool CollectBlock(Icon* h, Icon* x, std::vector<Icon*>* out, size_t* last) {
  Icon* first = h->Down;
  if (!first) return false;
  std::vector<Icon*>& list = *out;
  list.assign(1, first);
  std::unordered_set<Icon*> seen{first};
  int loops = 0;
  bool hasX = false;
  for (size_t i = 0; i < list.size(); ++i) {
    Icon* e = list[i];
    if (IsFrameKind(e->Kind)) return false;
    if (e == h || e->Up == x) return false;
    if (e == x) {
      hasX = true;
      *last = i;
    }
    const auto add = [&](Icon* n) {
      if (n && seen.insert(n).second) list.push_back(n);
    };
    add(e->Left);
    if (e != first) add(e->Up);
    add(e->Right);
    if (e != x) add(e->Down);
    if (e->Kind == ikForBegin) ++loops;
    if (e->Kind == ikForEnd) --loops;
  }
  return hasX && loops == 0;
}

enum class BlockPick { NotThis, Refused, Taken };

// A candidate of a block pick: not this one unless the click lies at its entry
// point below; refused (the message shown) unless it ends a block that starts
// below the pick's origin. A Mnemo is never the candidate: its Pointer, which
// holds the entry point, is offered on its own.
BlockPick TakeBlock(Editor& ed, Icon* x, std::vector<Icon*>* block, size_t* last) {
  Icon* h = ed.edit.PickOrigin;
  if (!h || !x || x->Kind == ikMnemo) return BlockPick::NotThis;
  if (!x->EntryBelow || !NearPoint(ed.selection, x->X, x->BoxBottom() + ed.doc.HalfUnit)) return BlockPick::NotThis;
  if (x->Y < h->Y || x->Owner != h->Owner || !SameLine(x, dUp, h) || !CollectBlock(h, x, block, last)) {
    Refuse(ed, kBadBlock);
    return BlockPick::Refused;
  }
  return BlockPick::Taken;
}

void EndBlockPick(Editor& ed) {
  ed.edit.PendingPick = PickCommand::None;
  ed.edit.PickOrigin = nullptr;
  ed.host().SetCursor(CursorShape::Default);
}

// Destroys the icons of a cut block. Side icons go with the icon they hang
// on; naming them again would name icons already freed, so they are looked up
// by identifier afterwards (none is left in a sound chart).
void DestroyBlock(Editor& ed, const std::vector<Icon*>& block) {
  std::vector<Icon*> main;
  std::unordered_set<uint32_t> sides;
  for (Icon* e : block) {
    if (IsSideKind(e->Kind))
      sides.insert(e->Id);
    else
      main.push_back(e);
  }
  DestroyIcons(ed, main);
  if (sides.empty()) return;
  std::vector<Icon*> left;
  for (const auto& e : ed.doc.IconList)
    if (sides.count(e->Id)) left.push_back(e.get());
  DestroyIcons(ed, left);
}

}  // namespace

QString DamagedBufferMessage() { return QStringLiteral("Графический буфер поврежден: вставка невозможна"); }

bool CopyScheme(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selScheme || !ed.selection.SelScheme) return false;
  const Scheme* s = ed.selection.SelScheme;
  BufferSchemeRecord& b = ed.buffer.BufferScheme;
  b.Kind = s->Kind;
  b.Framed = s->Framed;
  b.IsFunction = s->IsFunction;
  b.AlgNote = s->AlgNote;
  b.MgmtNote = s->MgmtNote;
  b.CodeNote = s->CodeNote;
  b.UnitSize = ed.doc.UnitSize;
  ed.buffer.BufferIcons.clear();
  for (const Icon* e : ed.doc.SchemeIcons(s)) {
    BufferIconRecord r = RecordOf(ed.doc, e);
    r.RightId = IdOf(e->Right);
    r.DownId = IdOf(e->Down);
    r.JumpId = IdOf(e->Jump);
    ed.buffer.BufferIcons.push_back(std::move(r));
  }
  ed.buffer.BufferContent = bufScheme;
  ed.buffer.BlockFirst = 0;
  ed.buffer.BlockLast = 0;
  ed.buffer.ShowBufferMarks = false;
  return true;
}

// The end of every cut: the scheme the cut left (nullptr when the cut took
// the whole scheme) is selected and laid out, the buffer's records stop
// naming icons, and the change is stored. False when the layout gave up
// (the sheet is back at its last copy).
static bool StoreCut(Editor& ed, Scheme* s, const QString& message) {
  ed.selection.SelIcon = nullptr;
  ed.selection.SelScheme = s;
  ed.selection.SelKind = s ? selScheme : selSheet;
  const bool laidOut = !s || RelayoutOrReload(ed, s, false);
  ForgetSources(ed.buffer);
  if (laidOut) CommitChange(ed, message);
  return laidOut;
}

bool CutScheme(Editor& ed) {
  if (!CopyScheme(ed)) return false;
  DestroyScheme(ed, ed.selection.SelScheme);
  return StoreCut(ed, nullptr, QStringLiteral(" Вырезана схема"));
}

Scheme* PasteScheme(Editor& ed) {
  if (!ed.doc.CurrentSheet || ed.selection.SelKind != selSheet || ed.buffer.BufferContent != bufScheme) return nullptr;
  RecordIndex index;
  if (!SoundRecords(ed.buffer, true, &index)) {
    Refuse(ed, DamagedBufferMessage());
    return nullptr;
  }
  const BufferSchemeRecord& b = ed.buffer.BufferScheme;
  Scheme* s = CreateScheme(ed.doc, b.Kind);
  s->Framed = b.Framed;
  s->IsFunction = b.IsFunction;
  s->AlgNote = b.AlgNote;
  s->MgmtNote = b.MgmtNote;
  s->CodeNote = b.CodeNote;
  std::vector<Icon*> made;
  made.reserve(ed.buffer.BufferIcons.size());
  for (BufferIconRecord& r : ed.buffer.BufferIcons) made.push_back(IconFromRecord(ed, r, s, r.X, r.Y));
  LinkRecords(ed.buffer, made, index, true);
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = s;
  ed.selection.SelIcon = nullptr;
  // The icons keep their places relative to each other, but each is measured
  // again (another graphics font, texts measured otherwise when the sheet was
  // written): the layout closes what that changed, and leaves a chart that
  // was laid out as it was.
  if (!RelayoutOrReload(ed, s, false)) return nullptr;
  MoveSchemeTo(ed.doc, s, ed.selection.ClickX, ed.selection.ClickY);
  CommitChange(ed, QStringLiteral(" Из гр. буфера вставлена схема"));
  return s;
}

bool CopyBlockCommand(Editor& ed) {
  if (ed.selection.SelKind == selIcon) return CopyIcon(ed);
  return StartPick(ed, PickCommand::CopyBlock);
}

bool CutBlockCommand(Editor& ed) {
  if (ed.selection.SelKind == selIcon) return CutIcon(ed);
  return StartPick(ed, PickCommand::CutBlock);
}

bool CopyIcon(Editor& ed) {
  Icon* i = SelectedRowIcon(ed);
  if (!i) return false;
  CopyRow(ed, i);
  ed.host().SetStatus(1, QStringLiteral(" В графический буфер скопирована икона"));
  ed.buffer.ShowBufferMarks = true;
  ed.host().RequestRepaint();
  return true;
}

bool CutIcon(Editor& ed) {
  Icon* i = SelectedRowIcon(ed);
  if (!i) return false;
  Icon* up = i->Up;
  Icon* down = i->Down;
  const bool lonePointer = i->Kind == ikPointer && up && down && up->Kind == ikNode && down->Kind == ikNode;
  if (!lonePointer && (!up || !down)) return false;  // not on a line: nothing to close
  Scheme* s = i->Owner;
  CopyRow(ed, i);
  if (lonePointer) {
    DestroyScheme(ed, s);
    return StoreCut(ed, nullptr, QStringLiteral(" В графический буфер вырезана икона"));
  }
  LinkIcons(up, dDown, down);
  if (i->Kind == ikPointer && i->Right && i->Right->Kind == ikMnemo) DestroyIcon(ed, i->Right);
  DestroyIcon(ed, i);
  return StoreCut(ed, s, QStringLiteral(" В графический буфер вырезана икона"));
}

bool CopyBlock(Editor& ed, Icon* candidate) {
  if (ed.edit.PendingPick != PickCommand::CopyBlock) return false;
  std::vector<Icon*> block;
  size_t last = 0;
  if (TakeBlock(ed, candidate, &block, &last) != BlockPick::Taken) return false;
  FillBlock(ed, block, 0, last, candidate->Owner && candidate->Owner->Kind == skGnome);
  EndBlockPick(ed);
  ed.host().SetStatus(1, QStringLiteral(" В графический буфер скопирован блок"));
  // The click that ended the pick repaints the field once, with the highlight.
  ed.buffer.ShowBufferMarks = true;
  return true;
}

bool CutBlock(Editor& ed, Icon* candidate) {
  if (ed.edit.PendingPick != PickCommand::CutBlock) return false;
  Icon* h = ed.edit.PickOrigin;
  std::vector<Icon*> block;
  size_t last = 0;
  if (TakeBlock(ed, candidate, &block, &last) != BlockPick::Taken) return false;
  Scheme* s = h->Owner;
  FillBlock(ed, block, 0, last, s && s->Kind == skGnome);
  EndBlockPick(ed);
  Icon* below = block[last]->Down;
  const QString message = QStringLiteral(" В графический буфер вырезан блок");
  if (s->Kind == skGnome && h->Kind == ikNode && below && below->Kind == ikNode) {
    // The block is the Gnome's whole content: the Gnome goes.
    DestroyScheme(ed, s);
    StoreCut(ed, nullptr, message);
    return true;
  }
  if (below)
    LinkIcons(h, dDown, below);
  else
    UnlinkDir(h, dDown);
  DestroyBlock(ed, block);
  StoreCut(ed, s, message);
  return true;  // the pick is over, whether the layout held or not
}

bool PasteBlock(Editor& ed) {
  if (!ed.doc.CurrentSheet || !ed.selection.SelScheme || !ed.selection.SelIcon) return false;
  Scheme* s = ed.selection.SelScheme;
  const bool gnome = s->Kind == skGnome;
  const int S = ed.selection.SelKind;
  Icon* i = ed.selection.SelIcon;
  if (S == selIcon && gnome && i->Kind == ikMnemo && i->Left && i->Left->Kind == ikPointer) i = i->Left;
  const bool fits =
      (ed.buffer.BufferContent == bufChainBlock && !gnome &&
       (S == selEntryRight || S == selEntryBelow || (S == selIcon && IsPlainKind(i->Kind)))) ||
      (ed.buffer.BufferContent == bufGnomeBlock && gnome && ((S == selIcon && IsGnomeKind(i->Kind)) || S == selEntryBelow));
  if (!fits || i->Owner != s) return false;
  // Everything is checked before the chart changes.
  RecordIndex index;
  if (!SoundRecords(ed.buffer, false, &index)) return Refuse(ed, DamagedBufferMessage());
  if (S == selIcon && (!i->Up || !i->Down)) return false;
  if (S == selEntryBelow && !i->Down) return false;
  if (S == selEntryRight && (i->Kind != ikQuestion || !i->Right)) return false;

  Icon* t = nullptr;
  Icon* b = nullptr;
  if (S == selIcon) {
    ed.selection.SelIcon = i;
    t = i->Up;
    b = i->Down;
    if (i->Kind == ikPointer && i->Right && i->Right->Kind == ikMnemo) DestroyIcon(ed, i->Right);
    DestroyIcon(ed, i);
  } else if (S == selEntryRight) {
    t = OpenRightLane(ed);
    if (!t) return false;
    b = t->Down;
  } else {
    t = i;
    b = t->Down;
  }
  // The icons keep their places relative to the block's top, which goes
  // where the entry point was; the layout does the rest.
  const BufferIconRecord& top = ed.buffer.BufferIcons[size_t(ed.buffer.BlockFirst)];
  const int dx = t->X - top.X;
  const int dy = t->BoxBottom() + ed.doc.HalfUnit - top.Y;
  std::vector<Icon*> made;
  made.reserve(ed.buffer.BufferIcons.size());
  for (BufferIconRecord& r : ed.buffer.BufferIcons) made.push_back(IconFromRecord(ed, r, s, r.X + dx, r.Y + dy));
  LinkRecords(ed.buffer, made, index, false);
  LinkIcons(t, dDown, made[size_t(ed.buffer.BlockFirst)]);
  LinkIcons(made[size_t(ed.buffer.BlockLast)], dDown, b);
  ed.selection.SelIcon = nullptr;
  ed.selection.SelKind = selScheme;
  if (!RelayoutOrReload(ed, s, false)) {
    ForgetSources(ed.buffer);
    return false;
  }
  ed.buffer.ShowBufferMarks = true;
  CommitChange(ed, QStringLiteral(" Из графического буфера вставлен блок"));
  return true;
}

}  // namespace vlm
