// The graphic buffer: schemes, icons and blocks cut, copied and pasted; the
// block picks finished by clicks with every refused shape; the buffer's
// records checked strictly before anything is built; nothing in the buffer
// pointing at freed icons (the suite runs under AddressSanitizer too).
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "EditFixture.h"
#include "FakeTextWindow.h"
#include "LayoutChecks.h"
#include "commands/Attach.h"
#include "commands/Commit.h"
#include "commands/Deletion.h"
#include "commands/ContextMenuRules.h"
#include "commands/GraphicBuffer.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/Operations.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "commands/SizingCommands.h"
#include "draw/Repaint.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "store/SheetFile.h"

using namespace vlm;
using namespace vlm::test;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct BufferFixture : EditFixture {
  FakeTextWindow textWindow;

  BufferFixture() {
    t->view.ChangeChecked = true;
    AllowEditing(*t, true);
    t->view.FieldImageWidth = 4000;
    t->view.FieldImageHeight = 4000;
  }
  void Click(QPoint p) { PointerDown(ed(), textWindow, PointerButton::Left, false, p.x(), p.y(), QPoint()); }
  QPoint Below(const Icon* e) { return QPoint(e->X, e->BoxBottom() + t->doc.HalfUnit); }
  // A Primitive with the items inserted one after another downwards.
  Scheme* Primitive(std::initializer_list<MenuItem> items, int x = 100, int y = 100) {
    Scheme* s = AddScheme(MenuItem::InsertPrimitive, x, y);
    Icon* above = Find(s, ikHeader);
    for (MenuItem item : items) {
      Icon* e = Insert(item, above);
      EXPECT_NE(e, nullptr);
      // A loop selects its Question; the next item goes below it.
      above = e;
    }
    return s;
  }
  int Count(Scheme* s, int kind) {
    int n = 0;
    for (Icon* e : t->doc.SchemeIcons(s)) n += e->Kind == kind;
    return n;
  }
  // The kinds down the line from below e to the end of the line.
  std::vector<int> LineBelow(Icon* e) {
    std::vector<int> kinds;
    for (e = e->Down; e && kinds.size() < 1000; e = e->Down) kinds.push_back(e->Kind);
    return kinds;
  }
  // Starts a block pick at the entry point below h and clicks the one below x.
  void PickBlock(bool cut, Icon* h, Icon* x) {
    Select(selEntryBelow, h);
    ASSERT_TRUE(cut ? CutBlockCommand(ed()) : CopyBlockCommand(ed()));
    ASSERT_EQ(t->edit.PendingPick, cut ? PickCommand::CutBlock : PickCommand::CopyBlock);
    Click(Below(x));
  }
};

// The scheme as a text: every icon, in list order, by kind, place relative
// to the scheme's corner, extents, flags, texts and links by list position.
QString Shape(const Editor& ed, const Scheme* s) {
  const std::vector<Icon*> icons = ed.doc.SchemeIcons(s);
  std::unordered_map<const Icon*, int> at;
  for (size_t i = 0; i < icons.size(); ++i) at[icons[i]] = int(i);
  const auto pos = [&](const Icon* e) { return e ? QString::number(at.count(e) ? at[e] : -2) : QStringLiteral("-"); };
  QString out = QStringLiteral("scheme %1 %2 %3 %4x%5\n")
                    .arg(s->Kind)
                    .arg(s->Framed)
                    .arg(s->IsFunction)
                    .arg(s->BoundRight - s->BoundLeft)
                    .arg(s->BoundBottom - s->BoundTop);
  for (const Icon* e : icons)
    out += QStringLiteral("%1 @%2,%3 [%4 %5 %6 %7] %8%9%10%11 %12|%13|%14 L%15 U%16 R%17 D%18 J%19\n")
               .arg(e->Kind)
               .arg(e->X - s->BoundLeft)
               .arg(e->Y - s->BoundTop)
               .arg(e->DxLeft)
               .arg(e->DxRight)
               .arg(e->DyTop)
               .arg(e->DyBottom)
               .arg(e->SchemeHead)
               .arg(e->LoopMark)
               .arg(e->SwapExits)
               .arg(e->Marked)
               .arg(e->Ident, e->Text1, e->Text2)
               .arg(pos(e->Left), pos(e->Up), pos(e->Right), pos(e->Down), pos(e->Jump));
  return out;
}

std::unordered_set<uint32_t> Ids(const Editor& ed, const Scheme* s) {
  std::unordered_set<uint32_t> ids{s->Id};
  for (const Icon* e : ed.doc.SchemeIcons(s)) ids.insert(e->Id);
  return ids;
}

}  // namespace

