#pragma once
// The main menu's rules: which items the menus "Файл", "Правка" and "Копия"
// show, enable, tick and caption as they open; the working modes; the
// application-wide keyboard hook.
#include <QChar>

#include "commands/MenuRules.h"
#include "model/Editor.h"

namespace vlm {

class TextWindowView;

// The opening handlers of "Файл", "Правка" and "Копия": the
// state of the menu and its items, by the rules every repaint applies too.
MenuState FileMenuState(const Editor& ed);
MenuState EditMenuState(const Editor& ed);
MenuState CopyMenuState(const Editor& ed);

// "Кобальт", "Учеба", "Демонстрация".
QString WorkModeName(int mode);

// Chooses the working mode from a letter (D demonstration, U study, any other
// full), closes the text window without storing and repaints.
void SetWorkMode(Editor& ed, TextWindowView& textWindow, QChar c);

// Sees every key pressed in the application (Qt::Key codes); nothing while
// the text window has the focus. The keys are those of the field's own table
// (FieldKeys: Escape ends assembly editing and cancels a pick, Shift+D/G/U
// choose the mode, arrows move, Home brings the field back to its home
// position) and those of the context menu's items (Delete, Shift+Delete,
// Ctrl+C/X/V, run as RunFieldMenuKey runs them). True when the key was one of
// these. The window and scripts press keys through here.
bool KeyboardHook(Editor& ed, TextWindowView& textWindow, int key, bool shift, bool ctrl = false);

}  // namespace vlm
