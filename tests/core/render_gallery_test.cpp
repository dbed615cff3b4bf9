// Paints one icon of every kind; with VELMOR_GALLERY set the picture is saved
// there for a look by eye.
#include <gtest/gtest.h>

#include "draw/Repaint.h"
#include "store/Settings.h"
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
    Icon* e = d.Make(uint8_t(k), x, y);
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
  const QString out = QString::fromLocal8Bit(qgetenv("VELMOR_GALLERY"));
  if (!out.isEmpty()) pic.image.save(out + QStringLiteral("-chertezh.png"));

  // The poster style with the scheme selected, notes shown and some parts selected.
  ed.Style = ReadStyle(DefaultSettings(), QStringLiteral("Plakat"));
  ed.NotesChecked = true;
  ed.IdentChecked = false;
  ed.ChangeChecked = true;
  ed.CurrentCopy = ed.LastCopy = 1;
  ed.SelKind = selIcon;
  ed.SelScheme = d.s;
  ed.SelIcon = ed.IconList[9].get();  // the input
  ed.SelPart = spText2;
  for (auto& e : ed.IconList) {
    e->EntryBelow = true;
    e->EntryRight = e->Kind == ikAction;
    e->MgmtNote = QStringLiteral("n");
  }
  ed.IconList[2]->Marked = true;
  ed.IconList[1]->Ident = QStringLiteral("z");
  pic = RepaintSheet(ed);
  EXPECT_FALSE(pic.image.isNull());
  if (!out.isEmpty()) pic.image.save(out + QStringLiteral("-plakat.png"));
}

}  // namespace vlm::test
