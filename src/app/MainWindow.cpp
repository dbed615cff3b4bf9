#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/ContextMenu.h"
#include "app/FieldView.h"
#include "app/HelpWindow.h"
#include "app/QtHost.h"
#include "app/TextWindowEdit.h"
#include "app/Translations.h"
#include "commands/Commit.h"
#include "commands/ContextMenuRules.h"
#include "commands/MainMenu.h"
#include "commands/MenuCommands.h"
#include "commands/Pointer.h"
#include "commands/Reports.h"
#include "commands/SheetCommands.h"
#include "commands/TextWindow.h"
#include "commands/ViewToggles.h"
#include "draw/AssemblyLine.h"
#include "draw/Colors.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"
#include "model/TextMeasurer.h"
#include "store/RecentSheets.h"
#include "store/Settings.h"
#include "store/SheetFile.h"
#include "version/Version.h"

namespace vlm {

namespace {
// A window that paints nothing (hidden, minimized) still runs what waits for
// a picture after this many milliseconds.
constexpr int kAfterPictureLatestMs = 500;
}  // namespace

MainWindow::MainWindow(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
  // Every standard dialog of the window speaks Russian.
  InstallQtTranslations();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("VLM"));
  host_ = std::make_unique<QtHost>(this);
  measurer_ = std::make_unique<QtTextMeasurer>();
  ed_ = std::make_unique<Editor>(host_.get(), measurer_.get());
  ed_->places.ProgramDir = options.programDir;
  // The manual is installed beside the program file.
  if (!options.programFile.isEmpty())
    ed_->places.ManualDir = QDir(QFileInfo(options.programFile).absolutePath()).filePath(QStringLiteral("manual"));
  QFont windowFont(QStringLiteral("Arial"));
  windowFont.setPixelSize(15);
  setFont(windowFont);
  BuildWidgets();
  BuildMenus();
  setAcceptDrops(true);
  CreateWindowSteps(options);
}

MainWindow::~MainWindow() { ShutDown(); }

