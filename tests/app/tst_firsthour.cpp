// The window as a first-time user meets it: a new sheet through the real file
// dialog, typing and clicking away, a damaged file, names typed without an
// extension, the font dialog, the copy lists by keyboard, the status bar at
// start. Dialogs are answered as a user answers them, in the dialog the
// window shows.
#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "app/FieldView.h"
#include "app/MainWindow.h"
#include "app/QtHost.h"
#include "app/StartOptions.h"
#include "app/TextWindowEdit.h"
#include "commands/PickHooks.h"
#include "draw/Repaint.h"
#include "store/Copies.h"
#include "store/Cp1251.h"

using namespace vlm;

namespace {

QString Decoded(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? FromCp1251(f.readAll()) : QString();
}

// Answers the modal dialogs the window opens, as they come: the first time a
// dialog is seen `answer` acts on it; a message box is read and closed; a
// dialog still open after its answer (it refused the answer) is cancelled,
// so that a refusal fails the test instead of blocking it.
class DialogDriver : public QObject {
 public:
  std::function<void(QWidget*)> answer;
  QStringList messages;
  QStringList dialogs;  // class names of the dialogs answered

  DialogDriver() {
    connect(&timer_, &QTimer::timeout, this, &DialogDriver::Poll);
    timer_.start(20);
  }

 private:
  void Poll() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      messages << box->text();
      box->done(QMessageBox::Ok);
      return;
    }
    if (std::any_of(answered_.begin(), answered_.end(), [w](const QPointer<QWidget>& a) { return a == w; })) {
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    answered_ << w;
    dialogs << QString::fromLatin1(w->metaObject()->className());
    // Answered from an event of its own: a box the answer opens in turn
    // runs while this timer goes on polling.
    QPointer<QWidget> dialog(w);
    QTimer::singleShot(0, this, [this, dialog] {
      if (dialog && answer) answer(dialog);
    });
  }

  QTimer timer_;
  QList<QPointer<QWidget>> answered_;  // a closed dialog's address may come again
};

