// Paints one icon of every kind; with VELMOR_GALLERY set the picture is saved
// there for a look by eye.
#include <gtest/gtest.h>

#include "render/Repaint.h"
#include "render_fixture.h"

namespace vlm::test {

TEST(Gallery, EveryKindPaints) {
  DrawSheet d;
  Editor& ed = d.ed();
  const int U = ed.UnitSize;
  int col = 0, row = 0;
  for (int k = ikHeader; k <= ikTextAssembly; ++k) {
    const int x = 4 * U + col * 10 * U;
    const int y = 4 * U + row * 6 * U;
    tEl* e = d.Icon(uint8_t(k), x, y);
    e->Ident = QStringLiteral("I%1").arg(k);
    if (HasTwoTexts(k)) e->Text2 = QStringLiteral("нижний текст");
    MeasureIcon(ed, e);
    if (++col == 5) {
      col = 0;
      ++row;
    }
  }
  d.Bounds();
  ed.SelKind = selSheet;
  FieldPicture pic = RepaintSheet(ed);
  EXPECT_FALSE(pic.image.isNull());
  const QByteArray out = qgetenv("VELMOR_GALLERY");
  if (!out.isEmpty()) pic.image.save(QString::fromLocal8Bit(out));
}

}  // namespace vlm::test
