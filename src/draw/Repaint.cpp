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

bool SheetOpen(const Editor& ed) { return ed.SelKind != selNone; }

bool SheetFileExists(const Editor& ed) {
  if (!ed.CurrentSheet || ed.CurrentSheet->FileName.isEmpty()) return false;
  return QFileInfo(ed.CurrentSheet->FileName).isFile();
}

bool SheetFileReadOnly(const Editor& ed) {
  if (!SheetFileExists(ed)) return false;
  return !(QFileInfo(ed.CurrentSheet->FileName).permissions() & QFileDevice::WriteOwner);
}

QString ProductLine(const Editor& ed) {
  switch (ed.WorkMode) {
    case wmStudy: return QStringLiteral("VELMOR  от 01.02.2009  Учеба");
    case wmDemo: return QStringLiteral("VELMOR  от 01.02.2009  Демонстрация");
    default: return QStringLiteral("VELMOR  от 01.02.2009  Кобальт");
  }
}

}  // namespace

QString RecentSheetCaption(int index, const QString& path) {
  return QString::number(index + 1) + QStringLiteral("  ") + QFileInfo(path).fileName() + QStringLiteral("   (") +
         QFileInfo(path).absolutePath() + QLatin1Char(')');
}

QString WindowTitle(const Editor& ed) {
  QString pos;
  if (ed.FirstCopy == 0)
    pos = QStringLiteral("  - / -");
  else if (ed.SelKind == selNone)
    pos = QStringLiteral("  - / ") + QString::number(ed.LastCopy - ed.FirstCopy + 1);
  else
    pos = QStringLiteral("  ") + QString::number(ed.CurrentCopy - ed.FirstCopy + 1) + QStringLiteral(" / ") +
          QString::number(ed.LastCopy - ed.FirstCopy + 1);
  QString title = ProductLine(ed) + pos;
  if (ed.SelKind != selNone && ed.CurrentSheet) title += QStringLiteral("  ") + ed.CurrentSheet->FileName;
  // Changes whose writes failed exist only in this window.
  if (ed.Unstored && ed.CurrentSheet) title += QStringLiteral("  [изменения не записаны]");
  return title;
}

