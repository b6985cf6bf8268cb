// SPDX-License-Identifier: GPL-2.0-or-later
// Clicks on the picture of the real field window: a click acts on the grid shown when its
// button went down, the hint marks a pending start exactly while there is one, and the counts
// are read and set by assistive tools like any other change.
#include "FieldWindowTest.h"
#include "Tables.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

// Drives the field window's picture, its two count boxes and its hint, then compares the across
// table's start columns, the window's Geometry, the hint and the recorded dialogs with what each
// case expects. A question opens while the click or change that causes it is still being handled,
// so its answer is queued beforehand. Lists given with answer texts let a single click place a
// word; without them a word takes two clicks, a start and an end. The cases of a test share one
// window, so each loop first brings back the state it relies on or builds on what the previous
// case left.
const QString DeleteQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");
const QString ReplaceQuestion =
    QStringLiteral("Уже введенные координаты для выделенной строки будут заменены. Вы уверены?");
// Begins with a space because it is appended to the hint as it stands, so the tests can compare
// with the plain hint plus this text.
const QString PendingEnd = QStringLiteral(" [конец]");

} // namespace

class FieldClicks : public FieldWindowTest {
protected:
    // A press and release as the window system delivers them: to the window, which hands them
    // to the control under the pointer, moving the focus first.
    static void clickOnScreen(int column, int row) {
        // The point is mapped to the form because the event goes to the form's window handle. The
        // childAt check makes sure that the picture, and not a control lying over it, is what the
        // click will reach.
        TImage* picture = CrossFieldForm->iCrossWord;
        const QPoint at = picture->mapTo(CrossFieldForm, middle(column, row));
        ASSERT_EQ(CrossFieldForm->childAt(at), picture);
        QTest::mouseClick(CrossFieldForm->windowHandle(), Qt::LeftButton, {}, at);
    }

    static QString hint() { return CrossFieldForm->iCrossWord->hint(); }
};

TEST_F(FieldClicks, AClickThatBringsACountIntoRangePlacesNothing) {
    struct Case {
        const char* name;
        bool placedBefore;           // word 1 placed before the count is typed
        QString typed;               // appended to the count's "15"
        std::optional<Answer> reply; // to the deletion question
        int countAfter;
        // Start column of each across word in list order; -1 stands for a word without a start.
        QList<int> startsAfter;
    };
    // Typing "0" after "15" gives 150, above the maximum of 100, so leaving the box brings it to
    // 100. With a start recorded that change asks first, and a refusal puts 15 back and keeps the
    // start in column 2.
    const Case cases[] = {
        {"no start yet", false, "0", std::nullopt, 100, {-1, -1}},
        {"deletion confirmed", true, "0", Answer::Yes, 100, {-1, -1}},
        {"deletion refused", true, "0", Answer::No, 15, {2, -1}},
        // Leaving a count that needs nothing brought into range: the click counts.
        {"count in range", false, "", std::nullopt, 15, {6, -1}},
    };
    enter(items({1, 2}), items({1}), QStringLiteral("1.Слово 2.Слово"), QStringLiteral("1.Слово"));
    load(grid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSpinEdit* count = CrossFieldForm->seCount_G;
        // The starts left by the previous case go before the counts are set: changing a count
        // while starts are recorded asks about deleting them, and no answer is queued yet.
        form->ClearCoordinates(2);
        count->setValue(15);
        CrossFieldForm->seCount_V->setValue(10);
        ASSERT_EQ(CrossFieldForm->Geometry.CountG, 15);
        if (c.placedBefore)
            clickOnScreen(2, 2);
        const QList<int> before = c.placedBefore ? QList<int>{2, -1} : QList<int>{-1, -1};
        ASSERT_EQ(column(*form->mdCoor_G, columns::X), before);
        dialogs.clear();
        if (c.reply)
            dialogs.answer(*c.reply);

        // The box must hold the focus so that the later click takes it away, which is what brings
        // the count into range. End drops any selection and puts the cursor behind "15", so the
        // typed text is appended instead of replacing it.
        count->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(count->hasFocus());
        press(Qt::Key_End);
        type(c.typed);
        EXPECT_EQ(CrossFieldForm->Geometry.CountG, 15) << "a text out of the range waits";
        // The point is worked out while the grid still has 15 columns, so it aims at a cell of the
        // grid the user sees when pressing.
        clickOnScreen(6, 3);

        EXPECT_EQ(CrossFieldForm->Geometry.CountG, c.countAfter);
        EXPECT_EQ(count->text(), QString::number(c.countAfter));
        // The picture is 450 pixels wide: 100 columns give cells of 4.5 pixels, 15 give 30.
        EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 450.0 / c.countAfter);
        EXPECT_EQ(column(*form->mdCoor_G, columns::X), c.startsAfter);
        EXPECT_EQ(dialogs.questions(), c.reply ? QList<QString>{DeleteQuestion} : QList<QString>{});
        EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();

        // The next click is an ordinary one on the grid now shown.
        const qint32 next = form->mdCoor_G->asInteger(columns::Number);
        clickOnScreen(1, 4);
        ASSERT_TRUE(form->mdCoor_G->locate(next));
        EXPECT_EQ(form->mdCoor_G->asInteger(columns::X), 1);
        EXPECT_EQ(form->mdCoor_G->asInteger(columns::Y), 4);
    }
}

