/*
 * Shows a picture in a widget resized to fit it, with an optional overlay drawn on top, and passes
 * mouse presses and moves on as signals in widget coordinates.
 */
#include "platform/Image.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    resize(EmptySize);
}

void TImage::setPicture(const QImage& picture) {
    picture_ = picture;
    resize(hasPicture() ? picture_.size() : EmptySize);
    update();
}

QSize TImage::sizeHint() const {
    return hasPicture() ? picture_.size() : EmptySize;
}

void TImage::paintEvent(QPaintEvent* event) {
    if (!hasPicture())
        return;
    QPainter p(this);
    // The exposed rectangle is both source and target, so only that part is redrawn.
    p.drawImage(event->rect().topLeft(), picture_, event->rect());
    if (overlay_)
        overlay_(p);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseMove(event->modifiers(), at.x(), at.y());
}
