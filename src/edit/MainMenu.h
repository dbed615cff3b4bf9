#pragma once
// The main menu's rules: which items the opening handlers of "Файл" (M1),
// "Правка" (M3) and "Копия" (M4) show, enable, tick and caption; the working
// modes; the application-wide keyboard hook.
#include <QChar>

#include "model/Editor.h"
#include "render/Repaint.h"

namespace vlm {

class MemoView;

// No pick pending and no assembly line being edited: "Файл", "Правка", "Копия".
bool TopMenusEnabled(const Editor& ed);
// The sheet's file exists / exists and is read-only.
bool SheetFileExists(const Editor& ed);
bool SheetFileReadOnly(const Editor& ed);

MenuState M1(const Editor& ed, bool memoVisible);
MenuState M3(const Editor& ed, bool memoVisible);
MenuState M4(const Editor& ed);

// "Кобальт", "Учеба", "Демонстрация".
QString WorkModeName(int mode);

// Chooses the working mode from a letter (D demonstration, U study, any other
// full), closes the text window without storing and repaints.
void SetWorkMode(Editor& ed, MemoView& memo, QChar c);

// Sees every key pressed in the application (Qt::Key codes); the window passes
// nothing while the text window has the focus. Escape ends assembly editing
// and cancels a pick, Shift+D/G/U choose the mode, arrows move. True when the
// key was one of these.
bool KeyboardHook(Editor& ed, MemoView& memo, int key, bool shift);

}  // namespace vlm
