// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/Image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

// Draws a picture pixel for pixel in a widget resized to match, so mouse positions are picture
// positions. It also filters the events of its window's handle, which lets buttonGoingDown come
// before the mouseDown that the widget's own press handler emits.
TImage::TImage(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves would arrive only while a button is held.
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
    // Target and source are the same rectangle: a repaint of 10 x 10 at (50, 20) copies the
    // picture's pixels from (50, 20).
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

bool TImage::event(QEvent* event) {
    // The window's handle exists once the window is shown; watch the one this control is in.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        QWindow* handle = window()->windowHandle();
        if (handle != watched_) {
            // A new parent may lie in another window, so the old handle is let go first.
            if (watched_ != nullptr)
                watched_->removeEventFilter(this);
            watched_ = handle;
            if (watched_ != nullptr)
                watched_->installEventFilter(this);
        }
    }
    return QWidget::event(event);
}

bool TImage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A press on a widget covering the picture finds that widget here and emits nothing.
        if (window()->childAt(at) == this)
            Q_EMIT buttonGoingDown();
    }
    // The press is not consumed and goes on to the widgets.
    return QWidget::eventFilter(watched, event);
}
