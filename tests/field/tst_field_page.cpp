// SPDX-License-Identifier: GPL-2.0-or-later
// The field page on the real windows: the placement lists rebuilt on entry, the grid and the
// direction selector, the hint, clearing, the picture loading and the cell counts.
#include "FieldWindowTest.h"
#include "Tables.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/TextEditors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the wizard page and the separate field window together through clicks, typed keys and
// scripted dialog answers, then reads back the placement lists, the window's geometry and the
// stored settings. Tests usually enter with clue and answer texts, load a picture, set the counts
// and place starts in that order, because a load or a count change wipes the starts. An X of -1
// stands for a word without a start, and an LWord of -1 for a word whose length is not known yet.
// Without answers (marking mode) the length comes from a second mark; with them it comes from the
// answer text. Dialog answers are scripted before the action, since the dialogs open inside it.
const QString Fixtures = QStringLiteral(VETROSLOV_FIXTURES "/pictures/");

} // namespace

class FieldPage : public FieldWindowTest {
protected:
    // A white picture of the given size in a temporary folder.
    QString picture(int width, int height) {
        // The size is part of the name, so pictures of different sizes never overwrite each other
        // within a test, and the suffix tells the writer which format to use.
        const QString path = dir.filePath(QStringLiteral("p%1x%2.bmp").arg(width).arg(height));
        QImage image(width, height, QImage::Format_Mono);
        // A new QImage holds uninitialised pixels, so the fill is needed. One-bit pixels are
        // indexes into the colour table, where 1 is white by default.
        image.fill(1);
        // An ASSERT macro would not compile here, because it returns from a void function and this
        // one returns the path.
        EXPECT_TRUE(QImageWriter(path).write(image));
        return path;
    }

    // The pointer may already stand there from an earlier test, and a move to where it stands
    // sends no event: it comes from a neighbouring point.
    void moveMouse(int x, int y) {
        QTest::mouseMove(CrossFieldForm->iCrossWord, QPoint(x + 1, y + 1));
        QTest::mouseMove(CrossFieldForm->iCrossWord, QPoint(x, y));
    }
    // Panels 0 and 1 give the column and the row under the pointer, counted from 1 and with two
    // leading spaces, as in "  X: 3".
    QString panel(int i) const { return CrossFieldForm->sbCrossFieldPanels[i]->text(); }

    // GoogleTest builds a new fixture for each test, so the folder starts empty each time and goes
    // with its files when the test ends.
    QTemporaryDir dir;
};

