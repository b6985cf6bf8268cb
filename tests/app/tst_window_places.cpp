// SPDX-License-Identifier: GPL-2.0-or-later
// The windows' places on the screen: each wholly on the screen's available area, at its own
// place and size where that fits, the main window smaller with its pages scrolling where it
// does not, the field window beside the main window where there is room, and kept on the
// screen when it moves to another, of the same scale or of another. The program runs on the
// offscreen platform's screens as they are configured (ctest runs it on a small screen, on a
// wide one with a second small screen beside it, on screens scaled to 150 % and 200 %, and
// beside a second screen at 200 %).
#include "MainWindowFixture.h"

#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/ScreenPlacement.h"

#include "widgets/platform/KWizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <optional>

// Readable rectangles in the failure messages.
static std::ostream& operator<<(std::ostream& os, const QRect& r) {
    return os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// The main window's place and the field window's, as the windows are made.
constexpr QPoint MainPlace(395, 165);
constexpr QPoint FieldPlace(667, 23);

} // namespace

TEST(ScreenPlacement, MovesAFrameIntoTheAreaByAsLittleAsNeeded) {
    struct Case {
        const char* name;
        QRect frame, area, expected;
    };
    const Case cases[] = {
        {"inside", {395, 165, 560, 526}, {0, 0, 1600, 1000}, {395, 165, 560, 526}},
        {"below", {395, 165, 558, 524}, {0, 0, 1067, 667}, {395, 143, 558, 524}},
        {"right", {667, 23, 583, 501}, {0, 0, 800, 800}, {217, 23, 583, 501}},
        {"left of a panel", {10, 10, 300, 200}, {48, 0, 1000, 700}, {48, 10, 300, 200}},
        // Larger than the area: its title bar stays in reach.
        {"larger", {100, 100, 900, 900}, {0, 30, 800, 770}, {0, 30, 900, 900}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(movedInto(c.frame, c.area), c.expected) << c.name;
}

TEST(ScreenPlacement, AResizableFrameBecomesNoLargerThanTheAreaDownToItsMinimum) {
    const QRect area(0, 0, 800, 500);
    EXPECT_EQ(fittedInto({667, 23, 583, 501}, area, {534, 154}), QRect(217, 0, 583, 500));
    EXPECT_EQ(fittedInto({100, 50, 900, 300}, area, {534, 154}), QRect(0, 50, 800, 300));
    // Its minimum wins; then it keeps to the top left corner.
    EXPECT_EQ(fittedInto({100, 50, 900, 600}, QRect(0, 0, 400, 100), {534, 154}),
              QRect(0, 0, 534, 154));
}

TEST(ScreenPlacement, BesideAnotherFrameRightElseLeftAtItsOwnTop) {
    const QRect area(0, 0, 1600, 1000);
    const QRect frame(667, 23, 583, 501);
    EXPECT_EQ(besideOf(frame, {395, 165, 560, 526}, area), QRect(955, 23, 583, 501));
    EXPECT_EQ(besideOf(frame, {900, 165, 560, 526}, area), QRect(317, 23, 583, 501));
    EXPECT_EQ(besideOf(frame, {500, 165, 560, 526}, area), std::nullopt);
    // Its top is brought into the area first.
    EXPECT_EQ(besideOf({667, 700, 583, 501}, {395, 165, 560, 526}, area),
              QRect(955, 499, 583, 501));
}

TEST(ScreenPlacement, LeavesRoomBesideByTheShorterMove) {
    struct Case {
        const char* name;
        QRect frame;
        int area;
        int expectedX;
    };
    const Case cases[] = {
        {"room on the right already", {395, 165, 560, 526}, 1600, 395},
        {"room on the left already", {700, 165, 560, 526}, 1300, 700},
        {"moved left", {395, 165, 560, 526}, 1366, 223},
        {"moved right", {340, 165, 560, 526}, 1200, 583},
        {"too narrow for both", {395, 165, 560, 526}, 1100, 395},
    };
    for (const Case& c : cases) {
        const QRect area(0, 0, c.area, 768);
        const QRect moved = leavingRoomBeside(c.frame, 583, area);
        EXPECT_EQ(moved, c.frame.translated(c.expectedX - c.frame.x(), 0)) << c.name;
        EXPECT_TRUE(area.contains(moved)) << c.name;
    }
}

class WindowPlaces : public MainWindowTest {
protected:
    void showFieldWindow() {
        goToPage(5);
        click(form->btCrossField);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(CrossFieldForm));
    }

    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Waits until the window system has moved the window and the keeper has had its turn.
    static bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, 2000);
    }
};

