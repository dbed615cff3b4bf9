#pragma once
// The entries of a text assembly icon's AssemblyData: entry 0 the output file,
// entry 1 the command line, entries 2 onwards the assembly items. An item is
// the decimal number 10 x identifier + selector; identifier 0 is the sheet.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vlm {

struct Icon;

// The first assembly item's entry index.
constexpr int kFirstAssemblyItem = 2;

// Selectors of an item: which text of the sheet, a scheme or an icon.
enum AssemblySelector : int {
  // The sheet and schemes.
  asMgmtNote = 0,
  asAlgNote = 1,
  asCodeNote = 2,
  // Icons.
  asIconIdent = 0,
  asIconText1 = 1,
  asIconText2 = 2,
  asIconMgmtNote = 3,
  asIconAlgNote = 4,
  asIconCodeNote = 5,
  asIconAssembly = 6,
};

struct AssemblyItem {
  uint32_t id = 0;   // 0: the sheet
  int selector = 0;  // 0 .. 9
};

// An item as written in a sheet: decimal digits only (blanks around them do
// not count). Anything else, or a number too large for an identifier, is no
// item (false) and names nothing.
bool ParseAssemblyItem(const QString& entry, AssemblyItem* item);
QString AssemblyItemText(const AssemblyItem& item);

// The entries of the icon's AssemblyData, with empty ones added up to the
// output file and the command.
QStringList AssemblyEntries(const Icon* icon);

}  // namespace vlm

#include <QHash>

namespace vlm {

class SheetDocument;
struct Scheme;

// The objects assembly items name, looked up by identifier: built once for a
// whole line, so that a long line costs no search per item.
class AssemblyObjects {
 public:
  explicit AssemblyObjects(const SheetDocument& doc);
  // The first icon of IconList with the identifier, or nullptr.
  Icon* IconById(uint32_t id) const { return icons_.value(id, nullptr); }
  // The scheme of SchemeList with the identifier, or nullptr.
  Scheme* SchemeById(uint32_t id) const { return schemes_.value(id, nullptr); }
  // The scheme's first icon marked as its head, or nullptr.
  Icon* HeadOf(const Scheme* s) const { return heads_.value(s, nullptr); }

 private:
  QHash<uint32_t, Icon*> icons_;
  QHash<uint32_t, Scheme*> schemes_;
  QHash<const Scheme*, Icon*> heads_;
};

}  // namespace vlm
