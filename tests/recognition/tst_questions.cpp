// SPDX-License-Identifier: GPL-2.0-or-later
// Question recognition over plain text: the worked examples and the table's lifecycle.
#include "Examples.h"
#include "TableRows.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

#include <gtest/gtest.h>

#include <memory>

using namespace recognition;

class QuestionExampleTest : public ::testing::TestWithParam<examples::QuestionExample> {};

TEST_P(QuestionExampleTest, StoresRowsAndShowsTextHighlightAndFlag) {
    const examples::QuestionExample& ex = GetParam();
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    const Outcome r = checkQuestions(ex.editor, *table);

    ASSERT_TRUE(r.text.has_value());
    EXPECT_EQ(*r.text, ex.editorAfter);
    EXPECT_EQ(rowsOf(*table, columns::Question), ex.rows);
    EXPECT_EQ(r.highlights, examples::highlightsOf(ex.marked));
    for (const examples::Marked& m : ex.marked)
        EXPECT_EQ(r.text->mid(m.offset, m.text.size()), m.text) << "highlight at " << m.offset;
    EXPECT_EQ(r.errors, ex.errors);
    EXPECT_EQ(r.valid, ex.valid);
    for (table->first(); !table->eof(); table->next())
        EXPECT_TRUE(table->asString(columns::Answer).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Examples, QuestionExampleTest,
                         ::testing::ValuesIn(examples::questionExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionRecognition, RebuildsTheTableFromNothingEachRun) {
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    checkQuestions(QStringLiteral("1.Река 2.Нил"), *table);
    ASSERT_TRUE(checkAnswers(QStringLiteral("1.Ока 2.Нева"), *table, EmptyAnswers::Refused).valid);

    const Outcome again = checkQuestions(QStringLiteral("2.Нил 3.Море"), *table);
    EXPECT_TRUE(again.valid);
    EXPECT_EQ(rowsOf(*table, columns::Question),
              (examples::Rows{{2, QStringLiteral("2.Нил ")}, {3, QStringLiteral("3.Море")}}));
    EXPECT_EQ(rowsOf(*table, columns::Answer), (examples::Rows{{2, QString()}, {3, QString()}}));
}

TEST(QuestionRecognition, FailingRunEmptiesTheTableBeforeStoring) {
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    checkQuestions(QStringLiteral("1.Река 2.Нил"), *table);
    const Outcome r = checkQuestions(QStringLiteral("Нет"), *table);
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(table->isEmpty());
}

TEST(QuestionRecognition, RecognisesManyMoreThanAHundredItems) {
    QString text;
    for (int i = 1; i <= 1000; ++i)
        text += QString::number(i) + QStringLiteral(".Вопрос ");
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    const Outcome r = checkQuestions(text, *table);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(table->rowCount(), 1000);
    EXPECT_EQ(r.highlights.size(), 1000u);
    ASSERT_TRUE(table->locate(1000));
    EXPECT_EQ(table->asString(columns::Question), QStringLiteral("1000.Вопрос"));
}

TEST(QuestionRecognition, RunOfManyDigitsWithoutPointIsNoStart) {
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    const QString text = QStringLiteral("1.Река ") + QString(5000, u'7') + QStringLiteral(" x");
    const Outcome r = checkQuestions(text, *table);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(rowsOf(*table, columns::Question), (examples::Rows{{1, text.left(QuestionSize)}}));
    EXPECT_EQ(r.highlights, (std::vector<Highlight>{{0, 2}}));
}

// The part of an item that its field does not hold, as offsets into the text afterwards. What
// recognition removes anyway (line breaks at an item's end; in answers also "!", "," and "?")
// is skipped when the kept characters are counted, a line break inside an item counts as its
// blank, and the cut begins at the first character that would have been stored next; blanks
// and line breaks at the ends of a cut are not shown as lost.
TEST(Recognition, CutsAreWhatTheFieldsDoNotHold) {
    struct Case {
        const char* name;
        QString text;
        bool answers;
        std::vector<Highlight> cuts;
    };
    const QString zh98 = QStringLiteral("1.") + QString(98, u'ж');
    const Case cases[] = {
        {"exactly a hundred", zh98 + QStringLiteral(" 2.Нил"), false, {}},
        {"one more", zh98 + QStringLiteral("ж 2.Нил"), false, {{100, 1}}},
        {"only the blank before the next", zh98 + QStringLiteral(" \r\n 2.Нил"), false, {}},
        {"after a line break", zh98 + QStringLiteral("\r\nab\r\n2.Нил"), false, {{102, 2}}},
        {"a wrap's blank is kept",
         QStringLiteral("1.") + QString(97, u'ж') + QStringLiteral("\r\nab 2.Нил"),
         false,
         {{101, 2}}},
        {"after a blank", zh98 + QStringLiteral(" ab 2.Нил"), false, {{101, 2}}},
        {"last item", QStringLiteral("2.Нил ") + zh98 + QStringLiteral("abc"), false, {{106, 3}}},
        // The field keeps no half of a character made of two.
        {"pair at the cut",
         QStringLiteral("1.") + QString(97, u'ж') + QStringLiteral("😀x"),
         false,
         {{99, 3}}},
        {"answer of fifty",
         QStringLiteral("1.") + QString(48, u'ы') + QStringLiteral(" 2.Нил"),
         true,
         {}},
        {"answer with commas at the cut",
         QStringLiteral("1.") + QString(48, u'ы') + QStringLiteral(",,,ab 2.Нил"),
         true,
         {{53, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MemTable> table(newClueTable(nullptr));
        Outcome r;
        if (c.answers) {
            ASSERT_TRUE(checkQuestions(QStringLiteral("1.Вопрос 2.Вопрос"), *table).valid);
            r = checkAnswers(c.text, *table, EmptyAnswers::Refused);
        } else {
            r = checkQuestions(c.text, *table);
        }
        ASSERT_TRUE(r.valid) << r.errors.join(u'|').toStdString();
        ASSERT_EQ(r.text, c.text);
        EXPECT_EQ(r.cuts, c.cuts);
    }
}
