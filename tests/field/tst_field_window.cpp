// SPDX-License-Identifier: GPL-2.0-or-later
// The field window on its own: built with the dialogs and a recording host in place of the main
// form, it takes nothing from anywhere else.
#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "logic/field/Overlay.h"
#include "widgets/field/FieldWindowHost.h"
#include "widgets/field/uCrossField.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"

#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks what the field window asks of its host and what it does with the replies. The host double
// records each click, clearing, drop and planned word in order and answers from plain fields that
// a test sets beforehand. Count changes pass through the question dialog to the clearing, mouse
// events go straight to the host, and the overlay input is put together from the host's marks and
// the window's chosen direction.
struct MouseDown {
    Qt::MouseButton button;
    int x, y;
    friend bool operator==(const MouseDown&, const MouseDown&) = default;
};

class RecordingHost final : public FieldWindowHost {
public:
    void WordTypeClick(QObject*) override { ++directionClicks; }
    void CrossWordMouseDown(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                            int y) override {
        mouseDowns.append({button, x, y});
    }
    // A fixed reply decides whether a count change asks; the recorded clearing does not reset it,
    // unlike real lists.
    bool HasCoordinates() override { return hasCoordinates; }
    void ClearCoordinates(quint8 selector) override { cleared.append(selector); }
    FieldMarks fieldMarks() const override { return marks; }
    void loadDroppedPictures(const QStringList& paths) override { dropped.append(paths); }
    QList<ClueEntry> clueEntries(Direction) const override { return {}; }
    void placePlannedWords(const QList<PlannedWord>& words) override { planned.append(words); }

    bool hasCoordinates = false;
    FieldMarks marks;
    int directionClicks = 0;
    QList<MouseDown> mouseDowns;
    QList<quint8> cleared;
    QList<QStringList> dropped;
    QList<PlannedWord> planned;
};

const QString ClearQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");

} // namespace

class FieldWindow : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<TCrossFieldForm>(dialogs, host); }
    // The window goes first, while the dialogs and the host it was given still exist.
    void TearDown() override { window.reset(); }

    ScriptedDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<TCrossFieldForm> window;
};

TEST_F(FieldWindow, CountChangeWithoutPlacementsClearsWithoutAsking) {
    window->seCount_G->setValue(5);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // The clearing is requested even when there are no placements; just the question is left out.
    EXPECT_EQ(host.cleared, QList<quint8>{2});
    EXPECT_EQ(window->Geometry.CountG, 5);
}

TEST_F(FieldWindow, CountChangeWithPlacementsAsksTheHostsQuestionAndClearsBothOnYes) {
    host.hasCoordinates = true;
    dialogs.answer(Answer::Yes);
    window->seCount_V->setValue(7);
    EXPECT_EQ(dialogs.questions(), QList<QString>{ClearQuestion});
    EXPECT_EQ(host.cleared, QList<quint8>{2});
    EXPECT_EQ(window->Geometry.CountV, 7);
}

TEST_F(FieldWindow, RefusedCountChangeKeepsTheCountAndThePlacements) {
    host.hasCoordinates = true;
    dialogs.answer(Answer::No);
    window->seCount_G->setValue(9);
    EXPECT_EQ(dialogs.questions(), QList<QString>{ClearQuestion});
    EXPECT_TRUE(host.cleared.isEmpty());
    // A new window has one column, and the refusal brings both the geometry and the spin edit back
    // to it.
    EXPECT_EQ(window->Geometry.CountG, 1);
    EXPECT_EQ(window->seCount_G->value(), 1);
}

TEST_F(FieldWindow, OnceActiveItRoutesTheDirectionClickAndTheMouseDownToTheHost) {
    window->show();
    window->activateWindow();
    // The clicks are sent once the window is active, so the routing is tested in that state alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(window->rgWordType->item(1), Qt::LeftButton);
    EXPECT_EQ(host.directionClicks, 1);
    QTest::mouseClick(window->iCrossWord, Qt::RightButton, {}, QPoint(17, 23));
    // The host gets the pixel position within the picture, not a cell.
    EXPECT_EQ(host.mouseDowns, (QList<MouseDown>{{Qt::RightButton, 17, 23}}));
}

TEST_F(FieldWindow, TheMarksTakeTheHostsListsAndConflictsAndTheChosenDirectionsRow) {
    host.marks.across = {PlacedWord{1, 1, 1, 4}};
    // The values are the number, x, y and length, so the second word starts in column 3 and is 4
    // long.
    host.marks.down = {PlacedWord{1, 1, 1, 3}, PlacedWord{2, 3, 1, 4}};
    host.marks.currentRowG = 0;
    host.marks.currentRowV = 1;
    host.marks.conflicts = {Cell{3, 1}};
    window->chooseDirection(Direction::Down);
    // Set after the direction was chosen, yet expected below: the marks are fetched when
    // marksInput is called.
    host.marks.pendingStart = Cell{2, 5};

    const OverlayInput in = window->marksInput();
    ASSERT_EQ(in.across.size(), 1);
    EXPECT_EQ(in.across[0].lword, 4);
    ASSERT_EQ(in.down.size(), 2);
    EXPECT_EQ(in.down[1].x, 3);
    EXPECT_EQ(in.chosen, Direction::Down);
    // The host gives a row for each direction and the window picks one: 1 for down here, 0 for
    // across below.
    EXPECT_EQ(in.currentRow, 1);
    EXPECT_EQ(in.conflicts, QList<Cell>{Cell(3, 1)});
    EXPECT_EQ(in.pendingStart, Cell(2, 5));

    window->chooseDirection(Direction::Across);
    EXPECT_EQ(window->marksInput().currentRow, 0);
    EXPECT_EQ(window->chosenDirection(), Direction::Across);
}
