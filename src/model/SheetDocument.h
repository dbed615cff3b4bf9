#pragma once
// The document part of the editor state: the open sheet with its schemes and
// icons, the graphics font and the size units it is laid out in, and the
// index of icons by scheme that a layout over the whole sheet holds.
#include <QFont>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/Model.h"

namespace vlm {

using IconPtr = std::unique_ptr<Icon>;
using SchemePtr = std::unique_ptr<Scheme>;

class SheetDocument {
 public:
  SheetDocument();
  ~SheetDocument();
  SheetDocument(const SheetDocument&) = delete;
  SheetDocument& operator=(const SheetDocument&) = delete;

  std::unique_ptr<Sheet> CurrentSheet;   // nullptr when no sheet is open
  std::vector<SchemePtr> SchemeList;   // creation order = file order
  std::vector<IconPtr> IconList;       // creation order = file order
  QFont DefaultFont;                   // Arial 13 px, Russian character set
  QFont GraphicsFont;                  // the sheet's graphics font
  // Stored with the graphics font in the sheet file; Qt fonts carry neither.
  int GraphicsCharset = 204;           // character set number (204 Russian)
  int GraphicsPitch = 0;               // 0 default, 1 variable, 2 fixed

  // Size units, from the graphics font (ApplyGraphicsFont).
  int UnitSize = 21;
  int HalfUnit = 11;
  int TextPadding = 3;

  // Index of a scheme in its list, or -1.
  int SchemeIndex(const Scheme* s) const;
  // The icons of a scheme, in IconList order.
  std::vector<Icon*> SchemeIcons(const Scheme* s) const;

  // Whatever adds icons to IconList, takes them out or reorders it says so.
  void IconListChanged() { ++iconListGeneration_; }

  // The identifiers not in use up to the largest one in use, known since
  // NewId's last scan: NewId then answers without reading every icon. The
  // creation of an icon or scheme keeps the knowledge (IdTaken); any change
  // of the lists forgets it. Whatever gives a listed object another
  // identifier by hand (not by creating it) calls IdsChanged.
  bool IdsKnown() const {
    return idsKnown_ && idsGeneration_ == iconListGeneration_ && idsIcons_ == IconList.size() &&
           idsSchemes_ == SchemeList.size();
  }
  // The smallest free identifier, while IdsKnown.
  uint32_t KnownNewId() const { return freeIds_.empty() ? largestId_ + 1 : freeIds_.back(); }
  // `freeDescending`: every identifier from 1 to `largest` not in use, largest first.
  void NoteIds(std::vector<uint32_t> freeDescending, uint32_t largest) const {
    freeIds_ = std::move(freeDescending);
    largestId_ = largest;
    KeyIds();
  }
  // An object with the identifier KnownNewId gave was just added.
  void IdTaken(uint32_t id) const {
    if (!freeIds_.empty() && freeIds_.back() == id) {
      freeIds_.pop_back();
    } else if (freeIds_.empty() && id == largestId_ + 1 && id != 0) {
      largestId_ = id;
    } else {
      idsKnown_ = false;
      return;
    }
    KeyIds();
  }
  void IdsChanged() { idsKnown_ = false; }
  // While a layout runs over the whole sheet, SchemeIcons answers from the
  // icons of every scheme gathered in one walk, made again whenever the
  // list changed, instead of walking the whole list for every scheme.
  class SchemeIconsIndexHold {
   public:
    explicit SchemeIconsIndexHold(SheetDocument& doc) : doc_(doc), was_(doc.indexHeld_) { doc.indexHeld_ = true; }
    ~SchemeIconsIndexHold() {
      doc_.indexHeld_ = was_;
      if (!was_) {
        doc_.schemeIconsIndex_.clear();
        doc_.indexMade_ = false;
      }
    }
    SchemeIconsIndexHold(const SchemeIconsIndexHold&) = delete;
    SchemeIconsIndexHold& operator=(const SchemeIconsIndexHold&) = delete;

   private:
    SheetDocument& doc_;
    bool was_;
  };

 private:
  uint64_t iconListGeneration_ = 0;
  void KeyIds() const {
    idsKnown_ = true;
    idsGeneration_ = iconListGeneration_;
    idsIcons_ = IconList.size();
    idsSchemes_ = SchemeList.size();
  }
  mutable bool idsKnown_ = false;
  mutable std::vector<uint32_t> freeIds_;
  mutable uint32_t largestId_ = 0;
  mutable uint64_t idsGeneration_ = 0;
  mutable size_t idsIcons_ = 0;
  mutable size_t idsSchemes_ = 0;
  bool indexHeld_ = false;
  mutable bool indexMade_ = false;
  mutable uint64_t indexGeneration_ = 0;
  mutable size_t indexSize_ = 0;
  mutable std::unordered_map<const Scheme*, std::vector<Icon*>> schemeIconsIndex_;
};

}  // namespace vlm
