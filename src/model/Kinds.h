#pragma once
#include <QString>
#include <cstdint>

namespace vlm {

// Icon kinds, codes 3 to 32 as they stand in sheet files.
enum IconKind : uint8_t {
  ikNode = 3,
  ikHeader = 4,
  ikEnd = 5,
  ikAction = 6,
  ikInsertion = 7,
  ikQuestion = 8,
  ikChoice = 9,
  ikCase = 10,
  ikComment = 11,
  ikInput = 12,
  ikOutput = 13,
  ikShelf = 14,
  ikParallel = 15,
  ikForBegin = 16,
  ikForEnd = 17,
  ikPause = 18,
  ikTimerStart = 19,
  ikPeriod = 20,
  ikBranch = 21,
  ikAddress = 22,
  ikTimerSync = 23,
  ikParameters = 24,
  ikLeftComment = 25,
  ikRightComment = 26,
  ikPointer = 27,
  ikMnemo = 28,
  ikComment2 = 29,
  ikText = 30,
  ikFramedText = 31,
  ikTextAssembly = 32,
};

constexpr int ikFirst = ikNode;
constexpr int ikLast = ikTextAssembly;
inline bool IsIconKind(int k) { return k >= ikFirst && k <= ikLast; }

// Scheme kinds.
enum SchemeKind : uint8_t { skPrimitive = 0, skSilhouette = 1, skGnome = 2 };

// Link directions; the opposite of d is (d + 2) mod 4.
enum Dir : int { dLeft = 0, dUp = 1, dRight = 2, dDown = 3 };
inline int Opposite(int d) { return (d + 2) % 4; }

// Display name of an icon kind ("Действие", ...); empty for a kind outside 3..32.
QString IconKindName(int kind);
// Prefix of the initial Text1 / Text2 of a new icon (empty when the kind has none).
QString IconText1Prefix(int kind);
QString IconText2Prefix(int kind);
// Kinds 12..15 carry a second, lower text.
inline bool HasTwoTexts(int kind) { return kind >= ikInput && kind <= ikParallel; }
// Kinds 20 and 23..32 start at their anchor and extend 6 units to the right.
inline bool StartsAtAnchor(int kind) { return kind == ikPeriod || (kind >= ikTimerSync && kind <= ikTextAssembly); }

// "Примитив", "Силуэт", "Гном".
QString SchemeKindName(int kind);

}  // namespace vlm