TEST_F(FieldPage, EntryInMarkingModeRebuildsBothListsEmpty) {
    // The down clues are given as 3, 1, 2 and so on, to show below that the list comes out in the
    // order of the numbers and not in that of the text.
    enter(items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), items({3, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(form->HasAnswers);
    EXPECT_EQ(column(*form->mdCoor_G, columns::Number),
              (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::Number),
              (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The expected list is as long as the table, so this checks that each row has neither start
    // nor length, whatever the number of clues.
    for (MemTable* list : {form->mdCoor_G, form->mdCoor_V}) {
        for (const QString& f : {columns::X, columns::Y, columns::LWord})
            EXPECT_EQ(column(*list, f), QList<int>(list->rowCount(), -1)) << f.toStdString();
    }
    // The header and the label both sit 16 pixels lower than in answer mode (148 against 132, 84
    // against 68), as the subtitle here goes on to mention the cells where the words end.
    EXPECT_EQ(form->KWizardInteriorPage5->headerHeight(), 148);
    EXPECT_EQ(form->Label9->y(), 84);
    EXPECT_TRUE(form->KWizardInteriorPage5->subtitle().endsWith(
        QStringLiteral("слова-ответы, а также клетки, где они заканчиваются")));
    // The grid shows the across list on its first row.
    form->mdCoor_G->first();
    EXPECT_EQ(form->dsCoor->dataSet(), form->mdCoor_G);
    EXPECT_EQ(CrossFieldForm->rgWordType->itemIndex(), 0);
    EXPECT_EQ(form->dxDBGrid1->model()->rowCount(), 12);
    EXPECT_EQ(form->dxDBGrid1->currentIndex().row(), 0);
    // The columns share the grid's width as 55 : 42 : 42 : 55, the last taking what is left.
    QCoreApplication::processEvents();
    // The width is read after the pending events are handled, so that a layout still in the queue
    // cannot change it between this reading and the checks.
    const int width = form->dxDBGrid1->viewport()->width();
    const QList<int> weights{55, 42, 42, 55};
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        // The weights add up to 194 and the division drops the fraction. For a width of 300 the
        // first three columns get 85, 64 and 64, and the last gets the remaining 87 instead of its
        // own share of 85, so no gap is left at the right edge.
        EXPECT_EQ(form->dxDBGrid1->columnWidth(i), width * weights[i] / 194) << i;
        used += form->dxDBGrid1->columnWidth(i);
    }
    EXPECT_EQ(form->dxDBGrid1->columnWidth(3), width - used);
}

TEST_F(FieldPage, EntryInAnswerModeTakesTheLengthsFromTheAnswers) {
    enter(items({1, 2, 12}), items({1}), QStringLiteral("1.Париж 2.Нил, Волга? 12.Ока"),
          QStringLiteral("1. 'Нива' "));
    EXPECT_TRUE(form->HasAnswers);
    // The length is not the raw count of characters: "Нил, Волга?" has eleven characters and eight
    // letters but counts as 9. In the down list the quotes and the outer spaces around "Нива" drop
    // out, which leaves 4.
    EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{5, 9, 3}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::LWord), (QList<int>{4}));
    // The answers supply lengths but no places, so the starts are still to be marked.
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(form->KWizardInteriorPage5->headerHeight(), 132);
    EXPECT_EQ(form->Label9->y(), 68);
    EXPECT_TRUE(form->KWizardInteriorPage5->subtitle().endsWith(QStringLiteral("слова-ответы")));
}

// Back from the field page to mend a clue, and Next again: the words whose clue kept its number
// and its answer's length keep their marks, the others lose them, and the user is told.
TEST_F(FieldPage, BackAndNextAgainKeepTheMarksOfTheCluesThatStayTheSame) {
    prepare(items({1, 2, 3}), items({1}), QStringLiteral("1.Река 2.Нил 3.Ока"),
            QStringLiteral("1.Дон"));
    // One click marks a word in answer mode, and the list then moves on to the next one. The three
    // clicks therefore place the words 1, 2 and 3 in rows 1, 3 and 5 without choosing any of them
    // in the list.
    for (int row : {1, 3, 5})
        clickCell(1, row);
    chooseDirection(1);
    clickCell(10, 1);
    ASSERT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, 1, 1}));
    ASSERT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{10}));
    ASSERT_TRUE(dialogs.calls().isEmpty());

    // Nothing changed: everything stays, and nothing is said.
    click(form->KWizard1->BackButton);
    // In answer mode the page before the field is page 4. Marking mode skips it, as the next test
    // shows.
    ASSERT_EQ(form->KWizard1->activePageIndex(), 4);
    click(form->KWizard1->NextButton);
    ASSERT_EQ(form->KWizard1->activePageIndex(), 5);
    EXPECT_EQ(column(*form->mdCoor_G, columns::Y), (QList<int>{1, 3, 5}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{10}));
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("Вы обошли все поле"));

    // The answer 2 gets longer: its word goes; a new text of the same length keeps its place.
    click(form->KWizard1->BackButton);
    click(form->KWizard1->BackButton);
    ASSERT_EQ(form->KWizard1->activePageIndex(), 3);
    // Against the old answers, 1 goes from 4 letters to 4, 2 from 3 to 4, and 3 from 3 to 3. The
    // clue numbers stay, so the change of length alone decides that word 2 loses its start.
    form->reTextA_G->setText(QStringLiteral("1.Рона 2.Нева 3.Дон"));
    click(form->KWizard1->NextButton);
    click(form->KWizard1->NextButton);
    ASSERT_EQ(form->KWizard1->activePageIndex(), 5);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, -1, 1}));
    EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{4, 4, 3}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{10}));
    // The totals take both directions together: across 1 and 3 and down 1 are kept, across 2 is
    // dropped. The list of numbers names just the direction that lost something.
    EXPECT_EQ(dialogs.informations(),
              QList<QString>{QStringLiteral(
                  "Вопросы или ответы изменились, и отметки этих слов сброшены: по горизонтали — "
                  "2.\r\nОтметок сохранено: 3, сброшено: 1.")});
    // The count covers the whole test, so the first return, where nothing had changed, adds no
    // dialog to it.
    EXPECT_EQ(dialogs.calls().size(), 1);
    // The list stands on the word to mark again.
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 2"));
}

