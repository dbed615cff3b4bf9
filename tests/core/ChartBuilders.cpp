/*
 * Builds test charts by creating icons and wiring their direction links directly, with no editor
 * commands and no layout of its own. The template functions make a scheme around a head icon.
 * InsertAtom splices a fragment in below an entry icon, first opening a lane to its right when
 * asked. AttachSide, AddCaseRight, AddBranchRight and AddExtraEntry grow structures that are
 * already there. RandomEdit and the Build functions repeat these edits and call a layout or
 * entry-point marking between steps, so that the EntryBelow and EntryRight flags they pick from
 * stay current. CloneScheme copies a scheme and remaps every link to the copies.
 */
#include "ChartBuilders.h"

#include <algorithm>
#include <unordered_map>

#include "geometry/EntryPoints.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/Sizing.h"

namespace vlm::test {

namespace {

// Every icon starts at the given provisional point, owned by the scheme; only the links give the
// chart its shape.
Icon* Make(Editor& ed, uint8_t kind, int x, int y, Scheme* s) { return CreateIcon(ed, kind, x, y, s); }

// Maps each atom that is a single icon to its kind. Composite atoms get 0, which InsertAtom takes
// as the cue to build them in its switch.
uint8_t SingleKind(Atom a) {
  switch (a) {
    case Atom::Comment: return ikComment;
    case Atom::Action: return ikAction;
    case Atom::Insertion: return ikInsertion;
    case Atom::Shelf: return ikShelf;
    case Atom::Input: return ikInput;
    case Atom::Output: return ikOutput;
    case Atom::Comment2: return ikComment2;
    case Atom::FramedText: return ikFramedText;
    case Atom::Text: return ikText;
    case Atom::TextAssembly: return ikTextAssembly;
    case Atom::Parallel: return ikParallel;
    case Atom::TimerStart: return ikTimerStart;
    case Atom::Pause: return ikPause;
    default: return 0;
  }
}

bool IsNode(const Icon* e) { return e && e->Kind == ikNode; }

// The loop entry reached from an entry icon: down, right, up, left.
Icon* LoopEntryFrom(Icon* a) {
  // This is the path the SwitchLoop atom builds from its lower Case: w2 right to k1, up to k2,
  // left to the LoopMark node l. A Period is therefore accepted below that Case.
  if (!IsNode(a)) return nullptr;
  Icon* b = a->Right;
  if (!IsNode(b)) return nullptr;
  Icon* c = b->Up;
  if (!IsNode(c)) return nullptr;
  Icon* l = c->Left;
  if (!IsNode(l) || !l->LoopMark) return nullptr;
  return l;
}

}  // namespace

Scheme* NewPrimitive(Editor& ed, int x, int y) {
  Scheme* s = CreateScheme(ed.doc, skPrimitive);
  Icon* h = Make(ed, ikHeader, x, y, s);
  Icon* e = Make(ed, ikEnd, x, y, s);
  LinkIcons(h, dDown, e);
  h->SchemeHead = true;
  return s;
}

Scheme* NewSilhouette(Editor& ed, int x, int y) {
  Scheme* s = CreateScheme(ed.doc, skSilhouette);
  Icon* h = Make(ed, ikHeader, x, y, s);
  Icon* t1 = Make(ed, ikNode, x, y, s);
  Icon* b1 = Make(ed, ikBranch, x, y, s);
  Icon* a1 = Make(ed, ikAddress, x, y, s);
  Icon* n1 = Make(ed, ikNode, x, y, s);
  Icon* n2 = Make(ed, ikNode, x, y, s);
  Icon* n3 = Make(ed, ikNode, x, y, s);
  Icon* t2 = Make(ed, ikNode, x, y, s);
  Icon* b2 = Make(ed, ikBranch, x, y, s);
  Icon* e = Make(ed, ikEnd, x, y, s);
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
  h->SchemeHead = true;
  return s;
}

Scheme* NewGnome(Editor& ed, int x, int y) {
  Scheme* s = CreateScheme(ed.doc, skGnome);
  Icon* n1 = Make(ed, ikNode, x, y, s);
  Icon* c = Make(ed, ikComment2, x, y, s);
  Icon* n2 = Make(ed, ikNode, x, y, s);
  LinkIcons(n1, dDown, c);
  LinkIcons(c, dDown, n2);
  c->SchemeHead = true;
  return s;
}

Icon* InsertAtom(Editor& ed, Icon* entry, Atom atom, bool right) {
  Scheme* s = entry->Owner;
  if (atom == Atom::Period) {
    // Checked first, so that a refused Period leaves the chart as it was.
    Icon* l = right ? (IsNode(entry->Right) && IsNode(entry->Right->Up) && IsNode(entry->Right->Up->Left) &&
                              entry->Right->Up->Left->LoopMark
                          ? entry->Right->Up->Left
                          : nullptr)
                   : LoopEntryFrom(entry->Down);
    // Returning here, before anything is created, is what leaves the chart untouched.
    if (!l) return nullptr;
  }
  // Opens a lane: n1 right of the entry, n2 below n1, and the old right neighbour re-hung right of
  // n2. The atom then goes below n1, and the entry's right point is marked as used.
  if (right) {
    Icon* q = entry;
    Icon* r = q->Right;
    // A half unit past the entry's right edge; the layout moves it later.
    const int x = q->X + q->DxRight + ed.doc.HalfUnit;
    Icon* n1 = Make(ed, ikNode, x, q->Y, s);
    Icon* n2 = Make(ed, ikNode, x, q->Y, s);
    LinkIcons(q, dRight, n1);
    q->EntryRight = false;
    LinkIcons(n1, dDown, n2);
    if (r) LinkIcons(n2, dRight, r);
    entry = n1;
  }
  Icon* E = entry;
  Icon* D = E->Down;
  const int x = E->X, y = E->Y + 2;
  // Null-tolerant linking: an entry with nothing below gets the atom with no successor.
  auto down = [](Icon* a, Icon* b) {
    if (a && b) LinkIcons(a, dDown, b);
  };
  // Single icon: E, then the new icon, then whatever was below E.
  if (const uint8_t k = SingleKind(atom)) {
    Icon* i = Make(ed, k, x, y, s);
    down(E, i);
    down(i, D);
    return i;
  }
  switch (atom) {
    // The Question's right lane goes r1, down to r2, left into the merge node m. The Question also
    // runs straight down to m, which carries on to the old successor.
    case Atom::Fork: {
      Icon* q = Make(ed, ikQuestion, x, y, s);
      Icon* r1 = Make(ed, ikNode, x, y, s);
      Icon* r2 = Make(ed, ikNode, x, y, s);
      Icon* m = Make(ed, ikNode, x, y, s);
      down(E, q);
      LinkIcons(q, dRight, r1);
      down(r1, r2);
      LinkIcons(r2, dLeft, m);
      down(q, m);
      down(m, D);
      return q;
    }
    // The LoopMark node l heads the loop. Its right lane comes back through r1 and r2 into the
    // Question below l. WaitLoop puts a Period between l and r1.
    case Atom::Loop:
    case Atom::WaitLoop: {
      Icon* l = Make(ed, ikNode, x, y, s);
      Icon* p = atom == Atom::WaitLoop ? Make(ed, ikPeriod, x, y, s) : nullptr;
      Icon* r1 = Make(ed, ikNode, x, y, s);
      Icon* r2 = Make(ed, ikNode, x, y, s);
      Icon* q = Make(ed, ikQuestion, x, y, s);
      down(E, l);
      if (p) {
        LinkIcons(l, dRight, p);
        LinkIcons(p, dRight, r1);
      } else {
        LinkIcons(l, dRight, r1);
      }
      down(r1, r2);
      LinkIcons(r2, dLeft, q);
      down(l, q);
      down(q, D);
      l->LoopMark = true;
      return q;
    }
    // Two Case columns, u1/v1/w1 and u2/v2/w2, open from the Choice. w2 is joined left into w1,
    // and only w1 continues to the old successor.
    case Atom::Switch: {
      Icon* c = Make(ed, ikChoice, x, y, s);
      Icon* u1 = Make(ed, ikNode, x, y, s);
      Icon* u2 = Make(ed, ikNode, x, y, s);
      Icon* v1 = Make(ed, ikCase, x, y, s);
      Icon* v2 = Make(ed, ikCase, x, y, s);
      Icon* w1 = Make(ed, ikNode, x, y, s);
      Icon* w2 = Make(ed, ikNode, x, y, s);
      down(E, c);
      down(c, u1);
      down(u1, v1);
      down(v1, w1);
      LinkIcons(u1, dRight, u2);
      down(u2, v2);
      down(v2, w2);
      LinkIcons(w2, dLeft, w1);
      down(w1, D);
      return c;
    }
    // After the second Case, the path w2, right k1, up k2, left back to l closes the loop. The
    // first Case's column continues to the old successor.
    case Atom::SwitchLoop: {
      Icon* l = Make(ed, ikNode, x, y, s);
      Icon* c = Make(ed, ikChoice, x, y, s);
      Icon* u1 = Make(ed, ikNode, x, y, s);
      Icon* v1 = Make(ed, ikCase, x, y, s);
      Icon* u2 = Make(ed, ikNode, x, y, s);
      Icon* v2 = Make(ed, ikCase, x, y, s);
      Icon* w2 = Make(ed, ikNode, x, y, s);
      Icon* k1 = Make(ed, ikNode, x, y, s);
      Icon* k2 = Make(ed, ikNode, x, y, s);
      down(E, l);
      down(l, c);
      down(c, u1);
      down(u1, v1);
      LinkIcons(u1, dRight, u2);
      down(u2, v2);
      down(v2, w2);
      LinkIcons(w2, dRight, k1);
      LinkIcons(k1, dUp, k2);
      LinkIcons(k2, dLeft, l);
      down(v1, D);
      l->LoopMark = true;
      return c;
    }
    case Atom::ForLoop: {
      Icon* f1 = Make(ed, ikForBegin, x, y, s);
      Icon* f2 = Make(ed, ikForEnd, x, y, s);
      down(E, f1);
      down(f1, f2);
      down(f2, D);
      return f1;
    }
    case Atom::Memorizer: {
      Icon* p = Make(ed, ikPointer, x, y, s);
      Icon* m = Make(ed, ikMnemo, x, y, s);
      down(E, p);
      LinkIcons(p, dRight, m);
      down(p, D);
      return p;
    }
    // A Period is not spliced below E. It goes between the loop node and that node's former right
    // neighbour, two units right of the loop node.
    case Atom::Period: {
      Icon* l = LoopEntryFrom(E->Down);
      if (!l) return nullptr;
      Icon* c = l->Right;
      Icon* p = Make(ed, ikPeriod, l->X + 2, l->Y, s);
      LinkIcons(l, dRight, p);
      if (c) LinkIcons(p, dRight, c);
      return p;
    }
    default:
      return nullptr;
  }
}

// Only Parameters and right comments hang on the Right; every other kind is linked on the Left.
Icon* AttachSide(Editor& ed, Icon* icon, uint8_t kind) {
  Icon* side = Make(ed, kind, icon->X, icon->Y, icon->Owner);
  const bool onRight = kind == ikParameters || kind == ikRightComment;
  LinkIcons(icon, onRight ? dRight : dLeft, side);
  return side;
}

Icon* AddCaseRight(Editor& ed, Icon* I) {
  Scheme* s = I->Owner;
  if (I->Up && I->Up->Kind == ikChoice) {
    Icon* c0 = I->Up;
    UnlinkDir(c0, dDown);
    Icon* n = Make(ed, ikNode, c0->X, c0->Y, s);
    LinkIcons(c0, dDown, n);
    LinkIcons(n, dDown, I);
  }
  Icon* u = I->Up;
  Icon* u2 = u->Right;
  Icon* d = I->Down;
  Icon* b = Make(ed, ikNode, u->X, u->Y, s);
  Icon* v = Make(ed, ikCase, u->X, u->Y, s);
  Icon* w = Make(ed, ikNode, u->X, u->Y, s);
  Icon* j = Make(ed, ikNode, u->X, u->Y, s);
  LinkIcons(u, dRight, b);
  if (u2) LinkIcons(b, dRight, u2);
  LinkIcons(b, dDown, v);
  LinkIcons(v, dDown, w);
  LinkIcons(w, dLeft, j);
  LinkIcons(I, dDown, j);
  if (d) LinkIcons(j, dDown, d);
  return v;
}

// A column that ends in End belongs to the final Branch, and nothing is added right of it.
Icon* AddBranchRight(Editor& ed, Icon* I) {
  if (WalkToEnd(I, dDown)->Kind == ikEnd) return nullptr;
  Scheme* s = I->Owner;
  const int U = ed.doc.UnitSize;
  Icon* t1 = I->Up;
  Icon* t2 = t1->Right;
  // Example: a right neighbour at X=200 with U=10 puts the new Branch at 190. With no neighbour it
  // goes one unit past the scheme's right bound.
  const int x = t2 ? t2->X - U : s->BoundRight + U;
  const int y = t1->Y;
  Icon* t = Make(ed, ikNode, x, y, s);
  Icon* b = Make(ed, ikBranch, x, y + U, s);
  Icon* a = Make(ed, ikAddress, x, y + 2 * U, s);
  Icon* n = Make(ed, ikNode, x, y + 3 * U, s);
  LinkIcons(t, dDown, b);
  LinkIcons(b, dDown, a);
  LinkIcons(a, dDown, n);
  if (t2) LinkIcons(t, dRight, t2);
  LinkIcons(t, dLeft, t1);
  Icon* l = nullptr;
  // If the neighbour's column ends in a bottom node, n goes just left of that node. Otherwise n is
  // hung right of the end of I's bottom row.
  if (t2 && WalkToEnd(t2, dDown)->Kind != ikEnd) {
    l = WalkToEnd(t2, dDown);
    Icon* before = l->Left;
    if (before) LinkIcons(n, dLeft, before);
    LinkIcons(n, dRight, l);
  } else {
    l = WalkToEnd(I, dDown);
    LinkIcons(n, dLeft, WalkToEnd(l, dRight));
  }
  // Puts the new bottom node on the row of the node it joined.
  n->Y = l->Y;
  return b;
}

Icon* AddExtraEntry(Editor& ed, Icon* branch) {
  // The Header goes above the Branch's top node, not above the Branch itself.
  Icon* h = Make(ed, ikHeader, branch->X, branch->Y, branch->Owner);
  LinkIcons(h, dDown, branch->Up);
  return h;
}

Icon* FindIcon(const Editor& ed, const Scheme* s, uint8_t kind, int n) {
  // n counts down only on matching icons, so n=1 gives the second match. A negative n never
  // matches and yields nullptr.
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == s && e->Kind == kind && n-- == 0) return e.get();
  return nullptr;
}

