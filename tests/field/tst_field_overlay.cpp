// SPDX-License-Identifier: GPL-2.0-or-later
// The marks drawn over the picture of the real field window, read back from the window: the
// placed words of both directions, the selected word, the pending start, the cell lines, the
// check box that hides them, and a new picture.
#include "FieldWindowTest.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/TextEditors.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

bool bluish(QColor c) {
    return c.blue() > c.red() + 25;
}
bool orange(QColor c) {
    return c.red() > c.blue() + 25;
}
bool greenish(QColor c) {
    return c.green() > c.red() + 40 && c.green() > c.blue() + 20;
}

} // namespace

class FieldOverlay : public FieldWindowTest {
protected:
    // Chooses a row of the grid on the field page with the mouse, as the user does.
    void chooseGridRow(int row) {
        TDBGrid* grid = form->dxDBGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(FieldOverlay, PlacedWordsOfBothDirectionsTheChosenOneStronger) {
    prepare(items({1, 2}), items({1, 2}));
    const QImage before = onScreen();
    EXPECT_TRUE(CrossFieldForm->cbShowMarks->isChecked());
    // Marking mode: across 1 over (2,2)-(5,2), down 1 over (10,4)-(10,7).
    clickCell(2, 2);
    clickCell(5, 2);
    chooseDirection(1);
    clickCell(10, 4);
    clickCell(10, 7);
    ASSERT_TRUE(dialogs.calls().isEmpty());

    const QPoint acrossCell = middle(4, 2);
    const QPoint downCell = middle(10, 6);
    const QPoint freeCell = middle(7, 8);
    const QImage base = bare();
    QImage shown = onScreen();
    EXPECT_TRUE(bluish(pixel(shown, acrossCell)))
        << ::testing::PrintToString(pixel(shown, acrossCell));
    EXPECT_TRUE(orange(pixel(shown, downCell))) << ::testing::PrintToString(pixel(shown, downCell));
    EXPECT_EQ(pixel(shown, freeCell), pixel(base, freeCell));
    EXPECT_EQ(pixel(before, acrossCell), pixel(base, acrossCell));
    // Down is chosen: its band stands out more.
    const int downStrong = distance(pixel(shown, downCell), pixel(base, downCell));
    const int acrossWeak = distance(pixel(shown, acrossCell), pixel(base, acrossCell));
    EXPECT_GT(downStrong, acrossWeak * 3 / 2);

    chooseDirection(0);
    shown = onScreen();
    EXPECT_TRUE(bluish(pixel(shown, acrossCell)));
    EXPECT_TRUE(orange(pixel(shown, downCell)));
    const int acrossStrong = distance(pixel(shown, acrossCell), pixel(base, acrossCell));
    const int downWeak = distance(pixel(shown, downCell), pixel(base, downCell));
    EXPECT_GT(acrossStrong, downWeak * 3 / 2);
    EXPECT_GT(acrossStrong, acrossWeak);
    EXPECT_LT(downWeak, downStrong);
    // Every cell of a word is covered, and nothing beyond it.
    for (int column : {2, 3, 5})
        EXPECT_TRUE(bluish(pixel(shown, middle(column, 2, 8, 8)))) << column;
    for (int column : {1, 6})
        EXPECT_EQ(pixel(shown, middle(column, 2)), pixel(base, middle(column, 2))) << column;
    for (int row : {3, 8})
        EXPECT_EQ(pixel(shown, middle(10, row)), pixel(base, middle(10, row))) << row;
}

TEST_F(FieldOverlay, TheWordOfTheGridsCurrentRowIsOutlined) {
    prepare(items({1, 2, 3}), items({1}), QStringLiteral("1.Сова 2.Мул 3.Лось"),
            QStringLiteral("1.Ока"));
    // Answer mode: 1 over columns 1-4 of row 1, 2 over columns 1-3 of row 3; 3 is current.
    clickCell(1, 1);
    clickCell(1, 3);
    ASSERT_EQ(form->mdCoor_G->asInteger(columns::Number), 3);

    // The inner right edge of a word against a point inside its band.
    const auto outlined = [](const QImage& shown, int lastColumn, int row) {
        const QPoint edge(int(lastColumn * CrossFieldForm->Geometry.CellWidth) - 1,
                          middle(1, row).y());
        const QPoint inside(int(lastColumn * CrossFieldForm->Geometry.CellWidth) - 8,
                            middle(1, row).y());
        return pixel(shown, edge) != pixel(shown, inside);
    };
    QImage shown = onScreen();
    EXPECT_FALSE(outlined(shown, 4, 1));
    EXPECT_FALSE(outlined(shown, 3, 3));

    chooseGridRow(0);
    ASSERT_EQ(form->mdCoor_G->asInteger(columns::Number), 1);
    shown = onScreen();
    EXPECT_TRUE(outlined(shown, 4, 1));
    EXPECT_FALSE(outlined(shown, 3, 3));
    // Inside the word the outline is two pixels wide, and it stays within the word's cells.
    EXPECT_EQ(pixel(shown, QPoint(118, 15)), pixel(shown, QPoint(119, 15)));
    EXPECT_EQ(pixel(shown, QPoint(121, 15)), pixel(bare(), QPoint(121, 15)));

    chooseGridRow(1);
    shown = onScreen();
    EXPECT_FALSE(outlined(shown, 4, 1));
    EXPECT_TRUE(outlined(shown, 3, 3));

    // The current row of the list not shown in the grid is not outlined.
    chooseDirection(1);
    shown = onScreen();
    EXPECT_FALSE(outlined(shown, 4, 1));
    EXPECT_FALSE(outlined(shown, 3, 3));
}

TEST_F(FieldOverlay, RemovedPlacementsDisappearAtOnce) {
    prepare(items({1, 2, 3}), items({1}));
    clickCell(2, 2);
    clickCell(5, 2);
    clickCell(2, 6);
    clickCell(5, 6);
    const QImage base = bare();
    ASSERT_TRUE(bluish(pixel(onScreen(), middle(4, 2))));
    ASSERT_TRUE(bluish(pixel(onScreen(), middle(4, 6))));

    // Del in the grid removes the selected word's placement without moving the list.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    chooseGridRow(0);
    ASSERT_TRUE(bluish(pixel(onScreen(), middle(4, 2))));
    QTest::keyClick(form->dxDBGrid1, Qt::Key_Delete);
    QImage shown = onScreen();
    EXPECT_EQ(pixel(shown, middle(4, 2)), pixel(base, middle(4, 2)));
    EXPECT_TRUE(bluish(pixel(shown, middle(4, 6))));

    dialogs.answer(Answer::Yes);
    click(form->btClear);
    shown = onScreen();
    EXPECT_EQ(pixel(shown, middle(4, 6)), pixel(base, middle(4, 6)));
}

TEST_F(FieldOverlay, ThePendingStartIsMarkedUntilTheSecondClick) {
    prepare(items({1, 2}), items({1}));
    const QImage base = bare();
    const QPoint start = middle(6, 6, 5, 5);

    clickCell(6, 6);
    ASSERT_EQ(form->StartX, 6);
    EXPECT_TRUE(greenish(pixel(onScreen(), start)));
    clickCell(8, 6);
    ASSERT_EQ(form->StartX, -1);
    QColor c = pixel(onScreen(), start);
    EXPECT_FALSE(greenish(c));
    EXPECT_TRUE(bluish(c)) << "the start cell is now part of the word";

    // Whatever drops the start clears its mark: a direction switch, another row in the grid.
    clickCell(3, 9);
    EXPECT_TRUE(greenish(pixel(onScreen(), middle(3, 9))));
    chooseDirection(1);
    EXPECT_EQ(pixel(onScreen(), middle(3, 9)), pixel(base, middle(3, 9)));
    chooseDirection(0);
    clickCell(3, 9);
    EXPECT_TRUE(greenish(pixel(onScreen(), middle(3, 9))));
    chooseGridRow(0);
    EXPECT_EQ(form->StartX, -1);
    EXPECT_EQ(pixel(onScreen(), middle(3, 9)), pixel(base, middle(3, 9)));
}

TEST_F(FieldOverlay, TheCheckBoxHidesAndShowsTheMarks) {
    prepare(items({1, 2}), items({1}));
    clickCell(2, 2);
    clickCell(5, 2);
    clickCell(3, 4); // pending
    const QImage marked = onScreen();
    ASSERT_NE(marked, bare());

    QTest::mouseClick(CrossFieldForm->cbShowMarks, Qt::LeftButton);
    EXPECT_FALSE(CrossFieldForm->cbShowMarks->isChecked());
    EXPECT_EQ(onScreen(), bare());
    // Hidden marks still follow the work; clicks on the picture go on as before.
    clickCell(5, 4);
    EXPECT_EQ(form->StartX, -1);
    EXPECT_EQ(onScreen(), bare());

    QTest::mouseClick(CrossFieldForm->cbShowMarks, Qt::LeftButton);
    const QImage shown = onScreen();
    EXPECT_TRUE(bluish(pixel(shown, middle(4, 2))));
    EXPECT_TRUE(bluish(pixel(shown, middle(4, 4)))) << "the word placed while hidden";
}

TEST_F(FieldOverlay, ACountChangeMovesTheCellLines) {
    struct Case {
        const char* name;
        TSpinEdit* (*spin)();
        QString typed;
        QPoint oldLine; // on a line of 30 px cells (the picture's own line, black)
        QPoint newLine; // on a line of the new count, in a white cell of the picture
    };
    const Case cases[] = {
        {"across 10", [] { return CrossFieldForm->seCount_G; }, QStringLiteral("10"),
         QPoint(30, 15), QPoint(45, 15)},
        {"down 4", [] { return CrossFieldForm->seCount_V; }, QStringLiteral("4"), QPoint(15, 30),
         QPoint(15, 75)},
    };
    prepare(items({1}), items({1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage base = bare();
        QImage shown = onScreen();
        EXPECT_NE(pixel(shown, c.oldLine), pixel(base, c.oldLine));
        EXPECT_EQ(pixel(shown, c.newLine), pixel(base, c.newLine));

        TSpinEdit* spin = c.spin();
        spin->setFocus();
        spin->selectAll();
        type(c.typed);
        ASSERT_EQ(spin->value(), c.typed.toInt());
        shown = onScreen();
        EXPECT_EQ(pixel(shown, c.oldLine), pixel(base, c.oldLine));
        EXPECT_NE(pixel(shown, c.newLine), pixel(base, c.newLine));
        // Light: a white cell under a line stays light.
        EXPECT_GT(pixel(shown, c.newLine).lightness(), 160);
    }
}

TEST_F(FieldOverlay, ANewPictureClearsTheBands) {
    prepare(items({1, 2}), items({1}));
    clickCell(2, 2);
    clickCell(5, 2);
    chooseDirection(1);
    clickCell(8, 3);
    clickCell(8, 8);
    chooseDirection(0);
    clickCell(11, 9); // pending
    QImage shown = onScreen();
    ASSERT_TRUE(bluish(pixel(shown, middle(4, 2))));
    ASSERT_TRUE(orange(pixel(shown, middle(8, 5))));
    ASSERT_TRUE(greenish(pixel(shown, middle(11, 9))));

    load(grid());
    ASSERT_EQ(CrossFieldForm->Geometry.CountG, 1);
    shown = onScreen();
    const QImage base = bare();
    // One cell over the whole picture: its lines run along the edges only.
    for (int y = 1; y < base.height() - 1; ++y) {
        for (int x = 1; x < base.width() - 1; ++x) {
            if (shown.pixel(x, y) != base.pixel(x, y))
                FAIL() << "marked at " << x << "," << y;
        }
    }
}

// The two buttons sit in the free parts of the two groups' caption rows, so the band's controls
// keep their places down to the window's smallest width; the check box sits in the status bar.
TEST_F(FieldOverlay, TheNewControlsLeaveTheBandAsItWas) {
    goToPage(5); // makes the field window
    CrossFieldForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(CrossFieldForm));
    for (int width : {CrossFieldForm->minimumWidth(), 579, 900}) {
        SCOPED_TRACE(width);
        CrossFieldForm->resize(width, 300);
        QCoreApplication::processEvents();
        QWidget* band = CrossFieldForm->Panel1;
        EXPECT_EQ(CrossFieldForm->rgWordType->geometry(), QRect(4, 2, 253, 58));
        const QRect group = CrossFieldForm->GroupBox1->geometry();
        EXPECT_EQ(group, QRect(band->width() - 257 - 4, 2, 257, 58));
        const QRect check = CrossFieldForm->btMark->geometry();
        EXPECT_EQ(CrossFieldForm->btMark->parentWidget(), band);
        EXPECT_FALSE(check.intersects(group));
        EXPECT_TRUE(CrossFieldForm->rgWordType->geometry().contains(check));
        EXPECT_GE(check.width(), CrossFieldForm->btMark->sizeHint().width());
        // Both buttons on one line, the caption rows'.
        EXPECT_EQ(check.top(), CrossFieldForm->btDetect->mapTo(band, QPoint()).y());
        EXPECT_EQ(check.height(), CrossFieldForm->btDetect->height());

        QCheckBox* marks = CrossFieldForm->cbShowMarks;
        QStatusBar* status = CrossFieldForm->sbCrossField;
        EXPECT_TRUE(marks->isVisible());
        EXPECT_TRUE(status->isAncestorOf(marks));
        const QRect inStatus(marks->mapTo(status, QPoint()), marks->size());
        EXPECT_TRUE(status->rect().contains(inStatus));
        EXPECT_GE(marks->width(), marks->sizeHint().width());
        for (QLabel* panel : CrossFieldForm->sbCrossFieldPanels)
            EXPECT_FALSE(inStatus.intersects(QRect(panel->mapTo(status, QPoint()), panel->size())));

        // Neither covers a caption or a control of its group.
        QStyleOptionGroupBox option;
        option.initFrom(CrossFieldForm->rgWordType);
        option.text = CrossFieldForm->rgWordType->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect caption =
            CrossFieldForm->style()
                ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                 CrossFieldForm->rgWordType)
                .translated(CrossFieldForm->rgWordType->pos());
        EXPECT_FALSE(check.intersects(caption));
        for (int i = 0; i < 2; ++i) {
            QWidget* item = CrossFieldForm->rgWordType->item(i);
            EXPECT_FALSE(check.intersects(QRect(item->mapTo(band, QPoint()), item->size())));
        }
        QPushButton* button = CrossFieldForm->btDetect;
        option.initFrom(CrossFieldForm->GroupBox1);
        option.text = CrossFieldForm->GroupBox1->title();
        EXPECT_FALSE(button->geometry().intersects(CrossFieldForm->style()->subControlRect(
            QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, CrossFieldForm->GroupBox1)));
        for (QWidget* w :
             std::initializer_list<QWidget*>{CrossFieldForm->Label16, CrossFieldForm->seCount_G,
                                             CrossFieldForm->Label9, CrossFieldForm->seCount_V})
            EXPECT_FALSE(button->geometry().intersects(w->geometry()))
                << w->objectName().toStdString();
        EXPECT_TRUE(QRect(QPoint(), group.size()).contains(button->geometry()));
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
}

TEST_F(FieldOverlay, CellsWhereTheLettersDisagreeAreRed) {
    // Red, not the orange of a down band (whose green stays high).
    const auto red = [](QColor c) {
        return c.red() > 180 && c.green() < 120 && c.blue() < 120;
    };
    // Answer mode: СОВА across from (1,1); the down word from (3,1) crosses its third letter.
    prepare(items({1}), items({1}), QStringLiteral("1.Сова"), QStringLiteral("1.Рысь"));
    clickCell(1, 1);
    chooseDirection(1);
    clickCell(3, 1);
    ASSERT_TRUE(dialogs.calls().isEmpty());
    EXPECT_TRUE(red(pixel(onScreen(), middle(3, 1))))
        << ::testing::PrintToString(pixel(onScreen(), middle(3, 1)));
    EXPECT_FALSE(red(pixel(onScreen(), middle(3, 2))));

    // With ВОЛК as the down answer its В meets the в of СОВА: no conflict, whatever the case.
    form->reTextA_V->setText(QStringLiteral("1.волк"));
    form->CheckAnswers_V();
    CrossFieldForm->iCrossWord->update();
    EXPECT_FALSE(red(pixel(onScreen(), middle(3, 1))));
}