// A Silhouette copied and pasted twice: two more schemes of the same shape,
// with fresh identifiers, their Addresses jumping to their own Branches, each
// with its top-left corner where the pointer was. The copy itself stores
// nothing; each paste is one new copy.
TEST(GraphicBuffer, SchemeCopiedAndPastedTwice) {
  BufferFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
  f.Select(selIcon, f.Find(s, ikBranch));
  ASSERT_TRUE(AttachBranchRight(f.ed()));
  f.Insert(MenuItem::InsertAction, f.Find(s, ikBranch));
  s->IsFunction = true;
  s->AlgNote = QStringLiteral("алгоритм");
  const QString shape = Shape(f.ed(), s);
  int jumpsBefore = 0;
  for (Icon* e : f.ed().doc.SchemeIcons(s)) jumpsBefore += e->Jump != nullptr;
  ASSERT_GT(jumpsBefore, 0);
  const int copies = f.CopyFiles();

  const QString status = f.t.host.status[1];
  f.SelectScheme(s);
  ASSERT_TRUE(CopyScheme(f.ed()));
  EXPECT_EQ(f.ed().buffer.BufferContent, int(bufScheme));
  EXPECT_EQ(f.CopyFiles(), copies);
  EXPECT_EQ(f.t.host.status[1], status);

  std::unordered_set<uint32_t> seen = Ids(f.ed(), s);
  const QPoint places[] = {{900, 100}, {100, 900}};
  for (QPoint p : places) {
    f.ed().selection.SelKind = selSheet;
    f.ed().selection.ClickX = p.x();
    f.ed().selection.ClickY = p.y();
    Scheme* n = PasteScheme(f.ed());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Shape(f.ed(), n), shape);
    EXPECT_EQ(QPoint(n->BoundLeft, n->BoundTop), p);
    EXPECT_EQ(n->AlgNote, QStringLiteral("алгоритм"));
    for (uint32_t id : Ids(f.ed(), n)) EXPECT_TRUE(seen.insert(id).second) << id;
    int jumps = 0;
    for (Icon* e : f.ed().doc.SchemeIcons(n))
      if (e->Jump) {
        ++jumps;
        EXPECT_EQ(e->Jump->Owner, n);
      }
    EXPECT_EQ(jumps, jumpsBefore);
    EXPECT_EQ(f.ed().selection.SelKind, int(selScheme));
    EXPECT_EQ(f.ed().selection.SelScheme, n);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Из гр. буфера вставлена схема"));
  }
  EXPECT_EQ(f.CopyFiles(), copies + 2);
  EXPECT_EQ(f.ed().doc.SchemeList.size(), 3u);
}

// A cut scheme goes, the sheet is selected, and it pastes on another sheet:
// the buffer lives across sheets. A scheme of hundreds of icons comes back with
// the same links.
TEST(GraphicBuffer, SchemeCutAndPastedOnAnotherSheet) {
  BufferFixture f;
  Scheme* s = f.AddScheme(MenuItem::InsertPrimitive);
  Icon* head = f.Find(s, ikHeader);
  Icon* end = f.Find(s, ikEnd);
  UnlinkDir(head, dDown);
  Icon* above = head;
  for (int i = 0; i < 400; ++i) {
    Icon* a = CreateIcon(f.ed(), ikAction, head->X, head->Y + 2, s);
    LinkIcons(above, dDown, a);
    above = a;
  }
  LinkIcons(above, dDown, end);
  ASSERT_TRUE(RelayoutOrReload(f.ed(), s, false));
  const QString shape = Shape(f.ed(), s);

  f.SelectScheme(s);
  ASSERT_TRUE(CutScheme(f.ed()));
  EXPECT_TRUE(f.ed().doc.SchemeList.empty());
  EXPECT_EQ(f.ed().selection.SelKind, int(selSheet));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Вырезана схема"));
  // A paste needs the sheet selected.
  f.ed().selection.SelKind = selScheme;
  EXPECT_EQ(PasteScheme(f.ed()), nullptr);

  FreeSheet(f.ed());
  f.t.NewSheet();
  f.ed().selection.ClickX = 50;
  f.ed().selection.ClickY = 60;
  Scheme* n = PasteScheme(f.ed());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(Shape(f.ed(), n), shape);
  EXPECT_EQ(CheckSpacing(f.ed(), n), QString());
}

