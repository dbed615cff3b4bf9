// The outline of a sheet and the sheet built back from it: each construct's
// text, the reader's errors with their lines, and the round trip (kinds,
// links, texts and layout; identifiers are renumbered) on random charts built
// by the editing commands and on the sheets of the fixtures and edit folders.
#include <gtest/gtest.h>
#include "LayoutReference.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <iostream>
#include <map>
#include <random>

#include "ChartBuilders.h"
#include "EditFixture.h"
#include "LayoutChecks.h"
#include "commands/Attach.h"
#include "commands/Deletion.h"
#include "commands/Operations.h"
#include "commands/Outline.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "commands/SizingCommands.h"
#include "commands/StyleCommands.h"
#include "commands/TextWindow.h"
#include "geometry/Layout.h"
#include "geometry/SchemeBounds.h"
#include "model/AssemblyItems.h"
#include "model/CommaList.h"
#include "store/SheetFile.h"
#include "commands/Reports.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// A decoded list holding one empty string is cleared, so an empty text and no text print the same
// in a signature.
QStringList Texts(const QString& comma) {
  QStringList t = DecodeCommaList(comma);
  if (t == QStringList{QString()}) t.clear();
  return t;
}

// The start of a scheme's walk: the title Header, the Header of a
// Primitive, the top node of a Gnome.
const Icon* StartOf(const Editor& ed, const Scheme* s) {
  // Checks run per icon in the scheme's order, each only for its own scheme kind: a Gnome starts
  // at a node with a Down but no Up, a Primitive at a header with no Up, a Silhouette at a header
  // from which Down, Left and Down again lead to a node.
  for (const Icon* e : ed.doc.SchemeIcons(s)) {
    if (s->Kind == skGnome && e->Kind == ikNode && !e->Up && e->Down) return e;
    if (s->Kind == skPrimitive && e->Kind == ikHeader && !e->Up) return e;
    if (s->Kind == skSilhouette && e->Kind == ikHeader && e->Down && e->Down->Left && e->Down->Left->Down &&
        e->Down->Left->Down->Kind == ikNode)
      return e;
  }
  // A Silhouette whose return line went with its Branches' lines.
  for (const Icon* e : ed.doc.SchemeIcons(s))
    if (s->Kind == skSilhouette && e->Kind == ikHeader && !e->Up && e->Down && !e->Down->Left && e->Down->Down &&
        e->Down->Down->Kind == ikBranch)
      return e;
  // With no start Walk reaches nothing, and the signature shows zero icons reached against the
  // scheme's icon count.
  return nullptr;
}

// The icons of a scheme in the order a walk along their links meets them.
std::vector<const Icon*> Walk(const Editor& ed, const Scheme* s, std::map<const Icon*, int>* numbers = nullptr) {
  // Breadth-first: each icon gets the next number when first met, and from each the four links are
  // followed in direction order 0 to 3 and then its Jump, so the numbering depends only on the
  // chart's shape, not on identifiers or list order.
  std::map<const Icon*, int> number;
  std::vector<const Icon*> order;
  auto reach = [&](const Icon* e) {
    if (e && !number.count(e)) {
      number[e] = int(order.size());
      order.push_back(e);
    }
  };
  // A null start adds nothing, so the loop below runs zero times.
  reach(StartOf(ed, s));
  for (size_t i = 0; i < order.size(); ++i) {
    for (int d = 0; d < 4; ++d) reach(order[i]->Link(d));
    reach(order[i]->Jump);
  }
  // Every icon linked from a reached icon is itself reached, so the map holds a number for every
  // link target of the icons in order.
  if (numbers) *numbers = number;
  return order;
}

// The assembly line with its items told by what they name (the scheme's place
// in the sheet and the icon's in the walk), not by the identifiers.
QString AssemblyTargets(const Editor& ed, const Icon* e) {
  QStringList entries = DecodeCommaList(e->AssemblyData);
  const AssemblyObjects objects(ed.doc);
  // Entries before kFirstAssemblyItem, and those that don't parse or carry id 0, stay as their
  // written text.
  for (int i = kFirstAssemblyItem; i < entries.size(); ++i) {
    AssemblyItem item;
    if (!ParseAssemblyItem(entries[i], &item) || item.id == 0) continue;
    if (const Scheme* s = objects.SchemeById(item.id)) {
      // A scheme is told by its index in the sheet and an icon by its scheme's index and its place
      // in that scheme's walk, each with the item's selector, so the text survives renumbering; an
      // icon the walk misses gets the walk's length as its place.
      entries[i] = QStringLiteral("scheme %1/%2").arg(ed.doc.SchemeIndex(s)).arg(item.selector);
    } else if (const Icon* t = objects.IconById(item.id)) {
      const std::vector<const Icon*> walk = Walk(ed, t->Owner);
      entries[i] = QStringLiteral("icon %1:%2/%3")
                       .arg(ed.doc.SchemeIndex(t->Owner))
                       .arg(std::find(walk.begin(), walk.end(), t) - walk.begin())
                       .arg(item.selector);
    } else {
      // Any id naming neither an icon nor a scheme prints as "nothing", whatever its number.
      entries[i] = QStringLiteral("nothing");
    }
  }
  return entries.join(QLatin1Char('|'));
}

// Everything of a scheme that must survive the round trip, with the icons
// numbered in the order a walk along their links meets them.
std::string Signature(const Editor& ed, const Scheme* s, bool places) {
  std::map<const Icon*, int> number;
  const std::vector<const Icon*> order = Walk(ed, s, &number);
  // With places false the positions and the scheme's width and height print as 0 while its left
  // and top still print; every caller here passes true. The icon count and the reached count sit
  // side by side, so icons the walk misses show up as a difference even though they get no line.
  QString out = QStringLiteral("scheme %1 at %2,%3 size %4x%5 frame %6 function %7 icons %8 reached %9\n")
                    .arg(s->Kind)
                    .arg(s->BoundLeft)
                    .arg(s->BoundTop)
                    .arg(places ? s->BoundRight - s->BoundLeft : 0)
                    .arg(places ? s->BoundBottom - s->BoundTop : 0)
                    .arg(s->Framed)
                    .arg(s->IsFunction)
                    .arg(ed.doc.SchemeIcons(s).size())
                    .arg(order.size());
  // number.at always finds the icon: Walk reaches every link of every icon it reaches. A null link
  // prints as "-".
  auto link = [&](const Icon* e) { return e ? QString::number(number.at(e)) : QStringLiteral("-"); };
  // One line per reached icon in walk order: its number, kind, both texts, place, box extents,
  // four links and jump as walk numbers, loop, swap and mark flags, four notes and assembly
  // targets.
  for (const Icon* e : order)
    out += QStringLiteral("%1 %2 [%3|%4] at %5,%6 box %7 %8 %9 %10 links %11 %12 %13 %14 jump %15 loop %16 "
                          "swap %17 mark %18 notes %19|%20|%21|%22 assembly %23\n")
               .arg(number.at(e))
               .arg(IconKindName(e->Kind))
               .arg(Texts(e->Text1).join(QLatin1Char('/')), Texts(e->Text2).join(QLatin1Char('/')))
               .arg(places ? e->X : 0)
               .arg(places ? e->Y : 0)
               .arg(e->DxLeft)
               .arg(e->DxRight)
               .arg(e->DyTop)
               .arg(e->DyBottom)
               .arg(link(e->Left), link(e->Up), link(e->Right), link(e->Down), link(e->Jump))
               .arg(e->LoopMark)
               .arg(e->SwapExits)
               .arg(e->Marked)
               .arg(e->Ident, e->AlgNote, e->MgmtNote, e->CodeNote, AssemblyTargets(ed, e));
  return out.toStdString();
}

std::string SheetSignature(const Editor& ed, bool places) {
  // Only the current sheet is read: its three notes, footers and font text, the unit size, then
  // each scheme in list order.
  const Sheet& sheet = *ed.doc.CurrentSheet;
  std::string all = QStringLiteral("sheet notes %1|%2|%3 footers %4 font %5 unit %6\n")
                        .arg(sheet.AlgNote, sheet.MgmtNote, sheet.CodeNote, sheet.Footers,
                             FontToText(ed.doc.GraphicsFont, ed.doc.GraphicsCharset, ed.doc.GraphicsPitch))
                        .arg(ed.doc.UnitSize)
                        .toStdString();
  for (const auto& s : ed.doc.SchemeList) all += Signature(ed, s.get(), places);
  return all;
}

// The lines where two signatures differ, each as "- old" and "+ new".
std::string Differences(const std::string& was, const std::string& is) {
  // Lines are paired by position, not aligned, so one inserted or missing line makes every later
  // line show as different.
  const QStringList a = QString::fromStdString(was).split(QLatin1Char('\n'));
  const QStringList b = QString::fromStdString(is).split(QLatin1Char('\n'));
  std::string out;
  // QStringList::value gives an empty string past the end, so the longer text's extra lines are
  // paired with empty ones.
  for (int i = 0; i < std::max(a.size(), b.size()); ++i)
    if (a.value(i) != b.value(i))
      out += "- " + a.value(i).toStdString() + "\n+ " + b.value(i).toStdString() + "\n";
  return out;
}