// Marking mode keeps the start and the end of each word whose number stays.
TEST_F(FieldPage, BackAndNextAgainInMarkingModeKeepStartsAndEnds) {
    prepare(items({1, 2}), items({1, 2}));
    // Without answers a word takes two clicks, its first cell and its last, and both ends count:
    // columns 1 to 4 give a length of 4, and columns 1 to 6 give 6.
    clickCell(1, 1);
    clickCell(4, 1);
    clickCell(1, 3);
    clickCell(6, 3);
    chooseDirection(1);
    // Down words are measured along the rows, so rows 1 to 3 give 3. Down 2 is left unmarked on
    // purpose and keeps its -1.
    clickCell(1, 1);
    clickCell(1, 3);
    ASSERT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{4, 6}));
    ASSERT_EQ(column(*form->mdCoor_V, columns::LWord), (QList<int>{3, -1}));

    click(form->KWizard1->BackButton);
    // Back goes from page 5 straight to page 3 here, because marking mode has no use for page 4.
    ASSERT_EQ(form->KWizard1->activePageIndex(), 3);
    click(form->KWizard1->BackButton);
    click(form->KWizard1->BackButton);
    ASSERT_EQ(form->KWizard1->activePageIndex(), 1);
    // Clue 2 gives way to clue 5. Marks are matched by number and not by row, so the new second
    // row must not inherit the length 6 that stood there.
    form->reTextQ_G->setText(items({1, 5}));
    // Three steps lead from page 1 to page 5, since page 4 is skipped on the way forward too.
    for (int i = 0; i < 3; ++i)
        click(form->KWizard1->NextButton);
    ASSERT_EQ(form->KWizard1->activePageIndex(), 5);
    EXPECT_EQ(column(*form->mdCoor_G, columns::Number), (QList<int>{1, 5}));
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, -1}));
    EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{4, -1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::Y), (QList<int>{1, -1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::LWord), (QList<int>{3, -1}));
    // The message names the old number 2, which is no longer in the list. Kept are across 1 and
    // down 1; down 2 had no marks, so it counts neither as kept nor as dropped.
    EXPECT_EQ(dialogs.informations(),
              QList<QString>{QStringLiteral(
                  "Вопросы или ответы изменились, и отметки этих слов сброшены: по горизонтали — "
                  "2.\r\nОтметок сохранено: 2, сброшено: 1.")});
}

TEST_F(FieldPage, FirstLoadingWithoutStoredSizeThenACountChange) {
    enter(items({1, 2}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
    EXPECT_TRUE(CrossFieldForm->isVisible());
    EXPECT_TRUE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(450, 300));
    // With no stored cell size both counts are 1, so the single cell is the whole picture.
    EXPECT_EQ(CrossFieldForm->Geometry.CellWidth, 450);
    EXPECT_EQ(CrossFieldForm->Geometry.CellHeight, 300);
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 1);
    EXPECT_EQ(CrossFieldForm->seCount_G->text(), QStringLiteral("1"));
    EXPECT_EQ(form->edPath->text(),
              QDir::toNativeSeparators(Fixtures + QStringLiteral("grid.gif")));
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 1"));
    // The focus and the active window matter to the user, who can type the column count at once
    // after loading.
    EXPECT_EQ(QApplication::focusWidget(), CrossFieldForm->seCount_G);
    EXPECT_EQ(QApplication::activeWindow(), CrossFieldForm);
    ASSERT_TRUE(settings.value(QStringLiteral("ImageDir")).has_value());
    // The stored folder keeps its forward slashes and the one at the end, while the path box above
    // shows the native separators.
    EXPECT_EQ(settings.value(QStringLiteral("ImageDir"))->text, Fixtures);
    // The dialog started in the folder the store gave: none yet.
    ASSERT_EQ(dialogs.openSettings().size(), 1);
    EXPECT_EQ(dialogs.openSettings()[0].initialDir, QString());

    // The selection lets the typed digits replace the "1"; otherwise they would be added to it.
    CrossFieldForm->seCount_G->selectAll();
    type(QStringLiteral("15"));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 15);
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 30.0);
    // The cells are now 30 wide, so 59 is the last pixel of column 2 and 60 the first of column 3.
    // The row count is still 1, so y = 10 lies in row 1.
    moveMouse(59, 10);
    EXPECT_EQ(panel(0), QStringLiteral("  X: 2"));
    EXPECT_EQ(panel(1), QStringLiteral("  Y: 1"));
    moveMouse(60, 10);
    EXPECT_EQ(panel(0), QStringLiteral("  X: 3"));
    EXPECT_TRUE(panel(2).isEmpty());
}

