// SPDX-License-Identifier: GPL-2.0-or-later
// The placement list operations over plain tables, without a window.
#include "Tables.h"

#include "logic/field/PlacementLists.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"
#include "logic/recognition/Recognition.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the operations that build, clear, query, plan and rebuild the placement list, using two
// in-memory tables. Clues go into one table, fillPlacements derives the list from them, an
// operation changes or reads the list, and the tests read whole columns back, where -1 stands for
// an empty field. The hasAnswers flag separates answer mode, where lengths come from the answers,
// from marking mode, where they come from the marks. The scrolls counter is shared by the tests to
// prove that an operation moves through the list without running the after-scroll reaction.
class PlacementLists : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no rows or counts carry over. The callback
    // is bound last, which keeps the preparation of the tables out of the count. It captures this,
    // which is valid because the fixture owns the list.
    void SetUp() override {
        clues.reset(recognition::newClueTable(nullptr));
        list.reset(recognition::newPlacementTable(nullptr));
        clues->emptyTable();
        list->emptyTable();
        list->bindAfterScroll([this](MemTable*) { ++scrolls; });
    }

    void addClue(int number, const QString& answer) {
        clues->append();
        clues->setInteger(columns::Number, number);
        clues->setString(columns::Answer, answer);
        clues->post();
    }

    // Numbers 1, 2 and 5 with their answers; in answer mode their lengths are 4, 3 and 5.
    void fillThree(bool hasAnswers) {
        // Lets the loops below call this again for another mode without piling up clues.
        clues->emptyTable();
        // The numbers are added out of order, yet the list must come out as 1, 2, 5. Only the
        // letters of the answer count: the number, its dot, the blank and the quotes are left out,
        // so the third clue has length 3.
        addClue(5, QStringLiteral("5.Волга"));
        addClue(1, QStringLiteral("1. Сова"));
        addClue(2, QStringLiteral("2.'Нил'"));
        fillPlacements(*list, *clues, hasAnswers);
    }

    std::unique_ptr<MemTable> clues;
    std::unique_ptr<MemTable> list;
    int scrolls = 0;
};

} // namespace

TEST_F(PlacementLists, FillingInAnswerModeGivesEveryClueItsNumberAndAnswerLength) {
    fillThree(true);
    EXPECT_EQ(column(*list, columns::Number), (QList<int>{1, 2, 5}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{4, 3, 5}));
    EXPECT_EQ(column(*list, columns::X), (QList<int>{-1, -1, -1}));
    // Rows count from 0, so the list stands on number 1.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(scrolls, 0) << "the rebuilding runs no after-scroll reaction";
}

// Without answers a length is unknown until the word is marked, even though these clues carry
// answer texts.
TEST_F(PlacementLists, FillingInMarkingModeLeavesTheLengthsEmpty) {
    fillThree(false);
    EXPECT_EQ(column(*list, columns::Number), (QList<int>{1, 2, 5}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{-1, -1, -1}));
}

TEST_F(PlacementLists, FillingAgainReplacesTheOldRows) {
    fillThree(true);
    // Number 2 gets a start at X = 3, Y = 4, which a plain filling must not carry over; keeping
    // marks is the job of refillPlacements.
    placeStart(*list, 2, 3, 4);
    clues->emptyTable();
    addClue(7, QStringLiteral("7.Ока"));
    fillPlacements(*list, *clues, true);
    EXPECT_EQ(column(*list, columns::Number), QList<int>{7});
    EXPECT_EQ(column(*list, columns::X), QList<int>{-1});
}

TEST_F(PlacementLists, ClearingKeepsTheAnswerLengthsButNotTheMarkedOnes) {
    for (const bool hasAnswers : {true, false}) {
        fillThree(hasAnswers);
        for (int number : {1, 5}) {
            placeStart(*list, number, 2, number);
            // Relies on placeStart leaving the list on the row it has just filled.
            list->edit();
            list->setInteger(columns::LWord, 3);
            list->post();
        }
        clearPlacements(*list, hasAnswers);
        EXPECT_EQ(column(*list, columns::X), (QList<int>{-1, -1, -1})) << hasAnswers;
        EXPECT_EQ(column(*list, columns::Y), (QList<int>{-1, -1, -1})) << hasAnswers;
        // The lengths of numbers 1 and 5 were overwritten with 3 above and number 2 has 3 from its
        // answer. Answer mode therefore keeps what the field holds and does not work it out again
        // from the clue.
        EXPECT_EQ(column(*list, columns::LWord),
                  hasAnswers ? (QList<int>{3, 3, 3}) : (QList<int>{-1, -1, -1}))
            << hasAnswers;
        EXPECT_EQ(list->currentRow(), 0) << hasAnswers;
    }
}

TEST_F(PlacementLists, HasStartLooksAtEveryRowAndComesBackToTheCurrentOne) {
    EXPECT_FALSE(hasStart(*list)) << "an empty list";
    fillThree(true);
    EXPECT_FALSE(hasStart(*list));
    placeStart(*list, 5, 1, 1);
    // The current row has no start of its own; the only one is in the row of number 5, so the
    // answer has to come from a walk over the rows.
    ASSERT_TRUE(list->locate(2));
    EXPECT_TRUE(hasStart(*list));
    EXPECT_EQ(list->asInteger(columns::Number), 2);
}

