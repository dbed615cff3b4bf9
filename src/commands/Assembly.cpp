/*
 * Builds and edits text assemblies: an assembly icon's comma list holds an output file name (entry
 * 0), a command (entry 1), then items that each name a text of the current sheet, a scheme or an
 * icon. StartAssemblyEdit sets the icon being edited and a cursor into its items, and
 * AddAssemblyItem and RemoveAssemblyItem change the list at that cursor and commit each change.
 * CollectAndRunAssembly first stores the text window's pending edit, then gathers the items' texts
 * through Collector, which descends into nested assemblies under a step limit and a size limit. It
 * then shows the result in the text buffer, writes it to the resolved file and hands the command
 * to RunAssemblyCommand, which tries it as given and then relative to the program folder.
 */
#include "commands/Assembly.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <cstdlib>

#include "commands/Commit.h"
#include "commands/TextFiles.h"
#include "commands/TextWindow.h"
#include "draw/AssemblyLine.h"
#include "model/AssemblyItems.h"
#include "model/CommaList.h"
#include "store/Paths.h"
#include "store/TextFile.h"

namespace vlm {

namespace {

bool IsAssemblyIcon(const Icon* e) { return e && e->Kind == ikTextAssembly; }

// The item a click selected, by the selection and the text shown; false when
// it selected nothing a line can hold.
bool ItemOfSelection(const Editor& ed, AssemblyItem* item) {
  // Sheet and scheme notes: the text kinds of the text window.
  auto noteSelector = [](int part) {
    switch (part) {
      case spMgmtNote: return int(asMgmtNote);
      case spAlgNote: return int(asAlgNote);
      case spCodeNote: return int(asCodeNote);
    }
    return -1;
  };
  // s stays -1 for a part that has no text kind, and the check after the switch turns that into
  // false; id 0 stands for the current sheet, as Append reads it.
  int s = -1;
  switch (ed.selection.SelKind) {
    case selSheet:
      if (!ed.doc.CurrentSheet) return false;
      item->id = 0;
      s = noteSelector(ed.selection.SelPart);
      break;
    case selScheme:
      if (!ed.selection.SelScheme) return false;
      item->id = ed.selection.SelScheme->Id;
      s = noteSelector(ed.selection.SelPart);
      break;
    case selIcon:
      if (!ed.selection.SelIcon) return false;
      item->id = ed.selection.SelIcon->Id;
      // Icon parts not listed here leave s at -1, so such a click selects nothing.
      switch (ed.selection.SelPart) {
        case spIdent: s = asIconIdent; break;
        case spText1: s = asIconText1; break;
        case spText2: s = asIconText2; break;
        case spAlgNote: s = asIconAlgNote; break;
        case spMgmtNote: s = asIconMgmtNote; break;
        case spCodeNote: s = asIconCodeNote; break;
        case spAssembly: s = asIconAssembly; break;
      }
      break;
    default: return false;
  }
  if (s < 0) return false;
  item->selector = s;
  return true;
}

// Characters of code 32 or less: blanks, tabs, line breaks.
bool IsBlank(QChar c) { return c.unicode() <= 32; }

// For example "  \tab" becomes "ab"; a string of blanks only becomes empty.
QString WithoutLeadingBlanks(const QString& t) {
  qsizetype i = 0;
  while (i < t.size() && IsBlank(t[i])) ++i;
  return t.mid(i);
}

QString WithoutTrailingBlanks(const QString& t) {
  qsizetype n = t.size();
  while (n > 0 && IsBlank(t[n - 1])) --n;
  return t.left(n);
}

// Walks an assembly's items in order and appends their texts to out_; steps_ and out_ are shared
// by every nesting level, so both limits hold for the whole collection, not per assembly.
class Collector {
 public:
  explicit Collector(const Editor& ed) : ed_(ed), objects_(ed.doc) {}

  void Collect(const Icon* a) {
    // The icon stays in active_ only while its own items are walked, so one assembly may appear
    // twice side by side but never inside itself.
    active_.insert(a);
    const QStringList entries = AssemblyEntries(a);
    // Testing out_.complete here also stops each outer level once a nested level or Add has run
    // over a limit.
    for (qsizetype i = kFirstAssemblyItem; i < entries.size() && out_.complete; ++i) {
      // Steps are counted before parsing, so entries that are no item also use up the limit.
      if (++steps_ > kMaxAssemblySteps) {
        out_.complete = false;
        break;
      }
      AssemblyItem item;
      if (ParseAssemblyItem(entries[i], &item)) Append(item);
    }
    active_.remove(a);
  }

