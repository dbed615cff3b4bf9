// Finding texts on the sheet and in the text window.
#include <gtest/gtest.h>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/MenuRules.h"
#include "commands/Search.h"
#include "draw/Repaint.h"
#include "geometry/NewIcon.h"
#include "model/CommaList.h"
#include "model/Ops.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Two schemes side by side (the right one created first) and one below; each
// icon is named by its identifier.
struct SearchSheet {
  // TestEditor is built with true, and NewSheet in the constructor gives it the sheet that the
  // schemes are placed on.
  TestEditor t{true};
  FakeTextWindow textWindow;
  Scheme *right = nullptr, *left = nullptr, *below = nullptr;

  // Both the identifier and Text1 go through LinesToComma, as the sheet's own texts do.
  Icon* Add(Scheme* s, uint8_t kind, int x, int y, const char* ident, const QString& text1 = {}) {
    Icon* e = CreateIcon(*t, kind, x, y, s);
    e->Ident = LinesToComma(QString::fromUtf8(ident));
    e->Text1 = LinesToComma(text1);
    return e;
  }
  Scheme* AddScheme(int left, int top) {
    Scheme* s = CreateScheme(t->doc, skPrimitive);
    s->BoundLeft = left;
    s->BoundTop = top;
    return s;
  }

  // The right scheme is created first, so an order that puts the left one first proves sorting by
  // position.
  SearchSheet() {
    t.NewSheet();
    t->selection.SelKind = selSheet;
    right = AddScheme(300, 100);
    Add(right, ikHeader, 350, 120, "ПравГолова", QStringLiteral("Правая"))->SchemeHead = true;
    Add(right, ikAction, 350, 200, "ПравДействие", QStringLiteral("Открыть ФАЙЛ"));
    // This node holds "файл" but is never found, because the search skips nodes.
    Add(right, ikNode, 350, 250, "Узел", QStringLiteral("файл в узле"));
    left = AddScheme(50, 100);
    Add(left, ikHeader, 100, 120, "ЛевГолова", QStringLiteral("Левая"))->SchemeHead = true;
    // Two matches of "файл" sit in one field, and the first line lets the match offsets count a CR
    // LF.
    Add(left, ikAction, 100, 200, "ЛевДействие", QStringLiteral("первая строка\r\nСохранить файл и файл"));
    below = AddScheme(0, 500);
    Add(below, ikHeader, 40, 520, "НижГолова", QStringLiteral("Ёлка"))->SchemeHead = true;
  }

  // Linear search by identifier; returns nullptr when no icon has it.
  Icon* Named(const char* ident) {
    for (const auto& e : t->doc.IconList)
      if (e->Ident == QString::fromUtf8(ident)) return e.get();
    return nullptr;
  }
  // The selection a find left, as "kind:owner/part".
  QString Selection() const {
    const Editor& ed = *t.ed;
    switch (ed.selection.SelKind) {
      case selSheet: return QStringLiteral("sheet/%1").arg(ed.selection.SelPart);
      // For a scheme the owner is named through SelIcon, which is the scheme's head icon in the
      // notes case.
      case selScheme: return QStringLiteral("scheme:%1/%2").arg(ed.selection.SelIcon->Ident).arg(ed.selection.SelPart);
      case selIcon: return QStringLiteral("icon:%1/%2").arg(ed.selection.SelIcon->Ident).arg(ed.selection.SelPart);
    }
    return QStringLiteral("none");
  }
  QString Find(const QString& pattern) {
    FindNext(*t, textWindow, pattern);
    return Selection();
  }
  QString Selected() const { return textWindow.text.mid(textWindow.selStart, textWindow.selEnd - textWindow.selStart); }
};

}  // namespace

TEST(Search, ReadingOrderSortsSchemesThenColumns) {
  SearchSheet s;
  // Opening the find in the field reorders IconList into reading order, which the loop reads back.
  OpenFindInField(*s.t, s.textWindow);
  QStringList order;
  for (const auto& e : s.t->doc.IconList) order << e->Ident;
  EXPECT_EQ(order, QStringList({"ЛевГолова", "ЛевДействие", "ПравГолова", "ПравДействие", "Узел", "НижГолова"}));
  // Column by column, each from the top.
  Icon a, b, c;
  a.Owner = b.Owner = c.Owner = s.left;
  a.X = 10, a.Y = 50, b.X = 10, b.Y = 60, c.X = 5, c.Y = 90;
  // c, at X 5, comes first although it is lower, because columns go from left to right. a and b
  // share X 10, so the smaller Y leads.
  EXPECT_TRUE(ReadingOrderLess(&c, &a));
  EXPECT_TRUE(ReadingOrderLess(&a, &b));
  EXPECT_FALSE(ReadingOrderLess(&b, &a));
}

