// What the icon drawing puts where: recorded calls per icon family.
#include <gtest/gtest.h>

#include "draw/Colors.h"
#include "draw/IconDraw.h"
#include "render_fixture.h"

namespace vlm::test {

namespace {

using Op = RecordingCanvas::Op;

// Expected colours go through StoredColor as well, so each integer style value compares as the
// same QColor that the drawing recorded on a pen, brush or font.
QColor C(int32_t v) { return StoredColor(v); }

// Fixed metrics on both sides: 7 pixels a character, line height 15, U 21.
struct Rec : DrawSheet {
  // Every call made on this canvas is kept as an Op with its name, points, pen, brush and text.
  // Tests pick the calls out with Named and FindText and drop them with ops.clear().
  RecordingCanvas c{7, 15};
  // Passing true builds the editor with fixed metrics, which lets the expected coordinates below
  // be worked out by hand from 7-pixel characters.
  explicit Rec(uint8_t kind = skPrimitive) : DrawSheet(kind, true) {}
  // Unit and half unit are read from the document, so offsets such as L + U follow whatever sizes
  // the fixture sets.
  int U() { return ed().doc.UnitSize; }
  int H() { return ed().doc.HalfUnit; }
};

}  // namespace

TEST(IconDraw, ActionIsAClosedRectangleWithCentredText) {
  Rec r;
  Icon* e = r.Make(ikAction, 200, 100);
  e->Text1 = QStringLiteral("abc");
  // Measuring first sets the box extents from the text, so the centring is checked against the
  // measured box.
  MeasureIcon(r.ed(), e);
  DrawIcon(r.ed(), r.c, e);
  const auto rects = r.c.Named("Rectangle");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].points[0], QPoint(e->BoxLeft(), e->BoxTop()));
  EXPECT_EQ(rects[0].points[1], QPoint(e->BoxRight() + 1, e->BoxBottom() + 1));  // both edges covered
  EXPECT_EQ(rects[0].pen, C(r.ed().settings.Style.IconLine));
  EXPECT_EQ(rects[0].penWidth, r.ed().settings.Style.IconLineWidth);
  EXPECT_EQ(rects[0].brush, C(r.ed().settings.Style.IconFill));
  const Op* t = r.c.FindText("abc");
  ASSERT_TRUE(t);
  const int P = r.ed().doc.TextPadding;
  // The text is centred between the padded box edges. 21 is three characters at 7 pixels, so x =
  // (L + P + R - P - 21) / 2 with integer division, and the text starts 3 pixels below the box
  // top.
  EXPECT_EQ(t->points[0], QPoint((e->BoxLeft() + P + e->BoxRight() - P - 21) / 2, e->BoxTop() + 3));
  EXPECT_EQ(t->fontColor, C(r.ed().settings.Style.IconText));
}

