// Builds a small chart through the real context menu.
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "app/ContextMenu.h"
#include "model/Ops.h"
#include "model/TextMeasurer.h"
#include "geometry/Sizing.h"

using namespace vlm;

class RecordingHost : public SilentHost {
 public:
  QString status1;
  QStringList messages;
  void SetStatus(int panel, const QString& text) override {
    if (panel == 1) status1 = text;
  }
  void ShowMessage(const QString& text) override { messages << text; }
};

class TstContextMenu : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  RecordingHost host_;
  QtTextMeasurer measurer_;
  std::unique_ptr<Editor> ed_;
  std::unique_ptr<QWidget> field_;
  ContextMenu* menu_ = nullptr;
  int hidden_ = 0;
  int shown_ = 0;
  int commands_ = 0;

  // Opens the menu as a right click would and picks the item.
  void Pick(const char* item) {
    QVERIFY(menu_->Popup(QPoint(10, 10)));
    QAction* a = menu_->action(QString::fromLatin1(item));
    QVERIFY(a);
    QVERIFY2(a->isVisible() && a->isEnabled(), item);
    const QString parent = [&] {
      for (const char* sub : {"TchVV", "New40", "Izm"}) {
        QMenu* m = menu_->menu()->findChild<QMenu*>(QString::fromLatin1(sub));
        if (m && m->actions().contains(a)) return QString::fromLatin1(sub);
      }
      return QString();
    }();
    if (!parent.isEmpty()) {
      QAction* p = menu_->action(parent);
      QVERIFY(p->isVisible() && p->isEnabled());
    }
    a->trigger();
    menu_->menu()->close();
  }

 private slots:
  void init() {
    ed_ = std::make_unique<Editor>(&host_, &measurer_);
    ApplyGraphicsFont(*ed_, ed_->DefaultFont);
    ed_->ProgramDir = dir_.path();
    QDir(dir_.path()).mkpath(QStringLiteral("TMP"));
    ed_->ShowTextsHook = [this](Editor&) { ++shown_; };
    field_ = std::make_unique<QWidget>();
    menu_ = new ContextMenu(*ed_, field_.get());
    menu_->hideTexts = [this] { ++hidden_; };
    menu_->afterCommand = [this] { ++commands_; };
    CreateSheet(*ed_);
    ed_->ChangeChecked = true;
    ed_->CurrentCopy = ed_->LastCopy;
  }
  void cleanup() {
    field_.reset();
    ed_.reset();
  }

  void treeInDisplayOrder() {
    QStringList top;
    for (QAction* a : menu_->menu()->actions()) top << a->objectName();
    QCOMPARE(top.join(' '), QStringLiteral("TchVV New40 Izm New12 New11 New15 S4 Izm13 New49 S5 Del07 GB1 GB2 "
                                           "GB3 DelEl DelElVprB Izm07 Izm08 Izm09"));
    QMenu* tch = menu_->menu()->findChild<QMenu*>(QStringLiteral("TchVV"));
    QVERIFY(tch);
    QCOMPARE(tch->actions().size(), 23);
    QVERIFY(tch->actions().at(11)->isSeparator());
    QCOMPARE(menu_->action("New49")->text(), QStringLiteral("Схема: с рамкой  вокруг <--> без"));
    QCOMPARE(menu_->action("Izm")->text(), QStringLiteral("Операция"));
  }

  void opensOnlyWhileAllowed() {
    ed_->ChangeChecked = false;
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
    ed_->ChangeChecked = true;
    ed_->PendingPick = 4;
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
    ed_->PendingPick = 0;
    ed_->SelPart = spFooters;
    QVERIFY(menu_->Popup(QPoint(0, 0)));
    QCOMPARE(ed_->SelPart, int(spNone));
    QCOMPARE(hidden_, 1);
    menu_->menu()->close();
    FreeSheet(*ed_);
    QVERIFY(!menu_->Popup(QPoint(0, 0)));
  }

  void buildsAChart() {
    ed_->SelKind = selSheet;
    ed_->ClickX = 60;
    ed_->ClickY = 70;
    Pick("New12");
    QCOMPARE(ed_->SchemeList.size(), size_t(1));
    Scheme* s = ed_->SchemeList[0].get();
    QCOMPARE(s->BoundLeft, 60);
    QCOMPARE(host_.status1, QStringLiteral(" Вставлена схема - \"Примитив\""));
    Icon* h = ed_->IconList[0].get();
    QCOMPARE(ed_->SelIcon, h);

    // Entry point below the header: an Action, then a fork under it.
    ed_->SelKind = selEntryBelow;
    ed_->SelIcon = h;
    ed_->SelScheme = s;
    Pick("New23");
    Icon* action = ed_->SelIcon;
    QCOMPARE(int(action->Kind), int(ikAction));
    QCOMPARE(host_.status1, QStringLiteral("Вставлена икона \"Действие\""));
    QCOMPARE(ed_->SelPart, int(spText1));

    ed_->SelKind = selEntryBelow;
    Pick("New31");
    Icon* q = ed_->SelIcon;
    QCOMPARE(int(q->Kind), int(ikQuestion));
    QCOMPARE(q->Up, action);
    QCOMPARE(h->Down, action);
    QCOMPARE(host_.status1, QStringLiteral("Вставлен атом \"Развилка\""));

    // The selected Question: its delete item names it.
    ed_->SelKind = selIcon;
    QVERIFY(menu_->Popup(QPoint(10, 10)));
    QCOMPARE(menu_->action("DelEl")->text(), QStringLiteral("Икона: \"Вопрос\" и правый выход удалить"));
    QVERIFY(menu_->action("DelElVprB")->isVisible());
    QVERIFY(!menu_->action("TchVV")->isEnabled());
    menu_->menu()->close();

    // The scheme: framed, then deleted.
    ed_->SelKind = selScheme;
    Pick("New49");
    QVERIFY(s->Framed);
    ed_->SelKind = selScheme;
    Pick("Del07");
    QVERIFY(ed_->SchemeList.empty());
    QVERIFY(ed_->IconList.empty());
    QCOMPARE(ed_->SelKind, int(selSheet));
    QCOMPARE(QDir(dir_.path() + "/TMP").entryList({"VLM*.TMP"}, QDir::Files).size(), 4);
    QCOMPARE(commands_, 5);
    QCOMPARE(shown_, 3);
  }
};

QTEST_MAIN(TstContextMenu)
#include "tst_contextmenu.moc"