TEST(Search, FieldSearchVisitsInOrder) {
  struct Case {
    const char* name;
    bool notes;
    const char* pattern;
    QStringList visits;  // one find-next each; the question is answered yes
  } cases[] = {
      // Case and Cyrillic folding; the node is skipped, the second match in
      // the same field is not found, the pass wraps after the question.
      {"fold", false, "файл", {"icon:ЛевДействие/2", "icon:ПравДействие/2", "icon:ЛевДействие/2"}},
      {"upper", false, "ОТКРЫТЬ Ф", {"icon:ПравДействие/2", "icon:ПравДействие/2"}},
      {"yo", false, "ёЛКА", {"icon:НижГолова/2"}},
      {"ident", false, "голова", {"icon:ЛевГолова/1", "icon:ПравГолова/1", "icon:НижГолова/1", "icon:ЛевГолова/1"}},
      // Notes: the sheet's first, then per icon its texts, its scheme's notes
      // (for a head) and its own, management, algorithmic, code.
      {"notes", true, "заметка",
       {"sheet/4", "icon:ЛевГолова/2", "scheme:ЛевГолова/5", "scheme:ЛевГолова/6", "icon:ЛевГолова/4",
        "icon:ПравДействие/6", "sheet/4"}},
      {"notes off", false, "заметка", {"icon:ЛевГолова/2", "icon:ЛевГолова/2"}},
  };
  // A fresh sheet per case keeps the start of one case's search from carrying into the next.
  for (const Case& c : cases) {
    SearchSheet s;
    s.t->view.NotesChecked = c.notes;
    s.t->doc.CurrentSheet->AlgNote = LinesToComma(QStringLiteral("Заметка листа"));
    s.left->MgmtNote = LinesToComma(QStringLiteral("ЗАМЕТКА схемы"));
    s.left->CodeNote = LinesToComma(QStringLiteral("код\r\nзаметка"));
    s.Named("ЛевГолова")->Text1 = LinesToComma(QStringLiteral("Левая заметка"));
    s.Named("ЛевГолова")->AlgNote = LinesToComma(QStringLiteral("заметка иконы"));
    s.Named("ПравДействие")->CodeNote = LinesToComma(QStringLiteral("заметка"));
    s.Named("Узел")->CodeNote = LinesToComma(QStringLiteral("заметка узла"));
    OpenFindInField(*s.t, s.textWindow);
    QStringList got;
    for (int i = 0; i < c.visits.size(); ++i) got << s.Find(QString::fromUtf8(c.pattern));
    EXPECT_EQ(got, c.visits) << c.name;
    // The match is selected in the text window.
    EXPECT_EQ(s.Selected().toLower(), QString::fromUtf8(c.pattern).toLower()) << c.name;
    EXPECT_TRUE(s.textWindow.visible) << c.name;
  }
}

TEST(Search, MatchSelectsInShownTextAndMovesStart) {
  SearchSheet s;
  OpenFindInField(*s.t, s.textWindow);
  s.Find(QStringLiteral("сохранить"));
  // The second line begins after the CR LF of the first.
  EXPECT_EQ(s.textWindow.text, QStringLiteral("первая строка\r\nСохранить файл и файл\r\n"));
  // "первая строка" is 13 characters and CR LF adds 2, so the second line starts at 15.
  EXPECT_EQ(s.textWindow.selStart, 15);
  EXPECT_EQ(s.Selected(), QStringLiteral("Сохранить"));
  EXPECT_EQ(s.t->selection.SelScheme, s.left);
  // Fields: ЛевГолова 1..3, ЛевДействие 4..6; the match was its Text1.
  EXPECT_EQ(s.t->search.SearchStart, 6);
  EXPECT_GT(s.t.host.repaints, 0);
}

TEST(Search, ChangedPatternRestartsSamePatternGoesOn) {
  SearchSheet s;
  OpenFindInField(*s.t, s.textWindow);
  // Matching folds case, but a change of pattern is detected by exact comparison. "Файл" therefore
  // restarts at the first match instead of going on, and no question is asked.
  EXPECT_EQ(s.Find(QStringLiteral("файл")), QStringLiteral("icon:ЛевДействие/2"));
  EXPECT_EQ(s.Find(QStringLiteral("Файл")), QStringLiteral("icon:ЛевДействие/2"));  // exact comparison: changed
  EXPECT_EQ(s.Find(QStringLiteral("Файл")), QStringLiteral("icon:ПравДействие/2"));
  EXPECT_TRUE(s.t.host.questions.isEmpty());
}