namespace {

// Gives 0 to 12 words picked from the list and joined by spaces; a count of 0 gives an empty
// string.
QString RandomText(std::mt19937& rng) {
  static const char* words[] = {"а", "цикл", "длинное", "значение", "x", "переменная", "ПУСК", "i+1", "ожидание"};
  const int count = std::uniform_int_distribution<int>(0, 12)(rng);
  QStringList out;
  for (int i = 0; i < count; ++i) out << QString::fromUtf8(words[rng() % (sizeof(words) / sizeof(*words))]);
  return out.join(QLatin1Char(' '));
}

}  // namespace

bool RandomEdit(Editor& ed, Scheme* s, std::mt19937& rng, const LayoutFn& layout) {
  std::vector<Icon*> icons = ed.doc.SchemeIcons(s);
  if (icons.empty()) return false;
  auto pick = [&rng](const std::vector<Icon*>& v) { return v[rng() % v.size()]; };
  // Rolls 0–99. Below 55 inserts an atom, 55–64 adds a side icon, 65–71 a Case, 72–78 a Branch,
  // 79–80 an extra entry, and the rest changes a text or a width.
  const int what = int(rng() % 100);
  std::vector<Icon*> cand;
  bool done = false;
  if (what < 55) {
    std::vector<std::pair<Icon*, bool>> entries;
    for (Icon* e : icons) {
      if (e->EntryBelow) entries.push_back({e, false});
      if (e->EntryRight) entries.push_back({e, true});
    }
    if (!entries.empty()) {
      const auto [e, right] = entries[rng() % entries.size()];
      Atom atom = Atom(rng() % kAtomCount);
      done = InsertAtom(ed, e, atom, right) != nullptr;
      // Falls back to an Action when the atom is refused, which only a Period without a loop does.
      if (!done) done = InsertAtom(ed, e, Atom::Action, right) != nullptr;
    }
  } else if (what < 65) {
    // The side index also selects the kind in `kinds` below. Case 0 adds Parameters, only on a
    // Header or Insertion with a free right. Case 3 adds a timer synchronizer, only when the
    // scheme has a TimerStart.
    const int side = int(rng() % 4);
    bool hasTimer = false;
    for (Icon* e : icons) hasTimer = hasTimer || e->Kind == ikTimerStart;
    for (Icon* e : icons) {
      // Nodes, Ends and the side icons themselves never receive a side icon.
      if (e->Kind == ikNode || e->Kind == ikEnd || IsSideKind(e->Kind)) continue;
      switch (side) {
        case 0:
          if ((e->Kind == ikHeader || e->Kind == ikInsertion) && !e->Right) cand.push_back(e);
          break;
        case 1:
          if (!e->Left) cand.push_back(e);
          break;
        case 2:
          if (!e->Right) cand.push_back(e);
          break;
        default:
          if (hasTimer && !e->Left &&
              (e->Kind == ikAction || e->Kind == ikInsertion || e->Kind == ikQuestion || e->Kind == ikChoice ||
               (e->Kind >= ikInput && e->Kind <= ikForBegin) || e->Kind == ikTimerStart))
            cand.push_back(e);
      }
    }
    if (!cand.empty()) {
      static const uint8_t kinds[] = {ikParameters, ikLeftComment, ikRightComment, ikTimerSync};
      AttachSide(ed, pick(cand), kinds[side]);
      done = true;
    }
  } else if (what < 72) {
    for (Icon* e : icons)
      if (e->Kind == ikCase && e->Up) cand.push_back(e);
    if (!cand.empty()) {
      AddCaseRight(ed, pick(cand));
      done = true;
    }
  } else if (what < 79) {
    for (Icon* e : icons)
      if (e->Kind == ikBranch && e->Up && WalkToEnd(e, dDown)->Kind != ikEnd) cand.push_back(e);
    if (!cand.empty()) done = AddBranchRight(ed, pick(cand)) != nullptr;
  } else if (what < 81) {
    for (Icon* e : icons)
      if (e->Kind == ikBranch && e->Up && !e->Up->Up) cand.push_back(e);
    if (!cand.empty()) {
      AddExtraEntry(ed, pick(cand));
      done = true;
    }
  } else {
    for (Icon* e : icons)
      if (e->Kind != ikNode && e->Kind != ikEnd) cand.push_back(e);
    if (!cand.empty()) {
      Icon* e = pick(cand);
      const int U = ed.doc.UnitSize;
      if (rng() % 2) {
        e->Text1 = RandomText(rng);
        if (HasTwoTexts(e->Kind)) e->Text2 = RandomText(rng);
      } else if (StartsAtAnchor(e->Kind)) {
        e->DxRight = std::max(3 * U, e->DxRight + int(rng() % 5 - 2) * U);
      } else {
        // Both edges move by the same step in opposite directions. Example: U=10, c=10, DxLeft -30
        // and DxRight 30 become -40 and 40. The clamps keep each edge at least 2 units from X.
        const int c = int(rng() % 5 - 2) * U;
        e->DxLeft = std::min(-2 * U, e->DxLeft - c);
        e->DxRight = std::max(2 * U, e->DxRight + c);
      }
      // Re-measures after any text or width change, before the layout runs.
      MeasureIcon(ed, e);
      done = true;
    }
  }
  if (!done) return false;
  // The layout runs only after a change; its flag is set on about one call in eight.
  layout(ed, s, rng() % 8 == 0);
  return true;
}

