// Sheets larger than any window: the field's rules at the sheet's full size,
// parts of the field painted as the whole paints them, the whole export and
// its bound, and clicks at every zoom.
#include <gtest/gtest.h>
#include "LayoutReference.h"

#include <QFile>
#include <cstring>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "ChartBuilders.h"
#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MenuRules.h"
#include "commands/Pointer.h"
#include "commands/Zoom.h"
#include "draw/Canvas.h"
#include "draw/IconDraw.h"
#include "draw/Colors.h"
#include "draw/ImageExport.h"
#include "draw/Repaint.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"

namespace vlm::test {

namespace {

const LayoutFn kLayout = [](Editor& ed, Scheme* s, bool f) { return RelayoutProduction(ed, s, f); };

// A long Primitive chain and a Silhouette right of the old 3 500-pixel edge:
// a field taller and wider than 3 500 x 2 500.
struct BigSheet {
  TestEditor te;
  Scheme* chain = nullptr;
  Scheme* silhouette = nullptr;
  explicit BigSheet(int actions = 70) {
    te.NewSheet();
    te->doc.CurrentSheet->FileName = QStringLiteral("/tmp/big.vlm");
    chain = BuildPrimitiveChain(*te, actions, kLayout);
    MoveSchemeTo(te->doc, chain, 3 * te->doc.UnitSize, 3 * te->doc.UnitSize);
    silhouette = BuildSilhouetteColumns(*te, 4, 2, kLayout);
    MoveSchemeTo(te->doc, silhouette, 3400, 2 * te->doc.UnitSize);
    te->selection.SelKind = selSheet;
    te->view.ChangeChecked = true;
    te->view.NotesChecked = true;
    MainMenuState(*te);
  }
  Editor& ed() { return *te; }
};

QImage Part(Editor& ed, const QRect& view, int zoom = 100) {
  QImage image = NewFieldImage(view.size());
  image.fill(Qt::magenta);
  PaintFieldView(ed, image, view, zoom, FieldImageSize(ed));
  return image;
}

}  // namespace

TEST(BigSheet, FieldRulesHoldAtTheSheetsFullSize) {
  BigSheet b;
  Editor& ed = b.ed();
  const int U = ed.doc.UnitSize;
  const QRect bounds = SheetBounds(ed.doc);
  const QSize size = FieldImageSize(ed);
  EXPECT_GT(size.width(), 3500);
  EXPECT_GT(size.height(), 2500);
  EXPECT_EQ(size, QSize(bounds.right() + U, bounds.bottom() + 2 * U));

  RecordingCanvas c;
  PaintField(ed, c, size);
  const int W = size.width(), Hh = size.height();
  auto has = [&](const char* name, QPoint a, QPoint z) {
    for (const auto& op : c.Named(QString::fromLatin1(name)))
      if (op.points == QVector<QPoint>{a, z}) return true;
    return false;
  };
  EXPECT_TRUE(has("FillRect", QPoint(0, 0), QPoint(W, U)));             // top band
  EXPECT_TRUE(has("FillRect", QPoint(0, Hh - U), QPoint(W, Hh)));       // bottom band, below the content
  EXPECT_EQ(c.ops.back().name, QStringLiteral("FrameRect"));            // the frame, last
  EXPECT_EQ(c.ops.back().points, (QVector<QPoint>{QPoint(0, 0), QPoint(W, Hh)}));
  EXPECT_LT(bounds.bottom(), Hh - U);
  // The footer texts of the bottom band stand at its full height.
  bool bottomText = false;
  for (const auto& op : c.Named(QStringLiteral("TextOut"))) bottomText |= op.points[0].y() == Hh - U + 3;
  EXPECT_TRUE(bottomText);
}

TEST(BigSheet, PartsOfTheFieldArePaintedAsTheWhole) {
  BigSheet b;
  Editor& ed = b.ed();
  // A selection with entry points, identifiers and markers in view.
  Icon* low = FindIcon(ed, b.chain, ikAction, 60);
  ASSERT_NE(low, nullptr);
  ed.selection.SelKind = selIcon;
  ed.selection.SelIcon = low;
  ed.selection.SelScheme = b.chain;
  ed.selection.SelPart = spText1;
  MainMenuState(ed);
  const QImage whole = RepaintSheet(ed).image;
  const QSize size = whole.size();
  const QRect views[] = {
      QRect(0, 0, 1280, 800),
      QRect(size.width() - 1280, size.height() - 800, 1280, 800),
      QRect(std::max(0, low->X - 333), low->Y - 211, 640, 480),
      QRect(3377, 1, 500, 3000),
      QRect(0, 0, size.width(), size.height()),
  };
  for (const QRect& v : views) EXPECT_EQ(Part(ed, v), whole.copy(v)) << v.x() << "," << v.y();
}

TEST(BigSheet, ZoomedPartsPaintEveryPixel) {
  BigSheet b(20);
  Editor& ed = b.ed();
  for (int zoom : ZoomSteps()) {
    const QSize size = FieldImageSize(ed);
    const QRect view(0, 0, size.width() * zoom / 100, std::min(900, size.height() * zoom / 100));
    const QImage part = Part(ed, view, zoom);
    // Nothing is left unpainted (the magenta the test filled in).
    bool untouched = false;
    for (int y = 0; y < part.height() && !untouched; y += 7)
      for (int x = 0; x < part.width() && !untouched; x += 7) untouched = part.pixel(x, y) == QColor(Qt::magenta).rgb();
    EXPECT_FALSE(untouched) << zoom;
  }
}

TEST(BigSheet, ExportWritesTheWholeFieldAsPainted) {
  QTemporaryDir dir;
  BigSheet b;
  Editor& ed = b.ed();
  ed.doc.CurrentSheet->FileName = dir.filePath("big.vlm");
  ed.selection.SelKind = selScheme;
  ed.selection.SelScheme = b.chain;
  const QImage whole = RepaintSheet(ed).image;
  ASSERT_TRUE(ExportFieldPng(ed));
  const QString png = dir.filePath("big.png");
  EXPECT_EQ(b.te.host.status[1], QStringLiteral(" Изображение сохранено в файле: ") + png);
  QImageReader reader(png);
  reader.setAllocationLimit(1024);
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(back.size(), FieldImageSize(ed));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), whole);
}

