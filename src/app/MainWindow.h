#pragma once
// The main window: the graphics field in its panel, the text window and the
// status bar under a splitter, the main menu, the keyboard hook.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/StartOptions.h"
#include "draw/MenuItems.h"
#include "model/Editor.h"
#include "draw/Repaint.h"

class QFrame;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;

namespace vlm {

class ContextMenu;
class FieldView;
class FindDialog;
class HelpWindow;
struct FindResult;
class TextWindowEdit;
class QtHost;
class QtTextMeasurer;

// The font dialog lists installed faces only: `FontAsInstalled` is the font
// as the dialog can show it (the face that draws it, its point size);
// `FontFromDialog` is the font the user chose, keeping the family name and
// size of `initial` where the choice left the shown ones unchanged.
QFont FontAsInstalled(const QFont& font);
QFont FontFromDialog(const QFont& initial, const QFont& shown, const QFont& chosen);

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(const StartOptions& options, QWidget* parent = nullptr);
  ~MainWindow() override;

  Editor& editor() { return *ed_; }
  FieldView* Field() const { return field_; }
  QFrame* FieldPanel() const { return panel2_; }
  TextWindowEdit* TextWindow() const { return textWindow_; }
  QLabel* StatusPanel(int i) const { return status_[i]; }
  QWidget* StatusBarWidget() const { return statusBar_; }
  QSplitter* Splitter() const { return splitter_; }
  ContextMenu* FieldMenu() const { return contextMenu_; }
  // The modeless find dialog and the F3 key's action (find next).
  FindDialog* Finder() const { return findDialog_; }
  QAction* FindNextAction() const { return findNextAction_; }
  // An item of the menu bar (for FileMenu, EditMenu and CopyMenu the menu's
  // own action), and the three menus.
  QAction* Action(MenuItem item) const;
  QMenu* Menu(MenuItem menu) const;
  QString ProgramDir() const { return ed_->places.ProgramDir; }
  // The help window with the manual's page `path`; false with the reason when
  // the page cannot be read. The help window once open (nullptr before).
  bool ShowManual(const QString& path, QString* error);
  HelpWindow* Help() const { return help_; }

  void SetStatusText(int panel, const QString& text);
  // The widget size of a field of `field` pixels shown at `zoomPercent`.
  static QSize ViewSize(QSize field, int zoomPercent);
  // RepaintSheet: title, field image, menu state.
  void Repaint();
  // Runs `task` once the field's next picture has been shown (Host::AfterPicture);
  // a window that paints nothing runs it a little later all the same.
  void AfterPicture(std::function<void()> task);
  // The host's requests: the text window shows the selection's text again;
  // the find dialog opens (a non-empty pattern replaces its own).
  void ShowSelectionTexts();
  void OpenFindDialog(const QString& pattern);
  // The resize step: the field goes home to (UnitSize, UnitSize).
  void ResizeStep();
  void SetBottomPanelHeight(int height);
  void SetSplitterVisible(bool visible);
  // Stores an edit in progress, frees the sheet, writes the settings; runs once.
  void ShutDown();
  // What an item does first when the window runs it itself (BeforeMenuCommand:
  // "Выход", "Печать ...", a dropped sheet as "Открыть лист").
  void BeforeWindowCommand(MenuItem item);
  // The opening handlers of "Файл", "Правка", "Копия".
  void ApplyFileMenuRules();
  void ApplyEditMenuRules();
  void ApplyCopyMenuRules();

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // A ".vlm" file dropped on the window opens as "Открыть лист" opens it.
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void BuildWidgets();
  void BuildMenus();
  // The items the window runs itself (kRunByWindow): "Выход", "Печать ...",
  // the two font items.
  void RunWindowItem(MenuItem item);
  void CreateWindowSteps(const StartOptions& options);
  void OpenStartSheet(const QString& arg);
  void ApplyMenuState(const MenuState& state);
  // The tasks waiting for a picture, in the order they came; the menus then
  // show what they changed.
  void RunAfterPicture();
  void ApplyOpeningRules();
  // Status panel 0 or 2 at `width` pixels, or wider when `text` needs it.
  void FitStatusPanel(int panel, int width, const QString& text);
  void KeepOnScreen();
  // The window's place and size and the text window's font: taken from the
  // settings at start, handed back for writing at the end.
  void ApplyWindowSettings();
  void ReportWindowSettings();
  void OnTextWindowLeft();
  void OnFieldPressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
  void OnFieldMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
  void OnWheel(int delta, Qt::KeyboardModifiers mods);
  void OnFieldContextMenu(QPoint pos, bool fromKeyboard = false);
  // F10: the first menu of the bar that may open, opened for the keys.
  bool OpenMenuBarFromKeyboard();
  // The menu key and Shift+F10: the context menu at the selection.
  bool OpenFieldMenuFromKeyboard();
  // The find dialog and F3: a find in the field scrolls the found object into view.
  void BuildFind();
  void ShowFound(const FindResult& r);
 public:
  // The sheet file among dropped URLs (the first local ".vlm"), or empty.
  static QString DroppedSheet(const QMimeData* data);
  // Opens a dropped sheet when "Файл" is open to the user; true when it opened.
  bool OpenDroppedSheet(const QString& path);

 private:

  std::unique_ptr<QtHost> host_;
  std::unique_ptr<QtTextMeasurer> measurer_;
  std::unique_ptr<Editor> ed_;
  QSplitter* splitter_ = nullptr;
  QFrame* panel2_ = nullptr;
  FieldView* field_ = nullptr;
  QWidget* panel_ = nullptr;
  TextWindowEdit* textWindow_ = nullptr;
  ContextMenu* contextMenu_ = nullptr;
  FindDialog* findDialog_ = nullptr;
  HelpWindow* help_ = nullptr;
  QAction* findNextAction_ = nullptr;
  bool memoFocusedAtMenu_ = false;  // the text window had the keyboard when "Правка" opened
  QWidget* statusBar_ = nullptr;
  QLabel* status_[3] = {nullptr, nullptr, nullptr};
  std::map<MenuItem, QAction*> actions_;
  std::map<MenuItem, QMenu*> menus_;
  int shownZoom_ = 100;  // the scale the field widget is shown at
  QSize fieldSize_;      // the field's size at the last repaint, in field pixels
  PaintState lastPaint_;  // what the picture in the field depends on
  FieldReaches reaches_;  // what each icon may paint, from one repaint to the next
  bool painted_ = false;
  bool shutDown_ = false;
  bool leavingTextWindow_ = false;
  std::vector<std::function<void()>> afterPicture_;
};

}  // namespace vlm
