#include "commands/Outline.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "commands/Attach.h"
#include "commands/Deletion.h"
#include "commands/Insertion.h"
#include "commands/Operations.h"
#include "commands/PickHooks.h"
#include "commands/Reports.h"
#include "commands/Pointer.h"
#include "commands/SizingCommands.h"
#include "commands/Templates.h"
#include "commands/TextWindow.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "commands/StyleCommands.h"
#include "model/AssemblyItems.h"
#include "model/CommaList.h"
#include "model/Ops.h"
#include "store/SafeWrite.h"
#include "store/SheetFile.h"

namespace vlm {

namespace {

// --- The words ---------------------------------------------------------------

// What a word of the outline stands for.
enum class Word {
  None,
  // Schemes.
  Primitive, Silhouette, Gnome,
  // Icons written one to a line.
  Header, End, Action, Insertion, Comment, Shelf, Input, Output, Parallel, Pause, TimerStart, Text, FramedText,
  TextAssembly, Pointer, Branch, Address, Case, ForBegin, ForEnd, Period,
  // Atoms written by their Question or Choice.
  Fork, Loop, WaitLoop, Switch, SwitchingLoop,
  // A loop whose Question went with the End below it ("Конец: удалить").
  Endless,
  // Side icons.
  Mnemo, LeftComment, RightComment, Parameters, TimerSync,
  // Keywords.
  Down, Right, Before, Merge, Ident, AlgNote, MgmtNote, CodeNote,
  // The sheet's own lines, the assembly line of a "Сборка текста".
  Sheet, Footers, Assembly, Font,
  // The positions of a scheme's icons, one line each ("раскладка").
  Layout, Place,
};

struct WordEntry {
  Word word;
  const char* text;
  uint8_t kind;      // the icon kind of the line's icon, 0 for none
  MenuItem insert;   // what splices it in at an entry point
};

// The vocabulary: the program's own names of icon kinds and atoms.
const std::vector<WordEntry>& Words() {
  static const std::vector<WordEntry> words = {
      {Word::Primitive, "Примитив", 0, MenuItem::None},
      {Word::Silhouette, "Силуэт", 0, MenuItem::None},
      {Word::Gnome, "Гном", 0, MenuItem::None},
      {Word::Header, "Заголовок", ikHeader, MenuItem::None},
      {Word::End, "Конец", ikEnd, MenuItem::None},
      {Word::Action, "Действие", ikAction, MenuItem::InsertAction},
      {Word::Insertion, "Вставка", ikInsertion, MenuItem::InsertInsertion},
      {Word::Comment, "Комментарий", ikComment, MenuItem::InsertComment},
      {Word::Shelf, "Полка", ikShelf, MenuItem::InsertShelf},
      {Word::Input, "Ввод", ikInput, MenuItem::InsertInput},
      {Word::Output, "Вывод", ikOutput, MenuItem::InsertOutput},
      {Word::Parallel, "Пар. процесс", ikParallel, MenuItem::InsertParallelProcess},
      {Word::Pause, "Пауза", ikPause, MenuItem::InsertPause},
      {Word::TimerStart, "Пуск таймера", ikTimerStart, MenuItem::InsertTimerStart},
      {Word::Text, "Текст", ikText, MenuItem::InsertUnframedText},
      {Word::FramedText, "Текст в рамке", ikFramedText, MenuItem::InsertFramedText},
      {Word::TextAssembly, "Сборка текста", ikTextAssembly, MenuItem::InsertTextAssembly},
      {Word::Pointer, "Указатель", ikPointer, MenuItem::InsertMemory},
      {Word::Branch, "Ветка", ikBranch, MenuItem::None},
      {Word::Address, "Адрес", ikAddress, MenuItem::None},
      {Word::Case, "Вариант", ikCase, MenuItem::None},
      {Word::ForBegin, "Цикл ДЛЯ. Начало", ikForBegin, MenuItem::InsertForLoop},
      {Word::ForEnd, "Цикл ДЛЯ. Конец", ikForEnd, MenuItem::None},
      {Word::Period, "Период", ikPeriod, MenuItem::None},
      {Word::Fork, "Развилка", ikQuestion, MenuItem::InsertFork},
      {Word::Loop, "Обычный цикл", ikQuestion, MenuItem::InsertLoop},
      {Word::WaitLoop, "Цикл ЖДАТЬ", ikQuestion, MenuItem::InsertWaitLoop},
      {Word::Switch, "Переключатель", ikChoice, MenuItem::InsertSwitch},
      {Word::SwitchingLoop, "Переключающий цикл", ikChoice, MenuItem::InsertSwitchingLoop},
      {Word::Endless, "Бесконечный цикл", 0, MenuItem::InsertLoop},
      {Word::Mnemo, "Мнемоблок", ikMnemo, MenuItem::None},
      {Word::LeftComment, "Лев. комментарий", ikLeftComment, MenuItem::None},
      {Word::RightComment, "Прав. комментарий", ikRightComment, MenuItem::None},
      {Word::Parameters, "Параметры", ikParameters, MenuItem::None},
      {Word::TimerSync, "Синх. по таймеру", ikTimerSync, MenuItem::None},
      {Word::Down, "вниз:", 0, MenuItem::None},
      {Word::Right, "вправо:", 0, MenuItem::None},
      {Word::Before, "начало:", 0, MenuItem::None},
      {Word::Merge, "слияние", 0, MenuItem::None},
      {Word::Ident, "идентификатор", 0, MenuItem::None},
      {Word::AlgNote, "алгоритмическое", 0, MenuItem::None},
      {Word::MgmtNote, "управленческое", 0, MenuItem::None},
      {Word::CodeNote, "программный код", 0, MenuItem::None},
      {Word::Sheet, "Лист", 0, MenuItem::None},
      {Word::Footers, "колонтитулы", 0, MenuItem::None},
      {Word::Assembly, "сборка", 0, MenuItem::None},
      {Word::Font, "шрифт", 0, MenuItem::None},
      {Word::Layout, "раскладка", 0, MenuItem::None},
  };
  return words;
}

const WordEntry& Entry(Word w) {
  for (const WordEntry& e : Words())
    if (e.word == w) return e;
  return Words().front();
}

QString WordText(Word w) { return QString::fromUtf8(Entry(w).text); }

// The word a line of a simple icon uses for the kind.
Word WordOfKind(uint8_t kind) {
  if (kind == ikComment2) return Word::Comment;
  for (const WordEntry& e : Words())
    if (e.kind == kind && e.kind != ikQuestion && e.kind != ikChoice) return e.word;
  return Word::None;
}

bool IsSideWord(Word w) {
  return w == Word::Mnemo || w == Word::LeftComment || w == Word::RightComment || w == Word::Parameters ||
         w == Word::TimerSync;
}
bool IsLeftSide(Word w) { return w == Word::LeftComment || w == Word::TimerSync; }

bool IsNoteWord(Word w) { return w == Word::Ident || w == Word::AlgNote || w == Word::MgmtNote || w == Word::CodeNote; }

// Deeper nesting is refused: the builder and the writer go down it recursively.
constexpr int kMaxDepth = 400;

// --- The walk of a scheme ------------------------------------------------------

// The title of a Silhouette whose return line went with the lines of its
// Branches (each ended in an endless loop): the Header over the top line's
// left end.
Icon* BareTitle(const SheetDocument& doc, const vlm::Scheme* s) {
  for (Icon* e : doc.SchemeIcons(s))
    if (e->Kind == ikHeader && !e->Up && e->Down && e->Down->Kind == ikNode && !e->Down->Left && e->Down->Right &&
        e->Down->Down && e->Down->Down->Kind == ikBranch)
      return e;
  return nullptr;
}

// The icons of a scheme in the order a walk along their links meets them,
// from the title Header of a Silhouette, the Header of a Primitive or the top
// node of a Gnome: the order of the positions in "раскладка".
std::vector<Icon*> WalkOrder(const SheetDocument& doc, const vlm::Scheme* s) {
  Icon* start = nullptr;
  for (Icon* e : doc.SchemeIcons(s)) {
    if (s->Kind == skGnome && e->Kind == ikNode && !e->Up && e->Down) start = e;
    if (s->Kind == skPrimitive && e->Kind == ikHeader && !e->Up) start = e;
    if (s->Kind == skSilhouette && e->Kind == ikHeader && e->Down && e->Down->Left && e->Down->Left->Down &&
        e->Down->Left->Down->Kind == ikNode)
      start = e;
    if (start) break;
  }
  if (!start && s->Kind == skSilhouette) start = BareTitle(doc, s);
  std::vector<Icon*> order;
  if (!start) return order;
  std::set<const Icon*> seen;
  auto reach = [&](Icon* e) {
    if (e && e->Owner == s && seen.insert(e).second) order.push_back(e);
  };
  reach(start);
  for (size_t i = 0; i < order.size(); ++i) {
    for (int d = 0; d < 4; ++d) reach(order[i]->Link(d));
    reach(order[i]->Jump);
  }
  return order;
}

// --- Texts -------------------------------------------------------------------

QString Quote(const QString& comma) {
  const QString text = DecodeCommaList(comma).join(QLatin1Char('\n'));
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == QLatin1Char('"'))
      out += QStringLiteral("\\\"");
    else if (c == QLatin1Char('\\'))
      out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else if (c.unicode() < 32 || c.unicode() == 127)
      out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
    else
      out += c;
  }
  return out + QLatin1Char('"');
}

QString ToComma(const QString& text) {
  if (text.isEmpty()) return QString();
  return EncodeCommaList(text.split(QLatin1Char('\n')));
}

// --- The writer --------------------------------------------------------------

// The icons and schemes the assembly items of the sheet name. Each gets the
// label "№N" on its line, numbered in the order the text meets the lines, and
// an item naming it is written "№N.S" (S the selector digit), so that the
// reader can point the item at the icon it builds there.
struct Labels {
  std::set<const void*> wanted;
  std::map<const void*, int> number;
  // The label of an object whose line is written now, 0 for none.
  int Take(const void* o) {
    if (!wanted.count(o)) return 0;
    return number.emplace(o, int(number.size()) + 1).first->second;
  }
  int Of(const void* o) const {
    const auto it = number.find(o);
    return it == number.end() ? 0 : it->second;
  }
};

// The object an item names: the scheme, else the icon with its number (the
// order in which the assembly looks them up); nullptr for the sheet's own
// texts and for numbers naming nothing.
const void* ItemTarget(const AssemblyObjects& objects, const AssemblyItem& item) {
  if (item.id == 0) return nullptr;
  if (const vlm::Scheme* s = objects.SchemeById(item.id)) return s;
  return objects.IconById(item.id);
}

class Writer {
 public:
  Writer(const Editor& ed, bool notes, Labels* labels, const AssemblyObjects* objects)
      : ed_(ed), notes_(notes), labels_(labels), objects_(objects) {}

  bool Scheme(const vlm::Scheme* s);
  QString out;
  QString why;

 private:
  void Line(int depth, const QString& text) { out += QString(depth * 2, QLatin1Char(' ')) + text + QLatin1Char('\n'); }
  void Notes(int depth, const QString& ident, const QString& alg, const QString& mgmt, const QString& code);
  bool Fail(const QString& text, const Icon* e = nullptr) {
    if (why.isEmpty())
      why = e ? QStringLiteral("%1 (икона %2, %3)").arg(text).arg(e->Id).arg(IconKindName(e->Kind)) : text;
    return false;
  }
  void Visit(const Icon* e) {
    if (visited_.insert(e).second) visitLog_.push_back(e);
  }
  // What the writer has written so far, to take back a lane written on trial.
  struct Mark {
    int length;
    size_t visits, labels;
  };
  Mark Save() const { return {int(out.size()), visitLog_.size(), labels_->number.size()}; }
  void Restore(const Mark& m) {
    out.truncate(m.length);
    for (; visitLog_.size() > m.visits; visitLog_.pop_back()) visited_.erase(visitLog_.back());
    for (auto it = labels_->number.begin(); it != labels_->number.end();)
      it = it->second > int(m.labels) ? labels_->number.erase(it) : std::next(it);
    why.clear();
    endless_ = false;
  }
  // Where the lane below e ends as the text reads it, tried without writing:
  // the junctions it passes (lanes joining it) go to *junctions; *cut when it
  // ends in an endless loop.
  const Icon* LaneEnd(const Icon* e, int depth, std::vector<const Icon*>* junctions, bool* cut);
  // Writes a lane from e that must end in an endless loop (a line cut off by
  // "Вопрос и нижний выход удалить"); false when it runs on or breaks.
  bool EndlessLane(const Icon* e, int depth) {
    endless_ = false;
    const bool cut = !Sequence(e, nullptr, depth) && endless_ && why.isEmpty();
    endless_ = false;
    return cut;
  }
  // The line of an icon with its texts and side icons; `word` overrides the kind's.
  QString IconLine(const Icon* e, Word word = Word::None);
  // " [шире 2, метка]": what an icon has beyond its texts, empty for nothing.
  QString Attributes(const Icon* e);
  // The side icons on e's line, left ones first, in the order written.
  std::vector<const Icon*> Sides(const Icon* e) const;
  void IconWithNotes(int depth, const Icon* e, Word word = Word::None);
  // Writes the icons from e down its line until `stop` (not written), an End
  // or Address (written), a junction or a lane's end; returns where it stopped.
  const Icon* Sequence(const Icon* e, const Icon* stop, int depth);
  const Icon* Fork(const Icon* q, int depth);
  const Icon* Loop(const Icon* l, int depth);
  const Icon* Switch(const Icon* c, const Icon* loopEntry, const Icon* period, const Icon* returnCase, int depth);
  bool Silhouette(const vlm::Scheme* s);

  const Editor& ed_;
  bool notes_;
  Labels* labels_;
  const AssemblyObjects* objects_;
  bool endless_ = false;  // the last line written was an endless loop
  std::set<const Icon*> visited_;
  std::vector<const Icon*> visitLog_;
  std::map<const Icon*, int> branchNumber_;
};

std::vector<const Icon*> Writer::Sides(const Icon* e) const {
  std::vector<const Icon*> sides;
  for (int side : {dLeft, dRight}) {
    for (const Icon* s = e->Link(side); s; s = s->Link(side)) {
      const Word w = WordOfKind(s->Kind);
      if (!IsSideWord(w) || IsLeftSide(w) != (side == dLeft)) break;
      sides.push_back(s);
    }
  }
  return sides;
}

