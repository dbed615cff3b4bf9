#include "geometry/Sizing.h"

#include "model/CommaList.h"

namespace vlm {

QStringList WrappedLines(const Editor& ed, int left, int right, const QString& text) {
  return ed.measurer().WrapLines(DecodeCommaList(text), right - left);
}

int TextBlockHeight(const Editor& ed, int left, int right, const QString& text) {
  const int lines = int(WrappedLines(ed, left, right, text).size());
  return std::max(1, lines) * (ed.UnitSize - 6);
}

void MeasureIcon(const Editor& ed, Icon* e) {
  if (!e || !IsIconKind(e->Kind)) return;
  const int L = e->X + e->DxLeft;
  const int R = e->X + e->DxRight;
  const int U = ed.UnitSize;
  const int H = ed.HalfUnit;
  const int P = ed.TextPadding;
  auto centred = [e](int h, int m) {
    e->DyTop = -(h / 2) - m;
    e->DyBottom = e->DyTop + h + 2 * m;
  };
  auto h1 = [&](int l, int r) { return TextBlockHeight(ed, l, r, e->Text1); };
  auto h2 = [&](int l, int r) { return TextBlockHeight(ed, l, r, e->Text2); };
  switch (e->Kind) {
    case ikNode:
      e->DyTop = e->DyBottom = 0;
      e->DxLeft = e->DxRight = 0;
      break;
    case ikEnd: {
      e->DyTop = -H;
      e->DyBottom = H;
      const int w = ed.measurer().TextWidth(QStringLiteral("Конец"));
      e->DxRight = (w + U) / 2;
      e->DxLeft = e->DxRight - w - U;
      break;
    }
    case ikHeader:
    case ikForBegin:
    case ikForEnd:
      centred(h1(L + H, R - H), 3);
      break;
    case ikAction:
    case ikFramedText:
    case ikMnemo:
    case ikParameters:
      centred(h1(L + P, R - P), 3);
      break;
    case ikInsertion:
      centred(h1(L + 4 + P, R - 4 - P), 3);
      break;
    case ikQuestion:
    case ikChoice:
    case ikPause:
    case ikPeriod:
    case ikTimerSync:
      centred(h1(L + U, R - U), 3);
      break;
    case ikCase:
    case ikTextAssembly:
      e->DyTop = -h1(L + P, R - P) - 6;
      e->DyBottom = U;
      break;
    case ikComment:
    case ikComment2:
      centred(h1(L + 4 + H, R - 4 - H), 7);
      break;
    case ikInput:
    case ikOutput:
      e->DyTop = -h1(L + H + P, R - U) - 6;
      e->DyBottom = h2(L + P, R - U - P) + 6;
      break;
    case ikShelf:
      e->DyTop = -h1(L + P, R - P) - 6;
      e->DyBottom = h2(L + P, R - P) + 6;
      break;
    case ikParallel:
      e->DyTop = -h1(L + H + P, R - P) - 6;
      e->DyBottom = h2(L + P, R - H - P) + 6;
      break;
    case ikTimerStart:
      centred(h1(L + U + 5, R - U - 5), 3);
      break;
    case ikBranch:
      e->DyTop = -h1(L + P, R - P) - 3;
      e->DyBottom = U;
      break;
    case ikAddress:
      e->DyTop = -U;
      e->DyBottom = h1(L + P, R - P) + 3;
      break;
    case ikLeftComment:
      centred(h1(L, R - P), 3);
      break;
    case ikRightComment:
      centred(h1(L + P, R), 3);
      break;
    case ikPointer:
      centred(h1(L + P, R - U), 3);
      break;
    case ikText:
      centred(h1(L, R), 3);
      break;
  }
}

}  // namespace vlm
