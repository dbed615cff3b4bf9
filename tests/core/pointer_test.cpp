/*
 * Tests for the editor's pointer and keyboard commands. They check the hit tolerance of NearPoint
 * and InRect, and what HandleClick picks on a prepared sheet: selection kind and part, status text
 * and repaint. They also cover the mark strip per work mode, the text window edit being stored on
 * the next click, panning and wheel scrolling, arrow-key moves by selection kind, and pending pick
 * commands. PointerSheet builds the same small Primitive sheet for every case, and each case
 * constructs a fresh one so that setup changes never carry over.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "commands/PickHooks.h"
#include "commands/Pointer.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/SchemeBounds.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// A sheet on the top copy with editing on: a Primitive with a header, an
// action, an input, a period and a text assembly, and a free node.
struct PointerSheet {
  TestEditor t;
  FakeTextWindow textWindow;
  QTemporaryDir dir;
  // The scheme and icon pointers are filled in by the constructor and stay null until then.
  Scheme* s = nullptr;
  Icon *head = nullptr, *action = nullptr, *input = nullptr, *period = nullptr, *assembly = nullptr,
      *node = nullptr;

  PointerSheet() {
    // ProgramDir points into the temporary folder, which QTemporaryDir deletes when the fixture is
    // destroyed.
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkdir(QStringLiteral("TMP"));
    t.NewSheet();
    s = CreateScheme(t->doc, skPrimitive);
    head = CreateIcon(*t, ikHeader, 200, 100, s);
    head->SchemeHead = true;
    action = CreateIcon(*t, ikAction, 200, 200, s);
    // The action hangs below the header, so arrow-key moves of the action's vertical line also
    // move the header.
    LinkIcons(head, dDown, action);
    input = CreateIcon(*t, ikInput, 200, 320, s);
    period = CreateIcon(*t, ikPeriod, 500, 100, s);
    assembly = CreateIcon(*t, ikTextAssembly, 500, 320, s);
    node = CreateIcon(*t, ikNode, 420, 460, s);
    // Bounds are computed after all icons are placed; SchemeBoundsFollowAMovedLine compares
    // against BoundRight set here.
    UpdateSchemeBounds(*t, s);
    t->selection.SelKind = selSheet;
    // First, last and current copy are all 1, so the current copy is the last one.
    t->history.FirstCopy = t->history.LastCopy = t->history.CurrentCopy = 1;
    t->view.ChangeChecked = true;
    // Several cases turn editing off again to show that node hits, entry points and arrow moves
    // depend on it.
    AllowEditing(*t, true);
    // The field is 1000 x 800; the bottom-band case clicks at 800 - 20 = 780, so it relies on this
    // height.
    t->view.FieldImageWidth = 1000;
    t->view.FieldImageHeight = 800;
  }
  // HandleClick reads the click point from the selection, so ClickX and ClickY must be set before
  // the call.
  void Click(int x, int y) {
    t->selection.ClickX = x;
    t->selection.ClickY = y;
    HandleClick(*t, textWindow);
  }
};

}  // namespace

TEST(NearPointTest, FivePixelsInSixOut) {
  TestEditor t;
  t->selection.ClickX = 105;
  t->selection.ClickY = 95;
  // The click at (105,95) is 5 pixels from (100,100) on each axis, so it is inside; moving the
  // target to x 99 or y 101 makes one distance 6, which is outside.
  EXPECT_TRUE(NearPoint(t->selection, 100, 100));
  EXPECT_FALSE(NearPoint(t->selection, 99, 100));
  EXPECT_FALSE(NearPoint(t->selection, 100, 101));
  // A rectangle of one point holds a click exactly on it; a rectangle starting at x 106 misses x
  // 105.
  EXPECT_TRUE(InRect(t->selection, 105, 95, 105, 95));
  EXPECT_FALSE(InRect(t->selection, 106, 90, 110, 100));
}

// Some cases click the same point and differ only in setup, so they show which condition makes a
// hit fall through to a later test (identifier → scheme in demo mode, note marker → text without
// the notes view).
TEST(HandleClickTest, HitTestsInOrder) {
  struct Case {
    const char* name;
    std::function<QPoint(PointerSheet&)> at;
    std::function<void(PointerSheet&)> setup;
    int selKind, selPart;
    const char* status0;
    std::function<Icon*(PointerSheet&)> icon;
  };
  // Fixed pixel offsets used to place clicks relative to icon boxes; a click U to the right of the
  // action's box still selects the scheme.
  const int U = 21, H = 11;
  auto none = [](PointerSheet&) {};
  const Case cases[] = {
      {"node corner +5", [](PointerSheet& p) { return QPoint(p.node->X + 5, p.node->Y - 5); }, none, selNode, spNone,
       " Узел", [](PointerSheet& p) { return p.node; }},
      {"node +6 is the sheet", [](PointerSheet& p) { return QPoint(p.node->X + 6, p.node->Y); }, none, selSheet,
       spNone, " Лист", nullptr},
      {"node without editing", [](PointerSheet& p) { return QPoint(p.node->X, p.node->Y); },
       [](PointerSheet& p) { AllowEditing(*p.t, false); }, selSheet, spNone, " Лист", nullptr},
      {"action text", [](PointerSheet& p) { return QPoint(p.action->X, p.action->Y); }, none, selIcon, spText1,
       " Икона, текст", [](PointerSheet& p) { return p.action; }},
      {"input upper half", [](PointerSheet& p) { return QPoint(p.input->X, p.input->Y); }, none, selIcon, spText1,
       " Икона, текст", [](PointerSheet& p) { return p.input; }},
      {"input lower half", [](PointerSheet& p) { return QPoint(p.input->X, p.input->Y + 1); }, none, selIcon,
       spText2, " Икона, текст", [](PointerSheet& p) { return p.input; }},
      {"action identifier",
       [H](PointerSheet& p) { return QPoint(p.action->BoxLeft() + 2, p.action->BoxTop() - H + 1); }, none, selIcon,
       spIdent, " Икона, идентификатор", [](PointerSheet& p) { return p.action; }},
      {"identifier needs the full mode",
       [H](PointerSheet& p) { return QPoint(p.action->BoxLeft() + 2, p.action->BoxTop() - H + 1); },
       [](PointerSheet& p) { p.t->view.WorkMode = wmDemo; }, selScheme, spNone, " Схема", nullptr},
      {"identifier of a period right of its anchor",
       [H](PointerSheet& p) { return QPoint(p.period->BoxRight() - 2, p.period->BoxTop() - H); }, none, selIcon,
       spIdent, " Икона, идентификатор", [](PointerSheet& p) { return p.period; }},
      {"entry point below",
       [H](PointerSheet& p) { return QPoint(p.action->X + 3, p.action->BoxBottom() + H + 4); },
       [](PointerSheet& p) { p.action->EntryBelow = true; }, selEntryBelow, spNone, " Точка ввода",
       [](PointerSheet& p) { return p.action; }},
      {"entry point right", [H](PointerSheet& p) { return QPoint(p.action->BoxRight() + H, p.action->Y); },
       [](PointerSheet& p) { p.action->EntryRight = true; }, selEntryRight, spNone, " Точка ввода",
       [](PointerSheet& p) { return p.action; }},
      {"entry points need editing",
       [H](PointerSheet& p) { return QPoint(p.action->X, p.action->BoxBottom() + H); },
       [](PointerSheet& p) {
         p.action->EntryBelow = true;
         AllowEditing(*p.t, false);
       },
       selScheme, spNone, " Схема", nullptr},
      {"icon management note", [](PointerSheet& p) { return QPoint(p.action->BoxRight() - 30, p.action->BoxBottom()); },
       [](PointerSheet& p) { p.t->view.NotesChecked = true; }, selIcon, spMgmtNote, " Икона, упр. примечание",
       [](PointerSheet& p) { return p.action; }},
      {"icon code note inside the box",
       [](PointerSheet& p) { return QPoint(p.action->BoxRight() - 6, p.action->BoxBottom() - 2); },
       [](PointerSheet& p) { p.t->view.NotesChecked = true; }, selIcon, spCodeNote, " Икона, прогр. примечание",
       [](PointerSheet& p) { return p.action; }},
      {"note markers need the notes view",
       [](PointerSheet& p) { return QPoint(p.action->BoxRight() - 6, p.action->BoxBottom() - 2); }, none, selIcon,
       spText1, " Икона, текст", [](PointerSheet& p) { return p.action; }},
      {"assembly files marker",
       [](PointerSheet& p) { return QPoint(p.assembly->BoxRight() + 6, p.assembly->BoxBottom()); },
       [](PointerSheet& p) { p.t->view.NotesChecked = true; }, selIcon, spAssembly, " Сборка текста, файлы",
       [](PointerSheet& p) { return p.assembly; }},
      {"scheme algorithmic note",
       [H](PointerSheet& p) { return QPoint(p.head->BoxRight() - 18, p.head->BoxTop() - H); },
       [](PointerSheet& p) { p.t->view.NotesChecked = true; }, selScheme, spAlgNote, " Схема, алг. примечание",
       [](PointerSheet& p) { return p.head; }},
      {"sheet code note", [H](PointerSheet&) { return QPoint(36, H); },
       [](PointerSheet& p) { p.t->view.NotesChecked = true; }, selSheet, spCodeNote, " Лист, прогр. примечание",
       nullptr},
      {"top band", [](PointerSheet&) { return QPoint(600, 3); }, none, selSheet, spFooters, " Лист, колонтитулы",
       nullptr},
      {"bottom band", [](PointerSheet&) { return QPoint(600, 800 - 20); }, none, selSheet, spFooters,
       " Лист, колонтитулы", nullptr},
      {"near a scheme", [U](PointerSheet& p) { return QPoint(p.action->BoxRight() + U, p.action->Y); }, none,
       selScheme, spNone, " Схема", nullptr},
      {"empty place", [](PointerSheet&) { return QPoint(900, 700); }, none, selSheet, spNone, " Лист", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh sheet per case keeps the setup of one case, such as disabled editing or demo mode,
    // from leaking into the next.
    PointerSheet p;
    c.setup(p);
    const QPoint at = c.at(p);
    p.Click(at.x(), at.y());
    EXPECT_EQ(p.t->selection.SelKind, c.selKind);
    EXPECT_EQ(p.t->selection.SelPart, c.selPart);
    // A null status0 or icon skips that check; every case in the table gives a status.
    if (c.status0) {
      EXPECT_EQ(p.t.host.status[0], QString::fromUtf8(c.status0));
    }
    if (c.icon) {
      EXPECT_EQ(p.t->selection.SelIcon, c.icon(p));
    }
    // Any scheme selection must name the sheet's only scheme.
    if (c.selKind == selScheme) {
      EXPECT_EQ(p.t->selection.SelScheme, p.s);
    }
    // Every click on a sheet repaints at least once, unlike the no-sheet case, which expects none.
    EXPECT_GE(p.t.host.repaints, 1);
  }
}

// With MarksChecked, a click 3 pixels left of the action's box hits the mark strip in full and
// demo modes but not in study mode.
TEST(HandleClickTest, MarkStripFlipsAndStores) {
  for (int mode : {int(wmFull), int(wmStudy), int(wmDemo)}) {
    SCOPED_TRACE(mode);
    PointerSheet p;
    p.t->view.MarksChecked = true;
    p.t->view.WorkMode = uint8_t(mode);
    p.Click(p.action->BoxLeft() - 3, p.action->Y);
    if (mode == wmStudy) {
      EXPECT_FALSE(p.action->Marked);
      EXPECT_NE(p.t->selection.SelKind, selMark);
    } else {
      EXPECT_TRUE(p.action->Marked);
      EXPECT_EQ(p.t->selection.SelKind, selMark);
      EXPECT_EQ(p.t.host.status[0], QStringLiteral(" Икона, отметка"));
      EXPECT_EQ(p.t.host.status[1], QStringLiteral("Изменена метка"));
      EXPECT_TRUE(p.t->doc.CurrentSheet->ChangeNote.contains(QStringLiteral("Изменена метка")));
    }
  }
}

// TestEditor has no NewSheet here, so HandleClick only hides the text window; the selection stays
// selNone and nothing repaints.
TEST(HandleClickTest, NoSheetDoesNothingButHidesTheTextWindow) {
  TestEditor t;
  FakeTextWindow textWindow;
  textWindow.visible = true;
  t->selection.ClickX = t->selection.ClickY = 50;
  HandleClick(*t, textWindow);
  EXPECT_FALSE(textWindow.visible);
  EXPECT_EQ(t->selection.SelKind, selNone);
  EXPECT_EQ(t.host.repaints, 0);
}

// The window shows Text1 converted by CommaToLines; typed text goes back through LinesToComma when
// the next click selects something else.
TEST(HandleClickTest, ClickShowsTheTextAndStoresTheEditBeforeTheNextSelection) {
  PointerSheet p;
  p.Click(p.action->X, p.action->Y);
  ASSERT_TRUE(p.textWindow.visible);
  EXPECT_EQ(p.textWindow.text, CommaToLines(p.action->Text1));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Редактирование. Tекст иконы."));
  p.textWindow.Type(QStringLiteral("новый текст"));
  // Clicking an empty place both stores the pending edit and hides the window, ending with the
  // sheet selected.
  p.Click(900, 700);
  EXPECT_EQ(p.action->Text1, LinesToComma(QStringLiteral("новый текст")));
  EXPECT_FALSE(p.textWindow.visible);
  EXPECT_EQ(p.t->selection.SelKind, selSheet);
}

TEST(PointerTest, DragMovesTheFieldWhileTheButtonsHold) {
  TestEditor t;
  FakeTextWindow textWindow;
  t.NewSheet();
  t->selection.SelKind = selSheet;
  // The middle button starts panning with the field at offset (21,21).
  PointerDown(*t, textWindow, PointerButton::Middle, false, 100, 100, QPoint(21, 21));
  EXPECT_TRUE(t->view.Panning);
  QPoint pos = PointerMove(*t, 120, 90, true, QPoint(21, 21), QSize(600, 400));
  EXPECT_EQ(pos, QPoint(41, 11));
  EXPECT_EQ(t.host.status[2], QStringLiteral(" X=120, Y=90"));
  // Outside the panel sideways: only the vertical part applies.
  pos = PointerMove(*t, 700, 95, true, pos, QSize(600, 400));
  EXPECT_EQ(pos, QPoint(41, 6));
  // With the buttons reported released, the move ends panning and leaves the offset unchanged.
  pos = PointerMove(*t, 130, 130, false, pos, QSize(600, 400));
  EXPECT_FALSE(t->view.Panning);
  EXPECT_EQ(pos, QPoint(41, 6));
  // A left press with the fourth argument true also starts panning, and PointerUp ends it.
  PointerDown(*t, textWindow, PointerButton::Left, true, 10, 10, QPoint(5, 6));
  EXPECT_TRUE(t->view.Panning);
  PointerUp(t->view);
  EXPECT_FALSE(t->view.Panning);
  // A right click with no pick and no assembly editing does nothing here.
  PointerDown(*t, textWindow, PointerButton::Right, false, 10, 10, QPoint(5, 6));
  EXPECT_FALSE(t->view.Panning);
  EXPECT_EQ(t->selection.SelKind, selSheet);
}

TEST(PointerTest, WheelStaysInThePanelAndHalvesLargeSteps) {
  TestEditor t;
  const QSize field(400, 300), panel(600, 400);
  // A wheel step of -120 shifts the field by 60 pixels: y from 21 to -39, or x from 21 to 81 when
  // the last argument is true.
  EXPECT_EQ(WheelMove(t->doc, QPoint(21, 21), field, panel, -120, false), QPoint(21, -39));
  EXPECT_EQ(WheelMove(t->doc, QPoint(21, 21), field, panel, -120, true), QPoint(81, 21));
  // A large step is halved until it fits; the field ends touching the shrunk panel.
  const QPoint far = WheelMove(t->doc, QPoint(21, 21), field, panel, -2000, false);
  EXPECT_EQ(far, QPoint(21, -279));
  EXPECT_EQ(far.y() + field.height(), 21);
  // Already at the edge: no step fits.
  EXPECT_EQ(WheelMove(t->doc, far, field, panel, -120, false), far);
  // Scrolling the other way by 2000 stops with the field's top at 379, which is 400 - 21, 21
  // pixels short of the panel's bottom.
  EXPECT_EQ(WheelMove(t->doc, QPoint(21, 21), field, panel, 2000, false).y() + 0, 379);
}

// Expected moves use U = 21: unshifted icon steps are U / 4 = 5 by integer division, shifted ones
// a full U, and shifted sheet or scheme moves go 5 * U = 105 down.
TEST(ArrowKeyTest, MovesBySelection) {
  struct Case {
    const char* name;
    int selKind, dir;
    bool shift;
    int dxHead, dyHead;  // movement of the header
    int dxAction, dyAction;
  };
  const int U = 21;
  const Case cases[] = {
      {"sheet right", selSheet, dRight, false, U, 0, U, 0},
      {"sheet down shifted", selSheet, dDown, true, 0, 5 * U, 0, 5 * U},
      {"scheme down shifted", selScheme, dDown, true, 0, 5 * U, 0, 5 * U},
      {"scheme left", selScheme, dLeft, false, -U, 0, -U, 0},
      {"icon left moves its vertical line", selIcon, dLeft, false, -U / 4, 0, -U / 4, 0},
      {"icon left shifted", selIcon, dLeft, true, -U, 0, -U, 0},
      {"icon up moves only its own row", selIcon, dUp, false, 0, 0, 0, -U / 4},
      {"node down", selNode, dDown, false, 0, 0, 0, U / 4},
      {"entry right ignores left", selEntryRight, dLeft, false, 0, 0, 0, 0},
      {"entry right up", selEntryRight, dUp, false, 0, 0, 0, -U / 4},
      {"entry below ignores down", selEntryBelow, dDown, false, 0, 0, 0, 0},
      {"entry below right", selEntryBelow, dRight, false, U / 4, 0, U / 4, 0},
      {"mark moves nothing", selMark, dRight, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerSheet p;
    p.t->selection.SelKind = c.selKind;
    p.t->selection.SelIcon = p.action;
    p.t->selection.SelScheme = p.s;
    const QPoint h(p.head->X, p.head->Y), a(p.action->X, p.action->Y);
    // The selected icon is always the action and the selected scheme always p.s; only SelKind
    // varies per case.
    HandleArrowKey(*p.t, c.dir, c.shift);
    EXPECT_EQ(p.head->X - h.x(), c.dxHead);
    EXPECT_EQ(p.head->Y - h.y(), c.dyHead);
    EXPECT_EQ(p.action->X - a.x(), c.dxAction);
    EXPECT_EQ(p.action->Y - a.y(), c.dyAction);
    // Even cases that move nothing, such as a mark or an entry point pushed against its own side,
    // report the move in the status and change note.
    EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Перемещение на листе"));
    EXPECT_TRUE(p.t->doc.CurrentSheet->ChangeNote.contains(QStringLiteral(" Перемещение на листе")));
  }
}

TEST(ArrowKeyTest, NothingWithoutEditing) {
  PointerSheet p;
  AllowEditing(*p.t, false);
  p.t->selection.SelKind = selScheme;
  p.t->selection.SelScheme = p.s;
  const int y = p.head->Y;
  HandleArrowKey(*p.t, dDown, false);
  EXPECT_EQ(p.head->Y, y);
  EXPECT_TRUE(p.t.host.status[1].isEmpty());
}

TEST(ArrowKeyTest, SchemeBoundsFollowAMovedLine) {
  PointerSheet p;
  p.t->selection.SelKind = selIcon;
  p.t->selection.SelIcon = p.period;
  p.t->selection.SelScheme = p.s;
  const int right = p.s->BoundRight;
  // A shifted move goes one full U = 21 right, and the scheme's right bound grows by exactly that.
  HandleArrowKey(*p.t, dRight, true);
  EXPECT_EQ(p.s->BoundRight, right + 21);
}

// Cut and copy block share one prompt, and no pick has an empty one; CancelPick clears the pending
// pick and reports the refusal.
TEST(PickHooksTest, PromptsAndEscapeCancels) {
  EXPECT_EQ(PickPrompt(PickCommand::CutBlock), PickPrompt(PickCommand::CopyBlock));
  EXPECT_TRUE(PickPrompt(PickCommand::None).isEmpty());
  PointerSheet p;
  p.t->edit.PendingPick = PickCommand::SwapForkExits;
  CancelPick(*p.t);
  EXPECT_EQ(p.t->edit.PendingPick, PickCommand::None);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Отказ от выбора"));
}

TEST(HandleClickTest, PendingPickRepeatsItsPromptAndKeepsWaiting) {
  PointerSheet p;
  p.t->edit.PendingPick = PickCommand::CutBlock;
  p.Click(900, 700);
  EXPECT_EQ(p.t->edit.PendingPick, PickCommand::CutBlock);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Выбери ниже точку ввода окончания блока. ESC-отмена"));
}
