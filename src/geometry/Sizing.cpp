/*
 * Sets an icon's vertical extent from its kind's text traits. A text is decoded from its comma
 * list and wrapped by the measurer to the icon's inner width. Its line count times UnitSize minus
 * 6 gives the block height. MeasureIcon picks a form per kind and places DyTop and DyBottom around
 * Y from those heights.
 */
#include "geometry/Sizing.h"

#include "model/CommaList.h"

namespace vlm {

QStringList WrappedLines(const MeasuredSheet& sheet, int left, int right, const QString& text) {
  return sheet.measurer.WrapLines(DecodeCommaList(text), right - left);
}

int TextBlockHeight(const MeasuredSheet& sheet, int left, int right, const QString& text) {
  const int lines = int(WrappedLines(sheet, left, right, text).size());
  // An empty text still counts as one line: with UnitSize 20, zero or one line gives 14, and three
  // lines give 42.
  return std::max(1, lines) * (sheet.doc.UnitSize - 6);
}

void MeasureIcon(const MeasuredSheet& sheet, Icon* e) {
  if (!e || !IsIconKind(e->Kind)) return;
  // The inner width comes from the current DxLeft and DxRight, so those must be set before
  // measuring; the insets narrow it further.
  const int L = e->X + e->DxLeft;
  const int R = e->X + e->DxRight;
  const int U = sheet.doc.UnitSize;
  const int H = sheet.doc.HalfUnit;
  const int P = sheet.doc.TextPadding;
  const TextArea& a = TraitsOf(e->Kind).text;
  const int m = a.margin;
  auto height = [&](const QString& text, const TextInset& left, const TextInset& right) {
    return TextBlockHeight(sheet, L + left.Of(U, H, P), R - right.Of(U, H, P), text);
  };
  switch (a.form) {
    case TextForm::None:
      e->DyTop = e->DyBottom = 0;
      e->DxLeft = e->DxRight = 0;
      break;
    case TextForm::EndWord: {
      e->DyTop = -H;
      e->DyBottom = H;
      const int w = sheet.measurer.TextWidth(QStringLiteral("Конец"));
      // An end icon is the word plus one unit wide: w 40 and U 20 give DxRight 30 and DxLeft -30.
      e->DxRight = (w + U) / 2;
      e->DxLeft = e->DxRight - w - U;
      break;
    }
    case TextForm::Centred: {
      const int h = height(e->Text1, a.left1, a.right1);
      // The text is centred on Y with margin m above and below: h 42 and m 4 give DyTop -25 and
      // DyBottom 25.
      e->DyTop = -(h / 2) - m;
      e->DyBottom = e->DyTop + h + 2 * m;
      break;
    }
    case TextForm::Above:
      e->DyTop = -height(e->Text1, a.left1, a.right1) - m;
      e->DyBottom = U;
      break;
    case TextForm::Below:
      e->DyTop = -U;
      e->DyBottom = height(e->Text1, a.left1, a.right1) + m;
      break;
    case TextForm::TwoTexts:
      e->DyTop = -height(e->Text1, a.left1, a.right1) - m;
      e->DyBottom = height(e->Text2, a.left2, a.right2) + m;
      break;
  }
}

}  // namespace vlm
