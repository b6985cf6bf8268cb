// SPDX-License-Identifier: GPL-2.0-or-later
// The text rules shared by both recognitions: the text as the editors take it in, skipping to
// the first digit, trimming, finding item starts, cutting into items, the walk over an item's
// number, and an item's text as it is stored.
#include "TableRows.h"

#include "logic/recognition/ClueText.h"

#include <gtest/gtest.h>

using namespace recognition;

// Checks the functions that turn raw text into numbered items, each with small inputs and exact
// results. Offsets link them: findItemStarts gives the places where items begin, cutIntoItems
// makes half-open spans of them, and itemText and walkNumber read a span out of the same string.
// The digits of a walk are what numberValue turns into a number, while storedQuestion and
// storedAnswer shape an item's text for storing. The tests share no state and can run in any
// order.
TEST(SkipToFirstDigit, KeepsTheTextFromItsFirstAsciiDigit) {
    // A text without an ASCII digit leaves nothing. The digit needs no point after it, as the lone
    // «0» shows, so a year in a title would stop the skipping as well.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral("Вопросы"), QString()},
        {QStringLiteral("Вопросы:\r\n1.Река"), QStringLiteral("1.Река")},
        {QStringLiteral("12.Озеро"), QStringLiteral("12.Озеро")},
        {QStringLiteral("  \r\n0"), QStringLiteral("0")},
        // Other digits are not ASCII digits.
        {QStringLiteral("٣ ３ 7.Река"), QStringLiteral("7.Река")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SkipToFirstDigit(text), expected) << text.toStdString();
}

// The limit is the character code and not whether something is a space, so \x01 goes along with
// blanks and line breaks. The two blanks inside «Река  Нил» stay, and a text of nothing but such
// codes becomes empty.
TEST(TrimControls, RemovesCodesUpTo0x20AtBothEndsOnly) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral(" \t\r\n"), QString()},
        {QStringLiteral("\r\n 1.Река  Нил \r\n\x01"), QStringLiteral("1.Река  Нил")},
        // A non-breaking space is above 0x20 and stays.
        {QStringLiteral("\u00A01.Река\u00A0"), QStringLiteral("\u00A01.Река\u00A0")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(trimControls(text), expected) << text.toStdString();
}

// The starts are offsets into s in rising order, each at the first digit of its run.
struct StartsCase {
    const char* name;
    QString s;
    std::vector<qsizetype> starts;
};

class ItemStartsTest : public ::testing::TestWithParam<StartsCase> {};

// A run counts only if the very next character is a point; what stands before it does not matter.
// In «1.Больше в 1.5 раза» the runs at 0 and 11 count, but the 5 is followed by a blank and does
// not. «Ту154.» gives a start in the middle of a word for the same reason.
TEST_P(ItemStartsTest, FindsEveryDigitRunFollowedByAPoint) {
    EXPECT_EQ(findItemStarts(GetParam().s), GetParam().starts);
}

