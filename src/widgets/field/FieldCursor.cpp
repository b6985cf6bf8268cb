// SPDX-License-Identifier: GPL-2.0-or-later
// The field window's cell cursor: the picture takes the focus, the arrow keys move a highlighted
// cell, Space or Enter act on it as a click on its middle would, and the cursor's cell and what
// it holds are said to a screen reader.
#include "widgets/field/uCrossField.h"

#include "logic/field/Overlay.h"
#include "logic/field/Placement.h"
#include "widgets/field/FieldTexts.h"
#include "widgets/field/FieldWindowHost.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QScrollArea>
#include <QStatusBar>

#include <cmath>

namespace {
// The keyboard's cursor on the picture.
const QColor CursorColour(0, 70, 190);
constexpr int CursorWidth = 3;
} // namespace

bool TCrossFieldForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == iCrossWord) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (cursorKey(*static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusIn: {
            // Shown when the keyboard brought the focus; a click hides it again.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                reason == Qt::ShortcutFocusReason)
                cursorShown_ = true;
            // Said as the picture gets the focus: where the cursor is.
            describeCursor();
            iCrossWord->update();
            break;
        }
        case QEvent::FocusOut:
            iCrossWord->update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TCrossFieldForm::cursorKey(const QKeyEvent& key) {
    // Keys with Ctrl or Alt are the window's and the access keys'.
    if (!ImageLoaded ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const Cell last = withinCounts({Geometry.CountG, Geometry.CountV});
    Cell to = cursor_;
    switch (key.key()) {
    case Qt::Key_Left:
        --to.column;
        break;
    case Qt::Key_Right:
        ++to.column;
        break;
    case Qt::Key_Up:
        --to.row;
        break;
    case Qt::Key_Down:
        ++to.row;
        break;
    case Qt::Key_Home:
        to.column = 1;
        break;
    case Qt::Key_End:
        to.column = last.column;
        break;
    case Qt::Key_PageUp:
        to.row = 1;
        break;
    case Qt::Key_PageDown:
        to.row = last.row;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cursorShown_ = true;
        iCrossWord->update();
        if (!key.isAutoRepeat())
            pressCursor(key.modifiers());
        return true;
    default:
        return false;
    }
    cursorShown_ = true;
    moveCursor(to);
    return true;
}

Cell TCrossFieldForm::withinCounts(Cell cell) const {
    return {qBound(1, cell.column, qMax(1, Geometry.CountG)),
            qBound(1, cell.row, qMax(1, Geometry.CountV))};
}

void TCrossFieldForm::moveCursor(Cell cell) {
    cursor_ = withinCounts(cell);
    showCell(cursor_);
    const QRectF rect = cellRect(cursor_, Geometry.CellWidth, Geometry.CellHeight);
    ScrollBox1->ensureVisible(int(rect.center().x()), int(rect.center().y()),
                              int(rect.width() / 2) + 4, int(rect.height() / 2) + 4);
    describeCursor();
    iCrossWord->update();
}

void TCrossFieldForm::pressCursor(Qt::KeyboardModifiers modifiers) {
    // The keys reach the picture only in the active window, which has routed its events.
    if (!routed_)
        return;
    // The cell's middle, on a pixel of that cell.
    const double left = (cursor_.column - 1) * Geometry.CellWidth;
    const double top = (cursor_.row - 1) * Geometry.CellHeight;
    const int x = qMax(int(std::ceil(left)), int(left + Geometry.CellWidth / 2));
    const int y = qMax(int(std::ceil(top)), int(top + Geometry.CellHeight / 2));
    guarded(dialogs_,
            [&] { host_.CrossWordMouseDown(iCrossWord, Qt::LeftButton, modifiers, x, y); });
    describeCursor();
}

void TCrossFieldForm::describeCursor() {
    // Only the picture with the focus is read out; it is described again when it gets it.
    if (!iCrossWord->hasFocus())
        return;
    QString text;
    if (ImageLoaded) {
        const FieldMarks marks = host_.fieldMarks();
        text =
            cellDescription(cursor_, marks.across, marks.down, marks.conflicts, marks.pendingStart);
        if (!iCrossWord->hint().isEmpty())
            text += QStringLiteral(". ") + iCrossWord->hint();
    }
    // Each setting is announced, the same text too, and the marks change often without
    // touching the cursor's cell.
    if (text != iCrossWord->accessibleDescription())
        iCrossWord->setAccessibleDescription(text);
}

void TCrossFieldForm::paintCursor(QPainter& painter) const {
    if (!ImageLoaded || !cursorShown_ || !iCrossWord->hasFocus() || Geometry.CellWidth <= 0 ||
        Geometry.CellHeight <= 0)
        return;
    // Dark outside and light inside, to be seen on black cells and on white ones alike.
    const QRectF cell = cellRect(cursor_, Geometry.CellWidth, Geometry.CellHeight);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CursorColour, CursorWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(cell.adjusted(CursorWidth / 2.0, CursorWidth / 2.0, -CursorWidth / 2.0,
                                   -CursorWidth / 2.0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(cell.adjusted(CursorWidth + 0.5, CursorWidth + 0.5, -CursorWidth - 0.5,
                                   -CursorWidth - 0.5));
    painter.restore();
}