// Builds the outline into a fresh sheet; the error's text when it fails.
struct Rebuilt {
  TestEditor t;
  QTemporaryDir dir;
  OutlineError error;
  bool ok = false;
  // Before the build the new editor's program folder is this object's temporary folder, which
  // holds an empty TMP folder, and a fresh sheet is opened and selected; ok and error keep the
  // result for the caller to report.
  explicit Rebuilt(const QString& text) {
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("TMP"));
    t.NewSheet();
    t->selection.SelKind = selSheet;
    ok = BuildFromOutline(*t, text, &error);
  }
};

// The round trip of the open sheet: the outline, the sheet built from it,
// the same signature (kinds, links, texts, boxes, marks, notes and every
// position) and the same outline again.
void ExpectRoundTrip(const Editor& ed, const std::string& what) {
  // Three checks in order: the outline builds, the built sheet writes exactly the same text, and
  // the two signatures with places agree line for line.
  QString text, why;
  // An ASSERT in this void helper returns only from the helper; the tests that loop stop by
  // checking HasFailure themselves.
  ASSERT_TRUE(WriteOutline(ed, true, &text, &why)) << what << ": " << why.toStdString();
  Rebuilt back(text);
  // On failure the message holds the reader's error, the messages the editor's host collected and
  // the whole text that failed.
  ASSERT_TRUE(back.ok) << what << ": " << back.error.Text().toStdString() << " [" << back.t.host.messages.join(QStringLiteral(" | ")).toStdString() << "]\n" << text.toStdString();
  QString again;
  ASSERT_TRUE(WriteOutline(*back.t, true, &again, &why)) << what << ": " << why.toStdString();
  EXPECT_EQ(again.toStdString(), text.toStdString()) << what;
  EXPECT_EQ(Differences(SheetSignature(ed, true), SheetSignature(*back.t, true)), "") << what << "\n" << text.toStdString();
}

// --- Each construct's text ------------------------------------------------------

struct ConstructCase {
  // Labels the case in failure messages.
  const char* name;
  // Builds the chart in a fresh EditFixture through the editing commands.
  std::function<void(EditFixture&)> build;
  // The outline expected when written without notes.
  const char* text;
};

// Inserts at e's entry below unless another selection kind is given.
Icon* Insert(EditFixture& f, MenuItem item, Icon* e, int kind = selEntryBelow) { return f.Insert(item, e, kind); }

// Selects e, runs an attach command and returns the icon selected afterwards, or nullptr when the
// command refused.
Icon* AttachTo(EditFixture& f, Icon* e, bool (*command)(Editor&)) {
  f.Select(selIcon, e);
  return command(f.ed()) ? f.ed().selection.SelIcon : nullptr;
}

// upper true stores the first text and false the second: the Input case types its first text, then
// "x" as the second. The scheme is laid out again since a new text can change the icon's size.
void Typed(EditFixture& f, Icon* e, const char* text, bool upper = true) {
  StoreIconText(f.ed(), e, upper, LinesToComma(QString::fromUtf8(text)));
  RelayoutProduction(f.ed(), e->Owner, false);
}