QString Writer::Attributes(const Icon* e) {
  QStringList a;
  int wider = 0, shift = 0;
  WidthSteps(ed_.doc, e, &wider, &shift);
  if (wider) a << QStringLiteral("%1 %2").arg(wider > 0 ? QStringLiteral("шире") : QStringLiteral("уже")).arg(std::abs(wider));
  if (shift) a << QStringLiteral("%1 %2").arg(shift > 0 ? QStringLiteral("правее") : QStringLiteral("левее")).arg(std::abs(shift));
  if (e->Kind == ikQuestion && e->SwapExits) a << QStringLiteral("да вправо");
  if (e->Marked) a << QStringLiteral("метка");
  if (const int label = labels_->Take(e)) a << QStringLiteral("№%1").arg(label);
  return a.isEmpty() ? QString() : QStringLiteral(" [") + a.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString Writer::IconLine(const Icon* e, Word word) {
  if (word == Word::None) word = WordOfKind(e->Kind);
  QString line = WordText(word) + QLatin1Char(' ') + Quote(e->Text1);
  if (HasTwoTexts(e->Kind)) line += QLatin1Char(' ') + Quote(e->Text2);
  if (e->Kind == ikAddress && e->Jump) {
    const auto it = branchNumber_.find(e->Jump);
    if (it != branchNumber_.end()) line += QStringLiteral(" -> %1").arg(it->second);
  }
  line += Attributes(e);
  Visit(e);
  for (const Icon* s : Sides(e)) {
    Visit(s);
    line += QStringLiteral(" + ") + WordText(WordOfKind(s->Kind)) + QLatin1Char(' ') + Quote(s->Text1) + Attributes(s);
  }
  return line;
}

void Writer::Notes(int depth, const QString& ident, const QString& alg, const QString& mgmt, const QString& code) {
  if (!notes_) return;
  const std::pair<Word, const QString*> notes[] = {
      {Word::Ident, &ident}, {Word::AlgNote, &alg}, {Word::MgmtNote, &mgmt}, {Word::CodeNote, &code}};
  for (const auto& [w, text] : notes)
    if (!DecodeCommaList(*text).join(QString()).isEmpty()) Line(depth, WordText(w) + QLatin1Char(' ') + Quote(*text));
}

bool HasNotes(const Icon* e) {
  for (const QString* t : {&e->Ident, &e->AlgNote, &e->MgmtNote, &e->CodeNote})
    if (!DecodeCommaList(*t).join(QString()).isEmpty()) return true;
  return false;
}

void Writer::IconWithNotes(int depth, const Icon* e, Word word) {
  Line(depth, IconLine(e, word));
  Notes(depth + 1, e->Ident, e->AlgNote, e->MgmtNote, e->CodeNote);
  if (!notes_) return;
  if (e->Kind == ikTextAssembly) {
    // The output file, the command and the items of the assembly line.
    QString line = WordText(Word::Assembly);
    const QStringList entries = DecodeCommaList(e->AssemblyData);
    for (int i = 0; i < entries.size(); ++i) {
      AssemblyItem item;
      const int label = i >= kFirstAssemblyItem && ParseAssemblyItem(entries[i], &item)
                            ? labels_->Of(ItemTarget(*objects_, item))
                            : 0;
      line += label ? QStringLiteral(" №%1.%2").arg(label).arg(item.selector)
                    : QLatin1Char(' ') + Quote(EncodeCommaList({entries[i]}));
    }
    Line(depth + 1, line);
  }
  // The notes of side icons, each under "+ WORD" naming it: one such line for
  // every side icon up to the last one with notes, in the order of the line.
  const std::vector<const Icon*> sides = Sides(e);
  size_t last = 0;
  for (size_t i = 0; i < sides.size(); ++i)
    if (HasNotes(sides[i])) last = i + 1;
  for (size_t i = 0; i < last; ++i) {
    Line(depth + 1, QStringLiteral("+ ") + WordText(WordOfKind(sides[i]->Kind)));
    Notes(depth + 2, sides[i]->Ident, sides[i]->AlgNote, sides[i]->MgmtNote, sides[i]->CodeNote);
  }
}

const Icon* Writer::Sequence(const Icon* e, const Icon* stop, int depth) {
  if (depth > kMaxDepth) {
    Fail(QStringLiteral("вложенность глубже %1 уровней").arg(kMaxDepth), e);
    return nullptr;
  }
  while (e && e != stop && why.isEmpty()) {
    if (visited_.count(e)) {
      Fail(QStringLiteral("линия возвращается к уже записанной иконе"), e);
      return nullptr;
    }
    switch (e->Kind) {
      case ikNode:
        if (e->LoopMark && e->Right) {
          e = Loop(e, depth);
          continue;
        }
        if (e->Right || (e->Left && !e->Down) || !e->Down) return e;  // a junction or a lane's end
        Visit(e);  // a node the line only passes
        e = e->Down;
        continue;
      case ikQuestion: e = Fork(e, depth); continue;
      case ikChoice: e = Switch(e, nullptr, nullptr, nullptr, depth); continue;
      case ikForBegin: {
        IconWithNotes(depth, e);
        const Icon* end = Sequence(e->Down, nullptr, depth + 1);
        if (!end || end->Kind != ikForEnd) {
          Fail(QStringLiteral("Цикл ДЛЯ без своего конца"), e);
          return nullptr;
        }
        IconWithNotes(depth, end);
        e = end->Down;
        continue;
      }
      case ikForEnd: return e;
      case ikEnd:
      case ikAddress:
        IconWithNotes(depth, e);
        return e;
      default:
        if (WordOfKind(e->Kind) == Word::None || IsSideWord(WordOfKind(e->Kind)) || e->Kind == ikHeader ||
            e->Kind == ikBranch || e->Kind == ikCase || e->Kind == ikPeriod) {
          Fail(QStringLiteral("икона не на своем месте на линии"), e);
          return nullptr;
        }
        if (e->Kind == ikPointer && (!e->Right || e->Right->Kind != ikMnemo)) {
          Fail(QStringLiteral("Указатель без своего Мнемоблока"), e);
          return nullptr;
        }
        IconWithNotes(depth, e);
        e = e->Down;
    }
  }
  return e;
}

const Icon* Writer::Fork(const Icon* q, int depth) {
  const Icon* r1 = q->Right;
  if (!r1 || r1->Kind != ikNode) return Fail(QStringLiteral("правый выход Вопроса не ведет в ветвь"), q), nullptr;
  const Icon* r2 = WalkToEnd(const_cast<Icon*>(r1), dDown);
  const Icon* m = r2->Left;
  // The junction stands on the lower lane's line; a lower lane cut off leaves
  // the right lane running on to wherever the line ends.
  bool joined = false;
  for (const Icon* x = q->Down; x && m && !joined; x = x->Down) joined = x == m;
  if (!joined) {
    // One lane ends in an endless loop (its Question went with the lower
    // exit) and the layout has merged the junction away.
    IconWithNotes(depth, q, Word::Fork);
    Visit(r1);
    // The lower one: the line goes on from the right exit. Written with the
    // right lane empty; what follows the right exit follows the fork.
    const Mark mark = Save();
    Line(depth + 1, WordText(Word::Down));
    if (EndlessLane(q->Down, depth + 2)) return r1->Down;
    Restore(mark);
    // The right one: the line goes on below the Question. Written with the
    // lower lane empty; what follows the Question follows the fork.
    Line(depth + 1, WordText(Word::Right));
    if (EndlessLane(r1->Down, depth + 2)) return q->Down;
    return Fail(QStringLiteral("правая ветвь развилки не возвращается"), q), nullptr;
  }
  if (m->Kind != ikNode) return Fail(QStringLiteral("правая ветвь развилки не возвращается"), q), nullptr;
  IconWithNotes(depth, q, Word::Fork);
  Visit(r1);
  Visit(r2);
  Visit(m);
  if (q->Down != m) {
    Line(depth + 1, WordText(Word::Down));
    if (Sequence(q->Down, m, depth + 2) != m) return Fail(QStringLiteral("нижняя ветвь развилки разорвана"), q), nullptr;
  }
  if (r1->Down != r2) {
    Line(depth + 1, WordText(Word::Right));
    if (Sequence(r1->Down, r2, depth + 2) != r2)
      return Fail(QStringLiteral("правая ветвь развилки разорвана"), q), nullptr;
  }
  return m->Down;
}

const Icon* Writer::Loop(const Icon* l, int depth) {
  const Icon* period = l->Right->Kind == ikPeriod ? l->Right : nullptr;
  const Icon* top = period ? period->Right : l->Right;
  if (!top || top->Kind != ikNode) return Fail(QStringLiteral("линия возврата цикла разорвана"), l), nullptr;
  const Icon* corner = WalkToEnd(const_cast<Icon*>(top), dDown);
  const Icon* x = corner->Left;
  if (!x) return Fail(QStringLiteral("линия возврата цикла разорвана"), l), nullptr;
  Visit(l);
  Visit(top);
  Visit(corner);
  if (x->Kind == ikNode) {
    // An endless loop: a node linked up and right only stands where the
    // Question was, x itself when the loop had no lane right of it.
    const Icon* y = x;
    for (size_t steps = 0; y && y != l && steps <= ed_.doc.IconList.size(); ++steps) y = y->Up;
    const Icon* laneTop = WalkToEnd(const_cast<Icon*>(x), dUp);
    const Icon* n = y == l ? x : laneTop->Left;
    if (n && n->Kind == ikNode && !n->Down && !n->Left && n->Up && n->Right) {
      Line(depth, WordText(Word::Endless));
      if (period) IconWithNotes(depth + 1, period);
      if (Sequence(l->Down, n, depth + 1) != n) return Fail(QStringLiteral("тело цикла разорвано"), l), nullptr;
      Visit(n);
      if (n != x) {
        Visit(laneTop);
        Visit(x);
        Line(depth + 1, WordText(Word::Right));
        if (Sequence(laneTop->Down, x, depth + 2) != x)
          return Fail(QStringLiteral("ветвь возврата цикла разорвана"), l), nullptr;
      }
      endless_ = true;
      return nullptr;
    }
    if (laneTop->Down && laneTop->Down->Kind == ikCase) {
      // A switching loop: the returning Case's lane ends in x.
      const Icon* bar = laneTop;
      const Icon* first = WalkToEnd(const_cast<Icon*>(bar), dLeft);
      if (!first->Up || first->Up->Kind != ikChoice)
        return Fail(QStringLiteral("переключающий цикл без своего Выбора"), l), nullptr;
      return Switch(first->Up, l, period, laneTop->Down, depth);
    }
    if (laneTop->Left && laneTop->Left->Kind == ikQuestion) {
      const Icon* q = laneTop->Left;
      IconWithNotes(depth, q, period ? Word::WaitLoop : Word::Loop);
      if (period) IconWithNotes(depth + 1, period);
      if (Sequence(l->Down, q, depth + 1) != q) return Fail(QStringLiteral("тело цикла разорвано"), l), nullptr;
      Visit(laneTop);
      Visit(x);
      Line(depth + 1, WordText(Word::Right));
      if (Sequence(laneTop->Down, x, depth + 2) != x)
        return Fail(QStringLiteral("ветвь возврата цикла разорвана"), q), nullptr;
      return q->Down;
    }
    return Fail(QStringLiteral("линия возврата цикла разорвана"), l), nullptr;
  }
  if (x->Kind != ikQuestion) return Fail(QStringLiteral("линия возврата цикла разорвана"), l), nullptr;
  IconWithNotes(depth, x, period ? Word::WaitLoop : Word::Loop);
  if (period) IconWithNotes(depth + 1, period);
  if (Sequence(l->Down, x, depth + 1) != x) return Fail(QStringLiteral("тело цикла разорвано"), l), nullptr;
  return x->Down;
}

const Icon* Writer::Switch(const Icon* c, const Icon* loopEntry, const Icon* period, const Icon* returnCase,
                           int depth) {
  // The Cases in the order of the bar.
  std::vector<const Icon*> cases;
  const Icon* u1 = c->Down;
  if (!u1) return Fail(QStringLiteral("Выбор без Вариантов"), c), nullptr;
  if (u1->Kind == ikCase) {
    cases.push_back(u1);
  } else {
    for (const Icon* u = u1; u; u = u->Right) {
      if (u->Kind != ikNode || !u->Down || u->Down->Kind != ikCase)
        return Fail(QStringLiteral("шина переключателя разорвана"), c), nullptr;
      Visit(u);
      cases.push_back(u->Down);
    }
  }
  const int n = int(cases.size());
  // Where each lane but the first ends, and into which lane it joins.
  std::map<const Icon*, int> caseAt;  // lane end -> Case number (0-based)
  std::vector<const Icon*> ends(size_t(n), nullptr);
  for (int k = 1; k < n; ++k) {
    ends[size_t(k)] = WalkToEnd(const_cast<Icon*>(cases[size_t(k)]), dDown);
    caseAt[ends[size_t(k)]] = k;
  }
  // A junction on the first lane's column leads down to where that column ends.
  const Icon* firstEnd = WalkToEnd(const_cast<Icon*>(cases[0]), dDown);
  std::vector<int> parent(size_t(n), -1);
  std::map<const Icon*, int> joinOf;  // junction -> joining Case
  int returning = -1;
  // Lanes cut off by an endless loop (their Question deleted with the lower
  // exit). One that ends in the loop joins nowhere. When the first lane is
  // cut, the lane that joined right below the loop carries the line on: the
  // layout has merged that junction away and its column runs on past the
  // switch; it is written as joining the first lane below the loop.
  bool cutOff = false;
  std::vector<bool> takesOver(size_t(n), false);
  for (int k = 1; k < n; ++k) {
    const Icon* w = ends[size_t(k)];
    if (cases[size_t(k)] == returnCase) {
      returning = k;
      continue;
    }
    const Icon* j = w->Left;
    const Icon* bottom = j && j->Kind == ikNode && w->Kind == ikNode ? WalkToEnd(const_cast<Icon*>(j), dDown) : nullptr;
    const auto it = bottom ? caseAt.find(bottom) : caseAt.end();
    if (it != caseAt.end() || (bottom && bottom == firstEnd)) {
      parent[size_t(k)] = it == caseAt.end() ? 0 : it->second;
      joinOf[j] = k;
      continue;
    }
    cutOff = true;
  }
  if (cutOff) {
    // Some line is cut off: a lane's column no longer leads down to its end.
    // Each lane is followed as the text reads it (round a fork whose lower
    // lane is cut off), noting the junctions it passes.
    std::map<const Icon*, int> laneOf;
    std::vector<const Icon*> end(size_t(n), nullptr);
    std::vector<bool> cut(size_t(n), false);
    for (int k = 0; k < n && why.isEmpty(); ++k) {
      std::vector<const Icon*> junctions;
      bool c = false;
      end[size_t(k)] = LaneEnd(cases[size_t(k)], depth + 2, &junctions, &c);
      cut[size_t(k)] = c;
      for (const Icon* j : junctions) laneOf.emplace(j, k);
    }
    joinOf.clear();
    for (int k = 1; k < n; ++k) {
      if (k == returning) continue;
      parent[size_t(k)] = -1;
      const Icon* w = end[size_t(k)];
      if (w) ends[size_t(k)] = w;
      const Icon* j = w && w->Kind == ikNode && !w->Down ? w->Left : nullptr;
      if (j && laneOf.count(j)) {
        parent[size_t(k)] = laneOf[j];
        joinOf[j] = k;
      } else if (!cut[size_t(k)]) {
        takesOver[size_t(k)] = true;
        parent[size_t(k)] = 0;
      }
    }
  }
  // The lanes joining a lane that carries the first one's line on are written
  // in the first lane's text, below it.
  for (int k = 1; k < n; ++k)
    if (parent[size_t(k)] > 0 && takesOver[size_t(parent[size_t(k)])]) parent[size_t(k)] = 0;
  if (returnCase && returning < 0) return Fail(QStringLiteral("ветвь возврата переключающего цикла разорвана"), c), nullptr;
  int firstLaneJoins = 0;
  for (int k = 1; k < n; ++k) firstLaneJoins += parent[size_t(k)] == 0;
  // The plain form: every other lane joins the first at its end, in the
  // order of the bar (in a switching loop all but the returning last one).
  bool plain = !cutOff && (!returnCase || returning == n - 1);
  {
    std::vector<int> order;
    const Icon* e = cases[0]->Down;
    bool content = false, gap = false;
    while (e && int(order.size()) < firstLaneJoins) {
      const auto it = joinOf.find(e);
      if (it != joinOf.end()) {
        if (content && !order.empty()) gap = true;
        order.push_back(it->second);
        content = false;
      } else {
        const bool icon = e->Kind != ikNode || e->Right || e->Left;
        content = content || icon;
        if (!order.empty() && icon) gap = true;
      }
      e = e->Down;
    }
    for (int i = 0; i < int(order.size()); ++i)
      if (order[size_t(i)] != i + 1) plain = false;
    // A cut in the first lane hides the joins below it from this walk.
    if (int(order.size()) != firstLaneJoins) plain = false;
    if (gap || firstLaneJoins != (returnCase ? n - 2 : n - 1)) plain = false;
  }
  const Word word = loopEntry ? Word::SwitchingLoop : Word::Switch;
  IconWithNotes(depth, c, word);
  if (period) IconWithNotes(depth + 1, period);
  if (loopEntry && loopEntry->Down != c) {
    Line(depth + 1, WordText(Word::Before));
    if (Sequence(loopEntry->Down, c, depth + 2) != c)
      return Fail(QStringLiteral("начало переключающего цикла разорвано"), c), nullptr;
  }
  const Icon* after = nullptr;
  bool firstEndless = false;  // the first lane ends in an endless loop, nothing joining below it
  std::vector<bool> taken(size_t(n), false);  // lanes whose column the first lane's text holds
  for (int k = 0; k < n && why.isEmpty(); ++k) {
    if (takesOver[size_t(k)]) return Fail(QStringLiteral("ветвь Варианта ни с чем не сливается"), cases[size_t(k)]), nullptr;
    IconWithNotes(depth + 1, cases[size_t(k)]);
    if (taken[size_t(k)]) continue;
    int joins = 0;
    const Icon* e = cases[size_t(k)]->Down;
    while (why.isEmpty()) {
      if (k == 0 && joins == firstLaneJoins) break;
      endless_ = false;
      e = Sequence(e, nullptr, depth + 2);
      if (!e && endless_ && why.isEmpty()) {
        // The lane is cut off by an endless loop (the layout has merged the
        // junction below it away): in the first lane the lane that joined
        // there carries the line on, else the lane ends here.
        endless_ = false;
        int taker = 0;
        for (int x = 1; x < n && k == 0 && !taker; ++x)
          if (takesOver[size_t(x)]) taker = x;
        if (taker) {
          // Its column goes on with the first lane's line.
          takesOver[size_t(taker)] = false;
          taken[size_t(taker)] = true;
          Line(depth + 2, WordText(Word::Merge) + QStringLiteral(" %1").arg(taker + 1));
          ++joins;
          e = cases[size_t(taker)]->Down;
          continue;
        }
        if (k == 0) {
          firstEndless = true;
          break;
        }
        if (!ends[size_t(k)]->Left) break;
      }
      if (!e) {
        if (k == 0) break;
        return Fail(QStringLiteral("ветвь Варианта разорвана"), cases[size_t(k)]), nullptr;
      }
      const auto it = joinOf.find(e);
      if (it != joinOf.end()) {
        Visit(e);
        if (!plain) Line(depth + 2, WordText(Word::Merge) + QStringLiteral(" %1").arg(it->second + 1));
        ++joins;
        e = e->Down;
        continue;
      }
      if (k > 0 && e == ends[size_t(k)]) {
        Visit(e);
        break;
      }
      return Fail(QStringLiteral("ветвь Варианта разорвана"), e), nullptr;
    }
    if (k == 0) after = e;
  }
  if (loopEntry) {
    // The return line: right, up and left into the loop's entry.
    const Icon* w = ends[size_t(returning)];
    for (const Icon* r = w->Right; r && r != loopEntry && r->Kind == ikNode && !visited_.count(r); r = r->Up ? r->Up : r->Left)
      Visit(r);
  }
  // With its first lane cut off and nothing joining below, the line ends in
  // the switch as in an endless loop.
  endless_ = !after && firstEndless;
  return after;
}

const Icon* Writer::LaneEnd(const Icon* e, int depth, std::vector<const Icon*>* junctions, bool* cut) {
  const Mark mark = Save();
  *cut = false;
  e = e->Down;
  while (e) {
    endless_ = false;
    e = Sequence(e, nullptr, depth);
    if (!e) {
      *cut = endless_ && why.isEmpty();
      break;
    }
    if (e->Kind != ikNode || !e->Right || !e->Down || visited_.count(e)) break;
    // A junction: a lane from the right joins here.
    junctions->push_back(e);
    Visit(e);
    e = e->Down;
  }
  Restore(mark);
  return e;
}

bool Writer::Silhouette(const vlm::Scheme* s) {
  const Icon* head = nullptr;
  for (const Icon* e : ed_.doc.SchemeIcons(s))
    // The title stands over the top line's left end, where the return line
    // comes up; an extra entry over a Branch's node.
    if (e->Kind == ikHeader && e->Down && e->Down->Kind == ikNode && e->Down->Left && e->Down->Left->Down &&
        e->Down->Left->Down->Kind == ikNode)
      head = e;
  if (!head) head = BareTitle(ed_.doc, s);
  if (!head) return Fail(QStringLiteral("Силуэт без своего Заголовка"));
  std::vector<const Icon*> branches;
  for (const Icon* t = head->Down; t; t = t->Right) {
    if (t->Kind != ikNode || !t->Down || t->Down->Kind != ikBranch)
      return Fail(QStringLiteral("верхняя линия Силуэта разорвана"), t);
    branchNumber_[t->Down] = int(branches.size()) + 1;
    branches.push_back(t->Down);
  }
  IconWithNotes(1, head);
  for (const Icon* b : branches) {
    IconWithNotes(1, b);
    const Icon* t = b->Up;
    if (t != head->Down && t->Up) {
      if (t->Up->Kind != ikHeader || t->Up->Up) return Fail(QStringLiteral("дополнительный вход Ветки разорван"), t->Up);
      IconWithNotes(2, t->Up);
    }
    endless_ = false;
    const Icon* last = Sequence(b->Down, nullptr, 2);
    if (!why.isEmpty()) return false;
    // A Branch may end in an endless loop that took its Address.
    if (!last && endless_) {
      endless_ = false;
      continue;
    }
    if (!last || (last->Kind != ikAddress && last->Kind != ikEnd))
      return Fail(QStringLiteral("Ветка кончается не Адресом и не Концом"), b);
    // The last Branch may end with an Address too: its End was deleted.
    if (last->Kind == ikEnd && b != branches.back())
      return Fail(QStringLiteral("Конец стоит только в конце последней Ветки"), last);
  }
  // The top, bottom and return lines: nodes joined to the top line.
  std::vector<const Icon*> queue = {head->Down};
  while (!queue.empty()) {
    const Icon* e = queue.back();
    queue.pop_back();
    Visit(e);
    for (int d = 0; d < 4; ++d) {
      const Icon* x = e->Link(d);
      if (x && x->Kind == ikNode && !visited_.count(x)) queue.push_back(x);
    }
    // Below an Address: its node on the bottom line.
  }
  for (const Icon* e : ed_.doc.SchemeIcons(s))
    if (e->Kind == ikAddress && e->Down && e->Down->Kind == ikNode && !visited_.count(e->Down)) {
      queue.push_back(e->Down);
      while (!queue.empty()) {
        const Icon* x = queue.back();
        queue.pop_back();
        Visit(x);
        for (int d : {dLeft, dRight, dUp})
          if (const Icon* y = x->Link(d); y && y->Kind == ikNode && !visited_.count(y)) queue.push_back(y);
      }
    }
  return true;
}

bool Writer::Scheme(const vlm::Scheme* s) {
  QString line = WordText(s->Kind == skPrimitive ? Word::Primitive : s->Kind == skSilhouette ? Word::Silhouette : Word::Gnome);
  line += QStringLiteral(" (%1, %2)").arg(s->BoundLeft).arg(s->BoundTop);
  if (s->Framed) line += QStringLiteral(" рамка");
  if (s->IsFunction) line += QStringLiteral(" функция");
  if (const int label = labels_->Take(s)) line += QStringLiteral(" №%1").arg(label);
  Line(0, line);
  Notes(1, QString(), s->AlgNote, s->MgmtNote, s->CodeNote);
  const std::vector<Icon*> icons = ed_.doc.SchemeIcons(s);
  if (s->Kind == skSilhouette) {
    if (!Silhouette(s)) return false;
  } else if (s->Kind == skPrimitive) {
    const Icon* head = nullptr;
    for (const Icon* e : icons)
      if (e->Kind == ikHeader && !e->Up && !head) head = e;
    if (!head) return Fail(QStringLiteral("Примитив без своего Заголовка"));
    IconWithNotes(1, head);
    const Icon* last = Sequence(head->Down, nullptr, 1);
    if (!why.isEmpty()) return false;
    if (!(last ? last->Kind == ikEnd : endless_)) return Fail(QStringLiteral("Примитив кончается не Концом"), head);
  } else {
    const Icon* top = nullptr;
    for (const Icon* e : icons)
      if (e->Kind == ikNode && !e->Up && e->Down && !top) top = e;
    if (!top) return Fail(QStringLiteral("Гном без своего столбца"));
    Visit(top);
    const Icon* bottom = Sequence(top->Down, nullptr, 1);
    if (!why.isEmpty()) return false;
    if (bottom) Visit(bottom);
  }
  for (const Icon* e : icons)
    if (!visited_.count(e)) return Fail(QStringLiteral("икона, до которой текст листа не доходит"), e);
  return why.isEmpty();
}

// --- The reader: lines into a tree ----------------------------------------------

struct Item {
  int line = 0, column = 0;
  Word word = Word::None;
  std::vector<QString> texts;
  std::vector<int> textColumns;
  int number = 0;            // "-> N", "слияние N"
  int numberColumn = 0;
  bool hasNumber = false;
  int x = 0, y = 0;
  bool hasPlace = false, framed = false, function = false;
  // The attributes in brackets: presses of the width and shift commands,
  // "да вправо", "метка"; `sideRef`: a "+ WORD" line naming a side icon
  // whose notes follow under it.
  int wider = 0, shift = 0;
  bool yesRight = false, marked = false, sideRef = false;
  // "№N" on an icon's or a scheme's line: the label assembly items name it by.
  int label = 0, labelColumn = 0;
  // The entries of a "сборка" line: per text, the label an item "№N.S" names
  // (0: the text itself) and the selector S.
  std::vector<int> refLabels, refSelectors;
  std::vector<Item> sides;
  std::vector<Item> children;
};

class Parser {
 public:
  explicit Parser(OutlineError* error) : error_(error) {}
  bool Parse(const QString& text, std::vector<Item>* schemes);

 private:
  bool Fail(int line, int column, const QString& what) {
    error_->line = line;
    error_->column = column;
    error_->what = what;
    return false;
  }
  bool ParseLine(const QString& s, int line, int indent, Item* item);
  bool ParseString(const QString& s, int* p, int line, QString* out);
  bool ParseAttributes(const QString& s, int* p, int line, Item* item);
  // "№N" at *p: the label of the line's icon or scheme.
  bool ParseLabel(const QString& s, int* p, int line, Item* item);
  // "№N.S" at *p: an assembly item naming the icon or scheme labelled N.
  bool ParseReference(const QString& s, int* p, int line, Item* item);
  // A line under "раскладка": the kind of an icon and its place "(X, Y)".
  bool ParsePlace(const QString& s, int line, int indent, Item* item);
  Word MatchWord(const QString& s, int p, int* length) const;

  OutlineError* error_;
};

// "2 пробела", "5 пробелов", "1 пробел".
QString Blanks(int n) {
  const int tens = n % 100, ones = n % 10;
  const char* word = tens >= 11 && tens <= 14 ? "пробелов" : ones == 1 ? "пробел" : ones >= 2 && ones <= 4 ? "пробела" : "пробелов";
  return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(word);
}

void SkipBlanks(const QString& s, int* p) {
  while (*p < s.size() && s[*p] == QLatin1Char(' ')) ++*p;
}

Word Parser::MatchWord(const QString& s, int p, int* length) const {
  Word best = Word::None;
  int bestLength = 0;
  for (const WordEntry& e : Words()) {
    const QString w = QString::fromUtf8(e.text);
    if (w.size() <= bestLength || !s.mid(p).startsWith(w)) continue;
    const int end = p + int(w.size());
    if (end < s.size() && s[end] != QLatin1Char(' ') && s[end] != QLatin1Char('"') && s[end] != QLatin1Char('['))
      continue;
    best = e.word;
    bestLength = int(w.size());
  }
  *length = bestLength;
  return best;
}

bool Parser::ParseString(const QString& s, int* p, int line, QString* out) {
  const int start = *p;
  ++*p;
  out->clear();
  while (*p < s.size()) {
    const QChar c = s[*p];
    if (c == QLatin1Char('"')) {
      ++*p;
      return true;
    }
    if (c == QLatin1Char('\\')) {
      const int at = *p;
      if (*p + 1 >= s.size()) break;
      const QChar n = s[*p + 1];
      *p += 2;
      if (n == QLatin1Char('n')) {
        *out += QLatin1Char('\n');
      } else if (n == QLatin1Char('"') || n == QLatin1Char('\\')) {
        *out += n;
      } else if (n == QLatin1Char('u') && *p < s.size() && s[*p] == QLatin1Char('{')) {
        const int close = int(s.indexOf(QLatin1Char('}'), *p));
        bool ok = false;
        const uint code = close > 0 ? s.mid(*p + 1, close - *p - 1).toUInt(&ok, 16) : 0;
        if (!ok || code == 0 || code > 0xFFFF)
          return Fail(line, at + 1, QStringLiteral("ожидается \\u{HEX} с кодом знака от 1 до FFFF"));
        *out += QChar(char16_t(code));
        *p = close + 1;
      } else {
        return Fail(line, at + 1, QStringLiteral("неизвестное сочетание \\%1 в тексте (допустимы \\\" \\\\ \\n \\u{HEX})").arg(n));
      }
      continue;
    }
    *out += c;
    ++*p;
  }
  return Fail(line, start + 1, QStringLiteral("у текста нет закрывающей кавычки"));
}

bool Parser::ParsePlace(const QString& s, int line, int indent, Item* item) {
  item->line = line;
  item->column = indent + 1;
  item->word = Word::Place;
  const int open = int(s.indexOf(QLatin1Char('('), indent));
  const QString name = s.mid(indent, open < 0 ? -1 : open - indent).trimmed();
  item->number = 0;
  for (int k = ikFirst; k <= ikLast; ++k)
    if (IconKindName(k) == name) item->number = k;
  if (!item->number)
    return Fail(line, indent + 1, QStringLiteral("ожидается вид иконы (\"Узел\", \"Действие\" ...) и ее место (X, Y)"));
  static const QRegularExpression place(QStringLiteral("^\\(\\s*(-?\\d{1,7})\\s*,\\s*(-?\\d{1,7})\\s*\\)$"));
  const QRegularExpressionMatch m = place.match(s.mid(open));
  if (!m.hasMatch()) return Fail(line, open + 1, QStringLiteral("ожидается место иконы в виде (X, Y)"));
  item->x = m.captured(1).toInt();
  item->y = m.captured(2).toInt();
  item->hasPlace = true;
  return true;
}

bool Parser::ParseLabel(const QString& s, int* p, int line, Item* item) {
  static const QRegularExpression label(QStringLiteral("^№(\\d{1,6})(?![\\d.])"));
  const QRegularExpressionMatch m = label.match(s.mid(*p));
  if (!m.hasMatch() || m.captured(1).toInt() < 1)
    return Fail(line, *p + 1, QStringLiteral("ожидается метка \"№N\" с номером N от 1"));
  item->label = m.captured(1).toInt();
  item->labelColumn = *p + 1;
  *p += int(m.capturedLength());
  return true;
}

bool Parser::ParseReference(const QString& s, int* p, int line, Item* item) {
  static const QRegularExpression reference(QStringLiteral("^№(\\d{1,6})\\.(\\d)(?=$| )"));
  const QRegularExpressionMatch m = reference.match(s.mid(*p));
  if (!m.hasMatch() || m.captured(1).toInt() < 1)
    return Fail(line, *p + 1, QStringLiteral("ожидается ссылка \"№N.S\": метка иконы или схемы N от 1 и цифра S того, "
                                             "что из нее берется"));
  item->textColumns.push_back(*p + 1);
  item->texts.push_back(QString());
  item->refLabels.push_back(m.captured(1).toInt());
  item->refSelectors.push_back(m.captured(2).toInt());
  *p += int(m.capturedLength());
  return true;
}

// "[шире 2, левее 1, да вправо, метка, №3]" at *p.
bool Parser::ParseAttributes(const QString& s, int* p, int line, Item* item) {
  if (*p >= s.size() || s[*p] != QLatin1Char('[')) return true;
  ++*p;
  static const QRegularExpression steps(QStringLiteral("^(шире|уже|левее|правее) +(\\d{1,3})(?=[ ,\\]])"));
  bool width = false, shift = false;
  while (true) {
    SkipBlanks(s, p);
    const int at = *p;
    const QString rest = s.mid(*p);
    const QRegularExpressionMatch m = steps.match(rest);
    if (m.hasMatch()) {
      const QString w = m.captured(1);
      const int n = m.captured(2).toInt();
      const bool isWidth = w == QStringLiteral("шире") || w == QStringLiteral("уже");
      if ((isWidth ? width : shift) || n < 1)
        return Fail(line, at + 1, QStringLiteral("ожидается одно из \"шире N\", \"уже N\" и одно из \"левее N\", "
                                                 "\"правее N\" с N от 1"));
      (isWidth ? width : shift) = true;
      (isWidth ? item->wider : item->shift) = w == QStringLiteral("шире") || w == QStringLiteral("правее") ? n : -n;
      *p += int(m.capturedLength());
    } else if (rest.startsWith(QStringLiteral("да вправо")) && !item->yesRight) {
      item->yesRight = true;
      *p += 9;
    } else if (rest.startsWith(QStringLiteral("метка")) && !item->marked) {
      item->marked = true;
      *p += 5;
    } else if (rest.startsWith(QStringLiteral("№")) && !item->label) {
      if (!ParseLabel(s, p, line, item)) return false;
    } else {
      return Fail(line, at + 1, QStringLiteral("ожидается \"шире N\", \"уже N\", \"левее N\", \"правее N\", "
                                               "\"да вправо\", \"метка\" или \"№N\", каждое не больше раза"));
    }
    SkipBlanks(s, p);
    if (*p < s.size() && s[*p] == QLatin1Char(']')) {
      ++*p;
      SkipBlanks(s, p);
      return true;
    }
    if (*p >= s.size() || s[*p] != QLatin1Char(','))
      return Fail(line, *p + 1, QStringLiteral("ожидается \",\" и следующее свойство или \"]\""));
    ++*p;
  }
}

bool Parser::ParseLine(const QString& s, int line, int indent, Item* item) {
  int p = indent;
  item->line = line;
  item->column = p + 1;
  int length = 0;
  if (s[p] == QLatin1Char('+')) {
    // "+ WORD": the notes of a side icon of the line above follow under it.
    ++p;
    SkipBlanks(s, &p);
    item->word = MatchWord(s, p, &length);
    if (!IsSideWord(item->word))
      return Fail(line, p + 1, QStringLiteral("ожидается боковая икона после \"+\" (Лев. комментарий, Прав. комментарий, "
                                               "Параметры, Синх. по таймеру, Мнемоблок)"));
    item->sideRef = true;
    p += length;
    SkipBlanks(s, &p);
    if (p < s.size()) return Fail(line, p + 1, QStringLiteral("ожидается конец строки"));
    return true;
  }
  item->word = MatchWord(s, p, &length);
  if (item->word == Word::None) {
    const QString word = s.mid(p).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('"'), 0, 0);
    return Fail(line, p + 1, QStringLiteral("неизвестное слово \"%1\"; ожидается имя схемы, иконы или ветви")
                                 .arg(word));
  }
  p += length;
  SkipBlanks(s, &p);
  const Word w = item->word;
  if (w == Word::Sheet || w == Word::Layout) {
    if (p < s.size()) return Fail(line, p + 1, QStringLiteral("ожидается конец строки после \"%1\"").arg(WordText(w)));
    return true;
  }
  if (w == Word::Primitive || w == Word::Silhouette || w == Word::Gnome) {
    if (p < s.size() && s[p] == QLatin1Char('(')) {
      static const QRegularExpression place(QStringLiteral("^\\(\\s*(-?\\d{1,7})\\s*,\\s*(-?\\d{1,7})\\s*\\)"));
      const QRegularExpressionMatch m = place.match(s.mid(p));
      if (!m.hasMatch()) return Fail(line, p + 1, QStringLiteral("ожидается место схемы в виде (X, Y)"));
      item->x = m.captured(1).toInt();
      item->y = m.captured(2).toInt();
      item->hasPlace = true;
      p += int(m.capturedLength());
    }
    while (true) {
      SkipBlanks(s, &p);
      if (p >= s.size()) return true;
      const QString rest = s.mid(p);
      if (rest.startsWith(QStringLiteral("рамка")) && !item->framed) {
        item->framed = true;
        p += 5;
      } else if (rest.startsWith(QStringLiteral("функция")) && !item->function) {
        item->function = true;
        p += 7;
      } else if (rest.startsWith(QStringLiteral("№")) && !item->label) {
        if (!ParseLabel(s, &p, line, item)) return false;
      } else {
        return Fail(line, p + 1, QStringLiteral("ожидается \"рамка\", \"функция\", \"№N\" или конец строки"));
      }
    }
  }
  if (w == Word::Down || w == Word::Right || w == Word::Before) {
    if (p < s.size()) return Fail(line, p + 1, QStringLiteral("ожидается конец строки после имени ветви"));
    return true;
  }
  // The number of a Case or a Branch at p, one or more.
  auto readNumber = [&](const QString& expected) -> bool {
    const int start = p;
    while (p < s.size() && s[p].isDigit()) ++p;
    bool ok = false;
    item->number = s.mid(start, p - start).toInt(&ok);
    item->numberColumn = start + 1;
    item->hasNumber = true;
    if (!ok || item->number < 1) return Fail(line, start + 1, expected);
    SkipBlanks(s, &p);
    return true;
  };
  if (w == Word::Merge) {
    if (!readNumber(QStringLiteral("ожидается номер Варианта после \"слияние\""))) return false;
    if (p < s.size()) return Fail(line, p + 1, QStringLiteral("ожидается конец строки"));
    return true;
  }
  // Texts of the icon.
  auto readTexts = [&](Item* it) -> bool {
    while (p < s.size() && (s[p] == QLatin1Char('"') || (it->word == Word::Assembly && s[p] == QChar(0x2116)))) {
      if (s[p] != QLatin1Char('"')) {
        // An item naming a labelled icon or scheme, after the file and the command.
        if (int(it->texts.size()) < kFirstAssemblyItem)
          return Fail(line, p + 1, QStringLiteral("первые два текста \"сборки\" - выходной файл и команда, в кавычках"));
        if (!ParseReference(s, &p, line, it)) return false;
        SkipBlanks(s, &p);
        continue;
      }
      it->textColumns.push_back(p + 1);
      QString t;
      if (!ParseString(s, &p, line, &t)) return false;
      it->texts.push_back(t);
      it->refLabels.push_back(0);
      it->refSelectors.push_back(0);
      SkipBlanks(s, &p);
    }
    const int most = it->word == Word::Assembly ? 1 << 20
                     : IsNoteWord(it->word) || it->word == Word::Footers || it->word == Word::Font ? 1
                     : Entry(it->word).kind && HasTwoTexts(Entry(it->word).kind) ? 2
                                                                                  : 1;
    if (int(it->texts.size()) > most)
      return Fail(line, it->textColumns[size_t(most)],
                  QStringLiteral("у \"%1\" не больше %2").arg(WordText(it->word), most > 1 ? QStringLiteral("двух текстов") : QStringLiteral("одного текста")));
    return true;
  };
  if (!readTexts(item)) return false;
  if (IsNoteWord(w) || w == Word::Footers || w == Word::Font || w == Word::Assembly) {
    if (item->texts.empty() && w != Word::Assembly)
      return Fail(line, p + 1, QStringLiteral("ожидается текст в двойных кавычках"));
    if (p < s.size()) return Fail(line, p + 1, QStringLiteral("ожидается конец строки"));
    return true;
  }
  if (w == Word::Address && s.mid(p).startsWith(QStringLiteral("->"))) {
    p += 2;
    SkipBlanks(s, &p);
    if (!readNumber(QStringLiteral("ожидается номер Ветки после \"->\""))) return false;
  }
  if (!ParseAttributes(s, &p, line, item)) return false;
  while (p < s.size()) {
    if (s[p] != QLatin1Char('+'))
      return Fail(line, p + 1, QStringLiteral("ожидается текст в двойных кавычках, свойства в \"[ ]\", \"+\" с "
                                               "боковой иконой или конец строки"));
    ++p;
    SkipBlanks(s, &p);
    Item side;
    side.line = line;
    side.column = p + 1;
    side.word = MatchWord(s, p, &length);
    if (!IsSideWord(side.word))
      return Fail(line, p + 1, QStringLiteral("ожидается боковая икона после \"+\" (Лев. комментарий, Прав. комментарий, "
                                               "Параметры, Синх. по таймеру, Мнемоблок)"));
    p += length;
    SkipBlanks(s, &p);
    if (!readTexts(&side) || !ParseAttributes(s, &p, line, &side)) return false;
    item->sides.push_back(side);
  }
  return true;
}

