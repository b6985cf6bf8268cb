// SPDX-License-Identifier: GPL-2.0-or-later
// Clue texts as publications print them and users copy them: whole sheets with headings, other
// numbering styles, numbers inside clues, answer keys with comments. First the single rules,
// then real-world sheets through all of them, each with the rows it must store.
#include "Examples.h"
#include "TableRows.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/ClueSheet.h"
#include "logic/recognition/DoubtfulStarts.h"
#include "logic/recognition/OtherNumbering.h"
#include "logic/recognition/Recognition.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using namespace recognition;

namespace {

using Editor = ClueEditor;

// Feeds literal clue texts to the heading, splitting, numbering and doubtful-number functions and
// compares what comes back, case by case. The later part chains the same functions as a paste
// needs them: the text is taken in, split over the editors, renumbered page by page, recognised,
// and recognised again if doubtful numbers are to stay inside their clues. Two tables carry the
// state between the pages, one for each direction, and the questions and answers of a direction
// share one. The pages therefore run in the order of ClueEditor, questions before answers, and the
// tables are read only after the last page.
struct HeadingCase {
    const char* name;
    QString text;
    // Each heading as its text, then Q or A for the kind named (- for none) and G, V or -.
    QStringList headings;
};

// Writes a heading as one short string, so that lists of them can be compared and printed. The
// span is half-open, hence the length end - begin. «По вертикали.» becomes «По вертикали.|-V»: no
// kind, and across is set but false. The optional across is tested for being set before its value
// is read, and answers wins if both kinds are set. The sum begins with a QString, so the
// characters are appended to it and not added up as numbers.
QString shown(QStringView text, const SheetHeading& h) {
    return text.mid(h.span.begin, h.span.end - h.span.begin).toString() + u'|' +
           (h.answers     ? u'A'
            : h.questions ? u'Q'
                          : u'-') +
           (!h.across   ? u'-'
            : *h.across ? u'G'
                        : u'V');
}

} // namespace

// A span holds the heading with its closing colon or point but without the blanks around it: «
// вертикаль» comes back as «вертикаль». The number in «Ответы на кроссворд № 11.» belongs to the
// span too, so it cannot be left behind as the start of a clue 11.
TEST(SheetHeadings, TheUsualHeadingsAndTheirVariants) {
    // The position in a line does not decide alone. The PDF case has three headings within one
    // line, while the last case has such words at the start of a line, inside quotes and right
    // after a clue's number, and must give none.
    const HeadingCase cases[] = {
        {"usual",
         QStringLiteral("Кроссворд\r\nПо горизонтали:\r\n1.Река\r\nПо вертикали:\r\n1.Гора"),
         {QStringLiteral("По горизонтали:|-G"), QStringLiteral("По вертикали:|-V")}},
        {"single words, any case, no colon",
         QStringLiteral("ГОРИЗОНТАЛЬ\r\n1.Река\r\n  вертикаль\r\n1.Гора\r\nОтветы\r\n1.Нил"),
         {QStringLiteral("ГОРИЗОНТАЛЬ|-G"), QStringLiteral("вертикаль|-V"),
          QStringLiteral("Ответы|A-")}},
        {"followed by the first clue",
         QStringLiteral("По горизонтали 1.Река\r\nПо вертикали. 2.Гора"),
         {QStringLiteral("По горизонтали|-G"), QStringLiteral("По вертикали.|-V")}},
        {"with the kind",
         QStringLiteral("Вопросы по горизонтали:\r\n1.Река\r\nОтветы по вертикали:"),
         {QStringLiteral("Вопросы по горизонтали:|QG"), QStringLiteral("Ответы по вертикали:|AV")}},
        {"answers to a numbered crossword",
         QStringLiteral("1.Река\r\nОтветы на кроссворд № 11. По горизонтали: 1.Нил\r\nОтвет:"),
         {QStringLiteral("Ответы на кроссворд № 11.|A-"), QStringLiteral("По горизонтали:|-G"),
          QStringLiteral("Ответ:|A-")}},
        {"one line copied from a PDF",
         QStringLiteral("КРОССВОРД ПО ГОРИЗОНТАЛИ: 1.Река. ПО ВЕРТИКАЛИ: 1.Гора. ОТВЕТЫ: 1.Нил"),
         {QStringLiteral("ПО ГОРИЗОНТАЛИ:|-G"), QStringLiteral("ПО ВЕРТИКАЛИ:|-V"),
          QStringLiteral("ОТВЕТЫ:|A-")}},
        // Words of clues that only look like headings.
        {"inside clues",
         QStringLiteral("1. Линия\r\nгоризонтали на карте. 2. Передача «Вопросы и ответы»\r\n"
                        "ответ на запрос. 3. Вертикальный взлёт. 4. Вопросы и ответы: жанр\r\n"
                        "5. Ответы на вопросы"),
         {}},
    };
    for (const HeadingCase& c : cases) {
        // All cases run in one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        QStringList found;
        for (const SheetHeading& h : sheetHeadings(c.text))
            found.append(shown(c.text, h));
        // Comparing whole lists checks the order and the count as well; with an empty expected
        // list a single false heading fails the case.
        EXPECT_EQ(found, c.headings);
    }
}