TEST(IconDraw, OutlinesOfEveryKind) {
  // Kind, number of polygons, rectangles, rounded rectangles, polylines drawn by DrawIcon.
  struct Row {
    uint8_t kind;
    size_t polygons, rects, rounds, polylines;
  } rows[] = {
      {ikHeader, 0, 0, 1, 0},      {ikEnd, 0, 0, 1, 0},        {ikAction, 0, 1, 0, 0},
      {ikInsertion, 0, 2, 0, 0},   {ikQuestion, 1, 0, 0, 0},   {ikChoice, 1, 0, 0, 0},
      {ikCase, 1, 1, 0, 0},        {ikComment, 0, 1, 1, 0},    {ikInput, 1, 1, 0, 0},
      {ikOutput, 1, 1, 0, 0},      {ikShelf, 0, 2, 0, 0},      {ikParallel, 0, 2, 0, 0},
      {ikForBegin, 1, 0, 0, 0},    {ikForEnd, 1, 0, 0, 0},     {ikPause, 1, 0, 0, 0},
      {ikTimerStart, 2, 0, 0, 0},  {ikPeriod, 1, 0, 0, 0},     {ikBranch, 1, 0, 0, 0},
      {ikAddress, 1, 0, 0, 0},     {ikTimerSync, 1, 0, 0, 0},  {ikParameters, 0, 1, 0, 0},
      {ikLeftComment, 0, 0, 0, 1}, {ikRightComment, 0, 0, 0, 1}, {ikPointer, 1, 0, 0, 0},
      {ikMnemo, 0, 1, 0, 0},       {ikComment2, 0, 1, 1, 0},   {ikText, 0, 0, 0, 0},
      {ikFramedText, 0, 1, 0, 0},  {ikTextAssembly, 1, 0, 0, 0},
  };
  // A fresh sheet for each row keeps the calls recorded for earlier kinds out of the counts.
  for (const Row& row : rows) {
    Rec r;
    Icon* e = r.Make(row.kind, 300, 300);
    e->Jump = e;  // no "?" in branches and addresses
    DrawIcon(r.ed(), r.c, e);
    SCOPED_TRACE(IconKindName(row.kind).toStdString());
    EXPECT_EQ(r.c.Named("Polygon").size(), row.polygons);
    EXPECT_EQ(r.c.Named("Rectangle").size(), row.rects);
    EXPECT_EQ(r.c.Named("RoundRect").size(), row.rounds);
    EXPECT_EQ(r.c.Named("Polyline").size(), row.polylines);
    // Each kind writes some text even though its text fields are left empty.
    EXPECT_FALSE(r.c.Named("TextOut").empty());
  }
}

TEST(IconDraw, QuestionHexagonAndExitLabels) {
  for (bool swap : {false, true}) {
    Rec r;
    Icon* e = r.Make(ikQuestion, 200, 100);
    e->SwapExits = swap;
    DrawIcon(r.ed(), r.c, e);
    // The icon's vertical centre is its placement y, 100, which both the hexagon's tips and the
    // right label use.
    const int L = e->BoxLeft(), R = e->BoxRight(), T = e->BoxTop(), B = e->BoxBottom(), U = r.U();
    const auto poly = r.c.Named("Polygon");
    ASSERT_EQ(poly.size(), 1u);
    // The top and bottom edges are inset one unit on each side, and the left and right tips sit on
    // the centre line.
    EXPECT_EQ(poly[0].points, (QVector<QPoint>{{L + U, T}, {L, 100}, {L + U, B}, {R - U, B}, {R, 100}, {R - U, T}}));
    // SwapExits only exchanges the two labels; the two positions stay the same.
    const Op* below = r.c.FindText(swap ? "Нет" : "Да");
    const Op* right = r.c.FindText(swap ? "Да" : "Нет");
    ASSERT_TRUE(below && right);
    // The lower label starts 6 pixels right of the chain line and 3 below the box. The right label
    // starts 3 pixels left of the right tip, one unit above the centre plus 3. Both labels are
    // painted on the scheme fill, not the icon fill.
    EXPECT_EQ(below->points[0], QPoint(200 + 6, B + 3));
    EXPECT_EQ(right->points[0], QPoint(R - 3, 100 - U + 3));
    EXPECT_EQ(below->brush, C(r.ed().settings.Style.SchemeFill));
  }
}