TEST_F(PlacementLists, RemovingAPlacementTouchesOnlyTheCurrentRow) {
    fillThree(false);
    for (int number : {1, 2}) {
        placeStart(*list, number, number, 1);
        list->edit();
        list->setInteger(columns::LWord, 2);
        list->post();
    }
    // Rows 1 and 2 are both marked, so a removal that reached beyond the current row would show in
    // row 1.
    ASSERT_TRUE(list->locate(2));
    removePlacement(*list, false);
    EXPECT_EQ(column(*list, columns::X), (QList<int>{1, -1, -1}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{2, -1, -1}));
}

TEST_F(PlacementLists, CluesForThePlanningAreTheNumbersAndInAnswerModeTheLengths) {
    for (const bool hasAnswers : {false, true}) {
        SCOPED_TRACE(hasAnswers ? "answer mode" : "marking mode");
        fillThree(hasAnswers);
        // A row other than the first tells returning to the old row apart from merely rewinding.
        list->moveTo(1);
        // Reset after the move, so that only scrolls from placementClues are counted.
        scrolls = 0;
        QList<int> numbers;
        QList<std::optional<int>> lengths;
        for (const ClueEntry& clue : placementClues(*list, hasAnswers)) {
            numbers.append(clue.number);
            lengths.append(clue.answerLength);
        }
        EXPECT_EQ(numbers, (QList<int>{1, 2, 5}));
        // In marking mode each length must be an empty optional, not 0.
        EXPECT_EQ(lengths, hasAnswers ? (QList<std::optional<int>>{4, 3, 5})
                                      : (QList<std::optional<int>>{{}, {}, {}}));
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(scrolls, 0);
    }
}

