#pragma once
// The view part of the editor state: the field's size and scale, a drag of
// the field, the working mode and the view ticks of the menus.
#include <cstdint>

namespace vlm {

// The view's scale, in percent: from a quarter to four times the field.
constexpr int ZoomMin = 25;
constexpr int ZoomMax = 400;

// Working modes.
enum WorkModeValue : uint8_t { wmFull = 0, wmStudy = 1, wmDemo = 2 };

struct ViewState {
  int FieldImageWidth = 0;   // size of the field as last painted
  int FieldImageHeight = 0;
  bool Panning = false;  // the field is being dragged
  int PanLeft = 0;       // its position during the drag
  int PanTop = 0;
  // The view's scale in percent (ZoomSteps); clicks are mapped back to field
  // coordinates, so every rule keeps its pixel meaning at 100 %.
  int ZoomPercent = 100;  // ZoomMin .. ZoomMax
  int PanFromX = 0;  // where a drag began, in the view's pixels
  int PanFromY = 0;

  uint8_t WorkMode = wmFull;
  bool ChangeChecked = false;       // "Изменение"
  bool MarksChecked = false;        // "Изменение меток"
  bool PosterStyle = false;         // "Плакат <--> Чертеж" ticked: style "Plakat"
  bool IdentChecked = true;         // "Идентификатор <--> номер"
  bool NotesChecked = false;        // "+ Примечания"
  bool AssemblyLineChecked = false; // "+ Линия сборки текста"
};

}  // namespace vlm