TEST(IconDraw, SelectedTextPartsTakeTheSelectionColour) {
  Rec r;
  Editor& ed = r.ed();
  // An input icon has two parts: a polygon above the centre line holding Text1 and a rectangle
  // below it holding Text2.
  Icon* e = r.Make(ikInput, 200, 100);
  e->Text1 = QStringLiteral("up");
  e->Text2 = QStringLiteral("down");
  ed.selection.SelKind = selIcon;
  ed.selection.SelIcon = e;
  // Selecting only the lower text part recolours that part and its text, and the upper part keeps
  // the icon colours.
  ed.selection.SelPart = spText2;
  DrawIcon(ed, r.c, e);
  EXPECT_EQ(r.c.Named("Polygon")[0].brush, C(ed.settings.Style.IconFill));     // upper part keeps IconFill
  EXPECT_EQ(r.c.Named("Rectangle")[0].brush, C(ed.settings.Style.SelectionFill));  // lower box
  EXPECT_EQ(r.c.FindText("down")->brush, C(ed.settings.Style.SelectionFill));
  EXPECT_EQ(r.c.FindText("up")->brush, C(ed.settings.Style.IconFill));
  // The lower box starts at the centre line and stops one unit short of the right edge; the +1
  // makes the end point exclusive.
  EXPECT_EQ(r.c.Named("Rectangle")[0].points[0], QPoint(e->BoxLeft(), 100));
  EXPECT_EQ(r.c.Named("Rectangle")[0].points[1], QPoint(e->BoxRight() - r.U() + 1, e->BoxBottom() + 1));

  // An action has a single text part, so selecting Text1 fills its only rectangle.
  Rec a;
  Icon* act = a.Make(ikAction, 200, 100);
  a.ed().selection.SelKind = selIcon;
  a.ed().selection.SelIcon = act;
  a.ed().selection.SelPart = spText1;
  DrawIcon(a.ed(), a.c, act);
  EXPECT_EQ(a.c.Named("Rectangle")[0].brush, C(a.ed().settings.Style.SelectionFill));
}

TEST(IconDraw, BranchAndAddressQuestionMarksAndBackJumpTriangles) {
  Rec r;
  Icon* b = r.Make(ikBranch, 200, 100);
  // A branch with no Jump target shows a question mark.
  DrawIcon(r.ed(), r.c, b);
  const Op* q = r.c.FindText("?");
  ASSERT_TRUE(q);
  // The mark is shifted left by half a character width. 7 / 2 is 3 in integer division, so x =
  // 197, and y is 3 below the centre.
  EXPECT_EQ(q->points[0], QPoint(200 - 7 / 2, 100 + 3));
  EXPECT_EQ(r.c.Named("Polygon").size(), 1u);

  Rec r2;
  Icon* b2 = r2.Make(ikBranch, 200, 100);
  // With a target set the question mark disappears, and LoopMark adds a second polygon after the
  // outline.
  b2->Jump = b2;
  b2->LoopMark = true;
  DrawIcon(r2.ed(), r2.c, b2);
  EXPECT_FALSE(r2.c.FindText("?"));
  const auto polys = r2.c.Named("Polygon");
  ASSERT_EQ(polys.size(), 2u);
  const int H = r2.H();
  // The loop triangle points down. Its base runs half a unit below the centre, between the halfway
  // points of the left and right extents, and its tip touches the box bottom on the chain line. It
  // is filled with the line colour.
  EXPECT_EQ(polys[1].points,
            (QVector<QPoint>{{200 + b2->DxLeft / 2, 100 + H}, {200, b2->BoxBottom()}, {200 + b2->DxRight / 2, 100 + H}}));
  EXPECT_EQ(polys[1].brush, C(r2.ed().settings.Style.IconLine));

  Rec r3;
  Icon* ad = r3.Make(ikAddress, 200, 100);
  // With no target the address keeps its question mark, at the same x of 197 but at the box top.
  // Its loop triangle has its middle point on the box top, so it points up.
  ad->LoopMark = true;
  DrawIcon(r3.ed(), r3.c, ad);
  EXPECT_EQ(r3.c.FindText("?")->points[0], QPoint(200 - 3, ad->BoxTop() + 3));
  EXPECT_EQ(r3.c.Named("Polygon")[1].points[1], QPoint(200, ad->BoxTop()));
}