TEST(BigSheet, ExportBeyondTheBoundIsRefused) {
  struct Row {
    int w, h;
    bool refused;
  } rows[] = {
      {ExportMaxSide, 100, false}, {ExportMaxSide + 1, 100, true}, {100, ExportMaxSide + 1, true},
      {20000, 12500, false},       {20000, 12501, true},
  };
  for (const Row& r : rows) EXPECT_EQ(!ExportRefusal(QSize(r.w, r.h)).isEmpty(), r.refused) << r.w << "x" << r.h;

  QTemporaryDir dir;
  BigSheet b(3);
  Editor& ed = b.ed();
  ed.doc.CurrentSheet->FileName = dir.filePath("far.vlm");
  MoveSchemeTo(ed.doc, b.silhouette, 100, 70000);
  const QSize size = FieldImageSize(ed);
  ASSERT_GT(size.height(), ExportMaxSide);
  EXPECT_FALSE(ExportFieldPng(ed));
  const QString png = dir.filePath("far.png");
  ASSERT_EQ(b.te.host.messages.size(), 1);
  EXPECT_EQ(b.te.host.messages[0], QStringLiteral("Изображение не сохранено в файле: ") + png +
                                       QStringLiteral("\nПоле графики %1х%2 точек больше предела изображения: не более "
                                                      "65535 точек по стороне и не более 250000000 точек всего.")
                                           .arg(size.width())
                                           .arg(size.height()));
  EXPECT_FALSE(QFile::exists(png));
}

TEST(BigSheet, ZoomedClicksSelectWhatUnzoomedOnesSelect) {
  BigSheet b(12);
  Editor& ed = b.ed();
  FakeTextWindow textWindow;
  const int H = ed.doc.HalfUnit;
  // Points on every icon: its anchor, the middle of its box, its entry points,
  // its identifier; rounded to multiples of 4, which every zoom shows whole.
  std::vector<QPoint> points;
  for (const auto& e : ed.doc.IconList) {
    points.push_back(QPoint(e->X, e->Y));
    points.push_back(QPoint((e->BoxLeft() + e->BoxRight()) / 2, (e->BoxTop() + e->BoxBottom()) / 2));
    points.push_back(QPoint(e->X, e->BoxBottom() + H));
    points.push_back(QPoint(e->BoxRight() + H, e->Y));
    points.push_back(QPoint(e->BoxLeft() + 2, e->BoxTop() - 4));
  }
  struct Sel {
    int kind, part;
    Icon* icon;
    Scheme* scheme;
    bool operator==(const Sel& o) const {
      return kind == o.kind && part == o.part && icon == o.icon && scheme == o.scheme;
    }
  };
  auto click = [&](QPoint view, int zoom) {
    ed.view.ZoomPercent = zoom;
    PointerDown(ed, textWindow, PointerButton::Left, false, view.x(), view.y(), QPoint());
    return Sel{ed.selection.SelKind, ed.selection.SelPart, ed.selection.SelIcon, ed.selection.SelScheme};
  };
  int hits = 0;
  for (QPoint f : points) {
    f = QPoint(f.x() / 4 * 4, f.y() / 4 * 4);
    const Sel plain = click(f, 100);
    hits += plain.kind != selSheet;
    for (int zoom : ZoomSteps()) {
      const QPoint v(f.x() * zoom / 100, f.y() * zoom / 100);
      EXPECT_EQ(click(v, zoom), plain) << zoom << "% at " << f.x() << "," << f.y();
      EXPECT_EQ(QPoint(ed.selection.ClickX, ed.selection.ClickY), f);
    }
  }
  EXPECT_GT(hits, int(points.size()) / 3);
}