// "Икона, точки ввода: копировать блок" on an Insertion with a left comment
// and Parameters: three records; pasted below another Header they come back
// linked the same way.
TEST(GraphicBuffer, IconCopiedWithItsRow) {
  BufferFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertInsertion});
  Icon* ins = f.Find(s, ikInsertion);
  f.Select(selIcon, ins);
  ASSERT_TRUE(AttachLeftComment(f.ed()));
  f.Select(selIcon, ins);
  ASSERT_TRUE(AttachParameters(f.ed()));
  const int copies = f.CopyFiles();
  f.Select(selIcon, ins);
  ASSERT_TRUE(RunMenuCommand(f.ed(), f.textWindow, MenuItem::CopyBlock));
  EXPECT_EQ(f.ed().buffer.BufferContent, int(bufChainBlock));
  ASSERT_EQ(f.ed().buffer.BufferIcons.size(), 3u);
  EXPECT_EQ(f.ed().buffer.BufferIcons[0].Kind, ikInsertion);
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" В графический буфер скопирована икона"));
  EXPECT_TRUE(f.ed().buffer.ShowBufferMarks);
  EXPECT_EQ(f.CopyFiles(), copies);

  Scheme* p = f.Primitive({}, 700, 100);
  f.Select(selEntryBelow, f.Find(p, ikHeader));
  ASSERT_TRUE(PasteBlock(f.ed()));
  EXPECT_EQ(f.t.host.status[1], QStringLiteral(" Из графического буфера вставлен блок"));
  Icon* copy = f.Find(p, ikInsertion);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->Left, nullptr);
  ASSERT_NE(copy->Right, nullptr);
  EXPECT_EQ(copy->Left->Kind, ikLeftComment);
  EXPECT_EQ(copy->Right->Kind, ikParameters);
  EXPECT_EQ(copy->Up, f.Find(p, ikHeader));
  EXPECT_EQ(copy->Down, f.Find(p, ikEnd));
  EXPECT_EQ(CheckSpacing(f.ed(), p), QString());
  // The pasted icons are the ones highlighted once.
  EXPECT_TRUE(f.ed().buffer.ShowBufferMarks);
  EXPECT_EQ(f.ed().buffer.BufferIcons[0].SourceId, copy->Id);
  RepaintSheet(f.ed());
  EXPECT_FALSE(f.ed().buffer.ShowBufferMarks);
}

// A block between two entry points, copied and cut by clicks: a fork with its
// lanes between two Actions. The copy changes nothing; the cut closes the
// line; both paste again with the same shape.
TEST(GraphicBuffer, BlockCopiedAndCutByClicks) {
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut);
    BufferFixture f;
    Scheme* s = f.Primitive({MenuItem::InsertAction});
    Icon* a1 = f.Find(s, ikAction);
    Icon* a2 = f.Insert(MenuItem::InsertAction, a1);
    Icon* q = f.Insert(MenuItem::InsertFork, a1);
    ASSERT_TRUE(a2 && q);
    ASSERT_EQ(a1->Down, q);
    f.Insert(MenuItem::InsertInput, q);                 // the lower lane
    f.Insert(MenuItem::InsertOutput, q, selEntryRight);  // the right lane
    const QByteArray before = f.Bytes();
    const int copies = f.CopyFiles();

    f.PickBlock(cut, a1, a2);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_EQ(f.t.host.messages, QStringList());
    EXPECT_EQ(f.ed().buffer.BufferContent, int(bufChainBlock));
    std::map<int, int> kinds;
    for (const BufferIconRecord& r : f.ed().buffer.BufferIcons) ++kinds[r.Kind];
    EXPECT_EQ(kinds, (std::map<int, int>{{ikNode, kinds[ikNode]}, {ikAction, 1}, {ikQuestion, 1}, {ikInput, 1}, {ikOutput, 1}}));
    EXPECT_EQ(f.ed().buffer.BufferIcons[size_t(f.ed().buffer.BlockFirst)].Kind, ikQuestion);
    EXPECT_EQ(f.ed().buffer.BufferIcons[size_t(f.ed().buffer.BlockLast)].Kind, ikAction);
    EXPECT_EQ(f.ed().buffer.BufferIcons[size_t(f.ed().buffer.BlockLast)].DownId, 0u);
    if (cut) {
      EXPECT_EQ(f.t.host.status[1], QStringLiteral(" В графический буфер вырезан блок"));
      EXPECT_EQ(f.CopyFiles(), copies + 1);
      EXPECT_EQ(f.LineBelow(a1), std::vector<int>{ikEnd});
      for (const BufferIconRecord& r : f.ed().buffer.BufferIcons) EXPECT_EQ(r.SourceId, 0u);
      EXPECT_FALSE(f.ed().buffer.ShowBufferMarks);
      // A repaint asked to highlight the buffer finds nothing to draw.
      f.ed().buffer.ShowBufferMarks = true;
      RepaintSheet(f.ed());
    } else {
      EXPECT_EQ(f.t.host.status[1], QStringLiteral(" В графический буфер скопирован блок"));
      EXPECT_EQ(f.Bytes(), before);
      EXPECT_EQ(f.CopyFiles(), copies);
      EXPECT_TRUE(f.ed().buffer.ShowBufferMarks);
      RepaintSheet(f.ed());
    }
    // Pasted twice below the Header.
    for (int round = 0; round < 2; ++round) {
      Icon* head = f.Find(s, ikHeader);
      f.Select(selEntryBelow, head);
      ASSERT_TRUE(PasteBlock(f.ed()));
      std::vector<int> line = f.LineBelow(head);
      line.resize(std::min(line.size(), size_t(4)));
      EXPECT_EQ(line, (std::vector<int>{ikQuestion, ikInput, ikNode, ikAction}));
      EXPECT_EQ(f.Count(s, ikOutput), cut ? round + 1 : round + 2);
      EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
    }
  }
}

