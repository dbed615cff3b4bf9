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
  const int U = ed.doc.UnitSize;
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
  ed.selection.SelKind = selSheet;
  FieldPicture pic = RepaintSheet(ed);
  EXPECT_FALSE(pic.image.isNull());
  const QString out = QString::fromLocal8Bit(qgetenv("VELMOR_GALLERY"));
  if (!out.isEmpty()) pic.image.save(out + QStringLiteral("-chertezh.png"));

  // The poster style with the scheme selected, notes shown and some parts selected.
  ed.settings.Style = ReadStyle(DefaultSettings(), QStringLiteral("Plakat"));
  ed.view.NotesChecked = true;
  ed.view.IdentChecked = false;
  ed.view.ChangeChecked = true;
  ed.history.CurrentCopy = ed.history.LastCopy = 1;
  ed.selection.SelKind = selIcon;
  ed.selection.SelScheme = d.s;
  ed.selection.SelIcon = ed.doc.IconList[9].get();  // the input
  ed.selection.SelPart = spText2;
  for (auto& e : ed.doc.IconList) {
    e->EntryBelow = true;
    e->EntryRight = e->Kind == ikAction;
    e->MgmtNote = QStringLiteral("n");
  }
  ed.doc.IconList[2]->Marked = true;
  ed.doc.IconList[1]->Ident = QStringLiteral("z");
  pic = RepaintSheet(ed);
  EXPECT_FALSE(pic.image.isNull());
  if (!out.isEmpty()) pic.image.save(out + QStringLiteral("-plakat.png"));
}

}  // namespace vlm::test