TEST(Search, NothingFoundAsksThenReports) {
  // A pattern found nowhere leaves the sheet selected with part 0 and resets SearchStart to 1. The
  // not-found message appears only when the wrap question is answered yes.
  for (bool yes : {true, false}) {
    SearchSheet s;
    s.t.host.answer = yes;
    OpenFindInField(*s.t, s.textWindow);
    EXPECT_EQ(s.Find(QStringLiteral("нигде")), QStringLiteral("sheet/0"));
    EXPECT_EQ(s.t.host.questions, QStringList{"Достигнут конец листа. Продолжить поиск с начала?"});
    EXPECT_EQ(s.t.host.questionTitles, QStringList{"Найти в поле графики"});
    EXPECT_EQ(s.t.host.messages, yes ? QStringList{"В поле графики не найден: \"нигде\""} : QStringList{});
    EXPECT_EQ(s.t->search.SearchStart, 1);
  }
  // The last match of the sheet: the question, then the first match again.
  SearchSheet s;
  s.t.host.answer = false;
  OpenFindInField(*s.t, s.textWindow);
  // At the sheet's only match, the second find reaches the end and asks the question. Answered no,
  // it leaves the selection where it was and shows no message.
  EXPECT_EQ(s.Find(QStringLiteral("ёлка")), QStringLiteral("icon:НижГолова/2"));
  EXPECT_EQ(s.Find(QStringLiteral("ёлка")), QStringLiteral("icon:НижГолова/2"));
  EXPECT_EQ(s.t.host.questions.size(), 1);
  EXPECT_TRUE(s.t.host.messages.isEmpty());
}

TEST(Search, TextWindowVisitsThreeThenAsks) {
  SearchSheet s;
  s.t.host.answer = true;
  s.textWindow.visible = true;
  s.textWindow.text = QStringLiteral("Файл один,\r\nфайл два, ФАЙЛ три");
  s.textWindow.selStart = s.textWindow.selEnd = 0;
  OpenFindInTextWindow(*s.t, s.textWindow);
  QList<int> starts;
  for (int i = 0; i < 4; ++i) {
    FindNext(*s.t, s.textWindow, QStringLiteral("файл"));
    EXPECT_EQ(s.t.host.questions.size(), i < 3 ? 0 : 1) << i;
    starts << s.textWindow.selStart;
    EXPECT_EQ(s.textWindow.selEnd - s.textWindow.selStart, 4);
  }
  // From the cursor, then one after each match; the first again after the question.
  EXPECT_EQ(starts, QList<int>({0, 12, 22, 0}));
  EXPECT_EQ(s.t.host.questions, QStringList{"Достигнут конец текста. Продолжить поиск с начала?"});
  EXPECT_EQ(s.t.host.questionTitles, QStringList{"Найти в окне текстов"});

  // Not there at all: the question, then the message; "no" leaves the selection.
  s.t.host.questions.clear();
  // With yes, the pass restarts and still finds nothing, so the message follows. With no, nothing
  // is reported, and the selection stays on the earlier match at 0.
  FindNext(*s.t, s.textWindow, QStringLiteral("нигде"));
  EXPECT_EQ(s.t.host.messages, QStringList{"В окне текстов не найден: \"нигде\""});
  s.t.host.answer = false;
  FindNext(*s.t, s.textWindow, QStringLiteral("нигде"));
  EXPECT_EQ(s.t.host.messages.size(), 1);
  EXPECT_EQ(s.textWindow.selStart, 0);
}