bool Parser::Parse(const QString& text, std::vector<Item>* schemes) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  // The open items, one per depth.
  std::vector<Item*> open;
  for (int i = 0; i < lines.size(); ++i) {
    QString s = lines[i];
    if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    if (i == 0 && s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    int indent = 0;
    while (indent < s.size() && (s[indent] == QLatin1Char(' ') || s[indent] == QLatin1Char('\t'))) {
      if (s[indent] == QLatin1Char('\t')) return Fail(i + 1, indent + 1, QStringLiteral("табуляция в отступе; отступ - два пробела на уровень"));
      ++indent;
    }
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    if (indent >= s.size() || s[indent] == QLatin1Char('#')) continue;  // blank lines and comments
    if (indent % 2 != 0 || indent / 2 > int(open.size()))
      return Fail(i + 1, indent + 1, QStringLiteral("ожидается отступ в %1, а не в %2")
                                         .arg(Blanks(std::min(int(open.size()), indent / 2) * 2), Blanks(indent)));
    const int depth = indent / 2;
    if (depth > kMaxDepth)
      return Fail(i + 1, indent + 1, QStringLiteral("вложенность глубже %1 уровней").arg(kMaxDepth));
    open.resize(size_t(depth));
    Item item;
    const bool place = !open.empty() && open.back()->word == Word::Layout;
    if (!(place ? ParsePlace(s, i + 1, indent, &item) : ParseLine(s, i + 1, indent, &item))) return false;
    const bool scheme = item.word == Word::Primitive || item.word == Word::Silhouette || item.word == Word::Gnome ||
                        (item.word == Word::Sheet && schemes->empty());
    if (scheme != (depth == 0))
      return Fail(i + 1, indent + 1, scheme ? QStringLiteral("схема начинается с начала строки")
                                            : QStringLiteral("ожидается схема (Примитив, Силуэт или Гном) в начале строки"));
    std::vector<Item>& into = depth == 0 ? *schemes : open.back()->children;
    into.push_back(item);
    open.push_back(&into.back());
  }
  return true;
}

