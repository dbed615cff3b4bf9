/*
 * Converts a stored settings colour value to a QColor, taking a palette role for system colours.
 */
#include "draw/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace vlm {

QColor StoredColor(int32_t value) {
  const uint32_t v = uint32_t(value);
  if ((v >> 24) == 0xFF) {
    const QPalette pal = QGuiApplication::palette();
    switch (v & 0xFF) {
      case 15: return pal.color(QPalette::Button);
      case 5: return pal.color(QPalette::Base);
      case 8: return pal.color(QPalette::Text);
      default: return pal.color(QPalette::Window);
    }
  }
  // Example: 0x00FF0000 has a low byte of 0, so red 0, green 0 and blue 255.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace vlm
