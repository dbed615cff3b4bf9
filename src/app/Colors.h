#pragma once
#include <QColor>
#include <cstdint>

namespace vlm {

// A colour of the drawing styles ($BBGGRR, or a system colour when the high
// byte is $FF) as a Qt colour; the system colours come from the palette.
QColor StyleColor(int32_t value);

}  // namespace vlm