void MainWindow::BuildWidgets() {
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setHandleWidth(5);
  splitter_->setChildrenCollapsible(false);
  setCentralWidget(splitter_);

  panel2_ = new QFrame(splitter_);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  panel2_->setFrameShape(QFrame::Box);
  panel2_->setLineWidth(1);
  panel2_->setAutoFillBackground(true);
  panel2_->setMinimumHeight(1);
  field_ = new FieldView(panel2_);
  field_->move(ed_->doc.UnitSize, ed_->doc.UnitSize);
  field_->SetPainter([this](QImage& image, const QRect& view) {
    PaintFieldView(*ed_, image, view, shownZoom_, fieldSize_, &reaches_);
    FieldPictureShown(*ed_);
  });

  panel_ = new QWidget(splitter_);
  panel_->setObjectName(QStringLiteral("Panel"));
  auto* v = new QVBoxLayout(panel_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  textWindow_ = new TextWindowEdit(this, panel_);
  textWindow_->setFont(ed_->doc.DefaultFont);
  textWindow_->setMinimumHeight(1);
  v->addWidget(textWindow_, 1);

  statusBar_ = new QWidget(panel_);
  statusBar_->setObjectName(QStringLiteral("StatusBar"));
  statusBar_->setToolTip(QStringLiteral("Строка состояния"));
  auto* h = new QHBoxLayout(statusBar_);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(statusBar_);
    status_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    status_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_[i]->setTextFormat(Qt::PlainText);
    // Panel 1, the messages, takes what panels 0 and 2 leave, at every width
    // of the window from the start; a long message is cut, never widens it.
    h->addWidget(status_[i], i == 1 ? 1 : 0);
  }
  status_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // The status bar speaks in the smaller default font (the window's 15 pixels
  // would leave the messages too little room). Panels 0 and 2 keep their
  // designed widths, wider where the font needs it for the longest hit name
  // and a pointer position on the largest field; a longer text later widens
  // them again.
  statusBar_->setFont(ed_->doc.DefaultFont);
  FitStatusPanel(0, 150, QStringLiteral(" Икона, прогр. примечание"));
  FitStatusPanel(2, 100, QStringLiteral(" X=%1, Y=%1").arg(FieldLimit));
  statusBar_->setFixedHeight(status_[0]->sizeHint().height());
  v->addWidget(statusBar_, 0);

  splitter_->addWidget(panel2_);
  splitter_->addWidget(panel_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  if (QSplitterHandle* handle = splitter_->handle(1)) {
    handle->setToolTip(QStringLiteral("Разделитель окон"));
    handle->setCursor(Qt::SizeVerCursor);
  }
  SetSplitterVisible(false);

  // The context menu of the field; opening it closes the text window.
  contextMenu_ = new ContextMenu(*ed_, *textWindow_, field_);
  contextMenu_->hideTexts = [this] {
    if (textWindow_->Visible()) OnTextWindowLeft();
  };
  contextMenu_->afterCommand = [this] { ApplyOpeningRules(); };

  connect(textWindow_, &TextWindowEdit::left, this, &MainWindow::OnTextWindowLeft);
  connect(field_, &FieldView::pressed, this, &MainWindow::OnFieldPressed);
  connect(field_, &FieldView::moved, this, &MainWindow::OnFieldMoved);
  connect(field_, &FieldView::released, this, [this] { PointerUp(ed_->view); });
  connect(field_, &FieldView::wheeled, this, &MainWindow::OnWheel);
  connect(field_, &FieldView::contextMenuAsked, this, [this](QPoint pos) { OnFieldContextMenu(pos); });
  // What waits for a picture runs once the painted field has reached the screen.
  connect(field_, &FieldView::painted, this, [this] {
    if (!afterPicture_.empty()) QMetaObject::invokeMethod(this, &MainWindow::RunAfterPicture, Qt::QueuedConnection);
  });
}

void MainWindow::CreateWindowSteps(const StartOptions& options) {
  // 1. The keyboard hook sees every key of the application.
  qApp->installEventFilter(this);
  // 2, 3. The default font is the text window's; the graphics start with it.
  ed_->doc.DefaultFont = textWindow_->font();
  ApplyGraphicsFont(*ed_, ed_->doc.DefaultFont);
  // 4. Settings: window place and size, ticks, text window font, style.
  Report(*ed_, ReadSettings(*ed_));
  shownZoom_ = ed_->view.ZoomPercent;
  ApplyWindowSettings();
  // 5, 6. The file dialogs start in the program folder; "TMP" lives there.
  QDir(ed_->places.ProgramDir).mkdir(QStringLiteral("TMP"));
  // What writes interrupted in an earlier run left there goes.
  RemoveStaleTemporaryCopies(*ed_);
  // 7. The copies present.
  ScanCopies(*ed_);
  // From now on the copies are written by a thread of their own; what became
  // of each write is applied here, on the window's thread, as it ends.
  StartCopyWriter(*ed_, [this] {
    QMetaObject::invokeMethod(this, [this] { CollectCopyWrites(*ed_); }, Qt::QueuedConnection);
  });
  ed_->selection.SelKind = selNone;
  // 8. The working mode from the last character of the program file's name.
  const QString name = QFileInfo(options.programFile).fileName();
  SetWorkMode(*ed_, *textWindow_, name.isEmpty() ? QChar(QLatin1Char('e')) : name.back());
  // 9. Start state of the buffers and the assembly editing.
  ed_->text.TextBufferIsFile = false;
  ed_->selection.SelKind = selNone;
  ed_->buffer.BufferContent = 0;
  ed_->buffer.ShowBufferMarks = false;
  ed_->edit.AssemblyEditIcon = nullptr;
  // 10. The sheet named on the command line.
  OpenStartSheet(options.sheetArg);
}

void MainWindow::OpenStartSheet(const QString& arg) {
  if (!arg.toUpper().endsWith(QLatin1String(".VLM"))) {
    SetStatusText(1, QStringLiteral(" Начало работы"));
    return;
  }
  const QString path = StartSheetPath(arg, ed_->places.ProgramDir);
  TimingMark("open");
  if (Report(*ed_, ReadSheet(*ed_, path))) {
    // The file opened is the sheet's file from now on, as when it is opened
    // from the menu: the name stored inside may be of another machine, and
    // saving there would miss the file the user works on.
    ed_->doc.CurrentSheet->FileName = QFileInfo(path).absoluteFilePath();
    TimingMark("read");
    CommitChange(*ed_, QStringLiteral(" Лист из файла"));
    TimingMark("committed");
    // The list of recent sheets is written once the sheet is in sight.
    AfterPicture([this, path] {
      Report(*ed_, RememberSheet(*ed_, path));
      TimingMark("remembered");
    });
  }
  ResizeStep();
  Repaint();
  TimingMark("repainted");
}

QAction* MainWindow::Action(MenuItem item) const {
  auto it = actions_.find(item);
  if (it != actions_.end()) return it->second;
  auto m = menus_.find(item);
  return m != menus_.end() ? m->second->menuAction() : nullptr;
}

QMenu* MainWindow::Menu(MenuItem menu) const {
  auto m = menus_.find(menu);
  return m != menus_.end() ? m->second : nullptr;
}

void MainWindow::SetStatusText(int panel, const QString& text) {
  if (panel < 0 || panel >= 3) return;
  status_[panel]->setText(text);
  if (panel != 1) FitStatusPanel(panel, status_[panel]->width(), text);
}

void MainWindow::FitStatusPanel(int panel, int width, const QString& text) {
  QLabel* l = status_[panel];
  const QMargins m = l->contentsMargins();
  const int needed = l->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * l->margin() + 4;
  if (l->minimumWidth() != std::max(width, needed) || l->maximumWidth() != l->minimumWidth())
    l->setFixedWidth(std::max(width, needed));
}

QSize MainWindow::ViewSize(QSize field, int zoomPercent) {
  // Every field pixel shows whole: the view rounds up.
  return QSize(int((qint64(field.width()) * zoomPercent + 99) / 100),
               int((qint64(field.height()) * zoomPercent + 99) / 100));
}

void MainWindow::Repaint() {
  // The sheet may have changed: the icons' reach is asked again at the next paint.
  reaches_.Forget();
  ForgetUnshownAssemblyLine(*ed_);
  const FieldPicture p = PrepareRepaint(*ed_);
  const MenuState menu = MainMenuState(*ed_);
  setWindowTitle(p.title);
  QPalette pal = panel2_->palette();
  pal.setColor(QPalette::Window, StoredColor(ed_->settings.Style.FieldBackground));
  panel2_->setPalette(pal);
  const int zoom = ed_->view.ZoomPercent;
  if (zoom != shownZoom_) {
    // The field point at the panel's centre stays there.
    const QPoint c(panel2_->width() / 2, panel2_->height() / 2);
    const QPoint at = c - field_->pos();
    field_->move(c - QPoint(int(qint64(at.x()) * zoom / shownZoom_), int(qint64(at.y()) * zoom / shownZoom_)));
    shownZoom_ = zoom;
  }
  fieldSize_ = p.size;
  // A change of the selection alone paints its old and new highlight again;
  // anything else, the part of the field in view.
  const PaintState now = CapturePaintState(*ed_);
  bool all = true;
  std::vector<QRect> damage;
  if (painted_) damage = SelectionDamage(*ed_, lastPaint_, now, &all);
  lastPaint_ = now;
  painted_ = true;
  if (all || field_->size() != ViewSize(p.size, zoom)) {
    field_->SetPicture(ViewSize(p.size, zoom));
  } else {
    for (const QRect& r : damage) {
      // In the view's pixels, one more on every side.
      const QRect v(QPoint(int(qint64(r.left()) * zoom / 100) - 1, int(qint64(r.top()) * zoom / 100) - 1),
                    QPoint(int((qint64(r.right()) + 1) * zoom / 100) + 1, int((qint64(r.bottom()) + 1) * zoom / 100) + 1));
      field_->Damage(v);
    }
  }
  ed_->view.FieldImageWidth = p.size.width();
  ed_->view.FieldImageHeight = p.size.height();
  // The start screen stands at the home position, and a text of a sheet that
  // is no longer open is not shown any more.
  if (ed_->selection.SelKind == selNone) {
    field_->move(ed_->doc.UnitSize, ed_->doc.UnitSize);
    const int part = ed_->selection.SelPart;
    if (textWindow_->Visible() && part != spBuffer && part != spCopyGoTo && part != spCopyDelete) {
      ed_->selection.SelPart = spNone;
      OnTextWindowLeft();
    }
  }
  ApplyMenuState(menu);
  ApplyOpeningRules();
}

void MainWindow::AfterPicture(std::function<void()> task) {
  afterPicture_.push_back(std::move(task));
  if (afterPicture_.size() == 1) QTimer::singleShot(kAfterPictureLatestMs, this, &MainWindow::RunAfterPicture);
}

void MainWindow::RunAfterPicture() {
  if (afterPicture_.empty()) return;
  std::vector<std::function<void()>> tasks;
  tasks.swap(afterPicture_);
  for (auto& task : tasks) task();
  ApplyMenuState(MainMenuState(*ed_));
  ApplyOpeningRules();
}

void MainWindow::ResizeStep() {
  // Status panel 1 follows the status bar's width through its layout.
  field_->move(ed_->doc.UnitSize, ed_->doc.UnitSize);
}

void MainWindow::SetBottomPanelHeight(int height) {
  if (height <= 0) height = statusBar_->height();
  const int total = splitter_->height() - (splitter_->handle(1)->isVisible() ? splitter_->handleWidth() : 0);
  splitter_->setSizes({std::max(1, total - height), height});
}

void MainWindow::SetSplitterVisible(bool visible) {
  if (QSplitterHandle* handle = splitter_->handle(1)) handle->setVisible(visible);
}

void MainWindow::ShutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  RunAfterPicture();
  BeforeWindowCommand(MenuItem::Exit);
  // The copies in flight are written before the window goes.
  StopCopyWriter(*ed_);
  // The graphic buffer holds nothing yet; the sheet goes, the settings stay.
  FreeSheet(*ed_);
  ed_->selection.SelKind = selNone;
  ReportWindowSettings();
  Report(*ed_, WriteSettings(*ed_));
}