// --- The reader: the tree into charts through the editor's commands --------------

class Builder {
 public:
  Builder(Editor& ed, OutlineError* error) : ed_(ed), error_(error) {}
  bool Scheme(const Item& item);
  // The notes and the header and footer lines of the sheet ("Лист").
  bool SheetLines(const Item& item);
  // The icons of the scheme built last moved to the places of "раскладка"
  // and laid out from there.
  bool PlaceIcons(const Item& layout);
  // The items of the assembly lines that name labels, pointed at the icons
  // and schemes built with those labels: once every scheme is built.
  bool ResolveAssemblyItems();

 private:
  // Notes the identifier of the icon or scheme labelled on the item's line.
  bool Label(const Item& item, uint32_t id) {
    if (!item.label) return true;
    if (!labelled_.emplace(item.label, id).second)
      return Fail(item, QStringLiteral("метка \"№%1\" уже стоит на другой строке").arg(item.label), item.labelColumn);
    return true;
  }
  std::map<int, uint32_t> labelled_;
  struct Reference {
    int entry, label, selector, line, column;
  };
  struct PendingAssembly {
    uint32_t icon;
    QStringList entries;
    std::vector<Reference> references;
  };
  std::vector<PendingAssembly> pendingAssemblies_;
  // Every assembly line built, with the entries its text gave in quotes.
  std::vector<std::pair<uint32_t, std::vector<int>>> quotedItems_;
  bool Fail(const Item& at, const QString& what, int column = 0) {
    error_->line = at.line;
    error_->column = column ? column : at.column;
    error_->what = what;
    return false;
  }
  bool Refused(const Item& at, const QString& what) {
    return Fail(at, QStringLiteral("редактор не может %1").arg(what));
  }
  void SelectEntry(Icon* e, int kind = selEntryBelow) {
    ed_.selection.SelKind = kind;
    ed_.selection.SelIcon = e;
    ed_.selection.SelScheme = scheme_;
  }
  void SelectIcon(Icon* e) {
    ed_.selection.SelKind = selIcon;
    ed_.selection.SelIcon = e;
    ed_.selection.SelScheme = scheme_;
  }
  // Texts, notes and side icons of an item's icon.
  bool Dress(Icon* e, const Item& item);
  bool Notes(const Item& item, QString* ident, QString* alg, QString* mgmt, QString* code, size_t* used);
  // Builds the items one after another below `anchor`, above `below`.
  bool Sequence(const std::vector<Item>& items, size_t from, size_t to, Icon* anchor, Icon* below);
  // Builds one item at the selected entry point; *next is the index of the
  // item after it (a FOR loop takes its end line too).
  bool BuildItem(const std::vector<Item>& items, size_t i, size_t* next);
  bool Fork(const Item& item, Icon* q);
  bool Loop(const Item& item, Icon* q);
  bool Switch(const Item& item, Icon* c);
  bool Lanes(const Item& item, const std::vector<const Item*>& cases, Icon* first, Icon* returning);
  bool Silhouette(const Item& item);
  bool Splice(const Item& item, MenuItem menu, Icon** icon);
  bool HasTimerStart() const {
    for (const Icon* e : ed_.doc.SchemeIcons(scheme_))
      if (e->Kind == ikTimerStart) return true;
    return false;
  }
  bool AttachDeferred();
  // The width, shift, exits and mark of an item's icon, by their commands.
  bool Shape(Icon* e, const Item& item);
  // The text, notes and shape of a loop's Period.
  bool DressPeriod(Icon* p, const Item& period);
  // The "+ WORD" lines and the assembly line under the item Notes read last.
  std::vector<const Item*> sideRefs_;
  const Item* assembly_ = nullptr;
  // The notes of the side icons of an item, by the side's Item.
  std::map<const Item*, const Item*> sideNotes_;
  struct Deferred {
    Icon* host;
    std::vector<const Item*> sides;
  };
  std::vector<Deferred> deferred_;
  // The layout each command ends with, as in the window: the positions it
  // leaves are where the next layout starts from.
  // In a large scheme (kEveryStep icons and more) each layout costs as much
  // as the scheme is large: there it runs after every kBatch commands, and
  // once at the end; such a scheme may then settle a few pixels elsewhere.
  static constexpr int kEveryStep = 1000;
  static constexpr int kBatch = 25;
  bool Settle(const Item& at) {
    // The icons of the scheme built now: those made since it was begun
    // (nothing else changes meanwhile), so that a scheme is built alike
    // whatever the sheet holds besides it.
    const int icons = int(ed_.doc.IconList.size()) - int(iconsBefore_);
    if (icons >= kEveryStep && ++unsettled_ % kBatch != 0) return true;
    if (Report(ed_, LayOutScheme(ed_, scheme_, false))) return true;
    return Fail(at, QStringLiteral("раскладка схемы здесь не удалась"));
  }
  int unsettled_ = 0;
  size_t iconsBefore_ = 0;  // the sheet's icons before the scheme built now

