// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/CrosswordFile.h"

#include "ZooExample.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The file's lines without their CR LF; fails when the bytes do not end with CR LF.
QStringList fileLines(const QByteArray& bytes) {
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a list.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringDecoder decoder("windows-1251");
    // The split is at the pair CR LF only. A lone CR or LF inside the information text stays
    // within its line, which is why the information counts as one line.
    QStringList lines = QString(decoder.decode(bytes)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.last(), QString()); // nothing after the final CR LF
    lines.removeLast();
    return lines;
}

// The crossword "Зоопарк": СОВА and МУЛ across, СОМ and ВОЛК down.
CrosswordFileData zooData(bool hasAnswers) {
    CrosswordFileData data;
    data.title = zoo::Title;
    data.information = zoo::Information;
    // The answers below are filled in for both values, so a file written with masks also shows
    // that the answer texts were left out of it.
    data.hasAnswers = hasAnswers;
    data.cluesG = {{1, QStringLiteral("1. Ночная птица"), QStringLiteral("1. Сова")},
                   {3, QStringLiteral("3. Помесь осла и лошади"), QStringLiteral("3. Мул")}};
    data.cluesV = {{1, QStringLiteral("1. Усатая рыба"), QStringLiteral("1. Сом")},
                   {2, QStringLiteral("2. Серый хищник"), QStringLiteral("2. Волк")}};
    // Each row holds number, column, row and length, in the same order as the clues. The position
    // line is made from column and row, the masks from the length: {3, 1, 3, 3} gives "1.3" and
    // "XXX".
    data.coorG = {{1, 1, 1, 4}, {3, 1, 3, 3}};
    data.coorV = {{1, 1, 1, 3}, {2, 3, 1, 4}};
    return data;
}

TEST(CrosswordFile, ZooWithAnswersByteForByte) {
    const Result<QByteArray> result = composeCrosswordFile(zooData(true));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value(), zoo::withAnswers());
    EXPECT_EQ(fileLines(result.value()).size(), 22);
}

TEST(CrosswordFile, ZooWithMasksByteForByte) {
    const Result<QByteArray> result = composeCrosswordFile(zooData(false));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value(), zoo::withMasks());
    EXPECT_EQ(fileLines(result.value()).size(), 22);
}

TEST(CrosswordFile, BytesAreWindows1251WithoutByteOrderMark) {
    const QByteArray bytes = composeCrosswordFile(zooData(false)).value();
    // "rTQN#Зоопарк" in Windows-1251, written out by hand so the encoder is not its own judge.
    EXPECT_TRUE(bytes.startsWith("rTQN#\xC7\xEE\xEE\xEF\xE0\xF0\xEA\r\n"));
    // "лёгкая": ё is 0xB8 in Windows-1251.
    EXPECT_TRUE(bytes.contains("\xEB\xB8\xE3\xEA\xE0\xFF\r\n"));
    // The masks use the Latin X (0x58), not the Cyrillic Х (0xD5).
    EXPECT_TRUE(bytes.contains("\r\n(ah)\r\nXXXX XXX \r\n"));
    // This can be asked of the whole file because the example has no capital Х; the small х of
    // «хищник» is 0xF5.
    EXPECT_FALSE(bytes.contains('\xD5'));
}

TEST(LengthMask, RepeatsLatinX) {
    EXPECT_EQ(LengthMask(4), QStringLiteral("XXXX"));
    EXPECT_EQ(LengthMask(1), QStringLiteral("X"));
    EXPECT_EQ(LengthMask(0), QString());
    // A length below zero gives an empty mask just as zero does, so a caller need not check the
    // length first.
    EXPECT_EQ(LengthMask(-3), QString());
    // Latin X and Cyrillic Х look alike in the source, so the character itself is compared with
    // the Latin one.
    EXPECT_EQ(LengthMask(4).at(0), QChar(u'X'));
}