// Built once, on first call. The numbers inside expected default texts are identifiers handed out
// as each build made its icons, nodes included, so changing or reordering a build's commands
// changes them.
const std::vector<ConstructCase>& Constructs() {
  static const std::vector<ConstructCase> cases = {
      {"template Primitive", [](EditFixture& f) { f.AddScheme(MenuItem::InsertPrimitive); },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Конец \"Конец\"\n"},
      {"actions with texts, two texts, escapes", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* h = f.Find(s, ikHeader);
         Icon* a = Insert(f, MenuItem::InsertAction, h);
         Typed(f, a, "a := \"b\"\\\nc");
         Icon* in = Insert(f, MenuItem::InsertInput, a);
         Typed(f, in, "клавиатура");
         // The second text follows the first on the Input's line.
         Typed(f, in, "x", false);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Действие \"a := \\\"b\\\"\\\\\\nc\"\n"
       "  Ввод \"клавиатура\" \"x\"\n"
       "  Конец \"Конец\"\n"},
      {"side icons", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* h = f.Find(s, ikHeader);
         // Side icons are written on their owner's line, each after a "+".
         AttachTo(f, h, AttachParameters);
         Icon* a = Insert(f, MenuItem::InsertAction, h);
         AttachTo(f, a, AttachLeftComment);
         Icon* r = AttachTo(f, a, AttachRightComment);
         Typed(f, r, "почему");
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\" + Параметры \"?_Параметры_4\"\n"
       "  Действие \"?_Действие_5\" + Лев. комментарий \"?_Лев._комм._6\" + Прав. комментарий \"почему\"\n"
       "  Конец \"Конец\"\n"},
      {"fork with both lanes", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         // The Question's lower lane gets the Action and its right lane the Output; the outline
         // writes "вниз:" before "вправо:".
         Icon* q = Insert(f, MenuItem::InsertFork, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertAction, q);
         Insert(f, MenuItem::InsertOutput, q->Right);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Развилка \"?_Вопрос_4\"\n"
       "    вниз:\n"
       "      Действие \"?_Действие_8\"\n"
       "    вправо:\n"
       "      Вывод \"?_Вывод_Куда_9\" \"??_Вывод_Что_9\"\n"
       "  Конец \"Конец\"\n"},
      {"loop with body and return lane", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* q = Insert(f, MenuItem::InsertLoop, f.Find(s, ikHeader));
         // Inserting at q->Up puts the Action in the loop body, written under the loop line; the
         // Pause inserted at q's right entry becomes the loop's "вправо:" lane.
         Insert(f, MenuItem::InsertAction, q->Up);
         Insert(f, MenuItem::InsertPause, q, selEntryRight);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Обычный цикл \"?_Вопрос_7\"\n"
       "    Действие \"?_Действие_8\"\n"
       "    вправо:\n"
       "      Пауза \"?_Пауза_11\"\n"
       "  Конец \"Конец\"\n"},
      {"wait loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Insert(f, MenuItem::InsertWaitLoop, f.Find(s, ikHeader));
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Цикл ЖДАТЬ \"?_Вопрос_8\"\n"
       "    Период \"?_Период_5\"\n"
       "  Конец \"Конец\"\n"},
      {"switch of three Cases, plain", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* c = Insert(f, MenuItem::InsertSwitch, f.Find(s, ikHeader));
         // c->Down->Down is the first Case; AttachCaseRight adds a Case to its right, which the
         // outline lists second, and the Action goes under the first.
         Icon* v1 = c->Down->Down;
         AttachTo(f, v1, AttachCaseRight);
         Insert(f, MenuItem::InsertAction, v1);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Переключатель \"?_Выбор_4\"\n"
       "    Вариант \"?_Вариант_7\"\n"
       "      Действие \"?_Действие_15\"\n"
       "    Вариант \"?_Вариант_12\"\n"
       "    Вариант \"?_Вариант_8\"\n"
       "  Конец \"Конец\"\n"},
      {"switch whose lanes join each other", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* c = Insert(f, MenuItem::InsertSwitch, f.Find(s, ikHeader));
         // c->Down->Right->Down is the second Case; a Case attached right of it gives lanes that
         // join, each written as "слияние" with a Case number.
         Icon* v2 = c->Down->Right->Down;
         AttachTo(f, v2, AttachCaseRight);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Переключатель \"?_Выбор_4\"\n"
       "    Вариант \"?_Вариант_7\"\n"
       "      слияние 2\n"
       "    Вариант \"?_Вариант_8\"\n"
       "      слияние 3\n"
       "    Вариант \"?_Вариант_12\"\n"
       "  Конец \"Конец\"\n"},
      {"switching loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* c = Insert(f, MenuItem::InsertSwitchingLoop, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertAction, c->Down->Right->Down);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Переключающий цикл \"?_Выбор_5\"\n"
       "    Вариант \"?_Вариант_7\"\n"
       "    Вариант \"?_Вариант_9\"\n"
       "      Действие \"?_Действие_13\"\n"
       "  Конец \"Конец\"\n"},
      {"FOR loop and memorizer", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* b = Insert(f, MenuItem::InsertForLoop, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertMemory, b);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Цикл ДЛЯ. Начало \"?_Цикл_ДЛЯ_Начало_4\"\n"
       "    Указатель \"?_Указатель_6\" + Мнемоблок \"?_Мнемоблок_7\"\n"
       "  Цикл ДЛЯ. Конец \"?_Цикл_ДЛЯ_Конец_5\"\n"
       "  Конец \"Конец\"\n"},
      {"Silhouette with three Branches, a jump and an extra entry", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
         Icon* b1 = f.Find(s, ikBranch);
         Icon* b2 = AttachTo(f, b1, AttachBranchRight);
         AttachTo(f, b2, AttachBranchEntry);
         Insert(f, MenuItem::InsertAction, b2);
         Icon* a = f.Find(s, ikAddress);
         f.Select(selIcon, a);
         // The pick is run the way a click runs it: the pick starts, the click point is set on the
         // Branch, and the Branch is picked. The Address then shows the Branch's text and names it
         // by its place, "-> 2".
         StartPick(f.ed(), PickCommand::BranchForAddress);
         f.ed().selection.ClickX = b2->X;
         f.ed().selection.ClickY = b2->Y;
         PickBranchForAddress(f.ed(), b2);
       },
       "Силуэт (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Ветка \"?_Ветка_4\"\n"
       "    Адрес \"?_Ветка_13\" -> 2\n"
       "  Ветка \"?_Ветка_13\"\n"
       "    Заголовок \"?_Заголовок_16\"\n"
       "    Действие \"?_Действие_17\"\n"
       "    Адрес \"?_Адрес_14\"\n"
       "  Ветка \"?_Ветка_10\"\n"
       "    Конец \"Конец\"\n"},
      {"widths, shifts, swapped exits and marks in brackets", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* q = Insert(f, MenuItem::InsertFork, f.Find(s, ikHeader));
         f.Select(selIcon, q);
         // The swapped exits are written as "[да вправо]" on the Question.
         SwapQuestionExits(f.ed());
         Icon* a = Insert(f, MenuItem::InsertAction, q);
         Icon* r = AttachTo(f, a, AttachRightComment);
         f.Select(selIcon, a);
         // Two widenings and a shift left on the Action and one narrowing on its comment show up
         // as counts in brackets.
         WidenIcon(f.ed());
         WidenIcon(f.ed());
         ShiftIconLeft(f.ed());
         f.Select(selIcon, r);
         NarrowIcon(f.ed());
         // A click two pixels left of the box, on the icon's row, lands on the mark and sets it.
         f.ed().selection.ClickX = a->BoxLeft() - 2;
         f.ed().selection.ClickY = a->Y;
         HitMark(f.ed(), a);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Развилка \"?_Вопрос_4\" [да вправо]\n"
       "    вниз:\n"
       "      Действие \"?_Действие_8\" [шире 2, левее 1, метка] + Прав. комментарий \"?_Прав._комм._9\" [уже 1]\n"
       "  Конец \"Конец\"\n"},
      {"Primitive ending in an endless loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* q = Insert(f, MenuItem::InsertLoop, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertAction, q->Up);
         f.Select(selIcon, f.Find(s, ikEnd));
         // With End deleted after the loop, the outline ends in an endless loop and has no End
         // line.
         DeleteSelectedIcon(f.ed(), false);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Бесконечный цикл\n"
       "    Действие \"?_Действие_8\"\n"},
      {"fork whose lower lane ends in an endless loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* q = Insert(f, MenuItem::InsertFork, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertAction, q->Right);
         Icon* l = Insert(f, MenuItem::InsertLoop, q);
         f.Select(selIcon, l);
         // true deletes the loop's Question with its lower exit, so the lower lane ends in an
         // endless loop and the Action is shown at the outer level after the fork.
         DeleteSelectedIcon(f.ed(), true);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Развилка \"?_Вопрос_4\"\n"
       "    вниз:\n"
       "      Бесконечный цикл\n"
       "  Действие \"?_Действие_8\"\n"
       "  Конец \"Конец\"\n"},
      // A Question deleted with its lower exit cuts the line off in the
      // loop; whatever joined below the loop carries the line on.
      {"fork whose right lane ends in an endless loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* q = Insert(f, MenuItem::InsertFork, f.Find(s, ikHeader));
         Insert(f, MenuItem::InsertAction, q);
         Icon* l = Insert(f, MenuItem::InsertLoop, q->Right);
         f.Select(selIcon, l);
         DeleteSelectedIcon(f.ed(), true);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Развилка \"?_Вопрос_4\"\n"
       "    вправо:\n"
       "      Бесконечный цикл\n"
       "  Действие \"?_Действие_8\"\n"
       "  Конец \"Конец\"\n"},
      {"switch whose last lane ends in an endless loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* c = Insert(f, MenuItem::InsertSwitch, f.Find(s, ikHeader));
         // The loop goes under the second Case and then loses its lower exit.
         Icon* l = Insert(f, MenuItem::InsertLoop, c->Down->Right->Down);
         f.Select(selIcon, l);
         DeleteSelectedIcon(f.ed(), true);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Переключатель \"?_Выбор_4\"\n"
       "    Вариант \"?_Вариант_7\"\n"
       "    Вариант \"?_Вариант_8\"\n"
       "      Бесконечный цикл\n"
       "  Конец \"Конец\"\n"},
      {"switch whose first lane ends in an endless loop, the second carrying the line on", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
         Icon* c = Insert(f, MenuItem::InsertSwitch, f.Find(s, ikHeader));
         Icon* l = Insert(f, MenuItem::InsertLoop, c->Down->Down);
         // The Action is put in the loop body before the loop's Question goes with its lower exit.
         Insert(f, MenuItem::InsertAction, l->Up);
         f.Select(selIcon, l);
         DeleteSelectedIcon(f.ed(), true);
       },
       "Примитив (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Переключатель \"?_Выбор_4\"\n"
       "    Вариант \"?_Вариант_7\"\n"
       "      Бесконечный цикл\n"
       "        Действие \"?_Действие_15\"\n"
       "      слияние 2\n"
       "    Вариант \"?_Вариант_8\"\n"
       "  Конец \"Конец\"\n"},
      {"Branch ending in an endless loop", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
         Icon* q = Insert(f, MenuItem::InsertFork, f.Find(s, ikBranch));
         Icon* l = Insert(f, MenuItem::InsertLoop, q);
         f.Select(selIcon, l);
         DeleteSelectedIcon(f.ed(), true);
         f.Select(selIcon, q);
         // After the loop loses its lower exit the fork itself is deleted, so the Branch ends in
         // the endless loop with no Address.
         DeleteSelectedIcon(f.ed(), false);
       },
       "Силуэт (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Ветка \"?_Ветка_4\"\n"
       "    Бесконечный цикл\n"
       "  Ветка \"?_Ветка_10\"\n"
       "    Конец \"Конец\"\n"},
      {"Silhouette whose End was deleted", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
         Icon* b1 = f.Find(s, ikBranch);
         Icon* a = f.Find(s, ikAddress);
         f.Select(selIcon, a);
         StartPick(f.ed(), PickCommand::BranchForAddress);
         f.ed().selection.ClickX = b1->X;
         f.ed().selection.ClickY = b1->Y;
         // The Address is pointed at the first Branch before End is deleted, so the one Branch
         // left loops back to itself, written "-> 1".
         PickBranchForAddress(f.ed(), b1);
         f.Select(selIcon, f.Find(s, ikEnd));
         DeleteSelectedIcon(f.ed(), false);
       },
       "Силуэт (100, 100)\n"
       "  Заголовок \"?_Заголовок_2\"\n"
       "  Ветка \"?_Ветка_4\"\n"
       "    Адрес \"?_Ветка_4\" -> 1\n"},
      {"Gnome", [](EditFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertGnome);
         Icon* c = f.Find(s, ikComment2);
         Icon* t = Insert(f, MenuItem::InsertFramedText, c);
         // A Gnome's items stand in one column under its comment.
         Insert(f, MenuItem::InsertUnframedText, t);
       },
       "Гном (100, 100)\n"
       "  Комментарий \"?_Комментарий_3\"\n"
       "  Текст в рамке \"?_Текст_в_рамке_5\"\n"
       "  Текст \"?_Текст_6\"\n"},
  };
  return cases;
}

TEST(Outline, EachConstructHasItsText) {
  // For each construct: first the exact text without notes, then the full round trip.
  for (const ConstructCase& c : Constructs()) {
    EditFixture f;
    c.build(f);
    QString text, why;
    ASSERT_TRUE(WriteOutline(f.ed(), false, &text, &why)) << c.name << ": " << why.toStdString();
    EXPECT_EQ(text.toStdString(), std::string(c.text)) << c.name;
    ExpectRoundTrip(f.ed(), c.name);
  }
}

TEST(Outline, SheetLinesSideNotesAndAssemblyLine) {
  EditFixture f;
  // The management note is written only with notes; the footers are written in both outlines,
  // their empty middle line as "\n\n".
  f.ed().doc.CurrentSheet->MgmtNote = LinesToComma(QStringLiteral("к пятнице"));
  f.ed().doc.CurrentSheet->Footers = LinesToComma(QStringLiteral("План\n\nстр."));
  Scheme* s = f.AddScheme(MenuItem::InsertGnome);
  Icon* c = f.Find(s, ikComment2);
  Icon* a = Insert(f, MenuItem::InsertTextAssembly, c);
  // The assembly line's file and command show under the assembly icon only with notes.
  a->AssemblyData = EncodeCommaList({QStringLiteral("out.c"), QStringLiteral("cc out.c")});
  Icon* p = Insert(f, MenuItem::InsertMemory, a);
  // The Mnemo block's identifier is written under "+ Мнемоблок", again only with notes.
  p->Right->Ident = LinesToComma(QStringLiteral("буфер"));
  QString plain, noted, why;
  ASSERT_TRUE(WriteOutline(f.ed(), false, &plain, &why));
  ASSERT_TRUE(WriteOutline(f.ed(), true, &noted, &why));
  // The sheet's lines are followed by an empty line before the first scheme.
  EXPECT_EQ(plain.toStdString(),
            "Лист\n  колонтитулы \"План\\n\\nстр.\"\n\n"
            "Гном (100, 100)\n  Комментарий \"?_Комментарий_3\"\n  Сборка текста \"?_Сборка_текста_5\"\n"
            "  Указатель \"?_Указатель_6\" + Мнемоблок \"?_Мнемоблок_7\"\n");
  EXPECT_EQ(noted.toStdString(),
            "Лист\n  управленческое \"к пятнице\"\n  колонтитулы \"План\\n\\nстр.\"\n\n"
            "Гном (100, 100)\n  Комментарий \"?_Комментарий_3\"\n  Сборка текста \"?_Сборка_текста_5\"\n"
            "    сборка \"out.c\" \"cc out.c\"\n"
            "  Указатель \"?_Указатель_6\" + Мнемоблок \"?_Мнемоблок_7\"\n    + Мнемоблок\n"
            "      идентификатор \"буфер\"\n");
  ExpectRoundTrip(f.ed(), "sheet lines, side notes, assembly line");
}

