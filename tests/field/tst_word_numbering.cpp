// SPDX-License-Identifier: GPL-2.0-or-later
// The words of a read grid, their numbers both ways, the plan that places the clues and its
// report, without a picture.
#include "GridRows.h"
#include "logic/field/WordPlan.h"
#include "widgets/field/FieldTexts.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const GridWord& w, std::ostream* os) {
    *os << (w.direction == Direction::Across ? "across" : "down") << " (" << w.start.column << ","
        << w.start.row << ") " << w.length;
}

void PrintTo(const NumberedWord& w, std::ostream* os) {
    *os << w.number << " ";
    PrintTo(w.word, os);
}

void PrintTo(const PlannedWord& w, std::ostream* os) {
    *os << (w.direction == Direction::Across ? "across " : "down ") << w.number << " at ("
        << w.start.column << "," << w.start.row << ") " << w.length;
}

namespace {

constexpr Direction A = Direction::Across;
constexpr Direction D = Direction::Down;

// '#' letter, '.' block, ' ' absent.
const QStringList small = {
    "##.##", //
    "#####", //
    "#.#.#", //
    "###..", //
};

// --- Words -------------------------------------------------------------------------------------

struct WordsCase {
    const char* name;
    QStringList rows;
    QList<GridWord> words;
};

const WordsCase wordsCases[] = {
    {"Classic",
     small,
     {{A, {1, 1}, 2},
      {A, {4, 1}, 2},
      {A, {1, 2}, 5},
      {A, {1, 4}, 3},
      {D, {1, 1}, 4},
      {D, {2, 1}, 2},
      {D, {4, 1}, 2},
      {D, {5, 1}, 3},
      {D, {3, 2}, 3}}},
    // Single letter cells between blocks make no word.
    {"LoneCellsAreNoWords", {"#.#", "...", "#.#"}, {}},
    // Blank paper ends a word like a block does.
    {"Freeform",
     {"  #  ", "#####", "  #  ", "  # #", "  ###"},
     {{A, {1, 2}, 5}, {A, {3, 5}, 3}, {D, {3, 1}, 5}, {D, {5, 4}, 2}}},
    {"Uncertain cells end a word", {"##?##"}, {{A, {1, 1}, 2}, {A, {4, 1}, 2}}},
    {"OneWholeRow", {"####"}, {{A, {1, 1}, 4}}},
};

void PrintTo(const WordsCase& c, std::ostream* os) {
    *os << c.name;
}

class Words : public ::testing::TestWithParam<WordsCase> {};

TEST_P(Words, AreTheRunsOfTwoOrMoreLetterCells) {
    EXPECT_EQ(gridWords(gridCellsFromRows(GetParam().rows)), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Grids, Words, ::testing::ValuesIn(wordsCases), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, ' ');
    return name;
});

// --- Numbering ---------------------------------------------------------------------------------

TEST(Numbering, SharedGivesEveryStartCellTheNextNumber) {
    const QList<NumberedWord> expected = {
        {1, {A, {1, 1}, 2}}, {3, {A, {4, 1}, 2}}, {5, {A, {1, 2}, 5}},
        {7, {A, {1, 4}, 3}}, {1, {D, {1, 1}, 4}}, {2, {D, {2, 1}, 2}},
        {3, {D, {4, 1}, 2}}, {4, {D, {5, 1}, 3}}, {6, {D, {3, 2}, 3}},
    };
    EXPECT_EQ(numberWords(gridWords(gridCellsFromRows(small)), Numbering::Shared), expected);
}

// Down words are numbered by their first cells row by row from the top, left to right.
TEST(Numbering, SeparateNumbersEachDirectionRowByRow) {
    const QList<NumberedWord> expected = {
        {1, {A, {1, 1}, 2}}, {2, {A, {4, 1}, 2}}, {3, {A, {1, 2}, 5}},
        {4, {A, {1, 4}, 3}}, {1, {D, {1, 1}, 4}}, {2, {D, {2, 1}, 2}},
        {3, {D, {4, 1}, 2}}, {4, {D, {5, 1}, 3}}, {5, {D, {3, 2}, 3}},
    };
    EXPECT_EQ(numberWords(gridWords(gridCellsFromRows(small)), Numbering::Separate), expected);
}

// --- The plan ----------------------------------------------------------------------------------

QList<ClueEntry> clues(std::initializer_list<int> numbers) {
    QList<ClueEntry> list;
    for (const int n : numbers)
        list.append({n, std::nullopt});
    return list;
}

QList<ClueEntry> answers(std::initializer_list<std::pair<int, int>> entries) {
    QList<ClueEntry> list;
    for (const auto& [n, length] : entries)
        list.append({n, length});
    return list;
}

