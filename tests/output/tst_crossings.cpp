// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/Crossings.h"
#include "logic/recognition/ClueText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// The example's grid: СОВА across 1 at (1,1), МУЛ across 3 at (1,3); СОМ down 1 at (1,1), ВОЛК
// down 2 at (3,1).
QList<PlacedAnswer> zooAcross() {
    // Each row holds number, column, row, length and answer text. The length counts cells only:
    // "3. Мул" has length 3, as the number and the dot in the text occupy none.
    return {{1, 1, 1, 4, QStringLiteral("1. Сова")}, {3, 1, 3, 3, QStringLiteral("3. Мул")}};
}
// The two down words cross both across words, which gives four shared cells: С at (1,1), М at
// (1,3), В at (3,1) and Л at (3,3).
QList<PlacedAnswer> zooDown() {
    return {{1, 1, 1, 3, QStringLiteral("1. Сом")}, {2, 3, 1, 4, QStringLiteral("2. Волк")}};
}
} // namespace

TEST(Crossings, AgreeingWordsHaveNoConflict) {
    EXPECT_TRUE(crossingConflicts(zooAcross(), zooDown()).isEmpty());
}

TEST(Crossings, LettersAreComparedWithoutRegardToCase) {
    QList<PlacedAnswer> down = zooDown();
    // Now a small «с» meets the capital of "1. Сова" at (1,1).
    down[0].answer = QStringLiteral("1. сОМ");
    EXPECT_TRUE(crossingConflicts(zooAcross(), down).isEmpty());
}

// "1.Ёж" across from (1,1) and "1.Ель" down from (1,1) share their first cell.
TEST(Crossings, YoAndYeAreOneLetter) {
    struct Case {
        const char* across;
        const char* down;
        bool conflict;
    };
    // The pairs with Э must still conflict: they show that only Е and Ё are taken as one letter,
    // not every similar vowel.
    const Case cases[] = {
        {"1.Ёж", "1.Ель", false}, {"1.Еж", "1.Ёлка", false}, {"1.ёж", "1.Ель", false},
        {"1.Ёж", "1.ель", false}, {"1.ЁЖ", "1.ЁЛКА", false}, {"1.Ёж", "1.Эль", true},
        {"1.Еж", "1.Эль", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.across) + " / " + c.down);
        const QString across = QString::fromUtf8(c.across);
        const QString down = QString::fromUtf8(c.down);
        // The length comes from the word without its number, so "1.Ёж" covers 2 cells.
        const QList<CrossingConflict> conflicts =
            crossingConflicts({{1, 1, 1, int(answerWord(across).size()), across}},
                              {{1, 1, 1, int(answerWord(down).size()), down}});
        // A conflict reports the letters as written, with Ё not turned into Е: "1.Ёж" and "1.Эль"
        // give Ё and Э at (1,1).
        if (c.conflict)
            EXPECT_EQ(conflicts, (QList<CrossingConflict>{
                                     {1, 1, 1, 1, answerWord(across)[0], answerWord(down)[0]}}));
        else
            EXPECT_TRUE(conflicts.isEmpty()) << conflicts.size();
    }
}

TEST(Crossings, ConflictsNameBothWordsTheCellAndTheLetters) {
    QList<PlacedAnswer> down = zooDown();
    down[1].answer = QStringLiteral("2. Рысь"); // crosses СОВА at (3,1) and МУЛ at (3,3)
    // The fields are across number, down number, column, row, across letter and down letter. Case
    // is ignored in comparing but kept here, hence the small «в» beside the capital «Р».
    const QList<CrossingConflict> expected{
        {1, 2, 3, 1, QChar(u'в'), QChar(u'Р')},
        {3, 2, 3, 3, QChar(u'л'), QChar(u'с')},
    };
    EXPECT_EQ(crossingConflicts(zooAcross(), down), expected);
    // CR LF stands between the conflicts and not after the last, so a caller adds its own line
    // break before any text that follows.
    EXPECT_EQ(describeConflicts(expected),
              QStringLiteral("1 по горизонтали и 2 по вертикали, клетка (3, 1): «в» и «Р»\r\n"
                             "3 по горизонтали и 2 по вертикали, клетка (3, 3): «л» и «с»"));
}

TEST(Crossings, WordsThatDoNotCrossAreNotCompared) {
    const QList<PlacedAnswer> across{{1, 1, 1, 3, QStringLiteral("1.Кот")}};
    // КОТ fills columns 1 to 3 of row 1. Each down word misses it by one bound only: the first has
    // column 4, the second starts in row 2, and the third covers rows -5 to -3 in a column that
    // would fit.
    const QList<PlacedAnswer> down{
        {1, 4, 1, 3, QStringLiteral("1.Пёс")},  // starts just right of the across word
        {2, 2, 2, 3, QStringLiteral("2.Ёж")},   // starts below it
        {3, 1, -5, 3, QStringLiteral("3.Бык")}, // ends above it
    };
    EXPECT_TRUE(crossingConflicts(across, down).isEmpty());
}

TEST(Crossings, AtMostTenAreListed) {
    QList<CrossingConflict> many;
    for (int i = 1; i <= 12; ++i)
        many.append({i, i, i, 1, QChar(u'А'), QChar(u'Б')});
    const QString text = describeConflicts(many);
    // Twelve conflicts give ten lines and a closing line for the remaining 12 - 10 = 2. Eleven
    // lines have ten breaks between them.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 10);
    EXPECT_TRUE(text.endsWith(QStringLiteral("и ещё 2")));
}
