/*
 * Draws the assembly line of a text assembly icon and decides which icon's line a picture shows.
 * ItemAnchor turns each stored item into the point of the marker or text it selects, and
 * DrawAssemblyLine links those points in order from the start square, numbering each segment and
 * circling the cursor position while editing. AssemblyLineShown picks the icon by priority;
 * ForgetUnshownAssemblyLine before a repaint and KeepShownAssemblyLine after it maintain
 * ShownAssemblyIcon, so a line stays drawn once its icon is deselected while the option is ticked.
 */
#include "draw/AssemblyLine.h"

#include "draw/Canvas.h"
#include "draw/Colors.h"
#include "model/Kinds.h"

namespace vlm {

std::optional<QPoint> ItemAnchor(const SheetDocument& doc, const AssemblyObjects& objects, const AssemblyItem& item) {
  const int G = doc.HalfUnit;
  const int s = item.selector;
  // Item id 0 names the sheet: its places sit along the top edge 12 pixels apart, so selector 2
  // lands at (36, G).
  if (item.id == 0) {
    if (s > asCodeNote) return std::nullopt;
    return QPoint(12 * (s + 1), G);
  }
  if (const Icon* e = objects.IconById(item.id)) {
    const int L = e->BoxLeft(), R = e->BoxRight(), T = e->BoxTop(), B = e->BoxBottom();
    switch (s) {
      case asIconIdent: return QPoint(L + G, T - G);
      // An Address has its upper text placed like a lower text, at the icon's Y plus G.
      case asIconText1: return e->Kind == ikAddress ? QPoint(L + G, e->Y + G) : QPoint(L + G, T + G);
      case asIconText2: return QPoint(L + G, e->Y + G);
      // The three note markers and the assembly marker sit 12 pixels apart at the bottom right of
      // the box, the assembly one just outside it.
      case asIconMgmtNote: return QPoint(R - 30, B);
      case asIconAlgNote: return QPoint(R - 18, B);
      case asIconCodeNote: return QPoint(R - 6, B);
      case asIconAssembly: return QPoint(R + 6, B);
      default: return std::nullopt;
    }
  }
  if (const Scheme* sc = objects.SchemeById(item.id)) {
    const Icon* h = objects.HeadOf(sc);
    if (!h || s > asCodeNote) return std::nullopt;
    // Scheme items go along the head icon's top, 12 pixels per selector from BoxRight - 30:
    // selector 1 lands at BoxRight - 18.
    return QPoint(h->BoxRight() - 30 + 12 * s, h->BoxTop() - G);
  }
  return std::nullopt;
}

QPoint AssemblyStart(const Icon* icon) { return QPoint(icon->X + icon->DxRight / 2, icon->BoxTop()); }

// Priority: the line being edited, even with the option unticked, then a selected text assembly
// icon, then the kept one only while the option is ticked.
Icon* AssemblyLineShown(const Editor& ed) {
  if (ed.selection.SelKind == selNone || !ed.doc.CurrentSheet) return nullptr;
  if (ed.edit.AssemblyEditIcon) return ed.edit.AssemblyEditIcon;
  if (ed.selection.SelKind == selIcon && ed.selection.SelIcon && ed.selection.SelIcon->Kind == ikTextAssembly) return ed.selection.SelIcon;
  if (ed.edit.ShownAssemblyIcon && ed.view.AssemblyLineChecked) return ed.edit.ShownAssemblyIcon;
  return nullptr;
}

void ForgetUnshownAssemblyLine(Editor& ed) {
  // The kept line is dropped only when a selection and a sheet exist and nothing is shown; without
  // a selection or sheet it is kept.
  if (ed.selection.SelKind != selNone && ed.doc.CurrentSheet && !AssemblyLineShown(ed)) ed.edit.ShownAssemblyIcon = nullptr;
}

void KeepShownAssemblyLine(Editor& ed) {
  if (!ed.view.AssemblyLineChecked) return;
  if (Icon* shown = AssemblyLineShown(ed)) ed.edit.ShownAssemblyIcon = shown;
}

void DrawAssemblyLine(const Editor& ed, Canvas& c, const Icon* icon) {
  if (!icon) return;
  const DrawStyle& st = ed.settings.Style;
  // The cursor counts only while the line is edited (StartAssemblyEdit puts it
  // at the start).
  const bool editing = ed.edit.AssemblyEditIcon != nullptr;

  const QPoint p0 = AssemblyStart(icon);
  c.SetPen(StoredColor(st.ConnectorLine), 1);
  c.SetBrush(StoredColor(st.IconFill));
  // An 8-by-8 square marks the start, circled when the cursor sits at position 0.
  c.Rectangle(p0.x() - 4, p0.y() - 4, p0.x() + 4, p0.y() + 4);
  if (editing && ed.edit.AssemblyCursor == 0) {
    c.SetPen(StoredColor(st.ConnectorLine), st.ConnectorWidth);
    c.Arc(p0.x() - 7, p0.y() - 7, p0.x() + 8, p0.y() + 8);
  }

  c.SetBrush(StoredColor(st.SchemeFill));
  c.SetFontColor(StoredColor(st.SchemeText));
  c.SetPen(StoredColor(st.AssemblyLine), st.AssemblyLineWidth);
  const AssemblyObjects objects(ed.doc);
  const QStringList entries = AssemblyEntries(icon);
  QPoint prev = p0;
  // Item n is read from entries[n + 1], so the first two entries are never drawn; five entries
  // draw items 1 to 3.
  for (int n = 1; n + 1 < entries.size(); ++n) {
    AssemblyItem item;
    std::optional<QPoint> q;
    if (ParseAssemblyItem(entries[n + 1], &item)) q = ItemAnchor(ed.doc, objects, item);
    // An item without a place stays where the previous one ended.
    const QPoint at = q.value_or(prev);
    // The number is written just below and right of the segment's end, padded with a space on each
    // side.
    c.TextOut(at.x() + 3, at.y() + 3, QLatin1Char(' ') + QString::number(n) + QLatin1Char(' '));
    c.Line(prev.x(), prev.y(), at.x(), at.y());
    prev = at;
    // The cursor circle goes around the end of item n when n equals AssemblyCursor.
    if (editing && n == ed.edit.AssemblyCursor) c.Arc(at.x() - 7, at.y() - 7, at.x() + 8, at.y() + 8);
  }
}

}  // namespace vlm
