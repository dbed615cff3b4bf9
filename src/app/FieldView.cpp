#include "app/FieldView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace vlm {

FieldView::FieldView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image"));
  // A click on the field leaves the keyboard where it was; hiding the text
  // window is what ends an edit there, and the window then gives the keyboard
  // to the field.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FieldView::SetImage(const QImage& image) {
  image_ = image;
  resize(image_.size());
  update();
}

void FieldView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void FieldView::mousePressEvent(QMouseEvent* e) {
  emit pressed(e->button(), e->modifiers(), e->position().toPoint());
}

void FieldView::mouseMoveEvent(QMouseEvent* e) { emit moved(e->buttons(), e->modifiers(), e->position().toPoint()); }

void FieldView::mouseReleaseEvent(QMouseEvent*) { emit released(); }

void FieldView::wheelEvent(QWheelEvent* e) {
  const QPoint d = e->angleDelta();
  emit wheeled(d.y() != 0 ? d.y() : d.x(), e->modifiers());
  e->accept();
}

void FieldView::contextMenuEvent(QContextMenuEvent* e) {
  emit contextMenuAsked(e->pos());
  e->accept();
}

}  // namespace vlm
