// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QPainter;
class QWindow;

// The picture control: shows a picture at its own size and takes that size (240 x 230 while
// empty). Reports the mouse in picture pixels; its hint is shown as a tooltip. An overlay may be
// drawn over the picture; it changes neither the control's size nor its events.
class TImage : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize EmptySize{240, 230};

    explicit TImage(QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }
    void setPicture(const QImage& picture);

    QString hint() const { return toolTip(); }
    void setHint(const QString& hint) { setToolTip(hint); }

    // Runs after the picture is drawn, with a painter in picture pixels clipped to the part being
    // repainted; an empty function draws nothing.
    void setOverlayPainter(std::function<void(QPainter&)> paint) { overlay_ = std::move(paint); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A button goes down over the picture, seen at the window before any control reacts to the
    // press: before the focus moves away from an edit, which may change what the picture means.
    void buttonGoingDown();
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    std::function<void(QPainter&)> overlay_;
    QPointer<QWindow> watched_;
};
