// Text assembly: the connector of code notes, collecting nested assemblies,
// editing the line by clicks, its drawing, the output file and the command.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "EditFixture.h"
#include "FakeTextWindow.h"
#include "commands/Assembly.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "draw/AssemblyLine.h"
#include "draw/Canvas.h"
#include "draw/Repaint.h"
#include "model/AssemblyItems.h"
#include "model/CommaList.h"
#include "store/Cp1251.h"

using namespace vlm;
using namespace vlm::test;

namespace {

QString Lines(std::initializer_list<const char*> lines) {
  QStringList l;
  for (const char* s : lines) l << QString::fromUtf8(s);
  return EncodeCommaList(l);
}

QStringList Items(const Icon* a) { return AssemblyEntries(a).mid(kFirstAssemblyItem); }

QString Item(uint32_t id, int selector) { return AssemblyItemText({id, selector}); }

// A Gnome with a Text and two assembly icons under its first comment, each
// object with texts to collect.
struct AssemblySheet : EditFixture {
  Scheme* gnome = nullptr;
  Icon* comment = nullptr;
  Icon* text = nullptr;
  Icon* a = nullptr;
  Icon* b = nullptr;
  FakeTextWindow window;

  AssemblySheet() {
    gnome = AddScheme(MenuItem::InsertGnome);
    comment = Find(gnome, ikComment2);
    b = Insert(MenuItem::InsertTextAssembly, comment);
    a = Insert(MenuItem::InsertTextAssembly, comment);
    text = Insert(MenuItem::InsertUnframedText, comment);
    Sheet* sh = ed().doc.CurrentSheet.get();
    sh->MgmtNote = Lines({"sheet mgmt"});
    sh->AlgNote = Lines({"sheet alg"});
    sh->CodeNote = Lines({"  >>sheet code>>  "});
    gnome->MgmtNote = Lines({"scheme mgmt"});
    gnome->AlgNote = Lines({"scheme alg"});
    gnome->CodeNote = Lines({">>scheme code"});
    text->Ident = Lines({"ident"});
    text->Text1 = Lines({"line 1", "line 2"});
    text->Text2 = Lines({"lower"});
    text->MgmtNote = Lines({"icon mgmt"});
    text->AlgNote = Lines({"icon alg"});
    text->CodeNote = Lines({"icon code>>", ""});
  }
  void SetItems(Icon* icon, const QStringList& items, const QString& file = QStringLiteral("out.txt"),
                const QString& command = QString()) {
    icon->AssemblyData = EncodeCommaList(QStringList{file, command} + items);
  }
  QString Collect(Icon* icon) { return CollectAssemblyText(ed(), icon).text; }
  // A click as the window makes it: selection by the hit tests, then the line.
  void ClickAt(QPoint p) {
    ed().selection.ClickX = p.x();
    ed().selection.ClickY = p.y();
    HandleClick(ed(), window);
  }
  void RightClick() { PointerDown(ed(), window, PointerButton::Right, false, 0, 0, QPoint()); }
};

}  // namespace

TEST(Assembly, StripConnector) {
  struct Case {
    const char* text;
    const char* connector;
    const char* stripped;
  } cases[] = {
      {"begin>>\r\n", ">>", "begin"},
      {">>end\r\n", ">>", "end\r\n"},
      {"  \r\n\t>>both>> \r\n", ">>", "both"},
      {"a >> b\r\n", ">>", "a >> b\r\n"},  // inside the text it stays
      {"no connector\r\n", ">>", "no connector\r\n"},
      {">>\r\n", ">>", "\r\n"},  // one connector serves one end only
      {"", ">>", ""},
      {" \r\n x y \r\n", "", "x y"},  // an empty connector: all blanks of both ends
      {"<<a>>\r\n", "<<", "a>>\r\n"},
      {"A>>\r\n", "a>>", "A>>\r\n"},  // case counts
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripConnector(QString::fromUtf8(c.text), QString::fromUtf8(c.connector)), QString::fromUtf8(c.stripped))
        << c.text << " / " << c.connector;
}

