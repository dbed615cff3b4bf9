#pragma once
#include <QString>
#include <cstdint>

namespace vlm {

// Icon kinds, codes 3 to 32 as they stand in sheet files: never renumber them.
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
constexpr bool IsIconKind(int k) { return k >= ikFirst && k <= ikLast; }

// ---- Traits of the icon kinds ------------------------------------------------
// What a kind is, as opposed to how it is drawn or how a rule acts on it, is
// one row of kKindTraits below. Code asks the accessors at the end of this
// file instead of listing kinds.

// Where an icon of the kind stands.
enum class IconPlace : uint8_t {
  Node,       // a corner or junction of lines, no box
  Chain,      // on a vertical line, its box around the line
  LoopLine,   // the Period: on a waiting loop's top line, from its anchor to the right
  LeftSide,   // hangs on the left of its host (the host's Left), ends at the host
  RightSide,  // hangs on the right of its host (the host's Right)
  Free,       // a block of a Gnome's free column, from its anchor to the right
};

// How "Икона меньше" / "Икона больше" change the width.
enum class WidthRule : uint8_t {
  Fixed,      // never changed (node, end)
  BothSides,  // both sides move by a unit
  RightSide,  // only the right side moves
  Pointer,    // the right side moves and the icon pointed at gives way
};

// The deletion rule for an icon of the kind.
enum class DeleteRule : uint8_t {
  Nothing,    // a node: deleting does nothing
  Refuse,     // refused with the row's refusal text: it goes with its partner
  Header,
  End,        // a Primitive's end or a Silhouette's end, by the scheme
  Plain,      // cut out of its line; these are also the "plain" kinds of blocks
  Question,   // with its right or its bottom exit
  Case,
  ForLoop,
  SideIcon,
  Branch,
  Memorizer,  // pointer and memo block
  GnomeBlock,
};

// Whether an icon with a Down neighbour has an entry point below it.
enum class BelowEntry : uint8_t {
  Always,
  Never,
  InPrimitive,  // the header: in a Primitive only
  ByLine,       // a node: decided by the line it stands on
};

// How MeasureIcon sets the height of the box around the kind's texts.
enum class TextForm : uint8_t {
  None,      // a node: no box
  EndWord,   // the fixed word of the end; its width sets the box
  Centred,   // Text1 centred on the anchor, `margin` above and below it
  Above,     // Text1 above the anchor with `margin` over it; one unit below the anchor
  Below,     // one unit above the anchor; Text1 below it with `margin` under it
  TwoTexts,  // Text1 above the anchor, Text2 below it, `margin` outside each
};

// A distance inside an icon's box: u units + h half units + p text paddings + px pixels.
struct TextInset {
  int8_t u = 0, h = 0, p = 0, px = 0;
  constexpr int Of(int unit, int half, int padding) const { return u * unit + h * half + p * padding + px; }
};

// Where the texts stand inside the box: each bound is an inset from its side.
struct TextArea {
  TextForm form = TextForm::None;
  int8_t margin = 0;
  TextInset left1, right1;  // Text1
  TextInset left2, right2;  // Text2 of the two-text kinds
};

struct KindTraits {
  IconKind kind;
  const char* name;   // display name in messages and captions
  const char* text1;  // prefix of a new icon's Text1 ("" none)
  const char* text2;  // prefix of a new icon's Text2 ("" none: one text only)
  IconPlace place;
  WidthRule width;
  int8_t minWidth;     // the width commands keep this many units (each side for BothSides)
  bool shifts;         // its box may stand off-centre on its line ("<[]<", ">[]>")
  bool frame;          // a scheme's frame: header, end, branch, address
  bool slanted;        // its left and right sides are slanted: lines meet them half a unit inside
  bool takesTimerSync; // a timer synchronizer may be attached on its left
  DeleteRule deletion;
  const char* refusal; // the message of DeleteRule::Refuse
  BelowEntry entryBelow;
  bool entryAbove;     // a node right above it may have its entry point below
  TextArea text;
};

// One row per kind, in kind order (checked below). The short names are for
// the rows alone.
namespace kind_rows {
using P = IconPlace;
using W = WidthRule;
using D = DeleteRule;
using E = BelowEntry;
constexpr TextInset i0{}, iP{0, 0, 1, 0}, iH{0, 1, 0, 0}, iU{1, 0, 0, 0}, i4P{0, 0, 1, 4}, i4H{0, 1, 0, 4},
    iHP{0, 1, 1, 0}, iUP{1, 0, 1, 0}, iU5{1, 0, 0, 5};
constexpr TextArea Centred(TextInset l, TextInset r, int8_t margin = 3) {
  return {TextForm::Centred, margin, l, r, {}, {}};
}
constexpr TextArea Above(int8_t gap) { return {TextForm::Above, gap, iP, iP, {}, {}}; }
constexpr TextArea Below(int8_t gap) { return {TextForm::Below, gap, iP, iP, {}, {}}; }
constexpr TextArea Two(TextInset l1, TextInset r1, TextInset l2, TextInset r2) {
  return {TextForm::TwoTexts, 6, l1, r1, l2, r2};
}
constexpr TextArea kNoText{}, kEndWord{TextForm::EndWord, 0, {}, {}, {}, {}};

// clang-format off
inline constexpr KindTraits kKindTraits[] = {
  // kind, display name, Text1 prefix, Text2 prefix,
  //   place, width rule, min units, shifts, frame, slanted, takes sync,
  //   deletion, refusal, entry below, entry above, text area
  {ikNode, "Узел", "", "",
   P::Node, W::Fixed, 0, false, false, false, false,
   D::Nothing, nullptr, E::ByLine, true, kNoText},
  {ikHeader, "Заголовок", "?_Заголовок", "",
   P::Chain, W::BothSides, 1, true, true, false, false,
   D::Header, nullptr, E::InPrimitive, false, Centred(iH, iH)},
  {ikEnd, "Конец", "", "",
   P::Chain, W::Fixed, 0, false, true, false, false,
   D::End, nullptr, E::Never, true, kEndWord},
  {ikAction, "Действие", "?_Действие", "",
   P::Chain, W::BothSides, 1, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Centred(iP, iP)},
  {ikInsertion, "Вставка", "?_Вставка", "",
   P::Chain, W::BothSides, 1, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Centred(i4P, i4P)},
  {ikQuestion, "Вопрос", "?_Вопрос", "",
   P::Chain, W::BothSides, 2, true, false, false, true,
   D::Question, nullptr, E::Always, true, Centred(iU, iU)},
  {ikChoice, "Выбор", "?_Выбор", "",
   P::Chain, W::BothSides, 2, true, false, true, true,
   D::Refuse, "Удаляется при удалении последней иконы \"Вариант\"", E::Never, true, Centred(iU, iU)},
  {ikCase, "Вариант", "?_Вариант", "",
   P::Chain, W::BothSides, 1, true, false, false, false,
   D::Case, nullptr, E::Always, false, Above(6)},
  {ikComment, "Комментарий", "?_Комментарий", "",
   P::Chain, W::BothSides, 1, true, false, false, false,
   D::Plain, nullptr, E::Always, true, Centred(i4H, i4H, 7)},
  {ikInput, "Ввод", "?_Ввод_Откуда", "??_Ввод_Что",
   P::Chain, W::BothSides, 2, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Two(iHP, iU, iP, iUP)},
  {ikOutput, "Вывод", "?_Вывод_Куда", "??_Вывод_Что",
   P::Chain, W::BothSides, 2, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Two(iHP, iU, iP, iUP)},
  {ikShelf, "Полка", "?_Полка_Имя", "??_Полка_Значение",
   P::Chain, W::BothSides, 1, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Two(iP, iP, iP, iP)},
  {ikParallel, "Пар. процесс", "?_Парал._процесс_Команда", "??_Парал._процесс_Имя",
   P::Chain, W::BothSides, 2, true, false, false, true,
   D::Plain, nullptr, E::Always, true, Two(iHP, iP, iP, iHP)},
  {ikForBegin, "Цикл ДЛЯ. Начало", "?_Цикл_ДЛЯ_Начало", "",
   P::Chain, W::BothSides, 2, true, false, false, true,
   D::ForLoop, nullptr, E::Always, true, Centred(iH, iH)},
  {ikForEnd, "Цикл ДЛЯ. Конец", "?_Цикл_ДЛЯ_Конец", "",
   P::Chain, W::BothSides, 2, true, false, false, false,
   D::Refuse, "Удаляется с иконой \"Цикл ДЛЯ. Начало\"", E::Always, true, Centred(iH, iH)},
  {ikPause, "Пауза", "?_Пауза", "",
   P::Chain, W::BothSides, 2, true, false, true, false,
   D::Plain, nullptr, E::Always, true, Centred(iU, iU)},
  {ikTimerStart, "Пуск таймера", "?_Пуск_таймера", "",
   P::Chain, W::BothSides, 2, true, false, true, true,
   D::Plain, nullptr, E::Always, true, Centred(iU5, iU5)},
  {ikPeriod, "Период", "?_Период", "",
   P::LoopLine, W::RightSide, 3, false, false, true, false,
   D::SideIcon, nullptr, E::Never, false, Centred(iU, iU)},
  {ikBranch, "Ветка", "?_Ветка", "",
   P::Chain, W::BothSides, 1, true, true, false, false,
   D::Branch, nullptr, E::Always, false, Above(3)},
  {ikAddress, "Адрес", "?_Адрес", "",
   P::Chain, W::BothSides, 1, true, true, false, false,
   D::Refuse, "Удаляется при удалении иконы с лианой до иконы \"Адрес\"", E::Never, true, Below(3)},
  {ikTimerSync, "Синх. по таймеру", "?_Синх-тор_по_таймеру", "",
   P::LeftSide, W::RightSide, 3, false, false, true, false,
   D::SideIcon, nullptr, E::Never, false, Centred(iU, iU)},
  {ikParameters, "Параметры", "?_Параметры", "",
   P::RightSide, W::RightSide, 2, false, false, false, false,
   D::SideIcon, nullptr, E::Never, false, Centred(iP, iP)},
  {ikLeftComment, "Лев. комментарий", "?_Лев._комм.", "",
   P::LeftSide, W::RightSide, 2, false, false, false, false,
   D::SideIcon, nullptr, E::Never, false, Centred(i0, iP)},
  {ikRightComment, "Прав. комментарий", "?_Прав._комм.", "",
   P::RightSide, W::RightSide, 2, false, false, false, false,
   D::SideIcon, nullptr, E::Never, false, Centred(iP, i0)},
  {ikPointer, "Указатель", "?_Указатель", "",
   P::Free, W::Pointer, 2, false, false, false, false,
   D::Memorizer, nullptr, E::Always, true, Centred(iP, iU)},
  {ikMnemo, "Мнемоблок", "?_Мнемоблок", "",
   P::Free, W::RightSide, 2, false, false, false, false,
   D::Memorizer, nullptr, E::Never, false, Centred(iP, iP)},
  {ikComment2, "Комментарий", "?_Комментарий", "",
   P::Free, W::RightSide, 3, false, false, false, false,
   D::GnomeBlock, nullptr, E::Always, true, Centred(i4H, i4H, 7)},
  {ikText, "Текст", "?_Текст", "",
   P::Free, W::RightSide, 2, false, false, false, false,
   D::GnomeBlock, nullptr, E::Always, true, Centred(i0, i0)},
  {ikFramedText, "Текст в рамке", "?_Текст_в_рамке", "",
   P::Free, W::RightSide, 2, false, false, false, false,
   D::GnomeBlock, nullptr, E::Always, true, Centred(iP, iP)},
  {ikTextAssembly, "Сборка текста", "?_Сборка_текста", "",
   P::Free, W::BothSides, 1, false, false, false, false,
   D::GnomeBlock, nullptr, E::Always, true, Above(6)},
};
// clang-format on

// The row of a code outside 3..32: a box-less nothing no rule acts on.
inline constexpr KindTraits kNoKind{IconKind(0), "", "", "", P::Chain, W::Fixed, 0, false, false, false, false,
                                    D::Nothing, nullptr, E::Always, true, kNoText};

constexpr bool RowsInKindOrder() {
  int i = 0;
  for (const KindTraits& t : kKindTraits)
    if (t.kind != ikFirst + i++) return false;
  return i == ikLast - ikFirst + 1;
}
static_assert(RowsInKindOrder(), "one row per icon kind, in kind order");
}  // namespace kind_rows

using kind_rows::kKindTraits;

// ---- Accessors ----------------------------------------------------------------
constexpr const KindTraits& TraitsOf(int kind) {
  return IsIconKind(kind) ? kind_rows::kKindTraits[kind - ikFirst] : kind_rows::kNoKind;
}
constexpr IconPlace PlaceOf(int kind) { return TraitsOf(kind).place; }
// Timer synchronizer and left comment; Parameters and right comment.
constexpr bool IsLeftSideKind(int kind) { return IsIconKind(kind) && PlaceOf(kind) == IconPlace::LeftSide; }
constexpr bool IsRightSideKind(int kind) { return IsIconKind(kind) && PlaceOf(kind) == IconPlace::RightSide; }
constexpr bool IsSideKind(int kind) { return IsLeftSideKind(kind) || IsRightSideKind(kind); }
// The kinds of a Gnome's free column (pointer, memo block, comment, texts, assembly).
constexpr bool IsGnomeKind(int kind) { return IsIconKind(kind) && PlaceOf(kind) == IconPlace::Free; }
// The icons off the chain line (Period, side and free icons) start at their
// anchor and extend 6 units to the right; their identifier starts at the anchor.
constexpr bool StartsAtAnchor(int kind) {
  return IsIconKind(kind) && PlaceOf(kind) != IconPlace::Node && PlaceOf(kind) != IconPlace::Chain;
}
// Input, output, shelf and parallel process carry a second, lower text.
constexpr bool HasTwoTexts(int kind) { return TraitsOf(kind).text2[0] != '\0'; }
constexpr DeleteRule DeleteRuleOf(int kind) { return TraitsOf(kind).deletion; }
// The plain kinds: one line in, one line out, cut out of it alone (blocks, paste, deletion).
constexpr bool IsPlainKind(int kind) { return DeleteRuleOf(kind) == DeleteRule::Plain; }
constexpr bool IsFrameKind(int kind) { return TraitsOf(kind).frame; }
constexpr bool HasSlantedSides(int kind) { return TraitsOf(kind).slanted; }
constexpr bool TakesTimerSync(int kind) { return TraitsOf(kind).takesTimerSync; }
constexpr bool CanShift(int kind) { return TraitsOf(kind).shifts; }

// Display name of an icon kind ("Действие", ...); empty for a kind outside 3..32.
QString IconKindName(int kind);
// Prefix of the initial Text1 / Text2 of a new icon (empty when the kind has none).
QString IconText1Prefix(int kind);
QString IconText2Prefix(int kind);

// Scheme kinds.
enum SchemeKind : uint8_t { skPrimitive = 0, skSilhouette = 1, skGnome = 2 };

// Link directions; the opposite of d is (d + 2) mod 4.
enum Dir : int { dLeft = 0, dUp = 1, dRight = 2, dDown = 3 };
inline int Opposite(int d) { return (d + 2) % 4; }

// "Примитив", "Силуэт", "Гном".
QString SchemeKindName(int kind);

}  // namespace vlm
