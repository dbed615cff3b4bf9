#include "commands/TextWindow.h"

#include <algorithm>

#include "geometry/Layout.h"
#include "geometry/Sizing.h"
#include "model/CommaList.h"
#include "store/Copies.h"

namespace vlm {

namespace {

// The note field of the owner the selection names: the sheet, the scheme or
// the icon; nullptr for any other selection.
QString* NoteField(Editor& ed, int selPart) {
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
  switch (ed.SelKind) {
    case selSheet: return ed.CurrentSheet ? &(ed.CurrentSheet.get()->*sheetNote) : nullptr;
    case selScheme: return ed.SelScheme ? &(ed.SelScheme->*schemeNote) : nullptr;
    case selIcon: return ed.SelIcon ? &(ed.SelIcon->*iconNote) : nullptr;
  }
  return nullptr;
}

// The icon text field the selection names (identifier, first or second text).
QString* IconTextField(Editor& ed, int selPart) {
  if (!ed.SelIcon) return nullptr;
  switch (selPart) {
    case spIdent: return &ed.SelIcon->Ident;
    case spText1: return &ed.SelIcon->Text1;
    case spText2: return &ed.SelIcon->Text2;
  }
  return nullptr;
}

QString TrimControl(const QString& s) {
  int a = 0, b = int(s.size());
  while (a < b && s[a].unicode() <= 32) ++a;
  while (b > a && s[b - 1].unicode() <= 32) --b;
  return s.mid(a, b - a);
}

void HideMemo(Editor& ed, TextWindowView& textWindow) {
  textWindow.SetVisible(false);
  textWindow.SetSplitterVisible(false);
  textWindow.SetPanelHeight(0);
  ed.TextWindowVisible = false;
  ed.host().SetStatus(1, QString());
}

}  // namespace

QString TextCaption(const Editor& ed, int selPart) {
  const int k = ed.SelKind;
  const char* owner = k == selIcon ? "иконы" : k == selScheme ? "схемы" : k == selSheet ? "листа" : nullptr;
  switch (selPart) {
    case spIdent: return k == selIcon ? QStringLiteral("Идентификатор иконы. 1-я строка.") : QString();
    case spText1:
      if (k != selIcon || !ed.SelIcon) return {};
      // The first letter of the second caption is a Latin T.
      return HasTwoTexts(ed.SelIcon->Kind) ? QStringLiteral("Верхний текст иконы.")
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
      return ed.TextBufferIsFile ? QStringLiteral("Буфер. Файл: ") + ed.TextBufferFile
                                 : QStringLiteral("Буфер. Текст");
    case spFooters:
      return QStringLiteral(
          "Колонтитулы: верх.средний 1-я строка, нижн.левый 2-я, нижн.средний 3-я, нижн.правый "
          "4-я. Шрифт графики.");
  }
  return {};
}

int TextPanelHeight(int fontPixelHeight, int lines) {
  return std::min(10, std::max(0, lines) + 1) * (3 + fontPixelHeight) + 40;
}

void ShowTexts(Editor& ed, TextWindowView& textWindow) {
  const int part = ed.SelPart;
  bool editable = EditAllowed(ed);
  if (part == spText1 && ed.SelIcon && (ed.SelIcon->Kind == ikEnd || ed.SelIcon->Kind == ikAddress))
    editable = false;
  QString caption;
  switch (part) {
    case spNone: return;
    case spIdent:
    case spText1:
    case spText2:
      if (QString* f = IconTextField(ed, part)) textWindow.SetText(CommaToLines(*f));
      caption = TextCaption(ed, part);
      break;
    case spAlgNote:
    case spMgmtNote:
    case spCodeNote:
      if (QString* f = NoteField(ed, part)) textWindow.SetText(CommaToLines(*f));
      caption = TextCaption(ed, part);
      break;
    case spFooters:
      if (ed.CurrentSheet) textWindow.SetText(CommaToLines(ed.CurrentSheet->Footers));
      caption = TextCaption(ed, part);
      break;
    case spAssembly:
      if (ed.SelIcon) {
        // Only the output file and the command; the collected items stay out of sight.
        QStringList lines = SplitLines(CommaToLines(ed.SelIcon->AssemblyData));
        while (lines.size() > 2) lines.removeLast();
        QString text;
        for (const QString& l : lines) text += l + QStringLiteral("\r\n");
        textWindow.SetText(text);
      }
      caption = TextCaption(ed, part);
      break;
    case spBuffer:
      editable = true;
      textWindow.SetText(ed.TextBuffer);
      caption = TextCaption(ed, part);
      break;
    case spCopyGoTo:
    case spCopyDelete:
      textWindow.SetReadOnly(true);
      textWindow.SetColors(ed.Style.OtherFill, ed.Style.OtherText);
      textWindow.SetVisible(true);
      textWindow.SetSplitterVisible(true);
      textWindow.SetPanelHeight(TextPanelHeight(textWindow.FontPixelHeight(), 9));
      ed.TextWindowVisible = true;
      return;
    default: return;
  }
  textWindow.SetReadOnly(!editable);
  if (editable)
    textWindow.SetColors(ed.Style.SelectionFill, ed.Style.SelectionText);
  else
    textWindow.SetColors(ed.Style.IconFill, ed.Style.IconText);

  textWindow.SetVisible(true);
  if (!editable && textWindow.Text().isEmpty()) textWindow.SetVisible(false);
  const bool shown = textWindow.Visible();
  ed.TextWindowVisible = shown;
  textWindow.SetSplitterVisible(shown);
  textWindow.SetPanelHeight(shown ? TextPanelHeight(textWindow.FontPixelHeight(), textWindow.DisplayedLines()) : 0);
  if (!shown)
    ed.host().SetStatus(1, QString());
  else
    ed.host().SetStatus(1, (editable ? QStringLiteral(" Редактирование. ") : QStringLiteral(" Просмотр. ")) + caption);
}

void StoreIconText(Editor& ed, Icon* icon, bool upper, const QString& comma) {
  if (upper) {
    icon->Text1 = comma;
    MeasureIcon(ed, icon);
    // The addresses that jump to a branch carry its text.
    if (icon->Kind == ikBranch)
      for (const auto& e : ed.IconList)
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
  HideMemo(ed, textWindow);
  if (ed.SelPart == spCopyGoTo) {
    CopyListGoTo(ed, textWindow);
    return;
  }
  if (ed.SelPart == spCopyDelete) {
    CopyListDelete(ed, textWindow);
    return;
  }
  if (!textWindow.Modified()) return;
  // Stored once: a second exit without new typing stores nothing.
  textWindow.SetModified(false);
  const QString text = textWindow.Text();
  switch (ed.SelPart) {
    case spIdent: {
      if (!ed.SelIcon) return;
      const QStringList lines = SplitLines(text);
      const QString first = lines.isEmpty() ? QString() : lines.first();
      textWindow.SetText(lines.isEmpty() ? QString() : first + QStringLiteral("\r\n"));
      ed.SelIcon->Ident = LinesToComma(first);
      CommitTextChange(ed, QStringLiteral(" Изменен идентификатор иконы"));
      return;
    }
    case spText1:
    case spText2: {
      Icon* icon = ed.SelIcon;
      if (!icon) return;
      StoreIconText(ed, icon, ed.SelPart == spText1, LinesToComma(text));
      // A layout that gives up has reloaded the copy; nothing is left to store.
      if (ed.SelScheme && !RelayoutOrReload(ed, ed.SelScheme, false)) return;
      CommitTextChange(ed, QStringLiteral(" Изменен текст иконы"));
      return;
    }
    case spAlgNote:
    case spMgmtNote:
    case spCodeNote: {
      QString* f = NoteField(ed, ed.SelPart);
      if (!f) return;
      *f = LinesToComma(text);
      CommitTextChange(ed, ed.SelPart == spAlgNote    ? QStringLiteral(" Изменено алгоритмическое примечание")
                           : ed.SelPart == spMgmtNote ? QStringLiteral(" Изменено управленческое примечание")
                                                      : QStringLiteral(" Изменено программное примечание"));
      return;
    }
    case spAssembly: {
      if (!ed.SelIcon) return;
      QStringList entries = DecodeCommaList(ed.SelIcon->AssemblyData);
      while (entries.size() < 2) entries << QString();
      const QStringList lines = SplitLines(text);
      entries[0] = TrimControl(lines.value(0));
      entries[1] = TrimControl(lines.value(1));
      ed.SelIcon->AssemblyData = EncodeCommaList(entries);
      CommitTextChange(ed, QStringLiteral(" Установлены для сборки текста имя файла и команда"));
      return;
    }
    case spBuffer:
      ed.TextBuffer = text;
      if (text.isEmpty()) ed.TextBufferIsFile = false;
      return;
    case spFooters: {
      if (!ed.CurrentSheet) return;
      QStringList lines = SplitLines(text);
      while (lines.size() > 4) lines.removeLast();
      ed.CurrentSheet->Footers = EncodeCommaList(lines);
      CommitTextChange(ed, QStringLiteral(" Изменен колонтитул"));
      return;
    }
  }
}

}  // namespace vlm