TEST(Assembly, ParsesItemsAsDecimalNumbersOnly) {
  struct Case {
    const char* entry;
    bool ok;
    uint32_t id;
    int selector;
  } cases[] = {{"0", true, 0, 0},        {"72", true, 7, 2},      {" 45 ", true, 4, 5},
               {"042", true, 4, 2},      {"", false, 0, 0},       {"x", false, 0, 0},
               {"-12", false, 0, 0},     {"+12", false, 0, 0},    {"1 2", false, 0, 0},
               {"12.0", false, 0, 0},    {"42949672959", true, 4294967295u, 9},
               {"42949672960", false, 0, 0}, {"99999999999999999999999", false, 0, 0}};
  for (const Case& c : cases) {
    AssemblyItem item{99, 99};
    EXPECT_EQ(ParseAssemblyItem(QString::fromUtf8(c.entry), &item), c.ok) << c.entry;
    if (c.ok) {
      EXPECT_EQ(item.id, c.id) << c.entry;
      EXPECT_EQ(item.selector, c.selector) << c.entry;
    }
  }
}

TEST(Assembly, CollectsEverySelectorInLineOrder) {
  AssemblySheet f;
  const uint32_t s = f.gnome->Id, t = f.text->Id;
  f.SetItems(f.a, {Item(0, 0), Item(0, 1), Item(0, 2), Item(s, 0), Item(s, 1), Item(s, 2), Item(t, 0), Item(t, 1),
                   Item(t, 2), Item(t, 3), Item(t, 4), Item(t, 5)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("sheet mgmt\r\nsheet alg\r\nsheet code"
                                           "scheme mgmt\r\nscheme alg\r\nscheme code\r\n"
                                           "ident\r\nline 1\r\nline 2\r\nlower\r\nicon mgmt\r\nicon alg\r\nicon code"));
}

TEST(Assembly, StaleMeaninglessAndNonNumericItemsAddNothing) {
  AssemblySheet f;
  const uint32_t t = f.text->Id;
  f.SetItems(f.a, {Item(t, 1), Item(999, 1), Item(0, 3), Item(f.gnome->Id, 5), Item(t, 7), Item(t, 9),
                   QStringLiteral("abc"), QStringLiteral("1e3"), QStringLiteral("-11"), Item(t, 6), Item(t, 2)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("line 1\r\nline 2\r\nlower\r\n"));
  // Nothing at all: an empty text.
  f.SetItems(f.a, {});
  EXPECT_EQ(f.Collect(f.a), QString());
}

TEST(Assembly, ConnectorsGlueCodeNotes) {
  AssemblySheet f;
  f.text->CodeNote = Lines({"begin>>"});
  f.b->CodeNote = Lines({">>end"});
  f.SetItems(f.a, {Item(f.text->Id, 5), Item(f.b->Id, 5)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("beginend\r\n"));
  f.ed().settings.CodeNoteConnector = QStringLiteral("@@");  // the setting's connector
  f.text->CodeNote = Lines({"begin@@"});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("begin>>end\r\n"));
}

TEST(Assembly, NestedAndMutuallyNestedAssemblies) {
  AssemblySheet f;
  const uint32_t t = f.text->Id;
  f.SetItems(f.b, {Item(t, 2)});
  f.SetItems(f.a, {Item(t, 0), Item(f.b->Id, 6), Item(t, 0)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("ident\r\nlower\r\nident\r\n"));
  // Each names the other: each is collected once in the chain, then stops.
  f.SetItems(f.b, {Item(t, 2), Item(f.a->Id, 6)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("ident\r\nlower\r\nident\r\n"));
  EXPECT_EQ(f.Collect(f.b), QStringLiteral("lower\r\nident\r\nident\r\n"));
  // An assembly naming itself.
  f.SetItems(f.a, {Item(f.a->Id, 6), Item(t, 0)});
  EXPECT_EQ(f.Collect(f.a), QStringLiteral("ident\r\n"));
  // The line being edited is not collected inside another.
  f.SetItems(f.a, {Item(f.b->Id, 6)});
  f.SetItems(f.b, {Item(t, 2)});
  f.ed().edit.AssemblyEditIcon = f.b;
  EXPECT_EQ(f.Collect(f.a), QString());
  f.ed().edit.AssemblyEditIcon = nullptr;
  // A selector 6 on an icon that is no assembly names nothing.
  f.SetItems(f.a, {Item(t, 6)});
  EXPECT_EQ(f.Collect(f.a), QString());
}

TEST(Assembly, ManyTimesNestedAssembliesStopAtTheLimit) {
  AssemblySheet f;
  // b names the text's lines 64 times and a names b 64 times, b names a too:
  // the steps and the size stay bounded, the result says it is incomplete.
  f.text->Text1 = EncodeCommaList({QString(200000, QLatin1Char('x'))});
  QStringList many;
  for (int i = 0; i < 64; ++i) many << Item(f.text->Id, 1);
  f.SetItems(f.b, many + QStringList{Item(f.a->Id, 6)});
  QStringList nested;
  for (int i = 0; i < 64; ++i) nested << Item(f.b->Id, 6);
  f.SetItems(f.a, nested);
  const AssemblyText r = CollectAssemblyText(f.ed(), f.a);
  EXPECT_FALSE(r.complete);
  EXPECT_LE(r.text.size(), kMaxAssemblyChars);
}

TEST(Assembly, EditingAddsMovesAndRemovesByClicks) {
  AssemblySheet f;
  Editor& ed = f.ed();
  f.SetItems(f.a, {});
  ed.view.ChangeChecked = true;
  f.Select(selIcon, f.a);
  EXPECT_TRUE(MainMenuState(ed).contextMenu);
  StartAssemblyEdit(ed);
  EXPECT_EQ(ed.edit.AssemblyEditIcon, f.a);
  EXPECT_TRUE(ed.view.NotesChecked);
  EXPECT_EQ(f.t.host.cursor, CursorShape::Pick);
  EXPECT_EQ(f.t.host.status[1],
            QStringLiteral(" Редактирование, ESC-выключить. Лев.кл.м.-уст. текущую, включить в сборку; прав.кл.м.-удалить"));
  EXPECT_FALSE(MainMenuState(ed).contextMenu);
  EXPECT_FALSE(MainMenuState(ed).items.at(MenuItem::FileMenu).enabled);
  const int copies = f.CopyFiles();

  Icon* t = f.text;
  const uint32_t id = t->Id;
  // The text, the identifier, the code note marker: each appended after the current.
  f.ClickAt(QPoint(t->BoxLeft() + 10, t->BoxTop() + 5));
  EXPECT_EQ(Items(f.a), QStringList({Item(id, 1)}));
  EXPECT_EQ(f.t.host.status[1].contains(QStringLiteral("Текст вставлен в сборку текста")), true);
  f.ClickAt(QPoint(t->BoxRight() - 6, t->BoxBottom()));
  f.ClickAt(QPoint(t->BoxRight() - 30, t->BoxBottom()));
  EXPECT_EQ(Items(f.a), QStringList({Item(id, 1), Item(id, 5), Item(id, 3)}));
  EXPECT_EQ(ed.edit.AssemblyCursor, 3);
  // A text already in the line becomes current; nothing is added.
  f.ClickAt(QPoint(t->BoxLeft() + 10, t->BoxTop() + 5));
  EXPECT_EQ(ed.edit.AssemblyCursor, 1);
  EXPECT_EQ(Items(f.a).size(), 3);
  // The next new one goes after it.
  f.ClickAt(QPoint(t->BoxRight() - 18, t->BoxBottom()));
  EXPECT_EQ(Items(f.a), QStringList({Item(id, 1), Item(id, 4), Item(id, 5), Item(id, 3)}));
  EXPECT_EQ(ed.edit.AssemblyCursor, 2);
  // The start marker makes the start current; a new text goes first.
  f.ClickAt(AssemblyStart(f.a));
  EXPECT_EQ(ed.edit.AssemblyCursor, 0);
  f.ClickAt(QPoint(12, ed.doc.HalfUnit));  // the sheet's management note
  EXPECT_EQ(Items(f.a).first(), Item(0, 0));
  EXPECT_EQ(ed.edit.AssemblyCursor, 1);
  // The own file-and-command marker is refused; another assembly's is nested.
  f.ClickAt(QPoint(f.a->BoxRight() + 6, f.a->BoxBottom()));
  EXPECT_EQ(Items(f.a).size(), 5);
  f.ClickAt(QPoint(f.b->BoxRight() + 6, f.b->BoxBottom()));
  EXPECT_EQ(Items(f.a).at(1), Item(f.b->Id, 6));
  EXPECT_EQ(ed.edit.AssemblyCursor, 2);
  // A scheme note marker.
  Icon* head = nullptr;
  for (Icon* e : ed.doc.SchemeIcons(f.gnome))
    if (e->SchemeHead && !head) head = e;
  ASSERT_NE(head, nullptr);
  f.ClickAt(QPoint(head->BoxRight() - 18, head->BoxTop() - ed.doc.HalfUnit));
  EXPECT_EQ(Items(f.a).at(2), Item(f.gnome->Id, 1));
  // A click on nothing that names a text changes nothing.
  const QStringList before = Items(f.a);
  f.ClickAt(QPoint(3000, 2000));
  EXPECT_EQ(Items(f.a), before);
  EXPECT_EQ(ed.edit.AssemblyCursor, 3);
  // Every change is a text change: the copy is rewritten, no new copy.
  EXPECT_EQ(f.CopyFiles(), copies);

  // Right clicks: removing item 3 of 7 makes item 2 current.
  ASSERT_EQ(Items(f.a).size(), 7);
  f.RightClick();
  EXPECT_EQ(Items(f.a).size(), 6);
  EXPECT_FALSE(Items(f.a).contains(Item(f.gnome->Id, 1)));
  EXPECT_EQ(ed.edit.AssemblyCursor, 2);
  EXPECT_EQ(f.t.host.status[1].contains(QStringLiteral("Текст удален из сборки")), true);
  f.RightClick();
  f.RightClick();
  EXPECT_EQ(ed.edit.AssemblyCursor, 0);
  EXPECT_EQ(Items(f.a).size(), 4);
  f.RightClick();  // at the start: nothing
  EXPECT_EQ(Items(f.a).size(), 4);

  // Escape ends the mode; the line's file and command stayed.
  EXPECT_TRUE(KeyboardHook(ed, f.window, Qt::Key_Escape, false));
  EXPECT_EQ(ed.edit.AssemblyEditIcon, nullptr);
  EXPECT_EQ(f.t.host.cursor, CursorShape::Default);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Редактирование сборки текста закончено"));
  EXPECT_EQ(AssemblyEntries(f.a).mid(0, 2), QStringList({QStringLiteral("out.txt"), QString()}));
  EXPECT_TRUE(MainMenuState(ed).contextMenu);
  // Without the mode, clicks add nothing and right clicks remove nothing.
  f.ClickAt(QPoint(t->BoxLeft() + 10, t->BoxTop() + 5));
  f.RightClick();
  EXPECT_EQ(Items(f.a).size(), 4);
}

TEST(Assembly, AnchorsOfEveryItemKind) {
  AssemblySheet f;
  Editor& ed = f.ed();
  const AssemblyObjects objects(ed.doc);
  const int G = ed.doc.HalfUnit;
  const Icon* t = f.text;
  const int L = t->BoxLeft(), R = t->BoxRight(), T = t->BoxTop(), B = t->BoxBottom();
  Icon* head = nullptr;
  for (Icon* e : ed.doc.SchemeIcons(f.gnome))
    if (e->SchemeHead && !head) head = e;
  ASSERT_NE(head, nullptr);
  struct Case {
    AssemblyItem item;
    std::optional<QPoint> at;
  } cases[] = {
      {{0, 0}, QPoint(12, G)},
      {{0, 2}, QPoint(36, G)},
      {{0, 3}, std::nullopt},
      {{t->Id, 0}, QPoint(L + G, T - G)},
      {{t->Id, 1}, QPoint(L + G, T + G)},
      {{t->Id, 2}, QPoint(L + G, t->Y + G)},
      {{t->Id, 3}, QPoint(R - 30, B)},
      {{t->Id, 4}, QPoint(R - 18, B)},
      {{t->Id, 5}, QPoint(R - 6, B)},
      {{t->Id, 6}, QPoint(R + 6, B)},
      {{t->Id, 7}, std::nullopt},
      {{f.gnome->Id, 0}, QPoint(head->BoxRight() - 30, head->BoxTop() - G)},
      {{f.gnome->Id, 2}, QPoint(head->BoxRight() - 6, head->BoxTop() - G)},
      {{f.gnome->Id, 3}, std::nullopt},
      {{999, 1}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemAnchor(ed.doc, objects, c.item), c.at) << c.item.id << "/" << c.item.selector;
  // An Address carries its text below its anchor.
  Icon address;
  address.Kind = ikAddress;
  address.Id = 500;
  address.X = 100;
  address.Y = 200;
  address.DxLeft = -30;
  address.DyTop = -10;
  ed.doc.IconList.push_back(std::make_unique<Icon>(address));
  const AssemblyObjects withAddress(ed.doc);
  EXPECT_EQ(ItemAnchor(ed.doc, withAddress, {500, 1}), QPoint(70 + G, 200 + G));
  ed.doc.IconList.pop_back();
  // A scheme without a head icon has no place.
  head->SchemeHead = false;
  EXPECT_EQ(ItemAnchor(ed.doc, AssemblyObjects(ed.doc), {f.gnome->Id, 0}), std::nullopt);
}

TEST(Assembly, LineIsDrawnNumberedWithItsCursor) {
  AssemblySheet f;
  Editor& ed = f.ed();
  const uint32_t t = f.text->Id;
  f.SetItems(f.a, {Item(t, 1), Item(999, 1), Item(t, 5)});
  ed.edit.AssemblyEditIcon = f.a;
  ed.edit.AssemblyCursor = 3;
  RecordingCanvas c;
  DrawAssemblyLine(ed, c, f.a);
  const QPoint p0 = AssemblyStart(f.a);
  const QPoint q1(f.text->BoxLeft() + ed.doc.HalfUnit, f.text->BoxTop() + ed.doc.HalfUnit);
  const QPoint q3(f.text->BoxRight() - 6, f.text->BoxBottom());
  // Labels " n " at the anchors; the stale item 2 stays at item 1's place.
  ASSERT_NE(c.FindText(QStringLiteral(" 1 ")), nullptr);
  EXPECT_EQ(c.FindText(QStringLiteral(" 1 "))->points.at(0), q1 + QPoint(3, 3));
  EXPECT_EQ(c.FindText(QStringLiteral(" 2 "))->points.at(0), q1 + QPoint(3, 3));
  EXPECT_EQ(c.FindText(QStringLiteral(" 3 "))->points.at(0), q3 + QPoint(3, 3));
  const auto lines = c.Named(QStringLiteral("Line"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points, QVector<QPoint>({p0, q1}));
  EXPECT_EQ(lines[2].points, QVector<QPoint>({q1, q3}));
  // The start marker and one circle, around the current item 3.
  const auto arcs = c.Named(QStringLiteral("Arc"));
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].points.at(0), q3 - QPoint(7, 7));
  const auto squares = c.Named(QStringLiteral("Rectangle"));
  ASSERT_EQ(squares.size(), 1u);
  EXPECT_EQ(squares[0].points.at(0), p0 - QPoint(4, 4));
  // Without the edit mode no circle.
  ed.edit.AssemblyEditIcon = nullptr;
  RecordingCanvas c2;
  DrawAssemblyLine(ed, c2, f.a);
  EXPECT_TRUE(c2.Named(QStringLiteral("Arc")).empty());
}

TEST(Assembly, ShownLineFollowsTheToggle) {
  AssemblySheet f;
  Editor& ed = f.ed();
  f.Select(selIcon, f.a);
  ed.view.AssemblyLineChecked = true;
  RepaintSheet(ed);
  EXPECT_EQ(ed.edit.ShownAssemblyIcon, f.a);
  f.SelectScheme(f.gnome);
  RepaintSheet(ed);
  EXPECT_EQ(ed.edit.ShownAssemblyIcon, f.a);  // stays drawn while ticked
  ed.view.AssemblyLineChecked = false;
  RepaintSheet(ed);
  EXPECT_EQ(ed.edit.ShownAssemblyIcon, nullptr);
}

TEST(Assembly, OutputFileNames) {
  AssemblySheet f;
  Editor& ed = f.ed();
  ed.places.ProgramDir = QStringLiteral("/opt/velmor");
  ed.doc.CurrentSheet->FileName = QStringLiteral("/home/u/plans/plan.vlm");
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"Sborka.txt", "/opt/velmor/Sborka.txt"},
      {"out/gen.c", "/home/u/plans/out/gen.c"},
      {"out\\gen.c", "/home/u/plans/out/gen.c"},
      {"../gen.c", "/home/u/gen.c"},
      {"/tmp/x/gen.c", "/tmp/x/gen.c"},
      {"\\tmp\\gen.c", "/tmp/gen.c"},
      // Above the root is the root, as the system takes it.
      {"../../../../gen.c", "/gen.c"},
      {"/../../tmp/gen.c", "/tmp/gen.c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AssemblyOutputPath(ed, QString::fromUtf8(c.name)), QString::fromUtf8(c.path)) << c.name;
  ed.doc.CurrentSheet->FileName.clear();  // a sheet never stored: the program folder
  EXPECT_EQ(AssemblyOutputPath(ed, QStringLiteral("out/gen.c")), QStringLiteral("/opt/velmor/out/gen.c"));
}

TEST(Assembly, CollectWritesTheFileAndStartsTheCommand) {
  AssemblySheet f;
  Editor& ed = f.ed();
  f.text->Text1 = Lines({"Привет", "мир"});
  f.SetItems(f.a, {Item(f.text->Id, 1)}, QStringLiteral("Sborka.txt"), QStringLiteral("viewer --page 2 \"a b\""));
  f.Select(selIcon, f.a);
  ASSERT_TRUE(RunMenuCommand(ed, f.window, MenuItem::CollectAssembly));
  const QString path = QDir(f.dir.path()).filePath(QStringLiteral("Sborka.txt"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), ToCp1251(QStringLiteral("Привет\r\nмир\r\n")));
  EXPECT_EQ(ed.text.TextBuffer, QStringLiteral("Привет\r\nмир\r\n"));
  EXPECT_EQ(f.window.text, ed.text.TextBuffer);
  EXPECT_FALSE(f.window.readOnly);
  EXPECT_EQ(ed.selection.SelPart, int(spBuffer));
  EXPECT_TRUE(ed.text.TextBufferIsFile);
  EXPECT_EQ(ed.text.TextBufferFile, path);
  EXPECT_EQ(f.t.host.status[1],
            QStringLiteral(" Собрать текст, файл: Sborka.txt, команда: viewer --page 2 \"a b\""));
  // No such file: a program with its words, never a shell.
  EXPECT_EQ(f.t.host.startedCommands, QStringList({QStringLiteral("viewer | --page | 2 | a b")}));
  EXPECT_EQ(f.t.host.startDirs, QStringList({f.dir.path()}));
  EXPECT_TRUE(f.t.host.messages.isEmpty());

  // A command naming the output file opens it; from the program folder when
  // the current folder has none (where it is no program either).
  f.t.host.startedCommands.clear();
  f.t.host.failLaunches = 1;
  f.SetItems(f.a, {Item(f.text->Id, 1)}, QStringLiteral("Sborka.txt"), QStringLiteral("Sborka.txt"));
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_EQ(f.t.host.startedCommands, QStringList({QStringLiteral("Sborka.txt")}));
  EXPECT_EQ(f.t.host.openedDocuments, QStringList({path}));
  // Named with its full path, it opens at once.
  f.t.host.openedDocuments.clear();
  f.SetItems(f.a, {Item(f.text->Id, 1)}, QStringLiteral("Sborka.txt"), path);
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_EQ(f.t.host.openedDocuments, QStringList({path}));

  // A character Windows-1251 lacks: UTF-8, never a "?".
  f.text->Text1 = Lines({"π ≈ 3"});
  f.SetItems(f.a, {Item(f.text->Id, 1)}, QStringLiteral("Sborka.txt"), QString());
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  out.close();  // the file was replaced: read the new one
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), QStringLiteral("π ≈ 3\r\n").toUtf8());
}

TEST(Assembly, WorkingModesAndMissingFileOrCommand) {
  AssemblySheet f;
  Editor& ed = f.ed();
  f.SetItems(f.a, {Item(f.text->Id, 2)}, QStringLiteral("Sborka.txt"), QStringLiteral("Sborka.txt"));
  f.Select(selIcon, f.a);
  const QString path = QDir(f.dir.path()).filePath(QStringLiteral("Sborka.txt"));
  // The demonstration mode only collects and shows.
  ed.view.WorkMode = wmDemo;
  EXPECT_EQ(MainMenuState(ed).items.at(MenuItem::CollectAssembly).caption, QStringLiteral("Сборка текста: собрать"));
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_EQ(ed.text.TextBuffer, QStringLiteral("lower\r\n"));
  EXPECT_EQ(ed.text.TextBufferIsFile, false);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(f.t.host.openedDocuments.isEmpty() && f.t.host.startedCommands.isEmpty());
  // The study mode hides the item.
  ed.view.WorkMode = wmStudy;
  EXPECT_FALSE(MainMenuState(ed).items.at(MenuItem::CollectAssembly).visible);
  ed.view.WorkMode = wmFull;
  EXPECT_EQ(MainMenuState(ed).items.at(MenuItem::CollectAssembly).caption,
            QStringLiteral("Сборка текста: собрать, в файл, выполнить командную строку"));
  // No file name: collected, nothing written or started.
  f.SetItems(f.a, {Item(f.text->Id, 2)}, QString(), QStringLiteral("Sborka.txt"));
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(f.t.host.openedDocuments.isEmpty() && f.t.host.startedCommands.isEmpty());
  // No command: the file alone. An empty line still writes an empty file.
  f.SetItems(f.a, {}, QStringLiteral("Sborka.txt"), QString());
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_TRUE(f.t.host.openedDocuments.isEmpty() && f.t.host.startedCommands.isEmpty());
  // The item is enabled only for an assembly icon.
  f.Select(selIcon, f.text);
  EXPECT_FALSE(MainMenuState(ed).items.at(MenuItem::CollectAssembly).enabled);
}

TEST(Assembly, AnOutputNameEndingInASeparatorIsRefused) {
  for (const char* name : {"out/", "out\\", "/"}) {
    AssemblySheet f;
    Editor& ed = f.ed();
    f.Select(selIcon, f.a);
    f.SetItems(f.a, {Item(f.text->Id, 2)}, QString::fromUtf8(name), QStringLiteral("x"));
    RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
    ASSERT_EQ(f.t.host.messages.size(), 1) << name;
    EXPECT_EQ(f.t.host.messages[0], QStringLiteral("Файл сборки текста не записан: имя \"") + QString::fromUtf8(name) +
                                        QStringLiteral("\" оканчивается на \"") + QString::fromUtf8(name).back() +
                                        QStringLiteral("\" и называет каталог, а не файл. Допишите имя файла."));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath(QStringLiteral("out"))));  // no file under the folder's name
    EXPECT_EQ(ed.text.TextBuffer, QStringLiteral("lower\r\n"));                    // collected all the same
    EXPECT_TRUE(f.t.host.startedCommands.isEmpty());
  }
}

