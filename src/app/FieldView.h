#pragma once
// The graphics field: shows the painted sheet and hands the pointer to the window.
#include <QImage>
#include <QWidget>

namespace vlm {

class FieldView : public QWidget {
  Q_OBJECT
 public:
  explicit FieldView(QWidget* parent);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 signals:
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
  void moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods, QPoint pos);
  void released();
  void wheeled(int delta, Qt::KeyboardModifiers mods);
  void contextMenuAsked(QPoint pos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QImage image_;
};

}  // namespace vlm