  Editor& ed_;
  OutlineError* error_;
  vlm::Scheme* scheme_ = nullptr;
  struct Jump {
    Icon* address;
    int branch;
    const Item* item;
  };
  std::vector<Jump> jumps_;
  // The endless loop ending the Primitive built now, if any.
  const Item* endless_ = nullptr;
  // The Questions of the other endless loops, deleted with the lower exit
  // when the scheme is built.
  // (false: the Question of a fork put around such a loop, deleted with its
  // right exit after it).
  struct Deletion {
    Icon* question;
    const Item* item;
    bool bottomExit;
  };
  std::vector<Deletion> bottomDeletions_;
  // The end of the run of items Sequence builds now.
  size_t runEnd_ = 0;
  // An endless loop last in a Branch's own column: the editor deletes no
  // Question with the Address below it there, so the loop is built in the
  // lower lane of a fork whose Question then goes with its right exit and
  // takes the Address along, as a person does it.
  const Item* scaffold_ = nullptr;
  // The Silhouette built now has no End: its last Branch is deleted at the end.
  bool endlessBranches_ = false;
  std::vector<Icon*> branches_;
  std::vector<std::pair<Icon*, QString>> addressTexts_;
};


// The lines under an icon that are no icons of its own: its notes, the notes
// of its side icons under "+ WORD", its assembly line.
bool IsNoteLine(const Item& c) { return IsNoteWord(c.word) || c.sideRef || c.word == Word::Assembly; }

bool Builder::Notes(const Item& item, QString* ident, QString* alg, QString* mgmt, QString* code, size_t* used) {
  *used = 0;
  sideRefs_.clear();
  assembly_ = nullptr;
  for (const Item& c : item.children) {
    if (!IsNoteLine(c)) break;
    ++*used;
    if (c.sideRef) {
      if (!ident) return Fail(c, QStringLiteral("у схемы нет боковых икон"));
      for (const Item& n : c.children)
        if (!IsNoteWord(n.word) || !n.children.empty())
          return Fail(n, QStringLiteral("под \"+ %1\" ожидаются только примечания").arg(WordText(c.word)));
      sideRefs_.push_back(&c);
      continue;
    }
    if (c.word == Word::Assembly) {
      if (assembly_ || !ident) return Fail(c, QStringLiteral("\"сборка\" стоит только раз под \"Сборка текста\""));
      assembly_ = &c;
      continue;
    }
    QString* f = c.word == Word::Ident ? ident : c.word == Word::AlgNote ? alg : c.word == Word::MgmtNote ? mgmt : code;
    if (!f) return Fail(c, QStringLiteral("у схемы нет идентификатора"));
    *f = ToComma(c.texts[0]);
  }
  return true;
}

void SetNotes(Icon* e, const Item& ref) {
  for (const Item& c : ref.children) {
    QString* f = c.word == Word::Ident     ? &e->Ident
                 : c.word == Word::AlgNote ? &e->AlgNote
                 : c.word == Word::MgmtNote ? &e->MgmtNote
                                            : &e->CodeNote;
    *f = ToComma(c.texts[0]);
  }
}

bool Builder::Shape(Icon* e, const Item& item) {
  if (!Label(item, e->Id)) return false;
  SelectIcon(e);
  if (item.wider || item.shift) {
    // The presses of the buttons, one layout after them (batched in a large
    // scheme as every other command here).
    if (!PressSizeButtons(ed_, e, item.wider, item.shift))
      return Refused(item, QStringLiteral("изменить ширину иконы и сдвинуть ее так"));
    if (!Settle(item)) return false;
  }
  if (item.yesRight) {
    if (e->Kind != ikQuestion) return Fail(item, QStringLiteral("\"да вправо\" бывает только у Вопроса"));
    SelectIcon(e);
    if (!SwapQuestionExits(ed_)) return Refused(item, QStringLiteral("поменять местами Да и Нет"));
  }
  if (item.marked) {
    // A click on the mark's place left of the box.
    ed_.selection.ClickX = e->BoxLeft() - ed_.doc.HalfUnit / 2;
    ed_.selection.ClickY = (e->BoxTop() + e->BoxBottom()) / 2;
    if (!HitMark(ed_, e) || !e->Marked) return Refused(item, QStringLiteral("отметить икону"));
  }
  return true;
}

bool Builder::Dress(Icon* e, const Item& item) {
  size_t used = 0;
  if (!Notes(item, &e->Ident, &e->AlgNote, &e->MgmtNote, &e->CodeNote, &used)) return false;
  if (assembly_) {
    if (e->Kind != ikTextAssembly)
      return Fail(*assembly_, QStringLiteral("\"сборка\" стоит только раз под \"Сборка текста\""));
    QStringList entries;
    for (const QString& t : assembly_->texts) entries << t;
    while (entries.size() < 2) entries << QString();
    e->AssemblyData = EncodeCommaList(entries);
    PendingAssembly pending{e->Id, entries, {}};
    std::vector<int> quoted;
    for (size_t i = kFirstAssemblyItem; i < assembly_->refLabels.size(); ++i)
      if (!assembly_->refLabels[i]) quoted.push_back(int(i));
    quotedItems_.push_back({e->Id, quoted});
    for (size_t i = 0; i < assembly_->refLabels.size(); ++i)
      if (assembly_->refLabels[i])
        pending.references.push_back({int(i), assembly_->refLabels[i], assembly_->refSelectors[i], assembly_->line,
                                      assembly_->textColumns[i]});
    if (!pending.references.empty()) pendingAssemblies_.push_back(pending);
  }
  // Each "+ WORD" line names the next side icon of its word on the line.
  size_t r = 0;
  for (const Item& side : item.sides)
    if (r < sideRefs_.size() && sideRefs_[r]->word == side.word) sideNotes_[&side] = sideRefs_[r++];
  if (r < sideRefs_.size())
    return Fail(*sideRefs_[r], QStringLiteral("на строке иконы нет такой боковой иконы \"%1\"").arg(WordText(sideRefs_[r]->word)));
  if (!item.texts.empty()) StoreIconText(ed_, e, true, ToComma(item.texts[0]));
  if (item.texts.size() > 1) StoreIconText(ed_, e, false, ToComma(item.texts[1]));
  // A Mnemo block widened goes first, so that its Pointer has room to grow.
  const Item* mnemoFirst =
      e->Kind == ikPointer && !item.sides.empty() && item.sides[0].word == Word::Mnemo && item.sides[0].wider > 0
          ? &item.sides[0]
          : nullptr;
  if (mnemoFirst && e->Right && !Shape(e->Right, *mnemoFirst)) return false;
  if (!Shape(e, item)) return false;
  Icon* outer[2] = {e, e};  // the outermost icon on the left and on the right
  bool deferLeft = false;
  for (const Item& side : item.sides) {
    const bool left = IsLeftSide(side.word);
    Icon* host = outer[left ? 0 : 1];
    // A timer synchronizer needs the scheme's "Пуск таймера", which may stand
    // further down: it and what hangs left of it are attached at the end.
    if (left && (deferLeft || (side.word == Word::TimerSync && !HasTimerStart()))) {
      if (!deferLeft) deferred_.push_back({host, {}});
      deferLeft = true;
      deferred_.back().sides.push_back(&side);
      continue;
    }
    if (side.word == Word::Mnemo) {
      if (e->Kind != ikPointer || host != e)
        return Fail(side, QStringLiteral("\"Мнемоблок\" стоит только справа от своего \"Указателя\""));
      host = outer[1] = e->Right;
    } else {
      if (e->Kind == ikPointer && outer[1] == e && !left)
        return Fail(side, QStringLiteral("\"Мнемоблок\" стоит первым справа от \"Указателя\""));
      SelectIcon(host);
      QString message;
      const AttachKind kind = side.word == Word::LeftComment    ? AttachKind::LeftComment
                              : side.word == Word::RightComment ? AttachKind::RightComment
                              : side.word == Word::Parameters   ? AttachKind::Parameters
                                                                : AttachKind::TimerSync;
      if ((side.word == Word::Parameters) && host->Kind != ikHeader && host->Kind != ikInsertion)
        return Fail(side, QStringLiteral("\"Параметры\" присоединяются только к \"Заголовку\" или \"Вставке\""));
      if (host->Link(left ? dLeft : dRight))
        return Fail(side, QStringLiteral("здесь нет свободной стороны для \"%1\"").arg(WordText(side.word)));
      Icon* s = SpliceAttached(ed_, kind, &message);
      if (!s) return Refused(side, QStringLiteral("присоединить здесь \"%1\"").arg(WordText(side.word)));
      if (!Settle(side)) return false;
      outer[left ? 0 : 1] = s;
      host = s;
    }
    if (!side.texts.empty()) StoreIconText(ed_, host, true, ToComma(side.texts[0]));
    if (const auto it = sideNotes_.find(&side); it != sideNotes_.end()) SetNotes(host, *it->second);
    if (&side != mnemoFirst && !Shape(host, side)) return false;
  }
  if (e->Kind == ikPointer && outer[1] == e) return Fail(item, QStringLiteral("после \"Указателя\" ожидается \"+ Мнемоблок\""));
  const bool holds = item.word == Word::Fork || item.word == Word::Loop || item.word == Word::WaitLoop ||
                     item.word == Word::Endless ||
                     item.word == Word::Switch || item.word == Word::SwitchingLoop || item.word == Word::ForBegin ||
                     item.word == Word::Case || item.word == Word::Branch;
  if (!holds && used < item.children.size())
    return Fail(item.children[used], QStringLiteral("под \"%1\" с отступом ожидаются только примечания")
                                         .arg(WordText(item.word)));
  return item.texts.empty() || Settle(item);
}

bool Builder::AttachDeferred() {
  for (const Deferred& d : deferred_) {
    Icon* host = d.host;
    for (const Item* side : d.sides) {
      SelectIcon(host);
      QString message;
      if (host->Left) return Fail(*side, QStringLiteral("здесь нет свободной стороны для \"%1\"").arg(WordText(side->word)));
      Icon* s = SpliceAttached(ed_, side->word == Word::TimerSync ? AttachKind::TimerSync : AttachKind::LeftComment,
                               &message);
      if (!s) return Refused(*side, QStringLiteral("присоединить здесь \"%1\"").arg(WordText(side->word)));
      if (!side->texts.empty()) StoreIconText(ed_, s, true, ToComma(side->texts[0]));
      if (!Settle(*side)) return false;
      if (const auto it = sideNotes_.find(side); it != sideNotes_.end()) SetNotes(s, *it->second);
      if (!Shape(s, *side)) return false;
      host = s;
    }
  }
  deferred_.clear();
  return true;
}

bool Builder::Splice(const Item& item, MenuItem menu, Icon** icon) {
  QString message;
  *icon = SpliceAtEntryPoint(ed_, menu, &message);
  if (!*icon) return Refused(item, QStringLiteral("вставить здесь \"%1\"").arg(WordText(item.word)));
  return Settle(item);
}

bool Builder::Sequence(const std::vector<Item>& items, size_t from, size_t to, Icon* anchor, Icon* below) {
  for (size_t i = from; i < to;) {
    SelectEntry(anchor);
    size_t next = i + 1;
    runEnd_ = to;
    if (!BuildItem(items, i, &next)) return false;
    anchor = below->Up;
    i = next;
  }
  return true;
}