TEST(IconDraw, CommentsAndSideTexts) {
  Rec r;
  Editor& ed = r.ed();
  Icon* k = r.Make(ikComment, 200, 100);
  DrawIcon(ed, r.c, k);
  // The outer rectangle of a comment is filled with the comment frame colour, and a rounded
  // rectangle with pen width 1 sits inside it.
  EXPECT_EQ(r.c.Named("Rectangle")[0].brush, C(ed.settings.Style.CommentFrame));
  const Op round = r.c.Named("RoundRect")[0];
  EXPECT_EQ(round.penWidth, 1);
  // The inner frame is inset 4 pixels on every side. The end point R - 3 is exclusive, so the last
  // covered column is R - 4.
  EXPECT_EQ(round.points[0], QPoint(k->BoxLeft() + 4, k->BoxTop() + 4));
  EXPECT_EQ(round.points[1], QPoint(k->BoxRight() - 3, k->BoxBottom() - 3));

  Rec l;
  Icon* lc = l.Make(ikLeftComment, 200, 100);
  lc->Text1 = QStringLiteral("ab");
  MeasureIcon(l.ed(), lc);
  DrawIcon(l.ed(), l.c, lc);
  // A left comment first paints the strip from the chain line to its right extent with the scheme
  // fill.
  const Op fill = l.c.Named("FillRect")[0];
  EXPECT_EQ(fill.points[0], QPoint(200, lc->BoxTop()));
  EXPECT_EQ(fill.points[1], QPoint(200 + lc->DxRight, lc->BoxBottom()));
  EXPECT_EQ(fill.brush, C(l.ed().settings.Style.SchemeFill));
  // The text is right-aligned: the right extent minus padding minus 14, which is two characters at
  // 7 pixels.
  EXPECT_EQ(l.c.FindText("ab")->points[0].x(), 200 + lc->DxRight - l.ed().doc.TextPadding - 14);
  const int R = lc->BoxRight(), T = lc->BoxTop(), B = lc->BoxBottom(), H = l.H();
  // The bracket is H deep and open to the left, closing the box on its right side.
  EXPECT_EQ(l.c.Named("Polyline")[0].points, (QVector<QPoint>{{R - H, B}, {R, B}, {R, T}, {R - H, T}}));

  Rec rr;
  Icon* rc = rr.Make(ikRightComment, 200, 100);
  rc->Text1 = QStringLiteral("ab");
  DrawIcon(rr.ed(), rr.c, rc);
  // The text of a right comment is left-aligned, starting at the chain line plus padding.
  EXPECT_EQ(rr.c.FindText("ab")->points[0].x(), 200 + rr.ed().doc.TextPadding);
}

TEST(IconDraw, FunctionHeaderShowsItsPoint) {
  Rec r;
  Icon* h = r.Make(ikHeader, 200, 100);
  // The pointed side appears when the icon heads the scheme and the scheme is a function.
  h->SchemeHead = true;
  r.s->IsFunction = true;
  DrawIcon(r.ed(), r.c, h);
  const auto pl = r.c.Named("Polyline");
  ASSERT_EQ(pl.size(), 1u);
  // The polyline runs from the bottom right corner out H pixels to the centre line, then back to
  // the top right corner.
  EXPECT_EQ(pl[0].points, (QVector<QPoint>{{h->BoxRight(), h->BoxBottom()}, {h->BoxRight() + r.H(), 100}, {h->BoxRight(), h->BoxTop()}}));
}

