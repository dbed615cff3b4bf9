#include "geometry/LayoutLines.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>

#include "model/Ops.h"
#include "geometry/LayoutSteps.h"

namespace vlm {

namespace {

// A scheme's icons with their positions in column order (dim 0: X, then Y) or
// row order (dim 1: Y, then X); equal positions keep IconList order.
// Each icon's place in a list, found by its address in a table with open
// addressing; the first place when an icon comes twice.
class IconIndex {
 public:
  explicit IconIndex(const std::vector<Icon*>& icons) {
    size_t cap = 16;
    bits_ = 4;
    while (cap < 2 * icons.size()) {
      cap <<= 1;
      ++bits_;
    }
    mask_ = cap - 1;
    slots_.assign(cap, {nullptr, -1});
    for (size_t i = 0; i < icons.size(); ++i) {
      for (size_t h = Hash(icons[i]);; h = (h + 1) & mask_) {
        auto& slot = slots_[h];
        if (slot.first == icons[i]) {
          twice_ = true;
          break;
        }
        if (!slot.first) {
          slot = {icons[i], int(i)};
          break;
        }
      }
    }
  }
  // Some icon comes twice in the list.
  bool Twice() const { return twice_; }
  int Find(const Icon* e) const {
    if (!e) return -1;
    for (size_t h = Hash(e);; h = (h + 1) & mask_) {
      const auto& slot = slots_[h];
      if (slot.first == e) return slot.second;
      if (!slot.first) return -1;
    }
  }

 private:
  size_t Hash(const Icon* e) const {
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(e)) * 0x9E3779B97F4A7C15ull) >> (64 - bits_)) & mask_;
  }
  int bits_;
  size_t mask_;
  bool twice_ = false;
  std::vector<std::pair<const Icon*, int>> slots_;
};

// The last order of a scheme's icons along one direction, kept for the next
// phase along it: while the phase's icons are the same list, the order is
// made again from it by putting back only the icons whose position changed.
struct OrderMemo {
  std::vector<Icon*> icons;                          // the list the order is of; empty when none
  std::shared_ptr<const IconIndex> index;
  std::vector<int> order;
  std::vector<std::pair<int, int>> keys;             // each icon's X and Y when the order was taken
};

class Ordering {
 public:
  // `at`, when given: each icon's X and Y as they stand, read already.
  Ordering(std::vector<Icon*>& icons, int dim, const OrderMemo* memo = nullptr,
           const std::vector<std::pair<int, int>>* at = nullptr)
      : ic_(icons), dim_(dim) {
    const size_t n = ic_.size();
    pos_.resize(n);
    const auto key = [&](size_t i) { return at ? (*at)[i] : std::make_pair(ic_[i]->X, ic_[i]->Y); };
    if (memo && memo->icons == ic_ && memo->order.size() == n && memo->keys.size() == n) {
      // The icons whose keys are unchanged stand in order among themselves.
      index_ = memo->index;
      order_ = memo->order;
      std::vector<int> changed;
      for (size_t i = 0; i < n; ++i)
        if (memo->keys[i] != key(i)) changed.push_back(int(i));
      for (size_t p = 0; p < n; ++p) pos_[size_t(order_[p])] = int(p);
      // Most icons moved (a phase stopped halfway): sorted again at once.
      if (changed.size() > n / 4 + 64) Resort();
      else Merge(changed);
      return;
    }
    index_ = std::make_shared<const IconIndex>(ic_);
    if (memo && !memo->icons.empty() && memo->order.size() == memo->icons.size() &&
        memo->keys.size() == memo->icons.size() && FromOtherList(*memo, key))
      return;
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = int(i);
    Resort();
  }
  // The order kept for another list of mostly the same icons (an edit added
  // or took away some): the icons found in both with unchanged keys stand
  // in order among themselves, and the others are merged in. Of two kept
  // icons at one position the list now decides: when it puts them the other
  // way round, the later one is merged in too. False (nothing made) when
  // too many icons would have to be merged in.
  template <class Key>
  bool FromOtherList(const OrderMemo& m, Key key) {
    const size_t n = ic_.size();
    std::vector<char> placed(n, 0);
    order_.clear();
    order_.reserve(n);
    int prev = -1;
    for (const int old : m.order) {
      // Mostly an icon's place moved on by the icons added or taken away
      // before it: the place it had, and the one after, first.
      const Icon* icon = m.icons[size_t(old)];
      const size_t at = size_t(old);
      const int i = at < n && ic_[at] == icon           ? int(at)
                    : at + 1 < n && ic_[at + 1] == icon ? int(at) + 1
                                                        : index_->Find(icon);
      if (i < 0 || placed[size_t(i)]) continue;
      if (m.keys[size_t(old)] != key(size_t(i))) continue;
      if (prev >= 0 && !Less(prev, i)) continue;
      placed[size_t(i)] = 1;
      order_.push_back(i);
      prev = i;
    }
    std::vector<int> changed;
    for (size_t i = 0; i < n; ++i)
      if (!placed[i]) changed.push_back(int(i));
    if (changed.size() > n / 4 + 64) return false;
    order_.insert(order_.end(), changed.begin(), changed.end());
    for (size_t p = 0; p < n; ++p) pos_[size_t(order_[p])] = int(p);
    Merge(changed);
    return true;
  }
  // Keeps the order (sorted for the positions now) for the next phase.
  void Save(OrderMemo& m) const {
    Save(m, [this](size_t i) { return std::make_pair(ic_[i]->X, ic_[i]->Y); });
  }
  // The same, each icon's X and Y given by `key` (from its place in the list).
  template <class Key>
  void Save(OrderMemo& m, Key key) const {
    if (m.icons != ic_) {
      m.icons = ic_;
      m.index = index_;
    }
    m.order = order_;
    m.keys.resize(ic_.size());
    for (size_t i = 0; i < ic_.size(); ++i) m.keys[i] = key(i);
  }
  int Coord(int i) const { return dim_ == 0 ? ic_[i]->X : ic_[i]->Y; }
  bool Less(int a, int b) const {
    const Icon* p = ic_[a];
    const Icon* q = ic_[b];
    const int p1 = dim_ == 0 ? p->X : p->Y, q1 = dim_ == 0 ? q->X : q->Y;
    if (p1 != q1) return p1 < q1;
    const int p2 = dim_ == 0 ? p->Y : p->X, q2 = dim_ == 0 ? q->Y : q->X;
    if (p2 != q2) return p2 < q2;
    return a < b;
  }
  void Resort() {
    // Both coordinates in one key, the list place breaking ties (as Less).
    const auto bits = [](int v) { return uint64_t(uint32_t(v) ^ 0x80000000u); };
    std::vector<std::pair<uint64_t, int>> keyed(order_.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
      const Icon* e = ic_[i];
      const int c1 = dim_ == 0 ? e->X : e->Y, c2 = dim_ == 0 ? e->Y : e->X;
      keyed[i] = {bits(c1) << 32 | bits(c2), int(i)};
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t p = 0; p < order_.size(); ++p) {
      order_[p] = keyed[p].second;
      pos_[size_t(order_[p])] = int(p);
    }
  }
  // Puts the given icons (whose keys changed) back into place.
  void Reposition(const std::vector<int>& changed) {
    bool simple = true;
    byPos_.assign(changed.begin(), changed.end());
    std::sort(byPos_.begin(), byPos_.end(), [this](int a, int b) { return pos_[a] > pos_[b]; });
    for (int i : byPos_) {
      int p = pos_[i];
      if (p > 0 && Less(i, order_[p - 1])) {
        simple = false;
        break;
      }
      while (p + 1 < int(order_.size()) && Less(order_[p + 1], i)) {
        order_[p] = order_[p + 1];
        pos_[order_[p]] = p;
        ++p;
      }
      order_[p] = i;
      pos_[i] = p;
    }
    if (!simple) Merge(changed);
  }
  // Takes the changed icons out and merges them back in order. Only the
  // stretch of the order from the first place a changed icon stood or goes
  // to, to the last, is made again: the unchanged icons stand in order, and
  // those outside the stretch keep their places.
  void Merge(const std::vector<int>& changed) {
    if (changed.empty()) return;
    const int n = int(order_.size());
    isChanged_.resize(size_t(n), 0);
    moved_.assign(changed.begin(), changed.end());
    auto less = [this](int a, int b) { return Less(a, b); };
    std::sort(moved_.begin(), moved_.end(), less);
    int lo = n, hi = -1;
    for (int i : moved_) {
      isChanged_[size_t(i)] = 1;
      lo = std::min(lo, pos_[size_t(i)]);
      hi = std::max(hi, pos_[size_t(i)]);
    }
    // Every changed icon stands within [lo, hi]: the unchanged icons before
    // lo and after hi are in order, and the stretch grows over those that
    // come after the least changed icon, or before the greatest.
    const int first = moved_.front(), last = moved_.back();
    lo = int(std::partition_point(order_.begin(), order_.begin() + lo, [&](int u) { return Less(u, first); }) -
             order_.begin());
    hi = int(std::partition_point(order_.begin() + hi + 1, order_.end(), [&](int u) { return Less(u, last); }) -
             order_.begin()) - 1;
    rest_.clear();
    for (int p = lo; p <= hi; ++p)
      if (!isChanged_[size_t(order_[size_t(p)])]) rest_.push_back(order_[size_t(p)]);
    std::merge(rest_.begin(), rest_.end(), moved_.begin(), moved_.end(), order_.begin() + lo, less);
    for (int p = lo; p <= hi; ++p) pos_[size_t(order_[size_t(p)])] = p;
    for (int i : moved_) isChanged_[size_t(i)] = 0;
  }
  int Index(const Icon* e) const { return index_->Find(e); }
  // Index(e), asked first of `guess` (-1: none).
  int IndexNear(const Icon* e, int guess) const {
    if (guess >= 0 && ic_[size_t(guess)] == e && !index_->Twice()) return guess;
    return index_->Find(e);
  }
  // The icon after icon i in the order (-1: none).
  int Next(int i) const {
    const size_t p = size_t(pos_[size_t(i)]) + 1;
    return p < order_.size() ? order_[p] : -1;
  }
  int Size() const { return int(order_.size()); }
  const std::vector<int>& Order() const { return order_; }
  int At(int p) const { return order_[p]; }
  int Pos(int i) const { return pos_[i]; }
  // Last position whose coordinate is at most c (or `from` - 1 when none).
  int LastAtMost(int from, int c) const {
    int lo = from, hi = Size();  // first position in [from, n) with coord > c
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (Coord(order_[mid]) <= c) lo = mid + 1;
      else hi = mid;
    }
    return lo - 1;
  }

 private:
  std::vector<Icon*>& ic_;
  int dim_;
  std::vector<int> order_, pos_, byPos_;
  std::vector<int> moved_, rest_;  // scratch of Merge
  std::vector<char> isChanged_;    // scratch of Merge: all 0 between calls
  std::shared_ptr<const IconIndex> index_;
};

// WalkToEnd (e, d) for every icon, sharing the walks: the end reached from an
// icon is the end reached from its neighbour in direction d. Walks that leave
// the scheme or run in a circle are made icon by icon as WalkToEnd makes them.
// `d` runs against the order of `ord` (up or left): a line's neighbour is
// mostly the icon just before in that order, and is looked up only when not.
// `link` holds each icon's neighbour in direction d.
std::vector<Icon*> LineEnds(const std::vector<Icon*>& icons, const Ordering& ord, int d,
                            const std::vector<Icon*>& link) {
  const int n = int(icons.size());
  std::vector<Icon*> out(n, nullptr);
  std::vector<int> walkOf(n, -1), path;
  std::vector<char> single(n, 0);  // walked on its own: not shared
  // In the order, mostly the neighbour stands just before and has its end:
  // the same end, without a walk.
  for (int p = 0; p < n; ++p) {
    const int i = ord.At(p);
    Icon* next = link[size_t(i)];
    if (!next) {
      out[size_t(i)] = icons[size_t(i)];
    } else if (p > 0) {
      const int before = ord.At(p - 1);
      if (icons[size_t(before)] == next && out[size_t(before)] && !single[size_t(before)])
        out[size_t(i)] = out[size_t(before)];
    }
  }
  for (int i = 0; i < n; ++i) {
    if (out[size_t(i)]) continue;
    path.clear();
    Icon* end = nullptr;
    bool plain = true;
    for (int c = i;;) {
      if (out[c]) {
        end = out[c];
        plain = !single[c];
        break;
      }
      if (walkOf[c] == i) {  // met again in this walk: a circle
        plain = false;
        break;
      }
      walkOf[c] = i;
      path.push_back(c);
      Icon* next = link[size_t(c)];
      if (!next) {
        end = icons[c];
        break;
      }
      const int before = ord.Pos(c) - 1;
      c = before >= 0 && icons[size_t(ord.At(before))] == next ? ord.At(before) : ord.Index(next);
      if (c < 0) {
        plain = false;
        break;
      }
    }
    for (int c : path) {
      out[c] = plain ? end : WalkToEnd(icons[c], d);
      single[c] = !plain;
    }
  }
  return out;
}

// The icons a SetLineX / SetLineY from `e` reaches, in the same walk.
void CollectLine(Icon* e, int forward, int backward, std::vector<Icon*>& out) {
  out.clear();
  constexpr size_t kMaxWalk = size_t(1) << 22;
  size_t steps = 0;
  for (Icon* c = e; c && steps < kMaxWalk; c = c->Link(forward), ++steps) out.push_back(c);
  for (Icon* c = e->Link(backward); c && c != e && steps < kMaxWalk; c = c->Link(backward), ++steps) out.push_back(c);
}

constexpr long long kMaxMoves = kMaxLayoutMoves;

// Icons by an extent across, in bins of a fixed width, kept as one array:
// rough positions leave long windows of icons at nearly one coordinate,
// and a search among those that meet an icon across is then far shorter
// than the window. Off (counting as full) when the extents are too long.
class AcrossBins {
 public:
  // The bins are made at the first question, from `span`, which lives as
  // long: a phase that finds nothing to look at does without them.
  void Build(const std::vector<std::pair<int, int>>& span) {
    source_ = &span;
    made_ = false;
  }
  // How many entries the bins over [a, b] hold (a large number when off).
  long long Count(int a, int b) const {
    Make();
    if (!on_) return LLONG_MAX;
    const auto [k0, k1] = Range(a, b);
    return k0 > k1 ? 0 : start_[size_t(k1) + 1] - start_[size_t(k0)];
  }
  // Every icon in the bins over [a, b]; one spanning several bins comes
  // several times.
  template <class F>
  void ForEach(int a, int b, F f) const {
    Make();
    if (!on_) return;
    const auto [k0, k1] = Range(a, b);
    if (k0 > k1) return;
    for (int x = start_[size_t(k0)]; x < start_[size_t(k1) + 1]; ++x) f(items_[size_t(x)]);
  }

