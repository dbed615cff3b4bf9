#pragma once
// Colour values of the settings ($BBGGRR, a high byte of $FF marking a system
// colour) turned into Qt colours.
#include <QColor>
#include <cstdint>

namespace vlm {

// The system colour "button face" as it stands in the settings.
constexpr int32_t kButtonFace = int32_t(0xFF00000F);

// Low byte red, then green, then blue. A system colour takes the colour of the
// application palette: index 15 (button face) the button colour, 5 (window)
// the base colour, 8 (window text) the text colour, any other index the window
// colour.
QColor StoredColor(int32_t value);

}  // namespace vlm