// Every refused block: the message, the pick still waiting, the buffer and
// the chart as they were. Then Escape ends the pick.
TEST(GraphicBuffer, RefusedBlocks) {
  struct Case {
    const char* name;
    // Builds the chart; gives the icon whose entry point starts the block and
    // the one whose entry point ends it.
    std::function<std::pair<Icon*, Icon*>(BufferFixture&)> build;
  };
  const Case cases[] = {
      {"end in another lane",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertFork});
         Icon* q = f.Find(s, ikQuestion);
         Icon* lane = f.Insert(MenuItem::InsertAction, q, selEntryRight);
         return std::make_pair(f.Find(s, ikHeader), lane);
       }},
      {"end above the start",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertAction});
         return std::make_pair(f.Find(s, ikAction, 1), f.Find(s, ikAction, 0));
       }},
      {"end at the start",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertAction});
         return std::make_pair(f.Find(s, ikAction), f.Find(s, ikAction));
       }},
      {"Branches, an Address and End inside",
       [](BufferFixture& f) {
         Scheme* s = f.AddScheme(MenuItem::InsertSilhouette);
         Icon* a = f.Insert(MenuItem::InsertAction, f.Find(s, ikBranch));
         return std::make_pair(f.Find(s, ikHeader), a);
       }},
      {"the loop's return line leaves the block",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertLoop});
         Icon* q = f.Find(s, ikQuestion);
         Icon* body = f.Insert(MenuItem::InsertInput, q->Up);  // between the loop's entry and its Question
         return std::make_pair(f.Find(s, ikAction), body);
       }},
      {"FOR loop begin without its end",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertForLoop});
         return std::make_pair(f.Find(s, ikAction), f.Find(s, ikForBegin));
       }},
      {"FOR loop end without its begin",
       [](BufferFixture& f) {
         Scheme* s = f.Primitive({MenuItem::InsertForLoop});
         return std::make_pair(f.Find(s, ikForBegin), f.Find(s, ikForEnd));
       }},
  };
  for (const Case& c : cases) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cut ? " (cut)" : " (copy)"));
      BufferFixture f;
      const auto [h, x] = c.build(f);
      ASSERT_TRUE(h && x);
      // Something in the buffer before: a refusal leaves it alone.
      f.ed().buffer.BufferContent = bufChainBlock;
      f.ed().buffer.BufferIcons.assign(1, BufferIconRecord{});
      f.ed().buffer.BufferIcons[0].Kind = ikAction;
      f.ed().buffer.BufferIcons[0].Id = 77;
      const QByteArray before = f.Bytes();
      const int copies = f.CopyFiles();
      f.PickBlock(cut, h, x);
      EXPECT_EQ(f.t.host.messages, QStringList{QStringLiteral("Недопустимый выбор блока")});
      EXPECT_EQ(f.ed().edit.PendingPick, cut ? PickCommand::CutBlock : PickCommand::CopyBlock);
      EXPECT_EQ(f.ed().buffer.BufferContent, int(bufChainBlock));
      ASSERT_EQ(f.ed().buffer.BufferIcons.size(), 1u);
      EXPECT_EQ(f.ed().buffer.BufferIcons[0].Id, 77u);
      EXPECT_EQ(f.Bytes(), before);
      EXPECT_EQ(f.CopyFiles(), copies);
      KeyboardHook(f.ed(), f.textWindow, Qt::Key_Escape, false);
      EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
      EXPECT_EQ(f.Bytes(), before);
    }
  }
}