MenuState MainMenuState(const Editor& ed) {
  const bool free = NoCommandPending(ed);
  const bool open = SheetOpen(ed);
  const bool exists = SheetFileExists(ed);
  const int wm = ed.WorkMode;
  const bool m01 = wm == wmFull || wm == wmStudy;
  const bool m02 = wm == wmFull || wm == wmDemo;
  const Icon* icon = ed.SelKind == selIcon ? ed.SelIcon : nullptr;

  MenuState ms;
  auto set = [&](MenuItem item, bool visible, bool enabled, bool checked = false, const QString& caption = {}) {
    MenuItemState st;
    st.visible = visible;
    st.enabled = enabled;
    st.checked = checked;
    st.caption = caption;
    ms.items[item] = st;
  };

  // "Файл"
  set(MenuItem::FileMenu, true, free);
  set(MenuItem::NewSheet, m01, ed.ChangeChecked);
  set(MenuItem::OpenSheet, true, true);
  set(MenuItem::SaveCopy, m01, open && EditAllowed(ed) && exists);
  set(MenuItem::SaveCopyAs, m01, open);
  set(MenuItem::ToggleReadOnly, wm == wmFull, open && EditAllowed(ed) && exists, SheetFileReadOnly(ed));
  set(MenuItem::LoadTextFileToBuffer, m02, true);
  set(MenuItem::BufferToTextWindow, m02, true, false,
      ed.TextBufferIsFile ? QStringLiteral("Буфер-файл в окно") : QStringLiteral("Буфер-текст в окно"));
  for (const ExportFormat& f : ExportFormats()) set(f.menuItem, true, open && exists);
  set(MenuItem::ExportOutline, true, open && exists);
  set(MenuItem::Print, true, open);
  set(MenuItem::TextWindowToFile, m02, ed.TextWindowVisible);
  set(MenuItem::CollectAssembly, m02, icon && icon->Kind == ikTextAssembly, false,
      wm == wmDemo ? QStringLiteral("Сборка текста: собрать")
                   : QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"));
  for (int i = 0; i < kRecentSheetItems; ++i) {
    const bool shown = i < ed.RecentSheets.size();
    set(RecentSheetItem(i), shown, shown, false, shown ? RecentSheetCaption(i, ed.RecentSheets[i]) : QString());
    if (shown) ms.items[RecentSheetItem(i)].dimmed = !QFileInfo(ed.RecentSheets[i]).isFile();
  }
  set(MenuItem::Exit, true, true);
  // "Правка"
  set(MenuItem::EditMenu, true, free);
  set(MenuItem::ToggleEditing, wm == wmFull, true, ed.ChangeChecked);
  set(MenuItem::ToggleMarkEditing, m02, true, ed.MarksChecked);
  set(MenuItem::ToggleDrawingStyle, true, true, ed.PosterStyle);
  set(MenuItem::ToggleIdentOrNumber, m02, true, ed.IdentChecked);
  set(MenuItem::ToggleNotes, m02, true, ed.NotesChecked);
  set(MenuItem::ToggleAssemblyLine, m02, true, ed.AssemblyLineChecked);
  // Ticked: the search the open find dialog serves.
  set(MenuItem::FindInField, true, open, ed.FindDialog == FindDialogState::InField,
      ed.NotesChecked ? QStringLiteral("Найти в поле графики и в тексте примечаний")
                      : QStringLiteral("Найти в поле графики"));
  set(MenuItem::FindInTextWindow, true, ed.TextWindowVisible, ed.FindDialog == FindDialogState::InTextWindow);
  set(MenuItem::ClearMarks, m02, ed.MarksChecked && (ed.SelKind == selSheet || ed.SelKind == selScheme));
  set(MenuItem::ChooseFont, true, true);
  set(MenuItem::DefaultFont, true, true);
  set(MenuItem::ZoomIn, true, ed.ZoomPercent < ZoomMax);
  set(MenuItem::ZoomOut, true, ed.ZoomPercent > ZoomMin);
  // Also at 100 %: it brings the field back to its home position.
  set(MenuItem::ZoomReset, true, true);
  // "<<" and "Копия"
  set(MenuItem::EarlierCopy, true, free && ed.FirstCopy > 0 && ed.FirstCopy < ed.CurrentCopy);
  set(MenuItem::CopyMenu, true, free);
  set(MenuItem::GoToCopy, true, true);
  set(MenuItem::CopyToTop, true, ed.LastCopy >= ed.CurrentCopy);
  set(MenuItem::DeleteCopy, true, open);
  set(MenuItem::DeleteCopies, true, true);
  set(MenuItem::DeletePastCopies, true, true);
  // ">>" also stays on after a copy could not be read (no sheet, but a copy
  // position below the top), so the walk can go on past a damaged copy.
  set(MenuItem::LaterCopy, true, free && (open || ed.CurrentCopy <= ed.LastCopy));
  // Icon sizes
  const bool narrow = free && icon && icon->Kind != ikEnd && EditAllowed(ed);
  const bool shift = narrow && CanShift(icon->Kind);
  set(MenuItem::NarrowIcon, m01, narrow);
  set(MenuItem::WidenIcon, m01, narrow);
  set(MenuItem::ShiftIconLeft, true, shift);
  set(MenuItem::ShiftIconRight, true, shift);
  set(MenuItem::Help, true, true);

  ms.contextMenu = open && free && EditAllowed(ed);
  return ms;
}

QRect SheetBounds(const Editor& ed) {
  if (ed.SchemeList.empty()) return QRect(QPoint(0, 0), QPoint(0, 0));
  int l = ed.SchemeList.front()->BoundLeft, t = ed.SchemeList.front()->BoundTop;
  int r = ed.SchemeList.front()->BoundRight, b = ed.SchemeList.front()->BoundBottom;
  for (const auto& s : ed.SchemeList) {
    l = std::min(l, s->BoundLeft);
    t = std::min(t, s->BoundTop);
    r = std::max(r, s->BoundRight);
    b = std::max(b, s->BoundBottom);
  }
  return QRect(QPoint(l, t), QPoint(r, b));
}

QRect IconBox(const Icon* e) { return QRect(QPoint(e->BoxLeft(), e->BoxTop()), QPoint(e->BoxRight(), e->BoxBottom())); }

void DrawSplash(const Editor& ed, Canvas& c, int width, int height) {
  const int U = ed.UnitSize;
  c.SetPen(Qt::black, 1);
  c.SetBrush(StoredColor(ed.Style.SchemeFill));
  c.Rectangle(0, 0, width, height);
  c.SetFontColor(StoredColor(ed.Style.SchemeText));
  const QString title = ed.WorkMode == wmStudy ? QStringLiteral("Интегрированная среда VELMOR")
                                               : QStringLiteral("Интегрированная среда VELMOR ЛИСТ-СХЕМ-07 2007-2009");
  c.TextOut(width - U - c.TextWidth(title), 3, title);
  c.TextOut(U, U + 3, QStringLiteral("VELMOR готов к работе"));
  c.TextOut(U, 2 * U + 3, QStringLiteral("Размер графического поля %1х%1").arg(FieldLimit));
}

void DrawBands(const Editor& ed, Canvas& c, int W, int Hh) {
  const int U = ed.UnitSize;
  const bool open = ed.SelPart == spFooters;  // the footers are in the text window
  c.SetBrush(StoredColor(open ? ed.Style.SelectionFill : ed.Style.FooterFill));
  c.SetFontColor(StoredColor(open ? ed.Style.SelectionText : ed.Style.FooterText));
  c.FillRect(0, 0, W, U);
  c.FillRect(0, Hh - U, W, Hh);

  QStringList t = ed.CurrentSheet ? DecodeCommaList(ed.CurrentSheet->Footers) : QStringList();
  while (t.size() < 4) t << QString();
  t.insert(0, ed.CurrentSheet ? QFileInfo(ed.CurrentSheet->FileName).fileName() : QString());
  t.insert(2, ed.WorkMode == wmStudy ? QStringLiteral("Инт. ср. VELMOR") : QStringLiteral("VELMOR ЛИСТ-СХЕМ-07 2007-2009"));
  QList<int> w;
  for (int i = 0; i < 6; ++i) w << c.TextWidth(t[i]);

  c.TextOut(48, 3, t[0]);
  c.TextOut(W - U - w[2], 3, t[2]);
  c.TextOut(std::max(48 + w[0] + U, (48 + w[0] + (W - U - w[2]) - w[1]) / 2), 3, t[1]);

  const int y = Hh - U + 3;
  c.TextOut(U, y, t[3]);
  c.TextOut(W - U - w[5], y, t[5]);
  c.TextOut(std::max(U + w[3] + U, (U + w[3] + (W - U - w[5]) - w[4]) / 2), y, t[4]);
}

void DrawSheetMarkers(const Editor& ed, Canvas& c) {
  if (!ed.NotesChecked || ed.WorkMode == wmStudy || !ed.CurrentSheet) return;
  const Sheet* s = ed.CurrentSheet.get();
  const bool sel = ed.SelKind == selSheet;
  const int y = ed.HalfUnit;
  DrawMarker(ed, c, 12, y, !s->MgmtNote.isEmpty(), sel && ed.SelPart == spMgmtNote);
  DrawMarker(ed, c, 24, y, !s->AlgNote.isEmpty(), sel && ed.SelPart == spAlgNote);
  DrawMarker(ed, c, 36, y, !s->CodeNote.isEmpty(), sel && ed.SelPart == spCodeNote);
}

void DrawBufferMarks(const Editor& ed, Canvas& c) {
  if (ed.BufferIcons.empty()) return;
  // The records name their icons by identifier; one look-up table for all.
  std::unordered_map<uint32_t, Icon*> live;
  live.reserve(ed.IconList.size());
  for (const auto& e : ed.IconList) live.emplace(e->Id, e.get());
  const auto source = [&](const BufferIconRecord& r) -> Icon* {
    const auto it = r.SourceId ? live.find(r.SourceId) : live.end();
    return it == live.end() ? nullptr : it->second;
  };
  // Each icon drawn again as the selected icon would be, its text selected.
  for (const BufferIconRecord& r : ed.BufferIcons) {
    const Icon* e = source(r);
    if (!e || e->Kind == ikNode) continue;
    DrawIconHighlighted(ed, c, e, false, spText1);
  }
  // The block's two ends: the entry points above its top and below its bottom.
  if (ed.BufferContent != bufChainBlock && ed.BufferContent != bufGnomeBlock) return;
  const int n = int(ed.BufferIcons.size());
  if (ed.BlockFirst >= 0 && ed.BlockFirst < n)
    if (Icon* first = source(ed.BufferIcons[size_t(ed.BlockFirst)]); first && first->Up)
      DrawMarker(ed, c, first->Up->X, first->Up->BoxBottom() + ed.HalfUnit, true, false);
  if (ed.BlockLast >= 0 && ed.BlockLast < n)
    if (Icon* last = source(ed.BufferIcons[size_t(ed.BlockLast)]))
      DrawMarker(ed, c, last->X, last->BoxBottom() + ed.HalfUnit, true, false);
}

QSize FieldImageSize(const Editor& ed) {
  const int U = ed.UnitSize;
  int W, Hh;
  if (!SheetOpen(ed) || !ed.CurrentSheet) {
    W = 20 * U;
    Hh = 5 * U;
  } else {
    const QRect b = SheetBounds(ed);
    W = std::max(b.right() + U, 20 * U);
    Hh = std::max(b.bottom() + 2 * U, 5 * U);
  }
  return QSize(std::clamp(W, 1, FieldLimit), std::clamp(Hh, 1, FieldLimit));
}

FieldPicture PrepareRepaint(const Editor& ed) {
  FieldPicture pic;
  pic.title = WindowTitle(ed);
  pic.menu = MainMenuState(ed);
  pic.size = FieldImageSize(ed);
  return pic;
}

void FieldPictureShown(Editor& ed) {
  KeepShownAssemblyLine(ed);
  ed.ShowBufferMarks = false;
}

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

void PaintField(const Editor& ed, Canvas& c, QSize size, const QRect& clip) {
  const int U = ed.UnitSize;
  const int W = size.width(), Hh = size.height();
  const bool all = !clip.isValid();
  c.SetFont(ed.GraphicsFont);
  c.SetBrush(StoredColor(ed.Style.SheetFill));
  c.FillRect(0, 0, W, Hh);
  if (!SheetOpen(ed) || !ed.CurrentSheet) {
    DrawSplash(ed, c, W, Hh);
    return;
  }
  // Scheme backgrounds; the selected scheme gets a border in the selection colour.
  const int H = ed.HalfUnit;
  for (const auto& sp : ed.SchemeList) {
    const Scheme* s = sp.get();
    if (!all && !clip.intersects(QRect(QPoint(s->BoundLeft - U, s->BoundTop - U),
                                       QPoint(s->BoundRight + U, s->BoundBottom + U))))
      continue;
    if (s == ed.SelScheme && ed.SelKind != selSheet) {
      c.SetBrush(StoredColor(ed.Style.SelectionFill));
      c.FillRect(s->BoundLeft - U, s->BoundTop - U, s->BoundRight + U + 1, s->BoundBottom + U + 1);
    }
    c.SetBrush(StoredColor(ed.Style.SchemeFill));
    c.FillRect(s->BoundLeft - H, s->BoundTop - H, s->BoundRight + H + 1, s->BoundBottom + H + 1);
  }
  for (const auto& e : ed.IconList) {
    if (!all) {
      QRect reach = IconReach(ed, e.get());
      if (!reach.intersects(clip)) {
        // Only the identifier can reach a part to the left of the rest.
        if (reach.left() <= clip.right() || reach.top() > clip.bottom() || reach.bottom() < clip.top()) continue;
        reach.setLeft(IdentReachLeft(ed, c, e.get()));
        if (!reach.intersects(clip)) continue;
      }
    }
    DrawIconAndParts(ed, c, e.get());
  }
  DrawBands(ed, c, W, Hh);
  DrawSheetMarkers(ed, c);

  // The assembly line: the one being edited, else the selected assembly icon's,
  // else the one kept by the view toggle.
  DrawAssemblyLine(ed, c, AssemblyLineShown(ed));

  if (ed.ShowBufferMarks) DrawBufferMarks(ed, c);

  c.SetBrush(StoredColor(ed.Style.ConnectorLine));
  c.FrameRect(0, 0, W, Hh);
}

void PaintFieldView(const Editor& ed, QImage& image, const QRect& view, int zoomPercent, QSize fieldSize) {
  const int z = std::max(1, zoomPercent);
  ImageCanvas c(&image, view.topLeft(), z);
  // The field pixels the view's part shows, one more on every side.
  const QRect clip(QPoint(view.left() * 100 / z - 1, view.top() * 100 / z - 1),
                   QPoint((view.right() + 1) * 100 / z + 1, (view.bottom() + 1) * 100 / z + 1));
  PaintField(ed, c, fieldSize, clip);
}

FieldPicture RepaintSheet(Editor& ed) {
  ForgetUnshownAssemblyLine(ed);
  FieldPicture pic = PrepareRepaint(ed);
  pic.image = NewFieldImage(pic.size);
  pic.image.fill(StoredColor(ed.Style.SheetFill));
  ImageCanvas c(&pic.image);
  PaintField(ed, c, pic.size);
  FieldPictureShown(ed);
  return pic;
}

PaintState CapturePaintState(const Editor& ed) {
  PaintState p;
  p.committed = ed.CommittedSheet;
  p.size = FieldImageSize(ed);
  p.zoom = ed.ZoomPercent;
  p.selKind = ed.SelKind;
  p.selPart = ed.SelPart;
  p.selIcon = ed.SelIcon;
  p.selScheme = ed.SelScheme;
  p.notes = ed.NotesChecked;
  p.ident = ed.IdentChecked;
  p.assemblyLine = ed.AssemblyLineChecked;
  p.editAllowed = EditAllowed(ed);
  p.poster = ed.PosterStyle;
  p.marks = ed.MarksChecked;
  p.workMode = ed.WorkMode;
  p.pick = ed.PendingPick;
  p.assemblyEdit = ed.AssemblyEditIcon;
  p.shownAssembly = ed.ShownAssemblyIcon;
  p.bufferMarks = ed.ShowBufferMarks;
  p.font = ed.GraphicsFont;
  p.style = ed.Style;
  return p;
}

std::vector<QRect> SelectionDamage(const Editor& ed, const PaintState& a, const PaintState& b, bool* all) {
  *all = true;
  // The same committed sheet (shared bytes), no pick under way (a pick may
  // change the chart before its commit), the same view.
  const bool same = a.committed.constData() == b.committed.constData() && a.committed.size() == b.committed.size() &&
                    !a.committed.isEmpty() && a.size == b.size && a.zoom == b.zoom && a.pick == PickCommand::None && b.pick == PickCommand::None &&
                    a.notes == b.notes && a.ident == b.ident && a.assemblyLine == b.assemblyLine &&
                    a.editAllowed == b.editAllowed && a.poster == b.poster && a.marks == b.marks &&
                    a.workMode == b.workMode && !a.assemblyEdit && !b.assemblyEdit && a.shownAssembly == b.shownAssembly &&
                    !a.bufferMarks && !b.bufferMarks && a.font == b.font &&
                    std::memcmp(&a.style, &b.style, sizeof(DrawStyle)) == 0 && a.selKind != selNone &&
                    b.selKind != selNone && ed.CurrentSheet;
  if (!same) return {};
  // A text assembly icon shows its assembly line while selected.
  for (const PaintState* p : {&a, &b})
    if (p->selIcon && p->selKind == selIcon && p->selIcon->Kind == ikTextAssembly) return {};
  // The selected icons and schemes must still be the sheet's.
  auto known = [&](const Icon* i) {
    if (!i) return true;
    for (const auto& e : ed.IconList)
      if (e.get() == i) return true;
    return false;
  };
  auto knownScheme = [&](const Scheme* s) {
    if (!s) return true;
    for (const auto& e : ed.SchemeList)
      if (e.get() == s) return true;
    return false;
  };
  if (!known(a.selIcon) || !known(b.selIcon) || !knownScheme(a.selScheme) || !knownScheme(b.selScheme)) return {};
  *all = false;
  std::vector<QRect> rects;
  const int U = ed.UnitSize, W = a.size.width(), Hh = a.size.height();
  const bool schemeChanged = a.selScheme != b.selScheme || (a.selKind == selSheet) != (b.selKind == selSheet) ||
                             a.selKind == selScheme || b.selKind == selScheme;
  for (const PaintState* p : {&a, &b}) {
    // The selected icon's row: its box, texts, markers, entry points and its
    // identifier, which may reach far to the left.
    if (p->selIcon && p->selKind != selSheet && p->selKind != selScheme) {
      const QRect r = IconReach(ed, p->selIcon);
      rects.push_back(QRect(QPoint(0, r.top()), QPoint(W, r.bottom())));
    }
    // The selected scheme: its border, its entry points, its markers.
    if (schemeChanged && p->selScheme && p->selKind != selSheet) {
      const Scheme* s = p->selScheme;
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