TEST_F(WindowPlaces, EachWindowWhollyOnTheScreenAtItsOwnPlaceWhereThatFits) {
    ASSERT_NO_FATAL_FAILURE(showFieldWindow());
    const QRect main = windowFrame(form);
    const QRect field = windowFrame(CrossFieldForm);
    SCOPED_TRACE(::testing::Message()
                 << "area " << area() << ", main " << main << ", field " << field);
    EXPECT_TRUE(area().contains(main));
    EXPECT_TRUE(area().contains(field));
    // Each coordinate of the main window's place stays where the window fits with it; else the
    // window keeps to the area's edge.
    EXPECT_EQ(main.x(), MainPlace.x() + main.width() <= area().right() + 1
                            ? MainPlace.x()
                            : area().right() + 1 - main.width());
    EXPECT_EQ(main.y(), MainPlace.y() + main.height() <= area().bottom() + 1
                            ? MainPlace.y()
                            : area().bottom() + 1 - main.height());
    // The field window keeps its own top where it fits below it; beside the main window where
    // there is room for both, else at its own place brought onto the screen.
    EXPECT_EQ(field.y(), qMin(FieldPlace.y(), area().bottom() + 1 - field.height()));
    if (main.width() + field.width() <= area().width()) {
        EXPECT_FALSE(main.intersects(field));
    } else {
        EXPECT_EQ(field.x(), qMin(FieldPlace.x(), area().right() + 1 - field.width()));
    }
}

TEST_F(WindowPlaces, AWindowShownAgainKeepsThePlaceTheUserGaveIt) {
    ASSERT_NO_FATAL_FAILURE(showFieldWindow());
    const QPoint place =
        area().topLeft() +
        QPoint(10, qMin(10, area().height() - windowFrame(CrossFieldForm).height()));
    CrossFieldForm->move(place);
    ASSERT_TRUE(waitUntil([&] { return CrossFieldForm->pos() == place; }));
    CrossFieldForm->close();
    click(form->btCrossField);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(CrossFieldForm));
    QTest::qWait(20);
    EXPECT_EQ(CrossFieldForm->pos(), place);
}

// Every button of every page lies within the screen's available area, and Tab reaches it and
// shows it whole: on a screen too small for the window its pages scroll, and the band with the
// wizard's buttons stays in view.
TEST_F(WindowPlaces, EveryButtonOfEveryPageOnTheScreenAndReachable) {
    const QSize own(556, 522);
    const QSize room = area().size() - (windowFrame(form).size() - form->size());
    SCOPED_TRACE(::testing::Message() << "area " << area() << ", main " << windowFrame(form));
    EXPECT_TRUE(area().contains(windowFrame(form)));
    // Its own size where that fits, else as high or as wide as the area allows.
    if (own.boundedTo(room) == own) {
        EXPECT_EQ(form->size(), own);
    }
    if (own.height() > room.height()) {
        EXPECT_EQ(form->height(), room.height());
    }
    if (own.width() > room.width()) {
        EXPECT_EQ(form->width(), room.width());
    }
    for (int index = 0; index < form->KWizard1->pageCount(); ++index) {
        SCOPED_TRACE(index);
        goToPage(index);
        QCoreApplication::processEvents();
        for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(form) || qobject_cast<QScrollBar*>(button->parent()))
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            if (button->isEnabled() && (button->focusPolicy() & Qt::TabFocus)) {
                for (int presses = 0; presses < 40 && QApplication::focusWidget() != button;
                     ++presses)
                    press(Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), button) << "Tab does not reach it";
            } else {
                form->KWizard1->pageArea()->ensureWidgetVisible(button, 0, 0);
            }
            // Shown whole, not cut off by the page area's edge, and on the screen.
            EXPECT_EQ(button->visibleRegion(), QRegion(button->rect()));
            EXPECT_TRUE(area().contains(QRect(button->mapToGlobal(QPoint()), button->size())))
                << QRect(button->mapToGlobal(QPoint()), button->size());
        }
    }
    // The pages scroll only where the window is smaller than its own size.
    const QScrollArea* pages = form->KWizard1->pageArea();
    EXPECT_EQ(pages->verticalScrollBar()->isVisible(), form->height() < own.height());
    EXPECT_EQ(pages->horizontalScrollBar()->isVisible(), form->width() < own.width());
}

