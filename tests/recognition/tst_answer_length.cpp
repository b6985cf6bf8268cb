// SPDX-License-Identifier: GPL-2.0-or-later
#include "TableRows.h"

#include "logic/recognition/ClueText.h"

#include <gtest/gtest.h>

// A stored answer, number included, and the length expected for its word.
struct LengthCase {
    // Serves as the test name, so it must be unique and purely alphanumeric or underscored.
    const char* name;
    QString answer;
    int length;
};

// Checks the word itself, where the cases below check only its length. Digits, points, blanks and
// straight quotes go from both ends, so "4.Ту154" loses its trailing 154 as well as its number.
TEST(AnswerWord, KeepsWhatTheLengthCountsAndDropsTheEnds) {
    EXPECT_EQ(answerWord(QStringLiteral("12. Париж. ")), QStringLiteral("Париж"));
    EXPECT_EQ(answerWord(QStringLiteral("3.'Нива' ")), QStringLiteral("Нива"));
    EXPECT_EQ(answerWord(QStringLiteral("4.Ту154")), QStringLiteral("Ту"));
    // Nothing remains when the answer is only a number; the result is empty, and the matching
    // length is 0.
    EXPECT_EQ(answerWord(QStringLiteral("9.")), QString());
}

class AnswerLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AnswerLengthTest, CountsTheWordBetweenTheDroppedEnds) {
    EXPECT_EQ(AnswerLength(GetParam().answer), GetParam().length)
        << GetParam().answer.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerLengthTest,
    ::testing::Values(LengthCase{"PointAndBlankAtBothEnds", QStringLiteral("12. Париж. "), 5},
                      LengthCase{"Apostrophes", QStringLiteral("3.'Нива' "), 4},
                      LengthCase{"DoubleQuotes", QStringLiteral("2.\"Нива\""), 4},
                      LengthCase{"HyphenInside", QStringLiteral("7.Нью-Йорк"), 8},
                      LengthCase{"DigitsAtTheEnd", QStringLiteral("4.Ту154"), 2},
                      LengthCase{"NumberOnly", QStringLiteral("9."), 0},
                      LengthCase{"Empty", QString(), 0},
                      LengthCase{"TrailingBlank", QStringLiteral("1.Париж "), 5},
                      LengthCase{"BlankInsideCounts", QStringLiteral("2.Нил Волга"), 9},
                      LengthCase{"GuillemetsCount", QStringLiteral("5.«Ока»"), 5},
                      LengthCase{"OtherPunctuationAtTheEndCounts", QStringLiteral("6.Да!"), 3},
                      LengthCase{"DigitsInsideCount", QStringLiteral("8.Ту154М"), 6},
                      LengthCase{"OnlyDroppedCharacters", QStringLiteral(" \"'.0123456789"), 0},
                      LengthCase{"NonBreakingSpaceCounts", QStringLiteral("1.\u00A0Ока"), 4}),
    [](const auto& info) { return std::string(info.param.name); });