namespace {
// The last icon of the column under `top` before an Address, End or the end.
Icon* LastInColumn(Icon* top) {
  Icon* e = top;
  while (e->Down && e->Down->Kind != ikAddress && e->Down->Kind != ikEnd) e = e->Down;
  return e;
}
}  // namespace

Scheme* BuildPrimitiveChain(Editor& ed, int actions, const LayoutFn& layout) {
  Scheme* s = NewPrimitive(ed, 0, 0);
  layout(ed, s, false);
  Icon* head = FindIcon(ed, s, ikHeader);
  for (int i = 0; i < actions; ++i) {
    // Each Action goes at the bottom of the column, just above End, so insertions stack top to
    // bottom in order.
    InsertAtom(ed, LastInColumn(head), Atom::Action);
    layout(ed, s, false);
  }
  return s;
}

Scheme* BuildSilhouetteColumns(Editor& ed, int branches, int perBranch, const LayoutFn& layout) {
  Scheme* s = NewSilhouette(ed, 0, 0);
  layout(ed, s, false);
  Icon* first = FindIcon(ed, s, ikBranch);
  // The Silhouette template already has two Branches. So `branches` below 2 still gives two, and
  // each new Branch goes directly right of the first.
  for (int b = 2; b < branches; ++b) {
    AddBranchRight(ed, first);
    layout(ed, s, false);
  }
  std::vector<Icon*> columns;
  // Branches are collected only after all are added, in list order.
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == s && e->Kind == ikBranch) columns.push_back(e.get());
  for (Icon* branch : columns) {
    for (int i = 0; i < perBranch; ++i) {
      InsertAtom(ed, LastInColumn(branch), Atom::Action);
      layout(ed, s, false);
    }
  }
  return s;
}

}  // namespace vlm::test