// Children of a construct that are not lanes or notes: its direct contents.
size_t FirstNonNote(const Item& item) {
  size_t i = 0;
  while (i < item.children.size() && IsNoteLine(item.children[i])) ++i;
  return i;
}

// Whether the line of these items ends in an endless loop: the last is one,
// or a switch whose first lane ends so with no lane joining below.
bool EndsEndless(const std::vector<Item>& items) {
  if (items.empty()) return false;
  const Item& last = items.back();
  if (last.word == Word::Endless) return true;
  if (last.word != Word::Switch && last.word != Word::SwitchingLoop) return false;
  std::vector<const Item*> cases;
  bool merges = false;
  for (const Item& c : last.children)
    if (c.word == Word::Case) {
      cases.push_back(&c);
      for (const Item& x : c.children) merges = merges || x.word == Word::Merge;
    }
  if (cases.size() < 2 || !EndsEndless(cases[0]->children)) return false;
  if (merges) return true;
  // Listed plainly, the lanes that do not end in a loop join the first at its end.
  const size_t joining = last.word == Word::SwitchingLoop ? cases.size() - 1 : cases.size();
  for (size_t k = 1; k < joining; ++k)
    if (!EndsEndless(cases[k]->children)) return false;
  return true;
}

bool Builder::BuildItem(const std::vector<Item>& items, size_t i, size_t* next) {
  const Item& item = items[i];
  const WordEntry& entry = Entry(item.word);
  const bool gnome = scheme_->Kind == skGnome;
  const bool gnomeWord = item.word == Word::Comment || item.word == Word::Text || item.word == Word::FramedText ||
                         item.word == Word::TextAssembly || item.word == Word::Pointer;
  const bool chainWord = entry.insert != MenuItem::None && item.word != Word::Text && item.word != Word::FramedText &&
                         item.word != Word::TextAssembly;
  if (entry.insert == MenuItem::None || (gnome && !gnomeWord) || (!gnome && !chainWord)) {
    if (item.word == Word::End)
      return Fail(item, QStringLiteral("\"Конец\" стоит только последним в Примитиве или в последней Ветке"));
    if (item.word == Word::Address) return Fail(item, QStringLiteral("\"Адрес\" стоит только последним в Ветке"));
    return Fail(item, QStringLiteral("\"%1\" не стоит здесь в схеме \"%2\"")
                          .arg(WordText(item.word), SchemeKindName(scheme_->Kind)));
  }
  MenuItem menu = gnome && item.word == Word::Comment ? MenuItem::InsertGnomeComment : entry.insert;
  if (item.word == Word::Endless) {
    // The line ends in the loop: nothing follows it in its lane but the
    // lanes joining below it ("слияние").
    if (&item != endless_ && i + 1 < runEnd_)
      return Fail(item, QStringLiteral("\"Бесконечный цикл\" стоит только последним в своей ветви или перед \"слияние\""));
    if (!item.texts.empty()) return Fail(item, QStringLiteral("у \"Бесконечный цикл\" нет текста"), item.textColumns[0]);
    // Built as the loop it was, its Question deleted with the End at the end.
    const size_t k = FirstNonNote(item);
    if (k < item.children.size() && item.children[k].word == Word::Period) menu = MenuItem::InsertWaitLoop;
  }
  const bool construct = item.word == Word::Fork || item.word == Word::Loop || item.word == Word::WaitLoop ||
                         item.word == Word::Endless ||
                         item.word == Word::Switch || item.word == Word::SwitchingLoop || item.word == Word::ForBegin;
  if (!construct && FirstNonNote(item) != item.children.size())
    return Fail(item.children[FirstNonNote(item)], QStringLiteral("под \"%1\" с отступом ожидаются только примечания")
                                                     .arg(WordText(item.word)));
  Icon* e = nullptr;
  Icon* fork = nullptr;
  if (&item == scaffold_) {
    if (!Splice(item, MenuItem::InsertFork, &fork)) return false;
    SelectEntry(fork);
  }
  if (!Splice(item, menu, &e)) return false;
  if (!Dress(e, item)) return false;
  // Built as the loop it was; once the scheme is built its Question goes with
  // the lower exit, in the order of the text (the End of a Primitive instead
  // for its last line).
  if (item.word == Word::Endless && &item != endless_) bottomDeletions_.push_back({e, &item, true});
  if (fork) bottomDeletions_.push_back({fork, &item, false});
  switch (item.word) {
    case Word::Fork: return Fork(item, e);
    case Word::Loop:
    case Word::WaitLoop:
    case Word::Endless: return Loop(item, e);
    case Word::Switch:
    case Word::SwitchingLoop: return Switch(item, e);
    case Word::ForBegin: {
      if (i + 1 >= items.size() || items[i + 1].word != Word::ForEnd)
        return Fail(item, QStringLiteral("после \"Цикл ДЛЯ. Начало\" ожидается \"Цикл ДЛЯ. Конец\" на том же уровне"));
      Icon* end = e->Down;
      if (!Dress(end, items[i + 1])) return false;
      *next = i + 2;
      return Sequence(item.children, FirstNonNote(item), item.children.size(), e, end);
    }
    default: return true;
  }
}

bool Builder::Fork(const Item& item, Icon* q) {
  Icon* m = q->Down;
  Icon* r1 = q->Right;
  Icon* r2 = r1->Down;
  bool down = false, right = false;
  for (size_t k = FirstNonNote(item); k < item.children.size(); ++k) {
    const Item& lane = item.children[k];
    const bool isDown = lane.word == Word::Down;
    if ((lane.word != Word::Down && lane.word != Word::Right) || (isDown && (down || right)) || (!isDown && right))
      return Fail(lane, QStringLiteral("под \"Развилкой\" ожидаются \"вниз:\", затем \"вправо:\", каждое не больше раза"));
    (isDown ? down : right) = true;
    if (!(isDown ? Sequence(lane.children, 0, lane.children.size(), q, m)
                 : Sequence(lane.children, 0, lane.children.size(), r1, r2)))
      return false;
  }
  return true;
}

bool Builder::DressPeriod(Icon* p, const Item& period) {
  if (!period.sides.empty()) return Fail(period, QStringLiteral("у \"Периода\" не бывает боковых икон"));
  for (const Item& c : period.children)
    if (!IsNoteWord(c.word) || !c.children.empty())
      return Fail(c, QStringLiteral("под \"Период\" с отступом ожидаются только примечания"));
  if (!period.texts.empty()) StoreIconText(ed_, p, true, ToComma(period.texts[0]));
  SetNotes(p, period);
  return Shape(p, period);
}

bool Builder::Loop(const Item& item, Icon* q) {
  Icon* l = q->Up;
  size_t k = FirstNonNote(item);
  const bool wait = item.word == Word::WaitLoop ||
                    (item.word == Word::Endless && k < item.children.size() && item.children[k].word == Word::Period);
  if (wait) {
    if (k >= item.children.size() || item.children[k].word != Word::Period)
      return Fail(item, QStringLiteral("первым под \"Цикл ЖДАТЬ\" ожидается \"Период\""));
    if (!DressPeriod(l->Right, item.children[k])) return false;
    ++k;
  }
  size_t body = k;
  while (k < item.children.size() && item.children[k].word != Word::Right) {
    if (item.children[k].word == Word::Period)
      return Fail(item.children[k], QStringLiteral("\"Период\" стоит только первым под \"Цикл ЖДАТЬ\""));
    ++k;
  }
  if (!Sequence(item.children, body, k, l, q)) return false;
  if (k < item.children.size()) {
    const Item& lane = item.children[k];
    if (k + 1 != item.children.size())
      return Fail(item.children[k + 1], QStringLiteral("\"вправо:\" - последняя ветвь цикла"));
    if (!lane.children.empty()) {
      SelectEntry(q, selEntryRight);
      Icon* n1 = OpenRightLane(ed_);
      if (!n1) return Refused(lane, QStringLiteral("открыть ветвь справа от Вопроса цикла"));
      if (!Sequence(lane.children, 0, lane.children.size(), n1, n1->Down)) return false;
    }
  }
  return true;
}

bool Builder::Switch(const Item& item, Icon* c) {
  const bool loop = item.word == Word::SwitchingLoop;
  size_t k = FirstNonNote(item);
  Icon* l = loop ? c->Up : nullptr;
  const Item* periodItem = nullptr;
  if (loop && k < item.children.size() && item.children[k].word == Word::Period) {
    const Item& period = item.children[k];
    if (!period.sides.empty()) return Fail(period, QStringLiteral("у \"Периода\" не бывает боковых икон"));
    periodItem = &period;
    ++k;
  }
  if (loop && k < item.children.size() && item.children[k].word == Word::Before) {
    const Item& before = item.children[k];
    if (!Sequence(before.children, 0, before.children.size(), l, c)) return false;
    ++k;
  }
  std::vector<const Item*> cases;
  for (; k < item.children.size(); ++k) {
    if (item.children[k].word != Word::Case)
      return Fail(item.children[k], QStringLiteral("под \"%1\" ожидается \"Вариант\"").arg(WordText(item.word)));
    cases.push_back(&item.children[k]);
  }
  if (cases.size() == 1 && !loop) {
    // A switch left with one Case: the atom's second Case deleted as
    // "Икона: удалить" deletes it; the lane goes on below the switch.
    const Item& only = *cases[0];
    if (FirstNonNote(only) != only.children.size())
      return Fail(only.children[FirstNonNote(only)],
                  QStringLiteral("у переключателя с одним Вариантом нет своей ветви; его иконы идут после него"));
    Icon* second = c->Down->Right->Down;
    SelectIcon(second);
    if (!DeleteSelectedIcon(ed_, false)) return Refused(only, QStringLiteral("оставить в переключателе один Вариант"));
    scheme_ = ed_.selection.SelScheme;
    return Dress(c->Down->Kind == ikCase ? c->Down : c->Down->Down, only);
  }
  if (cases.size() < 2) return Fail(item, QStringLiteral("под \"%1\" ожидаются не меньше двух \"Вариант\"").arg(WordText(item.word)));
  Icon* u1 = c->Down;
  Icon* first = u1->Down;
  Icon* second = u1->Right->Down;
  if (!Lanes(item, cases, first, loop ? second : nullptr)) return false;
  if (loop && periodItem) {
    // The Period goes on the return line, from the entry point at the end of
    // the returning lane.
    Icon* w = l->Right;        // K2 at the top of the return line
    Icon* corner = WalkToEnd(w, dDown);
    Icon* end = corner->Left;  // the returning lane's end
    SelectEntry(end->Up);
    QString message;
    Icon* p = SpliceAtEntryPoint(ed_, MenuItem::InsertPeriod, &message);
    if (!p) return Refused(*periodItem, QStringLiteral("добавить в цикл \"Период\""));
    if (!Settle(*periodItem)) return false;
    if (!DressPeriod(p, *periodItem)) return false;
  }
  return true;
}

bool Builder::Lanes(const Item& item, const std::vector<const Item*>& cases, Icon* first, Icon* returning) {
  const int n = int(cases.size());
  // Into which lane each Case joins, and where: from the "слияние" lines, or
  // the plain form when there are none.
  std::vector<int> parent(size_t(n), -1);
  std::vector<std::vector<std::pair<size_t, int>>> joins{size_t(n)};  // (child index, Case) in lane order
  // A lane ending in an endless loop joins nowhere.
  std::vector<bool> endless(size_t(n), false);
  for (int k = 1; k < n; ++k) endless[size_t(k)] = EndsEndless(cases[size_t(k)]->children);
  bool any = false;
  for (int k = 0; k < n; ++k)
    for (size_t i = 0; i < cases[size_t(k)]->children.size(); ++i) {
      const Item& c = cases[size_t(k)]->children[i];
      if (c.word != Word::Merge) continue;
      any = true;
      const int j = c.number - 1;
      if (j <= k || j >= n)
        return Fail(c, QStringLiteral("с ветвью сливаются только Варианты правее: ожидается номер Варианта от %1 до %2")
                           .arg(k + 2)
                           .arg(n),
                    c.numberColumn);
      if (parent[size_t(j)] >= 0) return Fail(c, QStringLiteral("ветвь Варианта %1 сливается дважды").arg(j + 1), c.numberColumn);
      if (endless[size_t(j)])
        return Fail(c, QStringLiteral("ветвь Варианта %1 кончается \"Бесконечный цикл\" и ни с чем не сливается").arg(j + 1),
                    c.numberColumn);
      parent[size_t(j)] = k;
      joins[size_t(k)].push_back({i, j});
    }
  int returnRoot = -1;
  if (!any) {
    // The plain form.
    for (int j = 1; j < n; ++j) {
      if ((returning && j == n - 1) || endless[size_t(j)]) continue;
      parent[size_t(j)] = 0;
      joins[0].push_back({cases[0]->children.size(), j});
    }
    if (returning) returnRoot = n - 1;
  } else {
    for (int j = 1; j < n; ++j)
      if (parent[size_t(j)] < 0 && !endless[size_t(j)]) {
        if (returning && returnRoot < 0) {
          returnRoot = j;
          continue;
        }
        return Fail(*cases[size_t(j)], returning ? QStringLiteral("ветвь этого Варианта не сливается и не возвращается (возвращается только одна ветвь)")
                                                 : QStringLiteral("ветвь этого Варианта ни с чем не сливается: ожидается \"слияние %1\" в ветви левее").arg(j + 1));
      }
    if (returning && returnRoot < 0) return Fail(item, QStringLiteral("не осталось ветви Варианта для возврата ко входу цикла"));
  }
  // A lane joining nowhere is built joining the lane left of it at its top,
  // where the lanes right of that one stand in the bar (the first lane, with
  // no other lane joining it, at its end, as the atom's second Case); the
  // endless loop's lower exit takes that junction away again.
  std::vector<bool> unseen(size_t(n), false);  // joins with no "слияние" line
  for (int j = 1; j < n; ++j) {
    if (!endless[size_t(j)] || parent[size_t(j)] >= 0 || (returning && j == returnRoot)) continue;
    const int p = j - 1;
    parent[size_t(j)] = p;
    unseen[size_t(j)] = true;
    auto& js = joins[size_t(p)];
    if (p == 0 && js.empty() && !returning)
      js.push_back({cases[0]->children.size(), j});
    else
      js.insert(js.begin(), {FirstNonNote(*cases[size_t(p)]), j});
  }
  // The order of the bar follows from the joins: each lane's joins, top
  // down, stand right of it one after another with their own ones.
  std::vector<int> order;
  std::function<void(int)> pre = [&](int k) {
    order.push_back(k);
    for (const auto& jn : joins[size_t(k)]) pre(jn.second);
  };
  pre(0);
  if (returnRoot >= 0) pre(returnRoot);
  for (int k = 0; k < n; ++k)
    if (order[size_t(k)] != k)
      return Fail(*cases[size_t(order[size_t(k)])], QStringLiteral("ветви пересеклись бы: здесь стоит Вариант %1, а по слияниям его место %2-е")
                                                      .arg(order[size_t(k)] + 1)
                                                      .arg(k + 1));
  // Build: a lane's joins are attached right of its Case from the lowest up,
  // the atom's second Case being the first lane's lowest join (a switch) or
  // the returning lane (a switching loop).
  std::vector<Icon*> icon(size_t(n), nullptr);
  std::vector<Icon*> junction(size_t(n), nullptr);
  std::vector<Icon*> laneEnd(size_t(n), nullptr);
  icon[0] = first;
  Icon* atomSecond = first->Up->Right->Down;
  std::function<bool(int)> attach = [&](int k) -> bool {
    auto& js = joins[size_t(k)];
    for (auto it = js.rbegin(); it != js.rend(); ++it) {
      const int j = it->second;
      if (k == 0 && it == js.rbegin() && !returning) {
        icon[size_t(j)] = atomSecond;
      } else {
        SelectIcon(icon[size_t(k)]);
        QString message;
        icon[size_t(j)] = SpliceAttached(ed_, AttachKind::CaseRight, &message);
        if (!icon[size_t(j)]) return Refused(*cases[size_t(j)], QStringLiteral("добавить Вариант"));
        if (!Settle(*cases[size_t(j)])) return false;
      }
      laneEnd[size_t(j)] = icon[size_t(j)]->Down;
      junction[size_t(j)] = laneEnd[size_t(j)]->Left;
    }
    for (auto it = js.begin(); it != js.end(); ++it)
      if (!attach(it->second)) return false;
    return true;
  };
  if (returning) {
    icon[size_t(returnRoot)] = atomSecond;
    laneEnd[size_t(returnRoot)] = atomSecond->Down;
  }
  if (!attach(0)) return false;
  if (returnRoot >= 0 && !attach(returnRoot)) return false;
  // The texts, then the contents of each lane between its junctions.
  for (int k = 0; k < n; ++k) {
    const Item& c = *cases[size_t(k)];
    if (!Dress(icon[size_t(k)], c)) return false;
    size_t from = FirstNonNote(c);
    Icon* anchor = icon[size_t(k)];
    for (const auto& [at, j] : joins[size_t(k)]) {
      for (size_t i = from; i < at; ++i)
        if (c.children[i].word == Word::Merge || IsNoteLine(c.children[i]))
          return Fail(c.children[i], QStringLiteral("ожидается икона"));
      if (!Sequence(c.children, from, at, anchor, junction[size_t(j)])) return false;
      anchor = junction[size_t(j)];
      from = at < c.children.size() && !unseen[size_t(j)] ? at + 1 : at;
    }
    if (from < c.children.size()) {
      if (k == 0)
        return Fail(c.children[from], QStringLiteral("ветвь первого Варианта кончается последним \"слияние\"; что дальше, стоит "
                                                     "после переключателя, уровнем выше"));
      if (!Sequence(c.children, from, c.children.size(), anchor, laneEnd[size_t(k)])) return false;
    }
  }
  return true;
}