// Moved onto another screen so that part of it lies off that screen, a window comes back wholly
// onto it; one that lies across two screens, wholly on them, is left where it is.
TEST_F(WindowPlaces, AWindowOnAnotherScreenIsBroughtWhollyOntoIt) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 ||
        screens.at(0)->devicePixelRatio() != screens.at(1)->devicePixelRatio())
        GTEST_SKIP() << "needs a second screen of the same scale";
    const QRect second = screens.at(1)->availableGeometry();
    ASSERT_NO_FATAL_FAILURE(showFieldWindow());
    for (QWidget* window : {static_cast<QWidget*>(form), static_cast<QWidget*>(CrossFieldForm)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Its middle on the second screen, its right and lower parts off it.
        window->move(second.topLeft() + QPoint(second.width() - 400, second.height() - 250));
        EXPECT_TRUE(waitUntil([&] { return second.contains(windowFrame(window)); }))
            << windowFrame(window);
        // Its right and bottom edges at the screen's edges: it moved no further than needed.
        EXPECT_EQ(windowFrame(window).bottomRight(), second.bottomRight());
    }
    // Across the two screens, within both.
    const QPoint across(second.left() - 300, second.top() + 20);
    CrossFieldForm->move(across);
    ASSERT_TRUE(waitUntil([&] {
        return CrossFieldForm->windowHandle()->screen() != nullptr &&
               CrossFieldForm->pos() == across;
    }));
    QTest::qWait(50);
    EXPECT_EQ(CrossFieldForm->pos(), across);
}

// A screen of another scale leaves a window another room: on a second screen at twice the
// scale the main window is made smaller to lie wholly on it, its pages scrolling above the band,
// and the field window too; back on the first screen the main window takes its own size again.
TEST_F(WindowPlaces, OnAScreenOfAnotherScaleTheWindowsFitAndBackTheMainWindowTakesItsOwnSize) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 ||
        screens.at(0)->devicePixelRatio() == screens.at(1)->devicePixelRatio())
        GTEST_SKIP() << "needs a second screen of another scale";
    ASSERT_NO_FATAL_FAILURE(showFieldWindow());
    const QSize own = form->size();
    const auto onScreen = [&](QWidget* window, int index) {
        // The window's own area: the offscreen platform places its frame, two device pixels
        // wide, a pixel off at a scale of two.
        return window->windowHandle()->screen() == screens.at(index) &&
               screens.at(index)->availableGeometry().contains(window->geometry());
    };
    const QRect second = screens.at(1)->availableGeometry();
    ASSERT_LT(second.height(), own.height());
    for (QWidget* window : {static_cast<QWidget*>(form), static_cast<QWidget*>(CrossFieldForm)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->move(second.topLeft() + QPoint(20, 20));
        EXPECT_TRUE(waitUntil([&] { return onScreen(window, 1); })) << window->geometry();
    }
    EXPECT_LT(form->height(), own.height());
    QCoreApplication::processEvents();
    const QScrollArea* pages = form->KWizard1->pageArea();
    EXPECT_TRUE(pages->verticalScrollBar()->isVisible());
    EXPECT_FALSE(pages->horizontalScrollBar()->isVisible());
    // The band's buttons within the window.
    for (QPushButton* button : {form->KWizard1->BackButton, form->KWizard1->FinishButton,
                                form->KWizard1->CancelButton, form->btCheck})
        EXPECT_EQ(button->visibleRegion(), QRegion(button->rect()));

    form->move(screens.at(0)->availableGeometry().topLeft() + QPoint(20, 20));
    EXPECT_TRUE(waitUntil([&] { return onScreen(form, 0) && form->size() == own; }))
        << form->geometry();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pages->verticalScrollBar()->isVisible());
}