TEST_F(FieldPage, StoredCellSizeGivesTheCountsWithinTheSpinEditsRange) {
    // The box fields are the stored cell size in pixels; the counts and the cell sizes after them
    // are what the loading should make of it.
    struct Case {
        int width, height, boxWidth, boxHeight;
        int countG, countV;
        double cellWidth, cellHeight;
    };
    // In the first case 305 / 20 gives 15 whole cells. The cell stays at 20 and is not stretched
    // to 305 / 15, so a strip of 5 pixels remains at the right.
    const Case cases[] = {
        {305, 200, 20, 20, 15, 10, 20.0, 20.0},
        // 133 and 200 cells do not fit the spin edits: the counts are 100, and the cells are
        // the picture's hundredth, as a change of the count to 100 makes them.
        {2000, 40, 15, 40, 100, 1, 20.0, 40.0},
        {2000, 3000, 15, 15, 100, 100, 20.0, 30.0},
        // A cell larger than the picture still gives one cell, the whole picture.
        {20, 90, 30, 200, 1, 1, 20.0, 90.0},
        // A stored size below 1 counts as absent.
        {300, 200, 0, -4, 1, 1, 300.0, 200.0},
    };
    enter(items({1, 2}), items({1}));
    // The cases run twice, first without starts and then with a start in each list, so that the
    // absence of a question is tested where there is something to lose.
    for (const bool starts : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " starts " << starts);
            if (starts) {
                placeStart(*form->mdCoor_G, 2, 3, 1);
                placeStart(*form->mdCoor_V, 1, 1, 1);
            }
            // The size has to be stored before the load, which is when the counts are worked out
            // from it.
            settings.putInteger(QStringLiteral("BoxWidth"), c.boxWidth);
            settings.putInteger(QStringLiteral("BoxHeight"), c.boxHeight);
            // Clearing the record makes the check for questions below speak of this load alone.
            dialogs.clear();
            load(picture(c.width, c.height));
            // The loading clears the starts in any case, so there is nothing to ask.
            EXPECT_TRUE(dialogs.questions().isEmpty())
                << dialogs.questions().value(0).toStdString();
            EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1}));
            EXPECT_EQ(column(*form->mdCoor_V, columns::X), QList<int>{-1});
            EXPECT_EQ(CrossFieldForm->Geometry.CountG, c.countG);
            EXPECT_EQ(CrossFieldForm->Geometry.CountV, c.countV);
            EXPECT_EQ(CrossFieldForm->seCount_G->text(), QString::number(c.countG));
            EXPECT_EQ(CrossFieldForm->seCount_V->text(), QString::number(c.countV));
            EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, c.cellWidth);
            EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellHeight, c.cellHeight);
        }
    }
    // The picture's last pixel is in the last column the count shows: 150 cells of 3 became
    // 100 of 4.5.
    settings.putInteger(QStringLiteral("BoxWidth"), 3);
    settings.putInteger(QStringLiteral("BoxHeight"), 40);
    load(picture(450, 40));
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 4.5);
    // 449 / 4.5 is 99.8, so the pixel falls into the cell with index 99, shown as 100.
    moveMouse(449, 0);
    EXPECT_EQ(panel(0), QStringLiteral("  X: 100"));
    settings.putInteger(QStringLiteral("BoxWidth"), 20);
    settings.putInteger(QStringLiteral("BoxHeight"), 20);
    load(picture(305, 200));
    // 302 / 20 is 15.1, which is shown as 16 although the count is 15: the panel reports the strip
    // left over at the right as a further column.
    moveMouse(302, 0);
    EXPECT_EQ(panel(0), QStringLiteral("  X: 16"));
}

TEST_F(FieldPage, OnlyOneStoredDimensionAndACellLargerThanThePicture) {
    enter(items({1}), items({1}));
    settings.putInteger(QStringLiteral("BoxWidth"), 30);
    load(picture(20, 90));
    // 20 / 30 gives no whole cell: one cell, the picture's width.
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
    EXPECT_EQ(CrossFieldForm->seCount_G->text(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 20.0);
    // No height is stored, so the rows are worked out independently of the columns: one row as
    // high as the picture.
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 1);
    EXPECT_EQ(CrossFieldForm->Geometry.CellHeight, 90);
}