bool Builder::Silhouette(const Item& item) {
  size_t k = FirstNonNote(item);
  Icon* head = ed_.selection.SelIcon;
  if (k >= item.children.size() || item.children[k].word != Word::Header)
    return Fail(item, QStringLiteral("первым под \"Силуэт\" ожидается \"Заголовок\""));
  if (!Dress(head, item.children[k])) return false;
  ++k;
  std::vector<const Item*> branches;
  for (; k < item.children.size(); ++k) {
    if (item.children[k].word != Word::Branch)
      return Fail(item.children[k], QStringLiteral("под \"Силуэт\" ожидается \"Ветка\""));
    branches.push_back(&item.children[k]);
  }
  // Without End the last Branch ends with an Address too: the Branch of End
  // is built after it and deleted with its End at the end.
  endlessBranches_ = !branches.empty() && !branches.back()->children.empty() &&
                     (branches.back()->children.back().word == Word::Address || EndsEndless(branches.back()->children));
  const size_t made = branches.size() + (endlessBranches_ ? 1 : 0);
  if (made < 2) return Fail(item, QStringLiteral("под \"Силуэт\" ожидаются не меньше двух \"Ветка\""));
  Icon* t1 = head->Down;
  Icon* b1 = t1->Down;
  Icon* last = t1->Right->Down;
  branches_ = {b1};
  for (size_t i = 1; i + 1 < made; ++i) {
    SelectIcon(branches_.back());
    QString message;
    Icon* b = SpliceAttached(ed_, AttachKind::BranchRight, &message);
    if (!b) return Refused(*branches[std::min(i, branches.size() - 1)], QStringLiteral("добавить Ветку"));
    if (!Settle(*branches[std::min(i, branches.size() - 1)])) return false;
    branches_.push_back(b);
  }
  branches_.push_back(last);
  for (size_t i = 0; i < branches.size(); ++i) {
    const Item& b = *branches[i];
    Icon* branch = branches_[i];
    if (!Dress(branch, b)) return false;
    size_t from = FirstNonNote(b);
    if (from < b.children.size() && b.children[from].word == Word::Header) {
      SelectIcon(branch);
      QString message;
      Icon* h = SpliceAttached(ed_, AttachKind::BranchEntry, &message);
      if (!h) return Refused(b.children[from], QStringLiteral("добавить Ветке дополнительный вход"));
      if (!Settle(b.children[from])) return false;
      if (!Dress(h, b.children[from])) return false;
      ++from;
    }
    const bool final = i + 1 == made;
    const Word endWord = final ? Word::End : Word::Address;
    // A Branch whose line ends in an endless loop: its Address goes with the
    // loop's lower exit.
    const bool endless = !final && EndsEndless(b.children);
    if (!endless && (from >= b.children.size() || b.children.back().word != endWord))
      return Fail(b, final ? QStringLiteral("последним в последней \"Ветке\" ожидается \"Конец\" или \"Адрес\"")
                           : QStringLiteral("последним в \"Ветке\", кроме последней, ожидается \"Адрес\" или "
                                            "\"Бесконечный цикл\""));
    Icon* end = WalkToEnd(branch, dDown);
    if (!final) end = end->Up;  // the Address above its node on the bottom line
    if (endless) {
      if (b.children.back().word == Word::Endless) scaffold_ = &b.children.back();
      if (!Sequence(b.children, from, b.children.size(), branch, end)) return false;
      continue;
    }
    const Item& endItem = b.children.back();
    if (!Dress(end, endItem)) return false;
    if (endItem.word == Word::Address) {
      if (!endItem.texts.empty()) addressTexts_.push_back({end, ToComma(endItem.texts[0])});
      if (endItem.hasNumber) {
        if (endItem.number > int(branches.size()))
          return Fail(endItem, QStringLiteral("нет Ветки %1: их в \"Силуэте\" %2").arg(endItem.number).arg(branches.size()),
                      endItem.numberColumn);
        jumps_.push_back({end, endItem.number, &endItem});
      }
    }
    if (!Sequence(b.children, from, b.children.size() - 1, branch, end)) return false;
  }
  return true;
}

bool Builder::SheetLines(const Item& item) {
  Sheet* sheet = ed_.doc.CurrentSheet.get();
  if (!sheet) return Fail(item, QStringLiteral("нет открытого листа"));
  for (const Item& c : item.children) {
    if (c.word == Word::Font && c.children.empty()) {
      // The graphics font as the sheet file writes it.
      // The name is all before the last four commas.
      QStringList items = c.texts[0].split(QLatin1Char(','));
      if (items.size() > 5) items = QStringList{items.mid(0, items.size() - 4).join(QLatin1Char(','))} + items.mid(items.size() - 4);
      QFont font = ed_.doc.DefaultFont;
      int charset = 204, pitch = 0;
      if (items.size() < 5 || !TextToFont(EncodeCommaList(items), font, &charset, &pitch))
        return Fail(c, QStringLiteral("ожидается шрифт в виде \"имя,набор знаков,размер,начертание,шаг\""),
                    c.textColumns[0]);
      // On an empty sheet the font is set as a sheet file sets it; icons
      // already there are measured anew by the font command.
      if (ed_.doc.IconList.empty())
        ApplyGraphicsFont(ed_, font);
      else if (!ChangeGraphicsFont(ed_, font))
        return Refused(c, QStringLiteral("установить шрифт"));
      ed_.doc.GraphicsCharset = charset;
      ed_.doc.GraphicsPitch = pitch;
      continue;
    }
    if ((!IsNoteWord(c.word) && c.word != Word::Footers) || c.word == Word::Ident || !c.children.empty())
      return Fail(c, QStringLiteral("под \"Лист\" ожидаются \"алгоритмическое\", \"управленческое\", "
                                    "\"программный код\", \"колонтитулы\" и \"шрифт\""));
    QString* f = c.word == Word::AlgNote    ? &sheet->AlgNote
                 : c.word == Word::MgmtNote ? &sheet->MgmtNote
                 : c.word == Word::CodeNote ? &sheet->CodeNote
                                            : &sheet->Footers;
    *f = ToComma(c.texts[0]);
  }
  return true;
}

bool Builder::ResolveAssemblyItems() {
  const AssemblyObjects objects(ed_.doc);
  for (PendingAssembly& a : pendingAssemblies_) {
    for (const Reference& r : a.references) {
      const auto it = labelled_.find(r.label);
      if (it == labelled_.end()) {
        error_->line = r.line;
        error_->column = r.column;
        error_->what = QStringLiteral("нет иконы или схемы с меткой \"№%1\"").arg(r.label);
        return false;
      }
      a.entries[r.entry] = AssemblyItemText({it->second, r.selector});
    }
    if (Icon* e = objects.IconById(a.icon)) e->AssemblyData = EncodeCommaList(a.entries);
  }
  pendingAssemblies_.clear();
  // A number in quotes named nothing where the text was written; should it
  // name an icon or scheme built here, it becomes a number naming nothing:
  // the identifier after the largest in the sheet, with its digit.
  uint32_t largest = 0;
  for (const auto& e : ed_.doc.IconList) largest = std::max(largest, e->Id);
  for (const auto& s : ed_.doc.SchemeList) largest = std::max(largest, s->Id);
  for (const auto& [id, quoted] : quotedItems_) {
    Icon* e = objects.IconById(id);
    if (!e) continue;
    QStringList entries = DecodeCommaList(e->AssemblyData);
    bool changed = false;
    for (int i : quoted) {
      AssemblyItem item;
      if (i >= entries.size() || !ParseAssemblyItem(entries[i], &item) || item.id == 0) continue;
      if (!objects.SchemeById(item.id) && !objects.IconById(item.id)) continue;
      entries[i] = AssemblyItemText({largest + 1, item.selector});
      changed = true;
    }
    if (changed) e->AssemblyData = EncodeCommaList(entries);
  }
  quotedItems_.clear();
  return true;
}

bool Builder::PlaceIcons(const Item& layout) {
  const std::vector<Icon*> order = WalkOrder(ed_.doc, scheme_);
  if (order.size() != layout.children.size())
    return Fail(layout, QStringLiteral("мест в раскладке: %1, а икон в схеме: %2").arg(layout.children.size()).arg(order.size()));
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]->Kind != layout.children[i].number)
      return Fail(layout.children[i], QStringLiteral("на этом месте раскладки ожидается \"%1\"").arg(IconKindName(order[i]->Kind)));
  // The layout starts from the positions given and keeps them.
  const int left = scheme_->BoundLeft, top = scheme_->BoundTop;
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->X = left + layout.children[i].x;
    order[i]->Y = top + layout.children[i].y;
  }
  if (!Report(ed_, LayOutScheme(ed_, scheme_, false))) return Fail(layout, QStringLiteral("раскладка схемы не удалась"));
  return true;
}

