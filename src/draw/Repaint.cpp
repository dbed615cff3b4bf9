/*
 * Builds the chart field's picture and the window's title from the editor's state. PaintField
 * draws one fixed order of layers onto any Canvas: the sheet fill, then either the splash or the
 * scheme backgrounds, then icons, bands, sheet markers, the assembly line, buffer marks and the
 * frame. RepaintSheet paints the whole field into a new image, while PaintFieldView paints one
 * zoomed part and skips schemes and icons outside it, reusing icon reaches kept in FieldReaches.
 * CapturePaintState takes a snapshot of everything the picture depends on. SelectionDamage
 * compares two such snapshots and returns the rectangles a selection change touches, or asks for a
 * full repaint.
 */
#include "draw/Repaint.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "draw/AssemblyLine.h"
#include "draw/Canvas.h"
#include "draw/Colors.h"
#include "draw/IconDraw.h"
#include "draw/ImageExport.h"
#include "model/CommaList.h"

namespace vlm {

namespace {

// Any selection at all counts as an open sheet; with selNone the field shows the splash instead of
// a chart.
bool SheetOpen(const SelectionState& selection) { return selection.SelKind != selNone; }

// Study and demo modes have their own caption, and every other work mode shares the last one.
QString ProductLine(const ViewState& view) {
  switch (view.WorkMode) {
    case wmStudy: return QStringLiteral("VELMOR  от 01.02.2009  Учеба");
    case wmDemo: return QStringLiteral("VELMOR  от 01.02.2009  Демонстрация");
    default: return QStringLiteral("VELMOR  от 01.02.2009  Кобальт");
  }
}

}  // namespace

// Numbering starts at one: index 0 with "/a/b.sch" gives "1  b.sch   (/a)".
QString RecentSheetCaption(int index, const QString& path) {
  return QString::number(index + 1) + QStringLiteral("  ") + QFileInfo(path).fileName() + QStringLiteral("   (") +
         QFileInfo(path).absolutePath() + QLatin1Char(')');
}

// The position is counted from FirstCopy. With FirstCopy 3, CurrentCopy 5 and LastCopy 7 it reads
// "  3 / 5", and without a selection "  - / 5". FirstCopy 0 gives "  - / -".
QString WindowTitle(const Editor& ed) {
  QString pos;
  if (ed.history.FirstCopy == 0)
    pos = QStringLiteral("  - / -");
  else if (ed.selection.SelKind == selNone)
    pos = QStringLiteral("  - / ") + QString::number(ed.history.LastCopy - ed.history.FirstCopy + 1);
  else
    pos = QStringLiteral("  ") + QString::number(ed.history.CurrentCopy - ed.history.FirstCopy + 1) + QStringLiteral(" / ") +
          QString::number(ed.history.LastCopy - ed.history.FirstCopy + 1);
  QString title = ProductLine(ed.view) + pos;
  // The sheet's file name is added only while something is selected.
  if (ed.selection.SelKind != selNone && ed.doc.CurrentSheet) title += QStringLiteral("  ") + ed.doc.CurrentSheet->FileName;
  // Changes whose writes failed exist only in this window.
  if (ed.history.Unstored && ed.doc.CurrentSheet) title += QStringLiteral("  [изменения не записаны]");
  return title;
}

// Starting from the first scheme's bounds avoids sentinel values. An empty list gives a zero-size
// rectangle at the origin.
QRect SheetBounds(const SheetDocument& doc) {
  if (doc.SchemeList.empty()) return QRect(QPoint(0, 0), QPoint(0, 0));
  int l = doc.SchemeList.front()->BoundLeft, t = doc.SchemeList.front()->BoundTop;
  int r = doc.SchemeList.front()->BoundRight, b = doc.SchemeList.front()->BoundBottom;
  for (const auto& s : doc.SchemeList) {
    l = std::min(l, s->BoundLeft);
    t = std::min(t, s->BoundTop);
    r = std::max(r, s->BoundRight);
    b = std::max(b, s->BoundBottom);
  }
  return QRect(QPoint(l, t), QPoint(r, b));
}

// A QRect built from two points includes the right and bottom edges, so the box edges are
// inclusive.
QRect IconBox(const Icon* e) { return QRect(QPoint(e->BoxLeft(), e->BoxTop()), QPoint(e->BoxRight(), e->BoxBottom())); }

// The title is right-aligned one unit from the right edge, and two lines follow at U and 2U. Every
// text sits 3 pixels below its row's top.
void DrawSplash(const Editor& ed, Canvas& c, int width, int height) {
  const int U = ed.doc.UnitSize;
  c.SetPen(Qt::black, 1);
  c.SetBrush(StoredColor(ed.settings.Style.SchemeFill));
  c.Rectangle(0, 0, width, height);
  c.SetFontColor(StoredColor(ed.settings.Style.SchemeText));
  const QString title = ed.view.WorkMode == wmStudy ? QStringLiteral("Интегрированная среда VELMOR")
                                               : QStringLiteral("Интегрированная среда VELMOR ЛИСТ-СХЕМ-07 2007-2009");
  c.TextOut(width - U - c.TextWidth(title), 3, title);
  c.TextOut(U, U + 3, QStringLiteral("VELMOR готов к работе"));
  // Both %1 take the field limit, giving a square size.
  c.TextOut(U, 2 * U + 3, QStringLiteral("Размер графического поля %1х%1").arg(FieldLimit));
}

// Two bands of height U run across the top and bottom. They take the selection colours while the
// footers are the selected part.
void DrawBands(const Editor& ed, Canvas& c, int W, int Hh) {
  const int U = ed.doc.UnitSize;
  const bool open = ed.selection.SelPart == spFooters;  // the footers are in the text window
  c.SetBrush(StoredColor(open ? ed.settings.Style.SelectionFill : ed.settings.Style.FooterFill));
  c.SetFontColor(StoredColor(open ? ed.settings.Style.SelectionText : ed.settings.Style.FooterText));
  c.FillRect(0, 0, W, U);
  c.FillRect(0, Hh - U, W, Hh);

  // Padding to four entries guarantees indices up to 5 after the two inserts; footers beyond four
  // are never drawn.
  QStringList t = ed.doc.CurrentSheet ? DecodeCommaList(ed.doc.CurrentSheet->Footers) : QStringList();
  while (t.size() < 4) t << QString();
  // After both inserts t holds the file name, footer 0, the caption, then footers 1, 2 and 3. The
  // top band shows the first three and the bottom band the last three.
  t.insert(0, ed.doc.CurrentSheet ? QFileInfo(ed.doc.CurrentSheet->FileName).fileName() : QString());
  t.insert(2, ed.view.WorkMode == wmStudy ? QStringLiteral("Инт. ср. VELMOR") : QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009"));
  QList<int> w;
  for (int i = 0; i < 6; ++i) w << c.TextWidth(t[i]);

  c.TextOut(48, 3, t[0]);
  c.TextOut(W - U - w[2], 3, t[2]);
  // Centred between its neighbours but at least a unit after the left text. With W 800, U 16, w0
  // 100, w1 50 and w2 200 the right text starts at 584, the centre is (148+584-50)/2 = 341, and
  // the minimum is 164, so x = 341.
  c.TextOut(std::max(48 + w[0] + U, (48 + w[0] + (W - U - w[2]) - w[1]) / 2), 3, t[1]);

  const int y = Hh - U + 3;
  c.TextOut(U, y, t[3]);
  c.TextOut(W - U - w[5], y, t[5]);
  c.TextOut(std::max(U + w[3] + U, (U + w[3] + (W - U - w[5]) - w[4]) / 2), y, t[4]);
}

void DrawSheetMarkers(const Editor& ed, Canvas& c) {
  // The markers are hidden in study mode, when notes are off, and when there is no sheet.
  if (!ed.view.NotesChecked || ed.view.WorkMode == wmStudy || !ed.doc.CurrentSheet) return;
  const Sheet* s = ed.doc.CurrentSheet.get();
  const bool sel = ed.selection.SelKind == selSheet;
  const int y = ed.doc.HalfUnit;
  // The three notes sit at x 12, 24 and 36 on the half-unit line. A marker is filled when its note
  // has text and highlighted when the sheet and that note are selected.
  DrawMarker(ed, c, 12, y, !s->MgmtNote.isEmpty(), sel && ed.selection.SelPart == spMgmtNote);
  DrawMarker(ed, c, 24, y, !s->AlgNote.isEmpty(), sel && ed.selection.SelPart == spAlgNote);
  DrawMarker(ed, c, 36, y, !s->CodeNote.isEmpty(), sel && ed.selection.SelPart == spCodeNote);
}

void DrawBufferMarks(const Editor& ed, Canvas& c) {
  // Records refer to icons by Id, so a map built once serves every lookup. A SourceId of 0 finds
  // nothing, and neither does an icon no longer in the list.
  if (ed.buffer.BufferIcons.empty()) return;
  // The records name their icons by identifier; one look-up table for all.
  std::unordered_map<uint32_t, Icon*> live;
  live.reserve(ed.doc.IconList.size());
  for (const auto& e : ed.doc.IconList) live.emplace(e->Id, e.get());
  const auto source = [&](const BufferIconRecord& r) -> Icon* {
    const auto it = r.SourceId ? live.find(r.SourceId) : live.end();
    return it == live.end() ? nullptr : it->second;
  };
  // Each icon drawn again as the selected icon would be, its text selected.
  for (const BufferIconRecord& r : ed.buffer.BufferIcons) {
    const Icon* e = source(r);
    // Records whose icon is missing are skipped, and so are nodes.
    if (!e || e->Kind == ikNode) continue;
    DrawIconHighlighted(ed, c, e, false, spText1);
  }
  // The block's two ends: the entry points above its top and below its bottom.
  if (ed.buffer.BufferContent != bufChainBlock && ed.buffer.BufferContent != bufGnomeBlock) return;
  const int n = int(ed.buffer.BufferIcons.size());
  // Both indices are checked against the record count before use. The top mark goes half a unit
  // below the box of the icon the first one hangs from.
  if (ed.buffer.BlockFirst >= 0 && ed.buffer.BlockFirst < n)
    if (Icon* first = source(ed.buffer.BufferIcons[size_t(ed.buffer.BlockFirst)]); first && first->Up)
      DrawMarker(ed, c, first->Up->X, first->Up->BoxBottom() + ed.doc.HalfUnit, true, false);
  if (ed.buffer.BlockLast >= 0 && ed.buffer.BlockLast < n)
    if (Icon* last = source(ed.buffer.BufferIcons[size_t(ed.buffer.BlockLast)]))
      DrawMarker(ed, c, last->X, last->BoxBottom() + ed.doc.HalfUnit, true, false);
}

// The field is at least 20 by 5 units, and with a sheet it reaches one unit right of and two units
// below the schemes. With U 16, right 1000 and bottom 50 the size is 1016 by max(82, 80) = 82,
// clamped to 1..FieldLimit.
QSize FieldImageSize(const Editor& ed) {
  const int U = ed.doc.UnitSize;
  int W, Hh;
  if (!SheetOpen(ed.selection) || !ed.doc.CurrentSheet) {
    W = 20 * U;
    Hh = 5 * U;
  } else {
    const QRect b = SheetBounds(ed.doc);
    W = std::max(b.right() + U, 20 * U);
    Hh = std::max(b.bottom() + 2 * U, 5 * U);
  }
  return QSize(std::clamp(W, 1, FieldLimit), std::clamp(Hh, 1, FieldLimit));
}

// Fills in only the title and the size; the caller makes and paints the image.
FieldPicture PrepareRepaint(const Editor& ed) {
  FieldPicture pic;
  pic.title = WindowTitle(ed);
  pic.size = FieldImageSize(ed);
  return pic;
}

void FieldPictureShown(Editor& ed) {
  KeepShownAssemblyLine(ed);
  // Buffer marks show in one picture only and are cleared once it is shown.
  ed.buffer.ShowBufferMarks = false;
}

// The image carries the screen's logical resolution so that texts measure the same in it as on
// screen: 96 dpi / 0.0254 is 3779.5, stored as 3780. The pixels are left unfilled here.
QImage NewFieldImage(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Texts are measured with the screen's resolution; the image uses the same.
    const int dpm = qRound(screen->logicalDotsPerInch() / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
  }
  return image;
}

void PaintField(const Editor& ed, Canvas& c, QSize size, const QRect& clip, FieldReaches* reaches) {
  const int U = ed.doc.UnitSize;
  const int W = size.width(), Hh = size.height();
  // An invalid clip, the default, means the whole field is drawn with no culling.
  const bool all = !clip.isValid();
  c.SetFont(ed.doc.GraphicsFont);
  c.SetBrush(StoredColor(ed.settings.Style.SheetFill));
  c.FillRect(0, 0, W, Hh);
  if (!SheetOpen(ed.selection) || !ed.doc.CurrentSheet) {
    DrawSplash(ed, c, W, Hh);
    return;
  }
  // Scheme backgrounds; the selected scheme gets a border in the selection colour.
  const int H = ed.doc.HalfUnit;
  for (const auto& sp : ed.doc.SchemeList) {
    const Scheme* s = sp.get();
    // A scheme is skipped when its bounds, widened by one unit, miss the clip.
    if (!all && !clip.intersects(QRect(QPoint(s->BoundLeft - U, s->BoundTop - U),
                                       QPoint(s->BoundRight + U, s->BoundBottom + U))))
      continue;
    // The selection-colour fill reaches one unit around the scheme and the scheme fill only half a
    // unit, so a half-unit border stays visible. Reversing the two fills would hide it.
    if (s == ed.selection.SelScheme && ed.selection.SelKind != selSheet) {
      c.SetBrush(StoredColor(ed.settings.Style.SelectionFill));
      c.FillRect(s->BoundLeft - U, s->BoundTop - U, s->BoundRight + U + 1, s->BoundBottom + U + 1);
    }
    c.SetBrush(StoredColor(ed.settings.Style.SchemeFill));
    c.FillRect(s->BoundLeft - H, s->BoundTop - H, s->BoundRight + H + 1, s->BoundBottom + H + 1);
  }
  const size_t n = ed.doc.IconList.size();
  // Reaches are rebuilt only when none were made or the icon count differs; otherwise the stored
  // ones are used as they are.
  if (!all && reaches && (!reaches->made || reaches->reach.size() != n)) {
    reaches->reach.resize(n);
    for (size_t i = 0; i < n; ++i) reaches->reach[i] = IconReach(ed.doc, ed.doc.IconList[i].get());
    reaches->made = true;
  }
  for (size_t i = 0; i < n; ++i) {
    const IconPtr& e = ed.doc.IconList[i];
    if (!all) {
      QRect reach = reaches ? reaches->reach[i] : IconReach(ed.doc, e.get());
      if (!reach.intersects(clip)) {
        // Only the identifier can reach a part to the left of the rest.
        if (reach.left() <= clip.right() || reach.top() > clip.bottom() || reach.bottom() < clip.top()) continue;
        reach.setLeft(IdentReachLeft(ed.view, c, e.get()));
        if (!reach.intersects(clip)) continue;
      }
    }
    DrawIconAndParts(ed, c, e.get());
  }
  // Bands and markers come after the icons so that they cover them.
  DrawBands(ed, c, W, Hh);
  DrawSheetMarkers(ed, c);

  // The assembly line: the one being edited, else the selected assembly icon's,
  // else the one kept by the view toggle.
  DrawAssemblyLine(ed, c, AssemblyLineShown(ed));

  if (ed.buffer.ShowBufferMarks) DrawBufferMarks(ed, c);

  // The border is drawn last in the connector colour, set as the brush, so nothing covers it.
  c.SetBrush(StoredColor(ed.settings.Style.ConnectorLine));
  c.FrameRect(0, 0, W, Hh);
}

void PaintFieldView(const Editor& ed, QImage& image, const QRect& view, int zoomPercent, QSize fieldSize,
                    FieldReaches* reaches) {
  // A zoom below 1 is raised to 1 so the divisions below never divide by zero.
  const int z = std::max(1, zoomPercent);
  ImageCanvas c(&image, view.topLeft(), z);
  // The field pixels the view's part shows, one more on every side.
  const QRect clip(QPoint(view.left() * 100 / z - 1, view.top() * 100 / z - 1),
                   QPoint((view.right() + 1) * 100 / z + 1, (view.bottom() + 1) * 100 / z + 1));
  PaintField(ed, c, fieldSize, clip, reaches);
}

FieldPicture RepaintSheet(Editor& ed) {
  // The assembly line is forgotten before painting and kept after showing, so the two calls
  // bracket the paint.
  ForgetUnshownAssemblyLine(ed);
  FieldPicture pic = PrepareRepaint(ed);
  pic.image = NewFieldImage(pic.size);
  pic.image.fill(StoredColor(ed.settings.Style.SheetFill));
  ImageCanvas c(&pic.image);
  PaintField(ed, c, pic.size);
  FieldPictureShown(ed);
  return pic;
}

PaintState CapturePaintState(const Editor& ed) {
  PaintState p;
  p.committed = ed.history.CommittedSheet;
  p.size = FieldImageSize(ed);
  p.zoom = ed.view.ZoomPercent;
  p.selKind = ed.selection.SelKind;
  p.selPart = ed.selection.SelPart;
  p.selIcon = ed.selection.SelIcon;
  p.selScheme = ed.selection.SelScheme;
  p.notes = ed.view.NotesChecked;
  p.ident = ed.view.IdentChecked;
  p.assemblyLine = ed.view.AssemblyLineChecked;
  p.editAllowed = EditAllowed(ed);
  p.poster = ed.view.PosterStyle;
  p.marks = ed.view.MarksChecked;
  p.workMode = ed.view.WorkMode;
  p.pick = ed.edit.PendingPick;
  p.assemblyEdit = ed.edit.AssemblyEditIcon;
  p.shownAssembly = ed.edit.ShownAssemblyIcon;
  p.bufferMarks = ed.buffer.ShowBufferMarks;
  p.font = ed.doc.GraphicsFont;
  p.style = ed.settings.Style;
  return p;
}

// The returned list and *all together say what to repaint. An empty list with *all still true
// means everything must be repainted.
std::vector<QRect> SelectionDamage(const Editor& ed, const PaintState& a, const PaintState& b, bool* all) {
  *all = true;
  // The same committed sheet (the same commit or read), no pick under way (a pick may
  // change the chart before its commit), the same view.
  const bool same = a.committed.SameAs(b.committed) && !a.committed.isEmpty() && a.size == b.size && a.zoom == b.zoom && a.pick == PickCommand::None && b.pick == PickCommand::None &&
                    a.notes == b.notes && a.ident == b.ident && a.assemblyLine == b.assemblyLine &&
                    a.editAllowed == b.editAllowed && a.poster == b.poster && a.marks == b.marks &&
                    a.workMode == b.workMode && !a.assemblyEdit && !b.assemblyEdit && a.shownAssembly == b.shownAssembly &&
                    !a.bufferMarks && !b.bufferMarks && a.font == b.font &&
                    std::memcmp(&a.style, &b.style, sizeof(DrawStyle)) == 0 && a.selKind != selNone &&
                    b.selKind != selNone && ed.doc.CurrentSheet;
  if (!same) return {};
  // A text assembly icon shows its assembly line while selected.
  for (const PaintState* p : {&a, &b})
    if (p->selIcon && p->selKind == selIcon && p->selIcon->Kind == ikTextAssembly) return {};
  // The selected icons and schemes must still be the sheet's.
  auto known = [&](const Icon* i) {
    // Pointers are only compared, never followed, so an icon or scheme removed since the snapshot
    // simply fails the check.
    if (!i) return true;
    for (const auto& e : ed.doc.IconList)
      if (e.get() == i) return true;
    return false;
  };
  auto knownScheme = [&](const Scheme* s) {
    if (!s) return true;
    for (const auto& e : ed.doc.SchemeList)
      if (e.get() == s) return true;
    return false;
  };
  if (!known(a.selIcon) || !known(b.selIcon) || !knownScheme(a.selScheme) || !knownScheme(b.selScheme)) return {};
  *all = false;
  std::vector<QRect> rects;
  const int U = ed.doc.UnitSize, W = a.size.width(), Hh = a.size.height();
  // A scheme's border can also change when the sheet itself becomes selected or stops being
  // selected, so those cases count too.
  const bool schemeChanged = a.selScheme != b.selScheme || (a.selKind == selSheet) != (b.selKind == selSheet) ||
                             a.selKind == selScheme || b.selKind == selScheme;
  for (const PaintState* p : {&a, &b}) {
    // The selected icon's row: its box, texts, markers, entry points and its
    // identifier, which may reach far to the left.
    if (p->selIcon && p->selKind != selSheet && p->selKind != selScheme) {
      const QRect r = IconReach(ed.doc, p->selIcon);
      // The rectangle spans the full width because the identifier can reach far to the left of the
      // icon.
      rects.push_back(QRect(QPoint(0, r.top()), QPoint(W, r.bottom())));
    }
    // The selected scheme: its border, its entry points, its markers.
    if (schemeChanged && p->selScheme && p->selKind != selSheet) {
      const Scheme* s = p->selScheme;
      // The margin covers the border, the entry points and the markers, for example 56 pixels when
      // U is 16.
      const int m = 3 * U + 8;
      rects.push_back(QRect(QPoint(s->BoundLeft - m, s->BoundTop - m), QPoint(s->BoundRight + m, s->BoundBottom + m)));
    }
    // The sheet's markers and the bands.
    if (p->selKind == selSheet) rects.push_back(QRect(0, 0, W, U + 8));
    if (p->selPart == spFooters) {
      rects.push_back(QRect(0, 0, W, U));
      rects.push_back(QRect(0, Hh - U, W, U));
    }
  }
  return rects;
}

}  // namespace vlm