TEST_F(FieldClicks, TheHintMarksTheEndExactlyWhileAStartIsPending) {
    struct Case {
        const char* name;
        QList<QPoint> before; // clicks that place words first
        QPoint start;
        QPoint end;
        std::optional<Answer> reply; // to the replacement question
        QString error;
    };
    // In the overlap case word 1 covers columns 1 to 4 of row 1, and the new word from 4 to 6
    // shares cell 4. The replacement cases place both across words first, so the next start
    // belongs to a word that already has coordinates.
    const Case cases[] = {
        {"end in another row",
         {},
         {3, 5},
         {3, 6},
         std::nullopt,
         QStringLiteral("Высота слова больше одной клетки.")},
        {"end before the start",
         {},
         {3, 5},
         {1, 5},
         std::nullopt,
         QStringLiteral(
             "Длина слова отрицательна. Попробуйте указать границы этого слова заново.")},
        {"overlap",
         {{1, 1}, {4, 1}},
         {4, 1},
         {6, 1},
         std::nullopt,
         QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер 1).")},
        {"replacement refused", {{1, 1}, {2, 1}, {1, 3}, {3, 3}}, {5, 5}, {6, 5}, Answer::No, {}},
        {"replacement confirmed, then refused",
         {{1, 1}, {2, 1}, {1, 3}, {3, 3}},
         {5, 5},
         {5, 6},
         Answer::Yes,
         QStringLiteral("Высота слова больше одной клетки.")},
    };
    prepare(items({1, 2}), items({1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.answer(Answer::Yes);
        // Words of the previous case have to go, since several cases place theirs in the same
        // cells of row 1.
        click(form->btClear);
        for (const QPoint& cell : c.before)
            clickCell(cell.x(), cell.y());
        // Taken after the preparing clicks, because the hint names the word whose turn it is and
        // that changes as words are placed.
        const QString shown = hint();
        ASSERT_FALSE(shown.contains(PendingEnd)) << shown.toStdString();
        dialogs.clear();
        if (c.reply)
            dialogs.answer(*c.reply);

        clickCell(c.start.x(), c.start.y());
        EXPECT_EQ(hint(), shown + PendingEnd);
        clickCell(c.end.x(), c.end.y());
        EXPECT_EQ(dialogs.errors(), c.error.isEmpty() ? QList<QString>{} : QList<QString>{c.error});
        // The start click was already marked as pending even where the answer is No, so the
        // question belongs to the end click.
        EXPECT_EQ(dialogs.questions(),
                  c.reply ? QList<QString>{ReplaceQuestion} : QList<QString>{});
        EXPECT_EQ(form->StartX, -1);
        EXPECT_EQ(hint(), shown) << "no start is pending";
        // The next click starts the word anew, marked once.
        clickCell(c.start.x(), c.start.y());
        EXPECT_EQ(hint(), shown + PendingEnd);
        clickCell(c.start.x(), c.start.y());
    }
}

TEST_F(FieldClicks, AssistiveToolsReadAndSetTheCountsShown) {
    prepare(items({1, 2}), items({1}), QStringLiteral("1.Слово 2.Слово"),
            QStringLiteral("1.Слово"));
    clickCell(2, 2);
    ASSERT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{2, -1}));
    struct Case {
        TSpinEdit* spin;
        // Points into the window's Geometry, so reading it after the change gives the current
        // count and not a copy made with the table.
        int* count;
        int shown;
        int set;
        bool asks; // starts are recorded
    };
    // The order matters: setting the across count deletes the recorded start, so the down count
    // then changes without a question.
    const Case cases[] = {
        {CrossFieldForm->seCount_G, &CrossFieldForm->Geometry.CountG, 15, 20, true},
        {CrossFieldForm->seCount_V, &CrossFieldForm->Geometry.CountV, 10, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spin->objectName().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.spin);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), c.spin->accessibleName());
        QAccessibleValueInterface* access = iface->valueInterface();
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->currentValue().toInt(), c.shown);
        EXPECT_EQ(access->minimumValue().toInt(), 1);
        EXPECT_EQ(access->maximumValue().toInt(), 100);
        dialogs.clear();
        if (c.asks)
            dialogs.answer(Answer::Yes);
        access->setCurrentValue(c.set);
        EXPECT_EQ(c.spin->text(), QString::number(c.set));
        EXPECT_EQ(*c.count, c.set);
        EXPECT_EQ(access->currentValue().toInt(), c.set);
        EXPECT_EQ(dialogs.questions(), c.asks ? QList<QString>{DeleteQuestion} : QList<QString>{});
        // Equal sizes mean that nothing but the expected questions was shown, no error among them.
        EXPECT_EQ(dialogs.calls().size(), dialogs.questions().size());
    }
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 450.0 / 20);
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellHeight, 300.0 / 12);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1}))
        << "the first change deleted them";
    // A click lands in the cell of the grid set that way: pixel 100 is column 5 of 20.
    QTest::mouseClick(CrossFieldForm->iCrossWord, Qt::LeftButton, {}, QPoint(100, 30));
    // Placing word 1 moved the table on, so it is taken back to the first row.
    form->mdCoor_G->first();
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::X), 5);
    // Rows are 300 / 12 = 25 pixels high, so pixel 30 falls in the second.
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Y), 2);
}
