// The text rules shared by both recognitions: skipping to the first digit, trimming, finding
// item starts, cutting into items and the walk over an item's number.
#include "TableRows.h"

#include "logic/recognition/ClueText.h"

#include <gtest/gtest.h>

using namespace recognition;

TEST(SkipToFirstDigit, KeepsTheTextFromItsFirstAsciiDigit) {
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

struct StartsCase {
    const char* name;
    QString s;
    std::vector<qsizetype> starts;
};

class ItemStartsTest : public ::testing::TestWithParam<StartsCase> {};

TEST_P(ItemStartsTest, FindsEveryDigitRunFollowedByAPoint) {
    EXPECT_EQ(findItemStarts(GetParam().s), GetParam().starts);
}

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

TEST(ItemStarts, ListGrowsBeyondAHundred) {
    QString s;
    std::vector<qsizetype> expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back(s.size());
        s += QStringLiteral("1.a");
    }
    EXPECT_EQ(findItemStarts(s), expected);
}

TEST(CutIntoItems, ItemsRunToTheNextStartAndTheLastToTheEnd) {
    EXPECT_EQ(cutIntoItems(10, {}), (std::vector<ItemSpan>{{0, 10}}));
    EXPECT_EQ(cutIntoItems(0, {}), (std::vector<ItemSpan>{{0, 0}}));
    EXPECT_EQ(cutIntoItems(20, {3, 9, 15}), (std::vector<ItemSpan>{{3, 9}, {9, 15}, {15, 20}}));
    const QString s = QStringLiteral("2008 г. 1.Река 2.Нил");
    const auto items = cutIntoItems(s.size(), findItemStarts(s));
    ASSERT_EQ(items.size(), 2u);
    // Text before the first start belongs to no item.
    EXPECT_EQ(itemText(s, items[0]), QStringLiteral("1.Река "));
    EXPECT_EQ(itemText(s, items[1]), QStringLiteral("2.Нил"));
}

struct WalkCase {
    const char* name;
    QString s;
    ItemSpan item;
    NumberWalk walk;
};

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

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