 private:
  void Make() const {
    if (!made_) MakeNow();
  }

 public:
  // Whether the bins are made (or known to be off): a question then costs
  // no pass over the icons.
  bool Made() const { return made_; }

 private:
  void MakeNow() const {
    made_ = true;
    const std::vector<std::pair<int, int>>& span = *source_;
    const int n = int(span.size());
    long long lo = LLONG_MAX, hi = LLONG_MIN;
    for (const auto& [a, b] : span)
      if (a <= b) {
        lo = std::min<long long>(lo, a);
        hi = std::max<long long>(hi, b);
      }
    on_ = false;
    if (lo > hi || n < kMinIcons) return;
    const long long bins = (hi - lo) / kWidth + 1;
    if (bins > 8LL * n) return;
    // Each icon's first and last bin (none when its extent is empty),
    // worked out once for the three walks below.
    binRange_.resize(size_t(n));
    long long entries = 0;
    for (int i = 0; i < n; ++i) {
      const auto [a, b] = span[size_t(i)];
      if (a <= b) {
        const int k0 = int(uint64_t((long long)a - lo) / kWidth), k1 = int(uint64_t((long long)b - lo) / kWidth);
        binRange_[size_t(i)] = {k0, k1};
        entries += k1 - k0 + 1;
      } else {
        binRange_[size_t(i)] = {1, 0};
      }
    }
    if (entries > 16LL * n) return;
    lo_ = lo;
    // The number of icons over each bin from where their extents begin and
    // end, then the bins' starts.
    start_.assign(size_t(bins) + 2, 0);
    for (const auto& [k0, k1] : binRange_)
      if (k0 <= k1) {
        ++start_[size_t(k0) + 1];
        --start_[size_t(k1) + 2];
      }
    int over = 0;
    for (size_t k = 0; k < size_t(bins); ++k) {
      over += start_[k + 1];
      start_[k + 1] = start_[k] + over;
    }
    start_.resize(size_t(bins) + 1);
    items_.reset(new int[size_t(entries)]);  // every entry is written below
    fill_.assign(start_.begin(), start_.end() - 1);
    for (int i = 0; i < n; ++i) {
      const auto [k0, k1] = binRange_[size_t(i)];
      for (int k = k0; k <= k1; ++k) items_[size_t(fill_[size_t(k)]++)] = i;
    }
    on_ = true;
  }

  static constexpr int kWidth = 32;
  static constexpr int kMinIcons = 32;
  long long Bin(long long c) const { return (c - lo_) / kWidth; }
  std::pair<long long, long long> Range(int a, int b) const {
    if (a > b || b < lo_) return {1, 0};
    const long long last = (long long)start_.size() - 2;
    return {std::max<long long>(0, Bin(std::max<long long>(a, lo_))), std::min<long long>(last, Bin(b))};
  }
  const std::vector<std::pair<int, int>>* source_ = nullptr;
  mutable bool made_ = true;
  mutable bool on_ = false;
  mutable long long lo_ = 0;
  mutable std::vector<int> start_;
  mutable std::unique_ptr<int[]> items_;
  mutable std::vector<int> fill_;                      // scratch of Make
  mutable std::vector<std::pair<int, int>> binRange_;  // scratch of Make
};

// What a phase finished with, kept for the next layout of the scheme.
//
// Each rule of the phases asks about pairs of icons only: separation whether
// the later one stands too close to the earlier one (from their probes and
// parts, and whether they share a line), compaction the gaps between a line
// and each icon before it that meets it across (from boxes, the lines to the
// neighbour before, positions and line heads). A record holds all of that for
// one icon. When a phase ends with nothing left to move, every pair passes:
// nothing stands too close, and no line head has a gap of more than a unit.
// A pair of icons whose records are both as they were then still passes, as
// long as their order is still fixed by their positions (no two icons at one
// position: equal positions are ordered by the list, which edits change).
// So the next run of that phase need only look at what involves an icon with
// a changed record, or one that is gone: the rest of the scheme is compared
// record by record in one pass, but never searched for partners. The
// records are plain geometry; a record of some other icon that happens to sit
// at a reused address with the same values says the same thing, so nothing
// has to follow the icons' lifetimes.
struct PhaseRecord {
  const Icon* icon;
  const Icon* head;  // the head of its line: two icons share a line when these are equal
  int x, y;
  uint8_t kind;
  LayoutRect r[4];
};

bool SameRect(const LayoutRect& a, const LayoutRect& b) {
  return a.valid == b.valid && (!a.valid || (a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b));
}

bool SameRecord(const PhaseRecord& a, const PhaseRecord& b) {
  if (a.head != b.head || a.x != b.x || a.y != b.y || a.kind != b.kind) return false;
  for (int k = 0; k < 4; ++k)
    if (!SameRect(a.r[k], b.r[k])) return false;
  return true;
}

// Record b is record a moved by (dx, dy) as a whole.
bool SameRecordMoved(const PhaseRecord& a, const PhaseRecord& b, long long dx, long long dy) {
  if (a.head != b.head || a.kind != b.kind || b.x != a.x + dx || b.y != a.y + dy) return false;
  for (int k = 0; k < 4; ++k) {
    const LayoutRect& p = a.r[k];
    const LayoutRect& q = b.r[k];
    if (p.valid != q.valid) return false;
    if (p.valid && (q.l != p.l + dx || q.r != p.r + dx || q.t != p.t + dy || q.b != p.b + dy)) return false;
  }
  return true;
}

// The records of one phase as it last finished with nothing left to move.
struct PhaseMemo {
  bool valid = false;
  int unit = 0;
  std::vector<PhaseRecord> records;
};

// A scheme's memos: [0 separation, 1 compaction][direction].
struct LayoutMemory {
  PhaseMemo phase[2][2];
  OrderMemo order[2];
  // A list of records of the scheme's size kept for the next phase to fill:
  // its records are made anew in place, without clearing a new list first.
  std::vector<PhaseRecord> spare;
  // Compaction along each direction: for a line head, an icon of its line
  // and an icon before it whose gap was found at a unit or less.
  std::vector<std::array<const Icon*, 3>> holders[2];
};

bool gUseMemory = true;

LayoutMemory* MemoryOf(const std::vector<Icon*>& icons) {
  if (!gUseMemory || icons.empty() || !icons.front()->Owner) return nullptr;
  Scheme* s = icons.front()->Owner;
  if (!s->LayoutMemo) s->LayoutMemo = std::make_shared<LayoutMemory>();
  return static_cast<LayoutMemory*>(s->LayoutMemo.get());
}

PhaseMemo* MemoOf(const std::vector<Icon*>& icons, int step, int dim) {
  LayoutMemory* m = MemoryOf(icons);
  return m ? &m->phase[step][dim] : nullptr;
}

OrderMemo* OrderMemoOf(const std::vector<Icon*>& icons, int dim) {
  LayoutMemory* m = MemoryOf(icons);
  return m ? &m->order[dim] : nullptr;
}

// Swaps `records` with the scheme's spare list (see LayoutMemory).
void SwapSpare(const std::vector<Icon*>& icons, std::vector<PhaseRecord>& records) {
  if (LayoutMemory* m = MemoryOf(icons)) m->spare.swap(records);
}

// The icons (indexes into `now`) whose records differ from the memo's, or
// that it lacks, or that share their position with another icon; `old` gets
// the memo's records of the icons changed or gone, and `oldAt` the index
// of each one's icon in `now` (-1 when gone).
void Differences(const PhaseMemo& m, const std::vector<PhaseRecord>& now, const Ordering& ord,
                 std::vector<int>& changed, std::vector<const PhaseRecord*>& old, std::vector<int>& oldAt) {
  changed.clear();
  old.clear();
  oldAt.clear();
  std::vector<char> isChanged(now.size(), 1);  // until its equal record is found
  for (size_t k = 0; k < m.records.size(); ++k) {
    const PhaseRecord& r = m.records[k];
    // Mostly the list is as it was: the same place first.
    const int i = k < now.size() && now[k].icon == r.icon ? int(k) : ord.Index(r.icon);
    if (i >= 0 && SameRecord(r, now[size_t(i)])) {
      isChanged[size_t(i)] = 0;
    } else {
      old.push_back(&r);
      oldAt.push_back(i);
    }
  }
  const auto& order = ord.Order();
  for (size_t p = 1; p < order.size(); ++p) {
    const PhaseRecord& a = now[size_t(order[p - 1])];
    const PhaseRecord& b = now[size_t(order[p])];
    if (a.x == b.x && a.y == b.y) isChanged[size_t(order[p - 1])] = isChanged[size_t(order[p])] = 1;
  }
  for (size_t i = 0; i < now.size(); ++i)
    if (isChanged[i]) changed.push_back(int(i));
}

// The memo's records, of every icon of the phase.
template <class MakeRecord>
void Remember(PhaseMemo& m, int unit, const Ordering& ord, MakeRecord make) {
  m.valid = true;
  m.unit = unit;
  m.records.resize(size_t(ord.Size()));
  for (int i = 0; i < ord.Size(); ++i) m.records[size_t(i)] = make(i);
}

// One phase of SeparateLines. The moves are those of the plain rule: find the
// last A (in the phase's order) that has some later B too close, take the last
// such B, move B's line one pixel, look again. A move changes only the pairs
// that involve a moved icon, so after a move the search resumes at the A of
// the last move instead of at the end, and the pairs of the moved icons are
// checked on their own.
class SeparatePhase {
 public:
  // `memory`: the order starts from the one kept for the scheme.
  SeparatePhase(Editor& ed, std::vector<Icon*>& icons, int dim, const OrderMemo* memory = nullptr)
      : ed_(ed), ic_(icons), dim_(dim), U_(ed.doc.UnitSize), read_(ReadIcons(memory != nullptr)),
        ord_(icons, dim, memory, &at_) {
    const int n = int(ic_.size());
    head_ = LineEnds(ic_, ord_, dim_ == 0 ? dUp : dLeft, link_);
    if (memory)
      for (int i = 0; i < n; ++i) now_[size_t(i)].head = head_[size_t(i)];
    clean_.assign(n, 0);
    probeBins_.Build(probeSpan_);
    partBins_.Build(partSpan_);
  }

  // The one pass that reads the icons, before the order (which takes their
  // positions from it): the extents across the moving direction, fixed in
  // this phase, of the probe parts (as the first of a pair) and of the
  // parts (as the second); each icon's position and neighbour against the
  // moving direction; and with `records`, the records Seed and Remember use
  // (their line heads come after). The icons lie all over the memory: every
  // other pass works on what this one gathers.
  bool ReadIcons(bool records) {
    const int n = int(ic_.size());
    lo_.resize(size_t(n));
    hi_.resize(size_t(n));
    minLo_ = INT_MAX;
    maxHi_ = INT_MIN;
    probeSpan_.resize(size_t(n));
    partSpan_.resize(size_t(n));
    at_.resize(size_t(n));
    link_.resize(size_t(n));
    if (records) {
      SwapSpare(ic_, now_);
      now_.resize(size_t(n));
    }
    const int back = dim_ == 0 ? dUp : dLeft;
    for (int i = 0; i < n; ++i) {
      Icon* e = ic_[size_t(i)];
      link_[size_t(i)] = e->Link(back);
      at_[size_t(i)] = {e->X, e->Y};
      if (records) {
        PhaseRecord& r = now_[size_t(i)];
        MakeRecordWithoutHead(i, r);
        probeSpan_[size_t(i)] = Across(r.r[0], r.r[1]);
        partSpan_[size_t(i)] = Across(r.r[2], r.r[3]);
      } else if (dim_ == 0) {
        probeSpan_[size_t(i)] = Across(RightProbeBox(e, U_), LineBelowProbe(e, U_));
        partSpan_[size_t(i)] = Across(LayoutBox(e), LineAbove(e));
      } else {
        probeSpan_[size_t(i)] = Across(DownProbeBox(e, U_), LineRightProbe(e, U_));
        partSpan_[size_t(i)] = Across(LayoutBox(e), LineLeft(e));
      }
      if (dim_ == 0) {
        lo_[size_t(i)] = std::min(e->DxLeft, e->DxRight);
        if (e->Up) lo_[size_t(i)] = std::min(lo_[size_t(i)], 0);
        hi_[size_t(i)] = std::max(e->DxLeft, e->DxRight + U_ - 1);
        if (e->Down) hi_[size_t(i)] = std::max(hi_[size_t(i)], U_ - 1);
      } else {
        lo_[size_t(i)] = std::min(e->DyTop, e->DyBottom);
        if (e->Left) lo_[size_t(i)] = std::min(lo_[size_t(i)], 0);
        hi_[size_t(i)] = std::max(e->DyTop, e->DyBottom + U_ - 1);
        if (e->Right) hi_[size_t(i)] = std::max(hi_[size_t(i)], U_ - 1);
      }
      minLo_ = std::min(minLo_, lo_[size_t(i)]);
      maxHi_ = std::max(maxHi_, hi_[size_t(i)]);
    }
    return true;
  }

  // After lines were moved by others: the order is sorted again.
  void Refresh() {
    for (size_t i = 0; i < ic_.size(); ++i) at_[i] = {ic_[i]->X, ic_[i]->Y};
    ord_.Resort();
    runsDirty_ = true;
    clean_.assign(ic_.size(), 0);
  }
  // Icons found without a too close partner after them, as far as the
  // moves since tell; an icon stays so when others are taken away.
  bool Clean(int i) const { return clean_[i] != 0; }
  // The icons in the phase's order, as the solver sorts them too.
  const std::vector<int>& Order() const { return ord_.Order(); }
  void SetClean(int i) { clean_[i] = 1; }