// Assembly items naming icons and schemes by number are written as
// references to labels on their lines and point at the same icons after the
// icons are renumbered; the graphics font goes in the sheet's lines.
TEST(Outline, AssemblyItemsKeepWhatTheyNameAndTheFontComesBack) {
  EditFixture f;
  Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
  Icon* h = f.Find(p, ikHeader);
  // gone is inserted and deleted so a's identifier skips a number; the rebuilt sheet numbers its
  // icons afresh, so a's number changes.
  Icon* gone = Insert(f, MenuItem::InsertAction, h);
  Icon* a = Insert(f, MenuItem::InsertAction, gone);
  f.Select(selIcon, gone);
  ASSERT_TRUE(DeleteSelectedIcon(f.ed(), false));
  Typed(f, a, "x := 0");
  Scheme* g = f.AddScheme(MenuItem::InsertGnome, 600, 40);
  Icon* c = f.Find(g, ikComment2);
  Icon* t = Insert(f, MenuItem::InsertTextAssembly, c);
  // The items after file and command name a, then p, then a again, with "01" and "abc" as plain
  // texts between.
  const QStringList items = {QStringLiteral("out.c"), QStringLiteral("cc out.c"), AssemblyItemText({a->Id, asIconText1}),
                             AssemblyItemText({p->Id, asCodeNote}), QStringLiteral("01"), QStringLiteral("abc"),
                             AssemblyItemText({a->Id, asIconCodeNote})};
  t->AssemblyData = EncodeCommaList(items);
  QFont font = f.ed().doc.GraphicsFont;
  // The font text is a comma list that TextToFont reads into font; editing is allowed before the
  // font is changed through the command.
  ASSERT_TRUE(TextToFont(EncodeCommaList({QStringLiteral("DejaVu Sans"), QStringLiteral("204"), QStringLiteral("12"),
                                          QStringLiteral("1"), QStringLiteral("0")}),
                         font));
  AllowEditing(f.ed());
  ASSERT_TRUE(ChangeGraphicsFont(f.ed(), font));
  QString plain, noted, why;
  ASSERT_TRUE(WriteOutline(f.ed(), false, &plain, &why));
  ASSERT_TRUE(WriteOutline(f.ed(), true, &noted, &why)) << why.toStdString();
  // Without notes there is no assembly line and so no label.
  EXPECT_FALSE(plain.contains(QStringLiteral("№"))) << plain.toStdString();
  // The font is the only sheet line, so the plain outline begins with it.
  EXPECT_TRUE(plain.startsWith(QStringLiteral("Лист\n  шрифт \"DejaVu Sans,204,12,1,0\"\n\nПримитив (")))
      << plain.toStdString();
  // With notes the scheme gets label №1 on its line and the Action №2 in brackets; the items
  // become those labels with their selectors, and the plain texts stay quoted.
  EXPECT_TRUE(noted.contains(QStringLiteral(") №1\n  Заголовок"))) << noted.toStdString();
  EXPECT_TRUE(noted.contains(QStringLiteral("  Действие \"x := 0\" [№2]\n"))) << noted.toStdString();
  EXPECT_TRUE(noted.contains(QStringLiteral("    сборка \"out.c\" \"cc out.c\" №2.1 №1.2 \"01\" \"abc\" №2.5\n")))
      << noted.toStdString();
  ExpectRoundTrip(f.ed(), "assembly items and font");
  // The icons were renumbered: the items hold other numbers than before.
  Rebuilt back(noted);
  ASSERT_TRUE(back.ok) << back.error.Text().toStdString();
  QString rebuiltItems;
  for (const auto& e : back.t->doc.IconList)
    if (e->Kind == ikTextAssembly) rebuiltItems = e->AssemblyData;
  // The first item now holds a's new number, not the old one, while the two plain texts are kept
  // unchanged.
  EXPECT_NE(DecodeCommaList(rebuiltItems).value(2), items[2]);
  EXPECT_EQ(DecodeCommaList(rebuiltItems).mid(4, 2), items.mid(4, 2));
  // The unit size comes back with the font line.
  EXPECT_EQ(back.t->doc.UnitSize, f.ed().doc.UnitSize);
}

// An item whose number names nothing is written as that number; built back,
// where the icons took other numbers, it must not name one of them.
TEST(Outline, AnItemNamingNothingNamesNothingBuiltBack) {
  EditFixture f;
  Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
  Icon* gone = Insert(f, MenuItem::InsertAction, f.Find(p, ikHeader));
  Insert(f, MenuItem::InsertAction, gone);
  // goneId is kept before the deletion, after which no icon holds it.
  const uint32_t goneId = gone->Id;
  Scheme* g = f.AddScheme(MenuItem::InsertGnome, 600, 40);
  Icon* t = Insert(f, MenuItem::InsertTextAssembly, f.Find(g, ikComment2));
  f.Select(selIcon, gone);
  ASSERT_TRUE(DeleteSelectedIcon(f.ed(), false));
  const QString nothing = AssemblyItemText({goneId, asIconText1});
  t->AssemblyData = EncodeCommaList({QStringLiteral("out.c"), QStringLiteral("cc out.c"), nothing, QStringLiteral("01")});
  QString text, why;
  ASSERT_TRUE(WriteOutline(f.ed(), true, &text, &why)) << why.toStdString();
  // An item whose number names nothing is written as its own text, quoted like "01".
  EXPECT_TRUE(text.contains(QStringLiteral("сборка \"out.c\" \"cc out.c\" \"%1\" \"01\"\n").arg(nothing))) << text.toStdString();
  Rebuilt back(text);
  ASSERT_TRUE(back.ok) << back.error.Text().toStdString();
  const AssemblyObjects objects(back.t->doc);
  // The Action built took the number that was free.
  ASSERT_TRUE(objects.IconById(goneId) != nullptr);
  // In the fresh numbering an Action took goneId, so the reader must give the item a number
  // nothing holds while keeping its selector.
  QStringList entries;
  for (const auto& e : back.t->doc.IconList)
    if (e->Kind == ikTextAssembly) entries = DecodeCommaList(e->AssemblyData);
  ASSERT_EQ(entries.size(), 4);
  AssemblyItem item;
  ASSERT_TRUE(ParseAssemblyItem(entries[2], &item));
  EXPECT_EQ(item.selector, int(asIconText1));
  EXPECT_TRUE(!objects.IconById(item.id) && !objects.SchemeById(item.id)) << entries[2].toStdString();
  EXPECT_EQ(entries[3], QStringLiteral("01"));
  // Written again, the number it has now stays.
  QString again;
  // A second round trip leaves that number alone: building the new text gives the same signature.
  ASSERT_TRUE(WriteOutline(*back.t, true, &again, &why));
  Rebuilt twice(again);
  ASSERT_TRUE(twice.ok) << twice.error.Text().toStdString();
  EXPECT_EQ(SheetSignature(*twice.t, true), SheetSignature(*back.t, true));
}

TEST(Outline, NotesAndSchemeFlagsOnlyWithNotes) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* h = f.Find(s, ikHeader);
  h->AlgNote = LinesToComma(QStringLiteral("первая\nвторая"));
  s->CodeNote = LinesToComma(QStringLiteral("int x;"));
  f.SelectScheme(s);
  // ToggleSchemeFrame acts on the scheme SelectScheme selected; the frame is written as "рамка"
  // with or without notes.
  ToggleSchemeFrame(f.ed());
  QString plain, noted, why;
  ASSERT_TRUE(WriteOutline(f.ed(), false, &plain, &why));
  ASSERT_TRUE(WriteOutline(f.ed(), true, &noted, &why));
  EXPECT_EQ(plain.toStdString(),
            "Примитив (100, 100) рамка\n  Заголовок \"?_Заголовок_2\"\n  Конец \"Конец\"\n");
  // With notes the scheme's code note comes right under the scheme line and the header's algorithm
  // note under the header.
  EXPECT_EQ(noted.toStdString(),
            "Примитив (100, 100) рамка\n  программный код \"int x;\"\n  Заголовок \"?_Заголовок_2\"\n"
            "    алгоритмическое \"первая\\nвторая\"\n  Конец \"Конец\"\n");
  ExpectRoundTrip(f.ed(), "notes");
}

