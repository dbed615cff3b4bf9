/*
 * Tests how the texts of icons, schemes and sheets are shown in the text window and stored back
 * when it is left. TextSheet puts one primitive scheme on a new sheet, holding an action, an
 * input, an end and a text-assembly icon, with editing allowed. Select sets the selection and
 * calls ShowTexts at once, and TypeAndLeave types and then calls LeaveTextWindow, so each test
 * runs show, type and leave in that order. The checks cover status captions, the read-only state
 * and its colour, panel height, what each text kind stores, and the view toggles with their
 * messages and repaints.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FakeTextWindow.h"
#include "TestSupport.h"
#include "geometry/NewIcon.h"
#include "model/Ops.h"
#include "geometry/SchemeBounds.h"
#include "model/CommaList.h"
#include "store/Copies.h"
#include "commands/ViewToggles.h"

using namespace vlm;
using namespace vlm::test;

namespace {

// Each test builds its own instance, so icon pointers and the directory belong to one run.
struct TextSheet {
  TestEditor t;
  FakeTextWindow textWindow;
  QTemporaryDir dir;
  Scheme* s = nullptr;
  Icon *action = nullptr, *input = nullptr, *end = nullptr, *assembly = nullptr;

  TextSheet() {
    // The program directory is the temporary directory, with a TMP subfolder, so paths built from
    // it stay inside the test's folder.
    t->places.ProgramDir = dir.path();
    QDir(dir.path()).mkdir(QStringLiteral("TMP"));
    t.NewSheet();
    // A known starting note lets the change-note check see exactly the messages appended after it.
    t->doc.CurrentSheet->ChangeNote = QStringLiteral(" Лист из файла");
    s = CreateScheme(t->doc, skPrimitive);
    action = CreateIcon(*t, ikAction, 200, 200, s);
    input = CreateIcon(*t, ikInput, 200, 300, s);
    end = CreateIcon(*t, ikEnd, 200, 400, s);
    assembly = CreateIcon(*t, ikTextAssembly, 400, 200, s);
    // Scheme bounds are recomputed once all four icons are placed.
    UpdateSchemeBounds(*t, s);
    t->selection.SelKind = selSheet;
    // History starts at copy 1; NothingTypedNothingStored checks that no file for copy 1 appears.
    t->history.FirstCopy = t->history.LastCopy = t->history.CurrentCopy = 1;
    t->view.ChangeChecked = true;
    AllowEditing(*t, true);
  }
  // SelScheme is the icon's owner when an icon is given, the fixture scheme when a scheme is
  // selected, and null otherwise. ShowTexts then runs immediately.
  void Select(int kind, int part, Icon* icon = nullptr) {
    t->selection.SelKind = kind;
    t->selection.SelPart = part;
    t->selection.SelIcon = icon;
    t->selection.SelScheme = icon ? icon->Owner : (kind == selScheme ? s : nullptr);
    ShowTexts(*t, textWindow);
  }
  // Types into the shown text, then leaves the text window.
  void TypeAndLeave(const QString& text) {
    textWindow.Type(text);
    LeaveTextWindow(*t, textWindow);
  }
};

}  // namespace

// Each case names its icon as a pointer to a TextSheet member, so the icon comes from that case's
// fresh fixture. Lower text is read-only when editing is off, end text is read-only even with
// editing on, and the buffer stays editable without editing. Read-only windows use IconFill and
// editable ones SelectionFill.
TEST(ShowTextsTest, CaptionsAndReadOnly) {
  struct Case {
    const char* name;
    int kind, part;
    Icon* TextSheet::*icon;
    bool edit;
    const char* status1;
    bool readOnly;
  };
  const Case cases[] = {
      {"identifier", selIcon, spIdent, &TextSheet::action, true, " Редактирование. Идентификатор иконы. 1-я строка.",
       false},
      {"text of an action", selIcon, spText1, &TextSheet::action, true, " Редактирование. Tекст иконы.", false},
      {"upper text of an input", selIcon, spText1, &TextSheet::input, true, " Редактирование. Верхний текст иконы.",
       false},
      {"lower text", selIcon, spText2, &TextSheet::input, false, " Просмотр. Нижний текст иконы.", true},
      {"end text is never editable", selIcon, spText1, &TextSheet::end, true, " Просмотр. Tекст иконы.", true},
      {"assembly", selIcon, spAssembly, &TextSheet::assembly, true,
       " Редактирование. Сборка текста.Установить: файл-1-я строка, команда-2-я строка, по умолчанию каталог "
       "программы",
       false},
      {"buffer editable without editing", selSheet, spBuffer, nullptr, false, " Редактирование. Буфер. Текст", false},
      {"scheme note", selScheme, spMgmtNote, nullptr, true, " Редактирование. Управленческое примечание схемы", false},
      {"sheet code", selSheet, spCodeNote, nullptr, true, " Редактирование. Программный код листа", false},
      {"footers", selSheet, spFooters, nullptr, true,
       " Редактирование. Колонтитулы: верх.средний 1-я строка, нижн.левый 2-я, нижн.средний 3-я, нижн.правый 4-я. "
       "Шрифт графики.",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextSheet p;
    AllowEditing(*p.t, c.edit);
    // Resolves the member pointer on this case's fixture, or passes no icon for scheme and sheet
    // parts.
    p.Select(c.kind, c.part, c.icon ? p.*c.icon : nullptr);
    EXPECT_TRUE(p.textWindow.visible);
    EXPECT_TRUE(p.textWindow.splitter);
    EXPECT_EQ(p.t.host.status[1], QString::fromUtf8(c.status1));
    EXPECT_EQ(p.textWindow.readOnly, c.readOnly);
    EXPECT_EQ(p.textWindow.background, c.readOnly ? p.t->settings.Style.IconFill : p.t->settings.Style.SelectionFill);
  }
}

// An empty algorithmic note with editing off keeps the window and splitter hidden, with height 0
// and no status. With editing on it opens one row high.
TEST(ShowTextsTest, EmptyReadOnlyNoteStaysHiddenEditableOneRow) {
  TextSheet p;
  AllowEditing(*p.t, false);
  p.Select(selIcon, spAlgNote, p.action);
  EXPECT_FALSE(p.textWindow.visible);
  EXPECT_FALSE(p.textWindow.splitter);
  EXPECT_EQ(p.textWindow.panelHeight, 0);
  EXPECT_TRUE(p.t.host.status[1].isEmpty());
  AllowEditing(*p.t, true);
  p.Select(selIcon, spAlgNote, p.action);
  EXPECT_TRUE(p.textWindow.visible);
  EXPECT_EQ(p.textWindow.panelHeight, 1 * 16 + 40);
}

// Rows are one more than the line count, so 3 lines give 4 rows, and they are capped at 10, so 25
// lines give 10. The three-line note in the window gets the same height.
TEST(ShowTextsTest, PanelHeightFollowsTheLineCount) {
  EXPECT_EQ(TextPanelHeight(13, 25), 10 * 16 + 40);
  EXPECT_EQ(TextPanelHeight(13, 3), 4 * 16 + 40);
  TextSheet p;
  QStringList lines;
  for (int i = 0; i < 3; ++i) lines << QStringLiteral("строка %1").arg(i);
  p.action->MgmtNote = EncodeCommaList(lines);
  p.Select(selIcon, spMgmtNote, p.action);
  EXPECT_EQ(p.textWindow.panelHeight, 4 * 16 + 40);
}

// Of the four assembly items only the first two, file and command, are shown, each ending in CR
// LF.
TEST(ShowTextsTest, AssemblyShowsFileAndCommandOnly) {
  TextSheet p;
  p.assembly->AssemblyData = EncodeCommaList({"out.txt", "run out.txt", "1,2", "3,4"});
  p.Select(selIcon, spAssembly, p.assembly);
  EXPECT_EQ(p.textWindow.text, QStringLiteral("out.txt\r\nrun out.txt\r\n"));
}

// The identifier keeps only its first line, footers keep the first four of six lines, and a code
// note splits at CR LF into a comma list. Each message is appended once to the change note, after
// a comma.
TEST(MemoExitTest, StoresEachTextKind) {
  TextSheet p;
  p.Select(selIcon, spIdent, p.action);
  p.TypeAndLeave(QStringLiteral("один\r\nдва\r\nтри"));
  EXPECT_EQ(p.action->Ident, QStringLiteral("один"));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменен идентификатор иконы"));
  EXPECT_FALSE(p.textWindow.visible);

  p.Select(selSheet, spFooters);
  p.TypeAndLeave(QStringLiteral("1\n2\n3\n4\n5\n6\n"));
  EXPECT_EQ(DecodeCommaList(p.t->doc.CurrentSheet->Footers), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменен колонтитул"));

  p.Select(selScheme, spCodeNote);
  p.TypeAndLeave(QStringLiteral("x := 1;\r\ny := 2;"));
  EXPECT_EQ(DecodeCommaList(p.s->CodeNote), QStringList({"x := 1;", "y := 2;"}));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменено программное примечание"));

  p.Select(selSheet, spAlgNote);
  p.TypeAndLeave(QStringLiteral("алг"));
  EXPECT_EQ(p.t->doc.CurrentSheet->AlgNote, QStringLiteral("алг"));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменено алгоритмическое примечание"));

  p.Select(selIcon, spMgmtNote, p.input);
  p.TypeAndLeave(QStringLiteral("упр"));
  EXPECT_EQ(p.input->MgmtNote, QStringLiteral("упр"));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменено управленческое примечание"));

  // The change note holds each text message once.
  EXPECT_EQ(p.t->doc.CurrentSheet->ChangeNote,
            QStringLiteral(" Лист из файла,  Изменен идентификатор иконы,  Изменен колонтитул,  Изменено программное "
                           "примечание,  Изменено алгоритмическое примечание,  Изменено управленческое примечание"));
}

// Four lines in the lower text make the icon's bottom extent grow, so leaving remeasures the icon.
TEST(MemoExitTest, TextRemeasuresTheIcon) {
  TextSheet p;
  p.Select(selIcon, spText2, p.input);
  const int bottom = p.input->DyBottom;
  p.TypeAndLeave(QStringLiteral("a\nb\nc\nd"));
  EXPECT_EQ(DecodeCommaList(p.input->Text2), QStringList({"a", "b", "c", "d"}));
  EXPECT_GT(p.input->DyBottom, bottom);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Изменен текст иконы"));
}

// A branch's new text is copied to the addresses whose Jump is that branch. The unlinked address
// keeps its text.
TEST(MemoExitTest, BranchTextGoesToItsAddresses) {
  TextSheet p;
  Scheme* sil = CreateScheme(p.t->doc, skSilhouette);
  Icon* branch = CreateIcon(*p.t, ikBranch, 100, 600, sil);
  Icon* a1 = CreateIcon(*p.t, ikAddress, 100, 700, sil);
  Icon* a2 = CreateIcon(*p.t, ikAddress, 300, 700, sil);
  Icon* other = CreateIcon(*p.t, ikAddress, 500, 700, sil);
  a1->Jump = branch;
  a2->Jump = branch;
  UpdateSchemeBounds(*p.t, sil);
  const QString before = other->Text1;
  p.Select(selIcon, spText1, branch);
  p.TypeAndLeave(QStringLiteral("Ветка_Новая"));
  EXPECT_EQ(branch->Text1, QStringLiteral("Ветка_Новая"));
  EXPECT_EQ(a1->Text1, QStringLiteral("Ветка_Новая"));
  EXPECT_EQ(a2->Text1, QStringLiteral("Ветка_Новая"));
  EXPECT_EQ(other->Text1, before);
}

// The first line is trimmed of spaces and the tab. A missing second line leaves the command empty,
// and items three and four are kept.
TEST(MemoExitTest, AssemblyKeepsItsItems) {
  TextSheet p;
  p.assembly->AssemblyData = EncodeCommaList({"out.txt", "run", "1,2", "3,4"});
  p.Select(selIcon, spAssembly, p.assembly);
  p.TypeAndLeave(QStringLiteral("  new.txt \t\r\n"));
  EXPECT_EQ(DecodeCommaList(p.assembly->AssemblyData), QStringList({"new.txt", "", "1,2", "3,4"}));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Установлены для сборки текста имя файла и команда"));
}

// Leaving without typing stores nothing: no status, no change-note entry and no copy file. After
// one edit and leave, a second leave without a new Select does not write again, so the direct
// assignment of "y" survives.
TEST(MemoExitTest, NothingTypedNothingStored) {
  TextSheet p;
  p.Select(selIcon, spText1, p.action);
  const QString note = p.t->doc.CurrentSheet->ChangeNote;
  LeaveTextWindow(*p.t, p.textWindow);
  EXPECT_FALSE(p.textWindow.visible);
  EXPECT_EQ(p.t->doc.CurrentSheet->ChangeNote, note);
  EXPECT_TRUE(p.t.host.status[1].isEmpty());
  EXPECT_FALSE(QFile::exists(CopyFileName(*p.t, 1)));
  // A second exit after one edit stores nothing more.
  p.Select(selIcon, spText1, p.action);
  p.TypeAndLeave(QStringLiteral("x"));
  p.action->Text1 = QStringLiteral("y");
  LeaveTextWindow(*p.t, p.textWindow);
  EXPECT_EQ(p.action->Text1, QStringLiteral("y"));
}

// Emptying a file buffer turns it into plain empty text. The buffer is still shown for editing
// while editing is off.
TEST(MemoExitTest, BufferEmptiedBecomesText) {
  TextSheet p;
  p.t->text.TextBufferIsFile = true;
  p.t->text.TextBufferFile = QStringLiteral("/tmp/a.txt");
  p.t->text.TextBuffer = QStringLiteral("abc");
  AllowEditing(*p.t, false);
  p.Select(selSheet, spBuffer);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Редактирование. Буфер. Файл: /tmp/a.txt"));
  p.TypeAndLeave(QString());
  EXPECT_FALSE(p.t->text.TextBufferIsFile);
  EXPECT_TRUE(p.t->text.TextBuffer.isEmpty());
  p.Select(selSheet, spBuffer);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Редактирование. Буфер. Текст"));
}

// Editing and note toggles report the mode in the status. The two note toggles and the identifier
// toggle add three repaints between them, while the assembly-line and mark toggles add none.
TEST(ViewTogglesTest, MessagesAndMarks) {
  TextSheet p;
  p.t->view.ChangeChecked = false;
  ToggleEditing(*p.t);
  EXPECT_TRUE(EditAllowed(*p.t));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Установлен режим: Редактирование верхней копии"));
  ToggleEditing(*p.t);
  EXPECT_FALSE(EditAllowed(*p.t));
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Установлен режим: Просмотр"));
  const int repaints = p.t.host.repaints;
  ToggleNotes(*p.t);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Установлен режим: Графика с примечаниями"));
  ToggleNotes(*p.t);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Установлен режим: Графика без примечаний"));
  ToggleIdentOrNumber(*p.t);
  EXPECT_FALSE(p.t->view.IdentChecked);
  EXPECT_EQ(p.t.host.repaints, repaints + 3);
  ToggleAssemblyLine(p.t->view);
  ToggleMarkEditing(p.t->view);
  EXPECT_EQ(p.t.host.repaints, repaints + 3);
  EXPECT_TRUE(p.t->view.AssemblyLineChecked && p.t->view.MarksChecked);

  Scheme* other = CreateScheme(p.t->doc, skPrimitive);
  Icon* o = CreateIcon(*p.t, ikAction, 600, 600, other);
  // With a scheme selected, ClearMarks clears only that scheme's marks; with the sheet selected it
  // clears the other scheme's mark too.
  o->Marked = p.action->Marked = p.input->Marked = true;
  p.t->selection.SelKind = selScheme;
  p.t->selection.SelScheme = p.s;
  ClearMarks(*p.t);
  EXPECT_FALSE(p.action->Marked || p.input->Marked);
  EXPECT_TRUE(o->Marked);
  EXPECT_EQ(p.t.host.status[1], QStringLiteral(" Удалены все метки"));
  p.t->selection.SelKind = selSheet;
  ClearMarks(*p.t);
  EXPECT_FALSE(o->Marked);
}

// The copy list opens read-only in OtherFill, 10 rows high, and the TextWindowVisible setting
// follows the window being shown and hidden.
TEST(ShowTextsTest, CopyListsOpenReadOnlyTenRowsHigh) {
  TextSheet p;
  p.t->selection.SelPart = spCopyGoTo;
  ShowTexts(*p.t, p.textWindow);
  EXPECT_TRUE(p.textWindow.visible && p.textWindow.readOnly && p.textWindow.splitter);
  EXPECT_EQ(p.textWindow.background, p.t->settings.Style.OtherFill);
  EXPECT_EQ(p.textWindow.panelHeight, 10 * 16 + 40);
  EXPECT_TRUE(p.t->settings.TextWindowVisible);
  LeaveTextWindow(*p.t, p.textWindow);
  EXPECT_FALSE(p.textWindow.visible);
  EXPECT_FALSE(p.t->settings.TextWindowVisible);
}