void MainWindow::BeforeWindowCommand(MenuItem item) {
  if (!textWindow_ || leavingTextWindow_) return;
  leavingTextWindow_ = true;
  BeforeMenuCommand(*ed_, *textWindow_, item);
  leavingTextWindow_ = false;
}

void MainWindow::ApplyWindowSettings() {
  move(ed_->settings.WindowLeft, ed_->settings.WindowTop);
  resize(std::max(200, ed_->settings.WindowWidth), std::max(150, ed_->settings.WindowHeight));
  KeepOnScreen();
  if (ed_->settings.TextWindowFont != QFont()) textWindow_->setFont(ed_->settings.TextWindowFont);
}

void MainWindow::ReportWindowSettings() {
  ed_->settings.WindowLeft = x();
  ed_->settings.WindowTop = y();
  ed_->settings.WindowWidth = width();
  ed_->settings.WindowHeight = height();
  ed_->settings.TextWindowFont = textWindow_->font();
}

QString MainWindow::DroppedSheet(const QMimeData* data) {
  if (!data || !data->hasUrls()) return QString();
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (path.endsWith(QLatin1String(".vlm"), Qt::CaseInsensitive)) return path;
  }
  return QString();
}

bool MainWindow::OpenDroppedSheet(const QString& path) {
  // As the menu item: not while "Файл" is closed (a pick pending, the
  // assembly line edited).
  if (path.isEmpty() || !Action(MenuItem::FileMenu)->isEnabled()) return false;
  BeforeWindowCommand(MenuItem::OpenSheet);
  const bool opened = OpenSheetFile(*ed_, path);
  ResizeStep();
  Repaint();
  ApplyOpeningRules();
  return opened;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (!DroppedSheet(e->mimeData()).isEmpty() && Action(MenuItem::FileMenu)->isEnabled()) e->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* e) {
  const QString path = DroppedSheet(e->mimeData());
  if (path.isEmpty()) return;
  e->acceptProposedAction();
  // After the drop has ended: opening may ask questions in modal boxes.
  QMetaObject::invokeMethod(this, [this, path] { OpenDroppedSheet(path); }, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (!shutDown_) {
    // An edit in progress is stored first; changes that no write could store
    // are not given up without asking.
    BeforeWindowCommand(MenuItem::Exit);
    if (!MayDiscardUnstored(*ed_, SheetLeave::Exit)) {
      Repaint();
      e->ignore();
      return;
    }
  }
  ShutDown();
  e->accept();
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (field_) ResizeStep();
}

void MainWindow::KeepOnScreen() {
  // The title bar must lie on some screen, and the window fit on it.
  QScreen* screen = QGuiApplication::screenAt(pos() + QPoint(40, 10));
  const bool visible = screen != nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  resize(std::min(width(), avail.width()), std::min(height(), avail.height()));
  if (!visible) move(avail.topLeft());
}

void MainWindow::OnTextWindowLeft() {
  if (leavingTextWindow_) return;
  leavingTextWindow_ = true;
  LeaveTextWindow(*ed_, *textWindow_);
  leavingTextWindow_ = false;
}

void MainWindow::OnFieldPressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos) {
  FieldPress(*ed_, *textWindow_, button, mods, pos, field_->pos());
}