TEST(Outline, MenuItemWritesTheOutlineBesideTheSheet) {
  EditFixture f;
  f.AddScheme(MenuItem::InsertPrimitive);
  // The outline's name is the sheet's with .txt in place of .vlm, in the same folder.
  f.ed().doc.CurrentSheet->FileName = f.dir.filePath(QStringLiteral("plan.vlm"));
  ASSERT_TRUE(SaveSheetOutline(f.ed()));
  const QString name = f.dir.filePath(QStringLiteral("plan.txt"));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QString text, why;
  ASSERT_TRUE(WriteOutline(f.ed(), true, &text, &why));
  // The file holds the outline with notes, as UTF-8.
  EXPECT_EQ(file.readAll(), text.toUtf8());
  // The second status field names the written file.
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Текст листа сохранен в файле: ") + name);
  // A folder in the way: a message, nothing shown as written.
  file.close();
  QFile::remove(name);
  // A folder with the outline's name makes writing fail: SaveSheetOutline returns false and shows
  // exactly one message naming the file.
  QDir(f.dir.path()).mkdir(QStringLiteral("plan.txt"));
  f.t.host.messages.clear();
  EXPECT_FALSE(SaveSheetOutline(f.ed()));
  EXPECT_EQ(f.t.host.messages, QStringList{QStringLiteral("Текст листа не сохранен в файле: ") + name});
}

// --- Texts written by hand --------------------------------------------------------

TEST(Outline, HandWrittenTextBuildsAWellFormedChart) {
  // A text written by hand may hold "#" comment lines, a "Переключатель" with no text and an empty
  // text on the loop's end.
  const QString text = QStringLiteral(
      "# a sorting step\n"
      "Примитив (40, 40)\n"
      "  Заголовок \"сортировка\"\n"
      "  Цикл ДЛЯ. Начало \"i от 1 до n\"\n"
      "    Развилка \"a[i] > a[i+1]\"\n"
      "      вправо:\n"
      "        Действие \"обмен\"\n"
      "  Цикл ДЛЯ. Конец \"\"\n"
      "  Переключатель\n"
      "    Вариант \"1\"\n"
      "    Вариант \"2\"\n"
      "    Вариант \"3\"\n"
      "      Вывод \"экран\" \"три\"\n"
      "  Конец \"Конец\"\n");
  Rebuilt b(text);
  ASSERT_TRUE(b.ok) << b.error.Text().toStdString();
  ASSERT_EQ(b.t->doc.SchemeList.size(), 1u);
  const Scheme* s = b.t->doc.SchemeList[0].get();
  // The scheme stands where its first line says.
  EXPECT_EQ(s->BoundLeft, 40);
  EXPECT_EQ(s->BoundTop, 40);
  // Every line is linked both ways and every Down neighbour stands below.
  for (const Icon* e : b.t->doc.SchemeIcons(s)) {
    // Each link has its mirror on the other icon, and Down and Right neighbours stand strictly
    // lower and further right.
    for (int d = 0; d < 4; ++d)
      if (const Icon* n = e->Link(d)) EXPECT_EQ(n->Link(Opposite(d)), e) << e->Id;
    if (e->Down) EXPECT_GT(e->Down->Y, e->Y);
    if (e->Right) EXPECT_GT(e->Right->X, e->X);
  }
  QString again, why;
  ASSERT_TRUE(WriteOutline(*b.t, false, &again, &why)) << why.toStdString();
  // Written back, the last Case keeps its Output and the empty text stays "".
  EXPECT_TRUE(again.contains(QStringLiteral("    Вариант \"3\"\n      Вывод \"экран\" \"три\"\n")))
      << again.toStdString();
  EXPECT_TRUE(again.contains(QStringLiteral("  Цикл ДЛЯ. Конец \"\"\n"))) << again.toStdString();
}

// --- The reader's errors ----------------------------------------------------------

// A Primitive whose forks are nested 200 deep: lanes 401 levels down.
const char* DeepText() {
  static const std::string text = [] {
    std::string t = "Примитив\n  Заголовок\n";
    for (int i = 0; i < 201; ++i) t += std::string(2 + 4 * i, ' ') + "Развилка\n" + std::string(4 + 4 * i, ' ') + "вниз:\n";
    return t;
  }();
  return text.c_str();
}

// line and column are counted from 1 and point where the reader stopped; what needs only to be
// part of the reader's message.
struct ErrorCase {
  const char* text;
  int line, column;
  const char* what;
};