// A whole FOR loop makes a block; a click beside every entry point leaves
// the pick waiting without a message.
TEST(GraphicBuffer, WholeForLoopAndStrayClicks) {
  BufferFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertForLoop});
  Icon* a = f.Find(s, ikAction);
  Icon* end = f.Find(s, ikForEnd);
  f.Select(selEntryBelow, a);
  ASSERT_TRUE(CopyBlockCommand(f.ed()));
  f.Click(QPoint(3000, 3000));
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::CopyBlock);
  EXPECT_EQ(f.t.host.messages, QStringList());
  f.Click(f.Below(end) + QPoint(5, -5));
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
  EXPECT_EQ(f.ed().buffer.BufferIcons.size(), 2u);
  EXPECT_EQ(f.ed().buffer.BufferIcons[0].Kind, ikForBegin);
}

// A block pasted into each kind of gap: an entry point below, the entry point
// right of a Question (a lane opens), and in place of a selected Action.
TEST(GraphicBuffer, BlockPastedIntoEachGap) {
  BufferFixture f;
  Scheme* src = f.Primitive({MenuItem::InsertInput, MenuItem::InsertOutput}, 100, 100);
  f.PickBlock(false, f.Find(src, ikHeader), f.Find(src, ikOutput));
  ASSERT_EQ(f.ed().buffer.BufferContent, int(bufChainBlock));

  {
    SCOPED_TRACE("below");
    Scheme* s = f.Primitive({MenuItem::InsertAction}, 700, 100);
    f.Select(selEntryBelow, f.Find(s, ikAction));
    ASSERT_TRUE(PasteBlock(f.ed()));
    EXPECT_EQ(f.LineBelow(f.Find(s, ikHeader)), (std::vector<int>{ikAction, ikInput, ikOutput, ikEnd}));
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  }
  {
    SCOPED_TRACE("right of a Question");
    Scheme* s = f.Primitive({MenuItem::InsertFork}, 1300, 100);
    Icon* q = f.Find(s, ikQuestion);
    f.Select(selEntryRight, q);
    ASSERT_TRUE(PasteBlock(f.ed()));
    ASSERT_NE(q->Right, nullptr);
    std::vector<int> lane;
    for (int k : f.LineBelow(q->Right))
      if (k != ikNode) lane.push_back(k);
    EXPECT_EQ(lane, (std::vector<int>{ikInput, ikOutput}));
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  }
  {
    SCOPED_TRACE("in place of an Action");
    Scheme* s = f.Primitive({MenuItem::InsertAction}, 1900, 100);
    f.Select(selIcon, f.Find(s, ikAction));
    ASSERT_TRUE(PasteBlock(f.ed()));
    EXPECT_EQ(f.LineBelow(f.Find(s, ikHeader)), (std::vector<int>{ikInput, ikOutput, ikEnd}));
    EXPECT_EQ(CheckSpacing(f.ed(), s), QString());
  }
  {
    SCOPED_TRACE("not in place of a Header");
    Scheme* s = f.Primitive({}, 2500, 100);
    f.Select(selIcon, f.Find(s, ikHeader));
    const QByteArray before = f.Bytes();
    EXPECT_FALSE(PasteBlock(f.ed()));
    EXPECT_EQ(f.Bytes(), before);
  }
}

// Widths are kept in units: an icon widened, copied, and pasted after the
// graphics font (and with it the unit) changed is as many units wide.
TEST(GraphicBuffer, WidthInUnitsAcrossAFontChange) {
  BufferFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertAction});
  Icon* a = f.Find(s, ikAction);
  f.Select(selIcon, a);
  WidenIcon(f.ed());
  WidenIcon(f.ed());
  const int units = a->DxRight / f.ed().doc.UnitSize;
  const int left = a->DxLeft / f.ed().doc.UnitSize;
  f.Select(selIcon, a);
  ASSERT_TRUE(CopyIcon(f.ed()));
  const int oldUnit = f.ed().doc.UnitSize;
  QFont big = f.ed().doc.DefaultFont;
  big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() * 2 : 26);
  ApplyGraphicsFont(f.ed(), big);
  ASSERT_NE(f.ed().doc.UnitSize, oldUnit);
  Scheme* p = f.Primitive({}, 900, 100);
  f.Select(selEntryBelow, f.Find(p, ikHeader));
  ASSERT_TRUE(PasteBlock(f.ed()));
  Icon* copy = f.Find(p, ikAction);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->DxRight, units * f.ed().doc.UnitSize);
  EXPECT_EQ(copy->DxLeft, left * f.ed().doc.UnitSize);
}

