// The main window driven as a user drives it: start-up with a sheet, clicks on
// its icons, the text window, arrow keys, working modes, menus, shut-down.
#include <QAction>
#include <QClipboard>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "Lookups.h"
#include "app/ContextMenu.h"
#include "app/FieldView.h"
#include "app/FindDialog.h"
#include "app/MainWindow.h"
#include "app/TextWindowEdit.h"
#include "app/QtHost.h"
#include "app/StartOptions.h"
#include "commands/MenuCommands.h"
#include "commands/PickHooks.h"
#include "commands/Zoom.h"
#include "draw/Colors.h"
#include "model/CommaList.h"
#include "geometry/SchemeBounds.h"
#include "store/Copies.h"
#include "store/CopyWriter.h"
#include "store/Cp1251.h"

using namespace vlm;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> Lines(const QByteArray& data) { return data.split('\n'); }

QString Decoded(const QString& path) { return FromCp1251(ReadAll(path)); }

// Types the text into the widget as key presses carrying the characters.
void Type(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// Answers the modal message boxes as they come: the answers in order (an
// empty queue takes the default button), the texts recorded.
class BoxAnswerer : public QObject {
 public:
  explicit BoxAnswerer(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers)) {
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts << box->text();
      QAbstractButton* b = answers_.isEmpty() ? box->defaultButton() : box->button(answers_.takeFirst());
      if (b) b->click();
      else box->reject();
    });
    timer_.start();
  }
  QStringList texts;

 private:
  QList<QMessageBox::StandardButton> answers_;
  QTimer timer_;
};

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::unique_ptr<MainWindow> w_;

  QString fixture_ = QStringLiteral("window.vlm");  // the sheet Start copies
  QString Fixture() const { return QStringLiteral(VELMOR_FIXTURES "/") + fixture_; }

  // Starts the window in a fresh program folder with the sheet copied there.
  void Start(const QString& sheetArg = QStringLiteral("plan.vlm"), const QString& program = QStringLiteral("velmor"),
             const QByteArray& settings = QByteArray()) {
    w_.reset();
    QDir(home_.path()).removeRecursively();
    QDir().mkpath(home_.path());
    if (!settings.isEmpty()) {
      QFile ini(home_.filePath(QStringLiteral("Velmor.ini")));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write(settings);
    }
    QFile::copy(Fixture(), home_.filePath(QStringLiteral("plan.vlm")));
    StartOptions o;
    o.programDir = home_.path();
    o.programFile = home_.filePath(program);
    o.sheetArg = sheetArg;
    w_ = std::make_unique<MainWindow>(o);
    w_->show();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }
  Editor& ed() { return w_->editor(); }
  QString Status(int i) { return w_->StatusPanel(i)->text(); }
  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
    QTest::mouseClick(w_->Field(), b, m, p);
  }
  // Editing on, identifiers shown (a fresh settings file ticks neither).
  void EditOn() {
    if (!ed().view.ChangeChecked) w_->Action(MenuItem::ToggleEditing)->trigger();
    QVERIFY(EditAllowed(ed()));
    if (!ed().view.IdentChecked) w_->Action(MenuItem::ToggleIdentOrNumber)->trigger();
    QVERIFY(ed().view.IdentChecked);
  }
  // A key as the keyboard gives it: to the focused widget, else the window.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
    QTest::keyClick(target, key, mods);
  }
  Icon* IconAt(int i) { return ed().doc.IconList.at(size_t(i)).get(); }
  // The copy file, once the writes in flight have ended (the window writes
  // copies on a thread of its own).
  QString CopyFile(int n) {
    FlushCopies(ed());
    return CopyFileName(ed(), n);
  }

 private slots:
  // The assembly line edited by clicks on the field: the context menu starts
  // the editing, left clicks add texts, a right click removes the current one
  // (and opens no menu), Escape ends it; then the text is collected.
  void assemblyLineByClicks() {
    fixture_ = QStringLiteral("assembly.vlm");
    Start();
    fixture_ = QStringLiteral("window.vlm");
    EditOn();
    Icon* a = nullptr;
    Icon* text = nullptr;
    for (const auto& e : ed().doc.IconList) {
      if (e->Kind == ikTextAssembly && !a) a = e.get();
      if (e->Kind == ikText && !text) text = e.get();
    }
    QVERIFY(a && text);
    const QString dataBefore = a->AssemblyData;
    Click(QPoint(a->BoxLeft() + 30, a->BoxTop() + 8));
    QCOMPARE(ed().selection.SelIcon, a);
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(a->X, a->Y), w_->Field()->mapToGlobal(QPoint(a->X, a->Y)));
    QApplication::sendEvent(w_->Field(), &ev);
    QVERIFY(w_->FieldMenu()->menu()->isVisible());
    QAction* edit = w_->FieldMenu()->action(MenuItem::EditAssemblyLine);
    QVERIFY(edit->isVisible() && edit->isEnabled());
    edit->trigger();
    w_->FieldMenu()->menu()->close();
    QCOMPARE(ed().edit.AssemblyEditIcon, a);
    QCOMPARE(w_->Field()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!w_->Action(MenuItem::FileMenu)->isEnabled());
    QVERIFY(!w_->Action(MenuItem::OpenSheet)->isEnabled());  // its key neither
    QVERIFY(!w_->Action(MenuItem::EarlierCopy)->isEnabled());
    const int items = int(DecodeCommaList(a->AssemblyData).size());
    // The start, then the text's identifier and its lower text... the text's own
    // text: inserted as item 1.
    Click(QPoint(a->X + a->DxRight / 2, a->BoxTop()));
    Click(QPoint(text->BoxLeft() + 20, text->BoxTop() + 6));
    QCOMPARE(int(DecodeCommaList(a->AssemblyData).size()), items + 1);
    QCOMPARE(DecodeCommaList(a->AssemblyData).at(2), QString::number(text->Id * 10 + 1));
    QCOMPARE(ed().edit.AssemblyCursor, 1);
    QVERIFY(Status(1).contains(QStringLiteral("Текст вставлен в сборку текста")));
    // The right click removes it and opens no menu.
    Click(QPoint(text->BoxLeft() + 20, text->BoxTop() + 6), Qt::RightButton);
    QContextMenuEvent ev2(QContextMenuEvent::Mouse, QPoint(10, 10), w_->Field()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(w_->Field(), &ev2);
    QVERIFY(!w_->FieldMenu()->menu()->isVisible());
    QCOMPARE(a->AssemblyData, dataBefore);
    QCOMPARE(ed().edit.AssemblyCursor, 0);
    // Escape on the field ends the editing.
    w_->Field()->setFocus();
    Key(Qt::Key_Escape);
    QCOMPARE(ed().edit.AssemblyEditIcon, nullptr);
    QCOMPARE(Status(1), QStringLiteral(" Редактирование сборки текста закончено"));
    QVERIFY(w_->Action(MenuItem::FileMenu)->isEnabled());
    // Collected from the menu in the demonstration mode: into the text window only.
    Click(QPoint(a->BoxLeft() + 30, a->BoxTop() + 8));
    Key(Qt::Key_D, Qt::ShiftModifier);
    Click(QPoint(a->BoxLeft() + 30, a->BoxTop() + 8));
    QAction* collect = w_->Action(MenuItem::CollectAssembly);
    QCOMPARE(collect->text(), QStringLiteral("Сборка текста: собрать"));
    QVERIFY(collect->isEnabled());
    collect->trigger();
    QVERIFY(w_->TextWindow()->isVisible());
    const QByteArray expected = ReadAll(QStringLiteral(VELMOR_FIXTURES "/assembly.txt"));
    QCOMPARE(ed().text.TextBuffer, FromCp1251(expected));
    QCOMPARE(static_cast<TextWindowView*>(w_->TextWindow())->Text(), ed().text.TextBuffer);
  }

  void startOptions() {
    const StartOptions o = ParseStartOptions({"velmor", "--home", "/tmp/h", "a.VLM", "b.vlm"}, "/opt/v/velmor");
    QCOMPARE(o.programDir, QStringLiteral("/tmp/h"));
    QCOMPARE(o.sheetArg, QStringLiteral("a.VLM"));
    QCOMPARE(ParseStartOptions({"velmor"}, "/opt/v/velmor").programDir, QStringLiteral("/opt/v"));
    QCOMPARE(ToQtNameFilter(QStringLiteral("Велмор файл *.vlm|*.vlm")), QStringLiteral("Велмор файл *.vlm (*.vlm)"));
    QCOMPARE(ToQtNameFilter(QStringLiteral("Тексты|*.txt;*.pas|Все|*.*")),
             QStringLiteral("Тексты (*.txt *.pas);;Все (*)"));
    QCOMPARE(ToQtNameFilter(QStringLiteral("Текстовый файл *.*|*.*")), QStringLiteral("Текстовый файл *.* (*)"));
    QCOMPARE(SplitCommandLine(QStringLiteral("notepad \"a b.txt\"")), QStringList({"notepad", "a b.txt"}));
  }

  // The assembly command's program starts with its arguments as they are, in
  // the folder given, and no shell reads them; a missing one is named.
  void programsStartWithoutAShell() {
    QTemporaryDir dir;
    QtHost host(nullptr);
    QString why;
    const QString made = dir.filePath(QStringLiteral("a b;echo x>y"));
    QVERIFY(host.StartProgram(QStringLiteral("touch"), {QStringLiteral("a b;echo x>y")}, dir.path(), &why));
    QTRY_VERIFY(QFileInfo::exists(made));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("y"))));
    QVERIFY(!host.StartProgram(QStringLiteral("no-such-program-here"), {}, dir.path(), &why));
    QCOMPARE(why, QStringLiteral("файла или папки нет"));
    QVERIFY(!host.StartProgram(made, {}, dir.path(), &why));  // no program: not executable
    QCOMPARE(why, QStringLiteral("нет прав доступа"));
  }

  void startWithSheetStoresTheFirstCopy() {
    Start(home_.filePath(QStringLiteral("plan.vlm")));
    QCOMPARE(Status(1), QStringLiteral(" Лист из файла"));
    QCOMPARE(ed().selection.SelKind, int(selSheet));
    FlushCopies(ed());  // the start copy is written on the copy thread
    QVERIFY(QDir(home_.filePath("TMP")).exists());
    const QString copy = home_.filePath(QStringLiteral("TMP/VLM00001.TMP"));
    QVERIFY(QFile::exists(copy));
    QList<QByteArray> a = Lines(ReadAll(copy)), b = Lines(ReadAll(Fixture()));
    QCOMPARE(a.size(), b.size());
    for (int i = 1; i < a.size(); ++i) QCOMPARE(a[i], b[i]);
    QCOMPARE(ed().history.FirstCopy, 1);
    QCOMPARE(ed().history.CurrentCopy, 1);
    QCOMPARE(w_->Field()->pos(), QPoint(ed().doc.UnitSize, ed().doc.UnitSize));
  }

  void startWithBareNameOrOtherFile() {
    QFile::remove(home_.filePath("Plan.VLM"));
    Start(QStringLiteral("plan.vlm"));  // bare name: from the program folder
    QCOMPARE(Status(1), QStringLiteral(" Лист из файла"));
    Start(QStringLiteral("notes.txt"));
    QCOMPARE(Status(1), QStringLiteral(" Начало работы"));
    QCOMPARE(ed().selection.SelKind, int(selNone));
    QVERIFY(!QFile::exists(home_.filePath("TMP/VLM00001.TMP")));
    QVERIFY(!w_->TextWindow()->isVisible());
    Start(QString());
    QCOMPARE(Status(1), QStringLiteral(" Начало работы"));
    QVERIFY(!w_->Action(MenuItem::EarlierCopy)->isEnabled());  // no copies: "<<" closed
  }

  void clicksSelectWhatLiesUnderThePointer() {
    Start();
    EditOn();
    const int H = ed().doc.HalfUnit;
    Icon* action = IconAt(1);
    Icon* input = IconAt(2);
    struct Case {
      QPoint at;
      const char* status0;
      int selKind, selPart;
    };
    const Case cases[] = {
        {QPoint(action->X, action->Y), " Икона, текст", selIcon, spText1},
        {QPoint(input->X, input->Y + 5), " Икона, текст", selIcon, spText2},
        {QPoint(input->X, input->Y - 5), " Икона, текст", selIcon, spText1},
        {QPoint(action->BoxLeft() + 3, action->BoxTop() - H + 2), " Икона, идентификатор", selIcon, spIdent},
        {QPoint(action->BoxRight() + 15, action->Y), " Схема", selScheme, spNone},
        {QPoint(350, 120), " Лист", selSheet, spNone},
        {QPoint(350, 4), " Лист, колонтитулы", selSheet, spFooters},
    };
    for (const Case& c : cases) {
      Click(c.at);
      QCOMPARE(Status(0), QString::fromUtf8(c.status0));
      QCOMPARE(ed().selection.SelKind, c.selKind);
      QCOMPARE(ed().selection.SelPart, c.selPart);
    }
    if (action->EntryBelow) {
      Click(QPoint(action->X + 2, action->BoxBottom() + H));
      QCOMPARE(Status(0), QStringLiteral(" Точка ввода"));
      QCOMPARE(ed().selection.SelKind, int(selEntryBelow));
    }
    // Marks: the strip left of the icon flips the mark while the tick is on.
    w_->Action(MenuItem::ToggleMarkEditing)->trigger();
    QVERIFY(ed().view.MarksChecked);
    Click(QPoint(action->BoxLeft() - 4, action->Y));
    QCOMPARE(Status(0), QStringLiteral(" Икона, отметка"));
    QVERIFY(action->Marked);
    QCOMPARE(Status(1), QStringLiteral("Изменена метка"));
    // Note markers count only with "+ Примечания".
    w_->Action(MenuItem::ToggleNotes)->trigger();
    QCOMPARE(Status(1), QStringLiteral(" Установлен режим: Графика с примечаниями"));
    Click(QPoint(action->BoxRight() - 18, action->BoxBottom()));
    QCOMPARE(Status(0), QStringLiteral(" Икона, алг. примечание"));
    QCOMPARE(w_->TextWindow()->toPlainText(), QStringLiteral("заметка\n"));
    QCOMPARE(Status(1), QStringLiteral(" Редактирование. Алгоритмическое примечание иконы"));
    Click(QPoint(12, H));
    QCOMPARE(Status(0), QStringLiteral(" Лист, упр. примечание"));
    // Pointer position in panel 2.
    QTest::mouseMove(w_->Field(), QPoint(77, 66));
    QCOMPARE(Status(2), QStringLiteral(" X=77, Y=66"));
  }

  void textWindowShowsAndStores() {
    Start();
    // Viewing first: read-only, and an empty read-only text stays hidden.
    Click(QPoint(IconAt(1)->X, IconAt(1)->Y));
    QVERIFY(w_->TextWindow()->isVisible());
    QVERIFY(w_->TextWindow()->isReadOnly());
    QCOMPARE(w_->TextWindow()->toPlainText(), QStringLiteral("Действие_3\n"));
    QCOMPARE(Status(1), QStringLiteral(" Просмотр. Tекст иконы."));
    QVERIFY(w_->Splitter()->handle(1)->isVisible());
    QCOMPARE(w_->Splitter()->sizes().at(1), 2 * 16 + 40);
    Click(QPoint(IconAt(1)->BoxRight() - 18, IconAt(1)->BoxBottom()));  // no notes view: the text again
    EditOn();
    Click(QPoint(350, 120));
    QVERIFY(!w_->TextWindow()->isVisible());
    QCOMPARE(w_->Splitter()->sizes().at(1), w_->StatusBarWidget()->height());
    // Edit the header's text, then click elsewhere.
    Icon* head = IconAt(0);
    Click(QPoint(head->X, head->Y));
    QCOMPARE(Status(1), QStringLiteral(" Редактирование. Tекст иконы."));
    QVERIFY(!w_->TextWindow()->isReadOnly());
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->selectAll();
    Type(w_->TextWindow(), QStringLiteral("Начало"));
    QVERIFY(w_->TextWindow()->Modified());
    Click(QPoint(350, 120));
    QCOMPARE(head->Text1, QStringLiteral("Начало"));
    QCOMPARE(ed().selection.SelKind, int(selSheet));
    QCOMPARE(ed().history.LastCopy, 1);
    const QString copy = Decoded(CopyFile(1));
    QVERIFY(copy.contains(QStringLiteral(",Начало,")));
    QVERIFY(copy.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" Лист из файла,  Изменен текст иконы\r")));
    // A second edit with the same message extends the note only once.
    Click(QPoint(head->X, head->Y));
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->moveCursor(QTextCursor::Start);
    w_->TextWindow()->moveCursor(QTextCursor::EndOfLine);
    Type(w_->TextWindow(), QStringLiteral("X"));
    Click(QPoint(350, 120));
    const QString again = Decoded(CopyFile(1));
    QVERIFY(again.section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" Лист из файла,  Изменен текст иконы\r")));
    QVERIFY(again.contains(QStringLiteral("НачалоX")));
    QVERIFY(!QFile::exists(CopyFile(2)));
    // The end icon's text is read-only even while editing.
    Click(QPoint(IconAt(3)->X, IconAt(3)->Y));
    QVERIFY(w_->TextWindow()->isReadOnly());
    QCOMPARE(Status(1), QStringLiteral(" Просмотр. Tекст иконы."));
  }

  void identifierKeepsOneLine() {
    Start();
    EditOn();
    Icon* action = IconAt(1);
    Click(QPoint(action->BoxLeft() + 3, action->BoxTop() - ed().doc.HalfUnit + 2));
    QCOMPARE(w_->TextWindow()->toPlainText(), QStringLiteral("A1\n"));
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->selectAll();
    Type(w_->TextWindow(), QStringLiteral("B2"));
    QTest::keyClick(w_->TextWindow(), Qt::Key_Return);
    Type(w_->TextWindow(), QStringLiteral("second"));
    Click(QPoint(350, 120));
    QCOMPARE(action->Ident, QStringLiteral("B2"));
    QCOMPARE(Status(1), QStringLiteral(" Изменен идентификатор иконы"));
  }

  // On a slow disk the moves are shown before their copies are written;
  // closing the window waits for them, and the copy holds the last move.
  void closingWaitsForTheCopiesInFlight() {
    Start();
    EditOn();
    FlushCopies(ed());
    SetCopyWriteDelayForTesting(300);
    const int U = ed().doc.UnitSize;
    Icon* head = IconAt(0);
    Icon* action = IconAt(1);
    Click(QPoint(action->BoxRight() + 15, action->Y));
    const int y0 = head->Y;
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Down);
    QCOMPARE(head->Y, y0 + 3 * U);
    QVERIFY(CopyWritesInFlight(ed()));
    const QString copy = CopyFileName(ed(), ed().history.LastCopy);
    const QByteArray last = ed().history.CommittedSheet;
    QVERIFY(w_->close());
    SetCopyWriteDelayForTesting(0);
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), last);
  }

  void arrowKeysMove() {
    Start();
    EditOn();
    const int U = ed().doc.UnitSize;
    Icon* head = IconAt(0);
    Icon* action = IconAt(1);
    // The scheme: Shift+Down moves it five units.
    Click(QPoint(action->BoxRight() + 15, action->Y));
    QCOMPARE(ed().selection.SelKind, int(selScheme));
    QVERIFY(!w_->TextWindow()->hasFocus());
    const int y0 = head->Y;
    Key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(head->Y, y0 + 5 * U);
    QCOMPARE(Status(1), QStringLiteral(" Перемещение на листе"));
    QVERIFY(Decoded(CopyFile(1)).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral(" Перемещение на листе")));
    // An icon: Left moves its vertical line a quarter unit.
    Click(QPoint(action->X, action->Y));
    const int x0 = action->X;
    Key(Qt::Key_Left);
    QCOMPARE(action->X, x0 - U / 4);
    QCOMPARE(head->X, x0 - U / 4);
    // Keys typed into the text window only type.
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    QTest::keyClick(w_->TextWindow(), Qt::Key_Left);
    QCOMPARE(action->X, x0 - U / 4);
    // Viewing only: nothing moves.
    Click(QPoint(350, 120));
    w_->Action(MenuItem::ToggleEditing)->trigger();
    QVERIFY(!EditAllowed(ed()));
    Key(Qt::Key_Right);
    QCOMPARE(action->X, x0 - U / 4);
  }

  void sizeCommandsFromTheMenu() {
    Start();
    EditOn();
    const int U = ed().doc.UnitSize;
    Icon* action = IconAt(1);
    Click(QPoint(action->X, action->Y));
    QCOMPARE(ed().selection.SelKind, int(selIcon));
    QCOMPARE(ed().selection.SelIcon, action);
    const int left = action->DxLeft, right = action->DxRight;
    w_->Action(MenuItem::WidenIcon)->trigger();
    QCOMPARE(action->DxLeft, left - U);
    QCOMPARE(action->DxRight, right + U);
    QCOMPARE(Status(1), QStringLiteral(" Изменены размеры иконы"));
    w_->Action(MenuItem::NarrowIcon)->trigger();
    QCOMPARE(action->DxRight, right);
    w_->Action(MenuItem::ShiftIconLeft)->trigger();
    QCOMPARE(action->DxLeft, left - U);
    QCOMPARE(action->DxRight, right - U);
    w_->Action(MenuItem::ShiftIconRight)->trigger();
    QCOMPARE(action->DxLeft, left);
  }

  void workModesShowAndHideItems() {
    Start();
    Click(QPoint(350, 120));
    auto shown = [this](MenuItem n) { return w_->Action(n)->isVisible(); };
    Key(Qt::Key_U, Qt::ShiftModifier);
    QCOMPARE(ed().view.WorkMode, uint8_t(wmStudy));
    QVERIFY(shown(MenuItem::NewSheet));
    for (MenuItem n : {MenuItem::LoadTextFileToBuffer, MenuItem::ToggleEditing, MenuItem::ToggleNotes}) QVERIFY2(!shown(n), qPrintable(MenuItemName(n)));
    QVERIFY(ed().view.ChangeChecked);
    Key(Qt::Key_D, Qt::ShiftModifier);
    QCOMPARE(ed().view.WorkMode, uint8_t(wmDemo));
    for (MenuItem n : {MenuItem::NewSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs, MenuItem::ToggleReadOnly, MenuItem::NarrowIcon, MenuItem::WidenIcon}) QVERIFY2(!shown(n), qPrintable(MenuItemName(n)));
    QCOMPARE(w_->Action(MenuItem::CollectAssembly)->text(), QStringLiteral("Сборка текста: собрать"));
    Key(Qt::Key_G, Qt::ShiftModifier);
    QCOMPARE(ed().view.WorkMode, uint8_t(wmFull));
    for (MenuItem n : {MenuItem::NewSheet, MenuItem::SaveCopy, MenuItem::SaveCopyAs, MenuItem::ToggleReadOnly, MenuItem::LoadTextFileToBuffer, MenuItem::ToggleEditing, MenuItem::ToggleNotes, MenuItem::ToggleAssemblyLine, MenuItem::TextWindowToFile, MenuItem::CollectAssembly})
      QVERIFY2(shown(n), qPrintable(MenuItemName(n)));
    // With the text window focused Shift+D types.
    EditOn();
    Click(QPoint(IconAt(1)->X, IconAt(1)->Y));
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    const QString before = w_->TextWindow()->toPlainText();
    QTest::keyClick(w_->TextWindow(), Qt::Key_D, Qt::ShiftModifier);
    QVERIFY(w_->TextWindow()->toPlainText() != before);
    QCOMPARE(ed().view.WorkMode, uint8_t(wmFull));
    // The program's name chooses the mode at start.
    Start(QStringLiteral("plan.vlm"), QStringLiteral("velmorD"));
    QCOMPARE(ed().view.WorkMode, uint8_t(wmDemo));
  }

  void menusInOrderWithTheirRules() {
    Start();
    QStringList file;
    for (QAction* a : w_->Menu(MenuItem::FileMenu)->actions()) file << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(file, QStringList({"NewSheet", "OpenSheet", "-", "SaveCopy", "SaveCopyAs", "ToggleReadOnly", "-", "LoadTextFileToBuffer", "BufferToTextWindow", "-", "ExportPng", "ExportSvg", "ExportPdf", "ExportOutline", "Print", "TextWindowToFile", "CollectAssembly",
                                "-", "RecentSheet1", "RecentSheet2", "RecentSheet3", "RecentSheet4", "RecentSheet5",
                                "RecentSheet6", "RecentSheet7", "RecentSheet8", "RecentSheet9", "RecentSheet10", "-", "Exit"}));
    QStringList edit;
    for (QAction* a : w_->Menu(MenuItem::EditMenu)->actions()) edit << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(edit, QStringList({"ToggleEditing", "ToggleMarkEditing", "ToggleDrawingStyle", "ToggleIdentOrNumber", "ToggleNotes", "ToggleAssemblyLine", "-", "FindInField", "FindInTextWindow", "ClearMarks", "-", "ChooseFont",
                                "DefaultFont", "-", "ZoomIn", "ZoomOut", "ZoomReset"}));
    QStringList top;
    for (QAction* a : w_->menuBar()->actions()) top << a->text();
    QCOMPARE(top, QStringList({"Файл", "Правка", "<<", "Копия", ">>", ">[]<", "<[]>", "<[]<", ">[]>", "Справка"}));
    QCOMPARE(w_->Action(MenuItem::EarlierCopy)->toolTip(), QStringLiteral("Раннее страхование"));
    QCOMPARE(w_->Action(MenuItem::LaterCopy)->shortcuts().size(), 2);
    // Opening "Файл" applies its rules: no editing, no new sheet.
    w_->Menu(MenuItem::FileMenu)->popup(QPoint(0, 0));
    QVERIFY(!w_->Action(MenuItem::NewSheet)->isEnabled());
    QCOMPARE(w_->Action(MenuItem::BufferToTextWindow)->text(), QStringLiteral("Буфер-текст в окно"));
    QVERIFY(!w_->Action(MenuItem::TextWindowToFile)->isEnabled());
    w_->Menu(MenuItem::FileMenu)->hide();
    w_->Action(MenuItem::ToggleEditing)->trigger();
    QCOMPARE(Status(1), QStringLiteral(" Установлен режим: Редактирование верхней копии"));
    QVERIFY(w_->Action(MenuItem::ToggleEditing)->isChecked());
    w_->Menu(MenuItem::FileMenu)->popup(QPoint(0, 0));
    QVERIFY(w_->Action(MenuItem::NewSheet)->isEnabled());
    w_->Menu(MenuItem::FileMenu)->hide();
    w_->Menu(MenuItem::EditMenu)->popup(QPoint(0, 0));
    QCOMPARE(w_->Action(MenuItem::FindInField)->text(), QStringLiteral("Найти в поле графики"));
    QVERIFY(!w_->Action(MenuItem::ClearMarks)->isEnabled());
    w_->Menu(MenuItem::EditMenu)->hide();
  }

  // The keys the window binds are those of the menu table, and a script
  // pressing one by name reaches the same item.
  void keysOfTheWindowAreTheTables() {
    Start();
    std::map<MenuItem, QList<QKeySequence>> bound;
    for (QAction* a : w_->findChildren<QAction*>()) {
      if (a->shortcuts().isEmpty() || a == w_->FindNextAction()) continue;
      MenuItem item = MenuItem::None;
      for (const MenuEntry& e : MenuEntries())
        if (e.item != MenuItem::None && a == w_->Action(e.item)) item = e.item;
      if (item == MenuItem::None) continue;  // the context menu's, below
      bound[item] = a->shortcuts();
      for (const QKeySequence& k : a->shortcuts()) QCOMPARE(int(BarItemOfKey(k)), int(item));
    }
    std::map<MenuItem, QList<QKeySequence>> table(MenuShortcuts().begin(), MenuShortcuts().end());
    QVERIFY(bound == table);
    for (const MenuEntry& e : MenuEntries()) {
      if (MenuRoot(e.item) != MenuItem::FieldMenu || e.shape == MenuShape::Separator) continue;
      QAction* a = w_->FieldMenu()->action(e.item);
      QVERIFY(a);
      QCOMPARE(a->shortcuts(), MenuKeys(e));
      for (const QKeySequence& k : a->shortcuts()) {
        const Qt::KeyboardModifiers m = k[0].keyboardModifiers();
        const std::vector<MenuItem> items =
            FieldMenuItemsOfKey(k[0].key(), m & Qt::ShiftModifier, m & Qt::ControlModifier);
        QVERIFY(std::find(items.begin(), items.end(), e.item) != items.end());
      }
    }
  }

  void closingStoresTheEditInProgress() {
    Start();
    EditOn();
    Click(QPoint(IconAt(0)->X, IconAt(0)->Y));
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->selectAll();
    Type(w_->TextWindow(), QStringLiteral("Последнее"));
    const QString copy = CopyFile(1);
    w_->close();
    QVERIFY(Decoded(copy).contains(QStringLiteral(",Последнее,")));
    QVERIFY(ed().doc.CurrentSheet == nullptr);
  }

  void closingAsksWhileChangesAreStoredNowhere() {
    Start();
    FlushCopies(ed());  // the start copy is written before the folder goes
    const QString tmp = home_.filePath(QStringLiteral("TMP"));
    QVERIFY(QDir(tmp).removeRecursively());
    QVERIFY(QFile(tmp).open(QIODevice::WriteOnly));  // a file where the folder was: no copy can be written
    BoxAnswerer boxes({QMessageBox::Ok, QMessageBox::No, QMessageBox::Yes});
    w_->Action(MenuItem::CopyToTop)->trigger();
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(w_->windowTitle().endsWith(QStringLiteral("  [изменения не записаны]")));
    // "No": the window stays with the sheet.
    QVERIFY(!w_->close());
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(boxes.texts[1].contains(QStringLiteral("Выйти и потерять их?")));
    QVERIFY(w_->isVisible());
    QVERIFY(ed().doc.CurrentSheet != nullptr);
    // "Yes": it closes.
    QVERIFY(w_->close());
    QCOMPARE(boxes.texts.size(), 3);
    QVERIFY(ed().doc.CurrentSheet == nullptr);
  }

  void windowPlaceFromTheSettingsStaysOnScreen() {
    Start(QStringLiteral("plan.vlm"), QStringLiteral("velmor"),
          "[Set]\r\nForm1.Left=30\r\nForm1.Top=40\r\nForm1.Width=720\r\nForm1.Height=420\r\n");
    QCOMPARE(w_->pos(), QPoint(30, 40));
    QCOMPARE(w_->size(), QSize(720, 420));
    Start(QStringLiteral("plan.vlm"), QStringLiteral("velmor"), "[Set]\r\nForm1.Left=9000\r\nForm1.Top=-7000\r\n");
    QVERIFY(QGuiApplication::screenAt(w_->pos() + QPoint(40, 10)) != nullptr);
    // Closing writes the place back into section "Set".
    w_->move(60, 70);
    w_->close();
    const QByteArray ini = ReadAll(home_.filePath(QStringLiteral("Velmor.ini")));
    QVERIFY(ini.contains("Form1.Left=60"));
    QVERIFY(ini.contains("Form1.Top=70"));
  }

  void contextMenuStoresTheEditFirst() {
    Start();
    EditOn();
    Icon* head = IconAt(0);
    Click(QPoint(head->X, head->Y));
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->selectAll();
    Type(w_->TextWindow(), QStringLiteral("Шапка"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(head->X, head->Y),
                           w_->Field()->mapToGlobal(QPoint(head->X, head->Y)));
    QApplication::sendEvent(w_->Field(), &menu);
    QVERIFY(w_->FieldMenu()->menu()->isVisible());
    QCOMPARE(head->Text1, QStringLiteral("Шапка"));
    QVERIFY(!w_->TextWindow()->isVisible());
    QCOMPARE(ed().selection.SelPart, int(spNone));
    w_->FieldMenu()->menu()->close();
  }

  // Attaching and deleting through the real context menu, and the Delete key.
  void attachAndDeleteByMenuAndKey() {
    Start();
    EditOn();
    auto openMenuAt = [this](Icon* e) {
      Click(QPoint(e->X, e->Y));
      QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(e->X, e->Y), w_->Field()->mapToGlobal(QPoint(e->X, e->Y)));
      QApplication::sendEvent(w_->Field(), &ev);
      QVERIFY(w_->FieldMenu()->menu()->isVisible());
    };
    auto count = [this](int kind) {
      int n = 0;
      for (const auto& e : ed().doc.IconList) n += e->Kind == kind;
      return n;
    };
    // A left comment on the Action, from "Икона: присоединить".
    Icon* action = IconAt(1);
    QCOMPARE(int(action->Kind), int(ikAction));
    openMenuAt(action);
    QAction* attach = w_->FieldMenu()->action(MenuItem::AttachLeftComment);
    QVERIFY(attach->isVisible() && attach->isEnabled());
    attach->trigger();
    w_->FieldMenu()->menu()->close();
    QCOMPARE(count(ikLeftComment), 1);
    QCOMPARE(ed().selection.SelIcon->Kind, uint8_t(ikLeftComment));  // selected, its text in the text window
    // The delete item names what goes and shows its key.
    openMenuAt(action);
    QAction* del = w_->FieldMenu()->action(MenuItem::DeleteIcon);
    QCOMPARE(del->text(), QStringLiteral("Икона: \"Действие\" удалить"));
    QCOMPARE(del->shortcut(), QKeySequence(QKeySequence::Delete));
    w_->FieldMenu()->menu()->close();
    // The Delete key on the field deletes the Action with its comment.
    Click(QPoint(action->X, action->Y));
    QCOMPARE(ed().selection.SelIcon, action);
    w_->Field()->setFocus();
    Key(Qt::Key_Delete);
    QCOMPARE(count(ikAction), 0);
    QCOMPARE(count(ikLeftComment), 0);
    QCOMPARE(Status(1), QStringLiteral(" Удалена икона Действие"));
    QVERIFY(!w_->TextWindow()->isVisible());  // it showed the deleted Action's text
    QCOMPARE(ed().selection.SelKind, int(selScheme));
    // The Header of a Primitive is refused by the menu item, and the chart stays.
    Icon* head = IconAt(0);
    const size_t icons = ed().doc.IconList.size();
    QStringList seen;
    QTimer closer;  // answers the message box once it shows
    connect(&closer, &QTimer::timeout, [&seen] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen << box->text();
        box->accept();
      }
    });
    closer.start(20);
    openMenuAt(head);
    w_->FieldMenu()->action(MenuItem::DeleteIcon)->trigger();
    w_->FieldMenu()->menu()->close();
    QCOMPARE(ed().doc.IconList.size(), icons);
    QCOMPARE(seen, QStringList{QStringLiteral("В сх. \"Примитив\" нельзя удалить икону \"Заголовок\".")});
  }

  // Re-planting a fork's right exit by clicking its route, then swapping the
  // fork's exits, all through the context menu and clicks on the field.
  void replantLianaAndSwapForkByClicks() {
    Start();
    EditOn();
    auto menuItem = [this](QPoint at, MenuItem item) {
      Click(at);
      QContextMenuEvent ev(QContextMenuEvent::Mouse, at, w_->Field()->mapToGlobal(at));
      QApplication::sendEvent(w_->Field(), &ev);
      QVERIFY(w_->FieldMenu()->menu()->isVisible());
      QAction* a = w_->FieldMenu()->action(item);
      QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(MenuItemName(item)));
      a->trigger();
      w_->FieldMenu()->menu()->close();
    };
    auto below = [this](Icon* e) { return QPoint(e->X, e->BoxBottom() + ed().doc.HalfUnit); };
    Icon* action = IconAt(1);
    Icon* input = IconAt(2);
    menuItem(below(action), MenuItem::InsertFork);
    Icon* q = action->Down;
    QCOMPARE(int(q->Kind), int(ikQuestion));
    const int copies = ed().history.LastCopy;

    // Cut the right exit below the fork's right corner.
    menuItem(below(q->Right), MenuItem::ReplantLiana);
    QCOMPARE(ed().edit.PendingPick, PickCommand::ReplantLiana);
    QCOMPARE(w_->Field()->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(Status(1), QStringLiteral(" Выбери точку ввода для пересадки лианы. ESC-отмена"));
    QVERIFY(!w_->Action(MenuItem::FileMenu)->isEnabled());
    QVERIFY(!w_->Action(MenuItem::EarlierCopy)->isEnabled());
    // Right of everything, down to the Input's entry point, then onto it.
    int right = 0;
    for (const auto& e : ed().doc.IconList) right = std::max(right, e->BoxRight());
    const int xr = right + 2 * ed().doc.UnitSize;
    Click(QPoint(xr, ed().edit.LianaStart->Y + 2));
    Click(QPoint(xr, below(input).y()));
    Click(QPoint(xr + 20, below(input).y() + 20), Qt::RightButton);  // a step back ...
    Click(QPoint(xr, below(input).y()));                              // ... and again
    Click(below(input));
    QCOMPARE(ed().edit.PendingPick, PickCommand::None);
    QCOMPARE(Status(1), QStringLiteral(" Пересажена лиана"));
    QCOMPARE(ed().history.LastCopy, copies + 1);
    QCOMPARE(w_->Field()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(w_->Action(MenuItem::EarlierCopy)->isEnabled());
    Icon* junction = input->Down;
    QCOMPARE(int(junction->Kind), int(ikNode));
    QVERIFY(junction->Right);

    // Swap the fork's exits: the merge node is the pick.
    menuItem(QPoint(q->X, q->Y), MenuItem::SwapForkExits);
    QCOMPARE(ed().edit.PendingPick, PickCommand::SwapForkExits);
    Click(QPoint(junction->X, junction->Y));  // the new merge node, below the Input
    QCOMPARE(ed().edit.PendingPick, PickCommand::None);
    QCOMPARE(Status(1), QStringLiteral(" Рокировка ветвей \"Развилки\""));
    QVERIFY(q->SwapExits);
    QCOMPARE(q->Right->Down, input);  // the Input went over to the right lane
    QCOMPARE(ed().history.LastCopy, copies + 2);

    // Escape in the middle of a re-planting brings the chart back.
    const QByteArray stored = ReadAll(CopyFile(ed().history.LastCopy));
    const size_t icons = ed().doc.IconList.size();
    menuItem(below(input), MenuItem::ReplantLiana);
    QCOMPARE(ed().edit.PendingPick, PickCommand::ReplantLiana);
    Click(QPoint(xr, ed().edit.LianaStart->Y + 2));
    w_->Field()->setFocus();
    Key(Qt::Key_Escape);
    QCOMPARE(ed().edit.PendingPick, PickCommand::None);
    QCOMPARE(Status(1), QStringLiteral(" Отказ от выбора"));
    QCOMPARE(ed().doc.IconList.size(), icons);
    QCOMPARE(ReadAll(CopyFile(ed().history.LastCopy)), stored);
  }

  // Ctrl+C and Ctrl+V on the field go through the graphic buffer: an icon
  // pasted at an entry point, the scheme pasted on an empty place of the
  // sheet; the system clipboard keeps what it held.
  void bufferKeysCopyAndPaste() {
    Start();
    EditOn();
    QGuiApplication::clipboard()->setText(QStringLiteral("буфер системы"));
    auto count = [this](int kind) {
      int n = 0;
      for (const auto& e : ed().doc.IconList) n += e->Kind == kind;
      return n;
    };
    Icon* action = IconAt(1);
    QCOMPARE(int(action->Kind), int(ikAction));
    Click(QPoint(action->X, action->Y));
    QCOMPARE(ed().selection.SelIcon, action);
    w_->Field()->setFocus();
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ed().buffer.BufferContent, 2);
    QCOMPARE(Status(1), QStringLiteral(" В графический буфер скопирована икона"));
    Icon* input = IconAt(2);
    Click(QPoint(input->X, input->BoxBottom() + ed().doc.HalfUnit));
    QCOMPARE(ed().selection.SelKind, int(selEntryBelow));
    w_->Field()->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(count(ikAction), 2);
    QCOMPARE(Status(1), QStringLiteral(" Из графического буфера вставлен блок"));
    // The scheme: selected beside an icon, copied, pasted at (400, 60).
    Icon* head = IconAt(0);
    Click(QPoint(head->BoxRight() + 8, head->Y));
    QCOMPARE(ed().selection.SelKind, int(selScheme));
    w_->Field()->setFocus();
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ed().buffer.BufferContent, 1);
    Click(QPoint(400, 60));
    QCOMPARE(ed().selection.SelKind, int(selSheet));
    w_->Field()->setFocus();
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ed().doc.SchemeList.size(), size_t(2));
    QCOMPARE(ed().doc.SchemeList[1]->BoundLeft, 400);
    QCOMPARE(ed().doc.SchemeList[1]->BoundTop, 60);
    QCOMPARE(count(ikAction), 4);
    // The context menu shows the keys beside the items.
    QCOMPARE(w_->FieldMenu()->action(MenuItem::CopyScheme)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(w_->FieldMenu()->action(MenuItem::PasteBlock)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("буфер системы"));
  }

  void copiesByKeysAndByTheList() {
    Start();
    QVERIFY(!w_->Action(MenuItem::EarlierCopy)->isEnabled());
    w_->Action(MenuItem::CopyToTop)->trigger();  // "Скопировать копию наверх": copy 2
    QCOMPARE(ed().history.LastCopy, 2);
    QVERIFY(w_->Action(MenuItem::EarlierCopy)->isEnabled());
    QTest::keyClick(w_.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ed().history.CurrentCopy, 1);
    QVERIFY(!EditAllowed(ed()));
    QTest::keyClick(w_.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(ed().history.CurrentCopy, 2);
    // The list of copies: newest first; leaving it on the second line shows copy 1.
    w_->Action(MenuItem::GoToCopy)->trigger();
    QVERIFY(w_->TextWindow()->isVisible());
    QVERIFY(w_->TextWindow()->isReadOnly());
    QCOMPARE(Status(1), QStringLiteral(" Отметьте лист для перехода"));
    const QStringList lines = w_->TextWindow()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    w_->TextWindow()->setFocus();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    QTextCursor c = w_->TextWindow()->textCursor();
    c.setPosition(int(lines[0].size()) + 1 + 2);
    c.setPosition(int(lines[0].size()) + 1 + 4, QTextCursor::KeepAnchor);
    w_->TextWindow()->setTextCursor(c);
    Click(QPoint(350, 120));
    QCOMPARE(ed().history.CurrentCopy, 1);
    QVERIFY(!w_->TextWindow()->isVisible());
  }

  void dragAndWheelMoveTheField() {
    Start();
    FieldView* f = w_->Field();
    const QPoint home = f->pos();
    QTest::mousePress(f, Qt::MiddleButton, {}, QPoint(100, 100));
    QVERIFY(ed().view.Panning);
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), f->mapToGlobal(QPointF(130, 90)), Qt::NoButton,
                     Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(f, &move);
    QCOMPARE(f->pos(), home + QPoint(30, -10));
    QTest::mouseRelease(f, Qt::MiddleButton, {}, QPoint(130, 90));
    QVERIFY(!ed().view.Panning);
    const QPoint before = f->pos();
    QWheelEvent wheel(QPointF(50, 50), f->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f, &wheel);
    QCOMPARE(f->pos(), before + QPoint(0, -60));
    w_->resize(w_->width() + 10, w_->height());
    QTRY_COMPARE(f->pos(), home);
  }
  void bigSheetPaintsOnlyTheViewAndZooms() {
    Start();
    Editor& e = ed();
    // The chart moved far down: a field taller than any window.
    MoveSchemeTo(e.doc, e.doc.SchemeList.front().get(), 3 * e.doc.UnitSize, 9000);
    w_->Repaint();
    FieldView* f = w_->Field();
    const QSize size = FieldImageSize(e);
    QVERIFY(size.height() > 9000);
    QCOMPARE(f->size(), size);
    // The field's bottom in view: only the view (with a margin) is painted,
    // with the pixels of the whole field there.
    f->move(e.doc.UnitSize, w_->FieldPanel()->height() - size.height());
    const QRect visible = f->visibleRegion().boundingRect();
    QVERIFY(!visible.isEmpty());
    const QImage shown = f->Shown(visible);
    QVERIFY(f->Kept().height() < 2000);
    QCOMPARE(shown, RepaintSheet(e).image.copy(visible));
    // At 200 % the field is twice as large, and a click selects what it selects at 100 %.
    const Icon* icon = nullptr;
    for (const auto& i : e.doc.IconList)
      if (i->Kind == ikAction) icon = i.get();
    QVERIFY(icon);
    for (int k = 0; k < 3; ++k) w_->Action(MenuItem::ZoomIn)->trigger();
    QCOMPARE(e.view.ZoomPercent, 200);
    QCOMPARE(f->size(), size * 2);
    QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(icon->X * 2, (icon->BoxTop() + icon->BoxBottom())));
    QCOMPARE(e.selection.SelKind, int(selIcon));
    QCOMPARE(e.selection.SelIcon, icon);
    QCOMPARE(QPoint(e.selection.ClickX, e.selection.ClickY), QPoint(icon->X, (icon->BoxTop() + icon->BoxBottom()) / 2));
    QVERIFY(w_->Action(MenuItem::ZoomReset)->isEnabled());
    // The scale is kept in the settings under a key of its own.
    w_->ShutDown();
    QFile ini(home_.filePath(QStringLiteral("Velmor.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("Masshtab=200"));
  }
  void findDialogFindsAndScrolls() {
    Start();
    FieldView* f = w_->Field();
    f->move(-3000, -3000);
    w_->Action(MenuItem::FindInField)->trigger();
    FindDialog* d = w_->Finder();
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QVERIFY(w_->Action(MenuItem::FindInField)->isChecked());
    QVERIFY(!d->FindNextButton()->isEnabled());
    d->PatternEdit()->setText(QStringLiteral("ВВОД_"));
    d->FindNextButton()->click();
    // The input icon's upper text, the match selected, the icon in view.
    QCOMPARE(ed().selection.SelKind, int(selIcon));
    QCOMPARE(ed().selection.SelPart, int(spText1));
    QCOMPARE(w_->TextWindow()->textCursor().selectedText(), QStringLiteral("Ввод_"));
    const QRect panel(QPoint(0, 0), w_->FieldPanel()->size());
    const QRect box = IconBox(ed().selection.SelIcon).translated(f->pos());
    QVERIFY2(panel.contains(box), qPrintable(QStringLiteral("%1,%2").arg(box.x()).arg(box.y())));
    // F3 goes on after that field: the lower text of the same icon.
    w_->FindNextAction()->trigger();
    QCOMPARE(ed().selection.SelPart, int(spText2));
    QCOMPARE(w_->TextWindow()->textCursor().selectedText(), QStringLiteral("Ввод_"));
    // Escape closes the dialog and unticks the item.
    QTest::keyClick(d->PatternEdit(), Qt::Key_Escape);
    QVERIFY(!d->isVisible());
    QCOMPARE(ed().search.FindDialog, FindDialogState::Closed);
    QVERIFY(!w_->Action(MenuItem::FindInField)->isChecked());
  }
  void bufferTextKeepsItsCharactersAndPositions() {
    Start();
    ed().text.TextBuffer = QString::fromUtf16(u"a\u00A0b\r\nвторая\r\n");
    w_->Action(MenuItem::BufferToTextWindow)->trigger();
    TextWindowEdit* m = w_->TextWindow();
    QVERIFY(m->Visible());
    // A no-break space stays one, line ends come back as CR LF.
    QCOMPARE(m->Text(), ed().text.TextBuffer);
    // Positions count a CR LF as two, both ways.
    m->SetSelection(5, 6);
    QCOMPARE(m->textCursor().selectedText(), QStringLiteral("вторая"));
    QCOMPARE(m->SelectionStart(), 5);
    QCOMPARE(m->SelectionEnd(), 11);
    // So do the characters a text file's undecodable bytes are read as.
    ed().text.TextBuffer = QString::fromUtf16(u"x\u0098y\uFFFDz\r\n");
    w_->Action(MenuItem::BufferToTextWindow)->trigger();
    QCOMPARE(m->Text(), ed().text.TextBuffer);
  }

  // A bare sheet name is read from the current folder first, then from the
  // program folder; a name with a folder as given.
  void startSheetFromTheCurrentFolder() {
    const QString old = QDir::currentPath();
    QTemporaryDir here;
    QVERIFY(QDir::setCurrent(here.path()));
    auto same = [](const QString& a, const QString& b) {
      return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath() && !QFileInfo(a).canonicalFilePath().isEmpty();
    };
    QVERIFY(QFile::copy(QStringLiteral(VELMOR_FIXTURES "/allkinds.vlm"), here.filePath(QStringLiteral("near.vlm"))));
    Start(QStringLiteral("near.vlm"));
    QVERIFY(ed().doc.CurrentSheet);
    QVERIFY(same(ed().doc.CurrentSheet->FileName, here.filePath(QStringLiteral("near.vlm"))));
    QCOMPARE(Status(1), QStringLiteral(" Лист из файла"));
    // Only the program folder has it.
    Start(QStringLiteral("plan.vlm"));
    QVERIFY(ed().doc.CurrentSheet);
    QVERIFY(same(ed().doc.CurrentSheet->FileName, home_.filePath(QStringLiteral("plan.vlm"))));
    // Both have it: the current folder's.
    QVERIFY(QFile::copy(QStringLiteral(VELMOR_FIXTURES "/allkinds.vlm"), here.filePath(QStringLiteral("plan.vlm"))));
    Start(QStringLiteral("plan.vlm"));
    QVERIFY(ed().doc.CurrentSheet);
    QVERIFY(same(ed().doc.CurrentSheet->FileName, here.filePath(QStringLiteral("plan.vlm"))));
    // Neither: the current folder's name is the one reported missing.
    QCOMPARE(StartSheetPath(QStringLiteral("gone.vlm"), home_.path()), QDir::current().absoluteFilePath(QStringLiteral("gone.vlm")));
    QCOMPARE(StartSheetPath(QStringLiteral("sub/plan.vlm"), home_.path()), QStringLiteral("sub/plan.vlm"));
    w_.reset();
    QVERIFY(QDir::setCurrent(old));
  }

  // The frame around the field is whole at every scale: its outermost rows
  // and columns are the frame's colour, for fields of odd and even sizes.
  void wholeFrameAtEveryZoom() {
    Start();
    Editor& e = ed();
    FieldView* f = w_->Field();
    const QRgb frame = StoredColor(e.settings.Style.ConnectorLine).rgb();
    Scheme* s = e.doc.SchemeList.front().get();
    for (int shift : {0, 1}) {
      MoveSchemeTo(e.doc, s, s->BoundLeft + shift, s->BoundTop + shift);
      for (int zoom : ZoomSteps()) {
        e.view.ZoomPercent = zoom;
        w_->Repaint();
        const QSize size = MainWindow::ViewSize(FieldImageSize(e), zoom);
        QCOMPARE(f->size(), size);
        const QImage v = f->Shown(f->rect());
        const int w = v.width(), h = v.height();
        int misses = 0;
        for (int x = 0; x < w; ++x) misses += (v.pixel(x, 0) != frame) + (v.pixel(x, h - 1) != frame);
        for (int y = 0; y < h; ++y) misses += (v.pixel(0, y) != frame) + (v.pixel(w - 1, y) != frame);
        QVERIFY2(misses == 0, qPrintable(QStringLiteral("%1 %, %2x%3: %4 pixels of the frame missing")
                                             .arg(zoom).arg(w).arg(h).arg(misses)));
      }
    }
  }

  // "Масштаб: 100 %", Ctrl+0 and Home bring the field back to its home
  // position from wherever the wheel or a drag left it; Home in the text
  // window stays the text's.
  void zoomResetAndHomeBringTheFieldHome() {
    Start();
    EditOn();
    FieldView* f = w_->Field();
    const QPoint home(ed().doc.UnitSize, ed().doc.UnitSize);
    f->move(-2000, -1500);
    w_->Action(MenuItem::ZoomReset)->trigger();
    QCOMPARE(f->pos(), home);
    w_->Action(MenuItem::ZoomIn)->trigger();
    f->move(-700, 300);
    Key(Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(ed().view.ZoomPercent, 100);
    QCOMPARE(f->pos(), home);
    f->move(-500, -400);
    Key(Qt::Key_Home);
    QCOMPARE(f->pos(), home);
    // An icon's text open and typed into: Home moves the text cursor only.
    Icon* action = nullptr;
    for (const auto& i : ed().doc.IconList)
      if (i->Kind == ikAction) action = i.get();
    QVERIFY(action);
    Click(QPoint(action->X, (action->BoxTop() + action->BoxBottom()) / 2));
    QVERIFY(w_->TextWindow()->isVisible());
    w_->TextWindow()->setFocus();
    QTextCursor c = w_->TextWindow()->textCursor();
    c.movePosition(QTextCursor::End);
    w_->TextWindow()->setTextCursor(c);
    f->move(-300, -200);
    Key(Qt::Key_Home);
    QCOMPARE(f->pos(), QPoint(-300, -200));
    QCOMPARE(w_->TextWindow()->textCursor().positionInBlock(), 0);
  }

  // The menus from the keyboard: F10 opens the bar's first menu and the arrows
  // walk on; Alt alone marks the bar for the keys; the menu key and Shift+F10
  // open the field's context menu at the selection. No caption changes.
  void menusFromTheKeyboard() {
    Start();
    EditOn();
    QMenuBar* bar = w_->menuBar();
    auto captions = [&] {
      QStringList all;
      for (QAction* a : bar->actions()) {
        all << a->text();
        if (a->menu())
          for (QAction* i : a->menu()->actions()) all << i->text();
      }
      return all;
    };
    const QStringList before = captions();
    for (const QString& c : before) QVERIFY2(!c.contains(QLatin1Char('&')) || c.contains(QStringLiteral("&&")), qPrintable(c));
    QMenu* file = w_->Menu(MenuItem::FileMenu);
    QMenu* edit = w_->Menu(MenuItem::EditMenu);
    Key(Qt::Key_F10);
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(bar->activeAction(), file->menuAction());
    QTest::keyClick(file, Qt::Key_Right);
    QTRY_VERIFY(edit->isVisible());
    QVERIFY(!file->isVisible());
    // The menu opened from the keys stands on its first item; Enter chooses
    // it: "Изменение" goes off.
    QVERIFY(ed().view.ChangeChecked);
    QTRY_COMPARE(edit->activeAction(), w_->Action(MenuItem::ToggleEditing));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!edit->isVisible());
    QVERIFY(!ed().view.ChangeChecked);
    EditOn();
    // Alt pressed and released alone: the bar is marked for the keys, no menu
    // open yet; Down opens the marked one, Escape closes.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
    QTRY_COMPARE(bar->activeAction(), file->menuAction());
    QVERIFY(!file->isVisible());
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!bar->activeAction());
    // The context menu at the selected icon, its first item marked.
    Icon* action = nullptr;
    for (const auto& i : ed().doc.IconList)
      if (i->Kind == ikAction) action = i.get();
    QVERIFY(action);
    Click(QPoint(action->X, (action->BoxTop() + action->BoxBottom()) / 2));
    QCOMPARE(ed().selection.SelIcon, action);
    QMenu* menu = w_->FieldMenu()->menu();
    for (const QKeyCombination key : {QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), QKeyCombination(Qt::Key_Menu)}) {
      QVERIFY(!menu->isVisible());
      Key(key.key(), key.keyboardModifiers());
      QTRY_VERIFY(menu->isVisible());
      QVERIFY(menu->activeAction() && menu->activeAction()->isEnabled());
      const QPoint at = w_->Field()->mapToGlobal(QPoint(action->X, (action->BoxTop() + action->BoxBottom()) / 2));
      QVERIFY2((menu->geometry().topLeft() - at).manhattanLength() < 40,
               qPrintable(QStringLiteral("%1,%2").arg(menu->x()).arg(menu->y())));
      for (QAction* a : menu->actions()) QVERIFY2(!a->text().contains(QLatin1Char('&')), qPrintable(a->text()));
      QTest::keyClick(menu, Qt::Key_Escape);
      QTRY_VERIFY(!menu->isVisible());
    }
    QCOMPARE(captions(), before);
  }
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
