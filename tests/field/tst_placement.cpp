// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/Placement.h"

#include <gtest/gtest.h>

#include <ostream>

// Table-driven tests for turning a point or a pair of marked cells into a placed word, or into a
// refusal with its message. Each case struct is one table row: a parameterized test reads it
// through GetParam, calls the function under test and compares the result with the expected fields
// of the same row. The groups follow the path of a word: point to cell, start and end cell to
// length, length to bound and overlap check, verdict to text. The last test chains markedWord and
// checkPlacement. The printer stands outside the unnamed namespace because GoogleTest finds it by
// argument-dependent lookup beside Cell.
void PrintTo(const Cell& cell, std::ostream* os) {
    *os << "(" << cell.column << ", " << cell.row << ")";
}

namespace {

// Makes a failed verdict comparison readable, since GoogleTest has no names for the values of an
// enum class. The switch has no default, so a compiler that warns about unhandled enumerators
// points here when a verdict is added.
const char* verdictName(PlacementVerdict verdict) {
    switch (verdict) {
    case PlacementVerdict::Placed:
        return "Placed";
    case PlacementVerdict::EmptyList:
        return "EmptyList";
    case PlacementVerdict::HeightError:
        return "HeightError";
    case PlacementVerdict::WidthError:
        return "WidthError";
    case PlacementVerdict::NegativeLength:
        return "NegativeLength";
    case PlacementVerdict::OutOfBounds:
        return "OutOfBounds";
    case PlacementVerdict::Overlap:
        return "Overlap";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}

// --- The cell under a point ---------------------------------------------------------------

struct PointCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its instantiation. The same holds for the name fields of the other
    // case structs.
    const char* name;
    double x, y, cellWidth, cellHeight;
    // Columns and rows count from 1, so the point (0, 0) lies in cell (1, 1).
    Cell cell;
};

class CellUnderPoint : public testing::TestWithParam<PointCase> {};

// The expected cell is the whole part of the quotient plus one: x = 59 with a width of 30 gives
// 1.97, cut to 1, hence column 2, while x = 60 gives exactly 2, hence column 3.
TEST_P(CellUnderPoint, TruncatesTheQuotient) {
    const PointCase& c = GetParam();
    EXPECT_EQ(cellAt(c.x, c.y, c.cellWidth, c.cellHeight), c.cell);
}

// The fractional rows sit on both sides of a border: 47.49 / 23.75 is just under 2 and stays in
// column 2, while 47.5 / 23.75 is exactly 2 and opens column 3. A size divided out of a count
// stays unrounded: 299 / (300 / 7) is about 6.98, hence row 7. There is no clamping to a column
// count, as 302 / 20 = 15.1 gives column 16. A zero size must give (1, 1), because 0 / 0 is not a
// number and converting that to int is undefined.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellUnderPoint,
    testing::Values(PointCase{"Origin", 0, 0, 30, 20, {1, 1}},
                    PointCase{"LastPixelOfSecondColumn", 59, 0, 30, 20, {2, 1}},
                    PointCase{"FirstPixelOfThirdColumn", 60, 0, 30, 20, {3, 1}},
                    PointCase{"RowsUseTheCellHeight", 59, 59, 30, 20, {2, 3}},
                    PointCase{"FractionalCellBelowBorder", 47.49, 0, 23.75, 20, {2, 1}},
                    PointCase{"FractionalCellOnBorder", 47.5, 0, 23.75, 20, {3, 1}},
                    PointCase{
                        "ExactQuotientOfCountChange", 449, 299, 450.0 / 15, 300.0 / 7, {15, 7}},
                    PointCase{"BeyondTheCountOfStoredSize", 302, 0, 20, 20, {16, 1}},
                    PointCase{"ZeroCellSizeStaysDefined", 0, 0, 0, 0, {1, 1}}),
    [](const testing::TestParamInfo<PointCase>& info) { return info.param.name; });

// Across takes the column as the place along the word and the row as its line; down swaps the two.
// The cell has unequal coordinates so that a missing swap shows up.
TEST(Placement, ProjectionExchangesRowsAndColumns) {
    const LineCell across = project(Direction::Across, Cell{3, 5});
    EXPECT_EQ(across.along, 3);
    EXPECT_EQ(across.line, 5);
    const LineCell down = project(Direction::Down, Cell{3, 5});
    EXPECT_EQ(down.along, 5);
    EXPECT_EQ(down.line, 3);
}