void MainWindow::OnFieldMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos) {
  const bool drag = (buttons & Qt::MiddleButton) || ((buttons & Qt::LeftButton) && (mods & Qt::ControlModifier));
  const QPoint to = PointerMove(*ed_, pos.x(), pos.y(), drag, field_->pos(), panel2_->size());
  if (to != field_->pos()) field_->move(to);
}

void MainWindow::OnWheel(int delta, Qt::KeyboardModifiers mods) {
  if (textWindow_->hasFocus()) return;
  field_->move(
      WheelMove(ed_->doc, field_->pos(), field_->size(), panel2_->size(), delta, mods & Qt::ControlModifier));
}

void MainWindow::OnFieldContextMenu(QPoint pos, bool fromKeyboard) {
  // The menu closes the text window for good; what was typed there is stored
  // before the menu takes the selection over.
  if (ContextMenuMayOpen(*ed_) && textWindow_->Visible()) OnTextWindowLeft();
  contextMenu_->Popup(field_->mapToGlobal(pos), fromKeyboard);
}

bool MainWindow::OpenMenuBarFromKeyboard() {
  for (QAction* a : menuBar()->actions()) {
    if (!a->isVisible() || !a->isEnabled() || a->isSeparator() || !a->menu()) continue;
    menuBar()->setActiveAction(a);
    return true;
  }
  return false;
}

