// SPDX-License-Identifier: GPL-2.0-or-later
// The plan against the numbers printed in the first cells of the words: they choose between
// readings of closed in cells that fit the clues alike, and where they disagree with the grid
// read, the words that depend on it are left to the user.
#include "GridClues.h"
#include "GridRows.h"
#include "logic/field/WordPlan.h"
#include "widgets/field/FieldTexts.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

void PrintTo(const PlannedWord& w, std::ostream* os) {
    *os << (w.direction == Direction::Across ? "across " : "down ") << w.number << " at ("
        << w.start.column << "," << w.start.row << ") " << w.length;
}

void PrintTo(const NumberDisagreement& d, std::ostream* os) {
    *os << "(" << d.cell.column << "," << d.cell.row << ") "
        << (d.numberPrinted ? "number, no start" : "start, no number");
}

namespace {

constexpr Direction A = Direction::Across;
constexpr Direction D = Direction::Down;

// The numbers a printer puts in the grid: in every first cell of a word.
CellGrid<NumberMark> printedAt(const GridCells& drawn) {
    CellGrid<NumberMark> marks(drawn.across(), drawn.down(), NumberMark::NoNumber);
    for (const GridWord& w : gridWords(drawn))
        marks.at(w.start.column - 1, w.start.row - 1) = NumberMark::Number;
    return marks;
}

// Two closed in cells of a freeform grid, (2,2) and (3,2), either of which may be the blank
// one: the clue numbers and the answers' lengths are the same both ways, only the places of
// across 4 and down 2 differ.
const QStringList ringRead = {"####", "####", "####", "   #"};
const QStringList ringLeftBlank = {"####", "# ##", "####", "   #"};
const QStringList ringRightBlank = {"####", "## #", "####", "   #"};

const QStringList classic = {
    "#####", //
    "#.#.#", //
    "#####", //
    "#.#.#", //
    "#####", //
};

struct NumbersCase {
    const char* name;
    QStringList drawn;
    QStringList asRead;
    Numbering numbering;
    bool answers;
    // Changes to the numbers printed at the drawn grid's first cells: 'n' a number, '-' none,
    // '?' not told; any other character leaves the cell as printed.
    QStringList marksChanged;
    QList<int> placedAcross;
    QList<int> placedDown;
    QList<int> undecidedAcross;
    QList<int> undecidedDown;
    QList<int> disagreeingAcross;
    QList<int> disagreeingDown;
    QList<NumberDisagreement> disagreements;
};

const NumbersCase numbersCases[] = {
    {"NumbersChooseTheLeftCell",
     ringLeftBlank,
     ringRead,
     Numbering::Shared,
     false,
     {},
     {1, 4, 5},
     {1, 2, 3},
     {},
     {},
     {},
     {},
     {}},
    {"NumbersChooseTheRightCell",
     ringRightBlank,
     ringRead,
     Numbering::Shared,
     false,
     {},
     {1, 4, 5},
     {1, 2, 3},
     {},
     {},
     {},
     {},
     {}},
    {"NumbersChooseWhereTheLengthsFitBothWays",
     ringRightBlank,
     ringRead,
     Numbering::Shared,
     true,
     {},
     {1, 4, 5},
     {1, 2, 3},
     {},
     {},
     {},
     {},
     {}},
    {"NumbersChooseWithSeparateNumbering",
     ringLeftBlank,
     ringRead,
     Numbering::Separate,
     false,
     {},
     {1, 2, 3},
     {1, 2, 3},
     {},
     {},
     {},
     {},
     {}},
    // The cells that would tell are not told: both readings fit, and what they place
    // differently is left to the user.
    {"UntoldNumbersDecideNothing",
     ringLeftBlank,
     ringRead,
     Numbering::Shared,
     false,
     {" ?? ", "? ? ", "    "},
     {1, 5},
     {1, 3},
     {4},
     {2},
     {},
     {},
     {}},
    // A block read as a letter cell starts two words where nothing is printed: they are no
    // words, the numbers after them follow the picture, and the words through those cells are
    // left to the user.
    {"BlockReadAsALetterCell",
     classic,
     {"#####", "#.#.#", "#####", "#.###", "#####"},
     Numbering::Shared,
     false,
     {},
     {1},
     {1},
     {},
     {},
     {4, 5},
     {2, 3},
     {{{4, 3}, false}, {{3, 4}, false}}},
    // A mark in a cell where no word starts (a stain): the numbering as read fits the clues,
    // the words through that cell are left to the user.
    {"NumberWhereNoWordStarts",
     classic,
     classic,
     Numbering::Shared,
     false,
     {"     ", "     ", "  n  ", "     ", "     "},
     {1, 5},
     {1, 3},
     {},
     {},
     {4},
     {2},
     {{{3, 3}, true}}},
    // Blank paper at the edge read as letter cells: an extra two-cell word without a number,
    // which would move every number after it on.
    {"ExtraWordAtTheEdge",
     {"  ######", "  # #  #", "########", "  #  # #", "  ######"},
     {"  ######", "### #  #", "########", "  #  # #", "  ######"},
     Numbering::Shared,
     false,
     {},
     {6},
     {2, 3, 5},
     {},
     {},
     {1, 4},
     {1},
     {{{1, 2}, false}, {{2, 2}, false}}},
};

void PrintTo(const NumbersCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanWithNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(PlanWithNumbers, PlacesOnlyWhatAgreesWithThePrintedNumbers) {
    const NumbersCase& c = GetParam();
    const GridCells drawn = gridCellsFromRows(c.drawn);
    CellGrid<NumberMark> marks = printedAt(drawn);
    for (int r = 0; r < c.marksChanged.size(); ++r) {
        for (int col = 0; col < c.marksChanged[r].size(); ++col) {
            const QChar ch = c.marksChanged[r][col];
            if (ch == u'n' || ch == u'-' || ch == u'?')
                marks.at(col, r) = ch == u'n'   ? NumberMark::Number
                                   : ch == u'-' ? NumberMark::NoNumber
                                                : NumberMark::Unsure;
        }
    }
    const Clues clues = cluesOf(drawn, c.numbering, c.answers);
    const GridCells asRead = gridCellsFromRows(c.asRead);
    const WordPlan plan = planWords(asRead, clues.across, clues.down, marks);
    // The floor that lets the ways of unclear cells be skipped: exact with blocks, never above.
    const qsizetype floor = fewestDisagreements(asRead, marks);
    if (asRead.holds(CellKind::Block))
        EXPECT_EQ(floor, plan.disagreements.size());
    else
        EXPECT_LE(floor, plan.disagreements.size());

    QList<int> placedAcross, placedDown;
    for (const PlannedWord& w : plan.placements) {
        EXPECT_EQ(w, clues.truth.at({w.direction, w.number}));
        (w.direction == A ? placedAcross : placedDown).append(w.number);
    }
    EXPECT_EQ(placedAcross, c.placedAcross);
    EXPECT_EQ(placedDown, c.placedDown);
    EXPECT_EQ(plan.across.undecided, c.undecidedAcross);
    EXPECT_EQ(plan.down.undecided, c.undecidedDown);
    EXPECT_EQ(plan.across.disagreeing, c.disagreeingAcross);
    EXPECT_EQ(plan.down.disagreeing, c.disagreeingDown);
    EXPECT_EQ(plan.disagreements, c.disagreements);
    EXPECT_EQ(plan.numbering, c.numbering);
    EXPECT_EQ(plan.complete(),
              placedAcross.size() == clues.across.size() && placedDown.size() == clues.down.size());
}

INSTANTIATE_TEST_SUITE_P(Grids, PlanWithNumbers, ::testing::ValuesIn(numbersCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the numbers the ring is read both ways alike and its two words are left undecided;
// an empty grid of marks is no numbers at all.
TEST(PlanWithNumbers, NoNumbersKeepTheRulesOfTheGridAlone) {
    const Clues clues = cluesOf(gridCellsFromRows(ringLeftBlank), Numbering::Shared, false);
    const WordPlan plan = planWords(gridCellsFromRows(ringRead), clues.across, clues.down);
    EXPECT_EQ(plan.across.undecided, QList<int>{4});
    EXPECT_EQ(plan.down.undecided, QList<int>{2});
    const WordPlan empty =
        planWords(gridCellsFromRows(ringRead), clues.across, clues.down, CellGrid<NumberMark>{});
    EXPECT_EQ(empty.placements, plan.placements);
    EXPECT_EQ(empty.across, plan.across);
}

TEST(PlanWithNumbers, ReportNamesTheCellsWhereNumbersAndGridDisagree) {
    const GridCells drawn = gridCellsFromRows(classic);
    CellGrid<NumberMark> marks = printedAt(drawn);
    marks.at(2, 2) = NumberMark::Number;
    const Clues clues = cluesOf(drawn, Numbering::Shared, false);
    const WordPlan plan = planWords(drawn, clues.across, clues.down, marks);
    EXPECT_FALSE(plan.complete());
    EXPECT_EQ(planReport(plan),
              QStringLiteral("Разметка выполнена не полностью.\n\n"
                             "Номера на рисунке не совпадают с прочитанной сеткой в клетках: "
                             "X = 3, Y = 3 (номер, но слово не начинается).\n\n"
                             "По горизонтали:\n"
                             "  слово зависит от этих клеток: 4\n\n"
                             "По вертикали:\n"
                             "  слово зависит от этих клеток: 2\n\n"
                             "Отметьте эти слова вручную."));
}

} // namespace
