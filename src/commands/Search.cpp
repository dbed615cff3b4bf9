/*
 * Searches the sheet's fields and the text window for a pattern, ignoring case, and opens or
 * closes the find dialog. FindNext and RepeatFind choose FindInGraphics or FindInText by the
 * dialog's state, or by LastSearchInField when the dialog is closed. FindInGraphics walks the
 * fields in a fixed order with FieldWalk and numbers each field it visits. SearchStart holds the
 * number of the field after the last match, so repeated calls go on from there. It goes back to 1
 * when the pattern changes or a pass reaches the end.
 */
#include "commands/Search.h"

#include <algorithm>

#include "commands/TextFiles.h"
#include "commands/TextWindow.h"
#include "model/CommaList.h"

namespace vlm {

namespace {

// Drops leading and trailing characters with codes up to 32, which covers blanks and control
// characters; "\t abc \r\n" gives "abc".
QString TrimBlanksAndControls(const QString& s) {
  int a = 0, b = int(s.size());
  while (a < b && s[a].unicode() <= 32) ++a;
  while (b > a && s[b - 1].unicode() <= 32) --b;
  return s.mid(a, b - a);
}

// The text window's selection as the dialog's new pattern; empty when nothing
// is selected.
QString SelectedPattern(const TextWindowView& textWindow) {
  // An end that is not after the start means nothing is selected.
  const int a = textWindow.SelectionStart(), b = textWindow.SelectionEnd();
  if (b <= a) return {};
  return TrimBlanksAndControls(textWindow.Text().mid(a, b - a));
}

// One pass over the fields of the sheet: each field visited counts, and
// TryMatch tests those from SearchStart on.
class FieldWalk {
 public:
  FieldWalk(Editor& ed, TextWindowView& textWindow) : ed_(ed), textWindow_(textWindow) {}

  // Field order: the sheet's three notes (only with notes checked), then for each non-node icon
  // its Ident, Text1 and Text2; with notes checked, its scheme's notes when it heads the scheme,
  // then its own notes.
  bool Run() {
    if (ed_.view.NotesChecked) {
      Sheet* s = ed_.doc.CurrentSheet.get();
      if (TryMatch(s->MgmtNote, spMgmtNote, selSheet, nullptr) || TryMatch(s->AlgNote, spAlgNote, selSheet, nullptr) ||
          TryMatch(s->CodeNote, spCodeNote, selSheet, nullptr))
        return true;
    }
    // The loop runs over a copy of the pointers taken up front, not over IconList itself.
    std::vector<Icon*> icons;
    icons.reserve(ed_.doc.IconList.size());
    for (const auto& e : ed_.doc.IconList) icons.push_back(e.get());
    for (Icon* e : icons) {
      // Node icons have no fields here and take no numbers.
      if (e->Kind == ikNode) continue;
      if (TryMatch(e->Ident, spIdent, selIcon, e) || TryMatch(e->Text1, spText1, selIcon, e) ||
          TryMatch(e->Text2, spText2, selIcon, e))
        return true;
      if (!ed_.view.NotesChecked) continue;
      // A scheme's notes are visited once, at its head icon, before that icon's own notes.
      if (e->SchemeHead && e->Owner) {
        Scheme* s = e->Owner;
        if (TryMatch(s->MgmtNote, spMgmtNote, selScheme, e) || TryMatch(s->AlgNote, spAlgNote, selScheme, e) ||
            TryMatch(s->CodeNote, spCodeNote, selScheme, e))
          return true;
      }
      if (TryMatch(e->MgmtNote, spMgmtNote, selIcon, e) || TryMatch(e->AlgNote, spAlgNote, selIcon, e) ||
          TryMatch(e->CodeNote, spCodeNote, selIcon, e))
        return true;
    }
    return false;
  }

  // Set only when a match is found.
  QRect target;