  // Makes at most `budget` moves; `finished` tells whether the phase found
  // nothing more to move. Returns the number of moves made.
  long long Run(long long budget, bool& finished) {
    const int n = ord_.Size();
    finished = false;
    int lastA = -1;  // icon index of the A of the last move
    std::vector<Icon*> line;
    std::vector<int> touched;
    std::vector<char> isTouched(n, 0);
    long long moves = 0;
    for (; moves < budget; ++moves) {
      int fa = -1, fb = -1;
      if (lastA >= 0 && !isTouched[lastA]) {
        const int pa0 = ord_.Pos(lastA);
        for (int l : touched) {
          const int pl = ord_.Pos(l);
          if (pl > pa0) {
            const int q = LastTooClose(pl);
            if (q >= 0) Better(pl, q, fa, fb);
          }
          const long long bound = (long long)Coord(l) + lo_[l] - maxHi_;
          const auto [partLo, partHi] = partSpan_[l];
          if (WorthBins(probeBins_, partLo, partHi, pl - FirstAtLeast(bound))) {
            // The same icon as the search below finds, among those that meet l across.
            int found = -1;
            probeBins_.ForEach(partLo, partHi, [&](int a) {
              const int pa = ord_.Pos(a);
              if (pa >= pl || pa <= pa0 || pa <= fa || pa <= found || Coord(a) < bound) return;
              if (head_[a] == head_[l] || isTouched[a]) return;
              if (TooClose(a, l)) found = pa;
            });
            if (found >= 0) Better(found, LastTooClose(found), fa, fb);
            continue;
          }
          for (int pa = pl - 1; pa > pa0 && pa > fa; --pa) {
            const int a = ord_.At(pa);
            if (Coord(a) < bound) break;
            if (head_[a] == head_[l] || isTouched[a]) continue;
            if (TooClose(a, l)) {
              Better(pa, LastTooClose(pa), fa, fb);
              break;
            }
          }
        }
        if (fa < 0) Scan(pa0, fa, fb);
      } else {
        Scan(n - 1, fa, fb);
      }
      for (int t : touched) isTouched[t] = 0;
      if (fa < 0) {
        finished = true;
        break;
      }
      lastA = ord_.At(fa);
      Icon* b = ic_[ord_.At(fb)];
      if (dim_ == 0) {
        CollectLine(b, dDown, dUp, line);
        SetLineX(b, b->X + 1);
      } else {
        CollectLine(b, dRight, dLeft, line);
        SetLineY(b, b->Y + 1);
      }
      runsDirty_ = true;
      touched.clear();
      for (Icon* e : line) {
        const int i = ord_.Index(e);
        if (i >= 0 && !isTouched[i]) {
          isTouched[i] = 1;
          touched.push_back(i);
          at_[size_t(i)] = {e->X, e->Y};
        }
      }
      ord_.Reposition(touched);
      // Only the moved icons and those that may now find a moved icon after
      // them in reach lose their standing as checked.
      for (int l : touched) Unsettle(l);
    }
    return moves;
  }

  // Starts from what the phase last finished with (see PhaseRecord): only
  // the icons with a changed record, and those that may find one of them
  // too close after them, are looked at; the others have no too close
  // partner after them. Pairs never get too close by an icon going away.
  //
  // An edit mostly moves whole blocks of the chart (everything below an
  // insertion goes down by the same amount), and moving two icons alike
  // changes nothing between them: the rectangles meet as they met, and the
  // order stays. So an icon whose record only moved, and whose every icon
  // in reach after it (up to its far edge plus the deepest near edge) moved
  // alike, still has no too close partner after it; any other icon is looked
  // at again.
  bool Seed(const PhaseMemo& m) {
    if (!m.valid || m.unit != U_) return false;
    const int n = ord_.Size();
    if (now_.size() != size_t(n)) {
      SwapSpare(ic_, now_);
      now_.resize(size_t(n));
      for (int i = 0; i < n; ++i) now_[size_t(i)] = Record(i);
    }
    // Each icon's move since, when its record only moved (none otherwise).
    std::vector<std::pair<long long, long long>> shift(static_cast<size_t>(n));
    std::vector<char> moved(size_t(n), 0);  // 1: only moved, 2: seen twice
    // Mostly the list is as it was, or shifted by the icons added or taken
    // away before: the place of the last icon found, moved on by one, first.
    long long offset = 0;
    for (size_t k = 0; k < m.records.size(); ++k) {
      const PhaseRecord& r = m.records[k];
      const long long guess = (long long)k + offset;
      const int i = guess >= 0 && guess < n && now_[size_t(guess)].icon == r.icon ? int(guess) : ord_.Index(r.icon);
      if (i < 0) continue;
      offset = i - (long long)k;
      const PhaseRecord& c = now_[size_t(i)];
      const long long dx = (long long)c.x - r.x, dy = (long long)c.y - r.y;
      if (moved[size_t(i)] != 0) {
        moved[size_t(i)] = 2;
      } else if (SameRecordMoved(r, c, dx, dy)) {
        moved[size_t(i)] = 1;
        shift[size_t(i)] = {dx, dy};
      }
    }
    const std::vector<int>& order = ord_.Order();
    for (int p = 1; p < n; ++p)
      if (at_[size_t(order[size_t(p - 1)])] == at_[size_t(order[size_t(p)])])
        moved[size_t(order[size_t(p - 1)])] = moved[size_t(order[size_t(p)])] = 0;
    clean_.assign(size_t(n), 0);
    // Mostly nearly every icon moved alike (or stayed): each of those is
    // still clean unless one of the few others may stand too close after it,
    // and the others are looked at themselves. Found from the others, as
    // after a move, instead of from every icon's reach.
    std::pair<long long, long long> common{0, 0};
    int votes = 0;
    for (int i = 0; i < n; ++i) {
      if (moved[size_t(i)] != 1) continue;
      if (votes == 0) common = shift[size_t(i)];
      votes += shift[size_t(i)] == common ? 1 : -1;
    }
    const auto inBlock = [&](int i) { return moved[size_t(i)] == 1 && shift[size_t(i)] == common; };
    const size_t fewOthers = size_t(n) / 8 + 256;
    std::vector<int> others;
    for (int i = 0; i < n && others.size() <= fewOthers; ++i)
      if (!inBlock(i)) others.push_back(i);
    if (others.size() < size_t(n) && others.size() <= fewOthers) {
      clean_.assign(size_t(n), 1);
      for (int i : others) Unsettle(i);
      return true;
    }
    // The last position of the run of icons that moved alike from each position.
    std::vector<int> runEnd(static_cast<size_t>(n));
    for (int p = n - 1; p >= 0; --p) {
      const int i = order[size_t(p)];
      const bool alike = p + 1 < n && moved[size_t(i)] == 1 && moved[size_t(order[size_t(p + 1)])] == 1 &&
                         shift[size_t(i)] == shift[size_t(order[size_t(p + 1)])];
      runEnd[size_t(p)] = alike ? runEnd[size_t(p + 1)] : p;
    }
    for (int p = 0; p < n; ++p) {
      const int a = order[size_t(p)];
      if (moved[size_t(a)] != 1) continue;
      const long long reach = (long long)Coord(a) + hi_[a] - minLo_;
      const int end = LastAtMostNear(p + 1, int(std::clamp<long long>(reach, INT_MIN, INT_MAX)));
      if (end <= runEnd[size_t(p)]) clean_[size_t(a)] = 1;
    }
    return true;
  }
  // `still`: no one-pixel move since Seed (the lines SolveFromChanges
  // moved have their records made again).
  void Remember(PhaseMemo& m, OrderMemo& order, bool still) {
    if (still && now_.size() == ic_.size()) {
      for (int i : solvedIcons_) now_[size_t(i)] = Record(i);
      m.valid = true;
      m.unit = U_;
      m.records.swap(now_);
    } else {
      vlm::Remember(m, U_, ord_, [this](int i) { return Record(i); });
    }
    SwapSpare(ic_, now_);
    // The records hold every icon's position as it stands.
    ord_.Save(order, [&m](size_t i) { return std::make_pair(m.records[i].x, m.records[i].y); });
  }

  // After an edit: the end of the phase worked out from the icons Seed left
  // unchecked, without the one-pixel moves. The moves only ever push lines
  // forward, never past the smallest positions that keep every pair apart in
  // the order the lines stand in (which holds as long as no line passes an
  // icon that pushes it one way only), and they stop only where nothing is
  // too close: so they end in those positions. A line moves only when an
  // icon before it pushes it, and a checked icon pushes nothing where it
  // stands; so those positions are found from the unchecked icons alone,
  // each line they reach settled in the lines' order and its icons then
  // pushing what stands after them. The lines reached must pass the checks
  // the solver makes for a whole phase (see SeparationSolver). False, with
  // nothing moved, when they cannot be vouched for; `moved` tells whether
  // some line moved.
  bool SolveFromChanges(bool& moved) {
    moved = false;
    const int n = ord_.Size();
    if (U_ < 2 || n == 0) return false;
    std::vector<int> sources;
    for (int i = 0; i < n; ++i)
      if (!clean_[size_t(i)]) sources.push_back(i);
    if (sources.empty()) return true;
    if (sources.size() > size_t(n) / 8 + 256) return false;
    Local w(n);
    using Item = std::pair<int, int>;  // a line's coordinate and number
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    const auto push = [&](int L) {
      if (w.lines[size_t(L)].queued) return;
      w.lines[size_t(L)].queued = true;
      queue.push({w.lines[size_t(L)].at, L});
    };
    for (int a : sources) {
      const int L = LineOf(w, a);
      if (L < 0) return false;
      push(L);
    }
    long long work = 0;
    std::vector<int> moving;
    while (!queue.empty()) {
      const int L = queue.top().second;
      queue.pop();
      w.lines[size_t(L)].done = true;
      const int at = w.lines[size_t(L)].at;
      const long long e = w.lines[size_t(L)].end;
      if (e != at) moving.push_back(L);
      if (!TieApart(w, L, at, work)) return false;
      // By place: lines met below may grow the list of lines.
      for (int x = 0; x < w.Count(L); ++x) {
        const int a = w.IconOf(L, x);
        const int pa = ord_.Pos(a);
        const long long bound = e + hi_[size_t(a)] - minLo_;
        const int first = LastAtMostNear(pa + 1, at) + 1;  // the tie is checked above
        const int end = LastAtMostNear(pa + 1, int(std::clamp<long long>(bound, INT_MIN, INT_MAX)));
        bool ok = true;
        const auto visit = [&](int b) {
          if (!ok || head_[size_t(b)] == head_[size_t(a)]) return;
          if (partSpan_[size_t(b)].second < probeSpan_[size_t(a)].first ||
              partSpan_[size_t(b)].first > probeSpan_[size_t(a)].second)
            return;
          if (++work > kMaxLocalWork || !MakeParts(w, b)) {
            ok = false;
            return;
          }
          const long long need = w.Need(a, e, b);
          if (need == LLONG_MIN) return;
          const int M = LineOf(w, b);
          if (M < 0 || w.lines[size_t(M)].done || need > INT_MAX / 4) {
            ok = false;
            return;
          }
          if (need > w.lines[size_t(M)].end) {
            w.lines[size_t(M)].end = need;
            push(M);
          }
        };
        const auto [probeLo, probeHi] = probeSpan_[size_t(a)];
        if (WorthBins(partBins_, probeLo, probeHi, end - first)) {
          partBins_.ForEach(probeLo, probeHi, [&](int b) {
            const int q = ord_.Pos(b);
            if (q >= first && q <= end) visit(b);
          });
        } else {
          for (int q = first; q <= end && ok; ++q) visit(ord_.At(q));
        }
        if (!ok) return false;
      }
    }
    // Every moving line keeps its place among the icons it passes, and the
    // moves stay within their limit.
    long long pixels = 0;
    for (int L : moving) {
      const Icon* head = w.lines[size_t(L)].head;
      const int at = w.lines[size_t(L)].at;
      const long long far = w.lines[size_t(L)].end;
      pixels += far - at;
      for (int x = 0; x < w.Count(L); ++x) {
        const int a = w.IconOf(L, x);
        for (int p = LastAtMostNear(ord_.Pos(a) + 1, at) + 1; p < n; ++p) {
          const int b = ord_.At(p);
          const int bAt = Coord(b);
          if (bAt > far) break;
          if (++work > kMaxLocalWork || !MakeParts(w, b)) return false;
          if (head_[size_t(b)] == head) continue;
          if (bAt == far && std::make_pair(AcrossOf(b), b) > std::make_pair(AcrossOf(a), a)) continue;
          if (w.Reaches(b, a) && !w.Reaches(a, b) && !HeldBefore(w, L, b, work)) return false;
        }
      }
    }
    if (pixels >= kMaxMoves / 2) return false;
    std::vector<int> touched;
    for (int L : moving) {
      const LocalLine& line = w.lines[size_t(L)];
      if (dim_ == 0) SetLineX(line.head, int(line.end));
      else SetLineY(line.head, int(line.end));
      touched.insert(touched.end(), w.flat.begin() + line.first, w.flat.begin() + line.first + line.count);
    }
    // Those are the positions the moves end in: nothing stands too close.
    clean_.assign(clean_.size(), 1);
    if (touched.empty()) return true;
    for (int i : touched) at_[size_t(i)] = {ic_[size_t(i)]->X, ic_[size_t(i)]->Y};
    moved = true;
    solvedIcons_ = touched;
    ord_.Reposition(touched);
    runsDirty_ = true;
    return true;
  }