// A Gnome's block goes only into a Gnome and a chain's only into a Primitive
// or Silhouette: the menu item is disabled and the command does nothing.
TEST(GraphicBuffer, GnomeAndChainBlocksDoNotMix) {
  struct Case {
    bool fromGnome;
    bool intoGnome;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    const bool fits = c.fromGnome == c.intoGnome;
    SCOPED_TRACE(std::to_string(c.fromGnome) + " into " + std::to_string(c.intoGnome));
    BufferFixture f;
    Scheme* g = f.AddScheme(MenuItem::InsertGnome, 100, 100);
    Scheme* p = f.Primitive({MenuItem::InsertAction}, 700, 100);
    Icon* comment = f.Find(g, ikComment2);
    Icon* action = f.Find(p, ikAction);
    f.Select(selIcon, c.fromGnome ? comment : action);
    ASSERT_TRUE(CopyIcon(f.ed()));
    EXPECT_EQ(f.ed().buffer.BufferContent, int(c.fromGnome ? bufGnomeBlock : bufChainBlock));
    Icon* target = c.intoGnome ? comment : action;
    f.Select(selIcon, target);
    EXPECT_EQ(ContextMenuState(f.ed()).items.at(MenuItem::PasteBlock).enabled, fits);
    f.Select(selIcon, target);
    const QByteArray before = f.Bytes();
    EXPECT_EQ(PasteBlock(f.ed()), fits);
    if (!fits) {
      EXPECT_EQ(f.Bytes(), before);
    }
  }
}

// Cutting from a Gnome: its whole content as a block takes the Gnome along; a
// Pointer alone takes it along too; the only comment cut as an icon leaves
// the Gnome with its two nodes.
TEST(GraphicBuffer, CuttingAGnomesContent) {
  {
    SCOPED_TRACE("the whole content as a block");
    BufferFixture f;
    Scheme* g = f.AddScheme(MenuItem::InsertGnome);
    Icon* text = f.Insert(MenuItem::InsertFramedText, f.Find(g, ikComment2));
    Icon* top = f.Find(g, ikNode, 0);
    ASSERT_EQ(top->Down, f.Find(g, ikComment2));
    f.PickBlock(true, top, text);
    EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::None);
    EXPECT_TRUE(f.ed().doc.SchemeList.empty());
    EXPECT_EQ(f.ed().selection.SelKind, int(selSheet));
    EXPECT_EQ(f.ed().buffer.BufferContent, int(bufGnomeBlock));
    EXPECT_EQ(f.ed().buffer.BufferIcons.size(), 2u);
    // It pastes into another Gnome in place of its comment.
    Scheme* h = f.AddScheme(MenuItem::InsertGnome, 600, 100);
    f.Select(selIcon, f.Find(h, ikComment2));
    ASSERT_TRUE(PasteBlock(f.ed()));
    EXPECT_EQ(f.LineBelow(f.Find(h, ikNode, 0)), (std::vector<int>{ikComment2, ikFramedText, ikNode}));
  }
  {
    SCOPED_TRACE("a lone Pointer, selected by its Mnemo");
    BufferFixture f;
    Scheme* g = f.AddScheme(MenuItem::InsertGnome);
    Icon* c = f.Find(g, ikComment2);
    f.Insert(MenuItem::InsertMemory, c);
    f.Select(selIcon, c);
    ASSERT_TRUE(CutIcon(f.ed()));  // the comment goes, the memorizer stays
    ASSERT_EQ(f.ed().doc.SchemeList.size(), 1u);
    f.Select(selIcon, f.Find(g, ikMnemo));
    ASSERT_TRUE(CutIcon(f.ed()));
    EXPECT_TRUE(f.ed().doc.SchemeList.empty());
    ASSERT_EQ(f.ed().buffer.BufferIcons.size(), 2u);
    EXPECT_EQ(f.ed().buffer.BufferIcons[0].Kind, ikPointer);
    EXPECT_EQ(f.ed().buffer.BufferIcons[1].Kind, ikMnemo);
    EXPECT_EQ(f.t.host.status[1], QStringLiteral(" В графический буфер вырезана икона"));
  }
  {
    SCOPED_TRACE("the only comment");
    BufferFixture f;
    Scheme* g = f.AddScheme(MenuItem::InsertGnome);
    f.Select(selIcon, f.Find(g, ikComment2));
    ASSERT_TRUE(CutIcon(f.ed()));
    ASSERT_EQ(f.ed().doc.SchemeList.size(), 1u);
    EXPECT_EQ(f.Count(g, ikNode), 2);
    EXPECT_EQ(f.ed().doc.SchemeIcons(g).size(), 2u);
  }
}

