// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/ScreenPlacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Works out where a window's frame belongs on a screen and puts it there. The free functions only
// calculate with rectangles, and the ScreenKeeper methods feed them the measured frame and its
// screen's available area. A show event leads to firstShow the first time and to keep on later
// ones, while screen signals go through keepLater, which runs keep from the event loop. Rectangles
// here include the title bar and borders, and setFrame takes those margins off again before it
// resizes the window.
QRect movedInto(const QRect& frame, const QRect& area) {
    QRect r = frame;
    // Right and bottom first: a frame larger than the area then keeps to its left and top.
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect fittedInto(const QRect& frame, const QRect& area, const QSize& minimum) {
    // The minimum is applied last, so it wins over the area: with an area 800 wide and a minimum
    // of 900 the frame stays 900 wide, and movedInto then holds it to the left edge.
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimum);
    return movedInto(QRect(frame.topLeft(), size), area);
}

std::optional<QRect> besideOf(const QRect& frame, const QRect& other, const QRect& area) {
    // Only the top is taken from the moved frame; the left edge follows from `other`. QRect's
    // right() is the last column inside, hence the + 1: beside columns 100 to 499 a frame starts
    // at 500, touching without overlap.
    const int top = movedInto(frame, area).top();
    const QRect right(QPoint(other.right() + 1, top), frame.size());
    if (area.contains(right))
        return right;
    const QRect left(QPoint(other.left() - frame.width(), top), frame.size());
    if (area.contains(left))
        return left;
    return std::nullopt;
}

QRect leavingRoomBeside(const QRect& frame, int width, const QRect& area) {
    if (frame.width() + width > area.width())
        return frame;
    // Example: in an area of columns 0 to 999 a frame at 300 to 799 has 200 free on its right and
    // 300 on its left. For a width of 400 it would go 200 left or 100 right, so it moves right to
    // 400. The width check above ensures that a frame inside the area stays inside it.
    const int roomRight = area.right() - frame.right();
    const int roomLeft = frame.left() - area.left();
    if (roomRight >= width || roomLeft >= width)
        return frame;
    const int toLeft = width - roomRight;
    const int toRight = width - roomLeft;
    return toLeft <= toRight ? frame.translated(-toLeft, 0) : frame.translated(toRight, 0);
}

namespace {

QMargins frameMargins(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins known = handle->frameMargins();
        // Null margins can mean that the window system has not reported them yet, so they fall
        // through to the estimate from the style.
        if (!known.isNull())
            return known;
    }
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title, border, border};
}

// The frame of `window` were it decorated as `like` is.
QRect frameLike(const QWidget* window, const QWidget* like) {
    // A window's position is that of its frame.
    return QRect(window->pos(), window->size().grownBy(frameMargins(like)));
}

bool onScreens(const QRect& frame) {
    // The areas are united first, so a window spanning two adjoining screens counts as wholly
    // visible.
    QRegion screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += screen->availableGeometry();
    return QRegion(frame).subtracted(screens).isEmpty();
}

bool fixedSize(const QWidget* window) {
    return window->minimumSize() == window->maximumSize();
}

} // namespace

QRect windowFrame(const QWidget* window) {
    return frameLike(window, window);
}

QRect availableArea(const QWidget* window, const QRect& frame) {
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

ScreenKeeper* keepOnScreen(QWidget* window) {
    return new ScreenKeeper(window);
}

ScreenKeeper::ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool ScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    // Before the window system shows the window, so that it appears where it stays.
    if (watched == window_ && event->type() == QEvent::Show &&
        !static_cast<QShowEvent*>(event)->spontaneous()) {
        // Later shows go to keep, which ignores the companions, so a place the user has chosen
        // since is not overridden by them.
        if (!shown_) {
            shown_ = true;
            firstShow();
        } else {
            keep();
        }
    }
    return QObject::eventFilter(watched, event);
}

QRect ScreenKeeper::fitted(const QRect& frame, const QRect& area) const {
    const QMargins margins = frameMargins(window_);
    if (sizeFor_) {
        // sizeFor_ works without the frame, so the margins come off the room before the call and
        // go back onto its result.
        const QSize size = sizeFor_(area.size().shrunkBy(margins));
        return movedInto(QRect(frame.topLeft(), size.grownBy(margins)), area);
    }
    if (fixedSize(window_))
        return movedInto(frame, area);
    return fittedInto(frame, area, window_->minimumSize().grownBy(margins));
}

void ScreenKeeper::firstShow() {
    if (QWindow* handle = window_->windowHandle()) {
        // The signal reports only later changes, so the present screen is watched by the direct
        // call below.
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            keepLater();
        });
        watchScreen(handle->screen());
    }
    QRect frame = windowFrame(window_);
    const QRect area = availableArea(window_, frame);
    if (!onScreens(frame))
        frame = fitted(frame, area);
    if (roomFor_) {
        // The companion is brought into the area first, since it would not stay partly outside.
        // The arguments of besideOf are then swapped: the question is whether the companion fits
        // beside this window.
        const QRect other = movedInto(
            QRect(roomFor_->topLeft(), roomFor_->size().grownBy(frameMargins(window_))), area);
        if (other.intersects(frame) && !besideOf(other, frame, area))
            frame = leavingRoomBeside(frame, other.width(), area);
    }
    if (beside_ != nullptr && beside_->isVisible()) {
        const QRect other = windowFrame(beside_);
        if (other.intersects(frame)) {
            // Without room on either side the frame stays where it is, overlapping the companion.
            if (const std::optional<QRect> place = besideOf(frame, other, area))
                frame = *place;
        }
    }
    setFrame(frame);
}

void ScreenKeeper::setFrame(const QRect& frame) {
    if (frame.size() != windowFrame(window_).size()) {
        const QSize size = frame.size().shrunkBy(frameMargins(window_));
        // Minimum and maximum are equal here, so a plain resize would be held to the old size;
        // setFixedSize moves both limits.
        if (fixedSize(window_))
            window_->setFixedSize(size);
        else
            window_->resize(size);
    }
    window_->move(frame.topLeft());
}

void ScreenKeeper::keep() {
    if (!window_->isVisible())
        return;
    const QRect frame = windowFrame(window_);
    const QRect area = availableArea(window_, frame);
    const QRect wanted = fitted(frame, area);
    // A window that takes its size from the room its screen leaves it: grown again on a screen
    // with more room, and made smaller again on one with less.
    const bool resized = sizeFor_ && wanted.size() != frame.size();
    if (onScreens(frame) && !resized)
        return;
    setFrame(wanted);
}

void ScreenKeeper::watchScreen(QScreen* screen) {
    if (screen == screen_)
        return;
    // Otherwise changes of a screen the window has left would still trigger keep. A destroyed
    // screen has already cleared the QPointer.
    if (screen_ != nullptr)
        disconnect(screen_, nullptr, this, nullptr);
    screen_ = screen;
    if (screen_ == nullptr)
        return;
    // A new resolution, another scale, a panel that came or went.
    connect(screen_, &QScreen::geometryChanged, this, &ScreenKeeper::keepLater);
    connect(screen_, &QScreen::availableGeometryChanged, this, &ScreenKeeper::keepLater);
    connect(screen_, &QScreen::logicalDotsPerInchChanged, this, &ScreenKeeper::keepLater);
}

void ScreenKeeper::keepLater() {
    // The window system may still be moving the window between screens.
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before keep runs, so that a screen change caused by the move itself can queue
        // another pass. Signals arriving while one is pending share that pass.
        pending_ = false;
        keep();
    });
}