// A run that reaches the end of the text has no point after it and is no start, however it began.
// Its length is not limited here: 300 nines are one start, and whether they fit a number is left
// to numberValue.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStartsTest,
    ::testing::Values(StartsCase{"Empty", QString(), {}},
                      StartsCase{"Simple", QStringLiteral("1.Река 12.Озеро"), {0, 7}},
                      StartsCase{"BlankBeforePoint", QStringLiteral("1 .Река"), {}},
                      StartsCase{"RunAtTheEndWithdrawn", QStringLiteral("1.Ту154"), {0}},
                      StartsCase{"RunGluedToWord", QStringLiteral("1.Ту154. 2.Море"), {0, 4, 9}},
                      StartsCase{"DecimalNumber", QStringLiteral("1.Больше в 1.5 раза"), {0, 11}},
                      StartsCase{"NumberOnlyItems", QStringLiteral("1.2.3."), {0, 2, 4}},
                      StartsCase{"YearWithoutPoint", QStringLiteral("2008 года. 1.Река"), {11}},
                      StartsCase{"PointAlone", QStringLiteral(". .. 5"), {}},
                      StartsCase{"LongRun", QString(300, u'9') + QStringLiteral(".x"), {0}},
                      StartsCase{"NonAsciiDigitIsNoDigit", QStringLiteral("٣.Река 4.Нил"), {7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Five thousand items of three characters each must give the starts 0, 3, 6 and so on up to 14997,
// with none lost as the list grows.
TEST(ItemStarts, ListGrowsBeyondAHundred) {
    QString s;
    std::vector<qsizetype> expected;
    for (int i = 0; i < 5000; ++i) {
        // Taken before the item is appended, when the size of the text is the offset the item will
        // get.
        expected.push_back(s.size());
        s += QStringLiteral("1.a");
    }
    EXPECT_EQ(findItemStarts(s), expected);
}

// The end of an item is the start of the next, and the last one ends at the text's length. Without
// starts the whole text is one item, even if it is empty, so the result has at least one span.
TEST(CutIntoItems, ItemsRunToTheNextStartAndTheLastToTheEnd) {
    EXPECT_EQ(cutIntoItems(10, {}), (std::vector<ItemSpan>{{0, 10}}));
    EXPECT_EQ(cutIntoItems(0, {}), (std::vector<ItemSpan>{{0, 0}}));
    EXPECT_EQ(cutIntoItems(20, {3, 9, 15}), (std::vector<ItemSpan>{{3, 9}, {9, 15}, {15, 20}}));
    const QString s = QStringLiteral("2008 г. 1.Река 2.Нил");
    // The 2008 has no point right after it, so the starts are 8 and 15 and the spans {8, 15} and
    // {15, 20}.
    const auto items = cutIntoItems(s.size(), findItemStarts(s));
    // An ASSERT, because both items are read by index below.
    ASSERT_EQ(items.size(), 2u);
    // Text before the first start belongs to no item.
    EXPECT_EQ(itemText(s, items[0]), QStringLiteral("1.Река "));
    EXPECT_EQ(itemText(s, items[1]), QStringLiteral("2.Нил"));
}

// The walk expected is the digits without their points, and the count of digits and points passed
// over.
struct WalkCase {
    const char* name;
    QString s;
    ItemSpan item;
    NumberWalk walk;
};

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

// Digits are collected across points until another character comes: «1.3.Река» gives 13 and a
// count of 4. The walk gets the whole text and not just the item, because it may look at one
// character past the item's end. For {0, 2} in «1.2.Река» it reads 1, the point and the next
// item's 2, so the count of 3 exceeds the item's length.
TEST_P(WalkTest, CollectsDigitsAndCountsDigitsAndPoints) {
    EXPECT_EQ(walkNumber(GetParam().s, GetParam().item), GetParam().walk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkTest,
    ::testing::Values(
        WalkCase{"NumberAndPoint", QStringLiteral("12.Озеро"), {0, 8}, {QStringLiteral("12"), 3}},
        WalkCase{
            "DigitsWithoutPoint", QStringLiteral("5 вопросов"), {0, 10}, {QStringLiteral("5"), 1}},
        WalkCase{
            "PointsBetweenDigits", QStringLiteral("1.3.Река"), {0, 8}, {QStringLiteral("13"), 4}},
        // The walk looks at the next item's first digit, and no further.
        WalkCase{
            "LooksAtNextFirstDigit", QStringLiteral("1.2.Река"), {0, 2}, {QStringLiteral("12"), 3}},
        WalkCase{"StopsAfterNextFirstDigit",
                 QStringLiteral("1.23.Река"),
                 {0, 2},
                 {QStringLiteral("12"), 3}},
        WalkCase{
            "LastItemToTheLastCharacter", QStringLiteral("1.2"), {0, 3}, {QStringLiteral("12"), 3}},
        WalkCase{"LeadingZeros", QStringLiteral("007.Х"), {0, 5}, {QStringLiteral("007"), 4}},
        WalkCase{"EmptyItem", QString(), {0, 0}, {QString(), 0}},
        WalkCase{
            "InsideTheText", QStringLiteral("1.Река 12.Ока"), {7, 13}, {QStringLiteral("12"), 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The value decides and not the number of digits: zeros in front are harmless, 2147483647 is the
// last to fit and 2147483648 gives nothing. A thousand nines must be refused without the sum
// overflowing on the way. Since 0 is a valid result, a caller has to ask whether there is a value
// and not whether it is zero.
TEST(NumberValue, FitsA32BitSignedIntegerOrNothing) {
    EXPECT_EQ(numberValue(u"0"), 0);
    EXPECT_EQ(numberValue(u"007"), 7);
    EXPECT_EQ(numberValue(u"2147483647"), 2147483647);
    EXPECT_EQ(numberValue(u"0000000000002147483647"), 2147483647);
    EXPECT_EQ(numberValue(u"2147483648"), std::nullopt);
    EXPECT_EQ(numberValue(QString(1000, u'9')), std::nullopt);
    EXPECT_EQ(numberValue(u""), std::nullopt);
    EXPECT_EQ(numberValue(u"1a"), std::nullopt);
}

TEST(EnteredText, WhatIsInvisibleGoesAndEverySpaceIsABlank) {
    // Spaces are replaced one for one, so an ideographic space and a tab give two blanks. The
    // special hyphens and the minus sign become «-», but a dash between words stays a dash.
    // Vertical tab, form feed and U+0085 end a line and become \r\n.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral("1.Река 2.Нил"), QStringLiteral("1.Река 2.Нил")},
        // Soft hyphen, zero-width space and joiners, word joiner, byte-order mark, direction
        // marks and embeddings.
        {QStringLiteral("пев\u00ADче\u200Bский\u200C\u200D\u2060\uFEFF\u200E\u202Aхор"),
         QStringLiteral("певческийхор")},
        // A format character beyond the first plane (a language tag).
        {QStringLiteral("1.Да") + QString::fromUcs4(U"\U000E0041"), QStringLiteral("1.Да")},
        // No-break, thin, figure, narrow no-break, ideographic spaces and the tab.
        {QStringLiteral("5\u00A0км\u2009в\u2007час\u202Fи\u3000\tещё"),
         QStringLiteral("5 км в час и  ещё")},
        {QStringLiteral("Ил\u201196 Ту\u2010154 \u2212 5"), QStringLiteral("Ил-96 Ту-154 - 5")},
        {QStringLiteral("1.Река\v2.Нил\f3.Ока\u00854.Дон"),
         QStringLiteral("1.Река\r\n2.Нил\r\n3.Ока\r\n4.Дон")},
        // What the code page holds stays, and so do the characters it lacks, which recognition
        // names: taking text in never hides a character.
        {QStringLiteral("«Ёлка» — „ну“… №5 😀 é"), QStringLiteral("«Ёлка» — „ну“… №5 😀 é")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(enteredText(text), expected) << text.toStdString();
}

// The item is the text before any change, and comments are half-open spans in it. In «5. Неврев
// (русский художник, 1830–1904) » the bracket opens at 10 and closes at 38, which gives {10, 39}.
struct StoredCase {
    const char* name;
    QString item;
    QString question;
    QString answer;
    std::vector<TextSpan> comments;
};

// Must be in the namespace of StoredCase for GoogleTest to find it; a failing case is then shown
// by its name.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredTextTest : public ::testing::TestWithParam<StoredCase> {};

// Each stored character points back at the character of the item it stands for; a wrap's blank
// at the line break.
TEST_P(StoredTextTest, WrapsBecomeBlanksAndAnswersLoseTheirComments) {
    const StoredCase& c = GetParam();
    // Both run on the same item, so a case shows side by side what only answers lose: commas,
    // question and exclamation marks, and comments in brackets. Points stay in both.
    const StoredText q = storedQuestion(c.item);
    const StoredText a = storedAnswer(c.item);
    EXPECT_EQ(q.text, c.question);
    EXPECT_EQ(a.text, c.answer);
    EXPECT_EQ(answerComments(c.item), c.comments);
    for (const StoredText* t : {&q, &a}) {
        // There is one source for each stored character. It has to be an ASSERT, as the loop uses
        // the text's length to index the sources.
        ASSERT_EQ(t->sources.size(), std::size_t(t->text.size()));
        for (qsizetype i = 0; i < t->text.size(); ++i) {
            // In «7. Горная цепь,\r\nнапример» the comma is at 14, the break at 15 and 16 and the
            // next word at 17. The stored blank must therefore point at 15 or 16, and the letter
            // after it at 17.
            const QChar from = c.item[t->sources[std::size_t(i)]];
            EXPECT_TRUE(from == t->text[i] ||
                        (t->text[i] == u' ' && (from == u'\r' || from == u'\n')))
                << i;
            // Strictly rising sources mean that no character is stored twice or moved; what was
            // dropped only leaves a gap.
            if (i > 0) {
                EXPECT_LT(t->sources[std::size_t(i - 1)], t->sources[std::size_t(i)]);
            }
        }
    }
}

// A comment takes the spare blank with it, so «Рим (Италия) и» becomes «Рим и» and «Гаусс [...].»
// becomes «Гаусс.». Nested brackets belong to the outer comment, which ends where its own bracket
// closes. An unclosed one ends before the blanks and breaks at the item's end: {6, 19} leaves out
// the blank at 19, and the answer is «4.Ока ».
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTextTest,
    ::testing::Values(
        StoredCase{"Plain",
                   QStringLiteral("1.Река "),
                   QStringLiteral("1.Река "),
                   QStringLiteral("1.Река "),
                   {}},
        StoredCase{"WrapIsABlank",
                   QStringLiteral("7. Горная цепь,\r\nнапример"),
                   QStringLiteral("7. Горная цепь, например"),
                   QStringLiteral("7. Горная цепь например"),
                   {}},
        StoredCase{"BlankBesideTheWrapStaysAlone",
                   QStringLiteral("12. Правый \r\nприток\r\n Волги"),
                   QStringLiteral("12. Правый приток Волги"),
                   QStringLiteral("12. Правый приток Волги"),
                   {}},
        // A word with a hyphen wraps at it; a dash between words keeps its blank.
        StoredCase{"WrapAtTheWordsHyphen",
                   QStringLiteral("5.Санкт-\r\nПетербург -\r\nгород"),
                   QStringLiteral("5.Санкт-Петербург - город"),
                   QStringLiteral("5.Санкт-Петербург - город"),
                   {}},
        StoredCase{"EmptyLinesAreOneWrap",
                   QStringLiteral("3.Река\r\n\r\n\r\nв Африке"),
                   QStringLiteral("3.Река в Африке"),
                   QStringLiteral("3.Река в Африке"),
                   {}},
        // Line breaks at the item's end go; its blanks stay, as before the next number.
        StoredCase{"BreaksAtTheEndGo",
                   QStringLiteral("2.Нил, Волга?\r\n \r\n"),
                   QStringLiteral("2.Нил, Волга? "),
                   QStringLiteral("2.Нил Волга "),
                   {}},
        StoredCase{"AnswerPunctuationBeforeAWrap",
                   QStringLiteral("1.Да!\r\nНет"),
                   QStringLiteral("1.Да! Нет"),
                   QStringLiteral("1.Да Нет"),
                   {}},
        StoredCase{"CommentAfterTheWord",
                   QStringLiteral("5. Неврев (русский художник, 1830–1904) "),
                   QStringLiteral("5. Неврев (русский художник, 1830–1904) "),
                   QStringLiteral("5. Неврев "),
                   {{10, 39}}},
        StoredCase{"SquareBracketsAndNesting",
                   QStringLiteral("8.Гаусс [нем. (Германия)]. "),
                   QStringLiteral("8.Гаусс [нем. (Германия)]. "),
                   QStringLiteral("8.Гаусс. "),
                   {{8, 25}}},
        StoredCase{"CommentWrapped",
                   QStringLiteral("3.Нева (река,\r\nСанкт-Петербург)\r\n"),
                   QStringLiteral("3.Нева (река, Санкт-Петербург)"),
                   QStringLiteral("3.Нева"),
                   {{7, 31}}},
        StoredCase{"UnclosedCommentRunsToTheEnd",
                   QStringLiteral("4.Ока (приток Волги \r\n"),
                   QStringLiteral("4.Ока (приток Волги "),
                   QStringLiteral("4.Ока "),
                   {{6, 19}}},
        // Brackets before any letter hold the answer itself.
        StoredCase{"BracketsAroundTheWord",
                   QStringLiteral("6.(Дон) "),
                   QStringLiteral("6.(Дон) "),
                   QStringLiteral("6.(Дон) "),
                   {}},
        StoredCase{"TwoComments",
                   QStringLiteral("9.Рим (Италия) и Париж [Франция]"),
                   QStringLiteral("9.Рим (Италия) и Париж [Франция]"),
                   QStringLiteral("9.Рим и Париж"),
                   {{6, 14}, {23, 32}}}),
    [](const auto& info) { return std::string(info.param.name); });