  AssemblyText Result() const { return out_; }

 private:
  // A piece that would pass kMaxAssemblyChars is dropped whole, not cut, and the collection is
  // marked incomplete; code notes lose their connector first.
  void Add(const QString& comma, bool code = false) {
    QString t = CommaToLines(comma);
    if (code) t = StripConnector(t, ed_.settings.CodeNoteConnector);
    if (out_.text.size() + t.size() > kMaxAssemblyChars) {
      out_.complete = false;
      return;
    }
    out_.text += t;
  }

  void Append(const AssemblyItem& item) {
    const int s = item.selector;
    // Id 0 is the current sheet; without one, the item adds nothing.
    if (item.id == 0) {
      const Sheet* sh = ed_.doc.CurrentSheet.get();
      if (!sh) return;
      if (s == asMgmtNote) Add(sh->MgmtNote);
      if (s == asAlgNote) Add(sh->AlgNote);
      if (s == asCodeNote) Add(sh->CodeNote, true);
      return;
    }
    // A scheme with the id wins; the icon lookup runs only when no scheme has it.
    if (const Scheme* sc = objects_.SchemeById(item.id)) {
      if (s == asMgmtNote) Add(sc->MgmtNote);
      if (s == asAlgNote) Add(sc->AlgNote);
      if (s == asCodeNote) Add(sc->CodeNote, true);
      return;
    }
    const Icon* e = objects_.IconById(item.id);
    if (!e) return;
    switch (s) {
      case asIconIdent: Add(e->Ident); break;
      case asIconText1: Add(e->Text1); break;
      case asIconText2: Add(e->Text2); break;
      case asIconMgmtNote: Add(e->MgmtNote); break;
      case asIconAlgNote: Add(e->AlgNote); break;
      case asIconCodeNote: Add(e->CodeNote, true); break;
      case asIconAssembly:
        // An assembly naming one that is being collected would never end;
        // the line being edited is not collected either.
        if (IsAssemblyIcon(e) && e != ed_.edit.AssemblyEditIcon && !active_.contains(e)) Collect(e);
        break;
    }
  }