TEST(Plan, UsesTheSharedNumberingWhenItMatches) {
    const WordPlan plan =
        planWords(gridCellsFromRows(small), clues({1, 3, 5, 7}), clues({1, 2, 3, 4, 6}));
    EXPECT_EQ(plan.numbering, Numbering::Shared);
    EXPECT_TRUE(plan.complete());
    const QList<PlannedWord> expected = {
        {A, 1, {1, 1}, 2}, {A, 3, {4, 1}, 2}, {A, 5, {1, 2}, 5},
        {A, 7, {1, 4}, 3}, {D, 1, {1, 1}, 4}, {D, 2, {2, 1}, 2},
        {D, 3, {4, 1}, 2}, {D, 4, {5, 1}, 3}, {D, 6, {3, 2}, 3},
    };
    EXPECT_EQ(plan.placements, expected);
    EXPECT_EQ(planReport(plan), QString());
}

TEST(Plan, UsesTheSeparateNumberingWhenItMatches) {
    const WordPlan plan =
        planWords(gridCellsFromRows(small), clues({1, 2, 3, 4}), clues({1, 2, 3, 4, 5}));
    EXPECT_EQ(plan.numbering, Numbering::Separate);
    EXPECT_TRUE(plan.complete());
    ASSERT_EQ(plan.placements.size(), 9);
    EXPECT_EQ(plan.placements[3], (PlannedWord{A, 4, {1, 4}, 3}));
    EXPECT_EQ(plan.placements[8], (PlannedWord{D, 5, {3, 2}, 3}));
}

struct PlanCase {
    const char* name;
    QList<ClueEntry> across;
    QList<ClueEntry> down;
    Numbering numbering;
    int placed;
    DirectionReport acrossReport;
    DirectionReport downReport;
};

