/*
 * Drives the editor from a text script through the same paths the window uses. ParseScript turns
 * the script into ScriptLine records and stops at the first bad line. ScriptRunner then runs each
 * line through clicks, selections, menu items, keys and the text window. ScriptHost answers the
 * editor's host calls by printing one line per event and replaying the answers and file paths that
 * earlier lines queued, so a reply must precede the line that asks for it. RunScriptOnSheet does
 * the whole run: it parses, prepares a private folder and the editor, opens or creates the sheet,
 * runs the lines and writes the result.
 */
#include "commands/ScriptRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "commands/Commit.h"
#include "commands/ContextMenuRules.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "commands/Reports.h"
#include "draw/Repaint.h"
#include "model/CommaList.h"
#include "model/Ops.h"
#include "store/Ini.h"
#include "store/Paths.h"
#include "store/SafeWrite.h"
#include "store/Settings.h"
#include "store/SheetFile.h"

namespace vlm {

// --- The text window ---------------------------------------------------------

void ScriptTextWindow::SetText(const QString& text) {
  // The window's control ends its lines with CR LF, whatever it was given.
  QString t = text;
  // CR LF goes to LF first, then lone CR, and only then LF to CR LF; reversing the order would
  // double the breaks. Example: "a\r\nb\rc" becomes "a\nb\nc", then "a\r\nb\r\nc".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  text_ = t;
  // Setting text counts as unmodified with an empty selection at the start; Type marks it modified
  // afterwards.
  modified_ = false;
  selStart_ = selEnd_ = 0;
}

void ScriptTextWindow::SetVisible(bool visible) {
  visible_ = visible;
  // A hidden window cannot keep the focus; showing it again does not restore the focus.
  if (!visible) focus_ = false;
}

// The count of pieces SplitLines makes of the stored text, with its CR LF ends.
int ScriptTextWindow::DisplayedLines() const { return int(SplitLines(text_).size()); }

void ScriptTextWindow::SetSelection(int start, int length) {
  // Both ends are clamped into the text, and the end never falls before the start. Example: with
  // 10 characters, (8, 5) gives 8..10, and (-3, 2) gives 0..0.
  selStart_ = std::clamp(start, 0, int(text_.size()));
  selEnd_ = std::clamp(start + length, selStart_, int(text_.size()));
}

void ScriptTextWindow::Type(const QString& text) {
  // The whole text is replaced, not appended to; modified_ is set after SetText because SetText
  // clears it.
  SetText(text);
  modified_ = true;
  focus_ = true;
}

// --- The host ----------------------------------------------------------------

QString ScriptHost::Printable(const QString& text) {
  // Trimmed, with each line break written as the two characters "\n", so every event prints on one
  // line; CR LF is replaced first so that it yields one "\n", not two.
  QString t = text.trimmed();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  t.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return t;
}

void ScriptHost::ShowMessage(const QString& text) {
  // Kept for ExpectMessage, which compares against this printable form.
  lastMessage_ = Printable(text);
  print_(QStringLiteral("message: ") + lastMessage_);
}

bool ScriptHost::Ask(const QString& text) {
  lastMessage_ = Printable(text);
  print_(QStringLiteral("question: ") + lastMessage_);
  // Each question takes the oldest queued answer; with none queued the answer is no.
  bool yes = false;
  if (!answers_.empty()) {
    yes = answers_.front().yes;
    answers_.pop_front();
  }
  print_(yes ? QStringLiteral("answer: yes") : QStringLiteral("answer: no"));
  return yes;
}

QString ScriptHost::FileReply(const QString& title) {
  print_(QStringLiteral("dialog: ") + Printable(title));
  // With no queued path the dialog counts as cancelled and returns an empty path.
  if (files_.empty()) {
    print_(QStringLiteral("file: (cancelled)"));
    return QString();
  }
  const QString path = files_.front().path;
  files_.pop_front();
  print_(QStringLiteral("file: ") + path);
  return path;
}

// Both dialogs use only the title and share one queue of paths.
QString ScriptHost::OpenFileDialog(const QString& title, const QString&, const QString&) { return FileReply(title); }

// Same queue as the open dialog, so open and save replies are taken in script order.
QString ScriptHost::SaveFileDialog(const QString& title, const QString&, const QString&) { return FileReply(title); }

void ScriptHost::SetStatus(int panel, const QString& text) {
  // Only panels 0 to 2 exist; other numbers are ignored.
  if (panel < 0 || panel > 2) return;
  status_[panel] = Printable(text);
  // A panel that is cleared shows nothing worth a line.
  if (!status_[panel].isEmpty()) print_(QStringLiteral("status: ") + status_[panel]);
}

void ScriptHost::RequestRepaint() {
  // Needs SetEditor first; only the field image size is stored, nothing is drawn.
  if (!ed_) return;
  // What the window's repaint keeps in the editor state: the size of the field.
  const QSize size = FieldImageSize(*ed_);
  ed_->view.FieldImageWidth = size.width();
  ed_->view.FieldImageHeight = size.height();
}

void ScriptHost::ShowSelectionTexts() {
  // Does nothing until both SetEditor and SetTextWindow have been called.
  if (ed_ && textWindow_) ShowTexts(*ed_, *textWindow_);
}

bool ScriptHost::OpenDocument(const QString& path, QString*) {
  // Nothing is opened; the path is printed and success is reported.
  print_(QStringLiteral("open: ") + path);
  return true;
}

QString ScriptHost::CommandLineText(const QString& program, const QStringList& args) {
  QStringList words;
  for (const QString& w : QStringList{program} + args) {
    // A word is quoted when it is empty or holds any character up to code 32 or a double quote.
    const bool quote = w.isEmpty() || std::any_of(w.begin(), w.end(), [](QChar c) { return c.unicode() <= 32 || c == QLatin1Char('"'); });
    // Each inner quote becomes three quotes inside the outer pair. Example: a b gives "a b", and
    // x"y gives "x"""y".
    words << (quote ? QLatin1Char('"') + QString(w).replace(QStringLiteral("\""), QStringLiteral("\"\"\"")) + QLatin1Char('"') : w);
  }
  return words.join(QLatin1Char(' '));
}

bool ScriptHost::StartProgram(const QString& program, const QStringList& args, const QString&, QString*) {
  // A run never starts programs; it shows what would have been started.
  print_(QStringLiteral("command: ") + Printable(CommandLineText(program, args)));
  // Always reports success, so the calling command goes on as if the program had started.
  return true;
}

// The script line numbers of queued answers and files that no question or dialog took, merged and
// sorted for the end-of-run warnings.
std::vector<int> ScriptHost::UnusedReplies() const {
  std::vector<int> lines;
  for (const Answer& a : answers_) lines.push_back(a.line);
  for (const File& f : files_) lines.push_back(f.line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// --- Parsing -----------------------------------------------------------------

namespace {

// A key a script may press: a key of the menu bar's items, or one the
// graphics field answers (its own keys and those of the context menu's items),
// as the window takes them.
bool ParseKey(const QString& name, QKeyCombination* key) {
  // Exactly one key combination with a known key is accepted.
  const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
  if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) return false;
  *key = seq[0];
  // A menu bar shortcut is accepted with any modifiers.
  if (BarItemOfKey(seq) != MenuItem::None) return true;
  const Qt::KeyboardModifiers mods = seq[0].keyboardModifiers();
  // Any other key may carry only Shift and Ctrl, and must be one the field or one of its context
  // menu items answers.
  if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) return false;
  const int k = seq[0].key();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
  return FindFieldKey(k, shift, ctrl) || !FieldMenuItemsOfKey(k, shift, ctrl).empty();
}

bool ParseId(const QString& s, uint32_t* id) {
  bool ok = false;
  const qulonglong v = s.toULongLong(&ok);
  // Zero and values above 32 bits are refused. Example: "4294967296" fails, "4294967295" passes.
  if (!ok || v == 0 || v > 0xFFFFFFFFull) return false;
  *id = uint32_t(v);
  return true;
}

// Words of a line whose arguments are words; a "#" after a blank starts a comment.
QStringList Words(const QString& rest) {
  QString r = rest;
  const int hash = r.indexOf(QLatin1Char('#'));
  // Only the first "#" is looked at: in "a #b" it is cut off, in "a#b" it stays part of the word.
  if (hash == 0 || (hash > 0 && r[hash - 1].isSpace())) r.truncate(hash);
  return r.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The argument of `text`: "\n" a line break, "\\" a backslash.
QString Unescape(const QString& s) {
  // Only the pairs backslash-n and backslash-backslash change; any other backslash, including a
  // last one, is kept. Example: a backslash pair followed by n yields one backslash then n,
  // because the pair is consumed first.
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      if (s[i + 1] == QLatin1Char('n')) {
        out += QLatin1Char('\n');
        ++i;
        continue;
      }
      if (s[i + 1] == QLatin1Char('\\')) {
        out += QLatin1Char('\\');
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool ParseLine(const QString& source, ScriptLine* l, QString* why) {
  QString s = source;
  // The command word, then one blank; the rest is the argument as written.
  int i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  int j = i;
  while (j < s.size() && !s[j].isSpace()) ++j;
  const QString cmd = s.mid(i, j - i);
  // Exactly one character after the command word is dropped, so further blanks stay in the
  // argument. Example: "text  hi" gives the argument " hi".
  const QString rest = j < s.size() ? s.mid(j + 1) : QString();
  // The word list is built for every command; menu, text and file read the raw rest instead.
  const QStringList w = Words(rest);

  if (cmd == QLatin1String("click")) {
    l->kind = ScriptLine::Kind::Click;
    // Both flags start false, so fewer than two words or a non-integer fails.
    bool okx = false, oky = false;
    if (w.size() >= 2) {
      l->x = w[0].toInt(&okx);
      l->y = w[1].toInt(&oky);
    }
    if (!okx || !oky) {
      *why = QStringLiteral("click needs the field coordinates X Y");
      return false;
    }
    // Options are case-insensitive and may repeat; the last button word wins. Button 0 is left, 1
    // right, 2 middle.
    for (int k = 2; k < w.size(); ++k) {
      const QString o = w[k].toLower();
      if (o == QLatin1String("right"))
        l->button = 1;
      else if (o == QLatin1String("middle"))
        l->button = 2;
      else if (o == QLatin1String("left"))
        l->button = 0;
      else if (o == QLatin1String("shift"))
        l->shift = true;
      else if (o == QLatin1String("ctrl"))
        l->ctrl = true;
      else {
        *why = QStringLiteral("unknown click option \"%1\" (right, middle, shift, ctrl)").arg(w[k]);
        return false;
      }
    }
    return true;
  }
  if (cmd == QLatin1String("select")) {
    l->kind = ScriptLine::Kind::Select;
    // The kind must be the first word exactly as written, in lower case.
    static const QStringList kinds = {QStringLiteral("sheet"), QStringLiteral("scheme"), QStringLiteral("icon"),
                                      QStringLiteral("entry-below"), QStringLiteral("entry-right")};
    if (w.isEmpty() || !kinds.contains(w[0])) {
      *why = QStringLiteral("select needs sheet, scheme ID, icon ID, entry-below ID or entry-right ID");
      return false;
    }
    l->what = w[0];
    if (l->what == QLatin1String("sheet")) {
      // "sheet" must stand alone; every other kind needs exactly one valid identifier.
      if (w.size() == 1) return true;
      *why = QStringLiteral("select sheet takes no ID");
      return false;
    }
    if (w.size() != 2 || !ParseId(w[1], &l->id)) {
      *why = QStringLiteral("select %1 needs one identifier number").arg(l->what);
      return false;
    }
    return true;
  }
  if (cmd == QLatin1String("menu")) {
    l->kind = ScriptLine::Kind::Menu;
    // The caption is kept as written; matching later tries it exactly, then loosely.
    l->arg = rest;
    if (rest.trimmed().isEmpty()) {
      *why = QStringLiteral("menu needs a caption");
      return false;
    }
    return true;
  }
  if (cmd == QLatin1String("text")) {
    l->kind = ScriptLine::Kind::Text;
    // No check here: an empty argument types an empty text.
    l->arg = Unescape(rest);
    return true;
  }
  if (cmd == QLatin1String("key")) {
    l->kind = ScriptLine::Kind::Key;
    QKeyCombination key;
    // Exactly one word, so "Ctrl + C" with blanks is refused.
    if (w.size() != 1 || !ParseKey(w[0], &key)) {
      *why = QStringLiteral(
          "key needs one of Escape, Delete, Left, Right, Up, Down (also with Shift+), Shift+D, Shift+G, Shift+U, "
          "Ctrl+C, Ctrl+X, Ctrl+V or a menu shortcut (Ctrl+O, Ctrl+S, Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, Ctrl+F, F1)");
      return false;
    }
    l->what = w[0];
    return true;
  }
  if (cmd == QLatin1String("answer")) {
    l->kind = ScriptLine::Kind::Answer;
    // Only the lower-case words yes and no are accepted.
    if (w.size() != 1 || (w[0] != QLatin1String("yes") && w[0] != QLatin1String("no"))) {
      *why = QStringLiteral("answer needs yes or no");
      return false;
    }
    l->yes = w[0] == QLatin1String("yes");
    return true;
  }
  if (cmd == QLatin1String("file")) {
    l->kind = ScriptLine::Kind::File;
    // The path is kept relative here; RunLine resolves it when the line runs.
    l->arg = rest.trimmed();
    if (l->arg.isEmpty()) {
      *why = QStringLiteral("file needs a path");
      return false;
    }
    return true;
  }
  if (cmd == QLatin1String("expect-message")) {
    l->kind = ScriptLine::Kind::ExpectMessage;
    // The text is trimmed here and again by ExpectMessage.
    l->arg = rest.trimmed();
    if (l->arg.isEmpty()) {
      *why = QStringLiteral("expect-message needs the text");
      return false;
    }
    return true;
  }
  *why = QStringLiteral("unknown command \"%1\"").arg(cmd);
  return false;
}

}  // namespace

bool ParseScript(const QString& script, std::vector<ScriptLine>* lines, ScriptFailure* failure) {
  QString text = script;
  // A leading byte order mark would otherwise become part of the first command word.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  const QStringList raw = text.split(QLatin1Char('\n'));
  for (int n = 0; n < raw.size(); ++n) {
    QString source = raw[n];
    // Splitting on LF leaves the CR of CR LF scripts; it is dropped so that it does not reach the
    // arguments.
    if (source.endsWith(QLatin1Char('\r'))) source.chop(1);
    const QString t = source.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
    ScriptLine l;
    // Numbers count from 1 and include skipped blank and comment lines, so they match the script
    // as written.
    l.number = n + 1;
    l.source = source;
    QString why;
    if (!ParseLine(source, &l, &why)) {
      // Parsing stops at the first bad line; lines parsed before it stay appended to *lines.
      if (failure) *failure = {n + 1, source, why};
      return false;
    }
    lines->push_back(l);
  }
  return true;
}

// --- Menu captions -----------------------------------------------------------

namespace {

QString Caption(const MenuEntry& e) { return QString::fromUtf8(e.caption); }

// The submenus and root above the item, nearest first.
std::vector<MenuItem> Ancestors(MenuItem item) {
  // Walks up through MenuParent until None, stopping after the menu bar or field menu root, so the
  // root, when reached, is the last element.
  std::vector<MenuItem> up;
  for (MenuItem p = MenuParent(item); p != MenuItem::None; p = MenuParent(p)) {
    up.push_back(p);
    if (p == MenuItem::MenuBar || p == MenuItem::FieldMenu) break;
  }
  return up;
}

// Equal as written, or with blanks at the ends dropped and runs of blanks
// counting as one.
bool CaptionMatches(const QString& caption, const QString& wanted, bool loose) {
  if (caption.isEmpty()) return false;
  // Loose example: "  Save   As " matches "Save As". An empty caption never matches.
  return loose ? caption.simplified() == wanted.simplified() : caption == wanted;
}

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

MenuItem FindMenuItemByCaption(const QString& path, const std::function<bool(MenuItem)>& shownNow,
                               const std::function<QString(MenuItem)>& captionNow, QString* why) {
  // The whole text as one caption first (captions may hold ">"), then as a
  // path "Submenu > Item".
  std::vector<QStringList> readings = {{path}};
  // Example: "A > B" is tried first as one caption "A > B", then as the submenu "A" holding the
  // item "B".
  if (path.contains(QStringLiteral(" > "))) readings.push_back(path.split(QStringLiteral(" > ")));

  // An item matches by its fixed caption or by the caption its current state gives it.
  auto matches = [&](MenuItem item, const QString& wanted, bool loose) {
    const MenuEntry* e = FindMenuEntry(item);
    if (!e) return false;
    if (CaptionMatches(Caption(*e), wanted, loose)) return true;
    const QString now = captionNow ? captionNow(item) : QString();
    return !now.isEmpty() && CaptionMatches(now, wanted, loose);
  };

  std::vector<MenuItem> found;
  // The strict pass runs over both readings first; the loose pass runs only when the strict one
  // found nothing.
  for (bool loose : {false, true}) {
    for (const QStringList& parts : readings) {
      for (const MenuEntry& e : MenuEntries()) {
        if (e.item == MenuItem::None || e.shape == MenuShape::Separator) continue;
        if (!matches(e.item, parts.last(), loose)) continue;
        // The submenus named before the item are its nearest ones, in order.
        const std::vector<MenuItem> up = Ancestors(e.item);
        // Names before the item must match its nearest submenus in order; the path need not reach
        // the root. Example: for ["A", "B", "Item"], up[1] must match "A" and up[0] must match
        // "B".
        bool pathOk = int(up.size()) >= parts.size() - 1;
        for (int k = 0; pathOk && k + 1 < parts.size(); ++k) {
          const MenuItem sub = up[size_t(parts.size() - 2 - k)];
          pathOk = matches(sub, parts[k], loose);
        }
        // An item found by both readings is kept once.
        if (pathOk && std::find(found.begin(), found.end(), e.item) == found.end()) found.push_back(e.item);
      }
    }
    if (!found.empty()) break;
  }
  if (found.empty()) {
    *why = QStringLiteral("no menu item has the caption ") + Quoted(path);
    return MenuItem::None;
  }
  // Several candidates are narrowed to those shown now; exactly one shown wins.
  if (found.size() > 1) {
    std::vector<MenuItem> shown;
    for (MenuItem item : found)
      if (shownNow && shownNow(item)) shown.push_back(item);
    if (shown.size() == 1) return shown.front();
    // Several shown ones are refused and listed with their full paths so the script can name one.
    if (shown.size() > 1) {
      QStringList places;
      for (MenuItem item : shown) {
        QStringList names;
        const std::vector<MenuItem> up = Ancestors(item);
        // The ancestors are listed root first, each only if it has a menu entry.
        for (auto it = up.rbegin(); it != up.rend(); ++it)
          if (const MenuEntry* e = FindMenuEntry(*it)) names << Caption(*e);
        names << Caption(*FindMenuEntry(item));
        places << Quoted(names.join(QStringLiteral(" > ")));
      }
      *why = QStringLiteral("the caption stands in more than one place; name the path: ") +
             places.join(QStringLiteral(" or "));
      return MenuItem::None;
    }
  }
  // Reached with one candidate, or with several of which none is shown; then the first in table
  // order is taken.
  return found.front();
}

// --- Running -----------------------------------------------------------------

ScriptRunner::ScriptRunner(Editor& ed, ScriptHost& host, ScriptTextWindow& textWindow) : ed_(ed), host_(host), textWindow_(textWindow) {}

bool ScriptRunner::Run(const std::vector<ScriptLine>& lines, ScriptFailure* failure) {
  for (const ScriptLine& l : lines) {
    QString why;
    if (!RunLine(l, &why)) {
      // The failing line's number and source come from the ScriptLine, the reason from the line's
      // handler.
      if (failure) *failure = {l.number, l.source, why};
      return false;
    }
  }
  return true;
}

bool ScriptRunner::RunLine(const ScriptLine& l, QString* why) {
  switch (l.kind) {
    case ScriptLine::Kind::Click: return Click(l, why);
    case ScriptLine::Kind::Select: return Select(l, why);
    case ScriptLine::Kind::Menu: return Menu(l.arg, why);
    case ScriptLine::Kind::Text: return Text(l.arg, why);
    case ScriptLine::Kind::Key: return Key(l.what, why);
    // Answers and files are only queued for a later question or dialog; the line itself cannot
    // fail.
    case ScriptLine::Kind::Answer: host_.QueueAnswer(l.yes, l.number); return true;
    case ScriptLine::Kind::File: {
      // A relative path is resolved against the base folder when one is set, else by AbsolutePath
      // alone.
      host_.QueueFile(baseDir_.isEmpty() ? AbsolutePath(l.arg) : AbsolutePath(baseDir_, l.arg), l.number);
      return true;
    }
    case ScriptLine::Kind::ExpectMessage: return ExpectMessage(l.arg, why);
  }
  // Reached only for a kind outside the enumeration; why is left empty.
  return false;
}

bool ScriptRunner::Click(const ScriptLine& l, QString* why) {
  (void)why;
  // The press and release as the window takes them from the field shown at
  // its home position; a right click then asks for the context menu, which
  // the run closes again without choosing.
  const Qt::MouseButton button = l.button == 1 ? Qt::RightButton : l.button == 2 ? Qt::MiddleButton : Qt::LeftButton;
  Qt::KeyboardModifiers mods;
  if (l.shift) mods |= Qt::ShiftModifier;
  if (l.ctrl) mods |= Qt::ControlModifier;
  // The field's place is one unit from the panel's corner on both axes; FieldPress's result is not
  // checked, so a click line never fails.
  FieldPress(ed_, textWindow_, button, mods, QPoint(l.x, l.y), QPoint(ed_.doc.UnitSize, ed_.doc.UnitSize));
  // Release at once, ending any drag the press began.
  PointerUp(ed_.view);
  if (button == Qt::RightButton) {
    MenuState st;
    // The menu state is built as for opening; nothing is chosen.
    OpenFieldMenu(ed_, textWindow_, &st);
  }
  return true;
}

namespace {

Icon* FindIcon(const SheetDocument& doc, uint32_t id) {
  for (const auto& e : doc.IconList)
    if (e->Id == id) return e.get();
  return nullptr;
}

Scheme* FindScheme(const SheetDocument& doc, uint32_t id) {
  for (const auto& s : doc.SchemeList)
    if (s->Id == id) return s.get();
  return nullptr;
}

}  // namespace

bool ScriptRunner::Select(const ScriptLine& l, QString* why) {
  // selNone or no current sheet means no sheet is open.
  if (ed_.selection.SelKind == selNone || !ed_.doc.CurrentSheet) {
    *why = QStringLiteral("no sheet is open");
    return false;
  }
  const int H = ed_.doc.HalfUnit;
  Icon* icon = nullptr;
  Scheme* scheme = nullptr;
  // "sheet" keeps the last click point.
  QPoint at(ed_.selection.ClickX, ed_.selection.ClickY);
  if (l.what == QLatin1String("scheme")) {
    scheme = FindScheme(ed_.doc, l.id);
    if (!scheme) {
      *why = QStringLiteral("no scheme has the identifier %1").arg(l.id);
      return false;
    }
    // The point is the middle of the box of the scheme's first non-node icon; a scheme of nodes
    // only keeps the last click point.
    for (Icon* e : ed_.doc.SchemeIcons(scheme))
      if (e->Kind != ikNode) {
        at = QPoint((e->BoxLeft() + e->BoxRight()) / 2, (e->BoxTop() + e->BoxBottom()) / 2);
        break;
      }
  } else if (l.what != QLatin1String("sheet")) {
    icon = FindIcon(ed_.doc, l.id);
    if (!icon) {
      *why = QStringLiteral("no icon has the identifier %1").arg(l.id);
      return false;
    }
    const bool below = l.what == QLatin1String("entry-below");
    const bool right = l.what == QLatin1String("entry-right");
    // Entry points and nodes are refused unless editing is allowed, before the other checks.
    if ((below || right || icon->Kind == ikNode) && !EditAllowed(ed_)) {
      *why = QStringLiteral("entry points and nodes are selected only while editing is allowed (\"Изменение\" "
                            "ticked, the newest copy shown)");
      return false;
    }
    if (below && !icon->EntryBelow) {
      *why = QStringLiteral("icon %1 has no entry point below").arg(l.id);
      return false;
    }
    if (right && !icon->EntryRight) {
      *why = QStringLiteral("icon %1 has no entry point on its right").arg(l.id);
      return false;
    }
    // Nodes owned by a scheme of kind skGnome are refused.
    if (!below && !right && icon->Kind == ikNode && icon->Owner && icon->Owner->Kind == skGnome) {
      *why = QStringLiteral("the nodes of a Gnome are not selected");
      return false;
    }
    // Entry below: half a unit under the box at the icon's X; entry right: half a unit right of
    // the box at its Y; otherwise the icon's own point. Example: HalfUnit 5 and BoxBottom 40 give
    // y 45.
    at = below ? QPoint(icon->X, icon->BoxBottom() + H) : right ? QPoint(icon->BoxRight() + H, icon->Y)
                                                                : QPoint(icon->X, icon->Y);
  }
  // The click point is stored first so that both paths below read it.
  ed_.selection.ClickX = at.x();
  ed_.selection.ClickY = at.y();

  // A pick that waits takes the click at the thing, as the field would hand it over.
  if (ed_.edit.PendingPick != PickCommand::None && (icon || scheme)) {
    HandleClick(ed_, textWindow_);
    return true;
  }
  // The steps of a click, with the hit decided by the line.
  ClickWithHit(ed_, textWindow_, [&](Editor& ed) {
    // A scheme is selected directly, without a hit test.
    if (scheme) {
      ed.selection.SelKind = selScheme;
      ed.selection.SelScheme = scheme;
      ed.host().SetStatus(0, QStringLiteral(" Схема"));
    } else if (!icon) {
      ed.host().SetStatus(0, QStringLiteral(" Лист"));
    } else if (l.what == QLatin1String("icon")) {
      // Nodes go through the node hit test, other icons through their text hit test; results are
      // not checked.
      if (icon->Kind == ikNode)
        HitNode(ed, icon);
      else
        HitIconText(ed, icon);
    } else {
      // Both entry kinds use the entry point hit test, which decides by the stored click point.
      HitEntryPoint(ed, icon);
    }
  });
  return true;
}

namespace {

// An item absent from the state has no entry here.
const MenuItemState* StateOf(const MenuState& st, MenuItem item) {
  const auto it = st.items.find(item);
  return it == st.items.end() ? nullptr : &it->second;
}

bool Shown(const MenuState& st, MenuItem item) {
  const MenuItemState* s = StateOf(st, item);
  // An item with no state counts as shown.
  return !s || s->visible;
}

bool Enabled(const MenuState& st, MenuItem item) {
  const MenuItemState* s = StateOf(st, item);
  // An item with no state counts as enabled.
  return !s || s->enabled;
}

// The item and the submenus above it are shown.
bool ShownWithMenus(const MenuState& st, MenuItem item) {
  if (!Shown(st, item)) return false;
  for (MenuItem up : Ancestors(item))
    if (!Shown(st, up)) return false;
  return true;
}

// Why the item cannot be chosen in the state; empty when it can.
QString Refusal(const MenuState& st, MenuItem item) {
  // The chain runs from the outermost submenu below the root down to the item; the first hidden or
  // disabled link, outer first, is reported.
  std::vector<MenuItem> chain = Ancestors(item);
  if (!chain.empty()) chain.pop_back();  // the root
  chain.insert(chain.begin(), item);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const QString name = Quoted(QString::fromUtf8(FindMenuEntry(*it)->caption));
    const bool sub = *it != item;
    if (!Shown(st, *it)) return (sub ? QStringLiteral("the submenu ") : QStringLiteral("the item ")) + name +
                                QStringLiteral(" is not shown now");
    if (!Enabled(st, *it)) return (sub ? QStringLiteral("the submenu ") : QStringLiteral("the item ")) + name +
                                  QStringLiteral(" is not enabled now");
  }
  return {};
}

// What the menu rules look at, in a few words: the selection, the scheme's
// kind, the mode and whether editing is allowed.
QString StateDescription(const Editor& ed) {
  const Icon* e = ed.selection.SelIcon;
  // With an icon selected, its number and kind name follow the words.
  auto icon = [e](const char* what) {
    return e ? QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(what)).arg(e->Id).arg(IconKindName(e->Kind))
             : QString::fromUtf8(what);
  };
  QString sel;
  switch (ed.selection.SelKind) {
    case selNone: sel = QStringLiteral("no sheet open"); break;
    case selSheet: sel = QStringLiteral("the sheet"); break;
    case selScheme: sel = ed.selection.SelScheme ? QStringLiteral("scheme %1").arg(ed.selection.SelScheme->Id) : QStringLiteral("a scheme"); break;
    case selNode: sel = icon("node"); break;
    case selIcon: sel = icon("icon"); break;
    case selEntryRight: sel = icon("the entry point right of icon"); break;
    case selEntryBelow: sel = icon("the entry point below icon"); break;
    case selMark: sel = icon("the mark of icon"); break;
  }
  static const char* const kSchemeKinds[] = {"Примитив", "Силуэт", "Гном"};
  QString text = QStringLiteral("selected: ") + sel;
  // The scheme's kind is named only for selections finer than the sheet and kinds up to skGnome,
  // which index the three-name table.
  if (ed.selection.SelKind > selSheet && ed.selection.SelScheme && ed.selection.SelScheme->Kind <= skGnome)
    text += QStringLiteral(" in a \"") + QString::fromUtf8(kSchemeKinds[ed.selection.SelScheme->Kind]) + QLatin1Char('"');
  text += QStringLiteral("; mode \"") + WorkModeName(ed.view.WorkMode) + QLatin1Char('"');
  text += EditAllowed(ed) ? QStringLiteral("; editing allowed") : QStringLiteral("; editing not allowed");
  return text;
}

// Why the context menu does not open now.
QString ContextMenuRefusal(const Editor& ed) {
  // The checks run in this order; the last line is what remains when none of the earlier ones
  // holds.
  if (ed.selection.SelKind == selNone) return QStringLiteral("no sheet is open");
  if (ed.edit.PendingPick != PickCommand::None) return QStringLiteral("a command waits for a pick (Escape cancels it)");
  if (ed.edit.AssemblyEditIcon) return QStringLiteral("an assembly line is being edited (Escape ends it)");
  if (!ed.view.ChangeChecked) return QStringLiteral("\"Изменение\" is not ticked");
  return QStringLiteral("an earlier copy is shown (editing only on the newest copy)");
}

}  // namespace

bool ScriptRunner::Menu(const QString& path, QString* why) {
  // Both menus as they would open now; the context menu's rules clear the
  // text target, so the look ahead keeps it.
  const MenuState bar = MainMenuState(ed_);
  // SelPart is saved before ContextMenuState and restored after it, because this is only a look
  // ahead.
  const int selPart = ed_.selection.SelPart;
  const MenuState field = ContextMenuState(ed_);
  ed_.selection.SelPart = selPart;
  auto stateFor = [&](MenuItem item) -> const MenuState& {
    return MenuRoot(item) == MenuItem::FieldMenu ? field : bar;
  };
  auto shownNow = [&](MenuItem item) {
    // Context menu items count as shown only when the bar state says the context menu can open
    // now.
    if (MenuRoot(item) == MenuItem::FieldMenu && !bar.contextMenu) return false;
    return ShownWithMenus(stateFor(item), item);
  };
  auto captionNow = [&](MenuItem item) {
    const MenuItemState* s = StateOf(stateFor(item), item);
    return s ? s->caption : QString();
  };
  const MenuItem item = FindMenuItemByCaption(path, shownNow, captionNow, why);
  // FindMenuItemByCaption has already filled why.
  if (item == MenuItem::None) return false;
  return RunItem(item, why);
}

bool ScriptRunner::RunItem(MenuItem item, QString* why) {
  const MenuEntry* entry = FindMenuEntry(item);
  // A submenu has no command of its own.
  if (entry->shape == MenuShape::Submenu) {
    *why = Quoted(Caption(*entry)) + QStringLiteral(" opens a submenu; name one of its items");
    return false;
  }
  MenuState st;
  if (MenuRoot(item) == MenuItem::FieldMenu) {
    // The context menu is opened for real, so its rules act on the editor as a right click would.
    if (!OpenFieldMenu(ed_, textWindow_, &st)) {
      *why = QStringLiteral("the context menu does not open: ") + ContextMenuRefusal(ed_);
      return false;
    }
  } else {
    // The bar state is computed again here because this path is also reached from shortcuts.
    st = MainMenuState(ed_);
  }
  const QString refusal = Refusal(st, item);
  if (!refusal.isEmpty()) {
    *why = refusal + QStringLiteral(" (") + StateDescription(ed_) + QLatin1Char(')');
    return false;
  }
  if (!HasMenuCommand(item)) {
    const MenuCommand* command = FindMenuCommand(item);
    // An item with no command either needs the window (flag kRunByWindow) or has none at all.
    const bool window = command && command->Has(kRunByWindow);
    *why = Quoted(Caption(*entry)) + (window ? QStringLiteral(" needs the window")
                                             : QStringLiteral(" has no command in this version"));
    return false;
  }
  RunMenuCommand(ed_, textWindow_, item);
  return true;
}

bool ScriptRunner::Text(const QString& text, QString* why) {
  if (ed_.selection.SelKind == selNone) {
    *why = QStringLiteral("no sheet is open");
    return false;
  }
  // The text window of the selection opens again as a click on it would open it.
  if (!textWindow_.Visible() && ed_.selection.SelPart != spNone && ed_.selection.SelPart != spCopyGoTo && ed_.selection.SelPart != spCopyDelete)
    ShowTexts(ed_, textWindow_);
  if (!textWindow_.Visible()) {
    *why = QStringLiteral("no text window is open for the selection (click or select a text first)");
    return false;
  }
  if (textWindow_.ReadOnly()) {
    *why = EditAllowed(ed_) ? QStringLiteral("the text window is read-only here")
                           : QStringLiteral("the text window is read-only: editing is not allowed now "
                                            "(\"Изменение\" not ticked, or an earlier copy shown)");
    return false;
  }
  // Type replaces the whole text, then leaving the window takes the text in as the user would.
  textWindow_.Type(text);
  LeaveTextWindow(ed_, textWindow_);
  return true;
}

bool ScriptRunner::Key(const QString& name, QString* why) {
  const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
  // The name already passed ParseKey, so the sequence holds exactly one key.
  const QKeyCombination k = seq[0];
  // Menu bar shortcuts go through RunItem and get the same refusals as menu lines.
  if (const MenuItem item = BarItemOfKey(seq); item != MenuItem::None) return RunItem(item, why);
  // Every other key goes to the field's keyboard hook with its Shift and Ctrl state; the line
  // always succeeds.
  KeyboardHook(ed_, textWindow_, k.key(), k.keyboardModifiers() & Qt::ShiftModifier,
               k.keyboardModifiers() & Qt::ControlModifier);
  return true;
}

bool ScriptRunner::ExpectMessage(const QString& text, QString* why) {
  const QString wanted = text.trimmed();
  // The message is stored in printable form, so a two-line message must be written with a literal
  // "\n" here; the text line's unescaping does not apply.
  if (host_.LastMessage() == wanted) return true;
  // Any of the three status panels may match; the failure text below shows only panels 0 and 1.
  for (int panel = 0; panel < 3; ++panel)
    if (host_.Status(panel) == wanted) return true;
  *why = QStringLiteral("expected the message %1; the last message box was %2, the status panels show %3, %4")
             .arg(Quoted(wanted), Quoted(host_.LastMessage()), Quoted(host_.Status(0)), Quoted(host_.Status(1)));
  return false;
}

// --- A whole run -------------------------------------------------------------

int RunScriptOnSheet(const ScriptRun& run, TextMeasurer& measurer, const ScriptHost::Printer& print,
                     const std::function<void(const QString&)>& fail) {
  std::vector<ScriptLine> lines;
  ScriptFailure bad;
  // A bad script is refused before any folder is made or anything is written.
  if (!ParseScript(run.script, &lines, &bad)) {
    fail(QStringLiteral("line %1: %2: %3; nothing written").arg(bad.line).arg(bad.source.trimmed(), bad.reason));
    return 1;
  }
  // The copies go into a private, empty folder: the run never mixes with the
  // history of the program folder, and a layout that gives up can fall back
  // only on copies of this sheet.
  QTemporaryDir folder;
  if (!folder.isValid()) {
    fail(QStringLiteral("cannot create a temporary folder"));
    return 1;
  }
  const QString home = QDir(run.home).filePath(QStringLiteral("Velmor.ini"));
  if (!run.home.isEmpty() && QFileInfo(home).isFile()) {
    // The settings are copied as any file is written; a file too large to be
    // settings is left behind, as the editor would not read it either.
    QFile f(home);
    QByteArray bytes;
    bool read = f.open(QIODevice::ReadOnly);
    if (read) {
      // One byte beyond the limit is read, to tell a file that is too large.
      bytes = f.read(IniFile::kMaxFileSize + 1);
      read = f.error() == QFileDevice::NoError;
    }
    // A read error or a failed write fails the run. A file above the limit is skipped without
    // failing. Example: with the limit N, a file of N + 1 bytes is left behind and the run goes
    // on.
    if (!read || (bytes.size() <= IniFile::kMaxFileSize &&
                  !SafeCreateFile(QDir(folder.path()).filePath(QStringLiteral("Velmor.ini")), bytes).written())) {
      fail(QStringLiteral("cannot read the settings: ") + home);
      return 1;
    }
  }

  ScriptHost host(print);
  ScriptTextWindow textWindow;
  Editor ed(&host, &measurer);
  // The host needs the editor for repaints and the text window for ShowSelectionTexts.
  host.SetEditor(&ed);
  // The program folder is the private one, so settings and copies are read from and written to it.
  ed.places.ProgramDir = folder.path();
  host.SetTextWindow(&textWindow);

  // The editor's start: font, settings, copy folder, mode, buffers.
  ApplyGraphicsFont(ed, ed.doc.DefaultFont);
  // Settings come from the copied file, if one was made.
  Report(ed, ReadSettings(ed));
  // The copy scan below looks in this folder.
  QDir(ed.places.ProgramDir).mkdir(QStringLiteral("TMP"));
  ScanCopies(ed);
  ed.selection.SelKind = selNone;
  SetWorkMode(ed, textWindow, run.modeLetter);
  ed.text.TextBufferIsFile = false;
  ed.buffer.BufferContent = 0;
  ed.buffer.ShowBufferMarks = false;
  ed.edit.AssemblyEditIcon = nullptr;

  const QString output = AbsolutePath(run.output);
  // Without an input sheet a new one is made and named after the output file.
  if (run.sheet.isEmpty()) {
    CreateSheet(ed);
    ed.doc.CurrentSheet->FileName = output;
    ed.doc.CurrentSheet->ChangeNote = QStringLiteral("Новый лист");
    CommitChange(ed, QStringLiteral(" Новый лист"));
  } else {
    const QString sheet = AbsolutePath(run.sheet);
    if (!QFileInfo(sheet).isFile()) {
      fail(QStringLiteral("no such sheet file: ") + run.sheet);
      return 1;
    }
    // A failed read shows its message through the host; a read that leaves no current sheet also
    // fails.
    if (!Report(ed, ReadSheet(ed, sheet)) || !ed.doc.CurrentSheet) {
      fail(QStringLiteral("could not read the sheet: ") + run.sheet);
      return 1;
    }
    // The file opened is the sheet's file from now on, as in the editor: the
    // name stored inside may be of another folder or machine, and "Сохранить
    // копию" or a picture copy must write beside the file the run was given.
    ed.doc.CurrentSheet->FileName = sheet;
    CommitChange(ed, QStringLiteral(" Лист из файла"));
  }
  // The field image size is set before the first line runs.
  host.RequestRepaint();

  ScriptRunner runner(ed, host, textWindow);
  // Relative file lines resolve against this folder.
  runner.SetBaseDir(run.baseDir);
  ScriptFailure failure;
  if (!runner.Run(lines, &failure)) {
    fail(QStringLiteral("line %1: %2: %3; nothing written")
             .arg(failure.line)
             .arg(failure.source.trimmed(), failure.reason));
    return 1;
  }
  // Unused replies are warnings only; the run can still succeed.
  for (int n : host.UnusedReplies())
    fail(QStringLiteral("warning: line %1: no question or file dialog took this reply").arg(n));
  // A script may close the sheet; there is then nothing to write.
  if (!ed.doc.CurrentSheet || ed.selection.SelKind == selNone) {
    fail(QStringLiteral("no sheet is open at the end of the script; nothing written"));
    return 1;
  }
  // Report shows the writer's message through the host, so LastMessage holds it for the failure
  // text.
  if (!Report(ed, WriteSheet(ed.doc, output))) {
    // The writer's message says why.
    fail(QStringLiteral("could not write the sheet: ") + output + QStringLiteral(" (") + host.LastMessage() +
         QLatin1Char(')'));
    return 1;
  }
  // Zero for success; every failure path returns 1.
  return 0;
}

}  // namespace vlm
