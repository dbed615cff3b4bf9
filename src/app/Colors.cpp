/*
 * Converts a 32-bit style colour to a QColor, with system colours coming from the application
 * palette.
 */
#include "app/Colors.h"

#include <QApplication>
#include <QPalette>

namespace vlm {

QColor StyleColor(int32_t value) {
  const uint32_t v = uint32_t(value);
  if ((v >> 24) == 0xFF) {
    const QPalette pal = QApplication::palette();
    switch (v & 0xFF) {
      case 5: return pal.color(QPalette::Base);
      case 8: return pal.color(QPalette::Text);
      default: return pal.color(QPalette::Button);  // 15: button face
    }
  }
  // The low byte is red: $0000FF gives QColor(255, 0, 0).
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace vlm