const PlanCase planCases[] = {
    // Across 8 has no word; down 6 is missing from the table.
    {"CloserSharedWithDifferences",
     clues({1, 3, 5, 7, 8}),
     clues({1, 2, 3, 4}),
     Numbering::Shared,
     8,
     {{8}, {}, {}, {}, {}},
     {{}, {{6, {D, {3, 2}, 3}}}, {}, {}, {}}},
    {"CloserSeparateWithDifferences",
     clues({1, 2, 3}),
     clues({1, 2, 3, 4, 5}),
     Numbering::Separate,
     8,
     {{}, {{4, {A, {1, 4}, 3}}}, {}, {}, {}},
     {}},
    // Answer mode: a clue whose answer does not fit its word is not placed.
    {"AnswerLengthDisagrees",
     answers({{1, 2}, {3, 2}, {5, 6}, {7, 3}}),
     answers({{1, 4}, {2, 2}, {3, 2}, {4, 3}, {6, 3}}),
     Numbering::Shared,
     8,
     {{}, {}, {{5, 6, 5}}, {}, {}},
     {}},
    {"NoCluesAtAll",
     {},
     {},
     Numbering::Shared,
     0,
     {{},
      {{1, {A, {1, 1}, 2}}, {3, {A, {4, 1}, 2}}, {5, {A, {1, 2}, 5}}, {7, {A, {1, 4}, 3}}},
      {},
      {},
      {}},
     {{},
      {{1, {D, {1, 1}, 4}},
       {2, {D, {2, 1}, 2}},
       {3, {D, {4, 1}, 2}},
       {4, {D, {5, 1}, 3}},
       {6, {D, {3, 2}, 3}}},
      {},
      {},
      {}}},
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanWithDifferences : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanWithDifferences, ReportsWhatItCouldNotPlace) {
    const PlanCase& c = GetParam();
    const WordPlan plan = planWords(gridCellsFromRows(small), c.across, c.down);
    EXPECT_EQ(plan.numbering, c.numbering);
    EXPECT_FALSE(plan.complete());
    EXPECT_EQ(plan.placements.size(), c.placed);
    EXPECT_EQ(plan.across, c.acrossReport);
    EXPECT_EQ(plan.down, c.downReport);
    EXPECT_FALSE(planReport(plan).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanWithDifferences, ::testing::ValuesIn(planCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One across and one down word from the same cell: both numberings give 1 and 1, and nothing
// is ambiguous.
TEST(Plan, BothNumberingsAlikeIsNoAmbiguity) {
    const WordPlan plan = planWords(gridCellsFromRows({"##", "#."}), clues({1}), clues({1}));
    EXPECT_TRUE(plan.complete());
    EXPECT_FALSE(plan.ambiguous);
}

// Shared numbering gives across 1 and 3 and down 2, separate gives across 1 and 2 and down 1.
// Tables of across 1, 3 and down 1 differ from each by two numbers: the plan cannot tell which
// numbering the crossword uses, and says so.
TEST(Plan, EqualDifferencesEitherWayAreReportedAsAmbiguous) {
    const QStringList rows = {
        "##.", //
        "..#", //
        ".##", //
    };
    // Shared: across 1 (1,1), 3 (2,3); down 2 (3,2). Separate: across 1, 2; down 1.
    const WordPlan plan = planWords(gridCellsFromRows(rows), clues({1, 3}), clues({1}));
    EXPECT_EQ(plan.numbering, Numbering::Shared);
    EXPECT_TRUE(plan.ambiguous);
    EXPECT_FALSE(plan.complete());
    EXPECT_TRUE(planReport(plan).contains(QStringLiteral("общей и к раздельной")));
}

// A blank cell of a freeform grid closed in by letter cells, (2,2): drawn as lines alone it
// shows the four sides of a letter cell and reads as one. Read so, (2,1) starts a down word and
// (1,2) an across word instead of (3,2), and the numbers move on; the crossword's own clues
// (across 1, 2, 3, down 1) fit only with (2,2) blank, and are planned that way.
TEST(Plan, TakesACellClosedInByLettersForBlankPaperWhenTheCluesFitThatWay) {
    const QStringList asRead = {
        "##  ", //
        "####", //
        "##  ", //
    };
    const WordPlan plan = planWords(gridCellsFromRows(asRead), clues({1, 2, 3}), clues({1}));
    EXPECT_TRUE(plan.complete()) << planReport(plan).toStdString();
    const QList<PlannedWord> expected = {
        {A, 1, {1, 1}, 2},
        {A, 2, {3, 2}, 2},
        {A, 3, {1, 3}, 2},
        {D, 1, {1, 1}, 3},
    };
    EXPECT_EQ(plan.placements, expected);
}

// A ring of letter cells around two cells, either of which may be the blank one: the clues
// (across 1, 3, 4, down 1, 2) fit the grid with (2,2) blank and with (3,2) blank alike, and the
// two place across 3 and down 2 differently. Nothing tells which: those two are left to the
// user, the words placed alike both ways are placed.
TEST(Plan, LeavesTheCluesThatTwoFittingReadingsPlaceDifferentlyToTheUser) {
    const QStringList asRead = {
        "### ", //
        "####", //
        "### ", //
    };
    const WordPlan plan = planWords(gridCellsFromRows(asRead), clues({1, 3, 4}), clues({1, 2}));
    EXPECT_FALSE(plan.complete());
    const QList<PlannedWord> expected = {
        {A, 1, {1, 1}, 3},
        {A, 4, {1, 3}, 3},
        {D, 1, {1, 1}, 3},
    };
    EXPECT_EQ(plan.placements, expected);
    EXPECT_EQ(plan.across.undecided, QList<int>{3});
    EXPECT_EQ(plan.down.undecided, QList<int>{2});
    EXPECT_TRUE(planReport(plan).contains(QStringLiteral("можно прочесть по-разному")));
}

// Two closed in blank cells of one column, (9,3) and (9,8), each move the numbers after them
// on: taken for blank paper alone, neither brings the clues closer; together they make them fit.
TEST(Plan, TakesTwoClosedInCellsForBlankPaperWhenOnlyBothMakeTheCluesFit) {
    const QStringList drawn = {
        " #     #    ", //
        " ########   ", //
        " # #   # #  ", //
        " # #    ####", //
        " # #     #  ", //
        "   #   # #  ", //
        "   #   #### ", //
        "######## #  ", //
        " # #  # ### ", //
        " # #  #  #  ", //
    };
    QStringList asRead = drawn;
    asRead[2][8] = u'#';
    asRead[7][8] = u'#';
    QList<ClueEntry> across;
    QList<ClueEntry> down;
    QList<PlannedWord> expected;
    for (const NumberedWord& n :
         numberWords(gridWords(gridCellsFromRows(drawn)), Numbering::Shared)) {
        (n.word.direction == A ? across : down).append({n.number, std::nullopt});
        expected.append({n.word.direction, n.number, n.word.start, n.word.length});
    }
    const WordPlan plan = planWords(gridCellsFromRows(asRead), across, down);
    EXPECT_TRUE(plan.complete()) << planReport(plan).toStdString();
    EXPECT_EQ(plan.placements, expected);
}

// A grid with blocks draws its blank cells as blocks: a letter cell there is a letter cell,
// whatever the clues, and what does not fit is reported.
TEST(Plan, NeverTakesALetterCellOfAGridWithBlocksForBlankPaper) {
    const QStringList asRead = {
        "###.", //
        "####", //
        "###.", //
    };
    const WordPlan plan = planWords(gridCellsFromRows(asRead), clues({1, 3, 4}), clues({1, 2}));
    EXPECT_FALSE(plan.complete());
    EXPECT_TRUE(plan.placements.contains(PlannedWord{A, 4, {1, 2}, 4}));
}

TEST(Plan, ReportTextNamesEveryDifferencePerDirection) {
    const WordPlan plan =
        planWords(gridCellsFromRows(small), answers({{1, 2}, {3, 2}, {5, 6}, {7, 3}, {8, 4}}),
                  answers({{1, 4}, {2, 2}, {3, 2}, {4, 3}}));
    EXPECT_EQ(planReport(plan),
              QStringLiteral("Разметка выполнена не полностью.\n\n"
                             "По горизонтали:\n"
                             "  нет слова на изображении: 8\n"
                             "  длина ответа не совпадает со словом: 5 (ответ — 6 букв, в "
                             "сетке — 5)\n\n"
                             "По вертикали:\n"
                             "  слова изображения без вопроса: 6 (X = 3, Y = 2, длина 3)\n\n"
                             "Отметьте эти слова вручную.\n\n"
                             "Длину слова задаёт его ответ, поэтому отметка вручную не поможет: "
                             "исправьте ответ на странице «Ответы по горизонтали» и снова "
                             "нажмите «Разметить»."));
}

} // namespace