  const Editor& ed_;
  AssemblyObjects objects_;
  QSet<const Icon*> active_;
  qsizetype steps_ = 0;
  AssemblyText out_;
};

// With no program folder set, the current working directory serves, made absolute in both cases.
QString ProgramFolder(const ProgramPlaces& places) {
  return places.ProgramDir.isEmpty() ? QDir::currentPath() : QDir(places.ProgramDir).absolutePath();
}

// Backslashes of names written on other systems as folder separators.
QString WithSlashes(QString name) {
#ifndef Q_OS_WIN
  // For example "sub\\tool" becomes "sub/tool"; on Windows the name stays as it is.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
  return name;
}

// One try at the command: relative to `base` (empty: as given).
bool LaunchCommand(Editor& ed, const QString& command, const QString& base, QString* error) {
  // The whole command is tested as one file name first, so a path that contains blanks still
  // works; only when no such file exists is it split into a program and arguments.
  const QString whole = WithSlashes(command);
  const QFileInfo file(base.isEmpty() ? whole : QDir(base).filePath(whole));
  const QString workDir = ProgramFolder(ed.places);
  if (file.isFile()) {
    // An existing file: a program runs, a document opens with its program.
    if (file.isExecutable()) return ed.host().StartProgram(file.absoluteFilePath(), {}, workDir, error);
    return ed.host().OpenDocument(file.absoluteFilePath(), error);
  }
  // splitCommand keeps quoted parts together: "\"my tool\" -x" gives the program "my tool" and the
  // argument "-x".
  QStringList args = QProcess::splitCommand(command);
  if (args.isEmpty()) {
    *error = QStringLiteral("пустая команда");
    return false;
  }
  QString program = WithSlashes(args.takeFirst());
  // Only the program is placed under base; the arguments stay as typed, and both branches run in
  // the program folder.
  if (!base.isEmpty()) program = QDir(base).filePath(program);
  return ed.host().StartProgram(program, args, workDir, error);
}

}  // namespace

// Works only for a selected assembly icon; notes are switched on so their texts can be clicked.
void StartAssemblyEdit(Editor& ed) {
  if (ed.selection.SelKind != selIcon || !IsAssemblyIcon(ed.selection.SelIcon)) return;
  ed.view.NotesChecked = true;
  ed.edit.AssemblyEditIcon = ed.selection.SelIcon;
  ed.edit.AssemblyCursor = 0;
  ed.host().SetCursor(CursorShape::Pick);
  ed.host().SetStatus(
      1, QStringLiteral(" Редактирование, ESC-выключить. Лев.кл.м.-уст. текущую, включить в сборку; прав.кл.м.-удалить"));
  ed.host().RequestRepaint();
}

void AddAssemblyItem(Editor& ed) {
  Icon* a = ed.edit.AssemblyEditIcon;
  if (!a) return;
  const QPoint p0 = AssemblyStart(a);
  // A click within 5 pixels on each axis of the line's start point moves the cursor before the
  // first item without adding anything.
  if (std::abs(ed.selection.ClickX - p0.x()) <= 5 && std::abs(ed.selection.ClickY - p0.y()) <= 5) {
    ed.edit.AssemblyCursor = 0;
    ed.host().RequestRepaint();
    return;
  }
  AssemblyItem item;
  if (!ItemOfSelection(ed, &item)) return;
  QStringList entries = AssemblyEntries(a);
  const int count = int(entries.size()) - kFirstAssemblyItem;
  // Only the items count: a file name or a command that reads like a number
  // is no item.
  for (int n = 1; n <= count; ++n) {
    AssemblyItem there;
    // Cursor n stands for entries[n + 1]; a text already in the list is not added twice, and
    // clicking it only moves the cursor to it.
    if (ParseAssemblyItem(entries[n + 1], &there) && there.id == item.id && there.selector == item.selector) {
      ed.edit.AssemblyCursor = n;
      ed.host().RequestRepaint();
      return;
    }
  }
  // The icon's own file and command are no text of its line.
  if (ed.selection.SelIcon == a && ed.selection.SelPart == spAssembly) return;
  // The cursor is pulled into 0 .. count: with 3 items and cursor 7 the item goes after the last,
  // and the cursor then points at the new item.
  const int at = std::clamp(ed.edit.AssemblyCursor, 0, count);
  entries.insert(at + kFirstAssemblyItem, AssemblyItemText(item));
  ed.edit.AssemblyCursor = at + 1;
  a->AssemblyData = EncodeCommaList(entries);
  CommitTextChange(ed, QStringLiteral(" Текст вставлен в сборку текста"));
}

void RemoveAssemblyItem(Editor& ed) {
  Icon* a = ed.edit.AssemblyEditIcon;
  // Cursor 0 is the place before the first item, so there is nothing to remove.
  if (!a || ed.edit.AssemblyCursor <= 0) return;
  QStringList entries = AssemblyEntries(a);
  const int count = int(entries.size()) - kFirstAssemblyItem;
  // A cursor past the list is only pulled back to the last item; nothing is removed.
  if (ed.edit.AssemblyCursor > count) {
    ed.edit.AssemblyCursor = count;
    return;
  }
  // The item under the cursor goes, and the cursor moves to the one before it, or to 0.
  entries.removeAt(ed.edit.AssemblyCursor + 1);
  ed.edit.AssemblyCursor = std::max(ed.edit.AssemblyCursor - 1, 0);
  a->AssemblyData = EncodeCommaList(entries);
  CommitTextChange(ed, QStringLiteral(" Текст удален из сборки"));
}

// Removes at most one connector at the start, after leading blanks, and one at the end, before
// trailing blanks; a side whose connector matches loses its blanks too. With "//": "  //x//  "
// gives "x//  ", then "x".
QString StripConnector(const QString& text, const QString& connector) {
  const qsizetype L = connector.size();
  QString result = text;
  QString t = WithoutLeadingBlanks(result);
  if (t.left(L) == connector && t.size() >= L) result = t.mid(L);
  t = WithoutTrailingBlanks(result);
  if (t.size() >= L && t.right(L) == connector) result = t.left(t.size() - L);
  return result;
}

AssemblyText CollectAssemblyText(const Editor& ed, const Icon* icon) {
  if (!IsAssemblyIcon(icon)) return {};
  Collector c(ed);
  c.Collect(icon);
  return c.Result();
}

// A bare file name goes to the program folder; a name with a folder part is taken relative to the
// saved sheet's folder, or to the program folder while the sheet has no file.
QString AssemblyOutputPath(const Editor& ed, const QString& name) {
  const QString n = WithSlashes(name);
  if (!n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\'))) return QDir(ProgramFolder(ed.places)).filePath(n);
  QString base = ProgramFolder(ed.places);
  if (ed.doc.CurrentSheet && !ed.doc.CurrentSheet->FileName.isEmpty())
    base = QFileInfo(AbsolutePath(ed.doc.CurrentSheet->FileName)).path();
  return AbsolutePath(base, n);
}

// An empty result means the name may be written.
QString AssemblyOutputRefusal(const QString& name) {
  if (!name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\'))) return {};
  return QStringLiteral("Файл сборки текста не записан: имя \"") + name + QStringLiteral("\" оканчивается на \"") +
         name.back() + QStringLiteral("\" и называет каталог, а не файл. Допишите имя файла.");
}

// Picks the file format from the text itself, the same choice CollectAndRunAssembly makes before
// writing.
QByteArray AssemblyFileBytes(const QString& text) { return EncodeTextFile(text, NewTextFileFormat(text)); }

void CollectAndRunAssembly(Editor& ed, TextWindowView& textWindow) {
  if (ed.selection.SelKind != selIcon || !IsAssemblyIcon(ed.selection.SelIcon)) return;
  // A file name or command typed just now counts.
  StoreTextWindowEdit(ed, textWindow);
  Icon* a = ed.selection.SelIcon;
  if (ed.selection.SelKind != selIcon || !IsAssemblyIcon(a)) return;
  const AssemblyText collected = CollectAssemblyText(ed, a);
  // The buffer holds the collected text but is tied to no file until the write succeeds; it is
  // shown even when incomplete.
  ed.text.TextBuffer = collected.text;
  ed.text.TextBufferFile.clear();
  ed.text.TextBufferIsFile = false;
  ed.text.TextBufferFormat = TextFileFormat();
  ed.selection.SelPart = spBuffer;
  ShowTexts(ed, textWindow);
  // Incomplete text is shown but never written, and its command never runs.
  if (!collected.complete) {
    ed.host().ShowMessage(QStringLiteral("Сборка текста остановлена: собранный текст больше %1 МБ. В файл не записан.")
                              .arg(kMaxAssemblyChars / (1024 * 1024)));
    return;
  }
  // In demo mode the text is only shown: no file is written and no command runs.
  if (ed.view.WorkMode == wmDemo) return;

  const QStringList entries = AssemblyEntries(a);
  const QString file = entries[0];
  const QString command = entries[1];
  // Without a file name nothing is written and the command does not run either.
  if (file.isEmpty()) return;
  ed.host().SetStatus(1, QStringLiteral(" Собрать текст, файл: ") + file + QStringLiteral(", команда: ") + command);
  if (const QString refusal = AssemblyOutputRefusal(file); !refusal.isEmpty()) {
    ed.host().ShowMessage(refusal);
    return;
  }
  const QString path = AssemblyOutputPath(ed, file);
  const TextFileFormat format = NewTextFileFormat(ed.text.TextBuffer);
  const WriteResult written = WriteTextFile(path, ed.text.TextBuffer, format);
  if (!written.written()) {
    ed.host().ShowMessage(QStringLiteral("Ошибка при записи Файла: ") + path +
                          (written.detail.isEmpty() ? QString() : QStringLiteral("\r\n") + written.detail));
    return;
  }
  // The buffer now stands for the written file, with the format it was written in.
  ed.text.TextBufferFile = path;
  ed.text.TextBufferIsFile = true;
  ed.text.TextBufferFormat = format;
  ed.host().RequestRepaint();  // the buffer item's caption names the file now
  if (command.isEmpty()) return;
  RunAssemblyCommand(ed, command);
}

// Two tries: the command as given, then relative to the program folder; when both fail, both error
// texts are shown, each with the form of the command that was tried.
bool RunAssemblyCommand(Editor& ed, const QString& command) {
  QString first, second;
  if (LaunchCommand(ed, command, QString(), &first)) return true;
  const QString folder = ProgramFolder(ed.places);
  if (LaunchCommand(ed, command, folder, &second)) return true;
  const QString help = QStringLiteral("Значение ошибки смотрите в \"Справке\"");
  ed.host().SetStatus(1, QStringLiteral("Ошибка выполнения. ") + help);
  ed.host().ShowMessage(QStringLiteral("Собрать текст. Выполнить командную строку.\r\n"
                                       "Функция API ShellExecute. Ошибка выполнения:\r\n= ") +
                        first + QLatin1Char(' ') + command + QStringLiteral("\r\n= ") + second + QLatin1Char(' ') +
                        QDir(folder).filePath(command) + QStringLiteral("\r\n") + help);
  return false;
}

}  // namespace vlm
