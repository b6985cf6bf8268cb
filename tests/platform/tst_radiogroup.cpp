// SPDX-License-Identifier: GPL-2.0-or-later
// The radio group: no item until one is chosen, then exactly one; the program's choice is
// silent, the user's change is reported once.
#include "widgets/platform/RadioGroup.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        group = new TRadioGroup(
            QStringLiteral("Выбор"),
            {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")}, 3, &window);
        group->setGeometry(0, 0, 300, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        spy = std::make_unique<QSignalSpy>(group, &TRadioGroup::clicked);
    }

    QList<bool> checked() const {
        QList<bool> states;
        for (int i = 0; i < group->count(); ++i)
            states << group->item(i)->isChecked();
        return states;
    }

    QWidget window;
    TRadioGroup* group = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};
} // namespace

TEST_F(RadioGroup, TheProgramsChoiceIsSilentAndKeepsOneItem) {
    EXPECT_EQ(group->itemIndex(), -1);
    EXPECT_EQ(checked(), (QList<bool>{false, false, false}));
    struct Case {
        int set;
        int index;
        QList<bool> states;
    };
    const Case cases[] = {{1, 1, {false, true, false}},
                          {2, 2, {false, false, true}},
                          {-1, -1, {false, false, false}},
                          {0, 0, {true, false, false}},
                          {7, -1, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        group->setItemIndex(c.set);
        EXPECT_EQ(group->itemIndex(), c.index);
        EXPECT_EQ(checked(), c.states);
    }
    EXPECT_EQ(spy->count(), 0);
}

TEST_F(RadioGroup, TheUsersChangeIsReportedOnceAndOneItemStaysChosen) {
    // From no item chosen the first click chooses one.
    QTest::mouseClick(group->item(2), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), 2);
    EXPECT_EQ(spy->count(), 1);
    QTest::mouseClick(group->item(2), Qt::LeftButton);
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));
    EXPECT_EQ(spy->count(), 1) << "the item already chosen changes nothing";
    // Taking the check off the chosen item, as a toggle does, leaves it chosen.
    group->item(2)->toggle();
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));
    group->item(0)->toggle();
    EXPECT_EQ(checked(), (QList<bool>{true, false, false}));
    EXPECT_EQ(spy->count(), 2);
}