TEST(IconDraw, LinksArrowheadsAndGnomes) {
  Rec r;
  Editor& ed = r.ed();
  Icon* a = r.Make(ikAction, 200, 100);
  Icon* b = r.Make(ikAction, 200, 200);
  LinkIcons(a, dDown, b);
  DrawLinks(ed, r.c, a);
  auto lines = r.c.Named("Line");
  ASSERT_EQ(lines.size(), 1u);
  // The connector runs between the facing box edges on the shared chain x, not between the chain
  // points.
  EXPECT_EQ(lines[0].points, (QVector<QPoint>{{200, a->BoxBottom()}, {200, b->BoxTop()}}));
  EXPECT_EQ(lines[0].pen, C(ed.settings.Style.ConnectorLine));
  EXPECT_EQ(lines[0].penWidth, ed.settings.Style.ConnectorWidth);
  // Plain links are solid and use the connector colour and width.
  EXPECT_FALSE(lines[0].dotted);

  // A node whose loop line arrives from the right gets a left-pointing arrowhead.
  Icon* n = r.Make(ikNode, 100, 300);
  Icon* p = r.Make(ikPause, 300, 300);
  LinkIcons(n, dRight, p);
  n->LoopMark = true;
  // The first link's calls are dropped, so the counts below see only the node's calls.
  r.c.ops.clear();
  DrawLinks(ed, r.c, n);
  lines = r.c.Named("Line");
  ASSERT_EQ(lines.size(), 1u);
  // The line stops half a unit inside the pause's left box edge, where the slanted side of the
  // pause crosses the centre line.
  EXPECT_EQ(lines[0].points[1], QPoint(p->BoxLeft() + r.H(), 300));  // slanted side
  const int U = r.U(), q = U / 4;
  const auto arrow = r.c.Named("Polygon");
  ASSERT_EQ(arrow.size(), 1u);
  // The tip is on the node's point, the wings reach one unit to the right, and the notch sits q
  // back. With U = 21, q = 5, which gives (100,300), (121,305), (116,300), (121,295).
  EXPECT_EQ(arrow[0].points, (QVector<QPoint>{{100, 300}, {100 + U, 300 + q}, {100 + U - q, 300}, {100 + U, 300 - q}}));

  // In a Gnome only the dotted lines to side comments are drawn.
  Rec g(skGnome);
  Icon* x = g.Make(ikText, 200, 100);
  Icon* y = g.Make(ikText, 200, 200);
  Icon* lc = g.Make(ikLeftComment, 50, 200);
  LinkIcons(x, dDown, y);
  LinkIcons(lc, dRight, y);
  // In a Gnome the down link from x draws nothing.
  DrawLinks(g.ed(), g.c, x);
  EXPECT_TRUE(g.c.Named("Line").empty());
  // The side comment's link is drawn dotted. Ops are not cleared here, so the count of one holds
  // only because the first call recorded nothing.
  DrawLinks(g.ed(), g.c, lc);
  ASSERT_EQ(g.c.Named("Line").size(), 1u);
  EXPECT_TRUE(g.c.Named("Line")[0].dotted);
}

TEST(IconDraw, EmptyConstructMarks) {
  Rec r;
  Icon* h = r.Make(ikHeader, 200, 100);
  Icon* e = r.Make(ikEnd, 200, 200);
  LinkIcons(h, dDown, e);
  // A header linked straight to the end is an empty construct and gets a question mark.
  DrawEmptyMarks(r.ed(), r.c, h);
  const Op* q = r.c.FindText("?");
  ASSERT_TRUE(q);
  // The mark sits half a unit plus 4 pixels left of the chain line, just below the header, on the
  // scheme fill.
  EXPECT_EQ(q->points[0], QPoint(200 - r.H() - 4, h->BoxBottom() + 3));
  EXPECT_EQ(q->brush, C(r.ed().settings.Style.SchemeFill));

  Rec r2;
  Icon* a = r2.Make(ikHeader, 200, 100);
  Icon* b = r2.Make(ikAction, 200, 200);
  LinkIcons(a, dDown, b);
  DrawEmptyMarks(r2.ed(), r2.c, a);
  // Any icon between the header and the end removes the mark.
  EXPECT_FALSE(r2.c.FindText("?"));
}

