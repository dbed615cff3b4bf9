/*
 * Connects the text window to the texts of the selection. ShowTexts reads the field that SelPart
 * names (icon texts, notes, footers, assembly settings, the buffer), turns its stored comma list
 * into lines, sets read-only state and colours, hides an empty read-only window, sizes the bottom
 * panel and writes the status. LeaveTextWindow hides the window, runs a copy list action, or, when
 * the text was typed over, converts it back and writes it to the same field, then commits with a
 * status message. Both dispatch on SelPart and SelKind, so the selection has to stay the same
 * between showing a text and leaving the window.
 */
#include "commands/TextWindow.h"

#include <algorithm>

#include "commands/Commit.h"
#include "geometry/Layout.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"

namespace vlm {

namespace {

// The note field of the owner the selection names: the sheet, the scheme or
// the icon; nullptr for any other selection.
QString* NoteField(Editor& ed, int selPart) {
  // Member pointers pick the note kind first; the second switch applies them to the owner, so
  // spMgmtNote with a selected scheme yields &SelScheme->MgmtNote.
  QString Sheet::*sheetNote = nullptr;
  QString Scheme::*schemeNote = nullptr;
  QString Icon::*iconNote = nullptr;
  switch (selPart) {
    case spAlgNote:
      sheetNote = &Sheet::AlgNote, schemeNote = &Scheme::AlgNote, iconNote = &Icon::AlgNote;
      break;
    case spMgmtNote:
      sheetNote = &Sheet::MgmtNote, schemeNote = &Scheme::MgmtNote, iconNote = &Icon::MgmtNote;
      break;
    case spCodeNote:
      sheetNote = &Sheet::CodeNote, schemeNote = &Scheme::CodeNote, iconNote = &Icon::CodeNote;
      break;
    default: return nullptr;
  }
  // Any selection kind other than sheet, scheme or icon, or a missing owner, gives nullptr.
  switch (ed.selection.SelKind) {
    case selSheet: return ed.doc.CurrentSheet ? &(ed.doc.CurrentSheet.get()->*sheetNote) : nullptr;
    case selScheme: return ed.selection.SelScheme ? &(ed.selection.SelScheme->*schemeNote) : nullptr;
    case selIcon: return ed.selection.SelIcon ? &(ed.selection.SelIcon->*iconNote) : nullptr;
  }
  return nullptr;
}

// The icon text field the selection names (identifier, first or second text).
QString* IconTextField(SelectionState& selection, int selPart) {
  // nullptr when no icon is selected or selPart names none of the three icon texts.
  if (!selection.SelIcon) return nullptr;
  switch (selPart) {
    case spIdent: return &selection.SelIcon->Ident;
    case spText1: return &selection.SelIcon->Text1;
    case spText2: return &selection.SelIcon->Text2;
  }
  return nullptr;
}

// Strips every character with code 32 or below (space and control characters) from both ends only:
// "\t out.txt \r" gives "out.txt".
QString TrimControl(const QString& s) {
  int a = 0, b = int(s.size());
  while (a < b && s[a].unicode() <= 32) ++a;
  while (b > a && s[b - 1].unicode() <= 32) --b;
  return s.mid(a, b - a);
}

// Hides the window and its splitter, shrinks the panel to the status bar, clears the setting and
// empties status panel 1.
void HideMemo(Editor& ed, TextWindowView& textWindow) {
  textWindow.SetVisible(false);
  textWindow.SetSplitterVisible(false);
  textWindow.SetPanelHeight(0);
  ed.settings.TextWindowVisible = false;
  ed.host().SetStatus(1, QString());
}

}  // namespace

QString TextCaption(const Editor& ed, int selPart) {
  const int k = ed.selection.SelKind;
  // The owner word is added to note captions; for any other selection kind it is nullptr and those
  // captions come out empty.
  const char* owner = k == selIcon ? "иконы" : k == selScheme ? "схемы" : k == selSheet ? "листа" : nullptr;
  switch (selPart) {
    case spIdent: return k == selIcon ? QStringLiteral("Идентификатор иконы. 1-я строка.") : QString();
    case spText1:
      if (k != selIcon || !ed.selection.SelIcon) return {};
      // The first letter of the second caption is a Latin T.
      return HasTwoTexts(ed.selection.SelIcon->Kind) ? QStringLiteral("Верхний текст иконы.")
                                           : QStringLiteral("T") + QStringLiteral("екст иконы.");
    case spText2: return k == selIcon ? QStringLiteral("Нижний текст иконы.") : QString();
    case spAlgNote:
      return owner ? QStringLiteral("Алгоритмическое примечание ") + QString::fromUtf8(owner) : QString();
    case spMgmtNote:
      return owner ? QStringLiteral("Управленческое примечание ") + QString::fromUtf8(owner) : QString();
    case spCodeNote: return owner ? QStringLiteral("Программный код ") + QString::fromUtf8(owner) : QString();
    case spAssembly:
      return k == selIcon ? QStringLiteral(
                                "Сборка текста.Установить: файл-1-я строка, команда-2-я строка, по "
                                "умолчанию каталог программы")
                          : QString();
    case spBuffer:
      // The file name appears only while the buffer is linked to a file.
      return ed.text.TextBufferIsFile ? QStringLiteral("Буфер. Файл: ") + ed.text.TextBufferFile
                                 : QStringLiteral("Буфер. Текст");
    case spFooters:
      return QStringLiteral(
          "Колонтитулы: верх.средний 1-я строка, нижн.левый 2-я, нижн.средний 3-я, нижн.правый "
          "4-я. Шрифт графики.");
  }
  return {};
}

int TextPanelHeight(int fontPixelHeight, int lines) {
  // Example: a 13-pixel font and 4 lines give min(10, 5) = 5 rows of 16 pixels plus 40, which is
  // 120; 20 lines are capped at 10 rows, which is 200; a negative count acts as 0, which gives one
  // row.
  return std::min(10, std::max(0, lines) + 1) * (3 + fontPixelHeight) + 40;
}

void ShowTexts(Editor& ed, TextWindowView& textWindow) {
  const int part = ed.selection.SelPart;
  bool editable = EditAllowed(ed);
  // The upper text of End and Address icons is shown read-only even when editing is allowed.
  if (part == spText1 && ed.selection.SelIcon && (ed.selection.SelIcon->Kind == ikEnd || ed.selection.SelIcon->Kind == ikAddress))
    editable = false;
  QString caption;
  switch (part) {
    // With nothing selected the window and the status are left as they are.
    case spNone: return;
    case spIdent:
    case spText1:
    case spText2:
      if (QString* f = IconTextField(ed.selection, part)) textWindow.SetText(CommaToLines(*f));
      caption = TextCaption(ed, part);
      break;
    case spAlgNote:
    case spMgmtNote:
    case spCodeNote:
      if (QString* f = NoteField(ed, part)) textWindow.SetText(CommaToLines(*f));
      caption = TextCaption(ed, part);
      break;
    case spFooters:
      if (ed.doc.CurrentSheet) textWindow.SetText(CommaToLines(ed.doc.CurrentSheet->Footers));
      caption = TextCaption(ed, part);
      break;
    case spAssembly:
      if (ed.selection.SelIcon) {
        // Only the output file and the command; the collected items stay out of sight.
        QStringList lines = SplitLines(CommaToLines(ed.selection.SelIcon->AssemblyData));
        while (lines.size() > 2) lines.removeLast();
        QString text;
        for (const QString& l : lines) text += l + QStringLiteral("\r\n");
        textWindow.SetText(text);
      }
      caption = TextCaption(ed, part);
      break;
    case spBuffer:
      // The buffer is editable whatever EditAllowed says.
      editable = true;
      textWindow.SetText(ed.text.TextBuffer);
      caption = TextCaption(ed, part);
      break;
    case spCopyGoTo:
    case spCopyDelete:
      // The copy lists are read-only in their own colours at a fixed nine-line height, and return
      // before the caption and status handling below.
      textWindow.SetReadOnly(true);
      textWindow.SetColors(ed.settings.Style.OtherFill, ed.settings.Style.OtherText);
      textWindow.SetVisible(true);
      textWindow.SetSplitterVisible(true);
      textWindow.SetPanelHeight(TextPanelHeight(textWindow.FontPixelHeight(), 9));
      ed.settings.TextWindowVisible = true;
      return;
    default: return;
  }
  textWindow.SetReadOnly(!editable);
  if (editable)
    textWindow.SetColors(ed.settings.Style.SelectionFill, ed.settings.Style.SelectionText);
  else
    textWindow.SetColors(ed.settings.Style.IconFill, ed.settings.Style.IconText);

  textWindow.SetVisible(true);
  // An empty read-only text is hidden; an empty editable one stays visible so it can be typed
  // into.
  if (!editable && textWindow.Text().isEmpty()) textWindow.SetVisible(false);
  const bool shown = textWindow.Visible();
  ed.settings.TextWindowVisible = shown;
  textWindow.SetSplitterVisible(shown);
  // The panel is sized from the lines the control now displays; a hidden window shrinks it to 0.
  textWindow.SetPanelHeight(shown ? TextPanelHeight(textWindow.FontPixelHeight(), textWindow.DisplayedLines()) : 0);
  if (!shown)
    ed.host().SetStatus(1, QString());
  else
    ed.host().SetStatus(1, (editable ? QStringLiteral(" Редактирование. ") : QStringLiteral(" Просмотр. ")) + caption);
}

// The upper text is copied to every Address whose Jump is this Branch, each remeasured; the lower
// text goes only to the icon itself.
void StoreIconText(Editor& ed, Icon* icon, bool upper, const QString& comma) {
  if (upper) {
    icon->Text1 = comma;
    MeasureIcon(ed, icon);
    // The addresses that jump to a branch carry its text.
    if (icon->Kind == ikBranch)
      for (const auto& e : ed.doc.IconList)
        if (e->Kind == ikAddress && e->Jump == icon) {
          e->Text1 = comma;
          MeasureIcon(ed, e.get());
        }
  } else {
    icon->Text2 = comma;
    MeasureIcon(ed, icon);
  }
}

void LeaveTextWindow(Editor& ed, TextWindowView& textWindow) {
  // The window is hidden on every exit, whether or not anything is stored.
  HideMemo(ed, textWindow);
  if (ed.selection.SelPart == spCopyGoTo) {
    CopyListGoTo(ed, textWindow);
    return;
  }
  if (ed.selection.SelPart == spCopyDelete) {
    CopyListDelete(ed, textWindow);
    return;
  }
  if (!textWindow.Modified()) return;
  // Stored once: a second exit without new typing stores nothing.
  textWindow.SetModified(false);
  const QString text = textWindow.Text();
  switch (ed.selection.SelPart) {
    case spIdent: {
      if (!ed.selection.SelIcon) return;
      // Only the first line counts as the identifier; the window is reset to that line so it shows
      // what was stored, and SetText clears the modified state again.
      const QStringList lines = SplitLines(text);
      const QString first = lines.isEmpty() ? QString() : lines.first();
      textWindow.SetText(lines.isEmpty() ? QString() : first + QStringLiteral("\r\n"));
      ed.selection.SelIcon->Ident = LinesToComma(first);
      CommitTextChange(ed, QStringLiteral(" Изменен идентификатор иконы"));
      return;
    }
    case spText1:
    case spText2: {
      Icon* icon = ed.selection.SelIcon;
      if (!icon) return;
      // The window's lines are turned back into the comma list form the icon stores.
      StoreIconText(ed, icon, ed.selection.SelPart == spText1, LinesToComma(text));
      // A layout that gives up has reloaded the copy; nothing is left to store.
      if (ed.selection.SelScheme && !RelayoutOrReload(ed, ed.selection.SelScheme, false)) return;
      CommitTextChange(ed, QStringLiteral(" Изменен текст иконы"));
      return;
    }
    case spAlgNote:
    case spMgmtNote:
    case spCodeNote: {
      QString* f = NoteField(ed, ed.selection.SelPart);
      if (!f) return;
      *f = LinesToComma(text);
      CommitTextChange(ed, ed.selection.SelPart == spAlgNote    ? QStringLiteral(" Изменено алгоритмическое примечание")
                           : ed.selection.SelPart == spMgmtNote ? QStringLiteral(" Изменено управленческое примечание")
                                                      : QStringLiteral(" Изменено программное примечание"));
      return;
    }
    case spAssembly: {
      if (!ed.selection.SelIcon) return;
      // Padding guarantees entries 0 and 1 exist; entries past the second are the collected items
      // and are written back unchanged.
      QStringList entries = DecodeCommaList(ed.selection.SelIcon->AssemblyData);
      while (entries.size() < 2) entries << QString();
      const QStringList lines = SplitLines(text);
      // A missing line is read as an empty string, so one typed line sets the file name and clears
      // the command.
      entries[0] = TrimControl(lines.value(0));
      entries[1] = TrimControl(lines.value(1));
      ed.selection.SelIcon->AssemblyData = EncodeCommaList(entries);
      CommitTextChange(ed, QStringLiteral(" Установлены для сборки текста имя файла и команда"));
      return;
    }
    case spBuffer:
      // The buffer is stored without a commit; emptying it also unlinks it from its file, so its
      // caption drops the file name and the next write chooses a fresh format.
      ed.text.TextBuffer = text;
      if (text.isEmpty()) ed.text.TextBufferIsFile = false;
      return;
    case spFooters: {
      if (!ed.doc.CurrentSheet) return;
      QStringList lines = SplitLines(text);
      while (lines.size() > 4) lines.removeLast();
      ed.doc.CurrentSheet->Footers = EncodeCommaList(lines);
      CommitTextChange(ed, QStringLiteral(" Изменен колонтитул"));
      return;
    }
  }
}

}  // namespace vlm
