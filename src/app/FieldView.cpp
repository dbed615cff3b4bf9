#include "app/FieldView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "draw/Repaint.h"

namespace vlm {

namespace {
// Painted beyond the visible part on every side, so that a scroll of a few
// wheel steps shows pixels already painted.
constexpr int kMargin = 256;

}  // namespace

void TimingMark(const char* what) {
  static const bool on = qEnvironmentVariableIsSet("VELMOR_TIMING");
  if (!on) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::fprintf(stderr, "velmor-timing %s %lld\n", what, static_cast<long long>(us));
}
FieldView::FieldView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image"));
  // A click on the field leaves the keyboard where it was; hiding the text
  // window is what ends an edit there, and the window then gives the keyboard
  // to the field.
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FieldView::SetPicture(QSize size) {
  valid_ = false;
  if (size != this->size()) resize(size);
  update();
}

void FieldView::Damage(const QRect& damage) {
  const QRect d = damage & rect();
  if (d.isEmpty()) return;
  if (valid_) {
    const QRect part = d & kept_;
    if (!part.isEmpty()) PaintInto(part);
  }
  update(d);
}

void FieldView::PaintInto(const QRect& part) {
  if (!painter_ || part.isEmpty()) return;
  if (part == kept_) {
    painter_(buffer_, part);
  } else {
    // A part of what the buffer holds: painted apart and copied in.
    QImage piece = NewFieldImage(part.size());
    painter_(piece, part);
    QPainter p(&buffer_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(part.topLeft() - kept_.topLeft(), piece);
  }
  ++paints_;
}

void FieldView::Cover(const QRect& need) {
  if (valid_ && kept_.contains(need)) return;
  QRect want = need | visibleRegion().boundingRect();
  want = want.adjusted(-kMargin, -kMargin, kMargin, kMargin) & rect();
  if (want.isEmpty()) return;
  // The buffer grows when it must and is otherwise used again: no fresh
  // allocation (and no fresh pages) on every repaint.
  if (buffer_.width() < want.width() || buffer_.height() < want.height())
    buffer_ = NewFieldImage(QSize(std::max(buffer_.width(), want.width()), std::max(buffer_.height(), want.height())));
  kept_ = QRect(want.topLeft(), buffer_.size()) & rect();
  valid_ = true;
  if (painter_) painter_(buffer_, QRect(kept_.topLeft(), buffer_.size()));
  ++paints_;
}

QImage FieldView::Shown(const QRect& view) {
  const QRect v = view & rect();
  Cover(v);
  return buffer_.copy(v.translated(-kept_.topLeft()));
}

void FieldView::paintEvent(QPaintEvent* e) {
  const QRect need = e->rect() & rect();
  Cover(need);
  QPainter p(this);
  if (!valid_) return;
  p.drawImage(need.topLeft(), buffer_, need.translated(-kept_.topLeft()));
  TimingMark("painted");
  emit painted();
}

void FieldView::mousePressEvent(QMouseEvent* e) {
  TimingMark("press");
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