// Records that our own copies never make but a builder must not trust: each
// is refused with a message before anything is built.
TEST(GraphicBuffer, DamagedRecordsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(Editor&)> damage;
  };
  const Case cases[] = {
      {"kind out of range", [](Editor& ed) { ed.buffer.BufferIcons[1].Kind = 99; }},
      {"kind zero", [](Editor& ed) { ed.buffer.BufferIcons[0].Kind = 0; }},
      {"identifier twice", [](Editor& ed) { ed.buffer.BufferIcons[1].Id = ed.buffer.BufferIcons[0].Id; }},
      {"identifier zero", [](Editor& ed) { ed.buffer.BufferIcons[0].Id = 0; }},
      {"linked to itself", [](Editor& ed) { ed.buffer.BufferIcons[0].DownId = ed.buffer.BufferIcons[0].Id; }},
      {"one icon below two",
       [](Editor& ed) { ed.buffer.BufferIcons[1].DownId = ed.buffer.BufferIcons[2].Id, ed.buffer.BufferIcons[0].DownId = ed.buffer.BufferIcons[2].Id; }},
      {"width beyond reason", [](Editor& ed) { ed.buffer.BufferIcons[0].RightUnits = 1 << 30; }},
      {"block end out of range", [](Editor& ed) { ed.buffer.BlockLast = 17; }},
      {"block end below something", [](Editor& ed) { ed.buffer.BufferIcons[size_t(ed.buffer.BlockLast)].DownId = ed.buffer.BufferIcons[0].Id; }},
  };
  for (const Case& c : cases) {
    for (bool scheme : {true, false}) {
      if (scheme && std::string(c.name).rfind("block", 0) == 0) continue;
      SCOPED_TRACE(std::string(c.name) + (scheme ? " (scheme)" : " (block)"));
      BufferFixture f;
      Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertInput});
      if (scheme) {
        f.SelectScheme(s);
        ASSERT_TRUE(CopyScheme(f.ed()));
      } else {
        f.PickBlock(false, f.Find(s, ikHeader), f.Find(s, ikInput));
        ASSERT_EQ(f.ed().buffer.BufferIcons.size(), 2u);
        f.ed().buffer.BufferIcons.push_back(f.ed().buffer.BufferIcons[1]);
        f.ed().buffer.BufferIcons[2].Id = 9999;
        f.ed().buffer.BufferIcons[2].DownId = 0;
      }
      c.damage(f.ed());
      const QByteArray before = f.Bytes();
      const int copies = f.CopyFiles();
      if (scheme) {
        f.ed().selection.SelKind = selSheet;
        EXPECT_EQ(PasteScheme(f.ed()), nullptr);
      } else {
        f.Select(selEntryBelow, f.Find(s, ikHeader));
        EXPECT_FALSE(PasteBlock(f.ed()));
      }
      EXPECT_EQ(f.t.host.messages, QStringList{DamagedBufferMessage()});
      EXPECT_EQ(f.Bytes(), before);
      EXPECT_EQ(f.CopyFiles(), copies);
    }
  }
}