 private:
  // What SolveFromChanges works with: the parts of the icons it meets and
  // the lines it reaches.
  struct LocalPart {
    int lo, hi, off;  // extent across; far (probe) or near (part) edge along, from the icon's coordinate
    bool valid;
  };
  struct LocalLine {
    Icon* head;
    int at;
    long long end;
    bool queued = false, done = false;
    int first = 0, count = 0;  // its icons: flat[first .. first + count)
  };
  struct Local {
    explicit Local(int n) : lineOfIcon(size_t(n), -1), lineOfHead(size_t(n), -1), slot(size_t(n), -1) {
      parts.reserve(1024);
    }
    std::vector<int> lineOfIcon;  // the line of each icon gathered on one, -1 until then
    std::vector<int> lineOfHead;  // the line of each head (by its index), -1 until made
    std::vector<LocalLine> lines;
    std::vector<int> flat;        // the icons of every line, each line's together
    std::vector<int> others;      // TieApart's list, kept for its next call
    std::vector<int> slot;                          // each icon's parts, -1 until made
    std::vector<std::array<LocalPart, 4>> parts;    // probes [0, 1], parts [2, 3]
    std::unordered_map<long long, bool> held;
    static bool Meet(const LocalPart& p, const LocalPart& q) {
      return p.valid && q.valid && p.lo <= q.hi && q.lo <= p.hi;
    }
    // The i-th icon of line L; looked up afresh, as making a line may move them.
    int IconOf(int L, int i) const { return flat[size_t(lines[size_t(L)].first + i)]; }
    int Count(int L) const { return lines[size_t(L)].count; }
    // Some probe of a meets some part of b across.
    bool Reaches(int a, int b) const {
      const auto& p = parts[size_t(slot[size_t(a)])];
      const auto& q = parts[size_t(slot[size_t(b)])];
      return Meet(p[0], q[2]) || Meet(p[0], q[3]) || Meet(p[1], q[2]) || Meet(p[1], q[3]);
    }
    // The least coordinate of b's line that keeps b clear of a standing at
    // `e`; LLONG_MIN when a does not reach b.
    long long Need(int a, long long e, int b) const {
      const auto& p = parts[size_t(slot[size_t(a)])];
      const auto& q = parts[size_t(slot[size_t(b)])];
      long long need = LLONG_MIN;
      for (int x = 0; x < 2; ++x)
        for (int y = 2; y < 4; ++y)
          if (Meet(p[size_t(x)], q[size_t(y)])) need = std::max(need, e + p[size_t(x)].off - q[size_t(y)].off + 1);
      return need;
    }
  };
  static constexpr long long kMaxLocalWork = 1LL << 21;
  int AcrossOf(int i) const { return dim_ == 0 ? ic_[size_t(i)]->Y : ic_[size_t(i)]->X; }
  LocalPart MakePart(const LayoutRect& r, int along0, bool farEdge) const {
    if (!r.valid) return {0, 0, 0, false};
    const int lo = dim_ == 0 ? r.t : r.l, hi = dim_ == 0 ? r.b : r.r;
    // A part whose extent across is turned round meets nothing.
    if (lo > hi) return {0, 0, 0, false};
    const int edge = dim_ == 0 ? (farEdge ? r.r : r.l) : (farEdge ? r.b : r.t);
    return {lo, hi, edge - along0, true};
  }
  // The parts of icon i; false when its box does not hold its anchor (the
  // order then does not tell which of two icons can push the other).
  bool MakeParts(Local& w, int i) const {
    if (w.slot[size_t(i)] >= 0) return true;
    const Icon* e = ic_[size_t(i)];
    if (e->DxLeft > 0 || e->DxRight < 0 || e->DyTop > 0 || e->DyBottom < 0) return false;
    const int a = Coord(i);
    std::array<LocalPart, 4> p;
    if (dim_ == 0) {
      p = {MakePart(RightProbeBox(e, U_), a, true), MakePart(LineBelowProbe(e, U_), a, true),
           MakePart(LayoutBox(e), a, false), MakePart(LineAbove(e), a, false)};
    } else {
      p = {MakePart(DownProbeBox(e, U_), a, true), MakePart(LineRightProbe(e, U_), a, true),
           MakePart(LayoutBox(e), a, false), MakePart(LineLeft(e), a, false)};
    }
    w.slot[size_t(i)] = int(w.parts.size());
    w.parts.push_back(p);
    return true;
  }
  // The line of icon i, its icons gathered (and their parts made) the first
  // time it is met; -1 when it is not a plain line of the phase's icons at
  // one coordinate.
  int LineOf(Local& w, int i) const {
    if (w.lineOfIcon[size_t(i)] >= 0) return w.lineOfIcon[size_t(i)];
    // A line is only made from its head among the phase's icons.
    const int headAt = ord_.Index(head_[size_t(i)]);
    if (headAt >= 0 && w.lineOfHead[size_t(headAt)] >= 0) return w.lineOfHead[size_t(headAt)];
    const int back = dim_ == 0 ? dUp : dLeft, fwd = dim_ == 0 ? dDown : dRight;
    LocalLine L;
    L.head = head_[size_t(i)];
    L.at = Coord(i);
    L.end = L.at;
    if (L.head->Link(back)) return -1;
    L.first = int(w.flat.size());
    const auto fail = [&w, &L]() {
      w.flat.resize(size_t(L.first));
      return -1;
    };
    int k = headAt;
    for (Icon* c = L.head; c; c = c->Link(fwd)) {
      // Mostly the next icon of a line is the next in the order.
      if (c != L.head) {
        const int after = k >= 0 ? ord_.Pos(k) + 1 : -1;
        k = after >= 0 && after < ord_.Size() && ic_[size_t(ord_.At(after))] == c ? ord_.At(after) : ord_.Index(c);
      }
      if (k < 0 || Coord(k) != L.at || head_[size_t(k)] != L.head || size_t(L.count) >= ic_.size()) return fail();
      if (!MakeParts(w, k)) return fail();
      w.flat.push_back(k);
      ++L.count;
    }
    const int id = int(w.lines.size());
    w.lineOfHead[size_t(headAt)] = id;
    for (int x = 0; x < L.count; ++x) w.lineOfIcon[size_t(w.flat[size_t(L.first + x)])] = id;
    w.lines.push_back(std::move(L));
    return id;
  }
  // No icon of another line at the coordinate of a line's icons reaches
  // one of them or is reached by one: the order of such a tie is left to
  // the one-pixel moves.
  bool TieApart(Local& w, int L, int at, long long& work) const {
    const int from = FirstAtLeast(at), to = LastAtMost(0, at);
    const Icon* head = head_[size_t(w.IconOf(L, 0))];
    std::vector<int>& others = w.others;
    others.clear();
    for (int p = from; p <= to; ++p) {
      const int b = ord_.At(p);
      if (head_[size_t(b)] != head) others.push_back(b);
    }
    work += to - from + 1 + (long long)w.Count(L) * (long long)others.size();
    if (work > kMaxLocalWork) return false;
    for (int b : others) {
      if (!MakeParts(w, b)) return false;
      for (int x = 0; x < w.Count(L); ++x) {
        const int a = w.IconOf(L, x);
        if (w.Reaches(a, b) || w.Reaches(b, a)) return false;
      }
    }
    return true;
  }
  // Some icon of line A stands before an icon of b's line and reaches it:
  // A never gets past any icon of that line.
  bool HeldBefore(Local& w, int A, int b, long long& work) const {
    const int B = LineOf(w, b);
    if (B < 0) return false;
    const long long key = (long long)A << 32 | unsigned(B);
    const auto it = w.held.find(key);
    if (it != w.held.end()) return it->second;
    work += (long long)w.Count(A) * (long long)w.Count(B);
    if (work > kMaxLocalWork) return false;
    bool held = false;
    for (int x = 0; x < w.Count(A) && !held; ++x) {
      const int a = w.IconOf(A, x);
      for (int y = 0; y < w.Count(B); ++y) {
        const int d = w.IconOf(B, y);
        if (ord_.Pos(a) < ord_.Pos(d) && w.Reaches(a, d)) {
          held = true;
          break;
        }
      }
    }
    w.held[key] = held;
    return held;
  }
  PhaseRecord Record(int i) const {
    PhaseRecord r;
    MakeRecord(i, r);
    return r;
  }
  // The record of icon i, written over `r`.
  void MakeRecord(int i, PhaseRecord& r) const {
    MakeRecordWithoutHead(i, r);
    r.head = head_[size_t(i)];
  }
  // Made inline: the pass over every icon calls it.
  [[gnu::always_inline]] void MakeRecordWithoutHead(int i, PhaseRecord& r) const {
    const Icon* e = ic_[size_t(i)];
    r.icon = e;
    r.x = e->X;
    r.y = e->Y;
    r.kind = e->Kind;
    if (dim_ == 0) {
      r.r[0] = RightProbeBox(e, U_);
      r.r[1] = LineBelowProbe(e, U_);
      r.r[2] = LayoutBox(e);
      r.r[3] = LineAbove(e);
    } else {
      r.r[0] = DownProbeBox(e, U_);
      r.r[1] = LineRightProbe(e, U_);
      r.r[2] = LayoutBox(e);
      r.r[3] = LineLeft(e);
    }
  }
  // Icon l moved or changed: it, and every icon before it that may now find
  // it too close, lose their standing as checked.
  void Unsettle(int l) {
    clean_[l] = 0;
    const long long bound = (long long)Coord(l) + lo_[l] - maxHi_;
    // Plain variables, not a structured binding: the lambda below uses them.
    const int partLo = partSpan_[l].first, partHi = partSpan_[l].second;
    const int pl = ord_.Pos(l);
    if (WorthBins(probeBins_, partLo, partHi, pl - FirstAtLeast(bound))) {
      probeBins_.ForEach(partLo, partHi, [&](int a) {
        if (ord_.Pos(a) < pl && Coord(a) >= bound && probeSpan_[a].first <= partHi &&
            partLo <= probeSpan_[a].second)
          clean_[a] = 0;
      });
      return;
    }
    for (int pa = pl - 1; pa >= 0 && Coord(ord_.At(pa)) >= bound; --pa) {
      const int a = ord_.At(pa);
      // Only an icon whose probes meet the moved one across can find it too close.
      if (probeSpan_[a].first <= partHi && partLo <= probeSpan_[a].second) clean_[a] = 0;
    }
  }

 private:
  // The hull across the moving direction of up to two parts.
  [[gnu::always_inline]] std::pair<int, int> Across(const LayoutRect& r0, const LayoutRect& r1) const {
    int lo = INT_MAX, hi = INT_MIN;
    for (const LayoutRect* p : {&r0, &r1}) {
      const LayoutRect& x = *p;
      if (!x.valid) continue;
      const int a = dim_ == 0 ? x.t : x.l, b = dim_ == 0 ? x.b : x.r;
      lo = std::min({lo, a, b});
      hi = std::max({hi, a, b});
    }
    return {lo, hi};
  }
  bool TooClose(int a, int b) const {
    if (partSpan_[b].second < probeSpan_[a].first || partSpan_[b].first > probeSpan_[a].second) return false;
    return dim_ == 0 ? TooCloseRight(ic_[a], ic_[b], U_) : TooCloseBelow(ic_[a], ic_[b], U_);
  }
  static void Better(int pa, int pb, int& fa, int& fb) {
    if (pa > fa || (pa == fa && pb > fb)) {
      fa = pa;
      fb = pb;
    }
  }
  // The last position after p whose icon stands too close to the icon at p.
  int LastTooClose(int p) const {
    const int a = ord_.At(p);
    const long long reach = (long long)Coord(a) + hi_[a] - minLo_;
    const int end = LastAtMostNear(p + 1, int(std::clamp<long long>(reach, INT_MIN, INT_MAX)));
    const auto [probeLo, probeHi] = probeSpan_[a];
    if (WorthBins(partBins_, probeLo, probeHi, end - p)) {
      // The same icon as the search below finds, among those that meet a across.
      int found = -1;
      partBins_.ForEach(probeLo, probeHi, [&](int b) {
        const int q = ord_.Pos(b);
        if (q <= p || q > end || q <= found || head_[b] == head_[a]) return;
        if (TooClose(a, b)) found = q;
      });
      return found;
    }
    // Long windows (a column of icons at one X) hold long runs of the icon's
    // own line: those runs are jumped over.
    const bool jump = end - p > kLongWindow;
    if (jump && runsDirty_) RebuildRuns();
    for (int q = end; q > p;) {
      const int b = ord_.At(q);
      if (head_[b] == head_[a]) {
        q = jump ? runStart_[q] - 1 : q - 1;
        continue;
      }
      if (TooClose(a, b)) return q;
      --q;
    }
    return -1;
  }
  // runStart_[q]: the first position of the run of equal line heads that
  // holds position q.
  void RebuildRuns() const {
    const int n = ord_.Size();
    runStart_.resize(n);
    for (int q = 0; q < n; ++q)
      runStart_[q] = (q > 0 && head_[ord_.At(q - 1)] == head_[ord_.At(q)]) ? runStart_[q - 1] : q;
    runsDirty_ = false;
  }
  static constexpr int kLongWindow = 64;
  // Whether the bins over [a, b] hold fewer icons than a window of `window`
  // positions: a short window is searched on its own, without making them.
  // The bins (a pass over every icon) are made only once the windows
  // searched without them add up to the number of icons.
  bool WorthBins(const AcrossBins& bins, int a, int b, long long window) const {
    constexpr long long kShortWindow = 32;
    if (window <= kShortWindow) return false;
    bool& made = &bins == &probeBins_ ? probeBinsMade_ : partBinsMade_;
    if (!made) {
      walked_ += window;
      if (walked_ < (long long)ic_.size()) return false;
      made = true;
    }
    return bins.Count(a, b) < window;
  }
  // Icon i's coordinate along the moving direction, from the positions
  // the phase keeps (they lie together in the memory, the icons do not).
  int Coord(int i) const { return dim_ == 0 ? at_[size_t(i)].first : at_[size_t(i)].second; }
  // Ordering::LastAtMost, with the coordinates of Coord.
  int LastAtMost(int from, int c) const {
    const std::vector<int>& order = ord_.Order();
    int lo = from, hi = ord_.Size();  // first position in [from, n) with coord > c
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (Coord(order[size_t(mid)]) <= c) lo = mid + 1;
      else hi = mid;
    }
    return lo - 1;
  }
  // The first position whose coordinate is at least c.
  // LastAtMost(from, c) where the answer mostly lies a few places after
  // `from`: the stretch that holds it is found by steps doubling from there.
  int LastAtMostNear(int from, int c) const {
    const std::vector<int>& order = ord_.Order();
    const int n = ord_.Size();
    int lo = from, hi = from;  // every position in [from, lo) has coord <= c
    for (int step = 1; hi < n && Coord(order[size_t(hi)]) <= c; step *= 2) {
      lo = hi + 1;
      hi = step > n ? n : hi + step;
    }
    hi = std::min(hi, n);  // the first position with coord > c lies in [lo, hi]
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (Coord(order[size_t(mid)]) <= c) lo = mid + 1;
      else hi = mid;
    }
    return std::max(lo, from) - 1;
  }
  int FirstAtLeast(long long c) const {
    if (c <= INT_MIN) return 0;
    if (c > INT_MAX) return ord_.Size();
    return LastAtMost(0, int(c - 1)) + 1;
  }
  AcrossBins probeBins_, partBins_;
  std::vector<PhaseRecord> now_;  // the records as the phase found them
  // Each icon's X and Y, read with the records and kept with every move.
  std::vector<std::pair<int, int>> at_;
  std::vector<int> solvedIcons_;  // the icons SolveFromChanges moved
  mutable long long walked_ = 0;  // positions searched without the bins
  mutable bool probeBinsMade_ = false, partBinsMade_ = false;
  std::vector<char> clean_;
  mutable std::vector<int> runStart_;
  mutable bool runsDirty_ = true;
  // The search from position `from` backwards. An icon found without a too
  // close partner is remembered as checked until a move may concern it.
  void Scan(int from, int& fa, int& fb) {
    for (int p = from; p >= 0; --p) {
      const int a = ord_.At(p);
      if (clean_[a]) continue;
      const int q = LastTooClose(p);
      if (q >= 0) {
        fa = p;
        fb = q;
        return;
      }
      clean_[a] = 1;
    }
  }

  Editor& ed_;
  std::vector<Icon*>& ic_;
  int dim_;
  int U_;
  // Made by ReadIcons, before the order (now_ and at_ come earlier too).
  std::vector<int> lo_, hi_;
  int minLo_, maxHi_;
  std::vector<std::pair<int, int>> probeSpan_, partSpan_;
  std::vector<Icon*> link_;  // each icon's neighbour up (columns) or left (rows)
  bool read_;
  Ordering ord_;
  std::vector<Icon*> head_;
};

