#pragma once
// The graphics field: a widget as large as the field (at the view's scale),
// moved inside its panel. It paints only the part in view, into a painting
// buffer that it keeps between repaints, and hands the pointer to the window.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace vlm {

// With VELMOR_TIMING set, writes "velmor-timing WHAT MICROSECONDS" (the wall
// clock) to stderr: the field marks every press on it and every end of a
// paint, the window the start of opening the sheet named at the start, so
// that a script can time an edit from the click to its picture and an
// opening to its first picture. Nothing without it.
void TimingMark(const char* what);

class FieldView : public QWidget {
  Q_OBJECT
 public:
  // Paints the part `view` of the field (the widget's pixels) into `image`,
  // whose top-left pixel is view's top-left.
  using Painter = std::function<void(QImage& image, const QRect& view)>;

  explicit FieldView(QWidget* parent);
  void SetPainter(Painter painter) { painter_ = std::move(painter); }
  // A new picture of `size` (the widget's pixels): what the buffer holds is
  // stale; the part in view is painted again.
  void SetPicture(QSize size);
  // Only `damage` (the widget's pixels) changed since the last picture.
  void Damage(const QRect& damage);
  // The widget's pixels of `view` as shown (painted first where needed).
  QImage Shown(const QRect& view);
  // The part of the field the buffer holds, in the widget's pixels.
  QRect Kept() const { return valid_ ? kept_ : QRect(); }
  // How often the buffer was painted, and how many pixels in all (for tests).
  int Paints() const { return paints_; }

 signals:
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
  void moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
  void released();
  void wheeled(int delta, Qt::KeyboardModifiers mods);
  void contextMenuAsked(QPoint pos);
  // A paint of the widget has ended.
  void painted();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  // Makes the buffer hold `need` (and what is in view, with a margin).
  void Cover(const QRect& need);
  void PaintInto(const QRect& part);

  Painter painter_;
  QImage buffer_;  // kept: allocated again only when a larger part is needed
  QRect kept_;     // the part of the field the buffer holds (buffer's top-left)
  bool valid_ = false;
  int paints_ = 0;
};

}  // namespace vlm