// The planned words of the list's direction go to the rows of their numbers; the list then
// stands on its first row without a start, or at its end.
TEST_F(PlacementLists, PlannedWordsGoToTheRowsOfTheirNumbers) {
    struct Case {
        const char* name;
        bool hasAnswers;
        QList<PlannedWord> words;
        // Expected columns, in the row order of the numbers 1, 2, 5.
        QList<int> x, y, lword;
        int currentRow;
        bool eof;
    };
    const PlannedWord across1{Direction::Across, 1, {2, 3}, 4};
    const PlannedWord across5{Direction::Across, 5, {1, 6}, 5};
    const PlannedWord down2{Direction::Down, 2, {7, 1}, 3};
    const PlannedWord across2{Direction::Across, 2, {4, 4}, 3};
    // In the first case down2 is passed over because the list is for across words, so row 1,
    // number 2, stays without a start and becomes current. In the second the words come in the
    // order 5, 2, 1 and still find their rows; nothing is left, so the list is at its end while
    // the current row remains the last one, 2. In answer mode number 5 keeps length 5 without a
    // start, and a length alone does not count as placed.
    const Case cases[] = {
        {"marking mode, one left",
         false,
         {across1, down2, across5},
         {2, -1, 1},
         {3, -1, 6},
         {4, -1, 5},
         1,
         false},
        {"marking mode, all",
         false,
         {across5, across2, across1},
         {2, 4, 1},
         {3, 4, 6},
         {4, 3, 5},
         2,
         true},
        {"answer mode keeps the lengths",
         true,
         {across2, across1},
         {2, 4, -1},
         {3, 4, -1},
         {4, 3, 5},
         2,
         false},
        {"nothing of its direction",
         false,
         {down2},
         {-1, -1, -1},
         {-1, -1, -1},
         {-1, -1, -1},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillThree(c.hasAnswers);
        scrolls = 0;
        applyPlannedWords(*list, Direction::Across, c.words, c.hasAnswers);
        EXPECT_EQ(column(*list, columns::X), c.x);
        EXPECT_EQ(column(*list, columns::Y), c.y);
        EXPECT_EQ(column(*list, columns::LWord), c.lword);
        EXPECT_EQ(list->currentRow(), c.currentRow);
        EXPECT_EQ(list->eof(), c.eof);
        EXPECT_EQ(scrolls, 0) << "the caller shows the hint once";
    }
}

// Two clues of one number take the planned words of that number one each, in list order.
TEST_F(PlacementLists, ARepeatedNumberTakesOneWordPerRow) {
    clues->emptyTable();
    addClue(3, QStringLiteral("3.Сова"));
    addClue(3, QStringLiteral("3.Нил"));
    fillPlacements(*list, *clues, false);
    const PlannedWord first{Direction::Down, 3, {1, 1}, 4};
    // One word for two rows of number 3: the first row takes it, the second must not get a copy
    // and becomes the current row.
    applyPlannedWords(*list, Direction::Down, {first}, false);
    EXPECT_EQ(column(*list, columns::X), (QList<int>{1, -1}));
    EXPECT_EQ(list->currentRow(), 1);
}

// Rebuilding after the clues were mended keeps the marks that still fit: per case the clues
// before (numbers and answers), the marks made, the clues after, and what is left.
TEST_F(PlacementLists, RefillingKeepsTheMarksOfUnchangedClues) {
    struct Clue {
        int number;
        QString answer;
    };
    struct Mark {
        // A row index counted from 0 instead of a clue number, since numbers may repeat.
        int row, x, y, lword;
    };
    struct Case {
        const char* name;
        bool answersBefore, answersAfter;
        QList<Clue> before;
        QList<Mark> marks;
        QList<Clue> after;
        // The x values serve for the Y column as well, because each mark has equal coordinates.
        QList<int> x, lword;
        // The count of marks kept, then the clue numbers whose marks were dropped.
        KeptMarks kept;
        int currentRow;
        bool eof;
    };
    // A mark survives if its number still exists and its length fits the new answer; the wording
    // does not matter. Replacing a 4-letter answer by another of 4 letters keeps the mark, while
    // going from 3 to 4 letters drops it and leaves the new length 4 in the row. A mark never
    // moves to another number, even with the same answer text. Without answers afterwards there is
    // nothing to compare, so the marked length stays.
    const Case cases[] = {
        {"nothing changed",
         true,
         true,
         {{1, "1.Сова"}, {2, "2.Нил"}},
         {{0, 1, 1, 4}, {1, 2, 2, 3}},
         {{1, "1.Сова"}, {2, "2.Нил"}},
         {1, 2},
         {4, 3},
         {2, {}},
         1,
         true},
        {"an answer of another length",
         true,
         true,
         {{1, "1.Сова"}, {2, "2.Нил"}, {3, "3.Ока"}},
         {{0, 1, 1, 4}, {1, 2, 2, 3}, {2, 3, 3, 3}},
         {{1, "1.Рысь"}, {2, "2.Нева"}, {3, "3.Дон"}},
         {1, -1, 3},
         {4, 4, 3},
         {2, {2}},
         1,
         false},
        {"a number gone, one new",
         true,
         true,
         {{1, "1.Сова"}, {4, "4.Нил"}},
         {{0, 1, 1, 4}, {1, 2, 2, 3}},
         {{1, "1.Сова"}, {5, "5.Нил"}},
         {1, -1},
         {4, 3},
         {1, {4}},
         1,
         false},
        {"equal numbers pair up in order",
         true,
         true,
         {{3, "3.Сова"}, {3, "3.Нил"}},
         {{0, 1, 1, 4}, {1, 2, 2, 3}},
         {{3, "3.Сова"}, {3, "3.Нева"}},
         {1, -1},
         {4, 4},
         {1, {3}},
         1,
         false},
        {"marking mode keeps start and end",
         false,
         false,
         {{1, ""}, {2, ""}},
         {{1, 2, 2, 6}},
         {{1, ""}, {2, ""}, {3, ""}},
         {-1, 2, -1},
         {-1, 6, -1},
         {1, {}},
         0,
         false},
        {"answers given since: the marked length must be the answer's",
         false,
         true,
         {{1, ""}, {2, ""}},
         {{0, 1, 1, 4}, {1, 2, 2, 5}},
         {{1, "1.Сова"}, {2, "2.Нил"}},
         {1, -1},
         {4, 3},
         {1, {2}},
         1,
         false},
        {"answers taken away: the word keeps its length",
         true,
         false,
         {{1, "1.Сова"}, {2, "2.Нил"}},
         {{1, 2, 2, 3}},
         {{1, ""}, {2, ""}},
         {-1, 2},
         {-1, 3},
         {1, {}},
         0,
         false},
        // An answer-mode row without a start has a length but no mark to keep.
        {"an unmarked row stays unmarked",
         true,
         false,
         {{1, "1.Сова"}},
         {},
         {{1, ""}},
         {-1},
         {-1},
         {0, {}},
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clues->emptyTable();
        for (const Clue& clue : c.before)
            addClue(clue.number, clue.answer);
        fillPlacements(*list, *clues, c.answersBefore);
        for (const Mark& m : c.marks) {
            // Walks by position because locating by number could not tell two clues of number 3
            // apart.
            list->first();
            for (int r = 0; r < m.row; ++r)
                list->next();
            list->edit();
            list->setInteger(columns::X, m.x);
            list->setInteger(columns::Y, m.y);
            list->setInteger(columns::LWord, m.lword);
            list->post();
        }
        // Only the clues are replaced; the list still holds the old marks, which refillPlacements
        // needs to carry over.
        clues->emptyTable();
        for (const Clue& clue : c.after)
            addClue(clue.number, clue.answer);
        // Marking has moved through the list, so the count starts again just before the call under
        // test.
        scrolls = 0;
        EXPECT_EQ(refillPlacements(*list, *clues, c.answersAfter), c.kept);
        EXPECT_EQ(column(*list, columns::X), c.x);
        EXPECT_EQ(column(*list, columns::Y), c.x) << "the marks had Y equal to X";
        EXPECT_EQ(column(*list, columns::LWord), c.lword);
        EXPECT_EQ(list->currentRow(), c.currentRow);
        EXPECT_EQ(list->eof(), c.eof);
        EXPECT_EQ(scrolls, 0) << "the caller shows the hint once";
    }
}