TEST(Outline, ReaderErrorsNameLineAndColumn) {
  const ErrorCase cases[] = {
      {"Действие \"a\"\n", 1, 1, "ожидается схема (Примитив, Силуэт или Гном)"},
      {"Примитив\n  Заголовок \"a\"\n  Конец\n    Действие\n", 4, 5, "под \"Конец\" с отступом ожидаются только примечания"},
      {"Примитив\n\tЗаголовок\n", 2, 1, "табуляция в отступе"},
      {DeepText(), 403, 803, "вложенность глубже 400 уровней"},
      {"Примитив\n   Заголовок\n", 2, 4, "ожидается отступ в 2 пробела, а не в 3 пробела"},
      {"Примитив\n  Заголовок\n      Конец\n", 3, 7, "ожидается отступ в 4 пробела, а не в 6 пробелов"},
      {"Примитив\n  Заглавие \"a\"\n", 2, 3, "неизвестное слово \"Заглавие\""},
      {"Примитив\n  Заголовок \"a\n", 2, 13, "у текста нет закрывающей кавычки"},
      {"Примитив\n  Заголовок \"a\\q\"\n", 2, 15, "неизвестное сочетание \\q"},
      {"Примитив\n  Заголовок \"a\" \"b\"\n", 2, 17, "у \"Заголовок\" не больше одного текста"},
      {"Примитив\n  Ввод \"a\" \"b\" \"c\"\n", 2, 16, "у \"Ввод\" не больше двух текстов"},
      {"Примитив\n  Заголовок \"a\" x\n", 2, 17, "ожидается текст в двойных кавычках, свойства в \"[ ]\", \"+\" с боковой иконой"},
      {"Примитив\n  Заголовок + Действие\n", 2, 15, "ожидается боковая икона после \"+\""},
      {"Примитив (1 2)\n", 1, 10, "ожидается место схемы в виде (X, Y)"},
      {"Примитив рама\n", 1, 10, "ожидается \"рамка\", \"функция\", \"№N\" или конец строки"},
      {"Примитив\n  Действие\n  Конец\n", 2, 3, "первым под \"Примитив\" ожидается \"Заголовок\""},
      {"Примитив\n  Заголовок\n  Действие\n", 3, 3, "последним под \"Примитив\" ожидается \"Конец\""},
      {"Примитив\n  Заголовок\n  Текст\n  Конец\n", 3, 3, "\"Текст\" не стоит здесь в схеме \"Примитив\""},
      {"Примитив\n  Заголовок\n  Адрес\n  Конец\n", 3, 3, "\"Адрес\" стоит только последним в Ветке"},
      {"Примитив\n  Заголовок\n  Развилка\n    вправо:\n    вниз:\n  Конец\n", 5, 5,
       "ожидаются \"вниз:\", затем \"вправо:\""},
      {"Примитив\n  Заголовок\n  Переключающий цикл\n    Вариант\n  Конец\n", 3, 3,
       "под \"Переключающий цикл\" ожидаются не меньше двух \"Вариант\""},
      {"Примитив\n  Заголовок\n  Переключатель\n    Вариант\n      Действие\n  Конец\n", 5, 7,
       "у переключателя с одним Вариантом нет своей ветви"},
      {"Примитив\n  Заголовок\n  Переключатель\n    Вариант\n      слияние 1\n    Вариант\n  Конец\n", 5, 15,
       "с ветвью сливаются только Варианты правее"},
      {"Примитив\n  Заголовок\n  Переключатель\n    Вариант\n      слияние 3\n    Вариант\n    Вариант\n  Конец\n",
       6, 5, "ветвь этого Варианта ни с чем не сливается"},
      {"Примитив\n  Заголовок\n  Переключатель\n    Вариант\n      слияние 3\n      слияние 2\n    Вариант\n    "
       "Вариант\n  Конец\n",
       8, 5, "ветви пересеклись бы"},
      {"Примитив\n  Заголовок\n  Цикл ДЛЯ. Начало\n  Конец\n", 3, 3, "ожидается \"Цикл ДЛЯ. Конец\" на том же уровне"},
      {"Примитив\n  Заголовок\n  Цикл ЖДАТЬ\n  Конец\n", 3, 3, "первым под \"Цикл ЖДАТЬ\" ожидается \"Период\""},
      {"Примитив\n  Заголовок\n  Указатель\n  Конец\n", 3, 3, "после \"Указателя\" ожидается \"+ Мнемоблок\""},
      {"Примитив\n  Заголовок\n  Действие + Параметры\n  Конец\n", 3, 14,
       "\"Параметры\" присоединяются только к \"Заголовку\""},
      {"Примитив\n  Заголовок\n  Действие + Синх. по таймеру\n  Конец\n", 3, 14,
       "редактор не может присоединить здесь \"Синх. по таймеру\""},
      {"Силуэт\n  Заголовок\n  Ветка\n    Конец\n", 1, 1, "под \"Силуэт\" ожидаются не меньше двух \"Ветка\""},
      {"Силуэт\n  Заголовок\n  Ветка\n    Конец\n  Ветка\n    Конец\n", 3, 3,
       "последним в \"Ветке\", кроме последней, ожидается \"Адрес\""},
      {"Силуэт\n  Заголовок\n  Ветка\n    Адрес -> 3\n  Ветка\n    Конец\n", 4, 14, "нет Ветки 3"},
      {"Гном\n  Действие\n", 2, 3, "\"Действие\" не стоит здесь в схеме \"Гном\""},
      {"Примитив\n  Заголовок \"a\" [шире]\n", 2, 18, "ожидается \"шире N\", \"уже N\""},
      {"Примитив\n  Заголовок [шире 1, шире 2]\n", 2, 22, "ожидается одно из \"шире N\", \"уже N\""},
      {"Примитив\n  Заголовок [метка\n", 2, 19, "ожидается \",\" и следующее свойство или \"]\""},
      {"Примитив\n  Заголовок\n  Действие \"a\" [да вправо]\n  Конец\n", 3, 3, "\"да вправо\" бывает только у Вопроса"},
      {"Примитив\n  Заголовок\n  Действие \"a\" + Прав. комментарий \"b\"\n    + Лев. комментарий\n  Конец\n", 4, 5,
       "на строке иконы нет такой боковой иконы \"Лев. комментарий\""},
      {"Примитив\n  Заголовок\n  Бесконечный цикл\n  Действие\n  Конец\n", 3, 3,
       "\"Бесконечный цикл\" стоит только последним в своей ветви или перед \"слияние\""},
      {"Примитив\n  Заголовок\n  Переключатель\n    Вариант\n      слияние 2\n    Вариант\n      Бесконечный цикл\n  Конец\n",
       5, 15, "ветвь Варианта 2 кончается \"Бесконечный цикл\" и ни с чем не сливается"},
      {"Силуэт\n  Заголовок\n  Ветка\n    Бесконечный цикл\n    Действие\n    Адрес\n  Ветка\n    Конец\n", 4, 5,
       "\"Бесконечный цикл\" стоит только последним в своей ветви"},
      // Above End the loop's lower exit cannot go: the editor refuses, the line is named.
      {"Примитив\n  Заголовок\n  Действие\n  Бесконечный цикл\n  Конец\n", 4, 3,
       "редактор не может удалить Вопрос цикла с нижним выходом"},
      {"Примитив\n  Заголовок\n  Конец\n  раскладка\n    Заголовок (0, 0)\n", 4, 3, "мест в раскладке: 1, а икон в схеме: 2"},
      {"Примитив\n  Заголовок\n  Конец\n  раскладка\n    Конец (0, 0)\n    Конец (0, 40)\n", 5, 5,
       "на этом месте раскладки ожидается \"Заголовок\""},
      {"Примитив\n  Заголовок\n  Конец\n  раскладка\n    Заглавие (0, 0)\n", 5, 5, "ожидается вид иконы"},
      {"Лист\n  идентификатор \"x\"\n", 2, 3, "под \"Лист\" ожидаются"},
      {"Лист\n  шрифт \"Arial\"\n", 2, 9, "ожидается шрифт в виде"},
      {"Гном\n  Сборка текста\n    сборка \"a\" \"b\" №3.1\n", 3, 20, "нет иконы или схемы с меткой \"№3\""},
      {"Гном\n  Сборка текста\n    сборка \"a\" №3.1\n", 3, 16, "первые два текста \"сборки\""},
      {"Гном\n  Сборка текста\n    сборка \"a\" \"b\" №3\n", 3, 20, "ожидается ссылка \"№N.S\""},
      {"Примитив\n  Заголовок\n  Действие \"a\" [№0]\n  Конец\n", 3, 17, "ожидается метка \"№N\""},
      {"Примитив №1\n  Заголовок [№1]\n  Конец\n", 1, 10, "метка \"№1\" уже стоит на другой строке"},
  };
  // Every case must fail, at its line and column, with a message containing its words.
  for (const ErrorCase& c : cases) {
    Rebuilt b(QString::fromUtf8(c.text));
    EXPECT_FALSE(b.ok) << c.text;
    EXPECT_EQ(b.error.line, c.line) << c.text << " -> " << b.error.Text().toStdString();
    EXPECT_EQ(b.error.column, c.column) << c.text << " -> " << b.error.Text().toStdString();
    EXPECT_TRUE(b.error.what.contains(QString::fromUtf8(c.what))) << c.text << " -> " << b.error.Text().toStdString();
  }
}

// --- Round trips --------------------------------------------------------------------

// One random edit through the editing commands, as a person could make it in
// the window: an item at an entry point the layout marked, an attached icon,
// a typed text or a Branch picked for an Address.
void RandomCommand(EditFixture& f, Scheme* s, std::mt19937& rng) {
  // what picks the edit: 0 to 5, six chances in thirteen, inserts; 6 adds a Case or Branch; 7 a
  // side icon; 8 a text; 10 resizes or shifts; 11 swaps exits or marks; 12 sets notes; 9, the
  // final else, points an Address at a Branch.
  Editor& ed = f.ed();
  // The scheme's icons are taken once, before the edit, and pick chooses among them.
  std::vector<Icon*> icons = ed.doc.SchemeIcons(s);
  auto pick = [&](auto pred) -> Icon* {
    std::vector<Icon*> c;
    for (Icon* e : icons)
      if (pred(e)) c.push_back(e);
    // A uniformly drawn icon matching pred, or nullptr when none does, in which case the edit does
    // nothing.
    return c.empty() ? nullptr : c[std::uniform_int_distribution<size_t>(0, c.size() - 1)(rng)];
  };
  const int what = std::uniform_int_distribution<int>(0, 12)(rng);
  if (what <= 5) {
    static const MenuItem chain[] = {MenuItem::InsertAction, MenuItem::InsertOutput, MenuItem::InsertFork,
                                     MenuItem::InsertLoop, MenuItem::InsertWaitLoop, MenuItem::InsertSwitch,
                                     MenuItem::InsertSwitchingLoop, MenuItem::InsertForLoop, MenuItem::InsertMemory,
                                     MenuItem::InsertTimerStart, MenuItem::InsertPeriod, MenuItem::InsertInsertion};
    static const MenuItem gnome[] = {MenuItem::InsertGnomeComment, MenuItem::InsertFramedText,
                                     MenuItem::InsertUnframedText, MenuItem::InsertMemory,
                                     MenuItem::InsertTextAssembly};
    // In a Gnome every insertion goes below; elsewhere one in four uses a right entry.
    const bool right = s->Kind != skGnome && std::uniform_int_distribution<int>(0, 3)(rng) == 0;
    // EntryRight and EntryBelow are the entry marks the last layout set.
    Icon* e = pick([&](Icon* x) { return right ? x->EntryRight : x->EntryBelow; });
    if (!e) return;
    // A Gnome draws from its five items, the other schemes from twelve.
    const MenuItem item = s->Kind == skGnome ? gnome[std::uniform_int_distribution<int>(0, 4)(rng)]
                                             : chain[std::uniform_int_distribution<int>(0, 11)(rng)];
    f.Insert(item, e, right ? selEntryRight : selEntryBelow);
  } else if (what == 6) {
    Icon* e = pick([](Icon* x) { return x->Kind == ikCase || x->Kind == ikBranch; });
    if (!e) return;
    f.Select(selIcon, e);
    // A Case gets a new Case to its right; a Branch gets, one time in four when its Up has no Up
    // of its own, an extra entry, and otherwise a new Branch to its right.
    if (e->Kind == ikCase)
      AttachCaseRight(ed);
    else if (std::uniform_int_distribution<int>(0, 3)(rng) == 0 && e->Up && !e->Up->Up)
      AttachBranchEntry(ed);
    else
      AttachBranchRight(ed);
  } else if (what == 7) {
    // Nodes, Addresses and Periods get no side icons.
    Icon* e = pick([](Icon* x) { return x->Kind != ikNode && x->Kind != ikAddress && x->Kind != ikPeriod; });
    if (!e) return;
    f.Select(selIcon, e);
    const int side = std::uniform_int_distribution<int>(0, 3)(rng);
    // Each side is tried only where its command can apply, so a draw can leave the chart as it
    // was.
    if (side == 0 && !e->Left && e->Kind != ikBranch && e->Kind != ikCase) AttachLeftComment(ed);
    if (side == 1 && !e->Right && e->Kind != ikBranch && e->Kind != ikCase && e->Kind != ikQuestion) AttachRightComment(ed);
    if (side == 2 && !e->Right && (e->Kind == ikHeader || e->Kind == ikInsertion)) AttachParameters(ed);
    if (side == 3 && !e->Left && (e->Kind == ikAction || e->Kind == ikQuestion)) AttachTimerSync(ed);
  } else if (what == 8) {
    Icon* e = pick([](Icon* x) { return x->Kind != ikNode; });
    if (!e) return;
    static const char* texts[] = {"x := x + 1", "длинный текст\nв две строки", "\"в кавычках\", с запятой", ""};
    // The texts cover a plain one, two lines, quotes with a comma, and an empty one.
    StoreIconText(ed, e, true, LinesToComma(QString::fromUtf8(texts[std::uniform_int_distribution<int>(0, 3)(rng)])));
    RelayoutProduction(ed, s, false);
  } else if (what == 10) {
    // "Икона меньше", "Икона больше" and the two shifts, as often as the
    // commands allow.
    Icon* e = pick([](Icon* x) { return x->Kind != ikNode; });
    if (!e) return;
    f.Select(selIcon, e);
    // WidenIcon is listed twice, so it comes twice as often as each other command.
    static void (*const sizing[])(Editor&) = {NarrowIcon, WidenIcon, WidenIcon, ShiftIconLeft, ShiftIconRight};
    sizing[std::uniform_int_distribution<int>(0, 4)(rng)](ed);
  } else if (what == 11) {
    // "Вопрос: Да<-->Нет", or a mark clicked on.
    Icon* e = pick([](Icon* x) { return x->Kind != ikNode; });
    if (!e) return;
    f.Select(selIcon, e);
    if (e->Kind == ikQuestion) {
      SwapQuestionExits(ed);
    } else {
      ed.selection.ClickX = e->BoxLeft() - 2;
      ed.selection.ClickY = e->Y;
      HitMark(ed, e);
    }
  } else if (what == 12) {
    // The notes of any icon, side icons too, and an assembly line's file,
    // command and items.
    Icon* e = pick([](Icon* x) { return x->Kind != ikNode; });
    if (!e) return;
    static const char* notes[] = {"счётчик", "первая\nвторая", "x = 0;", ""};
    // One of the four notes gets one of four texts, an empty one among them.
    QString* field[] = {&e->Ident, &e->AlgNote, &e->MgmtNote, &e->CodeNote};
    *field[std::uniform_int_distribution<int>(0, 3)(rng)] =
        LinesToComma(QString::fromUtf8(notes[std::uniform_int_distribution<int>(0, 3)(rng)]));
    if (e->Kind == ikTextAssembly) {
      // Items naming an icon of any scheme, a scheme, the sheet, and texts
      // that name nothing.
      const auto& icons = ed.doc.IconList;
      // The named icon and scheme are drawn from the whole sheet, so an item can name another
      // scheme's icon.
      const Icon* named = icons[std::uniform_int_distribution<size_t>(0, icons.size() - 1)(rng)].get();
      const Scheme* scheme = ed.doc.SchemeList[std::uniform_int_distribution<size_t>(0, ed.doc.SchemeList.size() - 1)(rng)].get();
      QStringList entries = {QStringLiteral("out.c"), QStringLiteral("cc out.c"), QStringLiteral("12"), QStringLiteral("x"),
                             QStringLiteral("2")};
      // Nodes are never named; an icon item draws its selector from 0 to 6, a scheme item from 0
      // to 2.
      if (named->Kind != ikNode)
        entries << AssemblyItemText({named->Id, std::uniform_int_distribution<int>(0, 6)(rng)});
      entries << AssemblyItemText({scheme->Id, std::uniform_int_distribution<int>(0, 2)(rng)});
      e->AssemblyData = EncodeCommaList(entries);
    }
  } else {
    Icon* a = pick([](Icon* x) { return x->Kind == ikAddress; });
    Icon* b = pick([](Icon* x) { return x->Kind == ikBranch; });
    // The final branch runs the click pick on a random Address and Branch, only when both exist.
    if (!a || !b) return;
    f.Select(selIcon, a);
    StartPick(ed, PickCommand::BranchForAddress);
    ed.selection.ClickX = b->X;
    ed.selection.ClickY = b->Y;
    PickBranchForAddress(ed, b);
  }
}