bool Builder::Scheme(const Item& whole) {
  // "раскладка", last under the scheme, holds the positions of its icons.
  const Item* layout = nullptr;
  Item stripped;
  if (!whole.children.empty() && whole.children.back().word == Word::Layout) {
    stripped = whole;
    stripped.children.pop_back();
    layout = &whole.children.back();
  }
  const Item& item = layout ? stripped : whole;
  ed_.selection.SelKind = selSheet;
  ed_.selection.ClickX = item.hasPlace ? item.x : 0;
  ed_.selection.ClickY = item.hasPlace ? item.y : 0;
  const MenuItem menu = item.word == Word::Primitive    ? MenuItem::InsertPrimitive
                        : item.word == Word::Silhouette ? MenuItem::InsertSilhouette
                                                        : MenuItem::InsertGnome;
  // The template with its first layout and copy, as the context menu inserts it.
  iconsBefore_ = ed_.doc.IconList.size();
  unsettled_ = 0;
  scheme_ = InsertScheme(ed_, menu);
  if (!scheme_) return Refused(item, QStringLiteral("вставить схему"));
  size_t used = 0;
  if (!Notes(item, nullptr, &scheme_->AlgNote, &scheme_->MgmtNote, &scheme_->CodeNote, &used)) return false;
  for (size_t i = used; i < item.children.size(); ++i)
    if (IsNoteLine(item.children[i]))
      return Fail(item.children[i], QStringLiteral("примечания схемы стоят первыми под ней"));
  Icon* head = ed_.selection.SelIcon;
  const size_t from = used;
  jumps_.clear();
  addressTexts_.clear();
  deferred_.clear();
  // The side notes are keyed by the items of this scheme alone: those of the
  // scheme before were freed, and a new item may stand at an old one's address.
  sideNotes_.clear();
  endless_ = nullptr;
  endlessBranches_ = false;
  bottomDeletions_.clear();
  bool deleteEnd = false;
  if (item.word == Word::Primitive) {
    const auto& c = item.children;
    if (from >= c.size() || c[from].word != Word::Header)
      return Fail(from < c.size() ? c[from] : item, QStringLiteral("первым под \"Примитив\" ожидается \"Заголовок\""));
    if (c.size() - from >= 2 && c.back().word == Word::Endless) {
      // An endless loop instead of End: the loop goes above the template's
      // End, which is then deleted as "Икона: удалить" deletes it.
      endless_ = &c.back();
      if (!Dress(head, c[from]) || !Sequence(c, from + 1, c.size(), head, head->Down)) return false;
      deleteEnd = true;
    } else {
      if (c.back().word != Word::End || c.size() - from < 2)
        return Fail(c.back(), QStringLiteral("последним под \"Примитив\" ожидается \"Конец\" или \"Бесконечный цикл\""));
      if (!Dress(head, c[from]) || !Dress(head->Down, c.back())) return false;
      if (!Sequence(c, from + 1, c.size() - 1, head, head->Down)) return false;
    }
  } else if (item.word == Word::Silhouette) {
    if (!Silhouette(item)) return false;
  } else {
    // The template's Comment stands first; it stays when the text begins
    // with one, else the items go above it and it is deleted.
    const auto& c = item.children;
    if (from >= c.size()) return Fail(item, QStringLiteral("под \"Гном\" ожидается хотя бы одна икона"));
    Icon* comment = head;
    Icon* bottom = comment->Down;
    if (c[from].word == Word::Comment) {
      if (!Dress(comment, c[from]) || !Sequence(c, from + 1, c.size(), comment, bottom)) return false;
    } else {
      if (!Sequence(c, from, c.size(), comment->Up, comment)) return false;
      SelectIcon(comment);
      if (!DeleteSelectedIcon(ed_, false)) return Refused(c[from], QStringLiteral("убрать Комментарий шаблона"));
    }
  }
  if (!AttachDeferred()) return false;
  // The endless loops' Questions, in the order of the text. In a Silhouette
  // after its End: that needs the Addresses the loops may take along.
  auto cutLines = [&]() {
    for (const Deletion& d : bottomDeletions_) {
      SelectIcon(d.question);
      if (!DeleteSelectedIcon(ed_, d.bottomExit))
        return Refused(*d.item, d.bottomExit ? QStringLiteral("удалить Вопрос цикла с нижним выходом")
                                             : QStringLiteral("удалить Вопрос развилки с правым выходом"));
      scheme_ = ed_.selection.SelScheme;
    }
    bottomDeletions_.clear();
    return true;
  };
  if (item.word != Word::Silhouette && !cutLines()) return false;
  if (deleteEnd) {
    Icon* end = nullptr;
    for (Icon* e : ed_.doc.SchemeIcons(scheme_))
      if (e->Kind == ikEnd) end = e;
    SelectIcon(end);
    if (!end || !DeleteSelectedIcon(ed_, false)) return Refused(*endless_, QStringLiteral("удалить Конец под циклом"));
    scheme_ = ed_.selection.SelScheme;
  }
  // One layout for the whole scheme, then the Addresses' Branches picked
  // where they stand, as the two clicks of "Адрес: выбрать ветку" do.
  if (!Report(ed_, LayOutScheme(ed_, scheme_, false))) return Fail(item, QStringLiteral("раскладка схемы не удалась"));
  for (const Jump& j : jumps_) {
    Icon* b = branches_[size_t(j.branch - 1)];
    SelectIcon(j.address);
    ed_.edit.PendingPick = PickCommand::BranchForAddress;
    ed_.edit.PickOrigin = j.address;
    ed_.selection.ClickX = b->X;
    ed_.selection.ClickY = b->Y;
    if (!PickBranchForAddress(ed_, b)) return Refused(*j.item, QStringLiteral("выбрать Ветку для Адреса"));
  }
  if (item.word == Word::Silhouette && endlessBranches_) {
    // End goes only while a Branch loop stands (an Address jumping back). One
    // that went after the End did is made for the deletion: a Branch added
    // for it, its Address jumping to it, deleted again after End.
    bool loop = false;
    for (const Icon* b : branches_) loop = loop || b->LoopMark;
    Icon* scaffold = nullptr;
    if (!loop && branches_.size() >= 2) {
      SelectIcon(branches_[branches_.size() - 2]);
      QString message;
      scaffold = SpliceAttached(ed_, AttachKind::BranchRight, &message);
      if (!scaffold || !Report(ed_, LayOutScheme(ed_, scheme_, false)))
        return Refused(item.children.back(), QStringLiteral("добавить Ветку"));
      Icon* a = WalkToEnd(scaffold, dDown)->Up;
      SelectIcon(a);
      ed_.edit.PendingPick = PickCommand::BranchForAddress;
      ed_.edit.PickOrigin = a;
      ed_.selection.ClickX = scaffold->X;
      ed_.selection.ClickY = scaffold->Y;
      if (!PickBranchForAddress(ed_, scaffold)) return Refused(item.children.back(), QStringLiteral("выбрать Ветку для Адреса"));
    }
    SelectIcon(WalkToEnd(branches_.back(), dDown));
    if (!DeleteSelectedIcon(ed_, false))
      return Refused(item.children.back(), QStringLiteral("удалить Конец и его Ветку"));
    scheme_ = ed_.selection.SelScheme;
    if (scaffold) {
      SelectIcon(scaffold);
      if (!DeleteSelectedIcon(ed_, false)) return Refused(item.children.back(), QStringLiteral("удалить Ветку"));
      scheme_ = ed_.selection.SelScheme;
    }
  }
  if (!cutLines()) return false;
  for (const auto& [a, text] : addressTexts_) StoreIconText(ed_, a, true, text);
  if (!jumps_.empty() || !addressTexts_.empty())
    if (!Report(ed_, LayOutScheme(ed_, scheme_, false))) return Fail(item, QStringLiteral("раскладка схемы не удалась"));
  if (item.framed) {
    ed_.selection.SelKind = selScheme;
    ed_.selection.SelScheme = scheme_;
    if (!ToggleSchemeFrame(ed_)) return Refused(item, QStringLiteral("обвести схему рамкой"));
  }
  if (item.function) {
    Icon* h = nullptr;
    for (Icon* e : ed_.doc.SchemeIcons(scheme_))
      if (e->SchemeHead && !h) h = e;
    if (!h || h->Kind != ikHeader) return Fail(item, QStringLiteral("функцией бывает только схема с Заголовком"));
    SelectIcon(h);
    if (!ToggleProcedureFunction(ed_)) return Refused(item, QStringLiteral("сделать заголовок функцией"));
  }
  if (layout && !PlaceIcons(*layout)) return false;
  if (!Label(item, scheme_->Id)) return false;
  MoveSchemeTo(ed_.doc, scheme_, item.hasPlace ? item.x : scheme_->BoundLeft, item.hasPlace ? item.y : scheme_->BoundTop);
  return true;
}

}  // namespace

namespace {

// An icon's kind, place relative to its scheme's top-left corner and width,
// in the order of the walk: what a scheme built from its text must repeat.
struct Placed {
  int kind, x, y, left, right;
  bool operator==(const Placed& o) const {
    return kind == o.kind && x == o.x && y == o.y && left == o.left && right == o.right;
  }
  bool operator!=(const Placed& o) const { return !(*this == o); }
};

std::vector<Placed> Places(const SheetDocument& doc, const vlm::Scheme* s) {
  std::vector<Placed> out;
  for (const Icon* e : WalkOrder(doc, s))
    out.push_back({e->Kind, e->X - s->BoundLeft, e->Y - s->BoundTop, e->DxLeft, e->DxRight});
  return out;
}

// Every scheme of the sheet the outline text builds, in a scratch sheet whose
// copies go into a folder of their own; empty when the text does not build.
std::vector<std::vector<Placed>> BuildSheetPlaces(const Editor& ed, const QString& text) {
  std::vector<std::vector<Placed>> out;
  SilentHost host;
  Editor fresh(&host, &ed.measurer());
  QTemporaryDir folder;
  if (folder.isValid() && QDir(folder.path()).mkdir(QStringLiteral("TMP"))) {
    fresh.places.ProgramDir = folder.path();
    CreateSheet(fresh);
    OutlineError error;
    if (BuildFromOutline(fresh, text, &error)) {
      const SheetDocument::SchemeIconsIndexHold index(fresh.doc);
      for (const auto& s : fresh.doc.SchemeList) out.push_back(Places(fresh.doc, s.get()));
    }
  }
  ApplyGraphicsFont(fresh, ed.doc.GraphicsFont);  // the measurer is shared
  return out;
}

// The one scheme the text builds; empty when it does not build.
std::vector<Placed> BuildPlaces(const Editor& ed, const QString& text) {
  std::vector<std::vector<Placed>> all = BuildSheetPlaces(ed, text);
  return all.size() == 1 ? std::move(all.front()) : std::vector<Placed>();
}

}  // namespace

bool WriteOutline(const Editor& ed, bool notes, QString* text, QString* why) {
  text->clear();
  // The sheet's own lines, only when it has any: its notes (with `notes`)
  // and its header and footer lines.
  if (const Sheet* sheet = ed.doc.CurrentSheet.get()) {
    QString lines;
    const std::pair<Word, const QString*> own[] = {{Word::AlgNote, &sheet->AlgNote},
                                                   {Word::MgmtNote, &sheet->MgmtNote},
                                                   {Word::CodeNote, &sheet->CodeNote},
                                                   {Word::Footers, &sheet->Footers}};
    for (const auto& [w, t] : own)
      if ((notes || w == Word::Footers) && !DecodeCommaList(*t).join(QString()).isEmpty())
        lines += QStringLiteral("  ") + WordText(w) + QLatin1Char(' ') + Quote(*t) + QLatin1Char('\n');
    // The graphics font, in the form of the sheet file, when it is not the
    // one a new sheet starts with.
    // Its items are joined by bare commas: "DejaVu Sans,204,12,1,0".
    const QString font = FontToText(ed.doc.GraphicsFont, ed.doc.GraphicsCharset, ed.doc.GraphicsPitch);
    if (font != FontToText(SheetDocument().DefaultFont, 204, 0))
      lines += QStringLiteral("  ") + WordText(Word::Font) + QLatin1Char(' ') +
               Quote(EncodeCommaList({DecodeCommaList(font).join(QLatin1Char(','))})) + QLatin1Char('\n');
    if (!lines.isEmpty()) *text = WordText(Word::Sheet) + QLatin1Char('\n') + lines + (ed.doc.SchemeList.empty() ? "" : "\n");
  }
  // The objects the assembly items name (the assembly lines are written
  // with the notes). Their labels are numbered in the order of the text, so
  // a sheet with any is written twice: the first time finds the order.
  const AssemblyObjects objects(ed.doc);
  Labels labels;
  if (notes)
    for (const auto& e : ed.doc.IconList) {
      if (e->Kind != ikTextAssembly) continue;
      const QStringList entries = DecodeCommaList(e->AssemblyData);
      AssemblyItem item;
      for (int i = kFirstAssemblyItem; i < entries.size(); ++i)
        if (ParseAssemblyItem(entries[i], &item))
          if (const void* o = ItemTarget(objects, item)) labels.wanted.insert(o);
    }
  std::vector<QString> schemes;
  for (int pass = labels.wanted.empty() ? 1 : 0; pass < 2; ++pass) {
    schemes.clear();
    for (size_t i = 0; i < ed.doc.SchemeList.size(); ++i) {
      Writer w(ed, notes, &labels, &objects);
      if (!w.Scheme(ed.doc.SchemeList[i].get())) {
        *why = QStringLiteral("схема %1: %2").arg(ed.doc.SchemeList[i]->Id).arg(w.why);
        return false;
      }
      schemes.push_back(w.out);
    }
  }
  // The layout starts every change from the positions the last one left, so
  // a chart edited in another order than its text can stand elsewhere than
  // the same chart built from the text. The text is built afresh in a scratch
  // sheet; a scheme that stands otherwise there gets "раскладка", the places
  // of its icons relative to its top-left corner.
  QString plain = *text;
  for (size_t i = 0; i < schemes.size(); ++i) plain += (i > 0 ? QStringLiteral("\n") : QString()) + schemes[i];
  std::vector<bool> differs(schemes.size(), true);
  if (labels.wanted.empty()) {
    // Without labels no scheme's text refers to another: each scheme is built
    // from the sheet's lines and its own text in a scratch sheet of its own,
    // as it would be built among the others, so the work grows with the
    // schemes, not with their square. Its place on the sheet, in its first
    // line, moves it as a whole: it is built at the sheet's corner, and a
    // text met before, wherever it stood, is not built again.
    std::unordered_map<QString, std::vector<Placed>> built;
    for (size_t i = 0; i < schemes.size(); ++i) {
      const vlm::Scheme* s = ed.doc.SchemeList[i].get();
      const QString place = QStringLiteral(" (%1, %2)").arg(s->BoundLeft).arg(s->BoundTop);
      QString key = schemes[i];
      const qsizetype at = key.indexOf(place);
      if (at >= 0 && at < key.indexOf(QLatin1Char('\n'))) key.replace(at, place.size(), QStringLiteral(" (0, 0)"));
      auto it = built.find(key);
      if (it == built.end()) it = built.emplace(key, BuildPlaces(ed, *text + key)).first;
      differs[i] = it->second != Places(ed.doc, s);
    }
  } else {
    const std::vector<std::vector<Placed>> fresh = BuildSheetPlaces(ed, plain);
    for (size_t i = 0; i < schemes.size() && fresh.size() == schemes.size(); ++i)
      differs[i] = fresh[i] != Places(ed.doc, ed.doc.SchemeList[i].get());
  }
  for (size_t i = 0; i < schemes.size(); ++i) {
    if (i > 0) *text += QLatin1Char('\n');
    *text += schemes[i];
    if (!differs[i]) continue;
    const vlm::Scheme* s = ed.doc.SchemeList[i].get();
    *text += QStringLiteral("  ") + WordText(Word::Layout) + QLatin1Char('\n');
    for (const Icon* e : WalkOrder(ed.doc, s))
      *text += QStringLiteral("    %1 (%2, %3)\n").arg(IconKindName(e->Kind)).arg(e->X - s->BoundLeft).arg(e->Y - s->BoundTop);
  }
  return true;
}

QString OutlineError::Text() const {
  if (line <= 0) return what;
  return QStringLiteral("Строка %1, столбец %2: %3").arg(line).arg(column).arg(what);
}

bool BuildFromOutline(Editor& ed, const QString& text, OutlineError* error) {
  std::vector<Item> schemes;
  Parser parser(error);
  if (!parser.Parse(text, &schemes)) return false;
  Builder builder(ed, error);
  for (const Item& s : schemes)
    if (!(s.word == Word::Sheet ? builder.SheetLines(s) : builder.Scheme(s))) return false;
  if (!builder.ResolveAssemblyItems()) return false;
  ed.selection.SelKind = selSheet;
  ed.selection.SelIcon = nullptr;
  ed.selection.SelScheme = nullptr;
  return true;
}

QString OutlineFileName(const QString& sheetPath) {
  const QFileInfo info(sheetPath);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".txt"));
}

bool SaveSheetOutline(Editor& ed) {
  if (!ed.doc.CurrentSheet) return false;
  const QString name = OutlineFileName(QFileInfo(ed.doc.CurrentSheet->FileName).absoluteFilePath());
  QString text, why;
  // Every scheme's icons from one walk of the list.
  const SheetDocument::SchemeIconsIndexHold index(ed.doc);
  if (!WriteOutline(ed, true, &text, &why)) {
    ed.host().ShowMessage(QStringLiteral("Текст листа не составлен: ") + why);
    return false;
  }
  const WriteResult r = SafeWriteFile(name, text.toUtf8());
  if (!r.written()) {
    ed.host().ShowMessage(QStringLiteral("Текст листа не сохранен в файле: ") + name);
    return false;
  }
  ed.host().SetStatus(1, QStringLiteral(" Текст листа сохранен в файле: ") + name);
  return true;
}

}  // namespace vlm
