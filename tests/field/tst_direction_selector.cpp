// SPDX-License-Identifier: GPL-2.0-or-later
// The direction selector of the field window on the real windows: one direction chosen at a
// time, chosen alike by the mouse, the keyboard and an assistive tool, and the change of
// direction, and only a change, switching the lists and dropping a pending start.
#include "FieldWindowTest.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

enum class Way { Mouse, Space, PressAction, ToggleAction };

const char* name(Way way) {
    switch (way) {
    case Way::Mouse:
        return "mouse";
    case Way::Space:
        return "Space";
    case Way::PressAction:
        return "accessible press";
    case Way::ToggleAction:
        return "accessible toggle";
    }
    return "?";
}

} // namespace

class DirectionSelector : public FieldWindowTest {
protected:
    // Marking mode: three words across, two down numbered 4 and 5.
    void SetUp() override {
        FieldWindowTest::SetUp();
        prepare(items({1, 2, 3}), items({4, 5}));
        ASSERT_EQ(selector()->itemIndex(), 0);
        spy = std::make_unique<QSignalSpy>(selector(), &TRadioGroup::clicked);
    }

    static TRadioGroup* selector() { return CrossFieldForm->rgWordType; }
    static QRadioButton* button(int item) { return selector()->item(item); }
    static QString hint() { return CrossFieldForm->iCrossWord->hint(); }

    // Chooses `item` the given way and waits until the way has done all it does.
    static void choose(int item, Way way) {
        QRadioButton* b = button(item);
        switch (way) {
        case Way::Mouse:
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        case Way::Space:
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus());
            press(Qt::Key_Space);
            break;
        case Way::PressAction:
        case Way::ToggleAction: {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
            ASSERT_NE(iface, nullptr);
            QAccessibleActionInterface* actions = iface->actionInterface();
            ASSERT_NE(actions, nullptr);
            const QString action = way == Way::PressAction
                                       ? QAccessibleActionInterface::pressAction()
                                       : QAccessibleActionInterface::toggleAction();
            actions->doAction(action);
            // A press is an animated click that ends a moment later.
            QTRY_VERIFY(!b->isDown());
            break;
        }
        }
    }

    // The start of a word whose end is awaited.
    void startWord(int column, int row) {
        clickCell(column, row);
        ASSERT_EQ(form->StartX, column);
        ASSERT_TRUE(hint().endsWith(QStringLiteral(" [конец]"))) << hint().toStdString();
    }

    // Exactly `item` is chosen and the grid and the hint show its list.
    void expectChosen(int item) {
        EXPECT_EQ(selector()->itemIndex(), item);
        EXPECT_EQ(button(0)->isChecked(), item == 0);
        EXPECT_EQ(button(1)->isChecked(), item == 1);
        EXPECT_EQ(form->dsCoor->dataSet(), item == 0 ? form->mdCoor_G : form->mdCoor_V);
        EXPECT_EQ(hint(), item == 0 ? QStringLiteral("След. - 1") : QStringLiteral("След. - 4"));
    }

    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(DirectionSelector, EveryWayOfChoosingTheOtherDirectionSwitchesOnce) {
    for (Way way : {Way::Mouse, Way::Space, Way::PressAction, Way::ToggleAction}) {
        SCOPED_TRACE(name(way));
        for (int item : {1, 0}) {
            SCOPED_TRACE(item);
            spy->clear();
            startWord(3, 5);
            choose(item, way);
            expectChosen(item);
            EXPECT_EQ(spy->count(), 1) << "the change runs the reaction once";
            EXPECT_EQ(form->StartX, -1) << "a change of direction drops the pending start";
        }
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(DirectionSelector, ChoosingTheChosenDirectionKeepsThePendingStart) {
    for (Way way : {Way::Mouse, Way::Space, Way::PressAction, Way::ToggleAction}) {
        SCOPED_TRACE(name(way));
        clickCell(3, 5);
        ASSERT_EQ(hint(), QStringLiteral("След. - 1 [конец]"));
        choose(0, way);
        EXPECT_EQ(selector()->itemIndex(), 0);
        EXPECT_FALSE(button(1)->isChecked());
        EXPECT_EQ(spy->count(), 0);
        EXPECT_EQ(form->StartX, 3);
        EXPECT_EQ(form->StartY, 5);
        EXPECT_EQ(hint(), QStringLiteral("След. - 1 [конец]"));
        // Drop the start again for the next way; the word is then still unplaced.
        QTest::mouseClick(button(1), Qt::LeftButton);
        QTest::mouseClick(button(0), Qt::LeftButton);
        spy->clear();
    }
    // The start kept is the one the end click completes.
    clickCell(3, 5);
    choose(0, Way::Mouse);
    clickCell(7, 5);
    MemTable& across = *form->mdCoor_G;
    across.first();
    EXPECT_EQ(across.asInteger(columns::X), 3);
    EXPECT_EQ(across.asInteger(columns::Y), 5);
    EXPECT_EQ(across.asInteger(columns::LWord), 5);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(DirectionSelector, ArrowsGoThroughTheItemsAndChooseTheOneReached) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {0, Qt::Key_Right, 1},
        {0, Qt::Key_Down, 1},
        {1, Qt::Key_Left, 0},
        {1, Qt::Key_Up, 0},
        // Past the last item the first comes again, and the other way round.
        {1, Qt::Key_Right, 0},
        {1, Qt::Key_Down, 0},
        {0, Qt::Key_Left, 1},
        {0, Qt::Key_Up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        choose(c.from, Way::Mouse);
        startWord(3, 5);
        button(c.from)->setFocus(Qt::TabFocusReason);
        spy->clear();
        press(c.key);
        EXPECT_TRUE(button(c.to)->hasFocus());
        expectChosen(c.to);
        EXPECT_EQ(spy->count(), 1);
        EXPECT_EQ(form->StartX, -1);
    }
}

TEST_F(DirectionSelector, OneItemStaysChosenWhenTheChosenOneIsToggledOff) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button(0));
    ASSERT_NE(iface, nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    startWord(3, 5);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(button(0)->isChecked());
    EXPECT_FALSE(button(1)->isChecked());
    EXPECT_TRUE(iface->state().checked);
    EXPECT_EQ(spy->count(), 0);
    EXPECT_EQ(form->StartX, 3);
}
