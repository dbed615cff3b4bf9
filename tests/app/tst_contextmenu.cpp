// Builds a small chart through the real context menu.
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "../core/FakeTextWindow.h"
#include "Lookups.h"
#include "app/ContextMenu.h"
#include "model/Ops.h"
#include "model/TextMeasurer.h"
#include "geometry/Sizing.h"

using namespace vlm;

// Keeps the text shown on status panel 1 and ignores the other panels, collects every message, and
// counts requests to show the selection texts.
class RecordingHost : public SilentHost {
 public:
  QString status1;
  QStringList messages;
  void SetStatus(int panel, const QString& text) override {
    if (panel == 1) status1 = text;
  }
  void ShowMessage(const QString& text) override { messages << text; }
  void ShowSelectionTexts() override { ++textsShown; }
  int textsShown = 0;
};

// Drives the real context menu over an Editor that measures text with Qt, with a fake text window;
// init builds a new editor, field widget and menu with an empty sheet for each test.
class TstContextMenu : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  RecordingHost host_;
  QtTextMeasurer measurer_;
  std::unique_ptr<Editor> ed_;
  std::unique_ptr<QWidget> field_;
  test::FakeTextWindow textWindow_;
  ContextMenu* menu_ = nullptr;
  // Counts calls of the menu's hideTexts callback.
  int hidden_ = 0;
  // Counts calls of afterCommand, one for each command picked through the menu.
  int commands_ = 0;

  // Opens the menu as a right click would and picks the item.
  void Pick(MenuItem item) {
    // Popup must succeed first; it returns false whenever the editor state does not allow a menu.
    QVERIFY(menu_->Popup(QPoint(10, 10)));
    QAction* a = menu_->action(item);
    QVERIFY(a);
    QVERIFY2(a->isVisible() && a->isEnabled(), qPrintable(MenuItemName(item)));
    // The submenus are found by their object names, so a nested item can be traced to the submenu
    // that holds it.
    const MenuItem parent = [&] {
      for (MenuItem sub : {MenuItem::InsertMenu, MenuItem::AttachMenu, MenuItem::OperationMenu}) {
        QMenu* m = menu_->menu()->findChild<QMenu*>(MenuItemName(sub));
        if (m && m->actions().contains(a)) return sub;
      }
      return MenuItem::None;
    }();
    // An item inside a submenu is reachable only if that submenu's own entry is also visible and
    // enabled.
    if (parent != MenuItem::None) {
      QAction* p = menu_->action(parent);
      QVERIFY(p->isVisible() && p->isEnabled());
    }
    a->trigger();
    menu_->menu()->close();
  }

 private slots:
  void init() {
    ed_ = std::make_unique<Editor>(&host_, &measurer_);
    ApplyGraphicsFont(*ed_, ed_->doc.DefaultFont);
    // The program folder is the test's temporary folder, and its TMP subfolder is made beforehand,
    // because the commands leave their VLM*.TMP copies there.
    ed_->places.ProgramDir = dir_.path();
    QDir(dir_.path()).mkpath(QStringLiteral("TMP"));
    field_ = std::make_unique<QWidget>();
    menu_ = new ContextMenu(*ed_, textWindow_, field_.get());
    menu_->hideTexts = [this] { ++hidden_; };
    menu_->afterCommand = [this] { ++commands_; };
    CreateSheet(*ed_);
    // Popup refuses while ChangeChecked is false, as opensOnlyWhileAllowed shows.
    ed_->view.ChangeChecked = true;
    ed_->history.CurrentCopy = ed_->history.LastCopy;
  }
  void cleanup() {
    // The field, handed to the menu when it was made, is released before the editor the menu was
    // built on.
    field_.reset();
    ed_.reset();
  }

  void treeInDisplayOrder() {
    QStringList top;
    for (QAction* a : menu_->menu()->actions()) top << a->objectName();
    QCOMPARE(top.join(' '), QStringLiteral("InsertMenu AttachMenu OperationMenu InsertPrimitive InsertSilhouette InsertGnome "
        "SchemeSeparator Refresh ToggleSchemeFrame DeletionSeparator DeleteScheme "
        "CutScheme CopyScheme PasteScheme DeleteIcon DeleteQuestionAndBottomExit CutBlock "
        "CopyBlock PasteBlock"));
    QMenu* tch = menu_->menu()->findChild<QMenu*>(QStringLiteral("InsertMenu"));
    QVERIFY(tch);
    // The insert submenu has 23 entries, with a separator at index 11.
    QCOMPARE(tch->actions().size(), 23);
    QVERIFY(tch->actions().at(11)->isSeparator());
    QCOMPARE(menu_->action(MenuItem::ToggleSchemeFrame)->text(), QStringLiteral("Схема: с рамкой  вокруг <--> без"));
    QCOMPARE(menu_->action(MenuItem::OperationMenu)->text(), QStringLiteral("Операция"));
  }

  void opensOnlyWhileAllowed() {
    ed_->view.ChangeChecked = false;
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
    ed_->view.ChangeChecked = true;
    // A pending pick command also keeps the menu from opening.
    ed_->edit.PendingPick = PickCommand::BranchForAddress;
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
    ed_->edit.PendingPick = PickCommand::None;
    ed_->selection.SelPart = spFooters;
    QVERIFY(menu_->Popup(QPoint(0, 0)));
    // Opening the menu clears the selected part and asks once to hide the texts.
    QCOMPARE(ed_->selection.SelPart, int(spNone));
    QCOMPARE(hidden_, 1);
    menu_->menu()->close();
    FreeSheet(*ed_);
    // With the sheet freed there is nothing to work on, and Popup refuses again.
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
  }

  void buildsAChart() {
    ed_->selection.SelKind = selSheet;
    ed_->selection.ClickX = 60;
    // The click position is where the new scheme goes: its left edge becomes 60.
    ed_->selection.ClickY = 70;
    Pick(MenuItem::InsertPrimitive);
    QCOMPARE(ed_->doc.SchemeList.size(), size_t(1));
    Scheme* s = ed_->doc.SchemeList[0].get();
    QCOMPARE(s->BoundLeft, 60);
    QCOMPARE(host_.status1, QStringLiteral(" Вставлена схема - \"Примитив\""));
    Icon* h = ed_->doc.IconList[0].get();
    QCOMPARE(ed_->selection.SelIcon, h);

    // Entry point below the header: an Action, then a fork under it.
    ed_->selection.SelKind = selEntryBelow;
    ed_->selection.SelIcon = h;
    ed_->selection.SelScheme = s;
    Pick(MenuItem::InsertAction);
    Icon* action = ed_->selection.SelIcon;
    QCOMPARE(int(action->Kind), int(ikAction));
    QCOMPARE(host_.status1, QStringLiteral("Вставлена икона \"Действие\""));
    // After an insert the new icon is selected with its first text part.
    QCOMPARE(ed_->selection.SelPart, int(spText1));

    ed_->selection.SelKind = selEntryBelow;
    Pick(MenuItem::InsertFork);
    Icon* q = ed_->selection.SelIcon;
    QCOMPARE(int(q->Kind), int(ikQuestion));
    // The fork went in below the action, and the action stays directly below the header.
    QCOMPARE(q->Up, action);
    QCOMPARE(h->Down, action);
    QCOMPARE(host_.status1, QStringLiteral("Вставлен атом \"Развилка\""));

    // The selected Question: its delete item names it.
    ed_->selection.SelKind = selIcon;
    // The menu is opened only to inspect it; nothing is picked.
    QVERIFY(menu_->Popup(QPoint(10, 10)));
    QCOMPARE(menu_->action(MenuItem::DeleteIcon)->text(), QStringLiteral("Икона: \"Вопрос\" и правый выход удалить"));
    QVERIFY(menu_->action(MenuItem::DeleteQuestionAndBottomExit)->isVisible());
    // The insert submenu is disabled while an icon is selected.
    QVERIFY(!menu_->action(MenuItem::InsertMenu)->isEnabled());
    menu_->menu()->close();

    // The scheme: framed, then deleted.
    ed_->selection.SelKind = selScheme;
    Pick(MenuItem::ToggleSchemeFrame);
    QVERIFY(s->Framed);
    ed_->selection.SelKind = selScheme;
    Pick(MenuItem::DeleteScheme);
    QVERIFY(ed_->doc.SchemeList.empty());
    QVERIFY(ed_->doc.IconList.empty());
    QCOMPARE(ed_->selection.SelKind, int(selSheet));
    QCOMPARE(QDir(dir_.path() + "/TMP").entryList({"VLM*.TMP"}, QDir::Files).size(), 4);
    // Five items were picked in this test, so afterCommand ran five times.
    QCOMPARE(commands_, 5);
    QCOMPARE(host_.textsShown, 3);
  }
};

// A full application is made, since this test uses widgets and measures text with Qt.
QTEST_MAIN(TstContextMenu)
#include "tst_contextmenu.moc"