struct CleaningCase {
    // The name becomes part of the test's name, so GoogleTest needs it unique within the list and
    // made of ASCII letters and digits only.
    const char* name;
    QString memo;
    QString cleaned;
};

class InformationCleaning : public testing::TestWithParam<CleaningCase> {};

// Cleaning keeps the text on one line of the file, where CR LF ends a line. Blanks, CRs and LFs
// are cut from both ends, but a tab stops the cutting. Inside, a CR loses the LFs that follow it,
// and a lone LF stays.
TEST_P(InformationCleaning, GivesTheCleanedText) {
    EXPECT_EQ(cleanInformation(GetParam().memo), GetParam().cleaned);
}

// Each CR is treated by itself: "а\r\n\r\nб" keeps two CRs and so its empty line, while "а\r\n\nб"
// keeps one, since both LFs follow the same CR. In "а\n\r\nб" the first LF comes before the CR and
// is left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, InformationCleaning,
    testing::Values(
        CleaningCase{"Empty", QString(), QString()},
        CleaningCase{"BlanksAndBreaksOnly", QStringLiteral("  \r\n \r\n\n\r "), QString()},
        CleaningCase{"EndsTrimmed", QStringLiteral(" \r\n Дети \r\n"), QStringLiteral("Дети")},
        CleaningCase{"EmptyLineGivesTwoCRs", QStringLiteral("а\r\n\r\nб"),
                     QStringLiteral("а\r\rб")},
        CleaningCase{"TabAtStartKept", QStringLiteral("\tа\r\nб"), QStringLiteral("\tа\rб")},
        CleaningCase{"TabAtEndKept", QStringLiteral("а\t\r\n"), QStringLiteral("а\t")},
        CleaningCase{"LoneLFKept", QStringLiteral("а\nб"), QStringLiteral("а\nб")},
        CleaningCase{"LoneCRKept", QStringLiteral("а\rб"), QStringLiteral("а\rб")},
        CleaningCase{"CRFollowedBySeveralLFs", QStringLiteral("а\r\n\nб"), QStringLiteral("а\rб")},
        CleaningCase{"LFBeforeCRStays", QStringLiteral("а\n\r\nб"), QStringLiteral("а\n\rб")},
        CleaningCase{"InnerBlanksKept", QStringLiteral("а  б"), QStringLiteral("а  б")}),
    [](const testing::TestParamInfo<CleaningCase>& info) { return info.param.name; });

// One change to the example and the line it shows in; every case also keeps the layout: 18 lines
// plus one per question, each ended by CR LF.
struct LayoutCase {
    const char* name;
    bool hasAnswers;
    // Applied to a fresh copy of the example, so cases cannot affect one another.
    std::function<void(CrosswordFileData&)> change;
    int line; // 1-based
    // The expected line without its CR LF, as fileLines returns it.
    QString content;
};

class FileLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(FileLayout, WritesTheLine) {
    const LayoutCase& c = GetParam();
    CrosswordFileData data = zooData(c.hasAnswers);
    c.change(data);
    const Result<QByteArray> result = composeCrosswordFile(data);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const QStringList lines = fileLines(result.value());
    // Each question takes a line of its own, while all answers of a direction share one line, as
    // do its positions. The example gives 18 + 2 + 2 = 22. A wrong count stops the test here,
    // before a line is looked up by its index.
    ASSERT_EQ(lines.size(), 18 + data.cluesG.size() + data.cluesV.size());
    EXPECT_EQ(lines.at(c.line - 1), c.content);
}

