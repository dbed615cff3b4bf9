/*
 * Sets up the document's fonts and answers scheme lookups over its lists: SchemeIndex scans
 * SchemeList, and SchemeIcons filters IconList or, while a SchemeIconsIndexHold is alive, reads a
 * per-scheme index that is rebuilt whenever the list's generation or size has moved.
 */
#include "model/SheetDocument.h"

namespace vlm {

SheetDocument::SheetDocument() {
  DefaultFont = QFont(QStringLiteral("Arial"));
  DefaultFont.setPixelSize(13);
  GraphicsFont = DefaultFont;
}

SheetDocument::~SheetDocument() {
  // Links are plain pointers; the lists own everything and go together.
  IconList.clear();
  IconListChanged();
  SchemeList.clear();
}

int SheetDocument::SchemeIndex(const Scheme* s) const {
  for (size_t i = 0; i < SchemeList.size(); ++i)
    if (SchemeList[i].get() == s) return int(i);
  return -1;
}

std::vector<Icon*> SheetDocument::SchemeIcons(const Scheme* s) const {
  if (indexHeld_) {
    // The size is checked beside the generation, so an add or removal that skipped IconListChanged
    // still forces a rebuild.
    if (!indexMade_ || indexGeneration_ != iconListGeneration_ || indexSize_ != IconList.size()) {
      schemeIconsIndex_.clear();
      for (const auto& e : IconList) schemeIconsIndex_[e->Owner].push_back(e.get());
      indexMade_ = true;
      indexGeneration_ = iconListGeneration_;
      indexSize_ = IconList.size();
    }
    const auto it = schemeIconsIndex_.find(s);
    return it == schemeIconsIndex_.end() ? std::vector<Icon*>() : it->second;
  }
  std::vector<Icon*> out;
  for (const auto& e : IconList)
    if (e->Owner == s) out.push_back(e.get());
  return out;
}

}  // namespace vlm