 private:
  // Tests one field; on a match selects its owner, shows the text with the
  // match selected and makes the next search start after this field.
  bool TryMatch(const QString& field, int part, int ownerKind, Icon* icon) {
    // The count rises before the start and emptiness checks, so skipped and empty fields still
    // take a number and the numbering is the same on every pass; with SearchStart 5, the first
    // four visited fields are passed over.
    ++ordinal_;
    if (ordinal_ < ed_.search.SearchStart || field.isEmpty()) return false;
    // The pattern is searched in the text as the window shows it, so the offset fits the window's
    // selection.
    const QString text = CommaToLines(field);
    const qsizetype at = text.indexOf(ed_.search.SearchPattern, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    ed_.selection.SelKind = ownerKind;
    ed_.selection.SelPart = part;
    // For a sheet note the icon is null, and SelIcon and SelScheme keep their values.
    if (ownerKind != selSheet) {
      ed_.selection.SelIcon = icon;
      ed_.selection.SelScheme = icon->Owner;
    }
    ed_.host().RequestRepaint();
    ShowTexts(ed_, textWindow_);
    // Must come after ShowTexts, which puts this field's text into the window.
    textWindow_.SetSelection(int(at), int(ed_.search.SearchPattern.size()));
    target = FoundObjectRect(ed_);
    // A second match inside the same field is not found; the next call starts at the next field.
    ed_.search.SearchStart = ordinal_ + 1;
    return true;
  }

  Editor& ed_;
  TextWindowView& textWindow_;
  int ordinal_ = 0;
};

}  // namespace

// Orders icons by their scheme's top bound, then its left bound, then X, then Y; an icon with no
// scheme counts as bounds 0, 0.
bool ReadingOrderLess(const Icon* a, const Icon* b) {
  const Scheme* sa = a->Owner;
  const Scheme* sb = b->Owner;
  const int ta = sa ? sa->BoundTop : 0, tb = sb ? sb->BoundTop : 0;
  if (ta != tb) return ta < tb;
  const int la = sa ? sa->BoundLeft : 0, lb = sb ? sb->BoundLeft : 0;
  if (la != lb) return la < lb;
  if (a->X != b->X) return a->X < b->X;
  return a->Y < b->Y;
}

void SortIconsInReadingOrder(SheetDocument& doc) {
  // The sort is stable, so icons that compare equal keep their present order.
  std::stable_sort(doc.IconList.begin(), doc.IconList.end(),
                   [](const IconPtr& a, const IconPtr& b) { return ReadingOrderLess(a.get(), b.get()); });
  doc.IconListChanged();
}

QString FindInFieldCaption(const ViewState& view) {
  return view.NotesChecked ? QStringLiteral("Найти в поле графики и в тексте примечаний")
                         : QStringLiteral("Найти в поле графики");
}

QString FindInTextWindowCaption() { return QStringLiteral("Найти в окне текста"); }

void OpenFindInField(Editor& ed, TextWindowView& textWindow) {
  // The dialog is opened and the icons sorted only when it is closed; an open dialog only switches
  // mode and caption. The selection seeds the pattern only while the text window is visible.
  if (ed.search.FindDialog == FindDialogState::Closed) {
    ed.host().OpenFindDialog(textWindow.Visible() ? SelectedPattern(textWindow) : QString());
    SortIconsInReadingOrder(ed.doc);
  }
  ed.host().SetStatus(1, FindInFieldCaption(ed.view));
  ed.search.FindDialog = FindDialogState::InField;
  ed.search.LastSearchInField = true;
}

void OpenFindInTextWindow(Editor& ed, TextWindowView& textWindow) {
  if (ed.search.FindDialog == FindDialogState::Closed) ed.host().OpenFindDialog(SelectedPattern(textWindow));
  ed.host().SetStatus(1, FindInTextWindowCaption());
  ed.search.FindDialog = FindDialogState::InTextWindow;
  ed.search.LastSearchInField = false;
}

void CloseFindDialog(SearchState& search) { search.FindDialog = FindDialogState::Closed; }

FindResult FindNext(Editor& ed, TextWindowView& textWindow, const QString& pattern) {
  // An empty pattern does nothing and returns the default result; a new pattern restarts the field
  // search at the first field.
  if (pattern.isEmpty()) return {};
  if (pattern != ed.search.SearchPattern) {
    ed.search.SearchPattern = pattern;
    ed.search.SearchStart = 1;
  }
  if (ed.search.FindDialog == FindDialogState::InField) return FindInGraphics(ed, textWindow);
  FindResult r;
  if (textWindow.Visible()) r.found = FindInText(ed, textWindow);
  return r;
}

bool CanRepeatFind(const SearchState& search) { return !search.SearchPattern.isEmpty(); }

FindResult RepeatFind(Editor& ed, TextWindowView& textWindow) {
  if (!CanRepeatFind(ed.search)) return {};
  // With the dialog closed, the last kind of search is repeated.
  const bool inField = ed.search.FindDialog == FindDialogState::Closed ? ed.search.LastSearchInField
                                                                 : ed.search.FindDialog == FindDialogState::InField;
  if (inField) return FindInGraphics(ed, textWindow);
  FindResult r;
  if (textWindow.Visible()) r.found = FindInText(ed, textWindow);
  return r;
}

FindResult FindInGraphics(Editor& ed, TextWindowView& textWindow) {
  FindResult r;
  r.inField = true;
  // Nothing is searched without a sheet, a selection and a pattern.
  if (!ed.doc.CurrentSheet || ed.selection.SelKind == selNone || ed.search.SearchPattern.isEmpty()) return r;
  // A text typed in the text window is stored before the search reads the
  // fields and shows another text there; the window then shows it again.
  if (textWindow.Visible() && textWindow.Modified()) {
    StoreTextWindowEdit(ed, textWindow);
    ShowTexts(ed, textWindow);
    if (!ed.doc.CurrentSheet || ed.selection.SelKind == selNone) return r;
  }
  // At most two passes. When the first pass fails, SearchStart goes back to 1 and the user is
  // asked whether to continue from the start; a no ends the search with nothing shown. A failed
  // second pass shows the not-found message.
  for (int pass = 0; pass < 2; ++pass) {
    FieldWalk walk(ed, textWindow);
    if (walk.Run()) {
      r.found = true;
      r.target = walk.target;
      return r;
    }
    ed.search.SearchStart = 1;
    if (pass == 0 &&
        !ed.host().AskTitled(QStringLiteral("Найти в поле графики"),
                             QStringLiteral("Достигнут конец листа. Продолжить поиск с начала?")))
      return r;
  }
  ed.host().ShowMessage(QStringLiteral("В поле графики не найден: \"") + ed.search.SearchPattern + QStringLiteral("\""));
  return r;
}

bool FindInText(Editor& ed, TextWindowView& textWindow) {
  const QString& pattern = ed.search.SearchPattern;
  if (pattern.isEmpty()) return false;
  const QString text = textWindow.Text();
  // After a selection (the last match) the search goes on one character
  // after its start; a bare cursor is searched from where it stands, so that
  // a match right at the cursor is not passed over.
  const int start = textWindow.SelectionStart();
  // A selection at 10..14 searches from 11; a bare cursor at 10 searches from 10.
  const int from = textWindow.SelectionEnd() > start ? start + 1 : start;
  // A start past the end of the text counts as no match, so the wrap question follows.
  qsizetype at = from <= text.size() ? text.indexOf(pattern, from, Qt::CaseInsensitive) : -1;
  if (at < 0) {
    if (!ed.host().AskTitled(QStringLiteral("Найти в окне текстов"),
                             QStringLiteral("Достигнут конец текста. Продолжить поиск с начала?")))
      return false;
    // On wrapping, the search starts at the beginning of the text; if it still fails, the
    // not-found message is shown.
    at = text.indexOf(pattern, 0, Qt::CaseInsensitive);
    if (at < 0) {
      ed.host().ShowMessage(QStringLiteral("В окне текстов не найден: \"") + pattern + QStringLiteral("\""));
      return false;
    }
  }
  textWindow.SetSelection(int(at), int(pattern.size()));
  return true;
}

QRect FoundObjectRect(const Editor& ed) {
  const int u = ed.doc.UnitSize;
  // A sheet match, or no selected icon, gives a fixed rectangle at the origin, two units wide and
  // 50 tall.
  if (ed.selection.SelKind == selSheet || !ed.selection.SelIcon) return QRect(QPoint(0, 0), QPoint(2 * u, 50));
  const Icon* e = ed.selection.SelIcon;
  // The icon's extent around its X and Y, widened by one unit on each side; with a unit of 10, X
  // 100 and DxLeft -20, the left edge is 70.
  return QRect(QPoint(e->X + e->DxLeft - u, e->Y + e->DyTop - u), QPoint(e->X + e->DxRight + u, e->Y + e->DyBottom + u));
}

// Moves the field offset only as far as needed to bring r into the panel. The right and bottom
// checks come last, so they win when r is larger than the panel; with a panel 800 wide, offset 0
// and r.right 900, left becomes -100.
QPoint ScrollIntoView(const QRect& r, QPoint fieldPos, QSize panel) {
  int left = fieldPos.x(), top = fieldPos.y();
  if (left + r.left() < 0) left = -r.left();
  if (top + r.top() < 0) top = -r.top();
  if (panel.width() < left + r.right()) left = panel.width() - r.right();
  if (panel.height() < top + r.bottom()) top = panel.height() - r.bottom();
  return QPoint(left, top);
}

}  // namespace vlm