// The number of random charts a test builds; VELMOR_OUTLINE_SEEDS sets another.
int Seeds(int fallback) {
  // A value that isn't a number reads as 0, and then no seeds run.
  return qEnvironmentVariableIsSet("VELMOR_OUTLINE_SEEDS") ? qEnvironmentVariableIntValue("VELMOR_OUTLINE_SEEDS")
                                                          : fallback;
}

TEST(Outline, RoundTripOfRandomCharts) {
  // Seeds is read again at each turn of the loop.
  for (int seed = 1; seed <= Seeds(12); ++seed) {
    EditFixture f;
    std::mt19937 rng{unsigned(seed)};
    Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
    Scheme* si = f.AddScheme(MenuItem::InsertSilhouette, 40, 1400);
    // The three schemes stand far apart on the sheet.
    Scheme* g = f.AddScheme(MenuItem::InsertGnome, 1600, 40);
    // 40 rounds of one edit per scheme from one generator, so a seed fixes the whole chart.
    for (int step = 0; step < 40; ++step)
      for (Scheme* s : {p, si, g}) RandomCommand(f, s, rng);
    // Odd seeds add an algorithm note and footers with an empty line.
    if (seed % 2) {
      f.ed().doc.CurrentSheet->AlgNote = LinesToComma(QStringLiteral("что делает лист"));
      f.ed().doc.CurrentSheet->Footers = LinesToComma(QStringLiteral("верх\n\nниз"));
    }
    ExpectRoundTrip(f.ed(), "seed " + std::to_string(seed));
    // A failed assertion in ExpectRoundTrip only leaves that helper, so the loop stops here after
    // the first failing seed.
    if (::testing::Test::HasFailure()) break;
  }
}

// Deletions can take a whole scheme away; this tells whether s is still in the sheet's list.
bool Alive(EditFixture& f, const Scheme* s) {
  const auto& list = f.ed().doc.SchemeList;
  return std::find_if(list.begin(), list.end(), [&](const auto& x) { return x.get() == s; }) != list.end();
}

// "Икона: удалить" on a random icon but a node; a Question goes with its
// lower exit or its right one. With `questions` mostly Questions and
// sometimes Cases: the deletions that cut lines off.
void RandomDeletion(EditFixture& f, Scheme* s, std::mt19937& rng, bool questions) {
  // In questions mode each Case costs a draw from rng while the list is made, so later draws
  // depend on how many Cases the scheme holds.
  std::vector<Icon*> icons;
  for (Icon* e : f.ed().doc.SchemeIcons(s))
    if (questions ? e->Kind == ikQuestion || (e->Kind == ikCase && std::uniform_int_distribution<int>(0, 2)(rng) == 0)
                  : e->Kind != ikNode)
      icons.push_back(e);
  if (icons.empty()) return;
  Icon* e = icons[std::uniform_int_distribution<size_t>(0, icons.size() - 1)(rng)];
  f.Select(selIcon, e);
  // The exit flag counts only for Questions: the lower exit three times in four in questions mode,
  // half the time otherwise.
  const bool bottom = questions ? std::uniform_int_distribution<int>(0, 3)(rng) != 0
                                : std::uniform_int_distribution<int>(0, 1)(rng) == 1;
  DeleteSelectedIcon(f.ed(), e->Kind == ikQuestion && bottom);
}

// With deletions too: every chart comes back, the loops in place of End, the
// Silhouettes without End, the switches of one Case and the lines cut off by
// endless loops included.
// A random chart of `seed` with deletions: a Primitive and a Silhouette.
void BuildWithDeletions(EditFixture& f, int seed, Scheme** primitive, Scheme** silhouette) {
  // Seeded 1000 past the seed, so these charts differ from those RoundTripOfRandomCharts builds
  // from the same seed.
  std::mt19937 rng{unsigned(seed) + 1000u};
  Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
  Scheme* si = f.AddScheme(MenuItem::InsertSilhouette, 40, 1400);
  for (int step = 0; step < 40; ++step)
    for (Scheme* s : {p, si}) {
      // A scheme a deletion removed gets no more edits.
      if (!Alive(f, s)) continue;
      RandomCommand(f, s, rng);
      // One step in four also deletes an icon.
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) RandomDeletion(f, s, rng, false);
    }
  if (seed % 2) {
    // The End deleted: the Primitive's after a loop put above it, the
    // Silhouette's after an Address has jumped to the first Branch.
    if (Alive(f, p)) {
      Icon* end = f.Find(p, ikEnd);
      // A loop goes on End's Up when that icon offers an entry below, so End is deleted with a
      // loop above it; without that entry End is deleted alone.
      if (end && end->Up && end->Up->EntryBelow) f.Insert(MenuItem::InsertLoop, end->Up, selEntryBelow);
      f.Select(selIcon, f.Find(p, ikEnd));
      DeleteSelectedIcon(f.ed(), false);
    }
    Icon* a = f.Find(si, ikAddress);
    Icon* b = f.Find(si, ikBranch);
    // When the Silhouette has no Address or no Branch left, nothing is changed.
    if (a && b) {
      f.Select(selIcon, a);
      StartPick(f.ed(), PickCommand::BranchForAddress);
      f.ed().selection.ClickX = b->X;
      f.ed().selection.ClickY = b->Y;
      PickBranchForAddress(f.ed(), b);
      f.Select(selIcon, f.Find(si, ikEnd));
      DeleteSelectedIcon(f.ed(), false);
    }
  }
  *primitive = p;
  *silhouette = si;
}