TEST(Assembly, FailuresAreReported) {
  AssemblySheet f;
  Editor& ed = f.ed();
  f.Select(selIcon, f.a);
  // A file in a folder that is not there.
  f.SetItems(f.a, {Item(f.text->Id, 2)}, f.dir.filePath(QStringLiteral("none/out.txt")), QStringLiteral("x"));
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  ASSERT_EQ(f.t.host.messages.size(), 1);
  EXPECT_TRUE(f.t.host.messages[0].startsWith(QStringLiteral("Ошибка при записи Файла: ") +
                                              f.dir.filePath(QStringLiteral("none/out.txt"))));
  EXPECT_EQ(ed.text.TextBuffer, QStringLiteral("lower\r\n"));  // the collected text stays
  EXPECT_TRUE(f.t.host.startedCommands.isEmpty());        // and nothing is started
  // A command that starts neither as given nor from the program folder.
  f.t.host.messages.clear();
  f.t.host.failLaunches = 2;
  f.SetItems(f.a, {}, QStringLiteral("out.txt"), QStringLiteral("nosuch -x"));
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_EQ(f.t.host.startedCommands,
            QStringList({QStringLiteral("nosuch | -x"), QDir(f.dir.path()).filePath(QStringLiteral("nosuch")) +
                                                         QStringLiteral(" | -x")}));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral("Ошибка выполнения. Значение ошибки смотрите в \"Справке\""));
  ASSERT_EQ(f.t.host.messages.size(), 1);
  EXPECT_EQ(f.t.host.messages[0],
            QStringLiteral("Собрать текст. Выполнить командную строку.\r\nФункция API ShellExecute. Ошибка выполнения:\r\n"
                           "= not found nosuch -x\r\n= not found ") +
                QDir(f.dir.path()).filePath(QStringLiteral("nosuch -x")) +
                QStringLiteral("\r\nЗначение ошибки смотрите в \"Справке\""));
  // The second try succeeding is no failure.
  f.t.host.messages.clear();
  f.t.host.failLaunches = 1;
  RunMenuCommand(ed, f.window, MenuItem::CollectAssembly);
  EXPECT_TRUE(f.t.host.messages.isEmpty());
}

TEST(Assembly, DestroyingAnIconDropsItsItemsOnly) {
  AssemblySheet f;
  const uint32_t t = f.text->Id;
  f.SetItems(f.a, {Item(t, 1), QStringLiteral("x"), Item(t * 10, 1), Item(t, 9), QString::number(t)}, Item(t, 1),
             Item(t, 2));
  DestroyIcon(f.ed(), f.text);
  EXPECT_EQ(AssemblyEntries(f.a), QStringList({Item(t, 1), Item(t, 2), QStringLiteral("x"), Item(t * 10, 1),
                                               QString::number(t)}));
}