TEST_F(FieldPage, CountChangeWithStartsAsksFirst) {
    enter(items({1, 2}), items({1, 2}));
    load(Fixtures + QStringLiteral("grid.gif"));
    // The count is set before any start exists, so this change asks nothing and uses up no
    // scripted answer.
    CrossFieldForm->seCount_V->setValue(10);
    ASSERT_EQ(CrossFieldForm->Geometry.CountV, 10);
    placeStart(*form->mdCoor_V, 2, 3, 4);
    // Cancel has to act just like No: the spin edit goes back to 10, and the geometry and the
    // start stay as they were.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.answer(a);
        CrossFieldForm->seCount_V->setValue(12);
        EXPECT_EQ(CrossFieldForm->seCount_V->text(), QStringLiteral("10"));
        EXPECT_EQ(CrossFieldForm->Geometry.CountV, 10);
        EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{-1, 3}));
    }
    dialogs.answer(Answer::Yes);
    CrossFieldForm->seCount_V->setValue(12);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 12);
    // 300 pixels shared by 12 rows.
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellHeight, 25.0);
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{-1, -1}));
    // One question each for No, Cancel and Yes. Putting the spin edit back to 10 after a refusal
    // must not count as another change, or there would be more than three.
    EXPECT_EQ(dialogs.questions(),
              QList<QString>(3, QStringLiteral("Все введенные координаты начала слов будут "
                                               "удалены. Вы уверены?")));
}

TEST_F(FieldPage, TypingACountAsksOnceAndWaitsOutOfRangeTexts) {
    enter(items({1}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    CrossFieldForm->seCount_G->setValue(15);
    // The start comes after the count of 15, because the change of the count would have removed
    // it.
    placeStart(*form->mdCoor_G, 1, 1, 1);
    CrossFieldForm->seCount_G->setFocus();
    CrossFieldForm->seCount_G->selectAll();
    // One answer is enough for all the keys that follow: the Yes removes the start, and the later
    // keystrokes find nothing left to ask about.
    dialogs.answer(Answer::Yes);
    press(Qt::Key_Delete);
    type(QStringLiteral("25"));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 25);
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 450.0 / 25);
    EXPECT_EQ(dialogs.questions().size(), 1);

    CrossFieldForm->seCount_G->selectAll();
    type(QStringLiteral("150"));
    // "1" and "15" were taken; "150" waits for the spin edit to bring itself into range.
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 15);
    // Leaving the edit is what corrects the text to 100, and the correction reaches the geometry
    // like any other change: 450 / 100 = 4.5.
    CrossFieldForm->seCount_V->setFocus();
    EXPECT_EQ(CrossFieldForm->seCount_G->text(), QStringLiteral("100"));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 100);
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 4.5);
    // A typed 0 never becomes a count.
    CrossFieldForm->seCount_G->setFocus();
    CrossFieldForm->seCount_G->selectAll();
    // The cell width is the picture's width divided by the count, so a zero must not reach the
    // geometry.
    type(QStringLiteral("0"));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 100);
}

TEST_F(FieldPage, SecondPictureClearsTheMarksWithoutAQuestion) {
    enter(items({1, 2}), items({1}), QStringLiteral("1.Река 2.Нил"), QStringLiteral("1.Ока"));
    load(Fixtures + QStringLiteral("grid.gif"));
    // Both lists get a start, so the load has to clear the direction that is not chosen as well.
    placeStart(*form->mdCoor_G, 1, 1, 1);
    placeStart(*form->mdCoor_V, 1, 1, 1);
    load(Fixtures + QStringLiteral("zoo.gif"));
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{-1}));
    // Answer mode keeps the lengths.
    EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{4, 3}));
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(120, 120));
}

TEST_F(FieldPage, APictureThatFailsChangesNothing) {
    enter(items({1}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    // The count of 15 differs from the 1 that a successful load without a stored size would set,
    // so a partly applied load would show.
    CrossFieldForm->seCount_G->setValue(15);
    placeStart(*form->mdCoor_G, 1, 2, 2);
    const QString imageDir = settings.value(QStringLiteral("ImageDir"))->text;
    QFile damaged(dir.filePath(QStringLiteral("damaged.jpg")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The content starts like a JPEG and the name ends in .jpg, so it is the decoding that fails.
    // The space after \xE0 also ends the hex escape, which would otherwise take in any hex digits
    // that followed.
    damaged.write("\xFF\xD8\xFF\xE0 not a picture");
    damaged.close();
    // The record is emptied so that the single error expected below can come from the damaged file
    // alone.
    dialogs.clear();

    load(damaged.fileName());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QDir::toNativeSeparators(damaged.fileName())));
    EXPECT_TRUE(dialogs.reports().isEmpty());
    EXPECT_EQ(form->edPath->text(),
              QDir::toNativeSeparators(Fixtures + QStringLiteral("grid.gif")));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 15);
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(450, 300));
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), QList<int>{2});
    EXPECT_EQ(settings.value(QStringLiteral("ImageDir"))->text, imageDir);
    // Cancelling the dialog writes nothing either.
    const int writes = int(settings.writes().size());
    dialogs.cancelFile();
    click(form->sbOpenImage);
    EXPECT_EQ(settings.writes().size(), writes);
}