// Every answer or mask is followed by a blank, even an empty one: "1. Сова", blank, nothing, blank
// gives two blanks at the end, and an absent length leaves " XXX ". Positions have blanks only
// between them, so a single word gives "1.1" with none after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLayout,
    testing::Values(
        LayoutCase{"EmptyInformation", true, [](auto& d) { d.information.clear(); }, 2,
                   QStringLiteral("info#")},
        LayoutCase{"BlankInformation", true,
                   [](auto& d) { d.information = QStringLiteral("   \r\n  \r\n"); }, 2,
                   QStringLiteral("info#")},
        LayoutCase{"EmptyLineInInformation", true,
                   [](auto& d) { d.information = QStringLiteral("а\r\n\r\nб"); }, 2,
                   QStringLiteral("info#а\r\rб")},
        LayoutCase{"TabAtStartOfInformation", true,
                   [](auto& d) { d.information = QStringLiteral("\tа"); }, 2,
                   QStringLiteral("info#\tа")},
        LayoutCase{"LoneLFInInformation", true,
                   [](auto& d) { d.information = QStringLiteral("а\nб"); }, 2,
                   QStringLiteral("info#а\nб")},
        LayoutCase{"TitleBlanksKept", true, [](auto& d) { d.title = QStringLiteral("  Зоопарк "); },
                   1, QStringLiteral("rTQN#  Зоопарк ")},
        LayoutCase{"EmptyTitle", true, [](auto& d) { d.title.clear(); }, 1,
                   QStringLiteral("rTQN#")},
        LayoutCase{"EmptyAnswerGivesTwoBlanks", true, [](auto& d) { d.cluesG[1].answer.clear(); },
                   13, QStringLiteral("1. Сова  ")},
        LayoutCase{"AnswerTextAsStored", true,
                   [](auto& d) { d.cluesV[0].answer = QStringLiteral(" 1.'Сом' "); }, 16,
                   QStringLiteral(" 1.'Сом'  2. Волк ")},
        LayoutCase{"MasksIgnoreAnswerTexts", false,
                   [](auto& d) { d.cluesG[0].answer = QStringLiteral("1. Сокол"); }, 13,
                   QStringLiteral("XXXX XXX ")},
        LayoutCase{"AbsentLengthGivesEmptyMask", false, [](auto& d) { d.coorG[0].lword.reset(); },
                   13, QStringLiteral(" XXX ")},
        LayoutCase{"TwoDigitPositions", true,
                   [](auto& d) {
                       // One coordinate of each word gets two digits, which shows that the column
                       // comes before the dot and the row after it, neither padded.
                       d.coorG[0].x = 12;
                       d.coorG[1].y = 10;
                   },
                   19, QStringLiteral("12.1 1.10")},
        LayoutCase{"PositionLineOfOneWord", true, [](auto& d) { d.coorV.removeLast(); }, 22,
                   QStringLiteral("1.1")},
        LayoutCase{"AbsentPositionGivesNoDigits", true,
                   [](auto& d) {
                       // Column and row are optional. Without them the word still takes its place
                       // in the line as a bare dot, so the count of entries stays equal to the
                       // count of words.
                       d.coorG[1].x.reset();
                       d.coorG[1].y.reset();
                   },
                   19, QStringLiteral("1.1 .")}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(CrosswordFile, EmptyCrosswordHasEighteenLines) {
    CrosswordFileData data;
    data.title = QStringLiteral("Пусто");
    const Result<QByteArray> result = composeCrosswordFile(data);
    ASSERT_TRUE(result.ok());
    // With no questions, (qh) is followed by the separating empty line alone. After (ah) and (ph)
    // there are two empty lines, because the line for answers or positions is written even when it
    // has no content.
    EXPECT_EQ(result.value(),
              QByteArray("rTQN#") + zoo::cp1251(QStringLiteral("Пусто")) +
                  "\r\ninfo#\r\n\r\n(qh)\r\n\r\n(qv)\r\n\r\n(ah)\r\n\r\n\r\n(av)\r\n"
                  "\r\n\r\n(ph)\r\n\r\n\r\n(pv)\r\n\r\n");
}

TEST(CrosswordFile, EmptyDirectionKeepsItsMarkersAndEmptyLines) {
    CrosswordFileData data = zooData(true);
    // Clues and positions are cleared together, as they describe the same words. The file then has
    // 18 + 2 = 20 lines.
    data.cluesV.clear();
    data.coorV.clear();
    const Result<QByteArray> result = composeCrosswordFile(data);
    ASSERT_TRUE(result.ok());
    // The last empty string is the position line of the down words. It is not the remainder after
    // the final CR LF, which fileLines has already removed.
    const QStringList expected = {
        QStringLiteral("rTQN#Зоопарк"),
        QStringLiteral("info#Кроссворд для детей\rСложность: лёгкая"),
        QString(),
        QStringLiteral("(qh)"),
        QStringLiteral("1. Ночная птица"),
        QStringLiteral("3. Помесь осла и лошади"),
        QString(),
        QStringLiteral("(qv)"),
        QString(),
        QStringLiteral("(ah)"),
        QStringLiteral("1. Сова 3. Мул "),
        QString(),
        QStringLiteral("(av)"),
        QString(),
        QString(),
        QStringLiteral("(ph)"),
        QStringLiteral("1.1 1.3"),
        QString(),
        QStringLiteral("(pv)"),
        QString(),
    };
    EXPECT_EQ(fileLines(result.value()), expected);
}

TEST(CrosswordFile, EndsWithOneCRLFAfterDownPositions) {
    const QByteArray bytes = composeCrosswordFile(zooData(true)).value();
    EXPECT_TRUE(bytes.endsWith("\r\n(pv)\r\n1.1 3.1\r\n"));
    // The other sections are followed by an empty line, the last one is not. The check needs a
    // down word: with none, the position line is empty and the file does end with two CR LF.
    EXPECT_FALSE(bytes.endsWith("\r\n\r\n"));
}

TEST(CrosswordFile, EqualNumbersWithoutAnswersEachTakeTheirOwnMask) {
    CrosswordFileData data = zooData(false);
    data.cluesG = {{2, QStringLiteral("2. Птица"), {}},
                   {2, QStringLiteral("2. Рыба"), {}},
                   {5, QStringLiteral("5. Зверь"), {}}};
    // Two words share number 2 but have lengths 4 and 6. Looking the length up by number alone
    // would find the first row twice and write XXXX for both.
    data.coorG = {{2, 1, 1, 4}, {2, 1, 3, 6}, {5, 1, 5, 3}};
    data.cluesV = {{1, QStringLiteral("1. Жук"), {}}, {1, QStringLiteral("1. Лось"), {}}};
    // The same for the down words: both have number 1, with lengths 3 and 2.
    data.coorV = {{1, 1, 1, 3}, {1, 5, 1, 2}};
    const Result<QByteArray> result = composeCrosswordFile(data);
    ASSERT_TRUE(result.ok());
    const QStringList lines = fileLines(result.value());
    ASSERT_EQ(lines.size(), 18 + 3 + 2);
    // The third across question moves everything after it down by one line, so the across masks
    // are at index 13 and not at 12 as in the example.
    EXPECT_EQ(lines.at(13), QStringLiteral("XXXX XXXXXX XXX "));
    EXPECT_EQ(lines.at(16), QStringLiteral("XXX XX "));
    EXPECT_EQ(lines.at(19), QStringLiteral("1.1 1.3 1.5"));
}

TEST(CrosswordFile, MaskFallsBackToTheRowOfTheNumberWhenOrdersDisagree) {
    CrosswordFileData data = zooData(false);
    // The rows are in the opposite order to the clues. The first row has number 3 and does not
    // belong to clue 1, so the row is searched by number: clue 1 finds length 4, clue 3 finds
    // length 3, and the masks keep the order of the clues.
    data.coorG = {{3, 1, 3, 3}, {1, 1, 1, 4}};
    const QStringList lines = fileLines(composeCrosswordFile(data).value());
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines.at(12), QStringLiteral("XXXX XXX "));
}

