// Question recognition over plain text: the worked examples and the table's lifecycle.
#include "Examples.h"
#include "TableRows.h"

#include "platform/MemTable.h"
#include "recognition/Recognition.h"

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