TEST_F(FieldPage, CancelledLoadingChangesNothing) {
    enter(items({1}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    placeStart(*form->mdCoor_G, 1, 2, 2);
    EXPECT_EQ(dialogs.progress(), QList<QString>{QStringLiteral("Загрузка изображения…")});
    const QString imageDir = settings.value(QStringLiteral("ImageDir"))->text;
    const int writes = int(settings.writes().size());
    dialogs.clear();

    dialogs.chooseFile(Fixtures + QStringLiteral("zoo.gif"));
    // The loading runs inside the click, so its cancellation must be scripted beforehand, like the
    // choice of the file.
    dialogs.cancelProgress();
    click(form->sbOpenImage);
    // The progress was shown once, so the loading had begun when it was cancelled. Progress is
    // recorded apart from the calls, which is why the next check counts just the open dialog.
    EXPECT_EQ(dialogs.progress().size(), 1);
    // No box: the user knows what they cancelled.
    EXPECT_EQ(dialogs.calls().size(), 1); // the open dialog
    EXPECT_EQ(form->edPath->text(),
              QDir::toNativeSeparators(Fixtures + QStringLiteral("grid.gif")));
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(450, 300));
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), QList<int>{2});
    EXPECT_EQ(settings.value(QStringLiteral("ImageDir"))->text, imageDir);
    EXPECT_EQ(settings.writes().size(), writes);
}

TEST_F(FieldPage, OpenDialogHasTheCaptionFiltersAndStoredFolder) {
    enter(items({1}), items({1}));
    settings.putText(QStringLiteral("ImageDir"), dir.path() + QLatin1Char('/'));
    // Cancelling is enough here: the settings of the dialog are recorded even though no file is
    // chosen.
    dialogs.cancelFile();
    click(form->sbOpenImage);
    ASSERT_EQ(dialogs.openSettings().size(), 1);
    const OpenDialogSettings& s = dialogs.openSettings()[0];
    EXPECT_EQ(s.title, QStringLiteral("Изображение поля кроссворда"));
    EXPECT_EQ(s.initialDir, dir.path() + QLatin1Char('/'));
    // This one stops the test on failure, because the filters are indexed up to 6 below.
    ASSERT_EQ(s.filters.size(), 7);
    EXPECT_EQ(s.filters[0].description,
              QStringLiteral("All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png;*.webp;*.tif;"
                             "*.tiff)"));
    // The first filter takes in more than the others together: *.jpeg, *.ico, *.emf and *.wmf have
    // no entry of their own.
    EXPECT_EQ(s.filters[0].patterns,
              (QStringList{"*.gif", "*.jpg", "*.jpeg", "*.bmp", "*.ico", "*.emf", "*.wmf", "*.png",
                           "*.webp", "*.tif", "*.tiff"}));
    EXPECT_EQ(s.filters[1].description, QStringLiteral("CompuServe GIF Image (*.gif)"));
    EXPECT_EQ(s.filters[2].patterns, QStringList{"*.jpg"});
    EXPECT_EQ(s.filters[3].description, QStringLiteral("Bitmaps (*.bmp)"));
    EXPECT_EQ(s.filters[4].description, QStringLiteral("PNG Image (*.png)"));
    EXPECT_EQ(s.filters[5].patterns, QStringList{"*.webp"});
    EXPECT_EQ(s.filters[6].description, QStringLiteral("TIFF Image (*.tif;*.tiff)"));
    EXPECT_EQ(s.filters[6].patterns, (QStringList{"*.tif", "*.tiff"}));
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
}

