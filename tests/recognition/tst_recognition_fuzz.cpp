// SPDX-License-Identifier: GPL-2.0-or-later
// Many generated and mutated texts through both recognitions: nothing crashes and the tables,
// the editor's text and the highlights keep their invariants.
#include "EditorLooks.h"
#include "Examples.h"
#include "MainWindowFixture.h"
#include "TableRows.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace recognition;

namespace {

// Feeds generated and mutated texts to checkQuestions and checkAnswers and tests properties of the
// results, since random input has no prepared expected output. TextGenerator draws the texts from
// a seeded engine, and two helpers check the table and the Outcome after a run. The first test
// calls the recognitions directly on one table, questions before answers, because answers fill
// rows that the questions created. The second sends texts through the Check button and compares
// the editor's marks with a direct recognition of the text it shows.
class TextGenerator {
public:
    explicit TextGenerator(unsigned seed) : rng_(seed) {}

    QString generate() {
        QString s;
        // Zero pieces are possible, so the empty text is tried too.
        const int pieces = pick(0, 40);
        for (int i = 0; i < pieces; ++i)
            s += piece();
        return s;
    }

    // A worked example with a few characters inserted, deleted or replaced.
    QString mutate(QString s) {
        const int edits = pick(1, 6);
        for (int i = 0; i < edits; ++i) {
            // The position may equal the size: an insertion then appends and a removal takes
            // nothing, while the replacement below needs its own check because no character stands
            // there.
            const int at = pick(0, int(s.size()));
            switch (pick(0, 2)) {
            case 0:
                s.insert(at, piece());
                break;
            case 1:
                s.remove(at, pick(1, 4));
                break;
            default:
                if (at < s.size())
                    s[at] = single();
                break;
            }
        }
        return s;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    QChar single() {
        // Points and line breaks stand here several times, so they are drawn more often than a
        // letter.
        static const QString alphabet = QStringLiteral(
            "0123456789..... \r\n\r\n!,?абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВЯ\"'-«»()[]\t"
            "\u00A0\u00AD\u200B\u2011");
        return alphabet[pick(0, int(alphabet.size()) - 1)];
    }

    QString piece() {
        switch (pick(0, 9)) {
        case 0:
            return QString::number(pick(0, 200)) + u'.';
        case 1:
            return QString(pick(1, 40), QChar(u'0' + pick(0, 9))) + u'.'; // huge number
        case 2:
            // 2147483640 plus 0 to 7 still fits a qint32, plus 8 to 15 does not; the sum is formed
            // in 64 bits so that it cannot overflow itself.
            return QString::number(qint64(2147483640) + pick(0, 15)) + u'.'; // around the largest
        case 3:
            return QStringLiteral("\r\n");
        case 4:
            return QString(pick(1, 3), pick(0, 1) ? u'\r' : u'\n'); // lone CR or LF
        case 5:
            return QString(pick(1, 120), u'ж'); // long question text
        case 6:
            return QStringLiteral("1.2.");
        default: {
            QString s;
            const int n = pick(1, 8);
            for (int i = 0; i < n; ++i)
                s += single();
            return s;
        }
        }
    }

    std::mt19937 rng_;
};

void expectTableInvariants(MemTable& table, const QString& text) {
    // Lower than a qint32 can be, so the first row passes. Equal neighbours pass as well: only a
    // falling number breaks the order.
    qint64 previous = std::numeric_limits<qint64>::min();
    for (table.first(); !table.eof(); table.next()) {
        const qint32 number = table.asInteger(columns::Number);
        EXPECT_GE(number, previous) << text.toStdString();
        previous = number;
        const QString q = table.asString(columns::Question);
        const QString a = table.asString(columns::Answer);
        EXPECT_LE(q.size(), QuestionSize);
        EXPECT_LE(a.size(), AnswerSize);
        EXPECT_FALSE(q.contains(u'\r') || q.contains(u'\n')) << text.toStdString();
        EXPECT_FALSE(a.contains(u'\r') || a.contains(u'\n')) << text.toStdString();
        EXPECT_FALSE(a.contains(u'!') || a.contains(u',') || a.contains(u'?'));
        // Must stop here on an empty question, because the next line reads its first character.
        ASSERT_FALSE(q.isEmpty());
        EXPECT_TRUE(q[0] >= u'0' && q[0] <= u'9') << "a question begins with its number";
    }
}

void expectOutcomeInvariants(const Outcome& r, const QString& input) {
    // An Outcome without text leaves the editor's text as it was, so the offsets then refer to the
    // input.
    const QString after = r.text.value_or(input);
    qsizetype previous = 0;
    for (const Highlight& h : r.highlights) {
        EXPECT_GE(h.offset, previous) << input.toStdString();
        previous = h.offset;
        EXPECT_GE(h.length, 0);
        ASSERT_LE(h.offset + h.length, after.size()) << input.toStdString();
        for (QChar c : after.mid(h.offset, h.length))
            EXPECT_TRUE(c == u'.' || (c >= u'0' && c <= u'9')) << input.toStdString();
    }
    // What the fields cut off: inside the text, in order, without blanks or line breaks at
    // either end.
    qsizetype cutEnd = 0;
    // Comparing with the previous end, not the previous start, also rules out overlapping cuts.
    for (const Highlight& c : r.cuts) {
        EXPECT_GE(c.offset, cutEnd) << input.toStdString();
        ASSERT_GT(c.length, 0);
        ASSERT_LE(c.offset + c.length, after.size()) << input.toStdString();
        EXPECT_GT(after[c.offset].unicode(), 0x20) << input.toStdString();
        EXPECT_GT(after[c.offset + c.length - 1].unicode(), 0x20) << input.toStdString();
        cutEnd = c.offset + c.length;
    }
    if (r.text && !r.text->isEmpty()) {
        EXPECT_GT(r.text->front().unicode(), 0x20);
        EXPECT_GT(r.text->back().unicode(), 0x20);
    }
    // Tested in one direction only: an empty answer text that is refused can be invalid without an
    // error message.
    if (r.valid) {
        EXPECT_TRUE(r.errors.isEmpty()) << input.toStdString();
    }
}

} // namespace

TEST(RecognitionFuzz, GeneratedAndMutatedTextsKeepTheInvariants) {
    TextGenerator gen(20240607);
    std::vector<QString> seeds;
    for (const auto& e : examples::questionExamples())
        seeds.push_back(e.editor);
    for (const auto& e : examples::answerExamples())
        seeds.push_back(e.editor);

    // One table serves the whole loop, so a question run starts on the rows and answers left by
    // the previous text.
    std::unique_ptr<MemTable> table(newClueTable(nullptr));
    for (int i = 0; i < 20000; ++i) {
        // Even rounds mutate the examples in turn (round 0 takes seed 0, round 2 seed 1); odd
        // rounds use generated text.
        const QString questions =
            i % 2 ? gen.generate() : gen.mutate(seeds[std::size_t(i / 2) % seeds.size()]);
        const Outcome q = checkQuestions(questions, *table);
        expectOutcomeInvariants(q, questions);
        EXPECT_EQ(q.valid, q.errors.isEmpty()) << questions.toStdString();
        EXPECT_EQ(q.valid, !table->isEmpty() && q.errors.isEmpty());
        expectTableInvariants(*table, questions);
        const int rows = table->rowCount();

        // Every third round mutates the question text itself, which gives answers whose numbers
        // are likely to have a row in the table.
        const QString answers = i % 3 ? gen.generate() : gen.mutate(questions);
        const EmptyAnswers empty = i % 2 ? EmptyAnswers::Accepted : EmptyAnswers::Refused;
        const Outcome a = checkAnswers(answers, *table, empty);
        expectOutcomeInvariants(a, answers);
        EXPECT_EQ(table->rowCount(), rows) << "answers never add or remove rows";
        expectTableInvariants(*table, answers);
        // Stops at the first failing text, so its number is not buried under thousands of later
        // failures.
        if (HasFailure())
            FAIL() << "stopped at text " << i;
    }
}

namespace {
class RecognitionFuzzGui : public MainWindowTest {};
} // namespace

// Fewer texts, through the real editors: the editor holds what the recognition saw, so every
// highlight lies inside the editor's text, line breaks counted as CR LF.
TEST_F(RecognitionFuzzGui, EditorTextAndHighlightsAgreeWithTheRecognition) {
    TextGenerator gen(7);
    goToPage(1);
    for (int i = 0; i < 400; ++i) {
        const QString text = gen.generate();
        form->reTextQ_G->setText(text);
        // A text numbered "1)" throughout is offered the wizard's numbering: kept as it is.
        dialogs.answer(Answer::No);
        MainWindowTest::click(form->btCheck);
        const QString shown = form->reTextQ_G->text();
        std::unique_ptr<MemTable> table(newClueTable(nullptr));
        // The separate table keeps this run apart from the form's mdText_G, which is checked
        // further down.
        const Outcome expected = checkQuestions(form->reTextQ_G->text(), *table);
        // Recognising the shown text again changes nothing: it is already clean.
        EXPECT_EQ(expected.text.value_or(shown), shown) << text.toStdString();
        EXPECT_EQ(highlightedRuns(form->reTextQ_G), merged(expected.highlights))
            << text.toStdString();
        EXPECT_EQ(struckOutRuns(form->reTextQ_G), merged(expected.cuts)) << text.toStdString();
        const int end = form->reTextQ_G->selectionStart() + form->reTextQ_G->selectionLength();
        EXPECT_LE(end, shown.size()) << text.toStdString();
        expectTableInvariants(*form->mdText_G, text);
        dialogs.clear();
        if (HasFailure())
            FAIL() << "stopped at text " << i;
    }
}