TEST(IconDraw, IdentifierOrNumber) {
  Rec r;
  Editor& ed = r.ed();
  Icon* e = r.Make(ikAction, 200, 100);
  // The stored identifier carries quotes and spaces, and only A1 is drawn.
  e->Ident = QStringLiteral("\" A1 \"");
  ed.view.IdentChecked = true;
  DrawIdent(ed, r.c, e);
  const Op* t = r.c.FindText("A1");
  ASSERT_TRUE(t);
  // The identifier sits one unit above the box, starting at its left edge.
  EXPECT_EQ(t->points[0], QPoint(e->BoxLeft(), e->BoxTop() - r.U() + 3));

  r.c.ops.clear();
  ed.view.IdentChecked = false;
  // With identifiers off, the icon's number is drawn instead, starting at the chain x plus DxLeft.
  DrawIdent(ed, r.c, e);
  t = r.c.FindText(QString::number(e->Id));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->points[0], QPoint(200 + e->DxLeft, e->BoxTop() - r.U() + 3));

  // A long identifier ends 8 pixels left of the chain line; selected, its area is filled.
  r.c.ops.clear();
  ed.view.IdentChecked = true;
  e->Ident = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  ed.selection.SelKind = selIcon;
  ed.selection.SelIcon = e;
  ed.selection.SelPart = spIdent;
  DrawIdent(ed, r.c, e);
  // 26 characters at 7 pixels give 182, so the text starts at 200 - 182 - 8 = 10.
  const int w = 26 * 7;
  EXPECT_EQ(r.c.FindText(e->Ident)->points[0].x(), 200 - w - 8);
  const Op fill = r.c.Named("FillRect")[0];
  EXPECT_EQ(fill.brush, C(ed.settings.Style.SelectionFill));
  // The selection fill spans from half a unit above the box top down to it. Its right end, 200 - 8
  // + 1 = 193, is exclusive.
  EXPECT_EQ(fill.points[0], QPoint(200 - w - 8, e->BoxTop() - r.H()));
  EXPECT_EQ(fill.points[1], QPoint(200 - 8 + 1, e->BoxTop()));

  // Nodes show no identifier at all.
  RecordingCanvas c2;
  // A separate canvas keeps the node's calls apart from those recorded above.
  Icon* n = r.Make(ikNode, 50, 50);
  DrawIconAndParts(ed, c2, n);
  EXPECT_TRUE(c2.Named("TextOut").empty());
}