TEST_F(FieldPage, ClearingOneDirectionInAnswerMode) {
    enter(items({1, 2}), items({3, 4}), QStringLiteral("1.Река 2.Нил"),
          QStringLiteral("3.Ока 4.Дон"));
    load(Fixtures + QStringLiteral("grid.gif"));
    placeStart(*form->mdCoor_G, 1, 1, 1);
    // The second argument is the clue's number, not its row: clue 4 stands in the second row,
    // hence the -1, 2 below.
    placeStart(*form->mdCoor_V, 4, 2, 2);
    QTest::mouseClick(CrossFieldForm->rgWordType->item(1), Qt::LeftButton);
    EXPECT_EQ(form->dsCoor->dataSet(), form->mdCoor_V);

    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.answer(a);
        click(form->btClear);
        EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{-1, 2}));
    }
    dialogs.answer(Answer::Yes);
    click(form->btClear);
    EXPECT_EQ(dialogs.questions().last(),
              QStringLiteral("Все введенные координаты начала слов-ответов по вертикали будут "
                             "удалены. Вы уверены?"));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{-1, -1}));
    // The lengths belong to the answers and not to the marks, so they outlive the clearing; the
    // across list is not touched at all.
    EXPECT_EQ(column(*form->mdCoor_V, columns::LWord), (QList<int>{3, 3}));
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, -1}));
    // Moving the list makes the hint follow it, so the hint checked next belongs to the first down
    // clue, number 3.
    form->mdCoor_V->first();
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 3"));
}

TEST_F(FieldPage, HintFollowsTheListAndIsLeftAloneBeforeAPicture) {
    enter(items({1, 2}), items({1}));
    form->mdCoor_G->next();
    EXPECT_TRUE(CrossFieldForm->iCrossWord->hint().isEmpty());
    load(Fixtures + QStringLiteral("grid.gif"));
    form->mdCoor_G->first();
    form->mdCoor_G->next();
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 2"));
    // The step past the last row has no next word to name, so the hint says that the round is
    // finished.
    form->mdCoor_G->next();
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("Вы обошли все поле"));
}

TEST_F(FieldPage, HasCoordinatesWithStartsOnlyDown) {
    enter(items({1, 2, 3}), items({1, 2, 3}));
    load(Fixtures + QStringLiteral("grid.gif"));
    // The across list stays without starts, so a search that stopped after it would give the wrong
    // answer.
    placeStart(*form->mdCoor_V, 3, 1, 1);
    // Both lists are put on known rows, because the search goes through them and must leave each
    // where it stood.
    form->mdCoor_G->locate(2);
    form->mdCoor_V->locate(1);
    form->StartX = 4;
    EXPECT_TRUE(form->HasCoordinates());
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
    EXPECT_EQ(form->mdCoor_V->asInteger(columns::Number), 1);
    // Asking has a side effect: a start still waiting for its end is dropped.
    EXPECT_EQ(form->StartX, -1);
    // The selector 2 is also what the field window passes when a count changes.
    form->ClearCoordinates(2);
    EXPECT_FALSE(form->HasCoordinates());
}

TEST_F(FieldPage, ChoosingARowInTheGridMovesTheListAndDropsAPendingStart) {
    enter(items({1, 2, 3}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    // A start is left pending by hand. It must not be completed with the end of another word once
    // the row changes.
    form->StartX = 5;
    const QRect row = form->dxDBGrid1->visualRect(form->dxDBGrid1->model()->index(2, 1));
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the grid
    // around it. Index 2 is the third row, clue 3.
    QTest::mouseClick(form->dxDBGrid1->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 3);
    EXPECT_EQ(form->StartX, -1);
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 3"));
    // The grid follows moves of the list.
    form->mdCoor_G->first();
    EXPECT_EQ(form->dxDBGrid1->currentIndex().row(), 0);
}

// The list is one stop of Tab, whatever its rows; in it the arrows choose the word, and its
// cells take no typing.
TEST_F(FieldPage, TheListIsOneTabStopAndTheArrowsMoveInIt) {
    enter(items({1, 2, 3, 4, 5}), items({1}));
    form->edPath->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->sbOpenImage));
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->dxDBGrid1));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 3);
    press(Qt::Key_Up);
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
    // The digit must neither open an editor nor reach the list, so the five starts are still -1.
    type(QStringLiteral("7"));
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), QList<int>(5, -1));
    // Tab leaves the grid from whichever row is current instead of walking through its cells.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->btCrossField));
    // Qt delivers Shift+Tab as Key_Backtab, so this key is sent and not Key_Tab with Shift.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->dxDBGrid1));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->sbOpenImage));
    // The word chosen stays.
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
}