// --- Marking mode: start and end cell -----------------------------------------------------

struct MarkCase {
    const char* name;
    Direction direction;
    Cell start, end;
    PlacementVerdict verdict;
    int length = 0; // for a placement
};

class MarkedWord : public testing::TestWithParam<MarkCase> {};

// The start cell must come back even with a refusal, whereas the length is compared only for a
// placement, so refusing rows can leave their length at 0.
TEST_P(MarkedWord, GivesLengthOrRefusal) {
    const MarkCase& c = GetParam();
    const PlacementResult result = markedWord(c.direction, c.start, c.end);
    EXPECT_EQ(result.verdict, c.verdict) << verdictName(result.verdict);
    EXPECT_EQ(result.start, c.start);
    if (c.verdict == PlacementVerdict::Placed) {
        EXPECT_EQ(result.length, c.length);
    }
}

constexpr Direction across = Direction::Across;
constexpr Direction down = Direction::Down;
constexpr PlacementVerdict placed = PlacementVerdict::Placed;

// The length counts both end cells: columns 3 to 7 give 7 - 3 + 1 = 5, and equal cells give 1. A
// length of 0, as from column 3 back to 2, is refused as NegativeLength too. Leaving the line is
// checked before the length: (3, 5) to (1, 4) would also have length -1, yet the verdict is
// HeightError.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedWord,
    testing::Values(
        MarkCase{"AcrossFiveCells", across, {3, 5}, {7, 5}, placed, 5},
        MarkCase{"AcrossOneCell", across, {3, 5}, {3, 5}, placed, 1},
        MarkCase{"AcrossEndInOtherRow", across, {3, 5}, {3, 6}, PlacementVerdict::HeightError},
        MarkCase{
            "AcrossEndInOtherRowAndBefore", across, {3, 5}, {1, 4}, PlacementVerdict::HeightError},
        MarkCase{"AcrossNegativeLength", across, {3, 5}, {1, 5}, PlacementVerdict::NegativeLength},
        MarkCase{"AcrossZeroLength", across, {3, 5}, {2, 5}, PlacementVerdict::NegativeLength},
        MarkCase{"DownFiveCells", down, {4, 2}, {4, 6}, placed, 5},
        MarkCase{"DownOneCell", down, {4, 2}, {4, 2}, placed, 1},
        MarkCase{"DownEndInOtherColumn", down, {4, 2}, {5, 6}, PlacementVerdict::WidthError},
        MarkCase{"DownEndInOtherRowSameColumnIsFine", down, {4, 2}, {4, 3}, placed, 2},
        MarkCase{"DownNegativeLength", down, {4, 2}, {4, 0}, PlacementVerdict::NegativeLength},
        MarkCase{"DownZeroLength", down, {4, 2}, {4, 1}, PlacementVerdict::NegativeLength}),
    [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// --- Bound and overlap ---------------------------------------------------------------------

struct CheckCase {
    const char* name;
    Direction direction;
    Cell start;
    int length;
    // An across word is bounded by countG, a down word by countV.
    int countG, countV;
    // The braces of a word give number, column, row and length; {7, 6, 1, 3} is word 7 on columns
    // 6 to 8 of row 1.
    QList<PlacedWord> others; // the other rows of the list, in list order
    PlacementVerdict verdict;
    // Compared in every case, so a verdict other than Overlap must leave it at 0.
    int overlapNumber = 0;
};

class PlacementCheck : public testing::TestWithParam<CheckCase> {};

// Start and length must come back unchanged whatever the verdict, because the caller's values are
// compared for refusals too.
TEST_P(PlacementCheck, PlacesOrRefuses) {
    const CheckCase& c = GetParam();
    const PlacementResult result =
        checkPlacement(c.direction, c.start, c.length, c.countG, c.countV, c.others);
    EXPECT_EQ(result.verdict, c.verdict) << verdictName(result.verdict);
    EXPECT_EQ(result.overlapNumber, c.overlapNumber);
    EXPECT_EQ(result.start, c.start);
    EXPECT_EQ(result.length, c.length);
}

constexpr PlacementVerdict outOfBounds = PlacementVerdict::OutOfBounds;
constexpr PlacementVerdict overlap = PlacementVerdict::Overlap;

// The last cell is start + length - 1 and may equal the count: 6 + 5 - 1 = 10 fits into 10
// columns, 7 + 5 - 1 = 11 does not. Only the coordinate along the word is compared, so an across
// word in row 50 of a field with 10 rows passes. The last row breaks both rules, reaching column
// 12 and covering word 1 on columns 8 and 9, and must report the bound.
INSTANTIATE_TEST_SUITE_P(
    Bound, PlacementCheck,
    testing::Values(
        CheckCase{"AcrossPastLastColumn", across, {7, 1}, 5, 10, 10, {}, outOfBounds},
        CheckCase{"AcrossEndsOnLastColumn", across, {6, 1}, 5, 10, 10, {}, placed},
        CheckCase{"AcrossStartBeyondField", across, {11, 1}, 1, 10, 10, {}, outOfBounds},
        CheckCase{"AcrossRowNotCompared", across, {1, 50}, 3, 10, 10, {}, placed},
        CheckCase{"AcrossUsesCountG", across, {1, 1}, 9, 10, 3, {}, placed},
        CheckCase{"DownPastLastRow", down, {1, 6}, 4, 3, 8, {}, outOfBounds},
        CheckCase{"DownEndsOnLastRow", down, {1, 5}, 4, 3, 8, {}, placed},
        CheckCase{"DownColumnNotCompared", down, {50, 1}, 3, 10, 10, {}, placed},
        CheckCase{"BoundBeforeOverlap", across, {8, 1}, 5, 10, 10, {{1, 8, 1, 2}}, outOfBounds}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// Words collide when they share a cell of the same line; touching is allowed. Against word 1 on
// columns 1 to 4, a start at 4 overlaps and a start at 5 does not. With several collisions the
// first in list order is named, not the nearest: word 9 on columns 8 and 9 comes before word 2 on
// columns 2 and 3. A row lacking its start or its length covers no cells. For down words the line
// is the column, and a word sharing only the row is ignored.
INSTANTIATE_TEST_SUITE_P(
    Overlap, PlacementCheck,
    testing::Values(
        CheckCase{
            "SharesLastCellOfWordBefore", across, {4, 1}, 3, 15, 15, {{1, 1, 1, 4}}, overlap, 1},
        CheckCase{"TouchesWordBefore", across, {5, 1}, 3, 15, 15, {{1, 1, 1, 4}}, placed},
        CheckCase{"FarFromWordAfter", across, {1, 1}, 3, 15, 15, {{7, 6, 1, 3}}, placed},
        CheckCase{"TouchesWordAfter", across, {1, 1}, 5, 15, 15, {{7, 6, 1, 3}}, placed},
        CheckCase{"ReachesWordAfter", across, {1, 1}, 6, 15, 15, {{7, 6, 1, 3}}, overlap, 7},
        CheckCase{"CoversShorterWord", across, {1, 1}, 5, 15, 15, {{2, 3, 1, 1}}, overlap, 2},
        CheckCase{"InsideLongerWord", across, {3, 1}, 1, 15, 15, {{2, 1, 1, 6}}, overlap, 2},
        CheckCase{"SameStart", across, {2, 4}, 2, 15, 15, {{5, 2, 4, 4}}, overlap, 5},
        CheckCase{"OtherRowIgnored", across, {1, 1}, 4, 15, 15, {{1, 1, 2, 4}}, placed},
        CheckCase{
            "BetweenTwoWords", across, {5, 1}, 2, 15, 15, {{1, 1, 1, 4}, {3, 7, 1, 3}}, placed},
        CheckCase{"FirstInListOrderNamed",
                  across,
                  {1, 1},
                  10,
                  15,
                  15,
                  {{1, 1, 2, 3}, {9, 8, 1, 2}, {2, 2, 1, 2}},
                  overlap,
                  9},
        CheckCase{"RowWithoutStartIgnored",
                  across,
                  {1, 1},
                  4,
                  15,
                  15,
                  {{4, std::nullopt, std::nullopt, 5}},
                  placed},
        CheckCase{"PlacedWordWithoutLengthHasNoCells",
                  across,
                  {1, 1},
                  4,
                  15,
                  15,
                  {{4, 2, 1, std::nullopt}},
                  placed},
        // Word 1 is placed again after word 2 of its row was marked; its own row is cleared.
        CheckCase{"ReplacingBeforeLaterWord",
                  across,
                  {1, 1},
                  3,
                  15,
                  15,
                  {{1, std::nullopt, std::nullopt, std::nullopt}, {2, 5, 1, 3}},
                  placed},
        CheckCase{"DownSharesCell", down, {3, 4}, 2, 15, 15, {{1, 3, 1, 4}}, overlap, 1},
        CheckCase{"DownTouchesWordAbove", down, {3, 5}, 2, 15, 15, {{1, 3, 1, 4}}, placed},
        CheckCase{"DownOtherColumnIgnored", down, {4, 2}, 3, 15, 15, {{1, 3, 1, 4}}, placed},
        CheckCase{"DownNotComparedByRow", down, {1, 3}, 2, 15, 15, {{1, 2, 3, 4}}, placed},
        CheckCase{"DownOutOfOrder", down, {2, 1}, 4, 15, 15, {{6, 2, 6, 3}}, placed},
        CheckCase{"DownReachesWordBelow", down, {2, 1}, 6, 15, 15, {{6, 2, 6, 3}}, overlap, 6}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(Placement, FirstOverlapWithoutPlacedWords) {
    // No overlap is an empty optional, both for an empty list and for a row that has a length but
    // no start.
    EXPECT_EQ(firstOverlap(across, {1, 1}, 5, {}), std::nullopt);
    EXPECT_EQ(firstOverlap(down, {1, 1}, 5, {{3, std::nullopt, std::nullopt, 4}}), std::nullopt);
}

// --- Messages ------------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    PlacementVerdict verdict;
    Direction direction;
    int overlapNumber;
    QString text;
};

class PlacementMessage : public testing::TestWithParam<MessageCase> {};

// Only the verdict and the number are set in the result, so the text may depend on these two and
// the direction, not on start or length.
TEST_P(PlacementMessage, IsTheProgramsText) {
    const MessageCase& c = GetParam();
    PlacementResult result;
    result.verdict = c.verdict;
    result.overlapNumber = c.overlapNumber;
    EXPECT_EQ(placementMessage(result, c.direction), c.text);
}

// A placement has an empty text. The direction changes the wording for EmptyList, and the number
// is written into the text for Overlap.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementMessage,
    testing::Values(
        MessageCase{"Placed", placed, across, 0, QString()},
        MessageCase{"EmptyAcross", PlacementVerdict::EmptyList, across, 0,
                    QStringLiteral("Нет выделенной записи в списке координат начала слов-ответов "
                                   "по горизонтали.")},
        MessageCase{"EmptyDown", PlacementVerdict::EmptyList, down, 0,
                    QStringLiteral("Нет выделенной записи в списке координат начала слов-ответов "
                                   "по вертикали.")},
        MessageCase{"Height", PlacementVerdict::HeightError, across, 0,
                    QStringLiteral("Высота слова больше одной клетки.")},
        MessageCase{"Width", PlacementVerdict::WidthError, down, 0,
                    QStringLiteral("Ширина слова больше одной клетки.")},
        MessageCase{"Negative", PlacementVerdict::NegativeLength, down, 0,
                    QStringLiteral("Длина слова отрицательна. Попробуйте указать границы этого "
                                   "слова заново.")},
        MessageCase{"Bounds", outOfBounds, across, 0,
                    QStringLiteral("Слово-ответ выходит за границы поля.")},
        MessageCase{"OverlapOneDigit", overlap, across, 1,
                    QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер 1).")},
        MessageCase{
            "OverlapTwoDigits", overlap, down, 12,
            QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер 12).")}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(Placement, MarkedThenCheckedAcrossWord) {
    // Marking mode end to end: (3, 5) to (7, 5) in a field of 10 by 10 beside word 1 of row 5.
    const PlacementResult marked = markedWord(across, {3, 5}, {7, 5});
    // Stops the test here on a refusal, since the next call takes its start and length from this
    // result.
    ASSERT_TRUE(marked.placed());
    // Word 1 covers columns 1 and 2 and the marked word columns 3 to 7, so they touch without
    // sharing a cell.
    const PlacementResult checked =
        checkPlacement(across, marked.start, marked.length, 10, 10, {{1, 1, 5, 2}});
    EXPECT_TRUE(checked.placed());
    EXPECT_EQ(checked.start, (Cell{3, 5}));
    EXPECT_EQ(checked.length, 5);
}

} // namespace