struct RefusalCase {
    const char* name;
    bool hasAnswers;
    std::function<void(CrosswordFileData&)> change;
    QString character; // as the message names it
    // The part of the file in the words of the message; for a question or an answer it includes
    // the number and the direction.
    QString place;
};

class UnencodableText : public testing::TestWithParam<RefusalCase> {};

// A character that Windows-1251 lacks makes the whole composing fail; it is not replaced by a
// substitute. The message is searched for its parts, so the wording around them may change.
TEST_P(UnencodableText, IsRefusedNamingCharacterAndPlace) {
    const RefusalCase& c = GetParam();
    CrosswordFileData data = zooData(c.hasAnswers);
    c.change(data);
    const Result<QByteArray> result = composeCrosswordFile(data);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(c.character)) << result.error().toStdString();
    EXPECT_TRUE(result.error().contains(c.place)) << result.error().toStdString();
    EXPECT_TRUE(result.error().contains(QStringLiteral("Windows-1251")));
}

// A character outside the basic plane is two QChars but is named as one code point, as U+1F600;
// half of such a pair is named by its own value. Of several bad characters the first is reported.
// The place gives the clue's number and not its index: cluesG[1] is question 3. Title, information
// and questions are written in both modes, so their cases do not depend on hasAnswers.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnencodableText,
    testing::Values(
        RefusalCase{"EmojiInTitle", true, [](auto& d) { d.title = QStringLiteral("Зоопарк 😀"); },
                    QStringLiteral("U+1F600 «😀»"), QStringLiteral("в названии кроссворда")},
        RefusalCase{"FirstOfSeveralNamed", true,
                    [](auto& d) { d.title = QStringLiteral("Zoo ✓ ☺"); },
                    QStringLiteral("U+2713 «✓»"), QStringLiteral("в названии кроссворда")},
        RefusalCase{"GreekInInformation", false,
                    [](auto& d) { d.information = QStringLiteral("Уровень α\r\n"); },
                    QStringLiteral("U+03B1 «α»"), QStringLiteral("в общей информации")},
        RefusalCase{"LoneSurrogateInInformation", false,
                    [](auto& d) { d.information = QString(QChar(0xD83D)); },
                    QStringLiteral("U+D83D"), QStringLiteral("в общей информации")},
        RefusalCase{"QuestionAcross", false,
                    [](auto& d) { d.cluesG[1].question = QStringLiteral("3. Мул ★"); },
                    QStringLiteral("U+2605 «★»"),
                    QStringLiteral("в вопросе номер 3 по горизонтали")},
        RefusalCase{
            "AnswerDown", true, [](auto& d) { d.cluesV[1].answer = QStringLiteral("2. Волк 🐺"); },
            QStringLiteral("U+1F43A «🐺»"), QStringLiteral("в ответе номер 2 по вертикали")}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(CrosswordFile, AnswersAreNotCheckedWhenMasksAreWritten) {
    CrosswordFileData data = zooData(false);
    // The same answer is refused when answers are written. Here only its mask goes into the file,
    // so its text cannot spoil the encoding.
    data.cluesV[1].answer = QStringLiteral("2. Волк 🐺");
    const Result<QByteArray> result = composeCrosswordFile(data);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value(), zoo::withMasks());
}

TEST(CrosswordFile, CharactersOfWindows1251Pass) {
    CrosswordFileData data = zooData(true);
    // Each of these characters lies outside ASCII or the plain run of Russian letters, yet has a
    // byte in Windows-1251, so a check that is too narrow would refuse the title.
    data.title = QStringLiteral("Ёлка № 5 — «ёж» €");
    const Result<QByteArray> result = composeCrosswordFile(data);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // The bytes are written by hand, independent of the encoder: Ё is A8, № is B9, the dash 97,
    // the quotation marks AB and BB, ё is B8 and € is 88.
    EXPECT_TRUE(
        result.value().startsWith("rTQN#\xA8\xEB\xEA\xE0 \xB9 5 \x97 \xAB\xB8\xE6\xBB \x88\r\n"));
}

} // namespace
