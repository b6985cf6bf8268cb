// The spin edit reads its text as typed, keeps set values in range, brings itself into range
// when the focus leaves, and reports every change of its text.
#include "platform/SpinEdit.h"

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
        QObject::connect(spin, &TSpinEdit::changed, [this] { seen << spin->value(); });
    }

    QWidget window;
    TSpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
    std::unique_ptr<QSignalSpy> spy;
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