// Ctrl+C, Ctrl+X and Ctrl+V follow the context menu's items: a scheme, an
// icon, a paste on the sheet; a key whose item is disabled does nothing.
TEST(GraphicBuffer, Keys) {
  BufferFixture f;
  Scheme* s = f.Primitive({MenuItem::InsertAction});
  auto key = [&f](int k) { return KeyboardHook(f.ed(), f.textWindow, k, false, true); };
  // Ctrl+V with nothing in the buffer: nothing.
  f.ed().selection.SelKind = selSheet;
  EXPECT_TRUE(key(Qt::Key_V));
  EXPECT_EQ(f.ed().doc.SchemeList.size(), 1u);
  // Without Ctrl the letters are not the hook's.
  EXPECT_FALSE(KeyboardHook(f.ed(), f.textWindow, Qt::Key_C, false, false));
  f.SelectScheme(s);
  EXPECT_TRUE(key(Qt::Key_C));
  EXPECT_EQ(f.ed().buffer.BufferContent, int(bufScheme));
  f.ed().selection.SelKind = selSheet;
  f.ed().selection.ClickX = 800;
  f.ed().selection.ClickY = 300;
  EXPECT_TRUE(key(Qt::Key_V));
  ASSERT_EQ(f.ed().doc.SchemeList.size(), 2u);
  EXPECT_EQ(f.ed().doc.SchemeList[1]->BoundLeft, 800);
  // An icon: Ctrl+X cuts it, Ctrl+V pastes it at an entry point.
  f.Select(selIcon, f.Find(s, ikAction));
  EXPECT_TRUE(key(Qt::Key_X));
  EXPECT_EQ(f.Count(s, ikAction), 0);
  EXPECT_EQ(f.ed().buffer.BufferContent, int(bufChainBlock));
  f.Select(selEntryBelow, f.Find(s, ikHeader));
  EXPECT_TRUE(key(Qt::Key_V));
  EXPECT_EQ(f.Count(s, ikAction), 1);
  // From an entry point below, Ctrl+C starts the block pick.
  f.Select(selEntryBelow, f.Find(s, ikHeader));
  EXPECT_TRUE(key(Qt::Key_C));
  EXPECT_EQ(f.ed().edit.PendingPick, PickCommand::CopyBlock);
  // While the text window has the keyboard, the keys are its own.
  KeyboardHook(f.ed(), f.textWindow, Qt::Key_Escape, false);
  f.textWindow.focus = true;
  f.SelectScheme(s);
  f.ed().buffer.BufferContent = bufEmpty;
  EXPECT_FALSE(key(Qt::Key_C));
  EXPECT_EQ(f.ed().buffer.BufferContent, int(bufEmpty));
}

// New identifiers are the smallest free ones, and never repeat, whatever came
// before: reading a sheet, deleting icons and schemes, pasting schemes and
// returning to the stored sheet. Checked against every identifier in use.
TEST(GraphicBuffer, IdentifiersStayUniqueAndSmallestFree) {
  BufferFixture f;
  Editor& ed = f.ed();
  const auto check = [&ed](const char* step) {
    std::unordered_set<uint32_t> used;
    for (const auto& s : ed.doc.SchemeList) EXPECT_TRUE(used.insert(s->Id).second) << step << " " << s->Id;
    for (const auto& e : ed.doc.IconList) EXPECT_TRUE(used.insert(e->Id).second) << step << " " << e->Id;
    uint32_t free = 1;
    while (used.count(free)) ++free;
    EXPECT_EQ(NewId(ed.doc), free) << step;
    EXPECT_EQ(NewId(ed.doc), free) << step << " (asked again)";
  };
  Scheme* s = f.Primitive({MenuItem::InsertAction, MenuItem::InsertAction, MenuItem::InsertFork});
  check("built");
  Icon* doomed = f.Find(s, ikAction, 0);
  f.Select(selIcon, doomed);
  ASSERT_TRUE(DeleteSelectedIcon(ed, false));
  check("icon deleted");
  f.Insert(MenuItem::InsertInput, f.Find(s, ikHeader));  // fills the gap
  check("gap filled");
  f.Insert(MenuItem::InsertOutput, f.Find(s, ikHeader));
  check("after the gap");
  f.Select(selIcon, f.Find(s, ikAction, 0));
  ASSERT_TRUE(DeleteSelectedIcon(ed, false));
  const QByteArray stored = f.Bytes();  // with a gap

  f.SelectScheme(s);
  ASSERT_TRUE(CopyScheme(ed));
  for (int k = 0; k < 2; ++k) {
    ed.selection.SelKind = selSheet;
    ed.selection.ClickX = 900 + 800 * k;
    ed.selection.ClickY = 100;
    ASSERT_NE(PasteScheme(ed), nullptr);
    check("pasted");
  }
  f.SelectScheme(ed.doc.SchemeList[1].get());
  ASSERT_TRUE(DeleteScheme(ed));
  check("scheme deleted");
  ASSERT_NE(f.AddScheme(MenuItem::InsertSilhouette, 100, 1500), nullptr);
  check("scheme into the gap");

  ASSERT_TRUE(bool(DecodeSheet(ed, stored, f.dir.filePath(QStringLiteral("back.vlm")))));
  check("read back");
  Scheme* back = ed.doc.SchemeList[0].get();
  f.Insert(MenuItem::InsertAction, f.Find(back, ikHeader));
  check("edited after reading");
}
