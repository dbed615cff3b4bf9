/*
 * Switches the drawing style and applies fonts: to the text window's settings, or to the graphics,
 * where icons are rescaled, laid out and committed.
 */
#include "commands/StyleCommands.h"

#include "commands/Commit.h"
#include "commands/Reports.h"
#include "geometry/Layout.h"
#include "geometry/Sizing.h"
#include "model/Ops.h"
#include "store/Settings.h"

namespace vlm {

void ToggleDrawingStyle(Editor& ed) {
  ed.view.PosterStyle = !ed.view.PosterStyle;
  Report(ed, LoadDrawingStyle(ed));
  ed.host().RequestRepaint();
}

bool ChangeGraphicsFont(Editor& ed, const QFont& font) {
  if (!EditAllowed(ed)) return false;
  const int oldUnit = ed.doc.UnitSize;
  ApplyGraphicsFont(ed, font);
  for (const auto& e : ed.doc.IconList) {
    // With old U 8 and new 10, DxLeft -20 is -2 units and becomes -20; with no old unit the widths
    // are only measured.
    if (oldUnit > 0) {
      // Widths keep their number of units (truncated toward zero).
      e->DxLeft = (e->DxLeft / oldUnit) * ed.doc.UnitSize;
      e->DxRight = (e->DxRight / oldUnit) * ed.doc.UnitSize;
    }
    MeasureIcon(ed, e.get());
  }
  RelayoutSheetOrReload(ed, false);
  CommitTextChange(ed, QStringLiteral(" Установлен шрифт"));
  return true;
}

void ApplyFont(Editor& ed, bool useDefault, const QFont& chosen, bool textWindowFocused) {
  const QFont font = useDefault ? ed.doc.DefaultFont : chosen;
  if (textWindowFocused) {
    // Only the setting changes: nothing is laid out or committed.
    ed.settings.TextWindowFont = font;
    return;
  }
  ChangeGraphicsFont(ed, font);
}

}  // namespace vlm