TEST_F(FieldPage, DeleteInTheGridRemovesTheSelectedPlacement) {
    enter(items({1, 2}), items({1}));
    load(Fixtures + QStringLiteral("grid.gif"));
    placeStart(*form->mdCoor_G, 2, 4, 4);
    // The length is written between edit and post on the current row, so the word has both of its
    // marks before it is deleted.
    form->mdCoor_G->edit();
    form->mdCoor_G->setInteger(columns::LWord, 3);
    form->mdCoor_G->post();
    // Loading leaves the field window active, so the main form must be brought back before its
    // grid can take the key.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    click(form->dxDBGrid1->viewport());
    // Delete acts on the current row, so the test stops here if the click has moved the list off
    // clue 2.
    ASSERT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
    QTest::keyClick(form->dxDBGrid1, Qt::Key_Delete);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1}));
    // In marking mode the length is a mark too, so it goes together with the start.
    EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{-1, -1}));
    EXPECT_TRUE(dialogs.questions().isEmpty());
}

TEST_F(FieldPage, LoadsTheFixturesOfEveryKind) {
    enter(items({1}), items({1}));
    // The sizes are those expected on screen. The EMF file comes out a little larger than the
    // other grids, at 454 by 302.
    const std::pair<const char*, QSize> fixtures[] = {
        {"grid.gif", {450, 300}},         {"grid.jpg", {450, 300}}, {"grid.jpeg", {450, 300}},
        {"grid-rotated.jpg", {300, 450}}, {"grid.bmp", {450, 300}}, {"zoo.ico", {120, 120}},
        {"grid.emf", {454, 302}},         {"grid.wmf", {450, 300}},
    };
    for (const auto& [name, size] : fixtures) {
        SCOPED_TRACE(name);
        load(Fixtures + QLatin1String(name));
        EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
        EXPECT_EQ(CrossFieldForm->iCrossWord->size(), size);
        // No cell size is stored, so the one cell is as wide as the picture, whatever its format.
        EXPECT_EQ(CrossFieldForm->Geometry.CellWidth, size.width());
        dialogs.clear();
    }
    // The grid's lines are where they were drawn: black on the first column, white inside.
    load(Fixtures + QStringLiteral("grid.wmf"));
    const QImage& image = CrossFieldForm->iCrossWord->picture();
    // The two points lie on the left border and inside a cell. Limits instead of exact values
    // leave room for smoothing when the metafile is drawn.
    EXPECT_LT(qGray(image.pixel(0, 150)), 100);
    EXPECT_GT(qGray(image.pixel(15, 15)), 200);
}

TEST_F(FieldPage, DamagedAndEmptyFilesOfEveryKindChangeNothing) {
    enter(items({1}), items({1}));
    load(Fixtures + QStringLiteral("zoo.gif"));
    // A count of 4 differs from the 1 that a load would set here, so a failed load that touched
    // the counts would be noticed.
    CrossFieldForm->seCount_G->setValue(4);
    const QString imageDir = settings.value(QStringLiteral("ImageDir"))->text;
    for (const char* name :
         {"grid.gif", "grid.jpg", "grid.bmp", "zoo.ico", "grid.emf", "grid.wmf"}) {
        QFile source(Fixtures + QLatin1String(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const QString suffix = QFileInfo(source.fileName()).suffix();
        // Each kind is tried empty and cut in half. The half still has its proper beginning, so a
        // reader may recognise the format and fail later, in the data.
        for (const QByteArray& content : {QByteArray(), bytes.left(bytes.size() / 2)}) {
            SCOPED_TRACE(testing::Message() << name << " " << content.size());
            // The suffix is kept so that the file is still offered as its own kind, and the size
            // in the name keeps the contents apart.
            const QString path =
                dir.filePath(QStringLiteral("bad%1.").arg(content.size()) + suffix);
            QFile bad(path);
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
            bad.write(content);
            bad.close();
            dialogs.clear();
            load(path);
            // The record was cleared before the load, so a failure must give exactly one box, not
            // one for each reader tried.
            ASSERT_EQ(dialogs.errors().size(), 1);
            EXPECT_TRUE(dialogs.errors()[0].contains(QDir::toNativeSeparators(path)));
            EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(120, 120));
            EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
            EXPECT_EQ(form->edPath->text(),
                      QDir::toNativeSeparators(Fixtures + QStringLiteral("zoo.gif")));
            EXPECT_EQ(settings.value(QStringLiteral("ImageDir"))->text, imageDir);
        }
    }
    EXPECT_TRUE(form->isVisible());
}