TEST(IconDraw, MarksNoteMarkersAndEntryPoints) {
  Rec r;
  Editor& ed = r.ed();
  Icon* e = r.Make(ikTextAssembly, 200, 100);
  e->Marked = true;
  e->MgmtNote = QStringLiteral("x");
  e->AssemblyData = QStringLiteral("a,b,20");
  ed.view.NotesChecked = true;
  ed.selection.SelKind = selMark;
  ed.selection.SelIcon = e;
  // selMark with this icon selects its mark, so the mark is painted in the selection colours.
  DrawMark(ed, r.c, e);
  const int L = e->BoxLeft(), T = e->BoxTop(), B = e->BoxBottom(), R = e->BoxRight(), H = r.H();
  // The mark fills a column half a unit wide just left of the box, from top to bottom, with V at
  // its top.
  EXPECT_EQ(r.c.Named("FillRect")[0].points, (QVector<QPoint>{{L - H, T}, {L - 1, B}}));
  EXPECT_EQ(r.c.FindText("V")->points[0], QPoint(L - H, T + 3));
  EXPECT_EQ(r.c.FindText("V")->fontColor, C(ed.settings.Style.SelectionText));

  r.c.ops.clear();
  ed.selection.SelKind = selIcon;
  ed.selection.SelPart = spAlgNote;
  // The note markers are 8-pixel squares centred on the box bottom line, spaced along the right
  // end of the box.
  DrawNoteMarkers(ed, r.c, e);
  // Filled: management note and the assembly items; empty: algorithmic and code.
  const auto fills = r.c.Named("FillRect");
  ASSERT_EQ(fills.size(), 2u);
  // The management note square spans R - 34 to R - 26; the assembly square spans R + 2 to R + 10,
  // beyond the right edge.
  EXPECT_EQ(fills[0].points, (QVector<QPoint>{{R - 34, B - 4}, {R - 26, B + 4}}));
  EXPECT_EQ(fills[1].points, (QVector<QPoint>{{R + 2, B - 4}, {R + 10, B + 4}}));
  const auto rects = r.c.Named("Rectangle");
  ASSERT_EQ(rects.size(), 2u);
  // The empty algorithmic note square spans R - 22 to R - 14 and is filled with the icon fill.
  EXPECT_EQ(rects[0].points, (QVector<QPoint>{{R - 22, B - 4}, {R - 14, B + 4}}));
  EXPECT_EQ(rects[0].brush, C(ed.settings.Style.IconFill));
  const auto arcs = r.c.Named("Arc");
  ASSERT_EQ(arcs.size(), 1u);  // the algorithmic note is selected
  // The ring spans a few pixels around the algorithmic note's square and marks that note as the
  // selected one.
  EXPECT_EQ(arcs[0].points, (QVector<QPoint>{{R - 25, B - 7}, {R - 10, B + 8}}));

  // Entry points only in the selected scheme while editing is allowed.
  Rec p;
  Editor& pe = p.ed();
  Icon* a = p.Make(ikAction, 200, 100);
  a->EntryBelow = true;
  a->EntryRight = true;
  // Entry points need editing allowed and the icon's scheme selected.
  AllowEditing(pe, true);
  pe.selection.SelScheme = p.s;
  pe.selection.SelKind = selEntryBelow;
  pe.selection.SelIcon = a;
  DrawEntryPoints(pe, p.c, a);
  const auto m = p.c.Named("Rectangle");
  ASSERT_EQ(m.size(), 2u);
  const int y = a->BoxBottom() + p.H();
  // The right entry is an 8-pixel square centred half a unit right of the box on the centre line
  // (96 to 104). The lower entry is centred on the chain x, half a unit below the box. The right
  // entry is recorded first.
  EXPECT_EQ(m[0].points, (QVector<QPoint>{{a->BoxRight() + p.H() - 4, 96}, {a->BoxRight() + p.H() + 4, 104}}));
  EXPECT_EQ(m[1].points, (QVector<QPoint>{{196, y - 4}, {204, y + 4}}));
  // Only the selected lower entry gets a ring.
  EXPECT_EQ(p.c.Named("Arc").size(), 1u);
  p.c.ops.clear();
  // Selecting the whole sheet hides the markers.
  pe.selection.SelKind = selSheet;
  DrawEntryPoints(pe, p.c, a);
  EXPECT_TRUE(p.c.ops.empty());
  // Selecting the scheme again still shows nothing once editing is turned off.
  pe.selection.SelKind = selScheme;
  AllowEditing(pe, false);
  DrawEntryPoints(pe, p.c, a);
  EXPECT_TRUE(p.c.ops.empty());
}

TEST(IconDraw, TextBlocksWrapAsTheSizingDoes) {
  Rec r;
  Editor& ed = r.ed();
  Icon* e = r.Make(ikAction, 200, 100);
  e->Text1 = QStringLiteral("один два три четыре пять шесть семь");
  // Measuring wraps the long sentence into several lines and grows the box to hold them.
  MeasureIcon(ed, e);
  DrawIcon(ed, r.c, e);
  const auto texts = r.c.Named("TextOut");
  // The line count is recovered from the box height: 3 pixels of padding at top and at bottom, and
  // U - 6 per line. With U = 21 that is 15, the canvas line height.
  const int lines = (e->DyBottom - e->DyTop - 6) / (r.U() - 6);
  ASSERT_GT(lines, 1);
  ASSERT_EQ(int(texts.size()), lines);
  // Each line's y steps down by the same 15, starting 3 pixels below the box top.
  for (int i = 0; i < lines; ++i) EXPECT_EQ(texts[i].points[0].y(), e->BoxTop() + 3 + i * (r.U() - 6));
  // Every line fits inside the box.
  for (const auto& t : texts) {
    EXPECT_GE(t.points[0].x(), e->BoxLeft());
    // At 7 pixels a character, each line's right end stays within the box.
    EXPECT_LE(t.points[0].x() + 7 * t.text.size(), e->BoxRight());
  }
}

}  // namespace vlm::test
