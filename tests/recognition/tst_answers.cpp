// SPDX-License-Identifier: GPL-2.0-or-later
// Answer recognition over plain text: the worked examples and what stays in the clue table.
#include "Examples.h"
#include "TableRows.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

#include <gtest/gtest.h>

#include <memory>

using namespace recognition;

namespace {
// Builds the clue table that answers are matched to, by running question recognition on the text.
// The caller owns the table, so no test sees answers left by another.
std::unique_ptr<MemTable> questions(const QString& text = examples::AnswerQuestions) {
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    const Outcome r = checkQuestions(text, *table);
    // Does not stop the test; the table is returned even if the questions were refused.
    EXPECT_TRUE(r.valid);
    return table;
}
} // namespace

class AnswerExampleTest : public ::testing::TestWithParam<examples::AnswerExample> {};

// Runs one example on a fresh table and checks every part of the outcome, so one failure does not
// hide the others.
TEST_P(AnswerExampleTest, StoresAnswersAndShowsTextHighlightAndFlag) {
    const examples::AnswerExample& ex = GetParam();
    auto table = questions();
    const Outcome r = checkAnswers(ex.editor, *table, ex.empty);

    // An empty optional differs from an empty string here: the first leaves the editor alone, the
    // second clears it.
    EXPECT_EQ(r.text, ex.editorAfter);
    EXPECT_EQ(rowsOf(*table, columns::Answer), ex.answers);
    EXPECT_EQ(r.highlights, examples::highlightsOf(ex.marked));
    // Ties the offsets to the text, which the comparison of bare ranges above cannot do.
    for (const examples::Marked& m : ex.marked)
        EXPECT_EQ(r.text.value_or(QString()).mid(m.offset, m.text.size()), m.text);
    EXPECT_EQ(r.errors, ex.errors);
    EXPECT_EQ(r.valid, ex.valid);
    // Answers never add or remove clues.
    EXPECT_EQ(table->rowCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Examples, AnswerExampleTest,
                         ::testing::ValuesIn(examples::answerExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

// Takes the lengths from the stored answers, after the punctuation is gone: "2.Нил Волга" counts 3
// + 1 + 5 = 9, the inner blank included.
TEST(AnswerRecognition, AnswersGiveTheWordLengths) {
    auto table = questions();
    ASSERT_TRUE(checkAnswers(QStringLiteral("Ответы:\r\n1.Париж! 2.Нил, Волга?\r\n12.Ока"), *table,
                             EmptyAnswers::Accepted)
                    .valid);
    std::vector<int> lengths;
    for (table->first(); !table->eof(); table->next())
        lengths.push_back(AnswerLength(table->asString(columns::Answer)));
    EXPECT_EQ(lengths, (std::vector<int>{5, 9, 3}));
}

// A second run overwrites only the answers it finds. Clue 2 keeps "2.Нил " from the first run, so
// no answer is missing and the result is valid even under Refused.
TEST(AnswerRecognition, EarlierAnswerStaysWhenItsItemIsRemoved) {
    auto table = questions();
    ASSERT_TRUE(
        checkAnswers(QStringLiteral("1.Рим 2.Нил 12.Ока"), *table, EmptyAnswers::Accepted).valid);
    // Item 2 is gone from the text: its old answer still counts.
    const Outcome r = checkAnswers(QStringLiteral("1.Париж 12.Дон"), *table, EmptyAnswers::Refused);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(rowsOf(*table, columns::Answer), (examples::Rows{{1, QStringLiteral("1.Париж ")},
                                                               {2, QStringLiteral("2.Нил ")},
                                                               {12, QStringLiteral("12.Дон")}}));
}

// No clue has number 5, so recognition stops there. Its number is still marked, at offset 6 after
// "1.Рим ", but the valid items 2 and 12 behind it are neither marked nor stored.
TEST(AnswerRecognition, ItemsAfterAFailureAreNeitherStoredNorHighlighted) {
    auto table = questions();
    const Outcome r =
        checkAnswers(QStringLiteral("1.Рим 5.Нет 2.Нил 12.Ока"), *table, EmptyAnswers::Accepted);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.highlights, (std::vector<Highlight>{{0, 2}, {6, 2}}));
    EXPECT_EQ(rowsOf(*table, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1.Рим ")}, {2, QString()}, {12, QString()}}));
}

// Equal clues keep their text order, so Река takes the answer. The lookup does not move on to
// Озеро, which is then reported as missing.
TEST(AnswerRecognition, AnswerGoesToTheFirstOfEqualNumbers) {
    auto table = questions(QStringLiteral("3.Река 3.Озеро"));
    const Outcome r = checkAnswers(QStringLiteral("3.Волга"), *table, EmptyAnswers::Accepted);
    // The second clue 3 has no answer.
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.errors, QStringList{examples::NoAnswer + QStringLiteral("3")});
    EXPECT_EQ(rowsOf(*table, columns::Answer),
              (examples::Rows{{3, QStringLiteral("3.Волга")}, {3, QString()}}));
}

// The stored "1. " is not empty, and that is enough to count as given, although no word follows
// the number.
TEST(AnswerRecognition, AnswerWithOnlyItsNumberCountsAsGiven) {
    auto table = questions(QStringLiteral("1.Река 2.Нил"));
    const Outcome r = checkAnswers(QStringLiteral("1. 2.Нил"), *table, EmptyAnswers::Accepted);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(rowsOf(*table, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1. ")}, {2, QStringLiteral("2.Нил")}}));
}