namespace vlm::test {

Scheme* BuildUnlaidChart(Editor& ed, RoughShape shape, int icons, unsigned seed) {
  // Only marks entry points, which InsertAtom's callers rely on to choose where to insert; the
  // flag is ignored.
  const LayoutFn entries = [](Editor& e, Scheme* s, bool) {
    MarkEntryPoints(e.doc, s);
    return true;
  };
  const auto count = [&ed](const Scheme* s) {
    int n = 0;
    for (const auto& e : ed.doc.IconList) n += e->Owner == s;
    return n;
  };
  if (shape == RoughShape::Chain) {
    Scheme* s = NewPrimitive(ed, 0, 0);
    entries(ed, s, false);
    Icon* head = FindIcon(ed, s, ikHeader);
    Icon* last = LastInColumn(head);
    // InsertAtom returns the new Action, which becomes the next insertion point, so the chain
    // grows downward one icon per step.
    for (int n = count(s); n < icons; ++n) last = InsertAtom(ed, last, Atom::Action);
    return s;
  }
  Scheme* s = shape == RoughShape::Silhouette ? NewSilhouette(ed, 0, 0) : NewPrimitive(ed, 0, 0);
  entries(ed, s, false);
  if (shape == RoughShape::Silhouette) {
    Icon* first = FindIcon(ed, s, ikBranch);
    // Six more Branches, eight in all, before random growth starts.
    for (int b = 2; b < 8; ++b) AddBranchRight(ed, first);
    entries(ed, s, false);
  }
  std::mt19937 rng(seed);
  // Stops at the target count, when no entry point remains, or after 20 attempts per requested
  // icon. Composite atoms can overshoot the count.
  for (int guard = 0; count(s) < icons && guard < 20 * icons; ++guard) {
    std::vector<std::pair<Icon*, bool>> points;
    for (const auto& e : ed.doc.IconList) {
      if (e->Owner != s) continue;
      if (e->EntryBelow) points.push_back({e.get(), false});
      if (e->EntryRight) points.push_back({e.get(), true});
    }
    if (points.empty()) break;
    const auto [at, right] = points[rng() % points.size()];
    // Mostly Actions, with forks, choices and loops among them.
    static const Atom kMix[] = {Atom::Action, Atom::Action, Atom::Action, Atom::Action, Atom::Input,
                                Atom::Fork,   Atom::Loop,   Atom::Switch, Atom::ForLoop, Atom::Action};
    if (!InsertAtom(ed, at, kMix[rng() % std::size(kMix)], right)) InsertAtom(ed, at, Atom::Action, right);
    entries(ed, s, false);
  }
  return s;
}

void PileUp(Editor& ed, Scheme* s, int x, int y) {
  for (const auto& e : ed.doc.IconList)
    if (e->Owner == s) {
      e->X = x;
      e->Y = y;
    }
}

Scheme* CloneScheme(Editor& ed, const Scheme* original) {
  uint32_t next = 1;
  // Schemes and icons share one identifier space; the next id is above the largest of either, and
  // at least 1.
  for (const auto& s : ed.doc.SchemeList) next = std::max(next, s->Id + 1);
  for (const auto& e : ed.doc.IconList) next = std::max(next, e->Id + 1);
  ed.doc.SchemeList.push_back(std::make_unique<Scheme>(*original));
  Scheme* copy = ed.doc.SchemeList.back().get();
  copy->Id = next++;
  std::unordered_map<const Icon*, Icon*> made;
  const std::vector<Icon*> icons = ed.doc.SchemeIcons(original);
  for (Icon* e : icons) {
    // The copy keeps the original's links until the second pass rewrites them.
    ed.doc.IconList.push_back(std::make_unique<Icon>(*e));
    Icon* c = ed.doc.IconList.back().get();
    c->Id = next++;
    c->Owner = copy;
    made[e] = c;
  }
  ed.doc.IconListChanged();
  // at() throws if a link leads to an icon outside the original scheme.
  const auto mapped = [&made](Icon* e) { return e ? made.at(e) : nullptr; };
  for (Icon* e : icons) {
    Icon* c = made[e];
    // Every direction from dLeft to dDown, plus Jump, is remapped to the copied icon.
    for (int d = dLeft; d <= dDown; ++d) c->SetLink(d, mapped(e->Link(d)));
    c->Jump = mapped(e->Jump);
  }
  return copy;
}

}  // namespace vlm::test
