#include "model/Editor.h"

namespace vlm {

Editor::Editor(Host* host, TextMeasurer* measurer) : host_(host), measurer_(measurer) {
  settings.TextWindowFont = doc.DefaultFont;
}

Editor::~Editor() {
  // The edit and selection parts point into the document: they let go first.
  edit.ShownAssemblyIcon = nullptr;
  edit.AssemblyEditIcon = nullptr;
  selection.SelIcon = nullptr;
  selection.SelScheme = nullptr;
}

}  // namespace vlm