// The notes under "+ WORD" belong to the side icon of their own scheme. In
// this chart the Primitive's Parameters have notes and the Silhouette's Mnemo
// blocks none: the reader once kept the Primitive's side notes by the address
// of their line, and a Mnemo block of the next scheme built at that freed
// address took the notes of a Period (it showed in about every second run, so
// the chart is built a few times).
TEST(Outline, SideNotesStayWithTheirOwnScheme) {
  // The same chart, seed 52, is built four times, each in a fresh fixture.
  for (int run = 0; run < 4; ++run) {
    EditFixture f;
    Scheme *p = nullptr, *si = nullptr;
    BuildWithDeletions(f, 52, &p, &si);
    ExpectRoundTrip(f.ed(), "run " + std::to_string(run));
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(Outline, RandomChartsWithDeletionsComeBack) {
  // Counts seeds whose text holds an endless loop plus seeds whose Silhouette lost its End; at
  // least one must occur over all seeds, so these cases are known to be reached.
  int endless = 0;
  for (int seed = 1; seed <= Seeds(16); ++seed) {
    EditFixture f;
    Scheme *p = nullptr, *si = nullptr;
    BuildWithDeletions(f, seed, &p, &si);
    QString text, why;
    ASSERT_TRUE(WriteOutline(f.ed(), true, &text, &why)) << "seed " << seed << ": " << why.toStdString();
    endless += text.contains(QStringLiteral("Бесконечный цикл")) + !f.Find(si, ikEnd);
    ExpectRoundTrip(f.ed(), "seed " + std::to_string(seed) + " with deletions");
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(endless, 0);
}

// Questions deleted often, mostly with their lower exits: loops left endless
// in every kind of lane, lanes carrying a cut one on, lines cut off down to a
// Branch's Address.
TEST(Outline, RandomChartsWithCutLinesComeBack) {
  int cut = 0;
  for (int seed = 1; seed <= Seeds(24); ++seed) {
    EditFixture f;
    // Seeded 5000 past the seed, apart from the other random tests.
    std::mt19937 rng{unsigned(seed) + 5000u};
    Scheme* p = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
    Scheme* si = f.AddScheme(MenuItem::InsertSilhouette, 40, 1400);
    for (int step = 0; step < 30; ++step)
      for (Scheme* s : {p, si}) {
        if (!Alive(f, s)) continue;
        RandomCommand(f, s, rng);
        // One step in three also deletes, mostly Questions.
        if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) RandomDeletion(f, s, rng, true);
      }
    QString text, why;
    ASSERT_TRUE(WriteOutline(f.ed(), true, &text, &why)) << "seed " << seed << ": " << why.toStdString();
    cut += text.contains(QStringLiteral("Бесконечный цикл"));
    ExpectRoundTrip(f.ed(), "seed " + std::to_string(seed) + " with cut lines");
    if (::testing::Test::HasFailure()) break;
  }
  // At least one seed in eight must show an endless loop: 3 of the 24 by default.
  EXPECT_GE(cut, Seeds(24) / 8);
}

TEST(Outline, LargeChartComesBackWithItsSpacing) {
  // Beyond 1 000 icons the reader lays out in batches: the text comes back
  // the same and the layout keeps its rules.
  QString text = QStringLiteral("Примитив (20, 20)\n  Заголовок \"h\"\n");
  // 120 repetitions of an Action and a fork, a loop with an Output in one lane and an Action in
  // the other, give more than 1 200 icons once the nodes are counted.
  for (int i = 0; i < 120; ++i)
    text += QStringLiteral("  Действие \"%1\"\n  Развилка \"q\"\n    вниз:\n      Обычный цикл \"c\"\n"
                           "        Вывод \"x\" \"y\"\n    вправо:\n      Действие \"b\"\n")
                .arg(i);
  text += QStringLiteral("  Конец \"Конец\"\n");
  Rebuilt b(text);
  ASSERT_TRUE(b.ok) << b.error.Text().toStdString();
  EXPECT_GT(b.t->doc.IconList.size(), 1200u);
  QString again, why;
  ASSERT_TRUE(WriteOutline(*b.t, false, &again, &why)) << why.toStdString();
  // Written without notes, the text must match what was read, character for character.
  EXPECT_EQ(again.toStdString(), text.toStdString());
  // CheckSpacing returns an empty text when the layout keeps its spacing rules.
  EXPECT_EQ(CheckSpacing(*b.t, b.t->doc.SchemeList[0].get()).toStdString(), "");
}

TEST(Outline, RoundTripOfTheFixturesAndEditFolders) {
  QStringList sheets;
  // Every .vlm file under both folders and their subfolders, sorted so the sheets come in a fixed
  // order.
  for (const QString& dir : {QStringLiteral(VELMOR_FIXTURES), QStringLiteral(VELMOR_EDITS)}) {
    QDirIterator it(dir, {QStringLiteral("*.vlm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) sheets << it.next();
  }
  sheets.sort();
  // More than ten sheets must be found.
  ASSERT_GT(sheets.size(), 10);
  int written = 0;
  for (const QString& path : sheets) {
    TestEditor t;
    QTemporaryDir dir;
    t->places.ProgramDir = dir.path();
    // Each sheet is read into its own editor with its own temporary program folder; Report turns
    // the read's result into pass or fail.
    ASSERT_TRUE(Report(*t, ReadSheet(*t, path))) << path.toStdString();
    // Measured by this measurer and laid out again, widths set by hand kept.
    for (const auto& e : t->doc.IconList) MeasureIcon(*t, e.get());
    for (const auto& s : t->doc.SchemeList) RelayoutProduction(*t, s.get(), false);
    QString text, why;
    // Made by hand, not by the editing commands: an icon of every kind in one
    // column, free texts beside it.
    const bool handMade = path.endsWith(QStringLiteral("fixtures/allkinds.vlm"));
    // Only allkinds.vlm may fail to give an outline, and it counts as written; any other sheet
    // that fails is a failure and isn't counted.
    if (!WriteOutline(*t, true, &text, &why)) {
      if (handMade) {
        ++written;
        continue;
      }
      ADD_FAILURE() << path.toStdString() << ": " << why.toStdString();
      continue;
    }
    EXPECT_FALSE(handMade) << "the outline states a chart the commands cannot build";
    ++written;
    ExpectRoundTrip(*t, path.toStdString());
  }
  // Every sheet is counted once its outline was written, or when allkinds failed as expected.
  EXPECT_EQ(written, sheets.size());
}

// Edited in another order than its text, a chart may stand elsewhere than
// the same chart built from the text: "раскладка" then keeps its places.
TEST(Outline, PlacesOnlyWhereTheLayoutIsNotTheFreshOne) {
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
  // Eight random edits found to leave the loops elsewhere than a build in
  // the order of the text does.
  std::mt19937 rng{19u};
  // The same seed 19 and eight edits appear again in the next test.
  for (int step = 0; step < 8; ++step) RandomCommand(f, s, rng);
  QString text, why;
  ASSERT_TRUE(WriteOutline(f.ed(), false, &text, &why)) << why.toStdString();
  // The layout lines follow the scheme under "раскладка" when its places differ from a fresh
  // build.
  EXPECT_TRUE(text.contains(QStringLiteral("\n  раскладка\n    Заголовок ("))) << text.toStdString();
  ExpectRoundTrip(f.ed(), "loops left elsewhere");
}

}  // namespace



TEST(Outline, EachSchemeCheckedAloneWhereverItStands) {
  // A scheme left elsewhere than a fresh build of its text, the same scheme
  // again far to the right, and a plain one: only the first two get their
  // places, alike; the plain one none; the sheet comes back.
  EditFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive, 40, 40);
  std::mt19937 rng{19u};
  for (int step = 0; step < 8; ++step) RandomCommand(f, s, rng);
  // The clone stands 3000 further right and 500 lower than the original.
  Scheme* copy = CloneScheme(f.ed(), s);
  MoveSchemeTo(f.ed().doc, copy, s->BoundLeft + 3000, s->BoundTop + 500);
  // A plain Primitive far below, which gets no layout lines.
  f.AddScheme(MenuItem::InsertPrimitive, 40, 3000);
  QString text, why;
  ASSERT_TRUE(WriteOutline(f.ed(), false, &text, &why)) << why.toStdString();
  // No sheet lines are written here, so the text splits at its empty lines into exactly the three
  // schemes.
  const QStringList schemes = text.split(QStringLiteral("\n\n"));
  ASSERT_EQ(schemes.size(), 3) << text.toStdString();
  const QString places = QStringLiteral("\n  раскладка\n");
  ASSERT_TRUE(schemes[0].contains(places)) << text.toStdString();
  // The layout lines of the original and of the moved clone read the same, so they don't carry the
  // scheme's own position.
  EXPECT_EQ(schemes[0].section(places, 1).toStdString(), schemes[1].section(places, 1).toStdString());
  EXPECT_FALSE(schemes[2].contains(places)) << text.toStdString();
  ExpectRoundTrip(f.ed(), "a scheme twice and a plain one");
}