bool MainWindow::OpenFieldMenuFromKeyboard() {
  if (!ContextMenuMayOpen(*ed_)) return false;
  // The selection's point in the view, kept inside the part of the field in sight.
  const QPoint f = SelectionPoint(*ed_);
  const int z = ed_->view.ZoomPercent;
  QPoint inPanel = field_->pos() + QPoint(int(qint64(f.x()) * z / 100), int(qint64(f.y()) * z / 100));
  const QRect sight = panel2_->rect().adjusted(4, 4, -4, -4);
  if (sight.isValid())
    inPanel = QPoint(std::clamp(inPanel.x(), sight.left(), sight.right()),
                     std::clamp(inPanel.y(), sight.top(), sight.bottom()));
  OnFieldContextMenu(inPanel - field_->pos(), true);
  return true;
}

bool MainWindow::ShowManual(const QString& path, QString* error) {
  const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (!help_) {
    help_ = new HelpWindow(this);
    QSize size(std::max(780, width()), std::max(620, height()));
    if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size());
    help_->resize(size);
  }
  if (!help_->Open(url, error)) return false;
  help_->show();
  help_->raise();
  help_->activateWindow();
  return true;
}

bool MainWindow::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    // Each key once: at its first receiver, the focused widget of this window.
    auto* w = qobject_cast<QWidget*>(obj);
    QWidget* focus = QApplication::focusWidget();
    if (w && w->window() == this && (w == focus || (!focus && w == this))) {
      auto* k = static_cast<QKeyEvent*>(e);
      // The menus from the keyboard: F10 opens the bar's first menu, the menu
      // key and Shift+F10 the field's context menu at the selection (in the
      // text window they keep their own meaning there).
      const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
      if (k->key() == Qt::Key_F10 && mods == Qt::NoModifier && !QApplication::activePopupWidget())
        return OpenMenuBarFromKeyboard();
      if (((k->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) || (k->key() == Qt::Key_Menu && mods == Qt::NoModifier)) &&
          !textWindow_->hasFocus() && !QApplication::activePopupWidget()) {
        OpenFieldMenuFromKeyboard();
        return true;
      }
      KeyboardHook(*ed_, *textWindow_, k->key(), k->modifiers() & Qt::ShiftModifier,
                   k->modifiers() & Qt::ControlModifier);
    }
  } else if (e->type() == QEvent::Wheel && obj == panel2_) {
    auto* we = static_cast<QWheelEvent*>(e);
    const QPoint d = we->angleDelta();
    OnWheel(d.y() != 0 ? d.y() : d.x(), we->modifiers());
    return true;
  }
  return false;
}

}  // namespace vlm