// Puts a name into a file dialog's name field and presses Enter. (Typed
// letter by letter, the completer's list would take the Enter or not
// depending on how far the folder was read.)
void TypeFileName(QWidget* w, const QString& name) {
  auto* edit = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  edit->setFocus();
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

void Type(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

}  // namespace

class FirstHourTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::unique_ptr<MainWindow> w_;

  // A fresh program folder holding plan.vlm; the window started with `sheetArg`.
  void Start(const QString& sheetArg = QStringLiteral("plan.vlm")) {
    w_.reset();
    QDir(home_.path()).removeRecursively();
    QDir().mkpath(home_.path());
    QFile::copy(QStringLiteral(VELMOR_FIXTURES "/window.vlm"), home_.filePath(QStringLiteral("plan.vlm")));
    StartOptions o;
    o.programDir = home_.path();
    o.programFile = home_.filePath(QStringLiteral("velmor"));
    o.sheetArg = sheetArg;
    w_ = std::make_unique<MainWindow>(o);
    w_->show();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }
  Editor& ed() { return w_->editor(); }
  // A copy file, once the writes in flight have ended (the window writes
  // copies on a thread of its own).
  QString Copy(int n) {
    FlushCopies(ed());
    return CopyFileName(ed(), n);
  }
  QString Status(int i) { return w_->StatusPanel(i)->text(); }
  void Click(QPoint p) { QTest::mouseClick(w_->Field(), Qt::LeftButton, {}, p); }
  void EditOn() {
    if (!ed().view.ChangeChecked) w_->Action(MenuItem::ToggleEditing)->trigger();
    QVERIFY(ed().view.ChangeChecked);
    QVERIFY(EditAllowed(ed()) || ed().selection.SelKind == selNone);
  }
  // A key as the keyboard gives it: to the focused widget, else the window;
  // the window's shortcuts see it first.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w_.get();
    QTest::keyClick(target, key, mods);
  }
  Icon* IconAt(int i) { return ed().doc.IconList.at(size_t(i)).get(); }
  QPoint EmptySpot() const { return QPoint(350, 120); }

 private slots:
  // "Новый лист": the dialog takes a name that does not exist yet and adds the
  // extension; an existing name is refused by the command, not the dialog.
  void newSheetTakesANewName() {
    Start(QString());
    EditOn();
    const QString fresh = home_.filePath(QStringLiteral("fresh.vlm"));
    {
    DialogDriver driver;
    QString title, filters;
    driver.answer = [&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      QVERIFY(d);
      title = d->windowTitle();
      filters = d->nameFilters().join(QStringLiteral(";;"));
      TypeFileName(d, QStringLiteral("fresh"));
    };
    w_->Action(MenuItem::NewSheet)->trigger();
    QCOMPARE(title, QStringLiteral("Новый лист ... Выберите каталог, введите имя."));
    QVERIFY(filters.contains(QStringLiteral("*.vlm")));
    QCOMPARE(driver.messages, QStringList());
    QVERIFY(QFile::exists(fresh));
    QCOMPARE(ed().selection.SelKind, int(selSheet));
    QCOMPARE(ed().doc.CurrentSheet->FileName, fresh);
    QCOMPARE(Status(1), QStringLiteral(" Новый лист"));
    QVERIFY(w_->windowTitle().endsWith(fresh));
    }

    DialogDriver again;
    again.answer = [](QWidget* w) { TypeFileName(w, QStringLiteral("plan")); };
    w_->Action(MenuItem::NewSheet)->trigger();
    QCOMPARE(again.messages,
             QStringList({QStringLiteral("Файл ") + home_.filePath(QStringLiteral("plan.vlm")) + QStringLiteral(" уже есть")}));
    QCOMPARE(ed().doc.CurrentSheet->FileName, fresh);
  }

  // Click an icon, type, click an empty spot: the keyboard is the field's
  // again, for the arrow keys and for the window's shortcuts.
  void hiddenTextWindowGivesTheKeyboardBack() {
    Start();
    EditOn();
    w_->Action(MenuItem::CopyToTop)->trigger();  // copy 2, so that "<<" has somewhere to go
    Icon* head = IconAt(0);
    Click(QPoint(head->X, head->Y));
    QVERIFY(w_->TextWindow()->isVisible());
    QTest::mouseClick(w_->TextWindow()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    w_->TextWindow()->selectAll();
    Type(w_->TextWindow(), QStringLiteral("Начало"));
    Click(EmptySpot());
    QCOMPARE(head->Text1, QStringLiteral("Начало"));
    QVERIFY(!w_->TextWindow()->isVisible());
    QVERIFY(!w_->TextWindow()->hasFocus());
    QCOMPARE(ed().selection.SelKind, int(selSheet));

    const int y = head->Y;
    Key(Qt::Key_Down, Qt::ShiftModifier);  // the sheet: every scheme five units down
    QCOMPARE(head->Y, y + 5 * ed().doc.UnitSize);
    ed().edit.PendingPick = PickCommand::CopyBlock;  // a pick waiting, as after "копировать блок"
    Key(Qt::Key_Escape);
    QCOMPARE(Status(1), QStringLiteral(" Отказ от выбора"));
    QCOMPARE(ed().edit.PendingPick, PickCommand::None);
    QCOMPARE(ed().history.CurrentCopy, 2);
    Key(Qt::Key_Z, Qt::ControlModifier);  // "<<"
    QCOMPARE(ed().history.CurrentCopy, 1);
    Key(Qt::Key_Y, Qt::ControlModifier);  // ">>"
    QCOMPARE(ed().history.CurrentCopy, 2);
    // Shift+U switches the mode from the field.
    Key(Qt::Key_U, Qt::ShiftModifier);
    QCOMPARE(ed().view.WorkMode, uint8_t(wmStudy));
  }

  // Click an icon's text, click the text window, type, press Ctrl+S: the file
  // holds what was typed. Type again and open another sheet with Ctrl+O: the
  // text goes into the old sheet's copy, and the window does not show it
  // over the new sheet.
  void typedTextIsSavedAndKeptByOpen() {
    Start();
    EditOn();
    const QString plan = ed().doc.CurrentSheet->FileName;
    auto typeIntoHeader = [this](const QString& text) {
      Icon* head = IconAt(0);
      Click(QPoint(head->X, head->Y));
      QVERIFY(w_->TextWindow()->isVisible());
      QTest::mouseClick(w_->TextWindow()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
      QTRY_VERIFY(w_->TextWindow()->hasFocus());
      w_->TextWindow()->selectAll();
      Type(w_->TextWindow(), text);
    };
    typeIntoHeader(QStringLiteral("Сохраняемое"));
    Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(Decoded(plan).contains(QStringLiteral(",Сохраняемое,")));
    QCOMPARE(Status(1), QStringLiteral(" Копия сохранена в том же файле ") + plan);
    QVERIFY(!w_->TextWindow()->isVisible());

    const QString other = home_.filePath(QStringLiteral("other.vlm"));
    QVERIFY(QFile::copy(QStringLiteral(VELMOR_FIXTURES "/plan.vlm"), other));
    typeIntoHeader(QStringLiteral("Перед_открытием"));
    const QString copy = Copy(ed().history.CurrentCopy);
    DialogDriver driver;
    driver.answer = [&](QWidget* w) { TypeFileName(w, other); };
    Key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(driver.dialogs.size(), 1);
    QCOMPARE(ed().doc.CurrentSheet->FileName, other);
    QVERIFY(Decoded(copy).contains(QStringLiteral(",Перед_открытием,")));
    QVERIFY(!w_->TextWindow()->isVisible());
    for (const auto& e : ed().doc.IconList) QVERIFY(!e->Text1.contains(QStringLiteral("Перед_открытием")));
  }

  // A damaged sheet: the reader's message, then the start screen and title.
  // A sheet named at start-up is saved into the file that was opened, not
  // into the name stored inside it (here "C:\\Work\\plan.vlm"), and its
  // image copies are offered.
  void startSheetKeepsTheFileOpened() {
    Start();
    const QString opened = QFileInfo(home_.filePath(QStringLiteral("plan.vlm"))).absoluteFilePath();
    QCOMPARE(ed().doc.CurrentSheet->FileName, opened);
    QVERIFY(w_->windowTitle().contains(opened));
    QVERIFY(w_->Action(MenuItem::ExportPng)->isEnabled());
  }

  void failedOpenShowsTheStartScreen() {
    Start();
    QVERIFY(w_->windowTitle().endsWith(ed().doc.CurrentSheet->FileName));
    const QString bad = home_.filePath(QStringLiteral("bad.vlm"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("VELMOR \xcb\xc8\xd1\xd2-\xd1\xd5\xc5\xcc-07 2007-2009[x]\r\n1 99999999 ,,,\r\n\0\0garbage", 60));
    f.close();
    DialogDriver driver;
    driver.answer = [&](QWidget* w) { TypeFileName(w, bad); };
    w_->Action(MenuItem::OpenSheet)->trigger();
    QCOMPARE(driver.messages.size(), 1);
    QVERIFY(driver.messages[0].startsWith(QStringLiteral("Не прочитан файл: ") + bad));
    QCOMPARE(ed().selection.SelKind, int(selNone));
    QCOMPARE(w_->windowTitle(), WindowTitle(ed()));
    QVERIFY(!w_->windowTitle().contains(QStringLiteral(".vlm")));
    QCOMPARE(w_->Field()->Shown(w_->Field()->rect()), RepaintSheet(ed()).image);
    QCOMPARE(w_->Field()->pos(), QPoint(ed().doc.UnitSize, ed().doc.UnitSize));
    QVERIFY(!w_->Action(MenuItem::SaveCopy)->isEnabled());
  }

  void damagedStartSheetIsSaidOnce() {
    QTemporaryDir other;
    const QString bad = other.filePath(QStringLiteral("bad.vlm"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("VELMOR \xcb\xc8\xd1\xd2-\xd1\xd5\xc5\xcc-07 2007-2009[x]\r\n1 99999999 ,,,\r\n\0\0garbage", 60));
    f.close();
    DialogDriver driver;
    Start(bad);
    QCOMPARE(driver.messages.size(), 1);
    QVERIFY(driver.messages[0].startsWith(QStringLiteral("Не прочитан файл: ") + bad));
    QCOMPARE(ed().doc.CurrentSheet, nullptr);
    QCOMPARE(w_->Field()->Shown(w_->Field()->rect()), RepaintSheet(ed()).image);
  }

  void defaultSuffixFromTheFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("sheets") << QStringLiteral("Велмор файл (*.vlm)") << QStringLiteral("vlm");
    QTest::newRow("image") << ToQtNameFilter(QStringLiteral("Рисунок|*.png")) << QStringLiteral("png");
    QTest::newRow("texts first") << ToQtNameFilter(QStringLiteral("Тексты|*.txt;*.pas|Все|*.*")) << QStringLiteral("txt");
    QTest::newRow("any file") << QStringLiteral("Все (*.*)") << QString();
  }
  void defaultSuffixFromTheFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(DefaultSuffixOf(filter), suffix);
  }

  // "Сохранить копию как" with a bare name writes NAME.vlm.
  void saveAsAddsTheExtension() {
    Start();
    EditOn();
    // The dialog opens in the sheet file's folder: the program folder here.
    ed().doc.CurrentSheet->FileName = home_.filePath(QStringLiteral("plan.vlm"));
    DialogDriver driver;
    driver.answer = [](QWidget* w) { TypeFileName(w, QStringLiteral("plan_as")); };
    w_->Action(MenuItem::SaveCopyAs)->trigger();
    QCOMPARE(driver.dialogs, QStringList({QStringLiteral("QFileDialog")}));
    const QString saved = home_.filePath(QStringLiteral("plan_as.vlm"));
    QVERIFY(QFile::exists(saved));
    QVERIFY(!QFile::exists(home_.filePath(QStringLiteral("plan_as"))));
    QCOMPARE(ed().doc.CurrentSheet->FileName, saved);
    QCOMPARE(Status(1), QStringLiteral(" Копия сохранена в файле ") + saved);
  }

  // The font dialog opens on the sheet's font; OK without a change keeps it,
  // "Arial" and its size included.
  void fontDialogStartsOnTheSheetFont() {
    Start();
    EditOn();
    const QFont before = ed().doc.GraphicsFont;
    const int unit = ed().doc.UnitSize;
    QCOMPARE(before.family(), QStringLiteral("Arial"));
    DialogDriver driver;
    QFont preset;
    driver.answer = [&](QWidget* w) {
      auto* d = qobject_cast<QFontDialog*>(w);
      QVERIFY(d);
      preset = d->currentFont();
      d->accept();
    };
    w_->Action(MenuItem::ChooseFont)->trigger();
    QCOMPARE(driver.dialogs, QStringList({QStringLiteral("QFontDialog")}));
    QCOMPARE(preset.family(), QFontInfo(before).family());
    QCOMPARE(preset.pointSize(), QFontInfo(before).pointSize());
    QCOMPARE(ed().doc.GraphicsFont.family(), QStringLiteral("Arial"));
    QCOMPARE(ed().doc.GraphicsFont.pixelSize(), before.pixelSize());
    QCOMPARE(ed().doc.UnitSize, unit);
    QCOMPARE(Status(1), QStringLiteral(" Установлен шрифт"));
    const QString copy = Decoded(Copy(ed().history.CurrentCopy));
    QVERIFY(copy.contains(QStringLiteral("Arial")));
    QVERIFY(!copy.contains(preset.family()));
  }

  // What the font dialog gives back: the sheet's own family name and pixel
  // size where the user left the shown ones; a new size in pixels at 96 dpi.
  void fontFromTheDialog() {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    const QFont shown = FontAsInstalled(arial);
    QCOMPARE(shown.family(), QFontInfo(arial).family());
    QFont same(shown);
    QCOMPARE(FontFromDialog(arial, shown, same).family(), QStringLiteral("Arial"));
    QCOMPARE(FontFromDialog(arial, shown, same).pixelSize(), 13);
    QFont bigger(shown);
    bigger.setPointSize(14);
    QCOMPARE(FontFromDialog(arial, shown, bigger).family(), QStringLiteral("Arial"));
    QCOMPARE(FontFromDialog(arial, shown, bigger).pixelSize(), 19);
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPointSize(shown.pointSize());
    QCOMPARE(FontFromDialog(arial, shown, other).family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(FontFromDialog(arial, shown, other).pixelSize(), 13);
  }

  // The copy lists take the keyboard: Down marks a line, Shift+Down extends,
  // Enter acts as the click on the field does.
  void copyListsByKeyboard() {
    Start();
    w_->Action(MenuItem::CopyToTop)->trigger();
    w_->Action(MenuItem::CopyToTop)->trigger();  // copies 1, 2, 3; 3 shown
    QCOMPARE(ed().history.LastCopy, 3);
    w_->Action(MenuItem::GoToCopy)->trigger();
    QVERIFY(w_->TextWindow()->isVisible());
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    Key(Qt::Key_Down);  // position 3: copy 3
    Key(Qt::Key_Down);  // position 2
    Key(Qt::Key_Down);  // position 1
    Key(Qt::Key_Up);    // position 2
    QVERIFY(w_->TextWindow()->textCursor().hasSelection());
    Key(Qt::Key_Return);
    QCOMPARE(ed().history.CurrentCopy, 2);
    QVERIFY(!w_->TextWindow()->isVisible());
    QVERIFY(!w_->TextWindow()->hasFocus());

    w_->Action(MenuItem::DeleteCopies)->trigger();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    Key(Qt::Key_Down);                       // position 3
    Key(Qt::Key_Down, Qt::ShiftModifier);    // positions 3 and 2
    Key(Qt::Key_Return);
    QVERIFY(QFile::exists(Copy(1)));
    QVERIFY(!QFile::exists(Copy(2)));
    QVERIFY(!QFile::exists(Copy(3)));
    QCOMPARE(Status(1), QStringLiteral(" Удалены выделеные копии"));

    // Escape leaves the list without acting on it.
    w_->Action(MenuItem::DeleteCopies)->trigger();
    QTRY_VERIFY(w_->TextWindow()->hasFocus());
    Key(Qt::Key_Down);
    Key(Qt::Key_Escape);
    QVERIFY(!w_->TextWindow()->isVisible());
    QVERIFY(QFile::exists(Copy(1)));
  }

  // At the default size, before any resize, every panel holds its text.
  void statusPanelsFitTheirTexts() {
    Start(QString());
    QCOMPARE(Status(1), QStringLiteral(" Начало работы"));
    auto fits = [this](int panel, const QString& text) {
      QLabel* l = w_->StatusPanel(panel);
      return l->fontMetrics().horizontalAdvance(text) <= l->contentsRect().width();
    };
    QVERIFY(fits(1, Status(1)));
    QVERIFY(w_->StatusPanel(1)->width() >= 300);
    QVERIFY(fits(0, QStringLiteral(" Икона, прогр. примечание")));
    QVERIFY(fits(2, QStringLiteral(" X=3500, Y=2500")));
    // Panel 1 takes what the others leave.
    const int right = w_->StatusPanel(2)->geometry().right();
    QVERIFY(right >= w_->StatusBarWidget()->width() - 4);
    QTest::mouseMove(w_->Field(), QPoint(77, 66));
    QCOMPARE(Status(2), QStringLiteral(" X=77, Y=66"));
    QVERIFY(fits(2, Status(2)));
  }
};

QTEST_MAIN(FirstHourTest)
#include "tst_firsthour.moc"