// The end of a separation phase computed at once. Lines that stand too close
// are pushed apart one pixel at a time until no pair is too close; when the
// order of the lines along the moving direction cannot change on the way, the
// pushes only ever follow the constraints "line B stands at least `need`
// after line A" given by that order, and whatever the sequence of one-pixel
// moves, they end in the smallest positions that satisfy all of them. This
// class builds those constraints, checks that the order is safe, and moves
// every line straight to its end position. It declines (and the one-pixel
// moves go on) when the chart is one it cannot vouch for.
class SeparationSolver {
 public:
  // `rank`, when given, puts the icons (by their place in `icons`) in
  // ranks: rank 0 stands where it ends and only pushes; each further rank
  // is solved behind all lower ones, which stood before it when it was set
  // aside, and must be settled whole. Without it every line may move.
  SeparationSolver(std::vector<Icon*>& icons, int dim, int U, const std::vector<int>* rank = nullptr)
      : ic_(icons), dim_(dim), U_(U), rankOf_(rank) {}
  // Work the caller already has: the icons sorted in the phase's order, and
  // the coordinates across of a previous plan on these icons or more (the
  // coordinates across do not change within a phase).
  void Reuse(const std::vector<int>* sorted, const std::vector<int>* coords) {
    sorted_ = sorted;
    knownCoords_ = coords;
  }
  const std::vector<int>& Coords() const { return coords_; }

  // Finishes the phase, or at least its tail: the icons after the last
  // coordinate where the solver cannot vouch for the order of the moves.
  // The one-pixel rule always moves the last icon that pushes another, so it
  // settles that tail on its own before anything further back moves; the
  // tail is moved straight to where that ends. False when nothing could be
  // vouched for; `whole` tells whether the whole phase is finished.
  bool Solve(bool& moved, bool& whole) {
    moved = false;
    whole = false;
    if (!Plan()) return false;
    moved = Apply();
    whole = cut_ == INT_MIN;
    return true;
  }

  // Works out the end positions without moving anything. False when nothing
  // could be vouched for.
  bool Plan() {
    if (!Prepare()) return false;
    OrderLines();
    constexpr int kRounds = 8;
    for (int round = 0;; ++round) {
      if (order_.size() == fixedLines_) return false;
      if (ranked_ && cut_ != INT_MIN) return false;
      ComputeEnds();
      const int bad = FirstPassing();
      if (bad == INT_MIN) return true;
      if (round + 1 == kRounds) return false;
      CutAt(bad);
    }
  }
  // Whether the plan covers every line that may move.
  bool Whole() const { return cut_ == INT_MIN; }
  // The icons of the lines the plan settles (those after the last doubtful
  // coordinate), in `icons` order.
  std::vector<char> SettledIcons() const {
    std::vector<char> out(ic_.size(), 0);
    for (int L : order_)
      if (lineRank_[L] > 0)
        for (int i : lines_[L]) out[i] = 1;
    return out;
  }
  // Moves every planned line to its end; true when something moved.
  bool Apply() {
    bool moved = false;
    for (int L : order_) {
      if (end_[L] == at_[L]) continue;
      Icon* head = ic_[lines_[L].front()];
      if (dim_ == 0) SetLineX(head, end_[L]);
      else SetLineY(head, end_[L]);
      moved = true;
    }
    return moved;
  }

  // With ranks: no icon could ever come to stand before an icon of a lower
  // rank that it pushes one way only. When its rank was set aside, all lower
  // ranks stood before it; they end where planned, and it starts where it
  // stands, so it stays behind any of them that ends before where it starts.
  // A line with some icon reaching an icon of the other line is held behind
  // it all the way.
  bool LowerRanksNeverPushed() const {
    const int n = int(ic_.size());
    // A probe box spans across exactly what its icon's box spans, so two
    // icons whose boxes meet across reach each other both ways. Only a line
    // joining an icon to its neighbour can make a reach one way: the
    // candidates are found through those lines, with the parts in bins
    // across so that each probe meets only what is near it.
    int minLo = INT_MAX, maxHi = INT_MIN;
    for (int i = 0; i < n; ++i) {
      const Part& box = parts_[i][0];
      const Part& probe = probes_[i][0];
      if (box.valid != probe.valid || (box.valid && (box.lo != probe.lo || box.hi != probe.hi))) return false;
      for (const Part& p : parts_[i])
        if (p.valid) {
          minLo = std::min(minLo, p.lo);
          maxHi = std::max(maxHi, p.hi);
        }
    }
    if (minLo > maxHi) return true;
    constexpr int kBin = 64;
    const long long bins = ((long long)maxHi - minLo) / kBin + 1;
    if (bins > 4 * (long long)n + 1024) return false;  // too spread out to check here
    const auto binOf = [&](int c) { return ((long long)c - minLo) / kBin; };
    // [0]: boxes, [1]: lines to the neighbour before.
    std::vector<std::vector<int>> bin[2];
    for (auto& b : bin) b.resize(static_cast<size_t>(bins));
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < 2; ++k) {
        const Part& p = parts_[i][k];
        if (!p.valid) continue;
        for (long long b = binOf(p.lo); b <= binOf(p.hi); ++b) bin[k][size_t(b)].push_back(i);
      }
    std::vector<int> seen(n, -1);
    // Whether line F is held behind the line being checked, as found so far.
    std::vector<int> heldFor(lines_.size(), -1);
    std::vector<char> held(lines_.size(), 0);
    const auto check = [&](int t, int f) {
      if (seen[f] == t) return true;
      seen[f] = t;
      const int F = line_[f], T = line_[t];
      if (lineRank_[F] >= lineRank_[T]) return true;
      // f ends before t starts: never after it.
      if (std::make_pair(end_[F], std::make_pair(Across(ic_[f]), f)) <
          std::make_pair(at_[T], std::make_pair(Across(ic_[t]), t)))
        return true;
      if (!Reaches(t, f) || Reaches(f, t)) return true;
      if (heldFor[F] != T) {
        heldFor[F] = T;
        held[F] = LineReaches(F, T);
      }
      return held[F] != 0;
    };
    for (int t = 0; t < n; ++t) {
      if (lineRank_[line_[t]] == 0) continue;
      for (int k = 0; k < 2; ++k) {
        const Part& p = probes_[t][k];
        if (!p.valid || p.hi < minLo || p.lo > maxHi) continue;
        const long long b0 = std::max<long long>(0, binOf(p.lo)), b1 = std::min<long long>(bins - 1, binOf(p.hi));
        // The box probe finds lines before other icons; the line below finds both.
        for (int kind = k == 0 ? 1 : 0; kind < 2; ++kind)
          for (long long b = b0; b <= b1; ++b)
            for (int f : bin[kind][size_t(b)])
              if (!check(t, f)) return false;
      }
    }
    return true;
  }

 private:
  // Some icon of line F reaches some icon of line T.
  bool LineReaches(int F, int T) const {
    if (mergedProbes_.size() != lines_.size()) mergedProbes_.assign(lines_.size(), {});
    std::vector<std::pair<int, int>>& probes = mergedProbes_[F];
    if (probes.empty()) {
      for (int a : lines_[F])
        for (const Part& p : probes_[a])
          if (p.valid) probes.push_back({p.lo, p.hi});
      std::sort(probes.begin(), probes.end());
      size_t k = 0;
      for (const auto& r : probes) {
        if (k > 0 && r.first <= probes[k - 1].second) probes[k - 1].second = std::max(probes[k - 1].second, r.second);
        else probes[k++] = r;
      }
      probes.resize(k);
      if (probes.empty()) probes.push_back({1, 0});  // reaches nothing
    }
    for (int d : lines_[T])
      for (const Part& q : parts_[d]) {
        if (!q.valid) continue;
        const auto it = std::lower_bound(probes.begin(), probes.end(), q.lo,
                                         [](const std::pair<int, int>& r, int c) { return r.second < c; });
        if (it != probes.end() && it->first <= q.hi && it->first <= it->second) return true;
      }
    return false;
  }
  mutable std::vector<std::vector<std::pair<int, int>>> mergedProbes_;

  // One part of an icon: its extent across the moving direction and its near
  // (for parts) or far (for probes) edge along it, relative to the icon's
  // coordinate.
  struct Part {
    int lo, hi, off;
    bool valid;
  };

  int Along(const Icon* e) const { return dim_ == 0 ? e->X : e->Y; }
  int Across(const Icon* e) const { return dim_ == 0 ? e->Y : e->X; }

  static Part Make(const LayoutRect& r, int dim, int along0, bool farEdge) {
    if (!r.valid) return {0, 0, 0, false};
    const int lo = dim == 0 ? r.t : r.l, hi = dim == 0 ? r.b : r.r;
    // A part whose extent across is turned round meets nothing.
    if (lo > hi) return {0, 0, 0, false};
    const int edge = dim == 0 ? (farEdge ? r.r : r.l) : (farEdge ? r.b : r.t);
    return {lo, hi, edge - along0, true};
  }

  bool Prepare() {
    const int n = int(ic_.size());
    if (U_ < 2) return false;
    std::unordered_map<const Icon*, int> index;
    index.reserve(size_t(n) * 2);
    for (int i = 0; i < n; ++i) index[ic_[i]] = i;
    line_.assign(n, -1);
    probes_.resize(n);
    parts_.resize(n);
    for (int i = 0; i < n; ++i) {
      const Icon* e = ic_[i];
      // Boxes must hold their own anchor: the order then tells which of two
      // icons can push the other.
      if (e->DxLeft > 0 || e->DxRight < 0 || e->DyTop > 0 || e->DyBottom < 0) return false;
      const int a = Along(e);
      if (dim_ == 0) {
        probes_[i] = {Make(RightProbeBox(e, U_), 0, a, true), Make(LineBelowProbe(e, U_), 0, a, true)};
        parts_[i] = {Make(LayoutBox(e), 0, a, false), Make(LineAbove(e), 0, a, false)};
      } else {
        probes_[i] = {Make(DownProbeBox(e, U_), 1, a, true), Make(LineRightProbe(e, U_), 1, a, true)};
        parts_[i] = {Make(LayoutBox(e), 1, a, false), Make(LineLeft(e), 1, a, false)};
      }
    }
    // The lines: every icon on exactly one, all of a line's icons at one
    // coordinate, no line running in a circle or out of the scheme.
    const int back = dim_ == 0 ? dUp : dLeft, fwd = dim_ == 0 ? dDown : dRight;
    for (int i = 0; i < n; ++i) {
      if (ic_[i]->Link(back)) continue;
      const int L = int(lines_.size());
      lines_.emplace_back();
      at_.push_back(Along(ic_[i]));
      for (Icon* c = ic_[i]; c; c = c->Link(fwd)) {
        const auto it = index.find(c);
        if (it == index.end() || line_[it->second] >= 0) return false;
        if (Along(c) != at_.back()) return false;
        line_[it->second] = L;
        lines_.back().push_back(it->second);
      }
    }
    for (int i = 0; i < n; ++i)
      if (line_[i] < 0) return false;  // on a circle
    lineRank_.assign(lines_.size(), 1);
    fixedLines_ = 0;
    ranked_ = rankOf_ != nullptr;
    if (ranked_) {
      for (size_t L = 0; L < lines_.size(); ++L) {
        const int r = (*rankOf_)[size_t(lines_[L].front())];
        for (int i : lines_[L])
          if ((*rankOf_)[size_t(i)] != r) return false;  // a line split between ranks
        lineRank_[L] = r;
        fixedLines_ += r == 0 ? 1 : 0;
      }
    }
    return true;
  }

  // The icons' order along the moving direction as the phase sorts them.
  bool Before(int a, int b) const {
    const Icon* p = ic_[a];
    const Icon* q = ic_[b];
    if (Along(p) != Along(q)) return Along(p) < Along(q);
    if (Across(p) != Across(q)) return Across(p) < Across(q);
    return a < b;
  }

  static bool Meet(const Part& p, const Part& q) { return p.valid && q.valid && p.lo <= q.hi && q.lo <= p.hi; }
  // Some probe of icon a meets some part of icon b across the moving direction.
  bool Reaches(int a, int b) const {
    for (const Part& p : probes_[a])
      for (const Part& q : parts_[b])
        if (Meet(p, q)) return true;
    return false;
  }

  // Lines in an order every constraint follows: by coordinate, and lines at
  // one coordinate (a tie, as rough positions leave many) so that of two
  // icons that reach each other the earlier one's line comes first. The
  // one-pixel moves never swap two icons of which the first reaches the
  // second, unless an icon of another line stands between two icons of the
  // pushed line at one coordinate: such ties, and lines that would have to
  // come both before and after each other, are left to the one-pixel moves.
  void OrderLines() {
    const int m = int(lines_.size());
    std::vector<int> byAt;
    order_.clear();
    order_.reserve(m);
    // Rank 0 comes first: it pushes, and nothing moves it; then each rank
    // after all lower ones, by coordinate.
    for (int L = 0; L < m; ++L) (lineRank_[L] == 0 ? order_ : byAt).push_back(L);
    std::stable_sort(byAt.begin(), byAt.end(), [this](int a, int b) {
      return lineRank_[a] != lineRank_[b] ? lineRank_[a] < lineRank_[b] : at_[a] < at_[b];
    });
    cut_ = INT_MIN;
    // From the far end back: the last tie that cannot be ordered leaves
    // everything before it to the one-pixel moves, so nothing before it
    // needs ordering.
    std::vector<std::vector<int>> groups;
    for (int h = int(byAt.size()); h > 0;) {
      int g = h - 1;
      while (g > 0 && at_[byAt[g - 1]] == at_[byAt[h - 1]] && lineRank_[byAt[g - 1]] == lineRank_[byAt[h - 1]]) --g;
      std::vector<int> group;
      if (h - g == 1) {
        group.push_back(byAt[g]);
      } else if (!OrderTie(byAt, g, h, group)) {
        cut_ = at_[byAt[g]];
        break;
      }
      groups.push_back(std::move(group));
      h = g;
    }
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) order_.insert(order_.end(), it->begin(), it->end());
  }

  // Leaves the lines at `at` and before to the one-pixel moves.
  void CutAt(int at) {
    cut_ = std::max(cut_, at);
    order_.erase(
        std::remove_if(order_.begin(), order_.end(), [this](int L) { return lineRank_[L] > 0 && at_[L] <= cut_; }),
        order_.end());
  }

  bool OrderTie(const std::vector<int>& byAt, int g, int h, std::vector<int>& out) {
    const int k = h - g;
    std::vector<int> members, local;  // icons of the tie and their line's number in it
    for (int x = g; x < h; ++x)
      for (int i : lines_[byAt[x]]) {
        members.push_back(i);
        local.push_back(x - g);
      }
    constexpr size_t kMaxTie = 3000;
    if (members.size() > kMaxTie) return false;
    std::vector<int> perm(members.size());
    for (size_t x = 0; x < perm.size(); ++x) perm[x] = int(x);
    std::sort(perm.begin(), perm.end(), [&](int a, int b) { return Before(members[a], members[b]); });
    // first[l]: the place of line l's first icon in the tie.
    std::vector<int> first(k, -1);
    for (size_t x = 0; x < perm.size(); ++x)
      if (first[local[perm[x]]] < 0) first[local[perm[x]]] = int(x);
    std::vector<char> edge(size_t(k) * size_t(k), 0);
    for (size_t x = 0; x < perm.size(); ++x)
      for (size_t y = x + 1; y < perm.size(); ++y) {
        const int la = local[perm[x]], lb = local[perm[y]];
        if (la == lb) continue;
        const int a = members[perm[x]], b = members[perm[y]];
        const bool pushes = Reaches(a, b);
        if (!pushes && !Reaches(b, a)) continue;
        // An icon that pushes b stands after the start of b's line.
        if (pushes && first[lb] < int(x)) return false;
        edge[size_t(la) * k + lb] = 1;
      }
    std::vector<int> indegree(k, 0);
    for (int a = 0; a < k; ++a)
      for (int b = 0; b < k; ++b) indegree[b] += edge[size_t(a) * k + b];
    std::vector<int> ready;
    for (int a = k - 1; a >= 0; --a)
      if (indegree[a] == 0) ready.push_back(a);
    int done = 0;
    while (!ready.empty()) {
      const int a = ready.back();
      ready.pop_back();
      out.push_back(byAt[g + a]);
      ++done;
      for (int b = k - 1; b >= 0; --b)
        if (edge[size_t(a) * k + b] && --indegree[b] == 0) ready.push_back(b);
    }
    return done == k;
  }

  // The smallest end positions: each line after everything that pushes it.
  void ComputeEnds() {
    if (coords_.empty() && knownCoords_) coords_ = *knownCoords_;
    if (coords_.empty()) {
      for (size_t i = 0; i < ic_.size(); ++i)
        for (const auto* set : {&probes_[i], &parts_[i]})
          for (const Part& p : *set)
            if (p.valid) {
              coords_.push_back(p.lo);
              coords_.push_back(p.hi);
            }
      std::sort(coords_.begin(), coords_.end());
      coords_.erase(std::unique(coords_.begin(), coords_.end()), coords_.end());
    }
    const std::vector<int>& coords = coords_;
    IntervalMax tree(int(coords.size()));
    auto slot = [&coords](int c) { return int(std::lower_bound(coords.begin(), coords.end(), c) - coords.begin()); };
    end_ = at_;
    for (int L : order_) {
      long long e = at_[L];
      for (int i : lines_[L]) {
        if (lineRank_[L] == 0) break;
        for (const Part& q : parts_[i])
          if (q.valid) {
            const long long v = tree.Query(slot(q.lo), slot(q.hi));
            if (v != IntervalMax::kNone) e = std::max(e, v - q.off + 1);
          }
      }
      end_[L] = int(std::clamp<long long>(e, INT_MIN / 4, INT_MAX / 4));
      for (int i : lines_[L])
        for (const Part& p : probes_[i])
          if (p.valid) tree.Insert(slot(p.lo), slot(p.hi), (long long)end_[L] + p.off);
    }
  }

  // A line that moves could pass an icon that pushes it but is not pushed by
  // it: the order would change on the way and with it the constraints.
  // The coordinate of the first line (among those solved) that could pass
  // an icon pushing it one way only; INT_MIN when there is none.
  int FirstPassing() const {
    const int n = int(ic_.size());
    std::vector<int> own;
    if (!sorted_) {
      own.resize(n);
      for (int i = 0; i < n; ++i) own[i] = i;
      std::sort(own.begin(), own.end(), [this](int a, int b) { return Before(a, b); });
    }
    const std::vector<int>& sorted = sorted_ ? *sorted_ : own;
    std::unordered_map<long long, bool> held;  // pairs of lines of which the first stays before the second
    for (int p = 0; p < n; ++p) {
      const int a = sorted[p];
      const int L = line_[a];
      if (lineRank_[L] == 0 || at_[L] <= cut_ || end_[L] == at_[L]) continue;
      const int far = end_[L];
      for (int q = p + 1; q < n; ++q) {
        const int b = sorted[q];
        const int bAt = Along(ic_[b]);
        if (bAt > far) break;
        // Lines of other ranks are checked apart (a lower rank stands where
        // it ends; a higher one is not there yet).
        if (line_[b] == L || lineRank_[line_[b]] != lineRank_[L]) continue;
        if (bAt == far && std::make_pair(Across(ic_[b]), b) > std::make_pair(Across(ic_[a]), a)) continue;
        if (Reaches(b, a) && !Reaches(a, b) && !HeldBefore(L, line_[b], held)) return at_[L];
      }
    }
    return INT_MIN;
  }

  // Some icon of line A reaches an icon of line B that comes after it: the
  // first can never come closer to B than that icon lets it, so no icon of A
  // gets past any icon of B.
  bool HeldBefore(int A, int B, std::unordered_map<long long, bool>& known) const {
    const long long key = (long long)A << 32 | unsigned(B);
    const auto it = known.find(key);
    if (it != known.end()) return it->second;
    bool held = false;
    for (int a : lines_[A]) {
      for (int d : lines_[B])
        if (Before(a, d) && Reaches(a, d)) {
          held = true;
          break;
        }
      if (held) break;
    }
    known[key] = held;
    return held;
  }

  // Max of the values of inserted intervals that share a slot with a query.
  class IntervalMax {
   public:
    static constexpr long long kNone = LLONG_MIN;
    explicit IntervalMax(int n) : n_(std::max(n, 1)), cover_(4 * size_t(n_), kNone), sub_(4 * size_t(n_), kNone) {}
    void Insert(int l, int r, long long v) { Insert(1, 0, n_ - 1, l, r, v); }
    long long Query(int l, int r) const { return Query(1, 0, n_ - 1, l, r, kNone); }

   private:
    void Insert(int node, int nl, int nr, int l, int r, long long v) {
      if (r < nl || nr < l) return;
      sub_[node] = std::max(sub_[node], v);
      if (l <= nl && nr <= r) {
        cover_[node] = std::max(cover_[node], v);
        return;
      }
      const int mid = (nl + nr) / 2;
      Insert(2 * node, nl, mid, l, r, v);
      Insert(2 * node + 1, mid + 1, nr, l, r, v);
    }
    long long Query(int node, int nl, int nr, int l, int r, long long above) const {
      if (r < nl || nr < l) return kNone;
      above = std::max(above, cover_[node]);
      if (l <= nl && nr <= r) return std::max(above, sub_[node]);
      const int mid = (nl + nr) / 2;
      return std::max(Query(2 * node, nl, mid, l, r, above), Query(2 * node + 1, mid + 1, nr, l, r, above));
    }
    int n_;
    std::vector<long long> cover_, sub_;
  };

  std::vector<Icon*>& ic_;
  int dim_;
  int U_;
  std::vector<int> line_;                  // the line of each icon
  std::vector<std::vector<int>> lines_;    // the icons of each line
  std::vector<int> at_, end_;              // each line's coordinate now and at the end
  std::vector<int> order_;                 // lines solved, in constraint order
  int cut_ = INT_MIN;                      // lines at this coordinate and before are not solved
  std::vector<std::array<Part, 2>> probes_, parts_;
  const std::vector<int>* rankOf_;
  const std::vector<int>* sorted_ = nullptr;
  const std::vector<int>* knownCoords_ = nullptr;
  std::vector<int> coords_;
  bool ranked_ = false;
  std::vector<int> lineRank_;              // 0: pushes but stays
  size_t fixedLines_ = 0;
};