TEST(Search, DialogTicksCaptionsAndPattern) {
  SearchSheet s;
  s.textWindow.visible = true;
  s.textWindow.text = QStringLiteral("abc \t файл \r\n xyz");
  // Characters 3 to 13 are " \t файл \r\n". This is trimmed to "файл" before it is handed to the
  // dialog as its pattern.
  s.textWindow.selStart = 3, s.textWindow.selEnd = 13;
  EXPECT_FALSE(MainMenuState(*s.t).items.at(MenuItem::FindInField).checked);
  OpenFindInField(*s.t, s.textWindow);
  EXPECT_EQ(s.t.host.findDialogs, QStringList{"файл"});
  EXPECT_EQ(s.t.host.status[1], QStringLiteral("Найти в поле графики"));
  MenuState m = MainMenuState(*s.t);
  EXPECT_TRUE(m.items.at(MenuItem::FindInField).checked);
  EXPECT_FALSE(m.items.at(MenuItem::FindInTextWindow).checked);
  // While open, the items only switch the search it serves.
  OpenFindInTextWindow(*s.t, s.textWindow);
  EXPECT_EQ(s.t.host.findDialogs.size(), 1);
  EXPECT_EQ(s.t.host.status[1], QStringLiteral("Найти в окне текста"));
  m = MainMenuState(*s.t);
  EXPECT_FALSE(m.items.at(MenuItem::FindInField).checked);
  EXPECT_TRUE(m.items.at(MenuItem::FindInTextWindow).checked);
  CloseFindDialog(s.t->search);
  m = MainMenuState(*s.t);
  EXPECT_FALSE(m.items.at(MenuItem::FindInField).checked || m.items.at(MenuItem::FindInTextWindow).checked);
  // With notes, the caption names them; no selection keeps the dialog's pattern.
  s.t->view.NotesChecked = true;
  s.textWindow.selEnd = s.textWindow.selStart;
  OpenFindInField(*s.t, s.textWindow);
  EXPECT_EQ(s.t.host.findDialogs.last(), QString());
  EXPECT_EQ(s.t.host.status[1], QStringLiteral("Найти в поле графики и в тексте примечаний"));
}

TEST(Search, RepeatNeedsAPatternAndKeepsTheLastSearch) {
  SearchSheet s;
  // Without any pattern yet, RepeatFind finds nothing and leaves the sheet selected.
  EXPECT_FALSE(RepeatFind(*s.t, s.textWindow).found);
  EXPECT_EQ(s.t->selection.SelKind, selSheet);
  OpenFindInField(*s.t, s.textWindow);
  s.Find(QStringLiteral("файл"));
  CloseFindDialog(s.t->search);
  // After the dialog is closed, the saved pattern still drives RepeatFind, which goes on to the
  // next match.
  const FindResult r = RepeatFind(*s.t, s.textWindow);
  EXPECT_TRUE(r.found && r.inField);
  EXPECT_EQ(s.Selection(), QStringLiteral("icon:ПравДействие/2"));
  // An empty pattern finds nothing and changes nothing.
  EXPECT_FALSE(FindNext(*s.t, s.textWindow, QString()).found);
  EXPECT_EQ(s.t->search.SearchPattern, QStringLiteral("файл"));
}

TEST(Search, ScrollIntoViewRules) {
  struct Case {
    const char* name;
    QRect r;
    QPoint from;
    QSize panel;
    QPoint to;
  } cases[] = {
      {"visible stays", QRect(QPoint(100, 100), QPoint(200, 150)), QPoint(21, 21), QSize(600, 400), QPoint(21, 21)},
      {"left of panel", QRect(QPoint(100, 100), QPoint(200, 150)), QPoint(-300, 0), QSize(600, 400),
       QPoint(-100, 0)},
      {"above panel", QRect(QPoint(100, 100), QPoint(200, 150)), QPoint(0, -500), QSize(600, 400), QPoint(0, -100)},
      {"right of panel", QRect(QPoint(900, 100), QPoint(1000, 150)), QPoint(0, 0), QSize(600, 400),
       QPoint(-400, 0)},
      {"below panel", QRect(QPoint(100, 900), QPoint(200, 1000)), QPoint(0, 0), QSize(600, 400), QPoint(0, -600)},
      // Larger than the panel: the far edges win.
      {"too big", QRect(QPoint(100, 100), QPoint(900, 700)), QPoint(-500, -500), QSize(600, 400),
       QPoint(-300, -300)},
  };
  // The result is the new offset of the field in the panel. For "right of panel", 1000 - 400 = 600
  // brings the rect's right edge to the panel width. For "below panel", 1000 - 600 = 400.
  for (const Case& c : cases) EXPECT_EQ(ScrollIntoView(c.r, c.from, c.panel), c.to) << c.name;

  SearchSheet s;
  // With the sheet selected, the found rect is fixed at two units wide and 50 pixels high from the
  // origin.
  EXPECT_EQ(FoundObjectRect(*s.t), QRect(QPoint(0, 0), QPoint(2 * s.t->doc.UnitSize, 50)));
  Icon* e = s.Named("ЛевДействие");
  s.t->selection.SelKind = selIcon;
  s.t->selection.SelIcon = e;
  const int u = s.t->doc.UnitSize;
  // For an icon, the rect is its extents around X and Y, widened by one unit on every side.
  EXPECT_EQ(FoundObjectRect(*s.t), QRect(QPoint(e->X + e->DxLeft - u, e->Y + e->DyTop - u),
                                         QPoint(e->X + e->DxRight + u, e->Y + e->DyBottom + u)));
}