TEST(BigSheet, ViewToFieldRoundsDown) {
  struct Row {
    int v, zoom, field;
  } rows[] = {{0, 25, 0}, {1, 25, 4}, {7, 200, 3}, {8, 200, 4}, {3, 300, 1}, {2, 300, 0}, {-1, 200, -1}, {5, 100, 5}};
  for (const Row& r : rows) EXPECT_EQ(ViewToField(r.v, r.zoom), r.field) << r.v << " at " << r.zoom;
  EXPECT_EQ(NextZoom(100, true), 125);
  EXPECT_EQ(NextZoom(100, false), 75);
  EXPECT_EQ(NextZoom(400, true), 400);
  EXPECT_EQ(NextZoom(25, false), 25);
  EXPECT_EQ(NextZoom(130, false), 125);
}

}  // namespace vlm::test

namespace vlm::test {

TEST(BigSheet, SelectionChangesRepaintOnlyWhatTheyDamage) {
  BigSheet b(16);
  Editor& ed = b.ed();
  FakeTextWindow textWindow;
  ed.view.NotesChecked = true;
  ed.history.CommittedSheet = QByteArray("committed");
  QImage shown = RepaintSheet(ed).image;
  PaintState before = CapturePaintState(ed);
  // Clicks on icons, entry points, identifiers, the other scheme, the bands,
  // the sheet's markers and empty places, in turn.
  std::vector<QPoint> clicks;
  const int U = ed.doc.UnitSize, H = ed.doc.HalfUnit;
  for (size_t k = 0; k < ed.doc.IconList.size(); k += 5) {
    const Icon* e = ed.doc.IconList[k].get();
    clicks.push_back(QPoint(e->X, (e->BoxTop() + e->BoxBottom()) / 2));
    clicks.push_back(QPoint(e->X, e->BoxBottom() + H));
    clicks.push_back(QPoint(e->BoxLeft() + 2, e->BoxTop() - 4));
  }
  clicks.push_back(QPoint(5, 5));
  clicks.push_back(QPoint(24, H));
  clicks.push_back(QPoint(300, FieldImageSize(ed).height() - 3));
  clicks.push_back(QPoint(FieldImageSize(ed).width() - 3, FieldImageSize(ed).height() / 2));
  int partial = 0;
  for (size_t k = 0; k < clicks.size(); ++k) {
    const QPoint at = clicks[(k * 7) % clicks.size()];
    PointerDown(ed, textWindow, PointerButton::Left, false, at.x(), at.y(), QPoint());
    const FieldPicture pic = RepaintSheet(ed);
    const PaintState now = CapturePaintState(ed);
    bool all = true;
    const std::vector<QRect> damage = SelectionDamage(ed, before, now, &all);
    before = now;
    if (all) {
      shown = pic.image;
      continue;
    }
    ++partial;
    for (const QRect& r : damage) {
      const QRect part = r & shown.rect();
      if (part.isEmpty()) continue;
      const QImage piece = Part(ed, part);
      for (int y = 0; y < part.height(); ++y)
        std::memcpy(shown.scanLine(part.top() + y) + part.left() * 4, piece.constScanLine(y), size_t(part.width()) * 4);
    }
    ASSERT_EQ(shown, pic.image) << "click " << k << " at " << at.x() << "," << at.y();
  }
  EXPECT_GT(partial, int(clicks.size()) / 2);
  // A commit (new bytes) or a view toggle paints everything again.
  const PaintState kept = CapturePaintState(ed);
  ed.history.CommittedSheet = QByteArray("committed again");
  bool all = false;
  SelectionDamage(ed, kept, CapturePaintState(ed), &all);
  EXPECT_TRUE(all);
  ed.history.CommittedSheet = kept.committed;
  ed.view.NotesChecked = !ed.view.NotesChecked;
  all = false;
  SelectionDamage(ed, kept, CapturePaintState(ed), &all);
  EXPECT_TRUE(all);
  (void)U;
}

// A Choice marks its empty cases with "?" far along its row: every part of the
// field, also one the Choice itself is out of, paints them as the whole does.
TEST(BigSheet, PartsAwayFromAChoicePaintItsMarks) {
  TestEditor te;
  te.NewSheet();
  te->doc.CurrentSheet->FileName = QStringLiteral("/tmp/choices.vlm");
  Editor& ed = *te;
  Scheme* s = NewSilhouette(ed, 3 * ed.doc.UnitSize, 3 * ed.doc.UnitSize);
  Icon* branch = FindIcon(ed, s, ikBranch, 0);
  ASSERT_NE(branch, nullptr);
  // A plain Choice and a Choice heading a loop, each with nine empty cases,
  // and a chart below and beside them.
  for (Atom atom : {Atom::Switch, Atom::SwitchLoop}) {
    Icon* choice = InsertAtom(ed, branch, atom);
    ASSERT_NE(choice, nullptr);
    // The cases hang under the nodes of the row below the Choice.
    Icon* n = choice->Down;
    while (n && n->Right) n = n->Right;
    ASSERT_TRUE(n && n->Down && n->Down->Kind == ikCase);
    Icon* last = n->Down;
    for (int k = 0; k < 7; ++k) last = AddCaseRight(ed, last);
  }
  for (int k = 0; k < 6; ++k) InsertAtom(ed, branch, k % 2 ? Atom::Fork : Atom::Action);
  ASSERT_TRUE(RelayoutProduction(ed, s, true));
  ed.selection.SelKind = selSheet;
  ed.view.NotesChecked = true;
  MainMenuState(ed);
  int choices = 0, farCases = 0;
  for (const auto& e : ed.doc.IconList) {
    if (e->Kind == ikChoice) ++choices;
    if (e->Kind == ikCase)
      for (const auto& c : ed.doc.IconList)
        if (c->Kind == ikChoice && std::abs(e->X - c->X) > 600) ++farCases;
  }
  ASSERT_EQ(choices, 2);
  ASSERT_GT(farCases, 2);
  // Tiles smaller than a Choice's row, over the whole field; each is compared
  // inside a border (a shape cut by the tile's edge may lose a corner pixel
  // there), and the tiles overlap by that border. The tiles are painted with
  // the icons' reach asked anew for each and kept from tile to tile.
  const auto tilesAsWhole = [&](FieldReaches* reaches) {
    const QImage whole = RepaintSheet(ed).image;
    const int w = 170, h = 110, border = 10;
    for (int y = -border; y < whole.height(); y += h - 2 * border)
      for (int x = -border; x < whole.width(); x += w - 2 * border) {
        const QRect v = QRect(x, y, w, h) & whole.rect();
        const QRect inner = QRect(x + border, y + border, w - 2 * border, h - 2 * border) & whole.rect();
        if (inner.isEmpty()) continue;
        QImage part = NewFieldImage(v.size());
        part.fill(Qt::magenta);
        PaintFieldView(ed, part, v, 100, FieldImageSize(ed), reaches);
        ASSERT_EQ(part.copy(inner.translated(-v.topLeft())), whole.copy(inner)) << x << "," << y;
      }
  };
  tilesAsWhole(nullptr);
  FieldReaches reaches;
  tilesAsWhole(&reaches);
  ASSERT_TRUE(reaches.made);
  // After edits that add icons and move most of the others, the forgotten
  // reaches are asked again and the parts still paint the whole.
  for (int k = 0; k < 3; ++k) InsertAtom(ed, branch, Atom::Action);
  ASSERT_TRUE(RelayoutProduction(ed, s, true));
  reaches.Forget();
  tilesAsWhole(&reaches);
  ASSERT_EQ(reaches.reach.size(), ed.doc.IconList.size());
  for (size_t i = 0; i < ed.doc.IconList.size(); ++i) ASSERT_EQ(reaches.reach[i], IconReach(ed.doc, ed.doc.IconList[i].get()));
}

}  // namespace vlm::test