// One phase of CompactLines: the first line head (in the phase's order) whose
// nearest neighbour before it lies more than a unit away moves to exactly one
// unit, and the phase looks again from the start. The nearest neighbour is
// searched backwards from the head and the search stops as soon as nothing
// further back can come closer.
class CompactPhase {
 public:
  CompactPhase(Editor& ed, std::vector<Icon*>& icons, int dim)
      : ed_(ed), ic_(icons), dim_(dim), U_(ed.doc.UnitSize), ord_(icons, dim, OrderMemoOf(icons, dim)) {
    const int n = int(ic_.size());
    const size_t maxLine = ed.doc.IconList.size();
    lineBegin_.assign(n + 1, 0);
    lineFlat_.reserve(size_t(n));  // each icon on one line, in a chart as it should be
    maxFar_ = INT_MIN;
    // With the layout's memory, the records Seed, Run and Remember use are
    // made in the same pass, and give every icon's extent across the moving
    // direction (fixed in this phase).
    const bool records = MemoryOf(ic_) != nullptr;
    if (records) {
      SwapSpare(ic_, now_);
      now_.resize(size_t(n));
    }
    span_.resize(n);
    for (int i = 0; i < n; ++i) {
      Icon* e = ic_[i];
      lineBegin_[i] = int(lineFlat_.size());
      if (records) {
        PhaseRecord& r = now_[size_t(i)];
        r = {e, nullptr, e->X, e->Y, e->Kind, {}};  // the head comes below
        r.r[0] = LayoutBox(e);
        r.r[1] = dim_ == 0 ? LineAbove(e) : LineLeft(e);
        span_[i] = SpanOf(r);
      } else {
        span_[i] = SpanOf(e);
      }
      if (dim_ == 0) {
        maxFar_ = std::max(maxFar_, e->Up ? std::max(e->DxRight, 0) : e->DxRight);
        if (e->Up || IsLeftSideKind(e->Kind)) continue;
        size_t steps = 0;
        for (Icon* c = e; c && steps < maxLine; c = c->Down, ++steps) lineFlat_.push_back(c);
      } else {
        maxFar_ = std::max(maxFar_, e->Left ? std::max(e->DyBottom, 0) : e->DyBottom);
        if (e->Left) continue;
        size_t steps = 0;
        for (Icon* c = e; c && steps < maxLine; c = c->Right, ++steps) lineFlat_.push_back(c);
      }
    }
    lineBegin_[n] = int(lineFlat_.size());
    // The heads of the lines each icon belongs to.
    headOf_.assign(n, -1);
    plain_ = false;
    for (int i = 0; i < n; ++i) {
      // A line begins at its head and runs on mostly to the next icon in
      // the phase's order.
      for (int j = lineBegin_[i], k = -1; j < lineBegin_[i + 1]; ++j) {
        k = ord_.IndexNear(lineFlat_[j], j == lineBegin_[i] ? i : k < 0 ? -1 : ord_.Next(k));
        if (k < 0) {
          plain_ = true;  // a line reaching out of the scheme
        } else if (headOf_[k] < 0) {
          headOf_[k] = i;
        } else if (headOf_[k] != i) {
          extraHeads_.push_back({k, i});  // an icon on two lines: a damaged chart
        }
      }
    }
  }

  bool Run() {
    const int n = ord_.Size();
    if (!now_.empty())
      for (int i = 0; i < n; ++i) now_[size_t(i)].head = HeadIcon(i);
    binSpans_.resize(size_t(n));
    for (int i = 0; i < n; ++i) binSpans_[size_t(i)] = {SpanLo(i), SpanHi(i)};
    bins_.Build(binSpans_);
    PhaseMemo* memo = MemoOf(ic_, 1, dim_);
    if (!memo) return RunAll();
    LoadHolders();
    std::vector<int> candidates;
    const bool seeded = Seed(*memo, candidates);
    memo->valid = false;
    long long moves = 0;
    const bool moved = seeded ? RunFrom(std::move(candidates), moves) : RunAll(&moves);
    if (seeded && moves == 0) {
      memo->valid = true;
      memo->records.swap(now_);  // nothing moved: the records Seed made
    } else if (moves < kMaxMoves) {
      Remember(*memo, U_, ord_, [this](int i) { return Record(i); });
    }
    SwapSpare(ic_, now_);  // taken by the constructor
    SaveHolders();
    ord_.Save(*OrderMemoOf(ic_, dim_));  // sorted after every move
    return moved;
  }

 private:
  const Icon* HeadIcon(int i) const { return headOf_[size_t(i)] >= 0 ? ic_[size_t(headOf_[size_t(i)])] : nullptr; }
  // The extent across of an icon and the line to its neighbour before.
  std::pair<long long, long long> SpanOf(const Icon* e) const {
    long long lo, hi;
    if (dim_ == 0) {
      lo = std::min(e->BoxTop(), e->BoxBottom());
      hi = std::max(e->BoxTop(), e->BoxBottom());
      if (e->Up) {
        const int a = e->Up->BoxBottom() + 1, b = e->BoxTop() - 1;
        lo = std::min<long long>(lo, std::min(a, b));
        hi = std::max<long long>(hi, std::max(a, b));
      }
    } else {
      lo = std::min(e->BoxLeft(), e->BoxRight());
      hi = std::max(e->BoxLeft(), e->BoxRight());
      if (e->Left) {
        const int a = e->Left->BoxRight() + 1, b = e->BoxLeft() - 1;
        lo = std::min<long long>(lo, std::min(a, b));
        hi = std::max<long long>(hi, std::max(a, b));
      }
    }
    return {lo, hi};
  }
  PhaseRecord Record(int i) const {
    const Icon* e = ic_[size_t(i)];
    PhaseRecord r{e, HeadIcon(i), e->X, e->Y, e->Kind, {}};
    r.r[0] = LayoutBox(e);
    r.r[1] = dim_ == 0 ? LineAbove(e) : LineLeft(e);
    return r;
  }
  // The extent across of a recorded icon, as span_ holds it.
  std::pair<long long, long long> SpanOf(const PhaseRecord& r) const {
    const LayoutRect& box = r.r[0];
    const LayoutRect& before = r.r[1];
    const int a = dim_ == 0 ? box.t : box.l, b = dim_ == 0 ? box.b : box.r;
    long long lo = std::min(a, b), hi = std::max(a, b);
    if (before.valid) {
      const int c = dim_ == 0 ? before.t : before.l, d = dim_ == 0 ? before.b : before.r;
      lo = std::min<long long>(lo, std::min(c, d));
      hi = std::max<long long>(hi, std::max(c, d));
    }
    return {lo, hi};
  }

