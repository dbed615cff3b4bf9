// The full repaint: pixels of the field image, the start screen, the title and
// the menu state.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "commands/MenuRules.h"
#include "draw/Colors.h"
#include "draw/IconDraw.h"
#include "draw/Repaint.h"
#include "render_fixture.h"

namespace vlm::test {

namespace {

// Distinct colours, so that every probe names one role.
void Distinct(DrawStyle& st) {
  st.SheetFill = 0x0000FF;     // red
  st.SchemeFill = 0x00FF00;     // green
  st.IconFill = 0xFFFFFF;     // white
  st.SelectionFill = 0xFF0000;   // blue
  st.FooterFill = 0x00FFFF;    // yellow
  st.IconLine = 0x000000;  // black
  st.ConnectorLine = 0x800080;  // purple
}

QRgb Px(const QImage& im, int x, int y) { return im.pixel(x, y); }
QRgb Rgb(int32_t v) { return StoredColor(v).rgb(); }

}  // namespace

// The same probes run for a two-pixel and a one-pixel outline, and the box edges are read back
// from the icon, so the expected positions do not depend on the icon's size.
TEST(Repaint, OutlineWidthsOfBothStyles) {
  for (int width : {2, 1}) {
    DrawSheet d;
    Editor& ed = d.ed();
    Distinct(ed.settings.Style);
    ed.settings.Style.IconLineWidth = width;
    Icon* e = d.Make(ikAction, 300, 200);
    // Each test here that adds icons calls Bounds after adding them and before any repaint.
    d.Bounds();
    // The sheet, not the scheme, is selected, so no selection border or entry markers are drawn
    // over the probed pixels.
    ed.selection.SelKind = selSheet;
    const QImage im = RepaintSheet(ed).image;
    const int L = e->BoxLeft(), R = e->BoxRight(), T = e->BoxTop(), B = e->BoxBottom();
    // SCOPED_TRACE tags every failure in this pass with the outline width being checked.
    SCOPED_TRACE(width);
    // The boundary pixels themselves are outline on all four sides.
    EXPECT_EQ(Px(im, L, 200), Rgb(0));
    EXPECT_EQ(Px(im, R, 200), Rgb(0));
    EXPECT_EQ(Px(im, 300, T), Rgb(0));
    EXPECT_EQ(Px(im, 300, B), Rgb(0));
    // One pixel inside is the icon's fill.
    EXPECT_EQ(Px(im, L + 1, 200), Rgb(ed.settings.Style.IconFill));
    // At the bottom the extra outline pixel lies inside the box. With width 2 the first fill row
    // is B - 2, and with width 1 it is B - 1.
    EXPECT_EQ(Px(im, 300, B - 1 - (width - 1)), Rgb(ed.settings.Style.IconFill));
    // The second pixel of a two-pixel outline lies outside the box.
    EXPECT_EQ(Px(im, L - 1, 200), width == 2 ? Rgb(0) : Rgb(ed.settings.Style.SchemeFill));
    EXPECT_EQ(Px(im, L - 2, 200), Rgb(ed.settings.Style.SchemeFill));
    // On the right nothing spills past R for either width.
    EXPECT_EQ(Px(im, R + 1, 200), Rgb(ed.settings.Style.SchemeFill));
  }
}

// The markers are drawn straight onto a blank image, not through RepaintSheet, so any pixel that
// is not SchemeFill was drawn by DrawMarker.
TEST(Repaint, MarkerSquaresAndSelectionCircles) {
  DrawSheet d;
  Editor& ed = d.ed();
  Distinct(ed.settings.Style);
  d.Make(ikAction, 300, 200);
  d.Bounds();
  ed.selection.SelKind = selSheet;
  QImage im(600, 400, QImage::Format_RGB32);
  im.fill(StoredColor(ed.settings.Style.SchemeFill));
  {
    ImageCanvas c(&im);
    // Judged by the checks below, the first call draws a filled square and the second draws an
    // empty square with a circle around it.
    DrawMarker(ed, c, 100, 100, true, false);
    DrawMarker(ed, c, 200, 100, false, true);
  }
  const QRgb sl = Rgb(ed.settings.Style.ConnectorLine), bg = Rgb(ed.settings.Style.SchemeFill), ic = Rgb(ed.settings.Style.IconFill);
  // Filled: x - 4 .. x + 3.
  EXPECT_EQ(Px(im, 96, 96), sl);
  EXPECT_EQ(Px(im, 103, 103), sl);
  EXPECT_EQ(Px(im, 104, 100), bg);
  EXPECT_EQ(Px(im, 95, 100), bg);
  EXPECT_EQ(Px(im, 100, 104), bg);
  // Empty: outline at x - 4 and x + 3, IconFill inside.
  EXPECT_EQ(Px(im, 196, 100), sl);
  EXPECT_EQ(Px(im, 203, 100), sl);
  EXPECT_EQ(Px(im, 200, 96), sl);
  EXPECT_EQ(Px(im, 200, 103), sl);
  EXPECT_EQ(Px(im, 200, 100), ic);
  // (204, 100) lies between the square's edge at 203 and the circle at 207, so the ring is drawn
  // apart from the square.
  EXPECT_EQ(Px(im, 204, 100), bg);
  // Selected: a circle of radius 7.
  EXPECT_EQ(Px(im, 207, 100), sl);
  EXPECT_EQ(Px(im, 193, 100), sl);
  EXPECT_EQ(Px(im, 200, 93), sl);
  EXPECT_EQ(Px(im, 200, 107), sl);
  EXPECT_EQ(Px(im, 208, 100), bg);
  EXPECT_EQ(Px(im, 204, 104), bg);
}

TEST(Repaint, EntryPointsOfTheSelectedScheme) {
  DrawSheet d;
  Editor& ed = d.ed();
  Distinct(ed.settings.Style);
  Icon* e = d.Make(ikAction, 300, 200);
  // With EntryBelow set, the icon gets an entry marker half a unit below its box, which is where y
  // is taken.
  e->EntryBelow = true;
  d.Bounds();
  // These are the same settings under which the MenuState checks find EditAllowed true:
  // ChangeChecked, with the current copy equal to the last.
  ed.view.ChangeChecked = true;
  ed.history.CurrentCopy = ed.history.LastCopy = 1;
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = d.s;
  const QImage im = RepaintSheet(ed).image;
  const int y = e->BoxBottom() + ed.doc.HalfUnit;
  // 296 and 303 are the x - 4 and x + 3 outline columns of an empty marker centred on x = 300, and
  // 300 is its IconFill interior. This is the same geometry that DrawMarker showed above.
  EXPECT_EQ(Px(im, 296, y), Rgb(ed.settings.Style.ConnectorLine));
  EXPECT_EQ(Px(im, 303, y), Rgb(ed.settings.Style.ConnectorLine));
  EXPECT_EQ(Px(im, 300, y), Rgb(ed.settings.Style.IconFill));
  // Not while the sheet is selected.
  ed.selection.SelKind = selSheet;
  const QImage im2 = RepaintSheet(ed).image;
  EXPECT_NE(Px(im2, 296, y), Rgb(ed.settings.Style.ConnectorLine));
}

TEST(Repaint, SelectedSchemeBorderBandsAndFrame) {
  DrawSheet d;
  Editor& ed = d.ed();
  Distinct(ed.settings.Style);
  d.Make(ikAction, 300, 200);
  d.Bounds();
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = d.s;
  const FieldPicture pic = RepaintSheet(ed);
  const QImage& im = pic.image;
  const int U = ed.doc.UnitSize, H = ed.doc.HalfUnit;
  const Scheme* s = d.s;
  // The picture is at least 20 units wide and extends one unit past the scheme's right bound. It
  // is at least 5 units high and extends two units below its bottom bound. A small scheme
  // therefore still gets a 20U by 5U image.
  EXPECT_EQ(im.width(), std::max(s->BoundRight + U, 20 * U));
  EXPECT_EQ(im.height(), std::max(s->BoundBottom + 2 * U, 5 * U));
  // Probing at the vertical middle of the scheme puts each x probe inside the side bands of the
  // border.
  const int y = (s->BoundTop + s->BoundBottom) / 2;
  // Going right from the sheet: SheetFill ends at BoundLeft - U - 1, and the selection band runs
  // from BoundLeft - U to BoundLeft - H - 1. SchemeFill starts at BoundLeft - H. The right side
  // mirrors this from BoundRight + H + 1.
  EXPECT_EQ(Px(im, s->BoundLeft - U - 1, y), Rgb(ed.settings.Style.SheetFill));
  EXPECT_EQ(Px(im, s->BoundLeft - U, y), Rgb(ed.settings.Style.SelectionFill));
  EXPECT_EQ(Px(im, s->BoundLeft - H - 1, y), Rgb(ed.settings.Style.SelectionFill));
  EXPECT_EQ(Px(im, s->BoundLeft - H, y), Rgb(ed.settings.Style.SchemeFill));
  EXPECT_EQ(Px(im, s->BoundRight + H, y), Rgb(ed.settings.Style.SchemeFill));
  EXPECT_EQ(Px(im, s->BoundRight + H + 1, y), Rgb(ed.settings.Style.SelectionFill));
  // Bands: top 0 .. U - 1, bottom from height - U; the frame around everything.
  EXPECT_EQ(Px(im, 5, U - 1), Rgb(ed.settings.Style.FooterFill));
  EXPECT_EQ(Px(im, 5, U), Rgb(ed.settings.Style.SheetFill));
  EXPECT_EQ(Px(im, 5, im.height() - U), Rgb(ed.settings.Style.FooterFill));
  EXPECT_EQ(Px(im, 5, im.height() - U - 1), Rgb(ed.settings.Style.SheetFill));
  EXPECT_EQ(Px(im, 0, 50), Rgb(ed.settings.Style.ConnectorLine));
  EXPECT_EQ(Px(im, im.width() - 1, 50), Rgb(ed.settings.Style.ConnectorLine));
  EXPECT_EQ(Px(im, 50, im.height() - 1), Rgb(ed.settings.Style.ConnectorLine));

  // Without the scheme selected there is no border; with the footers open
  // both bands take the selection colour.
  ed.selection.SelKind = selSheet;
  ed.selection.SelPart = spFooters;
  const QImage im2 = RepaintSheet(ed).image;
  EXPECT_EQ(Px(im2, s->BoundLeft - U, y), Rgb(ed.settings.Style.SheetFill));
  // Rows 5 and height - 5 fall inside the top and bottom bands respectively.
  EXPECT_EQ(Px(im2, 5, 5), Rgb(ed.settings.Style.SelectionFill));
  EXPECT_EQ(Px(im2, 5, im2.height() - 5), Rgb(ed.settings.Style.SelectionFill));
}

TEST(Repaint, EmptySheetAndBandTexts) {
  DrawSheet d(skPrimitive, true);
  Editor& ed = d.ed();
  // With no schemes left, the image falls back to its minimum of 20 by 5 units.
  ed.doc.SchemeList.clear();
  ed.doc.CurrentSheet->Footers = QStringLiteral("middle");
  ed.selection.SelKind = selSheet;
  const QImage im = RepaintSheet(ed).image;
  EXPECT_EQ(im.width(), 20 * ed.doc.UnitSize);
  EXPECT_EQ(im.height(), 5 * ed.doc.UnitSize);

  // The expected widths below count each character as 7 pixels, the first argument given here.
  RecordingCanvas c(7, 15);
  const int W = 20 * ed.doc.UnitSize, Hh = 5 * ed.doc.UnitSize, U = ed.doc.UnitSize;
  DrawBands(ed, c, W, Hh);
  // "plan.vlm" has 8 characters, so w0 = 56.
  const int w0 = 7 * 8;  // "plan.vlm"
  const QString product = QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009");
  const int w2 = 7 * int(product.size());
  // The file name starts at x 48 and the product text ends one unit before the right edge, both on
  // row 3.
  EXPECT_EQ(c.FindText("plan.vlm")->points[0], QPoint(48, 3));
  EXPECT_EQ(c.FindText(product)->points[0], QPoint(W - U - w2, 3));
  // 42 is 7 times the 6 characters of "middle". The expression therefore centres that text between
  // the end of the file name (48 + 56 = 104) and the start of the product text. The result is
  // never less than U past the file name's end.
  EXPECT_EQ(c.FindText("middle")->points[0], QPoint(std::max(48 + w0 + U, (48 + w0 + (W - U - w2) - 42) / 2), 3));
  // Study mode swaps the product text; only its presence is checked, not its position.
  ed.view.WorkMode = wmStudy;
  RecordingCanvas c2(7, 15);
  DrawBands(ed, c2, W, Hh);
  EXPECT_TRUE(c2.FindText("Инт. ср. VELMOR"));
}

TEST(Repaint, StartScreen) {
  // This editor has no sheet, so RepaintSheet paints the start screen at the minimum size.
  TestEditor te(true);
  Editor& ed = *te;
  Distinct(ed.settings.Style);
  const FieldPicture pic = RepaintSheet(ed);
  const int U = ed.doc.UnitSize;
  EXPECT_EQ(pic.image.size(), QSize(20 * U, 5 * U));
  // IconLine is 0, so the black corners are outline pixels, and the pixel near the bottom left
  // corner shows SchemeFill inside the frame.
  EXPECT_EQ(Px(pic.image, 0, 0), Rgb(0));
  EXPECT_EQ(Px(pic.image, 20 * U - 1, 5 * U - 1), Rgb(0));
  EXPECT_EQ(Px(pic.image, 2, 5 * U - 3), Rgb(ed.settings.Style.SchemeFill));
  EXPECT_TRUE(pic.title.endsWith(QStringLiteral("  - / -")));

  RecordingCanvas c(7, 15);
  DrawSplash(ed, c, 20 * U, 5 * U);
  const QString title = QStringLiteral("Интегрированная среда VELMOR ЛИСТ-СХЕМ-07 2007-2009");
  // The title is right-aligned one unit from the edge, and the status lines stand one unit apart
  // at x = U, each 3 pixels below its unit row.
  EXPECT_EQ(c.FindText(title)->points[0], QPoint(20 * U - U - 7 * int(title.size()), 3));
  EXPECT_EQ(c.FindText("VELMOR готов к работе")->points[0], QPoint(U, U + 3));
  EXPECT_EQ(c.FindText("Размер графического поля 4000000х4000000")->points[0], QPoint(U, 2 * U + 3));
  ed.view.WorkMode = wmStudy;
  RecordingCanvas c2(7, 15);
  DrawSplash(ed, c2, 20 * U, 5 * U);
  EXPECT_TRUE(c2.FindText("Интегрированная среда VELMOR"));
}

TEST(Repaint, TitleWithCopyPosition) {
  // The last field of the title is the copy position: current - first + 1 over last - first + 1.
  // For example, 3, 4, 9 gives "2 / 7" and 2, 2, 2 gives "1 / 1". With selNone the current part is
  // "-" and no file name follows. With FirstCopy 0 the count is "-" as well.
  struct Row {
    int first, current, last, selKind, mode;
    const char* title;
  } rows[] = {
      {0, 1, 0, selNone, wmFull, "VELMOR  от 01.02.2009  Кобальт  - / -"},
      {1, 1, 7, selNone, wmFull, "VELMOR  от 01.02.2009  Кобальт  - / 7"},
      {1, 7, 7, selSheet, wmFull, "VELMOR  от 01.02.2009  Кобальт  7 / 7  /tmp/plan.vlm"},
      {3, 4, 9, selIcon, wmStudy, "VELMOR  от 01.02.2009  Учеба  2 / 7  /tmp/plan.vlm"},
      {2, 2, 2, selScheme, wmDemo, "VELMOR  от 01.02.2009  Демонстрация  1 / 1  /tmp/plan.vlm"},
  };
  for (const Row& r : rows) {
    DrawSheet d(skPrimitive, true);
    Editor& ed = d.ed();
    ed.history.FirstCopy = r.first;
    ed.history.CurrentCopy = r.current;
    ed.history.LastCopy = r.last;
    ed.selection.SelKind = r.selKind;
    // WorkMode is a uint8_t, so the int from the table is narrowed explicitly.
    ed.view.WorkMode = uint8_t(r.mode);
    EXPECT_EQ(RepaintSheet(ed).title, QString::fromUtf8(r.title));
  }
}

// RepaintSheet changes editor state as well as drawing: it keeps the shown assembly icon only
// while AssemblyLineChecked is set. When that flag is off, it clears the icon and also turns off
// ShowBufferMarks.
TEST(Repaint, ClearsTheShownAssemblyLineWhenNoneIsShown) {
  DrawSheet d(skPrimitive, true);
  Editor& ed = d.ed();
  Icon* a = d.Make(ikTextAssembly, 100, 100);
  d.Bounds();
  ed.selection.SelKind = selSheet;
  ed.edit.ShownAssemblyIcon = a;
  ed.view.AssemblyLineChecked = true;
  RepaintSheet(ed);
  EXPECT_EQ(ed.edit.ShownAssemblyIcon, a);
  ed.view.AssemblyLineChecked = false;
  ed.buffer.ShowBufferMarks = true;
  RepaintSheet(ed);
  EXPECT_EQ(ed.edit.ShownAssemblyIcon, nullptr);
  EXPECT_FALSE(ed.buffer.ShowBufferMarks);
}

TEST(MenuState, RulesOfTheMainMenu) {
  // The sheet's file must exist on disk for the read-only tick to be checked later. It is created
  // empty inside a temporary directory, which is removed at the end.
  QTemporaryDir dir;
  const QString file = dir.filePath("a.vlm");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  DrawSheet d(skPrimitive, true);
  Editor& ed = d.ed();
  ed.doc.CurrentSheet->FileName = file;
  ed.selection.SelKind = selSheet;
  ed.view.ChangeChecked = true;
  // Copies 1 to 3 with the current copy at the last one is the state in which editing is allowed.
  ed.history.FirstCopy = 1;
  ed.history.CurrentCopy = 3;
  ed.history.LastCopy = 3;
  MenuState m = MainMenuState(ed);
  EXPECT_TRUE(EditAllowed(ed));
  EXPECT_TRUE(m.contextMenu);
  EXPECT_TRUE(m.items[MenuItem::SaveCopy].enabled);
  EXPECT_TRUE(m.items[MenuItem::ExportPng].enabled);
  EXPECT_TRUE(m.items[MenuItem::EarlierCopy].enabled);
  EXPECT_FALSE(m.items[MenuItem::ToggleReadOnly].checked);
  // NarrowIcon is off here because the sheet, not an icon, is selected.
  EXPECT_FALSE(m.items[MenuItem::NarrowIcon].enabled);  // no icon selected
  EXPECT_EQ(m.items[MenuItem::FindInField].caption, QStringLiteral("Найти в поле графики"));
  EXPECT_EQ(m.items[MenuItem::BufferToTextWindow].caption, QStringLiteral("Буфер-текст в окно"));

  // An older copy: no editing, no context menu.
  ed.history.CurrentCopy = 2;
  m = MainMenuState(ed);
  EXPECT_FALSE(EditAllowed(ed));
  EXPECT_FALSE(m.contextMenu);
  EXPECT_FALSE(m.items[MenuItem::SaveCopy].enabled);

  // A pending pick locks the menus and copy navigation.
  ed.history.CurrentCopy = 3;
  // The pick is cleared again afterwards, so the checks that follow see unlocked menus.
  ed.edit.PendingPick = PickCommand::BranchForAddress;
  m = MainMenuState(ed);
  EXPECT_FALSE(m.items[MenuItem::FileMenu].enabled);
  EXPECT_FALSE(m.items[MenuItem::EarlierCopy].enabled);
  EXPECT_FALSE(m.items[MenuItem::LaterCopy].enabled);
  EXPECT_FALSE(m.contextMenu);
  ed.edit.PendingPick = PickCommand::None;

  // Sizing commands by the selected icon's kind.
  struct Row {
    uint8_t kind;
    // WidenIcon follows the same flag as NarrowIcon in every row. Each row makes a fresh icon at
    // (100, 100) and selects it.
    bool narrow, shift;
  } rows[] = {{ikAction, true, true}, {ikEnd, false, false}, {ikComment2, true, false}, {ikAddress, true, true}};
  for (const Row& r : rows) {
    ed.selection.SelKind = selIcon;
    ed.selection.SelIcon = d.Make(r.kind, 100, 100);
    m = MainMenuState(ed);
    EXPECT_EQ(m.items[MenuItem::NarrowIcon].enabled, r.narrow) << int(r.kind);
    EXPECT_EQ(m.items[MenuItem::WidenIcon].enabled, r.narrow) << int(r.kind);
    EXPECT_EQ(m.items[MenuItem::ShiftIconLeft].enabled, r.shift) << int(r.kind);
  }
  // SelKind is still selIcon from the loop, so the new assembly icon becomes the selection.
  ed.selection.SelIcon = d.Make(ikTextAssembly, 0, 0);
  EXPECT_TRUE(MainMenuState(ed).items[MenuItem::CollectAssembly].enabled);

  // Items shown per working mode.
  struct ModeRow {
    uint8_t mode;
    // The flags map in order to NewSheet, SaveCopy, ToggleReadOnly, LoadTextFileToBuffer,
    // ToggleEditing, ToggleNotes and NarrowIcon, as the checks below read them. Demo mode shows
    // only LoadTextFileToBuffer and ToggleNotes.
    bool m12, m14, m16, m18, m31, m32, m5l;
  } modes[] = {{wmFull, true, true, true, true, true, true, true},
               {wmStudy, true, true, false, false, false, false, true},
               {wmDemo, false, false, false, true, false, true, false}};
  for (const ModeRow& r : modes) {
    ed.view.WorkMode = r.mode;
    m = MainMenuState(ed);
    EXPECT_EQ(m.items[MenuItem::NewSheet].visible, r.m12) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::SaveCopy].visible, r.m14) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::ToggleReadOnly].visible, r.m16) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::LoadTextFileToBuffer].visible, r.m18) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::ToggleEditing].visible, r.m31) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::ToggleNotes].visible, r.m32) << int(r.mode);
    EXPECT_EQ(m.items[MenuItem::NarrowIcon].visible, r.m5l) << int(r.mode);
  }
  // After the loop WorkMode is still wmDemo, the last row, so this caption is read in demo mode.
  EXPECT_EQ(MainMenuState(ed).items[MenuItem::CollectAssembly].caption, QStringLiteral("Сборка текста: собрать"));

  // A read-only sheet file is ticked.
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  ed.view.WorkMode = wmFull;
  EXPECT_TRUE(MainMenuState(ed).items[MenuItem::ToggleReadOnly].checked);
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  // No sheet: export and the search are off.
  ed.selection.SelKind = selNone;
  m = MainMenuState(ed);
  EXPECT_FALSE(m.items[MenuItem::ExportPng].enabled);
  EXPECT_FALSE(m.items[MenuItem::FindInField].enabled);
  EXPECT_FALSE(m.contextMenu);
}

}  // namespace vlm::test
