// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QScreen;
class QWidget;

// Where the windows go on the screen. A frame is a window's outer rectangle, title bar and
// borders included, in the coordinates of the screens' virtual desktop; an area is a screen's
// available area (the screen without the task bar and the panels).

// The frame moved by as little as needed to lie within the area. A frame wider or higher than
// the area keeps to the area's left or top edge, so that its title bar stays in reach.
QRect movedInto(const QRect& frame, const QRect& area);

// The frame of a window that may change its size: first made no larger than the area (but not
// smaller than `minimum`), then moved into it.
QRect fittedInto(const QRect& frame, const QRect& area, const QSize& minimum);

// The frame beside `other`, at its own top (brought into the area): right of `other` when it
// fits there, else left of it; none when neither side of `other` has room for it.
std::optional<QRect> besideOf(const QRect& frame, const QRect& other, const QRect& area);

// The frame moved sideways by as little as needed for a window `width` wide to fit beside it
// within the area. As it is when such a window fits beside it already, or when the area is too
// narrow for the two side by side.
QRect leavingRoomBeside(const QRect& frame, int width, const QRect& area);

// The window's frame: its place and size with the frame the window system draws around it, or,
// before the window system has told it, a frame like the style's title bar and borders.
QRect windowFrame(const QWidget* window);
// The available area of the screen that holds the frame's middle (or of the window's screen).
QRect availableArea(const QWidget* window, const QRect& frame);

// Keeps a top-level window wholly on the screens. Each time the window is shown, and when its
// screen changes or that screen's area or scale does, a window that does not lie wholly within
// the screens' available areas is brought into the area of its screen: moved, and a window that
// may change its size made smaller where needed, down to its minimum size; a window of fixed
// size that says how (sizeFor) takes its size for the room its screen leaves it, and grows
// again on a screen with more room. A window that lies wholly on the screens, across two of
// them too, is left where it is (the user may have put it there). Made by keepOnScreen, it
// lives as long as the window.
class ScreenKeeper final : public QObject {
    Q_OBJECT
public:
    // When the window is first shown: where a companion window at its own place would overlap
    // it and the screen has room for both side by side but the companion fits beside neither
    // edge, the window moves sideways to leave that room. The companion, which may not exist
    // yet, is given by its place (its frame's top left) and its size inside the frame; its frame
    // is taken to be like this window's.
    void leaveRoomFor(const QRect& companion) { roomFor_ = companion; }
    // When the window is first shown: where at its own place it would overlap `companion` (shown
    // already), it goes beside it if there is room.
    void goBeside(QWidget* companion) { beside_ = companion; }
    // A window of fixed size that may be made smaller on a small screen: its size for the room
    // that the screen's available area leaves it, frame excluded.
    void sizeFor(std::function<QSize(const QSize& room)> size) { sizeFor_ = std::move(size); }

    // Brings the window onto the screens now if it is visible and not wholly on them.
    void keep();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend ScreenKeeper* keepOnScreen(QWidget* window);
    explicit ScreenKeeper(QWidget* window);

    void firstShow();
    void watchScreen(QScreen* screen);
    void keepLater();
    QRect fitted(const QRect& frame, const QRect& area) const;
    void setFrame(const QRect& frame);

    QWidget* window_;
    std::optional<QRect> roomFor_;
    QPointer<QWidget> beside_;
    QPointer<QScreen> screen_;
    std::function<QSize(const QSize& room)> sizeFor_;
    bool shown_ = false;
    bool pending_ = false;
};

ScreenKeeper* keepOnScreen(QWidget* window);