  // The heads whose gap may differ from what the phase last finished with
  // (see PhaseRecord), when it can tell: a head's gap comes from the icons of
  // its line and the icons before it that meet them across, so it stays as
  // it was (a unit or less, or none) unless one of those has a changed
  // record or is gone. The candidates are the heads of the lines with such
  // an icon, and of the lines meeting such an icon across (where it stands
  // now, and where it stood). False when the memo cannot be used.
  bool Seed(const PhaseMemo& m, std::vector<int>& candidates) {
    if (!m.valid || m.unit != U_ || plain_ || !extraHeads_.empty()) return false;
    const int n = ord_.Size();
    std::vector<int> changed, oldAt;
    std::vector<const PhaseRecord*> old;
    Differences(m, now_, ord_, changed, old, oldAt);
    candidates.clear();
    isCandidate_.assign(size_t(n), 0);
    std::vector<std::pair<long long, long long>> spans;
    // The least key of an icon changed or gone, where it stands now or stood.
    std::pair<int, int> first{INT_MAX, INT_MAX};
    for (int i : changed) {
      AddCandidate(headOf_[size_t(i)], candidates);
      spans.push_back(span_[size_t(i)]);
      first = std::min(first, KeyOf(now_[size_t(i)]));
    }
    for (size_t k = 0; k < old.size(); ++k) {
      const PhaseRecord* r = old[k];
      if (r->head) AddCandidate(ord_.Index(r->head), candidates);
      first = std::min(first, KeyOf(*r));
      // An icon still there is among the changed ones, with its extent now.
      const auto span = SpanOf(*r);
      if (oldAt[k] < 0 || span != span_[size_t(oldAt[k])]) spans.push_back(span);
    }
    // A head before every icon changed or gone, now and then, with no such
    // icon on its line, has the same icons before it as then, each with its
    // record as it was: its gap is as it was.
    ForMeeting(spans, [&](int c) {
      const int h = headOf_[size_t(c)];
      if (h >= 0 && KeyOf(now_[size_t(h)]) >= first) AddCandidate(h, candidates);
    });
    return true;
  }
  // A record's or an icon's place in the phase's order, but for the list
  // place (which breaks ties).
  std::pair<int, int> KeyOf(const PhaseRecord& r) const {
    return dim_ == 0 ? std::make_pair(r.x, r.y) : std::make_pair(r.y, r.x);
  }
  std::pair<int, int> KeyOf(const Icon* e) const {
    return dim_ == 0 ? std::make_pair(e->X, e->Y) : std::make_pair(e->Y, e->X);
  }
  void AddCandidate(int h, std::vector<int>& candidates) {
    if (h < 0 || !IsHead(h) || isCandidate_[size_t(h)]) return;
    isCandidate_[size_t(h)] = 1;
    candidates.push_back(h);
  }
  std::vector<char> isCandidate_;
  std::vector<PhaseRecord> now_;  // the records as Seed found them

  // Sorts extents by their first ends (those with the same first end in any
  // order): by the digits of the first end past the least one, at most
  // eleven bits at a time, when they span less than 2^32; else by comparison.
  void SortByStart(std::vector<std::pair<long long, long long>>& spans) const {
    if (spans.size() < 256) {
      std::sort(spans.begin(), spans.end());
      return;
    }
    long long lo = LLONG_MAX, hi = LLONG_MIN;
    for (const auto& r : spans) {
      lo = std::min(lo, r.first);
      hi = std::max(hi, r.first);
    }
    if (hi - lo < 0 || uint64_t(hi - lo) >= (uint64_t(1) << 32)) {
      std::sort(spans.begin(), spans.end());
      return;
    }
    int bits = 1;
    while (bits < 32 && (uint64_t(hi - lo) >> bits) != 0) ++bits;
    const int passes = (bits + 10) / 11, digit = (bits + passes - 1) / passes;
    const uint64_t mask = (uint64_t(1) << digit) - 1;
    sortScratch_.resize(spans.size());
    std::vector<int>& count = sortCount_;
    for (int pass = 0; pass < passes; ++pass) {
      const int shift = pass * digit;
      count.assign(size_t(mask) + 1, 0);
      for (const auto& r : spans) ++count[size_t((uint64_t(r.first - lo) >> shift) & mask)];
      int at = 0;
      for (int& c : count) {
        const int here = c;
        c = at;
        at += here;
      }
      for (const auto& r : spans) sortScratch_[size_t(count[size_t((uint64_t(r.first - lo) >> shift) & mask)]++)] = r;
      spans.swap(sortScratch_);
    }
  }
  mutable std::vector<std::pair<long long, long long>> sortScratch_;
  mutable std::vector<int> sortCount_;
  mutable int walks_ = 0;  // walks of ForMeeting made without the bins

  // Calls f for every icon whose extent across meets one of `spans` (an icon
  // may come more than once): through the bins when they hold fewer than the
  // whole list, else in one walk over the list against the spans merged.
  // The bins are not made for the first few questions: a walk costs a
  // small part of the pass that makes them, and most phases after an edit
  // ask only once or twice.
  template <class F>
  void ForMeeting(std::vector<std::pair<long long, long long>>& spans, F f) const {
    const int n = ord_.Size();
    const auto clampInt = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    constexpr int kWalksFirst = 8;
    long long near = n;
    if (bins_.Made() || ++walks_ > kWalksFirst) {
      near = 0;
      for (const auto& [lo, hi] : spans) {
        const long long count = bins_.Count(clampInt(lo), clampInt(hi));
        near = count >= n - near ? n : near + count;
      }
    }
    if (near < n) {
      for (const auto& span : spans) {
        // Plain names: a lambda cannot capture a structured binding.
        const long long lo = span.first, hi = span.second;
        bins_.ForEach(clampInt(lo), clampInt(hi), [&](int c) {
          if (span_[size_t(c)].first <= hi && lo <= span_[size_t(c)].second) f(c);
        });
      }
      return;
    }
    SortByStart(spans);
    size_t k = 0;
    for (const auto& r : spans) {
      if (r.first > r.second) continue;  // meets nothing
      if (k > 0 && r.first <= spans[k - 1].second) spans[k - 1].second = std::max(spans[k - 1].second, r.second);
      else spans[k++] = r;
    }
    spans.resize(k);
    for (int c = 0; c < n; ++c) {
      const auto [lo, hi] = span_[size_t(c)];
      const auto it = std::lower_bound(spans.begin(), spans.end(), lo,
                                       [](const std::pair<long long, long long>& r, long long v) { return r.second < v; });
      if (it != spans.end() && it->first <= hi) f(c);
    }
  }

  // The moves of the phase from the candidates on: the first of them (in
  // the phase's order) whose gap is more than a unit moves, exactly the head
  // the whole search would find, since every other head has a gap of a unit
  // or less (or none). After a move the candidates are those whose gap it
  // may have changed: the heads of the moved lines and of every line meeting
  // a moved icon across; those looked at and found in place drop out.
  bool RunFrom(std::vector<int> candidates, long long& moves) {
    bool moved = false;
    const int n = ord_.Size();
    std::vector<Icon*> line;
    std::vector<int> touched;
    std::vector<char> mark(size_t(n), 0);
    std::vector<std::pair<long long, long long>> spans;
    // The candidates in the phase's order, sorted once: a move reorders
    // only the icons of the moved line, whose head moves back and stays
    // first, so the new candidates of each move are sorted on their own
    // and merged in.
    const auto before = [this](int a, int b) { return ord_.Pos(a) < ord_.Pos(b); };
    std::sort(candidates.begin(), candidates.end(), before);
    std::vector<int> fresh, merged;
    const auto add = [&](int h) { AddCandidate(h, fresh); };
    size_t k = 0;  // candidates[0 .. k) are looked at and gone
    for (moves = 0; moves < kMaxMoves; ++moves) {
      int chosen = -1, chosenGap = 0;
      for (; k < candidates.size(); ++k) {
        const int i = candidates[k];
        const int gap = Held(i) ? U_ : Gap(ord_.Pos(i), i);
        if (gap != kNoGap && gap > U_) {
          chosen = i;
          chosenGap = gap;
          break;
        }
        isCandidate_[size_t(i)] = 0;
      }
      if (chosen < 0) break;
      Icon* H = ic_[size_t(chosen)];
      CollectLine(H, dim_ == 0 ? dDown : dRight, dim_ == 0 ? dUp : dLeft, line);
      // The least key of a moved icon, where it stood or stands.
      std::pair<int, int> first{INT_MAX, INT_MAX};
      for (const Icon* e : line) first = std::min(first, KeyOf(e));
      if (dim_ == 0) {
        SetLineX(H, H->X - chosenGap + U_);
        moved = true;
      } else {
        SetLineY(H, H->Y - chosenGap + U_);
        if (H->Kind != ikAddress) moved = true;
      }
      for (const Icon* e : line) first = std::min(first, KeyOf(e));
      touched.clear();
      bool outside = false;
      for (Icon* e : line) {
        const int i = ord_.Index(e);
        if (i < 0) {
          outside = true;
        } else if (!mark[size_t(i)]) {
          mark[size_t(i)] = 1;
          touched.push_back(i);
        }
      }
      for (int t : touched) mark[size_t(t)] = 0;
      ord_.Reposition(touched);
      fresh.clear();
      if (outside) {
        for (int h = 0; h < n; ++h) add(h);
      } else {
        spans.clear();
        for (int t : touched) {
          add(headOf_[size_t(t)]);
          spans.push_back(span_[size_t(t)]);
        }
        // A head before every moved icon, where it stood and where it
        // stands, had none of them before it, then or now: its gap stays.
        ForMeeting(spans, [&](int c) {
          const int h = headOf_[size_t(c)];
          if (h >= 0 && KeyOf(ic_[size_t(h)]) >= first) add(h);
        });
      }
      std::sort(fresh.begin(), fresh.end(), before);
      merged.resize(candidates.size() - k + fresh.size());
      std::merge(candidates.begin() + std::ptrdiff_t(k), candidates.end(), fresh.begin(), fresh.end(), merged.begin(),
                 before);
      candidates.swap(merged);
      k = 0;
    }
    if (moves == kMaxMoves) ed_.edit.LayoutLimitReached = true;
    return moved;
  }

  // Held heads: a head's gap is the smallest over the pairs of an icon C of
  // its line and an icon O before the head that meets C across; when one
  // such pair is found at a unit or less, so is the gap, and the head stays
  // where it is, whatever else lies before it. The pair that last held a
  // head is kept for the next run and asked first; most heads that a change
  // reaches (all the rows below an insertion in a column) moved together
  // with their pair and are still held by it. The pair is looked up by its
  // icons' addresses among the phase's icons and measured as they stand
  // now, so a pair that no longer holds only costs the search.
  void LoadHolders() {
    holder_.assign(ic_.size(), {nullptr, nullptr});
    for (const auto& [head, c, o] : MemoryOf(ic_)->holders[dim_]) {
      const int h = ord_.Index(head);
      if (h >= 0) holder_[size_t(h)] = {c, o};
    }
  }
  void SaveHolders() const {
    auto& out = MemoryOf(ic_)->holders[dim_];
    out.clear();
    for (size_t h = 0; h < holder_.size(); ++h)
      if (holder_[h].first) out.push_back({ic_[h], holder_[h].first, holder_[h].second});
  }
  bool Held(int i) const {
    if (holder_.empty() || !holder_[size_t(i)].first) return false;
    const int c = ord_.Index(holder_[size_t(i)].first), o = ord_.Index(holder_[size_t(i)].second);
    if (c < 0 || o < 0 || headOf_[size_t(c)] != i || ord_.Pos(o) >= ord_.Pos(i)) return false;
    if (span_[size_t(c)].second < span_[size_t(o)].first || span_[size_t(c)].first > span_[size_t(o)].second)
      return false;
    const Icon* C = ic_[size_t(c)];
    const Icon* O = ic_[size_t(o)];
    return (dim_ == 0 ? GapLeftOf(C, O, kNoGap) : GapAbove(C, O, kNoGap)) <= U_;
  }
  // Per head (by index): the pair of icons that last held it (see Held);
  // empty while the layout keeps no memory.
  mutable std::vector<std::pair<const Icon*, const Icon*>> holder_;

  // Every head looked at, from the first on.
  bool RunAll(long long* madeMoves = nullptr) {
    bool moved = false;
    const int n = ord_.Size();
    settled_ = Settled();
    // After a move only the heads whose lines meet the moved icons across
    // can change their gap; the other heads before the moved one were found
    // in place and stay so. The search goes on after the moved head.
    int scanFrom = 0;
    std::vector<int> recheck;
    std::vector<Icon*> line;
    std::vector<int> touched;
    std::vector<char> mark(n, 0);
    long long moves = 0;
    for (; moves < kMaxMoves; ++moves) {
      int best = n, bestGap = 0;
      for (int i : recheck) {
        const int h = ord_.Pos(i);
        if (h >= best) continue;
        const int gap = Held(i) ? U_ : Gap(h, i);
        if (gap != kNoGap && gap > U_) {
          best = h;
          bestGap = gap;
        }
      }
      for (int h = scanFrom; h < best; ++h) {
        const int i = ord_.At(h);
        if (IsHead(i)) {
          const int gap = Held(i) ? U_ : Gap(h, i);
          if (gap != kNoGap && gap > U_) {
            best = h;
            bestGap = gap;
            break;
          }
        }
      }
      if (best == n) break;
      const int headIndex = ord_.At(best);
      Icon* H = ic_[headIndex];
      if (dim_ == 0) {
        CollectLine(H, dDown, dUp, line);
        SetLineX(H, H->X - bestGap + U_);
        moved = true;
      } else {
        CollectLine(H, dRight, dLeft, line);
        SetLineY(H, H->Y - bestGap + U_);
        if (H->Kind != ikAddress) moved = true;
      }
      touched.clear();
      bool outside = false;
      for (Icon* e : line) {
        const int i = ord_.Index(e);
        if (i < 0) {
          outside = true;
        } else if (!mark[i]) {
          mark[i] = 1;
          touched.push_back(i);
        }
      }
      // The first icon after the moved head that stays in place.
      int next = -1;
      for (int p = best + 1; p < n && next < 0; ++p)
        if (!mark[ord_.At(p)]) next = ord_.At(p);
      ord_.Reposition(touched);
      recheck.clear();
      if (plain_ || outside) {
        scanFrom = 0;  // lines reach beyond the scheme: look at everything again
      } else {
        scanFrom = next < 0 ? n : ord_.Pos(next);
        auto add = [&](int h) {
          if (h >= 0 && ord_.Pos(h) < scanFrom && !mark[h]) {
            mark[h] = 2;
            recheck.push_back(h);
          }
        };
        auto addHeads = [&](int c) {
          add(headOf_[c]);
          for (const auto& [k, h] : extraHeads_)
            if (k == c) add(h);
        };
        // The heads of lines meeting a moved icon across, unless the chart
        // is settled: there no head before the moved one can change its gap
        // (see Settled).
        if (!settled_) RecheckMeeting(touched, addHeads);
        for (int t : touched)
          if (IsHead(t)) recheck.push_back(t);  // the moved heads themselves
      }
      for (int t : touched) mark[t] = 0;
      for (int h : recheck) mark[h] = 0;
    }
    if (moves == kMaxMoves) ed_.edit.LayoutLimitReached = true;
    if (madeMoves) *madeMoves = moves;
    return moved;
  }

