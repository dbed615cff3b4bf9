/*
 * Paints the icons of a scheme on a Canvas and works out how far each icon's painting reaches.
 * DrawIconAndParts is the entry point for one icon: the body and its texts by kind, connector
 * lines and arrowheads to the right and lower neighbours, entry-point markers, identifier, mark,
 * note markers, "?" marks for empty branches and the scheme frame. The drawing functions set the
 * pen, brush and font colour they need, take colours from the settings through StoredColor, and
 * take sizes from the document's unit, half unit and text padding. IconReach and IdentReachLeft
 * bound the area these calls may cover.
 */
#include "draw/IconDraw.h"

#include <climits>

#include <algorithm>

#include "model/Ops.h"
#include "draw/Colors.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"

namespace vlm {

namespace {

using Pts = QVector<QPoint>;

// In such schemes solid right and down links are left out, and the identifier starts half a unit
// right of the anchor.
bool InGnome(const Icon* e) { return e->Owner && e->Owner->Kind == skGnome; }

// Only an icon selection counts here; a selNode selection of the same icon is handled in DrawIcon.
bool IsSelectedIcon(const SelectionState& selection, const Icon* e) { return selection.SelKind == selIcon && selection.SelIcon == e; }

// "?" on the scheme background.
void Question(const Editor& ed, Canvas& c, int x, int y) {
  // TextOut is opaque, so the "?" cell is filled with the scheme fill and hides any line beneath
  // it.
  c.SetBrush(StoredColor(ed.settings.Style.SchemeFill));
  c.SetFontColor(StoredColor(ed.settings.Style.SchemeText));
  c.TextOut(x, y, QStringLiteral("?"));
}

// "?" under icon i at column x.
void QuestionUnder(const Editor& ed, Canvas& c, const Icon* i, int x) {
  // The "?" stands 3 pixels below the icon's bottom, Y + DyBottom, and starts half a unit plus 4
  // pixels left of column x.
  Question(ed, c, x - ed.doc.HalfUnit - 4, i->Y + i->DyBottom + 3);
}

bool IsNode(const Icon* e) { return e && e->Kind == ikNode; }

// Walking Left from `from` (itself included) meets `target`.
bool ReachesLeft(const Icon* from, const Icon* target) {
  // The guard ends the walk after a million steps, so a cyclic Left chain returns false instead of
  // looping forever.
  for (int guard = 0; from && guard < 1000000; from = from->Left, ++guard)
    if (from == target) return true;
  return false;
}

}  // namespace

// Example: the closed box 10,20..30,40 becomes the platform rectangle 10,20,31,41, which covers
// pixels 10..30 and 20..40.
void RectangleLTRB(Canvas& c, int l, int t, int r, int b) { c.Rectangle(l, t, r + 1, b + 1); }

// Wraps the text to the width between left and right, places the block by icon kind, and starts
// every line at the same x, UnitSize - 6 apart from top.
void DrawTextBlock(const Editor& ed, Canvas& c, const Icon* e, int left, int top, int right, const QString& text,
                   int32_t fill, int32_t textColor) {
  c.SetBrush(StoredColor(fill));
  c.SetFontColor(StoredColor(textColor));
  const QStringList lines = WrappedLines(ed, left, right, text);
  int w = 0;
  // The block is as wide as its widest line, and that width decides x in all three placements.
  for (const QString& line : lines) w = std::max(w, c.TextWidth(line));
  // Centred example: left 100, right 200 and a widest line of 40 give x = (100 + 200 - 40) / 2 =
  // 130.
  int x;
  if (e->Kind == ikLeftComment)
    x = e->X + e->DxRight - ed.doc.TextPadding - w;  // the block ends P inside the right edge
  else if (e->Kind == ikRightComment)
    x = e->X + ed.doc.TextPadding;
  else
    x = (left + right - w) / 2;  // centred, lines left-aligned within the block
  const int step = ed.doc.UnitSize - 6;
  int y = top;
  for (const QString& line : lines) {
    c.TextOut(x, y, line);
    y += step;
  }
}

// An 8x8 marker around (x, y): filled draws a solid square in the connector colour, otherwise an
// outlined square filled with the icon colour. A selected marker also gets a circle.
void DrawMarker(const Editor& ed, Canvas& c, int x, int y, bool filled, bool selected) {
  if (filled) {
    // The square x - 4 .. x + 3, y - 4 .. y + 3.
    c.SetBrush(StoredColor(ed.settings.Style.ConnectorLine));
    c.FillRect(x - 4, y - 4, x + 4, y + 4);
  } else {
    // Platform rectangle: outline x - 4 .. x + 3, inside filled with IconFill.
    c.SetPen(StoredColor(ed.settings.Style.ConnectorLine), 1);
    c.SetBrush(StoredColor(ed.settings.Style.IconFill));
    c.Rectangle(x - 4, y - 4, x + 4, y + 4);
  }
  if (selected) {
    // A circle of radius 7: x - 7 .. x + 7.
    c.SetPen(StoredColor(ed.settings.Style.ConnectorLine), ed.settings.Style.ConnectorWidth);
    // Arc excludes its right and bottom edge, hence + 8 on those sides against - 7 on the others.
    c.Arc(x - 7, y - 7, x + 8, y + 8);
  }
}

void DrawIcon(const Editor& ed, Canvas& c, const Icon* e) {
  // The node is circled only for a selNode selection on e; the highlighted part is spNone unless e
  // holds the icon selection.
  DrawIconHighlighted(ed, c, e, ed.selection.SelKind == selNode && ed.selection.SelIcon == e, IsSelectedIcon(ed.selection, e) ? ed.selection.SelPart : spNone);
}

// Nodes have no body and get only the selection circle. Every other kind starts with the brush in
// fill1 and the pen in the icon line colour, so shapes drawn before any text use these.
void DrawIconHighlighted(const Editor& ed, Canvas& c, const Icon* e, bool nodeCircled, int selectedPart) {
  const DrawStyle& st = ed.settings.Style;
  const int U = ed.doc.UnitSize, H = ed.doc.HalfUnit, P = ed.doc.TextPadding;
  const int X = e->X, Y = e->Y;
  const int L = e->BoxLeft(), R = e->BoxRight(), T = e->BoxTop(), B = e->BoxBottom();

  if (e->Kind == ikNode) {
    if (nodeCircled) {
      c.SetPen(StoredColor(st.ConnectorLine), st.ConnectorWidth);
      c.Arc(X - 7, Y - 7, X + 8, Y + 8);
    }
    return;
  }

  // Comments and plain text stand on the scheme background and take its colours; all other kinds
  // use the icon colours.
  const bool plain = e->Kind == ikLeftComment || e->Kind == ikRightComment || e->Kind == ikText;
  int32_t fill1 = plain ? st.SchemeFill : st.IconFill;
  int32_t text1 = plain ? st.SchemeText : st.IconText;
  int32_t fill2 = fill1, text2 = text1;
  // A selected part switches only its own text to the selection colours. Because the body is
  // filled with fill1, selecting the first text also recolours the body.
  if (selectedPart == spText1) {
    fill1 = st.SelectionFill;
    text1 = st.SelectionText;
  } else if (selectedPart == spText2) {
    fill2 = st.SelectionFill;
    text2 = st.SelectionText;
  }
  c.SetBrush(StoredColor(fill1));
  c.SetPen(StoredColor(st.IconLine), st.IconLineWidth);
  // The texts stand where MeasureIcon measured them (the kind's text area),
  // from the top given here.
  const TextArea& area = TraitsOf(e->Kind).text;
  // text and lower draw Text1 and Text2 between the box edges, inset by the margins of the kind's
  // text area.
  auto text = [&](int top) {
    DrawTextBlock(ed, c, e, L + area.left1.Of(U, H, P), top, R - area.right1.Of(U, H, P), e->Text1, fill1, text1);
  };
  auto lower = [&](int top) {
    DrawTextBlock(ed, c, e, L + area.left2.Of(U, H, P), top, R - area.right2.Of(U, H, P), e->Text2, fill2, text2);
  };

  switch (e->Kind) {
    case ikHeader:
      // RoundRect excludes its right and bottom edge, hence R + 1 and B + 1 for the closed box
      // L..R, T..B.
      c.RoundRect(L, T, R + 1, B + 1, U, U);
      text(T + 3);
      // The head of a function scheme gets a chevron on the right: from the bottom-right corner
      // out half a unit on the anchor row, then back to the top-right corner.
      if (e->SchemeHead && e->Owner && e->Owner->IsFunction) {
        c.SetPen(StoredColor(st.IconLine), st.IconLineWidth);
        c.Polyline({QPoint(R, B), QPoint(R + H, Y), QPoint(R, T)});
      }
      break;
    case ikEnd:
      c.RoundRect(L, T, R + 1, B + 1, U, U);
      // The end's text is centred over the whole box and not over the kind's text area.
      DrawTextBlock(ed, c, e, L, T + 3, R + 1, e->Text1, fill1, text1);
      break;
    case ikAction:
    case ikParameters:
    case ikMnemo:
    case ikFramedText:
      RectangleLTRB(c, L, T, R, B);
      text(T + 3);
      break;
    case ikInsertion:
      RectangleLTRB(c, L, T, R, B);
      // A second rectangle 4 pixels inside on the left and right doubles the side bars.
      RectangleLTRB(c, L + 4, T, R - 4, B);
      text(T + 3);
      break;
    case ikQuestion:
      // A hexagon whose sides slant one unit in from the left and right, with its points on the
      // anchor row Y.
      c.Polygon(Pts{{L + U, T}, {L, Y}, {L + U, B}, {R - U, B}, {R, Y}, {R - U, T}});
      text(T + 3);
      // Exit labels: the lower one under the icon, the right one above the right exit.
      c.SetBrush(StoredColor(st.SchemeFill));
      c.SetFontColor(StoredColor(st.SchemeText));
      // Both labels are opaque text on the scheme background; SwapExits exchanges which label goes
      // under the icon and which above the right exit.
      c.TextOut(X + 6, B + 3, e->SwapExits ? QStringLiteral("Нет") : QStringLiteral("Да"));
      c.TextOut(R - 3, Y - U + 3, e->SwapExits ? QStringLiteral("Да") : QStringLiteral("Нет"));
      break;
    case ikChoice:
      c.Polygon(Pts{{L, B}, {L + U, T}, {R, T}, {R - U, B}});
      text(T + 3);
      break;
    case ikCase:
      // A rectangle down to the anchor row, then a triangle from that row down to the point (X,
      // B).
      RectangleLTRB(c, L, T, R, Y);
      c.Polygon(Pts{{L, Y}, {R, Y}, {X, B}});
      text(T + 3);
      break;
    case ikComment:
    case ikComment2:
      // The outer box is filled with the comment frame colour. A rounded box 4 pixels inside it,
      // with a one-pixel pen and the text fill, leaves a 4-pixel frame, so the text also starts 4
      // pixels lower.
      c.SetBrush(StoredColor(st.CommentFrame));
      RectangleLTRB(c, L, T, R, B);
      c.SetPen(StoredColor(st.IconLine), 1);
      c.SetBrush(StoredColor(fill1));
      c.RoundRect(L + 4, T + 4, R - 4 + 1, B - 4 + 1, U, U);
      text(T + 7);
      break;
    case ikInput:
    case ikOutput: {
      // The arrow point of the upper shape lies on row mid; with DyTop -30 and H 10, mid = Y +
      // (-30 + 10) / 2 = Y - 10.
      const int mid = Y + (e->DyTop + H) / 2;
      if (e->Kind == ikInput)
        c.Polygon(Pts{{L + H, Y + H}, {L + H, T}, {R, T}, {R - U, mid}, {R, Y + H}});
      else
        c.Polygon(Pts{{L + H, Y + H}, {L + H, T}, {R - U, T}, {R, mid}, {R - U, Y + H}});
      // The lower rectangle runs from the anchor row to the bottom, one unit short of the right
      // edge, and takes the second text's fill.
      c.SetBrush(StoredColor(fill2));
      RectangleLTRB(c, L, Y, R - U, B);
      text(T + 3);
      lower(Y + 3);
      break;
    }
    case ikShelf:
      // Two rectangles split at the anchor row, filled with the first and the second text's fill.
      RectangleLTRB(c, L, T, R, Y);
      c.SetBrush(StoredColor(fill2));
      RectangleLTRB(c, L, Y, R, B);
      text(T + 3);
      lower(Y + 3);
      break;
    case ikParallel:
      // The upper rectangle is shifted half a unit right and reaches half a unit below the anchor
      // row; the lower one, drawn after it, covers that overlap.
      RectangleLTRB(c, L + H, T, R, Y + H);
      c.SetBrush(StoredColor(fill2));
      RectangleLTRB(c, L, Y, R - H, B);
      text(T + 3);
      lower(Y + 3);
      break;
    case ikForBegin:
      // The top corners are cut by half a unit; ForEnd below mirrors this with its bottom corners
      // cut.
      c.Polygon(Pts{{L, B}, {L, T + H}, {L + H, T}, {R - H, T}, {R, T + H}, {R, B}});
      text(T + 3);
      break;
    case ikForEnd:
      c.Polygon(Pts{{L, T}, {L, B - H}, {L + H, B}, {R - H, B}, {R, B - H}, {R, T}});
      text(T + 3);
      break;
    case ikPause:
    case ikPeriod:
    case ikTimerSync:
      // A trapezoid that narrows by one unit on each side toward the bottom; TimerStart draws a
      // second one inset 5 pixels on each side.
      c.Polygon(Pts{{L + U, B}, {L, T}, {R, T}, {R - U, B}});
      text(T + 3);
      break;
    case ikTimerStart:
      c.Polygon(Pts{{L + U, B}, {L, T}, {R, T}, {R - U, B}});
      c.Polygon(Pts{{L + U + 5, B}, {L + 5, T}, {R - 5, T}, {R - U - 5, B}});
      text(T + 3);
      break;
    case ikBranch:
      // A rectangle down to the anchor row, then down to the point (X, B).
      c.Polygon(Pts{{L, Y}, {L, T}, {R, T}, {R, Y}, {X, B}});
      text(T + 3);
      // Without Jump, a "?" is drawn in the text colours, centred on the anchor column, 3 pixels
      // below the anchor row.
      if (!e->Jump) {
        // Nothing leads into this branch.
        c.SetBrush(StoredColor(fill1));
        c.SetFontColor(StoredColor(text1));
        c.TextOut(X - c.TextWidth(QStringLiteral("?")) / 2, Y + 3, QStringLiteral("?"));
      }
      // LoopMark fills a triangle in the line colour, from half a unit below the anchor, spanning
      // X + DxLeft / 2 to X + DxRight / 2, down to the bottom point.
      if (e->LoopMark) {
        c.SetPen(StoredColor(st.IconLine), st.IconLineWidth);
        c.SetBrush(StoredColor(st.IconLine));
        c.Polygon(Pts{{X + e->DxLeft / 2, Y + H}, {X, B}, {X + e->DxRight / 2, Y + H}});
      }
      break;
    case ikAddress:
      // The branch shape mirrored: the point at (X, T) on top, the text starting on the anchor
      // row, and the "?" and loop triangle above it.
      c.Polygon(Pts{{L, Y}, {X, T}, {R, Y}, {R, B}, {L, B}});
      text(Y);
      if (!e->Jump) {
        c.SetBrush(StoredColor(fill1));
        c.SetFontColor(StoredColor(text1));
        c.TextOut(X - c.TextWidth(QStringLiteral("?")) / 2, T + 3, QStringLiteral("?"));
      }
      if (e->LoopMark) {
        c.SetPen(StoredColor(st.IconLine), st.IconLineWidth);
        c.SetBrush(StoredColor(st.IconLine));
        c.Polygon(Pts{{X + e->DxLeft / 2, Y - H}, {X, T}, {X + e->DxRight / 2, Y - H}});
      }
      break;
    case ikLeftComment:
      c.FillRect(X, T, X + e->DxRight, B);  // right and bottom edge excluded
      c.SetPen(StoredColor(st.IconLine), 1);
      // A bracket along the right edge, open to the left, with half-unit arms at the top and
      // bottom; the right comment below mirrors it on the left edge.
      c.Polyline({QPoint(R - H, B), QPoint(R, B), QPoint(R, T), QPoint(R - H, T)});
      text(T + 3);
      break;
    case ikRightComment:
      c.FillRect(X, T, X + e->DxRight, B);
      c.SetPen(StoredColor(st.IconLine), 1);
      c.Polyline({QPoint(L + H, B), QPoint(L, B), QPoint(L, T), QPoint(L + H, T)});
      text(T + 3);
      break;
    case ikPointer:
      c.Polygon(Pts{{L, B}, {L, T}, {R - U, T}, {R, Y}, {R - U, B}});
      text(T + 3);
      break;
    case ikText:
      // Plain text gets only a background fill, with no outline.
      c.FillRect(X, T, X + e->DxRight, B);
      text(T + 3);
      break;
    case ikTextAssembly: {
      // The bottom edge steps at sixths of W: with W 60 it bends at X + 50 and X + 40 on row Y,
      // and at X + 20 and X + 10 on row Y + U.
      const int W = e->DxRight;
      c.Polygon(Pts{{X, Y + H},
                    {X, T},
                    {X + W, T},
                    {X + W, Y + H},
                    {X + 5 * W / 6, Y},
                    {X + 4 * W / 6, Y},
                    {X + 2 * W / 6, Y + U},
                    {X + W / 6, Y + U}});
      text(T + 3);
      break;
    }
    default:
      break;
  }
}

// Draws the line along the anchor row to the right neighbour, node arrowheads, and the line down
// to the lower neighbour.
void DrawLinks(const Editor& ed, Canvas& c, const Icon* e) {
  const DrawStyle& st = ed.settings.Style;
  const int U = ed.doc.UnitSize, H = ed.doc.HalfUnit;
  if (const Icon* n = e->Right) {
    int x1 = e->BoxRight();
    // x2 is the neighbour's left edge, X + DxLeft.
    int x2 = n->X + n->DxLeft;
    // Slanted sides: the line meets them half a unit inside the box.
    if (HasSlantedSides(e->Kind)) x1 -= H;
    if (HasSlantedSides(n->Kind)) x2 += H;
    const bool dotted = e->Kind == ikLeftComment || n->Kind == ikRightComment;
    // In gnome schemes only dotted comment links are drawn to the right.
    if (dotted || !InGnome(e)) {
      c.SetPen(StoredColor(st.ConnectorLine), st.ConnectorWidth, dotted);
      c.Line(x1, e->Y, x2, e->Y);
    }
    // Arrowheads are drawn only from nodes, with a one-pixel pen and a fill in the line colour; q,
    // a quarter unit, is half the head's height.
    if (e->Kind == ikNode) {
      const int q = U / 4;
      c.SetPen(StoredColor(st.ConnectorLine), 1);
      c.SetBrush(StoredColor(st.ConnectorLine));
      // Example: with UnitSize 20 and the tip at (100, 50), the head spans x 80..100 and y 45..55,
      // with its notch at (85, 50).
      if (n->Up && n->Down && n->Down->Kind == ikBranch) {
        // Pointing right, the tip at the neighbour's anchor.
        const int x = n->X, y = n->Y;
        c.Polygon(Pts{{x, y}, {x - U, y + q}, {x - U + q, y}, {x - U, y - q}});
      } else if (e->LoopMark) {
        // A loop's return line arrives here from the right.
        const int x = e->X, y = e->Y;
        // The mirrored head points left, with its tip at this node's own anchor.
        c.Polygon(Pts{{x, y}, {x + U, y + q}, {x + U - q, y}, {x + U, y - q}});
      }
    }
  }
  if (const Icon* d = e->Down) {
    if (!InGnome(e)) {
      c.SetPen(StoredColor(st.ConnectorLine), st.ConnectorWidth);
      // The line runs from the box bottom to the lower neighbour's top, Y + DyTop; Line does not
      // draw its end pixel.
      c.Line(e->X, e->BoxBottom(), e->X, d->Y + d->DyTop);
    }
  }
}

// Marks empty branches with "?": a header followed directly by its end, a for-begin by its
// for-end, a branch by its address, and the question and choice cases below.
void DrawEmptyMarks(const Editor& ed, Canvas& c, const Icon* e) {
  const int H = ed.doc.HalfUnit;
  switch (e->Kind) {
    case ikHeader:
      if (e->Down && e->Down->Kind == ikEnd) QuestionUnder(ed, c, e, e->X);
      break;
    case ikForBegin:
      if (e->Down && e->Down->Kind == ikForEnd) QuestionUnder(ed, c, e, e->X);
      break;
    case ikBranch:
      if (e->Down && e->Down->Kind == ikAddress) QuestionUnder(ed, c, e, e->X);
      break;
    case ikQuestion: {
      const Icon* d = e->Down;
      const Icon* n = e->Right;
      // The lower exit goes straight to a node, and the right neighbour, entered from below, goes
      // down to a node whose Left is that same node.
      if (d && n && IsNode(d) && IsNode(n->Down) && n->EntryBelow && n->Down->Left == d) {
        // Both exits join at once.
        QuestionUnder(ed, c, e, e->X);
        Question(ed, c, n->X - H - 4, n->Y + 4);
      } else if (IsNode(e->Up) && e->Up->LoopMark && e->EntryRight) {
        Question(ed, c, e->X - H - 4, e->Up->Y + 3);
        Question(ed, c, e->BoxRight() + H - 4, e->Y + 8);
      }
      break;
    }
    case ikChoice: {
      const Icon* a = e->Up;
      // Up, right, down, left and up from the choice leads to cs. If cs is a Case and walking
      // right from the choice's lower neighbour ends above cs, the loop's return and cs are
      // marked, and the row check is skipped.
      if (IsNode(a) && a->LoopMark && IsNode(a->Right) && IsNode(a->Right->Down) && IsNode(a->Right->Down->Left)) {
        const Icon* cs = a->Right->Down->Left->Up;
        if (cs && cs->Kind == ikCase && e->Down && WalkToEnd(e->Down, dRight)->Down == cs) {
          Question(ed, c, e->X - H - 4, a->Y + 3);
          QuestionUnder(ed, c, cs, cs->X);
          break;
        }
      }
      const Icon* n0 = e->Down;
      if (!n0 || !n0->Down) break;
      // m, two steps below the first icon of the row, must be a node.
      const Icon* m = n0->Down->Down;
      if (!IsNode(m)) break;
      // Each node further right on the row must lead, two steps down and then leftward, to m; the
      // first that does not stops the check, and nothing is marked.
      bool allEmpty = true;
      // The icon count bounds each walk along Right, so a cyclic chain still stops.
      const size_t limit = ed.doc.IconList.size();
      size_t steps = 0;
      for (const Icon* n = n0->Right; n && allEmpty && steps++ < limit; n = n->Right) {
        if (!IsNode(n)) continue;
        const Icon* below = n->Down ? n->Down->Down : nullptr;
        if (!ReachesLeft(below, m)) allEmpty = false;
      }
      if (!allEmpty) break;
      steps = 0;
      // All cases are empty: each node of the row, the first one included, gets a "?" under the
      // icon below it.
      for (const Icon* n = n0; n && steps++ < limit; n = n->Right)
        if (IsNode(n) && n->Down) QuestionUnder(ed, c, n->Down, n->X);
      break;
    }
    default:
      break;
  }
}

// Markers appear only while editing is allowed, the selection is not the sheet, e belongs to the
// selected scheme and no assembly edit is open. They sit half a unit right of the box or below it,
// and are circled when selected.
void DrawEntryPoints(const Editor& ed, Canvas& c, const Icon* e) {
  if (!EditAllowed(ed) || ed.selection.SelKind == selSheet || e->Owner != ed.selection.SelScheme || ed.edit.AssemblyEditIcon) return;
  if (e->EntryRight)
    DrawMarker(ed, c, e->BoxRight() + ed.doc.HalfUnit, e->Y, false, ed.selection.SelKind == selEntryRight && ed.selection.SelIcon == e);
  if (e->EntryBelow)
    DrawMarker(ed, c, e->X, e->BoxBottom() + ed.doc.HalfUnit, false, ed.selection.SelKind == selEntryBelow && ed.selection.SelIcon == e);
}

void DrawIdent(const Editor& ed, Canvas& c, const Icon* e) {
  const DrawStyle& st = ed.settings.Style;
  const int U = ed.doc.UnitSize, H = ed.doc.HalfUnit;
  const int T = e->BoxTop(), R = e->BoxRight();
  const int y = T - U + 3;
  c.SetBrush(StoredColor(st.SchemeFill));
  c.SetFontColor(StoredColor(st.SchemeText));
  // Without the identifier view, the numeric Id is written on row T - U + 3.
  if (!ed.view.IdentChecked) {
    c.TextOut(InGnome(e) ? e->X + H : e->X + e->DxLeft, y, QString::number(e->Id));
    return;
  }
  // The identifier is one line: its lines are joined by blanks.
  const QString ident = DecodeCommaList(e->Ident).join(QLatin1Char(' ')).trimmed();
  const int w = c.TextWidth(ident);
  int a, b;
  // Gnome icons start half a unit right of the anchor, loop-line and side kinds start at the
  // anchor, and the rest end 8 pixels left of it.
  if (InGnome(e)) {
    a = e->X + H;
    b = R;
  } else if (PlaceOf(e->Kind) == IconPlace::LoopLine || IsSideKind(e->Kind)) {
    a = e->X;
    b = R;
  } else {
    b = e->X - 8;
    // If w is less than -DxLeft, the text starts at BoxLeft; otherwise it starts w + 8 left of the
    // anchor. Example: DxLeft -40 and w 30 give BoxLeft, while w 50 gives X - 58.
    a = w < -e->DxLeft ? e->BoxLeft() : e->X - w - 8;
  }
  if (IsSelectedIcon(ed.selection, e) && ed.selection.SelPart == spIdent) {
    c.SetBrush(StoredColor(st.SelectionFill));
    c.SetFontColor(StoredColor(st.SelectionText));
    // The highlight covers columns a..b and rows T - H..T - 1, just above the box.
    c.FillRect(a, T - H, b + 1, T);
  }
  c.TextOut(a, y, ident);
}

// The "V" stands in the half-unit strip left of the box. A selected mark fills that strip and
// takes the selection colours even when Marked is false.
void DrawMark(const Editor& ed, Canvas& c, const Icon* e) {
  const DrawStyle& st = ed.settings.Style;
  const int H = ed.doc.HalfUnit;
  const int L = e->BoxLeft(), T = e->BoxTop(), B = e->BoxBottom();
  if (ed.selection.SelKind == selMark && ed.selection.SelIcon == e) {
    c.SetBrush(StoredColor(st.SelectionFill));
    c.SetFontColor(StoredColor(st.SelectionText));
    c.FillRect(L - H, T, L - 1, B);  // the strip L - H .. L - 2, T .. B - 1
  } else {
    c.SetBrush(StoredColor(st.SchemeFill));
    c.SetFontColor(StoredColor(st.SchemeText));
  }
  // TextOut is opaque, so the cell of the "V" also takes the current brush.
  if (e->Marked) c.TextOut(L - H, T + 3, QStringLiteral("V"));
}

// Three markers sit on the box bottom, 30, 18 and 6 pixels left of the right edge, each filled
// when its note is not empty. Assembly text adds a fourth 6 pixels right, filled when its decoded
// list has more than two entries.
void DrawNoteMarkers(const Editor& ed, Canvas& c, const Icon* e) {
  if (!ed.view.NotesChecked) return;
  const int a = e->BoxRight(), cY = e->BoxBottom();
  const bool sel = IsSelectedIcon(ed.selection, e);
  DrawMarker(ed, c, a - 30, cY, !e->MgmtNote.isEmpty(), sel && ed.selection.SelPart == spMgmtNote);
  DrawMarker(ed, c, a - 18, cY, !e->AlgNote.isEmpty(), sel && ed.selection.SelPart == spAlgNote);
  DrawMarker(ed, c, a - 6, cY, !e->CodeNote.isEmpty(), sel && ed.selection.SelPart == spCodeNote);
  if (e->Kind == ikTextAssembly)
    DrawMarker(ed, c, a + 6, cY, DecodeCommaList(e->AssemblyData).size() > 2, sel && ed.selection.SelPart == spAssembly);
}

// Scheme notes use the same three offsets, half a unit above the head icon's top, and are circled
// only while that scheme is selected.
void DrawSchemeMarkers(const Editor& ed, Canvas& c, const Icon* e) {
  if (!ed.view.NotesChecked || !e->Owner) return;
  const Scheme* s = e->Owner;
  const int R = e->BoxRight(), y = e->BoxTop() - ed.doc.HalfUnit;
  const bool sel = ed.selection.SelKind == selScheme && ed.selection.SelScheme == s;
  DrawMarker(ed, c, R - 30, y, !s->MgmtNote.isEmpty(), sel && ed.selection.SelPart == spMgmtNote);
  DrawMarker(ed, c, R - 18, y, !s->AlgNote.isEmpty(), sel && ed.selection.SelPart == spAlgNote);
  DrawMarker(ed, c, R - 6, y, !s->CodeNote.isEmpty(), sel && ed.selection.SelPart == spCodeNote);
}

void DrawSchemeFrame(const Editor& ed, Canvas& c, const Scheme* s) {
  c.SetBrush(StoredColor(ed.settings.Style.ConnectorLine));
  // FrameRect excludes its right and bottom edge and draws in the brush colour, hence + 1 and
  // SetBrush.
  c.FrameRect(s->BoundLeft, s->BoundTop, s->BoundRight + 1, s->BoundBottom + 1);
}

// The later opaque texts and markers stand over the lines drawn before them. Nodes get no
// identifier, mark or note markers, and "?" marks are tried only for the kinds DrawEmptyMarks
// handles.
void DrawIconAndParts(const Editor& ed, Canvas& c, const Icon* e) {
  DrawIcon(ed, c, e);
  DrawLinks(ed, c, e);
  DrawEntryPoints(ed, c, e);
  if (e->Kind != ikNode) {
    DrawIdent(ed, c, e);
    DrawMark(ed, c, e);
    DrawNoteMarkers(ed, c, e);
  }
  if (e->Kind == ikHeader || e->Kind == ikQuestion || e->Kind == ikChoice || e->Kind == ikForBegin ||
      e->Kind == ikBranch)
    DrawEmptyMarks(ed, c, e);
  if (e->SchemeHead) {
    DrawSchemeMarkers(ed, c, e);
    if (e->Owner && e->Owner->Framed) DrawSchemeFrame(ed, c, e->Owner);
  }
}

namespace {

// A rectangle surely holding the "?" that Question draws at (x, y).
QRect QuestionReach(const SheetDocument& doc, int x, int y) {
  const int U = doc.UnitSize;
  // Example: with U 20 at (100, 50), the rectangle runs from (80, 30) to (168, 118).
  return QRect(QPoint(x - U, y - U), QPoint(x + 3 * U + 8, y + 3 * U + 8));
}

// Where DrawEmptyMarks may put a "?" for a Choice: under every case of its
// row, and at the loop's return and the last case when the Choice heads a
// loop; every place is taken whether or not the marks are due, as the
// drawing's tests leave it.
QRect ChoiceMarksReach(const SheetDocument& doc, const Icon* e) {
  const int H = doc.HalfUnit;
  QRect reach;
  const auto under = [&](const Icon* i, int x) { reach |= QuestionReach(doc, x - H - 4, i->Y + i->DyBottom + 3); };
  const Icon* a = e->Up;
  // This test is looser than the one in DrawEmptyMarks: cs need not be a Case and the walk to the
  // end is not checked, so every mark that could be drawn is covered.
  if (IsNode(a) && a->LoopMark && IsNode(a->Right) && IsNode(a->Right->Down) && IsNode(a->Right->Down->Left)) {
    reach |= QuestionReach(doc, e->X - H - 4, a->Y + 3);
    if (const Icon* cs = a->Right->Down->Left->Up) under(cs, cs->X);
  }
  const Icon* n0 = e->Down;
  if (!n0 || !n0->Down) return reach;
  const size_t limit = doc.IconList.size();
  size_t steps = 0;
  // The same bounded row walk as in DrawEmptyMarks, with the first node included.
  for (const Icon* n = n0; n && steps++ < limit; n = n->Right)
    if (IsNode(n) && n->Down) under(n->Down, n->X);
  return reach;
}

}  // namespace

// Covers e's box and anchor plus its four neighbours' anchors, widened by margins for the texts
// and markers around them.
QRect IconReach(const SheetDocument& doc, const Icon* e) {
  const int U = doc.UnitSize;
  int l = std::min(e->BoxLeft(), e->X), t = std::min(e->BoxTop(), e->Y);
  int r = std::max(e->BoxRight(), e->X), b = std::max(e->BoxBottom(), e->Y);
  // Lines run to the neighbours, and the marks of empty exits stand at them.
  for (const Icon* n : {e->Left, e->Up, e->Right, e->Down}) {
    if (!n) continue;
    l = std::min(l, n->X);
    r = std::max(r, n->X);
    t = std::min(t, n->Y);
    b = std::max(b, n->Y);
  }
  // Identifier and scheme markers above, the mark strip left, markers, entry
  // points and texts such as "Нет" right and below; markers are 8 pixels.
  QRect reach(QPoint(l - 2 * U - 8, t - 2 * U - 8), QPoint(r + 3 * U + 8, b + 2 * U + 8));
  // A scheme head also draws its scheme's frame, so the scheme bounds are added.
  if (e->SchemeHead && e->Owner)
    reach |= QRect(QPoint(e->Owner->BoundLeft, e->Owner->BoundTop), QPoint(e->Owner->BoundRight, e->Owner->BoundBottom));
  // A Choice marks its empty cases along its row and below it.
  if (e->Kind == ikChoice) reach |= ChoiceMarksReach(doc, e);
  return reach;
}

// One column left of what e may paint on the left. Example: BoxLeft 60, X 100 and an identifier 30
// wide give min(60, 62) - 1 = 59.
int IdentReachLeft(const ViewState& view, Canvas& c, const Icon* e) {
  if (e->Kind == ikNode || !view.IdentChecked) return e->BoxLeft() - 1;
  const QString ident = DecodeCommaList(e->Ident).join(QLatin1Char(' ')).trimmed();
  return std::min(e->BoxLeft(), e->X - c.TextWidth(ident) - 8) - 1;
}

}  // namespace vlm
