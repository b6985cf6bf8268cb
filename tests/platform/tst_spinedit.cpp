// SPDX-License-Identifier: GPL-2.0-or-later
// The spin edit reads its text as typed, keeps set values in range, brings itself into range
// when the focus leaves, reports every change of its text, and shows its value to assistive
// tools.
#include "widgets/platform/SpinEdit.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
class SpinEdit : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        spin = new TSpinEdit;
        spin->setRange(1, 100);
        spin->setValue(15);
        other = new QLineEdit;
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
        spy = std::make_unique<QSignalSpy>(spin, &TSpinEdit::changed);
        // Each change records the value as read at that moment.
        recording = QObject::connect(spin, &TSpinEdit::changed, [this] { seen << spin->value(); });
    }

    // The window goes before the records do: a spin edit that loses the focus then must not
    // report into them. Only this connection goes: cutting every connection of the spin edit
    // would also cut the accessibility cache from its destruction, and the next test's spin
    // edit, made at the same address, would get this one's stale interface.
    void TearDown() override { QObject::disconnect(recording); }

    QWidget window;
    TSpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<QSignalSpy> spy;
    QMetaObject::Connection recording;
    QList<int> seen;
};
} // namespace

TEST_F(SpinEdit, TypingReportsEveryTextAndEmptyReadsAsTheLowerBound) {
    QTest::keyClick(spin, Qt::Key_End);
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClicks(spin, QStringLiteral("25"));
    EXPECT_EQ(seen, (QList<int>{1, 1, 2, 25}));
    EXPECT_EQ(spin->value(), 25);
}

TEST_F(SpinEdit, NumberOutOfRangeReadsAsTypedUntilTheFocusLeaves) {
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("150"));
    EXPECT_EQ(spin->value(), 150);
    seen.clear();
    other->setFocus();
    EXPECT_EQ(spin->text(), QStringLiteral("100"));
    EXPECT_EQ(seen, QList<int>{100});
}

TEST_F(SpinEdit, SettingKeepsTheRangeAndReportsOnlyChangedText) {
    struct Case {
        int set;
        QString shown;
        int changes;
    };
    const Case cases[] = {
        {133, "100", 1}, {100, "100", 0}, {0, "1", 1}, {-5, "1", 0}, {42, "42", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        spy->clear();
        spin->setValue(c.set);
        EXPECT_EQ(spin->text(), c.shown);
        EXPECT_EQ(spy->count(), c.changes);
    }
}

TEST_F(SpinEdit, ArrowsStepWithinTheRangeAndOnlyDigitsCanBeTyped) {
    spin->setValue(99);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 100);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 99);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("7x"));
    EXPECT_EQ(spin->text(), QStringLiteral("7"));
}

TEST_F(SpinEdit, AssistiveToolsReadTheValueShownAndTheRange) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(spin);
    ASSERT_NE(iface, nullptr);
    QAccessibleValueInterface* access = iface->valueInterface();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->currentValue().toInt(), 15);
    EXPECT_EQ(access->minimumValue().toInt(), 1);
    EXPECT_EQ(access->maximumValue().toInt(), 100);
    EXPECT_EQ(access->minimumStepSize().toInt(), 1);
    // What the user types is what is read, also before the focus leaves.
    QTest::keyClick(spin, Qt::Key_End);
    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(access->currentValue().toInt(), 1);
    spin->setRange(5, 50);
    EXPECT_EQ(access->minimumValue().toInt(), 5);
    EXPECT_EQ(access->maximumValue().toInt(), 50);
}

TEST_F(SpinEdit, AValueSetByAnAssistiveToolIsShownWithinTheRange) {
    struct Case {
        QVariant set;
        QString shown;
    };
    // Screen readers hand in numbers of any kind, fractions included.
    const Case cases[] = {{20, "20"}, {150, "100"}, {-7, "1"}, {42.0, "42"}, {0, "1"}};
    QAccessibleValueInterface* access =
        QAccessible::queryAccessibleInterface(spin)->valueInterface();
    ASSERT_NE(access, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toString().toStdString());
        spy->clear();
        access->setCurrentValue(c.set);
        EXPECT_EQ(spin->text(), c.shown);
        EXPECT_EQ(access->currentValue().toInt(), c.shown.toInt());
        EXPECT_EQ(spy->count(), 1) << "the change is reported as any other";
    }
}