 private:
  struct LineRange {
    Icon* const* b;
    Icon* const* e;
    Icon* const* begin() const { return b; }
    Icon* const* end() const { return e; }
  };
  bool IsHead(int i) const { return lineBegin_[i + 1] > lineBegin_[i]; }
  int SpanLo(int i) const { return int(std::clamp<long long>(span_[i].first, INT_MIN, INT_MAX)); }
  int SpanHi(int i) const { return int(std::clamp<long long>(span_[i].second, INT_MIN, INT_MAX)); }
  std::vector<std::pair<int, int>> binSpans_;
  AcrossBins bins_;
  static constexpr int kNearScan = 64;  // positions searched one by one before the bins
  LineRange Line(int i) const { return {lineFlat_.data() + lineBegin_[i], lineFlat_.data() + lineBegin_[i + 1]}; }
  // The gap of the line headed by icon i at position h; any value of at most
  // one unit stands for all such values.
  int Gap(int h, int i) const {
    const auto line = Line(i);
    long long nearMin = LLONG_MAX;  // the smallest near edge of the line
    long long spanLo = LLONG_MAX, spanHi = LLONG_MIN;  // the line's extent across
    lineSpans_.clear();
    for (const Icon* c : line) {
      long long lo, hi;  // this icon's extent across
      if (dim_ == 0) {
        nearMin = std::min<long long>(nearMin, c->BoxLeft());
        if (c->Up) nearMin = std::min<long long>(nearMin, c->X);
        lo = std::min(c->BoxTop(), c->BoxBottom());
        hi = std::max(c->BoxTop(), c->BoxBottom());
        if (c->Up) {
          const int a = c->Up->BoxBottom() + 1, b = c->BoxTop() - 1;
          lo = std::min<long long>(lo, std::min(a, b));
          hi = std::max<long long>(hi, std::max(a, b));
        }
      } else {
        nearMin = std::min<long long>(nearMin, c->BoxTop());
        if (c->Left) nearMin = std::min<long long>(nearMin, c->Y);
        lo = std::min(c->BoxLeft(), c->BoxRight());
        hi = std::max(c->BoxLeft(), c->BoxRight());
        if (c->Left) {
          const int a = c->Left->BoxRight() + 1, b = c->BoxLeft() - 1;
          lo = std::min<long long>(lo, std::min(a, b));
          hi = std::max<long long>(hi, std::max(a, b));
        }
      }
      // An icon whose extent misses the other's finds no gap to it.
      lineSpans_.push_back({lo, hi});
      spanLo = std::min(spanLo, lo);
      spanHi = std::max(spanHi, hi);
    }
    // The gaps of the line's icons to O, whose extent across is [lo, hi].
    const auto gapTo = [&](const Icon* O, long long lo, long long hi, int gap) {
      size_t j = 0;
      for (const Icon* c : line) {
        const auto& [clo, chi] = lineSpans_[j++];
        if (chi < lo || clo > hi) continue;
        gap = dim_ == 0 ? GapLeftOf(c, O, gap) : GapAbove(c, O, gap);
        if (gap <= U_) {
          if (!holder_.empty()) holder_[size_t(i)] = {c, O};
          return gap;
        }
      }
      return gap;
    };
    int gap = kNoGap;
    const int spanLoInt = int(std::clamp<long long>(spanLo, INT_MIN, INT_MAX));
    const int spanHiInt = int(std::clamp<long long>(spanHi, INT_MIN, INT_MAX));
    for (int o = h - 1; o >= 0; --o) {
      // The bins are made only when the searches have gone far back over
      // more icons in all than that pass costs.
      if (o == h - 1 - kNearScan && (bins_.Made() || farSteps_ > 8LL * ord_.Size()) &&
          bins_.Count(spanLoInt, spanHiInt) < o / 4) {
        // Far back: the icons there that meet the line across, found
        // through the bins and taken in the same order.
        std::vector<int>& far = far_;
        far.clear();
        bins_.ForEach(spanLoInt, spanHiInt, [&](int k) {
          const int p = ord_.Pos(k);
          if (p <= o && span_[k].second >= spanLo && span_[k].first <= spanHi) far.push_back(p);
        });
        // Taken off a heap, the latest first: the walk mostly stops after
        // a few of them.
        std::make_heap(far.begin(), far.end());
        for (int last = -1; !far.empty();) {
          const int p = far.front();
          std::pop_heap(far.begin(), far.end());
          far.pop_back();
          if (p == last) continue;  // an icon in several bins
          last = p;
          const Icon* O = ic_[ord_.At(p)];
          if (nearMin - ((dim_ == 0 ? O->X : O->Y) + maxFar_) >= gap) break;
          const int k = ord_.At(p);
          gap = gapTo(O, span_[k].first, span_[k].second, gap);
          if (gap <= U_) return gap;
        }
        return gap;
      }
      const Icon* O = ic_[ord_.At(o)];
      const long long oc = dim_ == 0 ? O->X : O->Y;
      if (nearMin - (oc + maxFar_) >= gap) break;
      if (o < h - 1 - kNearScan) ++farSteps_;
      // The other's extent across must meet the line's.
      long long lo, hi;
      if (dim_ == 0) {
        lo = std::min(O->BoxTop(), O->BoxBottom());
        hi = std::max(O->BoxTop(), O->BoxBottom());
        if (O->Up) {
          const int a = O->Up->BoxBottom() + 1, b = O->BoxTop() - 1;
          lo = std::min<long long>(lo, std::min(a, b));
          hi = std::max<long long>(hi, std::max(a, b));
        }
      } else {
        lo = std::min(O->BoxLeft(), O->BoxRight());
        hi = std::max(O->BoxLeft(), O->BoxRight());
        if (O->Left) {
          const int a = O->Left->BoxRight() + 1, b = O->BoxLeft() - 1;
          lo = std::min<long long>(lo, std::min(a, b));
          hi = std::max<long long>(hi, std::max(a, b));
        }
      }
      if (hi < spanLo || lo > spanHi) continue;
      gap = gapTo(O, lo, hi, gap);
      if (gap <= U_) return gap;
    }
    return gap;
  }

  Editor& ed_;
  std::vector<Icon*>& ic_;
  int dim_;
  int U_;
  Ordering ord_;
  // The line of each head, head first: lineFlat_[lineBegin_[i] .. lineBegin_[i + 1]).
  std::vector<int> lineBegin_;
  std::vector<Icon*> lineFlat_;
  mutable std::vector<std::pair<long long, long long>> lineSpans_;  // scratch of Gap
  mutable std::vector<int> far_;                                    // scratch of Gap
  mutable long long farSteps_ = 0;  // icons Gap looked at one by one past kNearScan
  std::vector<std::pair<long long, long long>> span_;
  std::vector<int> headOf_;  // the head of the line an icon belongs to
  std::vector<std::pair<int, int>> extraHeads_;
  bool plain_;  // some line reaches an icon of another scheme
  bool settled_;  // see Settled()

  // Calls `addHeads` for every icon meeting a moved one across: through the
  // bins when they hold fewer than the whole list.
  template <class F>
  void RecheckMeeting(const std::vector<int>& touched, F addHeads) const {
    const int n = ord_.Size();
    long long near = 0;
    for (int t : touched) {
      const long long count = bins_.Count(SpanLo(t), SpanHi(t));
      near = count >= n - near ? n : near + count;  // no more than the whole list matters
    }
    if (near < n) {
      for (int t : touched)
        bins_.ForEach(SpanLo(t), SpanHi(t), [&](int c) {
          if (span_[c].first <= span_[t].second && span_[t].first <= span_[c].second) addHeads(c);
        });
      return;
    }
    for (int c = 0; c < n; ++c) {
      bool meets = false;
      for (int t : touched)
        if (span_[c].first <= span_[t].second && span_[t].first <= span_[c].second) {
          meets = true;
          break;
        }
      if (meets) addHeads(c);
    }
  }

  // A chart whose lines each stand at one coordinate, begin at their head
  // and run on across without turning back, every icon on one line at most,
  // and where no two lines at one coordinate meet across. There a moved head
  // stops a unit after everything before it that it meets, so it never gets
  // before another head whose line it meets; and no icon of its line stood
  // before a head that stands before it. The gaps of the heads before it
  // stay as they were.
  bool Settled() const {
    if (plain_ || !extraHeads_.empty()) return false;
    const int n = ord_.Size();
    const auto along = [this](const Icon* e) { return dim_ == 0 ? e->X : e->Y; };
    const auto across = [this](const Icon* e) { return dim_ == 0 ? e->Y : e->X; };
    for (int i = 0; i < n; ++i) {
      if (!IsHead(i)) continue;
      const Icon* prev = nullptr;
      for (const Icon* c : Line(i)) {
        if (along(c) != along(ic_[i])) return false;
        if (prev && across(c) <= across(prev)) return false;
        prev = c;
      }
    }
    // Lines at one coordinate, by the start of their extent across: none
    // may meet another's.
    struct Extent {
      int at;
      long long lo, hi;
      int line;
    };
    std::vector<Extent> extents(n);
    for (int k = 0; k < n; ++k)
      extents[k] = {along(ic_[k]), span_[k].first, span_[k].second, headOf_[k] >= 0 ? headOf_[k] : n + k};
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.at != b.at ? a.at < b.at : a.lo < b.lo; });
    long long hi1 = LLONG_MIN, hi2 = LLONG_MIN;  // the largest end so far, and that of any other line
    int line1 = -1;
    for (int p = 0; p < n; ++p) {
      const Extent& x = extents[p];
      if (p == 0 || x.at != extents[p - 1].at) {
        hi1 = hi2 = LLONG_MIN;
        line1 = -1;
      }
      if (x.lo <= (x.line == line1 ? hi2 : hi1)) return false;
      if (x.line == line1) {
        hi1 = std::max(hi1, x.hi);
      } else if (x.hi > hi1) {
        hi2 = hi1;
        hi1 = x.hi;
        line1 = x.line;
      } else {
        hi2 = std::max(hi2, x.hi);
      }
    }
    return true;
  }
  int maxFar_;  // largest far-edge offset (right or bottom) of any icon part
};

}  // namespace

namespace {

// A separation phase from rough positions, in parts. The one-pixel moves
// spend most of their time pushing lines that the solver has already settled,
// again and again, each time a line further back moves. Those lines are set
// aside instead, and the moves go on among the lines before them alone: the
// rule takes the last icon that pushes another, and a set-aside line only
// ever pushes lines after it, so the lines before move exactly as they would
// with it present, as long as it never comes to stand before one of them that
// it reaches. When the lines before are done, every set-aside part is solved
// behind everything before it, the last set aside first, and that condition
// is checked. False when some part cannot be vouched for: the positions are
// then what they were, and nothing else changed.
bool SeparateInParts(Editor& ed, std::vector<Icon*>& icons, int dim, long long& made) {
  // Moves between two looks for settled lines: short runs, since every
  // line pushed past the doubtful place is pushed on until the next look.
  constexpr long long kPartRun = 512;
  const int n = int(icons.size());
  std::vector<int> saved(n);
  for (int i = 0; i < n; ++i) saved[i] = dim == 0 ? icons[i]->X : icons[i]->Y;
  const long long madeBefore = made;
  const auto restore = [&]() {
    for (int i = 0; i < n; ++i) (dim == 0 ? icons[i]->X : icons[i]->Y) = saved[i];
    made = madeBefore;
    return false;
  };
  // part[i]: 0 while the icon takes part in the moves, k > 0 once set aside
  // as the k-th part.
  std::vector<int> part(n, 0);
  int parts = 0;
  std::vector<Icon*> active = icons;
  std::vector<char> clean;  // carried over to the next set of moves
  std::vector<int> coords;  // across, of every icon's parts: fixed in the phase
  long long budget = kPartRun;
  int tries = 0;
  for (bool done = false; !done;) {
    SeparatePhase phase(ed, active, dim);
    for (size_t a = 0; a < clean.size(); ++a)
      if (clean[a]) phase.SetClean(int(a));
    for (;;) {
      if (made >= kMaxMoves) return restore();
      bool finished = false;
      made += phase.Run(std::min(budget, kMaxMoves - made), finished);
      if (finished) {
        done = true;
        break;
      }
      if (++tries > 64) budget *= 2;
      SeparationSolver solver(active, dim, ed.doc.UnitSize);
      solver.Reuse(&phase.Order(), coords.empty() ? nullptr : &coords);
      if (!solver.Plan()) continue;
      if (coords.empty()) coords = solver.Coords();
      if (solver.Whole()) {
        solver.Apply();
        done = true;
        break;
      }
      const std::vector<char> settled = solver.SettledIcons();
      if (std::find(settled.begin(), settled.end(), 1) == settled.end()) continue;
      ++parts;
      tries = 0;
      budget = kPartRun;
      std::vector<Icon*> rest;
      clean.clear();
      for (int i = 0, a = 0; i < n; ++i) {
        if (part[i] != 0) continue;
        if (settled[size_t(a)]) {
          part[i] = parts;
        } else {
          rest.push_back(icons[i]);
          clean.push_back(phase.Clean(a));
        }
        ++a;
      }
      active.swap(rest);
      break;
    }
  }
  if (parts == 0) return true;
  // Rank 0 is done; the part set aside last comes next, and so on.
  std::vector<int> rank(n);
  for (int i = 0; i < n; ++i) rank[i] = part[i] == 0 ? 0 : parts + 1 - part[i];
  SeparationSolver solver(icons, dim, ed.doc.UnitSize, &rank);
  solver.Reuse(nullptr, coords.empty() ? nullptr : &coords);
  if (!solver.Plan() || !solver.Whole() || !solver.LowerRanksNeverPushed()) return restore();
  solver.Apply();
  return true;
}

// One phase of SeparateLines. Most edits need a few hundred one-pixel moves;
// a chart from rough positions needs millions: there the phase goes on in
// parts, and where that cannot be vouched for, the solver is asked for the
// end positions after ever longer runs of moves, which sort out what it
// declined.
bool SeparateAlong(Editor& ed, std::vector<Icon*>& icons, int dim) {
  PhaseMemo* memo = MemoOf(icons, 0, dim);
  OrderMemo* order = OrderMemoOf(icons, dim);
  SeparatePhase phase(ed, icons, dim, order);
  bool solved = false;
  if (memo) {
    if (phase.Seed(*memo)) phase.SolveFromChanges(solved);
    memo->valid = false;
  }
  long long made = 0, budget = 4096;
  int tries = 0;
  bool finished = false;
  made += phase.Run(budget, finished);
  if (finished) {
    if (memo) phase.Remember(*memo, *order, made == 0);
    return made > 0 || solved;
  }
  if (SeparateInParts(ed, icons, dim, made)) return true;
  while (made < kMaxMoves) {
    bool solverMoved = false, whole = false;
    if (SeparationSolver(icons, dim, ed.doc.UnitSize).Solve(solverMoved, whole)) {
      if (whole) return true;
      if (solverMoved) phase.Refresh();
    }
    if (++tries > 64) budget *= 2;
    made += phase.Run(std::min(budget, kMaxMoves - made), finished);
    if (finished) return true;
  }
  ed.edit.LayoutLimitReached = true;
  return true;
}

}  // namespace

void SetLayoutMemory(bool on) { gUseMemory = on; }

bool SeparateLines(Editor& ed, std::vector<Icon*>& icons, int dim) { return SeparateAlong(ed, icons, dim); }

bool CompactLines(Editor& ed, std::vector<Icon*>& icons, int dim) { return CompactPhase(ed, icons, dim).Run(); }

}  // namespace vlm
