#pragma once
// The editor state: everything the one window knows, as parts named by what
// they hold, so that a test can make a fresh one and a function can take only
// the parts it reads or writes.
#include "model/CopyHistory.h"
#include "model/EditState.h"
#include "model/EditorSettings.h"
#include "model/GraphicBufferState.h"
#include "model/Host.h"
#include "model/ProgramPlaces.h"
#include "model/SearchState.h"
#include "model/SelectionState.h"
#include "model/SheetDocument.h"
#include "model/TextBufferState.h"
#include "model/TextMeasurer.h"
#include "model/ViewState.h"

namespace vlm {

class Editor {
 public:
  Editor(Host* host, TextMeasurer* measurer);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  Host& host() const { return *host_; }
  TextMeasurer& measurer() const { return *measurer_; }

  SheetDocument doc;           // the sheet, its schemes and icons, font and units
  CopyHistory history;         // the numbered copies and what none stores
  ProgramPlaces places;        // the program and manual folders
  SelectionState selection;    // what is selected, the last click
  EditState edit;              // the pending pick, the assembly line edit, edit outcomes
  GraphicBufferState buffer;   // the graphic buffer
  TextBufferState text;        // the text buffer
  SearchState search;          // the last search and the find dialog
  ViewState view;              // field size, scale, drag, mode and view ticks
  EditorSettings settings;     // style, assembly names, recent sheets, window placement

 private:
  Host* host_;
  TextMeasurer* measurer_;
};

// Editing is allowed: "Изменение" is ticked and the newest copy is shown.
// Menus, the context menu, the keys, the pointer and the script runner all
// ask here; nothing stores the answer.
inline bool EditAllowed(const ViewState& view, const CopyHistory& history) {
  return view.ChangeChecked && history.CurrentCopy == history.LastCopy;
}
inline bool EditAllowed(const Editor& ed) { return EditAllowed(ed.view, ed.history); }

// No two-click command waits for its pick and no assembly line is edited:
// the menus may open.
inline bool NoCommandPending(const EditState& edit) {
  return edit.PendingPick == PickCommand::None && !edit.AssemblyEditIcon;
}
inline bool NoCommandPending(const Editor& ed) { return NoCommandPending(ed.edit); }

}  // namespace vlm
