/*
 * Turns kind codes into display text: icon names and text prefixes come from each kind's traits
 * row, scheme names from a fixed switch.
 */
#include "model/Kinds.h"

namespace vlm {

// A code outside 3..32 reads the no-kind row, so the result is empty.
QString IconKindName(int kind) { return QString::fromUtf8(TraitsOf(kind).name); }
QString IconText1Prefix(int kind) { return QString::fromUtf8(TraitsOf(kind).text1); }
QString IconText2Prefix(int kind) { return QString::fromUtf8(TraitsOf(kind).text2); }

QString SchemeKindName(int kind) {
  switch (kind) {
    case skPrimitive: return QStringLiteral("Примитив");
    case skSilhouette: return QStringLiteral("Силуэт");
    case skGnome: return QStringLiteral("Гном");
  }
  // Any other scheme kind gets an empty name.
  return QString();
}

}  // namespace vlm
