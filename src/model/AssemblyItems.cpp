/*
 * Reads and writes assembly items, pads an icon's assembly entries up to the two leading slots,
 * and builds lookup tables by identifier for icons, schemes and scheme heads in one pass over the
 * document.
 */
#include "model/AssemblyItems.h"

#include <limits>

#include "model/CommaList.h"
#include "model/Model.h"

namespace vlm {

bool ParseAssemblyItem(const QString& entry, AssemblyItem* item) {
  qsizetype b = 0, e = entry.size();
  while (b < e && entry[b].unicode() <= 32) ++b;
  while (e > b && entry[e - 1].unicode() <= 32) --e;
  if (b == e) return false;
  // 10 x the largest identifier + 9 has 11 digits; leading zeros are harmless.
  uint64_t v = 0;
  // Digits accumulate in 64 bits, and the check after each digit stops as soon as the identifier
  // part exceeds 32 bits, long before the sum could overflow; for example, "123" gives id 12 and
  // selector 3.
  for (qsizetype i = b; i < e; ++i) {
    const char16_t c = entry[i].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
    if (v / 10 > std::numeric_limits<uint32_t>::max()) return false;
  }
  if (item) {
    item->id = uint32_t(v / 10);
    item->selector = int(v % 10);
  }
  return true;
}

QString AssemblyItemText(const AssemblyItem& item) { return QString::number(uint64_t(item.id) * 10 + uint64_t(item.selector)); }

QStringList AssemblyEntries(const Icon* icon) {
  QStringList entries = DecodeCommaList(icon->AssemblyData);
  while (entries.size() < kFirstAssemblyItem) entries << QString();
  return entries;
}


}  // namespace vlm

#include "model/Editor.h"

namespace vlm {

AssemblyObjects::AssemblyObjects(const SheetDocument& doc) {
  for (const auto& e : doc.IconList) {
    // Only the first icon per identifier and the first head per scheme are kept, in IconList
    // order.
    if (!icons_.contains(e->Id)) icons_.insert(e->Id, e.get());
    if (e->SchemeHead && e->Owner && !heads_.contains(e->Owner)) heads_.insert(e->Owner, e.get());
  }
  for (const auto& s : doc.SchemeList)
    if (!schemes_.contains(s->Id)) schemes_.insert(s->Id, s.get());
}

}  // namespace vlm