// There are two levels of "nothing" here. No result at all means that the text has no heading and
// is not a sheet. Within a result, an unset entry leaves that editor alone, while a set but empty
// one clears it. A sheet with both directions of questions and no answers thus gives {qg, qv,
// empty, empty}, but one with only the pasted editor's heading leaves the other three unset.
TEST(SplitSheet, TextGoesToTheEditorsItsHeadingsName) {
    struct Case {
        const char* name;
        QString text;
        Editor into;
        std::optional<SheetTexts> texts;
    };
    // The same clue texts stand inside the sheets below. Parts are compared exactly, so a heading,
    // a blank or a line break left at either end of a part fails the case. SheetTexts lists them
    // in the order of ClueEditor: questions across and down, then answers across and down.
    const QString qg = QStringLiteral("1.Река");
    const QString qv = QStringLiteral("1.Гора");
    const QString ag = QStringLiteral("1.Нил");
    const QString av = QStringLiteral("1.Эльбрус");
    const Case cases[] = {
        {"no heading", QStringLiteral("1.Река 2.Нил"), Editor::QuestionsAcross, std::nullopt},
        // The heading and the title go, and only the pasted editor gets text.
        {"only the pasted editor's heading",
         QStringLiteral("Кроссворд № 11.\r\nПо горизонтали:\r\n1.Река"), Editor::QuestionsAcross,
         SheetTexts{qg, std::nullopt, std::nullopt, std::nullopt}},
        {"clues before the pasted editor's own heading",
         QStringLiteral("1.Река\r\nПо горизонтали: 2.Нил"), Editor::QuestionsAcross,
         SheetTexts{QStringLiteral("1.Река\r\n2.Нил"), std::nullopt, std::nullopt, std::nullopt}},
        {"questions and answers, the title dropped",
         QStringLiteral(
             "Кроссворд № 11.\r\nПо горизонтали:\r\n1.Река\r\nПо вертикали:\r\n1.Гора\r\n"
             "Ответы:\r\nПо горизонтали: 1.Нил\r\nПо вертикали: 1.Эльбрус\r\n"),
         Editor::QuestionsAcross, SheetTexts{qg, qv, ag, av}},
        // Clues before the first heading are the pasted editor's own.
        {"the first direction without heading", QStringLiteral("1.Река\r\nПо вертикали:\r\n1.Гора"),
         Editor::QuestionsAcross, SheetTexts{qg, qv, QString(), QString()}},
        {"a sheet pasted on another page fills all four",
         QStringLiteral("По горизонтали: 1.Река По вертикали: 1.Гора"), Editor::QuestionsDown,
         SheetTexts{qg, qv, QString(), QString()}},
        // In an answers editor the directions name answers; the questions stay.
        {"an answer key into the answers",
         QStringLiteral("По горизонтали: 1.Нил\r\nПо вертикали: 1.Эльбрус"), Editor::AnswersAcross,
         SheetTexts{std::nullopt, std::nullopt, ag, av}},
        {"an answer key pasted among the questions",
         QStringLiteral("Ответы на кроссворд № 7\r\nПо горизонтали: 1.Нил\r\nПо вертикали: "
                        "1.Эльбрус"),
         Editor::QuestionsAcross, SheetTexts{std::nullopt, std::nullopt, ag, av}},
        {"answers without directions go across",
         QStringLiteral("По горизонтали: 1.Река\r\nОтветы: 1.Нил"), Editor::QuestionsAcross,
         SheetTexts{qg, QString(), ag, QString()}},
        {"a direction twice joins its parts",
         QStringLiteral("По горизонтали: 1.Река\r\nПо вертикали: 1.Гора\r\nПо горизонтали: 2.Нил"),
         Editor::QuestionsAcross,
         SheetTexts{QStringLiteral("1.Река\r\n2.Нил"), qv, QString(), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so this one comparison also covers the case without headings,
        // where no result is expected.
        EXPECT_EQ(splitSheet(c.text, c.into), c.texts);
    }
}

// A style is offered only if no number in the text already has a point right after it. Otherwise a
// mixed text such as «1) Река 2.Нил 3) Ока» would have its clues renumbered although recognition
// can read it.
TEST(OtherNumbering, OfferedOnlyWithoutTheWizardsForm) {
    // When style is unset the test stops before converted is looked at, so those cases leave it
    // empty.
    struct Case {
        const char* name;
        QString text;
        std::optional<NumberingStyle> style;
        QString converted;
    };
    // Conversion replaces the mark and the blanks before it by a point and keeps what follows: «3
    // :Единица» becomes «3.Единица», «12— Гора» becomes «12. Гора». Blanks after the mark are
    // neither added nor removed, and the numbers stay as they are. A lone mark counts when its
    // number begins the text, as in «7) Река», but not after another number, as in «Кроссворд
    // 2008».
    const Case cases[] = {
        {"parenthesis", QStringLiteral("1) Река в Африке\r\n3)Хищник"), NumberingStyle::Parenthesis,
         QStringLiteral("1. Река в Африке\r\n3.Хищник")},
        {"dash", QStringLiteral("1 - Столица Италии 2 – Река 12— Гора"), NumberingStyle::Dash,
         QStringLiteral("1. Столица Италии 2. Река 12. Гора")},
        {"colon", QStringLiteral("Вопросы:\r\n1: Озеро 3 :Единица длины"), NumberingStyle::Colon,
         QStringLiteral("Вопросы:\r\n1. Озеро 3.Единица длины")},
        {"one clue that begins the text", QStringLiteral("7) Река"), NumberingStyle::Parenthesis,
         QStringLiteral("7. Река")},
        // The wizard's form anywhere: recognised as it is.
        {"the wizard's form", QStringLiteral("1) Река 2.Нил 3) Ока"), std::nullopt, QString()},
        {"numbers inside words and figures",
         QStringLiteral("Счёт 2:1 в 10:30, от 5 - 7 лет, Ил-2)"), std::nullopt, QString()},
        {"a single mark after another number", QStringLiteral("Кроссворд 2008\r\n1) Река"),
         std::nullopt, QString()},
        {"no number", QStringLiteral("Вопросы"), std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<OtherNumbering> found = otherNumbering(c.text);
        // Has to be an ASSERT: the lines below read c.style once something is found, which is only
        // allowed when both sides agree.
        ASSERT_EQ(found.has_value(), c.style.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->style, *c.style);
        EXPECT_EQ(withPointNumbering(c.text, *found), c.converted);
        // The purpose of converting is that recognition finds clues afterwards, so the result must
        // have at least one digit run directly followed by a point.
        EXPECT_FALSE(findItemStarts(withPointNumbering(c.text, *found)).empty());
    }
}

// Every digit run followed by a point starts an item, even inside a clue. Such a start is doubtful
// when it breaks the rising run of its neighbours: in 5, 1812, 6, 154, 7 the run 5, 6, 7 remains
// and the other two are named.
TEST(DoubtfulStarts, NumbersInsideCluesAreNamedAndCanBeKeptInside) {
    // Each entry of doubtful is the digits, a colon and the context up to the number; whole stays
    // empty where nothing is doubtful.
    struct Case {
        const char* name;
        QString s;
        QStringList doubtful; // number text and context of each
        QString whole;        // the text with them kept inside
    };
    // Keeping a number inside means taking away the point that makes it a start. Between digits
    // the point becomes a comma, so «1.5» turns into «1,5»; elsewhere it is dropped, so «Ту154.
    // 2.Море» turns into «Ту154 2.Море». The blank before the next clue stays. Falling or equal
    // numbers alone are no reason for doubt, since answers may come in any order.
    const Case cases[] = {
        // The worked examples: numbers glued to a word and a decimal fraction.
        {"decimal",
         QStringLiteral("1.Увеличить в 1.5 раза 2.Река"),
         {QStringLiteral("15: 1.Увеличить в 1.5")},
         QStringLiteral("1.Увеличить в 1,5 раза 2.Река")},
        {"glued",
         QStringLiteral("1.Самолёт Ту154. 2.Море"),
         {QStringLiteral("154: 1.Самолёт Ту154.")},
         QStringLiteral("1.Самолёт Ту154 2.Море")},
        {"by a hyphen, breaking the run",
         QStringLiteral("4. Приток Оки. 5. Российский самолёт Ил-96. 6. Река"),
         {QStringLiteral("96: …Российский самолёт Ил-96.")},
         QStringLiteral("4. Приток Оки. 5. Российский самолёт Ил-96 6. Река")},
        // The run tells the intruders from the clues between them.
        {"two apart",
         QStringLiteral("5.Год 1812. 6.Век 154. 7.Река"),
         {QStringLiteral("1812: 5.Год 1812."), QStringLiteral("154: 6.Век 154.")},
         QStringLiteral("5.Год 1812 6.Век 154 7.Река")},
        {"the last item only a number",
         QStringLiteral("1.Река 2.Танк Т 34."),
         {QStringLiteral("34: 2.Танк Т 34.")},
         QStringLiteral("1.Река 2.Танк Т 34")},
        // Answers in any order, gaps of shared numbering, equal numbers: nothing doubtful.
        {"any order", QStringLiteral("12.Ока 1.Париж 2.Нил"), {}, QString()},
        {"gaps", QStringLiteral("1.Река 5.Озеро 9.Море 14.Гора"), {}, QString()},
        {"equal numbers", QStringLiteral("3.Река 3.Озеро 1.Нил"), {}, QString()},
        {"an item of only its number before the next",
         QStringLiteral("1.2.Река 3.Нил"),
         {},
         QString()},
        {"clues without blanks between", QStringLiteral("1.Река.2.Нил.3.Ока"), {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starts must come from the same string, because the offsets returned are used on it
        // below.
        const std::vector<DoubtfulStart> found = doubtfulStarts(c.s, findItemStarts(c.s));
        QStringList named;
        for (const DoubtfulStart& d : found) {
            named.append(d.digits + QStringLiteral(": ") + d.context);
            // Only the first digit can be compared with the text: the digits skip the points
            // between them, so «15» stands in the text as «1.5».
            EXPECT_EQ(c.s.mid(d.offset, 1), d.digits.left(1));
        }
        EXPECT_EQ(named, c.doubtful);
        // Without doubtful numbers there is nothing to keep inside and whole holds no expectation.
        if (!found.empty()) {
            EXPECT_EQ(keepWhole(c.s, found), c.whole);
        }
    }
}

// The worked examples store what they store; only after the user's choice does the text change.
TEST(DoubtfulStarts, RecognitionStillStoresTheWorkedExamplesRows) {
    // The unique_ptr takes over the table that newClueTable returns and deletes it when the test
    // ends.
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    const Outcome r = checkQuestions(QStringLiteral("1.Самолёт Ту154. 2.Море"), *table);
    EXPECT_TRUE(r.valid);
    // The rows are expected by rising number and not in the order of the text, where 154 stands
    // between 1 and 2. Clue 1 is cut off at «Ту», because 154 begins an item of its own.
    EXPECT_EQ(rowsOf(*table, columns::Question),
              (examples::Rows{{1, QStringLiteral("1.Самолёт Ту")},
                              {2, QStringLiteral("2.Море")},
                              {154, QStringLiteral("154. ")}}));
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(r.doubtful.size(), 1u);
    // Counted from zero, «1.Самолёт Ту» takes up 0 to 11, so the first digit of 154 is at 12.
    EXPECT_EQ(r.doubtful[0].offset, 12);
    // Index 1 is the second item in the order of the text, the doubtful one. Its highlight starts
    // at 12 and is four characters long, the three digits and their point.
    EXPECT_EQ(r.highlights[1], (Highlight{12, 4}));

    // The offsets in r.doubtful belong to the text the outcome carries, so that text is the one to
    // change. The table is used again on purpose: the second recognition has to replace the rows
    // of the first, and row 154 must be gone.
    const Outcome whole = checkQuestions(keepWhole(*r.text, r.doubtful), *table);
    EXPECT_TRUE(whole.valid);
    EXPECT_TRUE(whole.doubtful.empty());
    EXPECT_EQ(
        rowsOf(*table, columns::Question),
        (examples::Rows{{1, QStringLiteral("1.Самолёт Ту154 ")}, {2, QStringLiteral("2.Море")}}));
}

namespace {

// The stored answer still has its number, points and blanks, while the length counts the letters
// of the word alone: «4. Ока. » has length 3.
struct AnswerRow {
    qint32 number;
    QString answer;
    int length; // AnswerLength of the stored answer: the word's cells
};

// One paste with everything that decides its result: what the editors held, the editor pasted
// into, the user's answer about doubtful numbers, and the rows expected afterwards. The rows show
// the tables after all four pages, so text from before the paste appears in them as well if the
// sheet left its editor alone.
struct SheetCase {
    const char* name;
    // What the editors hold before the paste, in the order of ClueEditor.
    std::array<QString, ClueEditorCount> before;
    // The text as it comes from the clipboard, before enteredText has cleaned it; soft hyphens,
    // no-break spaces and tabs are therefore written as they arrive.
    QString pasted;
    Editor into;
    // The user keeps the doubtful numbers inside their clues.
    bool keepWhole;
    // These are the digits as recognition collects them, so «1.5» is listed as 15. They are taken
    // before anything is changed and do not depend on keepWhole.
    QStringList doubtful; // the doubtful numbers found on the four pages, in page order
    // The stored text includes the clue's number, which must agree with the number beside it.
    examples::Rows questionsAcross, questionsDown;
    std::vector<AnswerRow> answersAcross, answersDown;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of SheetCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

// Every clue sheet below is made up in the style of what publications print: a newspaper's
// sheet copied from Word (wraps, soft hyphens, no-break spaces, «ёлочки»), a science
// magazine's with its answer key of comments, sheets numbered "1)", "1 -" and "1:", a PDF
// copied as one line, a numbered list from Word, and clues with numbers inside.
std::vector<SheetCase> sheetCases() {
    using E = Editor;
    // Blanks at the end of the expected texts matter. A clue followed by another on its line keeps
    // the blank between them, «1. Питер. », while one that ends its line or page does not, «3.
    // Нил.». The two cases with numbers inside clues paste the same text and differ only in the
    // user's answer: kept inside, it gives rows 5, 6, 7 and 9; left alone, 15, 96 and 154 become
    // rows too and cut clues 5, 6 and 7 short.
    return {
        {"NewspaperFromWord",
         {},
         QStringLiteral("«Вечерний город», кроссворд № 11\r\n\r\n"
                        "По горизонтали:\r\n"
                        "1. Горная цепь,\r\nнапример, Уральская. 4. Правый\r\nприток Волги. "
                        "6. Певче\u00ADская птица.\r\n"
                        "8. «Пиковая\u00A0дама» (опера).\r\n"
                        "По вертикали:\r\n"
                        "1. Город на Неве\u00A0(сокр.). 2. Столица Франции. 3. Ре\u200Bка в\r\n"
                        "Африке.\r\n\r\n"
                        "Ответы:\r\n"
                        "По горизонтали: 1. Хребет. 4. Ока. 6. Соловей. 8. Опера.\r\n"
                        "По вертикали: 1. Питер. 2. Париж. 3. Нил.\r\n"),
         E::QuestionsAcross,
         false,
         {},
         {{1, QStringLiteral("1. Горная цепь, например, Уральская. ")},
          {4, QStringLiteral("4. Правый приток Волги. ")},
          {6, QStringLiteral("6. Певческая птица.")},
          {8, QStringLiteral("8. «Пиковая дама» (опера).")}},
         {{1, QStringLiteral("1. Город на Неве (сокр.). ")},
          {2, QStringLiteral("2. Столица Франции. ")},
          {3, QStringLiteral("3. Река в Африке.")}},
         {{1, QStringLiteral("1. Хребет. "), 6},
          {4, QStringLiteral("4. Ока. "), 3},
          {6, QStringLiteral("6. Соловей. "), 7},
          {8, QStringLiteral("8. Опера."), 5}},
         {{1, QStringLiteral("1. Питер. "), 5},
          {2, QStringLiteral("2. Париж. "), 5},
          {3, QStringLiteral("3. Нил."), 3}}},
        {"ScienceMagazineKeyWithComments",
         {},
         QStringLiteral("КРОССВОРД\r\n"
                        "ПО ГОРИЗОНТАЛИ: 5. Автор картины «Гости из города». 8. Создатель метода "
                        "наименьших квадратов. 9. Прибор для измерения давления.\r\n"
                        "ПО ВЕРТИКАЛИ: 1. Единица силы тока. 2. Основатель генетики.\r\n"
                        "ОТВЕТЫ НА КРОССВОРД № 7\r\n"
                        "По горизонтали: 5. Неврев (русский художник, 1830–1904). 8. Гаусс "
                        "[немецкий математик]. 9. Барометр.\r\n"
                        "По вертикали: 1. Ампер (в честь А.-М. Ампера). 2. Мендель (Грегор "
                        "Мендель,\r\n1822–1884)."),
         E::QuestionsAcross,
         false,
         {},
         {{5, QStringLiteral("5. Автор картины «Гости из города». ")},
          {8, QStringLiteral("8. Создатель метода наименьших квадратов. ")},
          {9, QStringLiteral("9. Прибор для измерения давления.")}},
         {{1, QStringLiteral("1. Единица силы тока. ")},
          {2, QStringLiteral("2. Основатель генетики.")}},
         {{5, QStringLiteral("5. Неврев. "), 6},
          {8, QStringLiteral("8. Гаусс. "), 5},
          {9, QStringLiteral("9. Барометр."), 8}},
         {{1, QStringLiteral("1. Ампер. "), 5}, {2, QStringLiteral("2. Мендель."), 7}}},
        {"ParenthesisNumbering",
         {},
         QStringLiteral("по горизонтали\r\n1) Река в Африке\r\n3) Крупный хищник\r\n"
                        "по вертикали\r\n1) Приток Волги\r\n2) Хвойное дерево\r\n"),
         E::QuestionsAcross,
         false,
         {},
         {{1, QStringLiteral("1. Река в Африке")}, {3, QStringLiteral("3. Крупный хищник")}},
         {{1, QStringLiteral("1. Приток Волги")}, {2, QStringLiteral("2. Хвойное дерево")}},
         {},
         {}},
        {"DashAndColonNumbering",
         {},
         QStringLiteral("Горизонталь:\r\n1 - Столица Италии\r\n2 - Река в Сибири\r\n"
                        "Вертикаль:\r\n1: Озеро в Африке 3: Единица длины\r\n"
                        "Ответы\r\nГоризонталь: 1 – Рим 2 – Обь\r\nВертикаль: 1: Чад 3: Метр"),
         E::QuestionsAcross,
         false,
         {},
         {{1, QStringLiteral("1. Столица Италии")}, {2, QStringLiteral("2. Река в Сибири")}},
         {{1, QStringLiteral("1. Озеро в Африке ")}, {3, QStringLiteral("3. Единица длины")}},
         {{1, QStringLiteral("1. Рим "), 3}, {2, QStringLiteral("2. Обь"), 3}},
         {{1, QStringLiteral("1. Чад "), 3}, {3, QStringLiteral("3. Метр"), 4}}},
        {"NumbersInsideCluesKeptWhole",
         {QString(), QStringLiteral("1. Гора. 2. Холм."), QString(), QString()},
         QStringLiteral("По горизонтали: 5. Российский самолёт Ил\u201196. 6. Модель Ту154. "
                        "7. Увеличить в 1.5 раза. 9. Река."),
         E::QuestionsAcross,
         true,
         {QStringLiteral("96"), QStringLiteral("154"), QStringLiteral("15")},
         {{5, QStringLiteral("5. Российский самолёт Ил-96 ")},
          {6, QStringLiteral("6. Модель Ту154 ")},
          {7, QStringLiteral("7. Увеличить в 1,5 раза. ")},
          {9, QStringLiteral("9. Река.")}},
         {{1, QStringLiteral("1. Гора. ")}, {2, QStringLiteral("2. Холм.")}},
         {},
         {}},
        // The user answers No: the rules store what they always stored.
        {"NumbersInsideCluesLeftAsRecognised",
         {QString(), QStringLiteral("1. Гора. 2. Холм."), QString(), QString()},
         QStringLiteral("По горизонтали: 5. Российский самолёт Ил\u201196. 6. Модель Ту154. "
                        "7. Увеличить в 1.5 раза. 9. Река."),
         E::QuestionsAcross,
         false,
         {QStringLiteral("96"), QStringLiteral("154"), QStringLiteral("15")},
         {{5, QStringLiteral("5. Российский самолёт Ил-")},
          {6, QStringLiteral("6. Модель Ту")},
          {7, QStringLiteral("7. Увеличить в ")},
          {9, QStringLiteral("9. Река.")},
          {15, QStringLiteral("1.5 раза. ")},
          {96, QStringLiteral("96. ")},
          {154, QStringLiteral("154. ")}},
         {{1, QStringLiteral("1. Гора. ")}, {2, QStringLiteral("2. Холм.")}},
         {},
         {}},
        {"OneLinePdfCopy",
         {},
         QStringLiteral("КРОССВОРД ПО ГОРИЗОНТАЛИ: 1. Река. 3. Озеро. ПО ВЕРТИКАЛИ: 1. Ручей. "
                        "2. Гора. ОТВЕТЫ: ПО ГОРИЗОНТАЛИ: 1. Нил. 3. Ильмень. ПО ВЕРТИКАЛИ: "
                        "1. Ключ. 2. Эльбрус."),
         E::QuestionsAcross,
         false,
         {},
         {{1, QStringLiteral("1. Река. ")}, {3, QStringLiteral("3. Озеро.")}},
         {{1, QStringLiteral("1. Ручей. ")}, {2, QStringLiteral("2. Гора.")}},
         {{1, QStringLiteral("1. Нил. "), 3}, {3, QStringLiteral("3. Ильмень."), 7}},
         {{1, QStringLiteral("1. Ключ. "), 4}, {2, QStringLiteral("2. Эльбрус."), 7}}},
        {"AnswerKeyPastedOnTheAnswersPage",
         {QStringLiteral("1. Река в Африке. 3. Озеро."), QStringLiteral("1. Родник. 2. Вершина."),
          QString(), QString()},
         QStringLiteral("Ответы к кроссворду\r\nПо горизонтали: 1. Нил. 3. Ильмень.\r\n"
                        "По вертикали: 1. Ключ. 2. Эльбрус."),
         E::AnswersAcross,
         false,
         {},
         {{1, QStringLiteral("1. Река в Африке. ")}, {3, QStringLiteral("3. Озеро.")}},
         {{1, QStringLiteral("1. Родник. ")}, {2, QStringLiteral("2. Вершина.")}},
         {{1, QStringLiteral("1. Нил. "), 3}, {3, QStringLiteral("3. Ильмень."), 7}},
         {{1, QStringLiteral("1. Ключ. "), 4}, {2, QStringLiteral("2. Эльбрус."), 7}}},
        // Word copies its numbered lists with a tab after the number.
        {"WordNumberedListWithoutHeadings",
         {QStringLiteral("1. Река."), QString(), QString(), QString()},
         QStringLiteral("1.\tСтолица Норвегии\r\n2.\tПолуостров\u00A0в Крыму\r\n"),
         E::QuestionsDown,
         false,
         {},
         {{1, QStringLiteral("1. Река.")}},
         {{1, QStringLiteral("1. Столица Норвегии")}, {2, QStringLiteral("2. Полуостров в Крыму")}},
         {},
         {}},
        // Heading words inside clues split nothing.
        {"HeadingWordsInsideClues",
         {QString(), QStringLiteral("1. Гора."), QString(), QString()},
         QStringLiteral("1. Линия\r\nгоризонтали на карте. 2. Ответы на вопросы:\r\nжанр "
                        "передачи. 3. Вертикальный\r\nвзлёт."),
         E::QuestionsAcross,
         false,
         {},
         {{1, QStringLiteral("1. Линия горизонтали на карте. ")},
          {2, QStringLiteral("2. Ответы на вопросы: жанр передачи. ")},
          {3, QStringLiteral("3. Вертикальный взлёт.")}},
         {{1, QStringLiteral("1. Гора.")}},
         {},
         {}},
    };
}

// The fixture holds nothing; it only turns each SheetCase into a test of its own, so one failing
// sheet does not end the others.
class ClueSheets : public ::testing::TestWithParam<SheetCase> {};

} // namespace

// The sheet is pasted once, its other numbering converted when offered, each page recognised,
// and the doubtful numbers kept inside or left as the case says: the rows are the ones given.
TEST_P(ClueSheets, StoreTheirRowsExactly) {
    const SheetCase& c = GetParam();
    std::array<QString, ClueEditorCount> texts = c.before;
    // Cleaning comes first, so that headings and numbers are looked for in a text with plain
    // blanks, plain hyphens and uniform line breaks. The hyphen U+2011 in «Ил‑96» is an ordinary
    // one from here on.
    const QString entered = enteredText(c.pasted);
    if (const std::optional<SheetTexts> sheet = splitSheet(entered, c.into)) {
        for (std::size_t e = 0; e < ClueEditorCount; ++e) {
            // Only entries that are set replace an editor's text, and a set but empty one clears
            // it. In NumbersInsideCluesKeptWhole the sheet names just the pasted direction, so «1.
            // Гора. 2. Холм.» stays in the other editor.
            if ((*sheet)[e])
                texts[e] = *(*sheet)[e];
        }
    } else {
        // Without headings the whole text goes to the editor pasted into and replaces what it
        // held; the other three keep theirs.
        texts[std::size_t(c.into)] = entered;
    }

    std::unique_ptr<MemTable> across(newClueTable(nullptr));
    std::unique_ptr<MemTable> down(newClueTable(nullptr));
    // Indexed by ClueEditor: 0 and 2 are the across pages, 1 and 3 the down pages. An answers page
    // thus writes to the table its questions went into. The pointers only borrow; the two
    // unique_ptrs above remain the owners.
    MemTable* tables[] = {across.get(), down.get(), across.get(), down.get()};
    QStringList doubtful;
    for (std::size_t e = 0; e < ClueEditorCount; ++e) {
        SCOPED_TRACE(e);
        QString text = texts[e];
        // The style is looked for page by page because a sheet can mix them: in
        // DashAndColonNumbering the across pages use dashes and the down pages colons. One style
        // for the whole sheet would leave half of it unconverted.
        if (const std::optional<OtherNumbering> other = otherNumbering(text))
            text = withPointNumbering(text, *other);
        // Recognises a text as the page e. It is a lambda because the page may be recognised a
        // second time, with its doubtful numbers kept inside, under exactly the same rules.
        const auto run = [&](const QString& t) {
            switch (Editor(e)) {
            case Editor::QuestionsAcross:
            case Editor::QuestionsDown:
                return checkQuestions(t, *tables[e]);
            case Editor::AnswersAcross:
                return checkAnswers(t, *tables[e], EmptyAnswers::Accepted);
            // Leaves the switch for the return below it, which also gives the lambda a result on
            // the path after the switch.
            case Editor::AnswersDown:
                break;
            }
            // Index 2 is the across answers page. Empty down answers pass only if that page is
            // empty too, so a key must have both directions or neither. The across page itself may
            // always be empty, as it runs before the other is looked at.
            return checkAnswers(
                t, *tables[e], texts[2].isEmpty() ? EmptyAnswers::Accepted : EmptyAnswers::Refused);
        };
        Outcome r = run(text);
        // Collected from the first recognition, since after keepWhole these numbers are no longer
        // starts and would not be reported.
        for (const DoubtfulStart& d : r.doubtful)
            doubtful.append(d.digits);
        // The offsets count in the text the outcome carries, and the text passed in serves only if
        // it carries none. The second run replaces both the rows and the outcome, so the check
        // below judges the final state.
        if (c.keepWhole && !r.doubtful.empty())
            r = run(keepWhole(r.text.value_or(text), r.doubtful));
        EXPECT_TRUE(r.valid) << r.errors.join(u'|').toStdString();
    }

    EXPECT_EQ(doubtful, c.doubtful);
    // Read after the answers pages have run, so this also shows that storing answers left the
    // questions in the same table as they were.
    EXPECT_EQ(rowsOf(*across, columns::Question), c.questionsAcross);
    EXPECT_EQ(rowsOf(*down, columns::Question), c.questionsDown);
    // Pairs each table with its expected answers; the lists are passed by pointer and so not
    // copied.
    for (const auto& [table, expected] :
         {std::pair{across.get(), &c.answersAcross}, {down.get(), &c.answersDown}}) {
        examples::Rows rows;
        std::vector<int> lengths, expectedLengths;
        for (const AnswerRow& a : *expected) {
            rows.emplace_back(a.number, a.answer);
            expectedLengths.push_back(a.length);
        }
        // An empty list means that the case says nothing about answers. The table still has its
        // question rows then, so comparing it with no rows would fail.
        if (expected->empty())
            continue;
        EXPECT_EQ(rowsOf(*table, columns::Answer), rows);
        // Walks the table by its own cursor and measures the answers as stored, after their
        // comments have gone: «8. Гаусс. » gives 5 although the pasted key had a remark in
        // brackets.
        for (table->first(); !table->eof(); table->next())
            lengths.push_back(AnswerLength(table->asString(columns::Answer)));
        EXPECT_EQ(lengths, expectedLengths);
    }
}

// GoogleTest allows only letters, digits and underscores in these names and wants each one unique.
// That is why these cases are named in one word, unlike the ones above whose names only go into a
// trace.
INSTANTIATE_TEST_SUITE_P(RealWorld, ClueSheets, ::testing::ValuesIn(sheetCases()),
                         [](const auto& info) { return std::string(info.param.name); });
