// SPDX-License-Identifier: GPL-2.0-or-later
// Recognition on the real main window: the Check button, the page gates of pages 1 to 5, the
// highlight in the editors and the messages.
#include "EditorLooks.h"
#include "Examples.h"
#include "MainWindowFixture.h"
#include "TableRows.h"

#include "logic/platform/MemTable.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

using namespace recognition;

namespace {

// Drives recognition through the real main window: tests put text into an editor by setText, keys,
// clipboard, drop or accessibility, then press Check or Next and look at the page, the editor's
// marks, the table, the valid flags and the recorded dialogs. ClueDirection names the form's
// members for one direction, so the same test body can run across and down. RecognitionGui adds
// the clicks and a way to mark a table row, which shows whether recognition ran again. Answers are
// filled into rows made by the questions, so answer tests recognise questions first. Dialog
// answers are set before the click that asks.
struct ClueDirection {
    const char* name;
    int questionPage;
    // Pointers to members, not to objects: they are applied to the current form with form->*, so
    // one constant serves the new form of another test.
    PageControl<TRichEdit> TMainForm::*questions;
    PageControl<TRichEdit> TMainForm::*answers;
    MemTable* TMainForm::*table;
    bool TMainForm::*validQ;
    bool TMainForm::*validA;
};

// The fields are filled by position. The two editors share a type, as do the two flags, so a
// swapped pair would compile and test the wrong member.
const ClueDirection Across{"Across",
                           1,
                           &TMainForm::reTextQ_G,
                           &TMainForm::reTextA_G,
                           &TMainForm::mdText_G,
                           &TMainForm::ValidQ_G,
                           &TMainForm::ValidA_G};
const ClueDirection Down{"Down",
                         2,
                         &TMainForm::reTextQ_V,
                         &TMainForm::reTextA_V,
                         &TMainForm::mdText_V,
                         &TMainForm::ValidQ_V,
                         &TMainForm::ValidA_V};

class RecognitionGui : public MainWindowTest {
protected:
    // Types text key by key; QTest's own keyClicks takes only ASCII.
    static void type(QWidget* widget, const QString& text) {
        // Goes through the text by UTF-16 unit: a line feed becomes the Return key, ASCII goes
        // through keyClick, and the rest is sent as an unknown key that carries its text. This
        // overload hides MainWindowTest::type in derived tests, which is why some of them name the
        // base class.
        for (QChar ch : text) {
            if (ch == u'\n')
                QTest::keyClick(widget, Qt::Key_Return);
            else if (ch.unicode() < 0x80)
                QTest::keyClick(widget, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }

    int page() const { return form->KWizard1->activePageIndex(); }
    void next() { click(form->KWizard1->NextButton); }
    void back() { click(form->KWizard1->BackButton); }
    void check() { click(form->btCheck); }
    // Mouse events of a scroll area are delivered to its viewport, so the click has to go there to
    // enter the editor.
    void clickInto(TRichEdit* editor) { click(editor->viewport()); }

    // Recognises `text` as the questions of a direction with the Check button.
    void recognizeQuestions(const ClueDirection& d, const QString& text) {
        goToPage(d.questionPage);
        (form->*d.questions)->setText(text);
        check();
        // The recorded error messages are printed on failure, since they tell why the text was
        // refused.
        ASSERT_TRUE(form->*d.validQ) << dialogs.errors().join(u'|').toStdString();
        // Tests that later expect no dialog calls must not count those of this preparation.
        dialogs.clear();
    }

    // Replaces the Question of the row with `number`: a later run of the recognition removes
    // this mark, so it tells whether the recognition ran.
    void markRow(MemTable* table, qint32 number) {
        // The row must exist already: locate both finds it and makes it the current row that edit
        // and post work on.
        ASSERT_TRUE(table->locate(number));
        table->edit();
        table->setString(columns::Question, QStringLiteral("marked"));
        table->post();
    }
    bool rowMarked(MemTable* table, qint32 number) {
        // Also false when the row is gone, so a run that dropped the number counts as a run.
        return table->locate(number) && table->asString(columns::Question) == u"marked";
    }
};

// The direction is a pointer to Across or Down, which live as long as the program; the tests tell
// the directions apart by that address.
struct QuestionGuiCase {
    examples::QuestionExample example;
    const ClueDirection* direction;
};

// GoogleTest finds this by argument type and prints the two names instead of the raw bytes of the
// struct.
void PrintTo(const QuestionGuiCase& c, std::ostream* os) {
    *os << c.example.name << ' ' << c.direction->name;
}

class QuestionExamplesGui : public RecognitionGui,
                            public ::testing::WithParamInterface<QuestionGuiCase> {};

// Doubles the examples: each is run once on page 1 and once on page 2, with the same expected
// result.
std::vector<QuestionGuiCase> questionGuiCases() {
    std::vector<QuestionGuiCase> cases;
    for (const auto& ex : examples::questionExamples()) {
        cases.push_back({ex, &Across});
        cases.push_back({ex, &Down});
    }
    return cases;
}

} // namespace

TEST_P(QuestionExamplesGui, CheckShowsTextHighlightRowsFlagAndMessages) {
    const examples::QuestionExample& ex = GetParam().example;
    const ClueDirection& d = *GetParam().direction;
    goToPage(d.questionPage);
    TRichEdit* editor = form->*d.questions;
    editor->setText(ex.editor);
    check();

    EXPECT_EQ(page(), d.questionPage) << "Check never changes the page";
    EXPECT_EQ(editor->text(), ex.editorAfter);
    // Highlights that touch, as in "1.2.", cannot be told apart by the editor's formatting, so the
    // expected ones are merged before the comparison.
    EXPECT_EQ(highlightedRuns(editor), merged(examples::highlightsOf(ex.marked)));
    EXPECT_EQ(rowsOf(*(form->*d.table), columns::Question), ex.rows);
    EXPECT_EQ(form->*d.validQ, ex.valid);
    EXPECT_EQ(dialogs.errors(), ex.errors);
    EXPECT_TRUE(dialogs.reports().isEmpty());
    // An example without marks has no last element to read, and nothing is required of the
    // selection then.
    if (!ex.marked.empty()) {
        // The selection covers the number of the last item handled.
        EXPECT_EQ(editor->selectionStart(), ex.marked.back().offset);
        EXPECT_EQ(editor->selectionLength(), ex.marked.back().text.size());
    }
    // The other direction is untouched.
    const ClueDirection& other = &d == &Across ? Down : Across;
    EXPECT_FALSE(form->*other.validQ);
    // Recognition opens the table of its own direction only, so the other one is still closed in a
    // fresh form.
    EXPECT_FALSE((form->*other.table)->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Examples, QuestionExamplesGui, ::testing::ValuesIn(questionGuiCases()),
                         [](const auto& info) {
                             // The direction is part of the name because test names must be unique
                             // and each example occurs twice.
                             return std::string(info.param.example.name) +
                                    info.param.direction->name;
                         });

namespace {
class AnswerExamplesGui : public RecognitionGui,
                          public ::testing::WithParamInterface<examples::AnswerExample> {};
} // namespace

// Across examples run on page 3, down examples (an empty text is refused) on page 4.
TEST_P(AnswerExamplesGui, CheckShowsTextHighlightAnswersFlagAndMessages) {
    const examples::AnswerExample& ex = GetParam();
    // The example's setting picks the page, because the form fixes it per page: page 3 accepts an
    // empty answer text and page 4 refuses it.
    const bool across = ex.empty == EmptyAnswers::Accepted;
    const ClueDirection& d = across ? Across : Down;
    // Supplies the rows that the expected answers are stored in; the same questions serve all the
    // answer examples.
    recognizeQuestions(d, examples::AnswerQuestions);
    goToPage(across ? 3 : 4);
    TRichEdit* editor = form->*d.answers;
    editor->setText(ex.editor);
    check();

    EXPECT_EQ(page(), across ? 3 : 4);
    // No editorAfter means that recognition must leave the text exactly as it was set.
    EXPECT_EQ(editor->text(), ex.editorAfter.value_or(ex.editor));
    EXPECT_EQ(highlightedRuns(editor), merged(examples::highlightsOf(ex.marked)));
    EXPECT_EQ(rowsOf(*(form->*d.table), columns::Answer), ex.answers);
    EXPECT_EQ(form->*d.validA, ex.valid);
    EXPECT_EQ(dialogs.errors(), ex.errors);
    EXPECT_TRUE(dialogs.reports().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Examples, AnswerExamplesGui,
                         ::testing::ValuesIn(examples::answerExamples()),
                         [](const auto& info) { return std::string(info.param.name); });

// The heading before the first number and the blanks at the end disappear, and the typed Return
// reads back as CR LF. Hence the third number begins at 16: "1.Река " takes 7 characters,
// "2.Озеро" another 7 and the line break 2.
TEST_F(RecognitionGui, TypedQuestionsAreRecognisedByCheck) {
    goToPage(1);
    clickInto(form->reTextQ_G);
    type(form->reTextQ_G, QStringLiteral("Вопросы:\n1.Река 2.Озеро\n12.Море  "));
    check();
    EXPECT_TRUE(form->ValidQ_G);
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Река 2.Озеро\r\n12.Море"));
    EXPECT_EQ(highlightedRuns(form->reTextQ_G), (std::vector<Highlight>{{0, 2}, {7, 2}, {16, 3}}));
    // The blank after an item is stored with it, a line break at its end is not: row 1 ends in a
    // blank, row 2 does not.
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question),
              (examples::Rows{{1, QStringLiteral("1.Река ")},
                              {2, QStringLiteral("2.Озеро")},
                              {12, QStringLiteral("12.Море")}}));
}

TEST_F(RecognitionGui, CheckThenNextRecognisesOnce) {
    goToPage(1);
    form->reTextQ_G->setText(QStringLiteral("1.Река 2.Нил"));
    check();
    ASSERT_TRUE(form->ValidQ_G);
    // The valid flag is what lets Next skip recognition; the mark proves the skip, because a new
    // run would rebuild row 2 from the text.
    markRow(form->mdText_G, 2);
    next();
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(rowMarked(form->mdText_G, 2)) << "Next must not recognise a checked text again";
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(RecognitionGui, CheckThenClickIntoTheEditorThenNextRecognisesTwice) {
    goToPage(1);
    form->reTextQ_G->setText(QStringLiteral("1.Река 2.Нил"));
    check();
    ASSERT_TRUE(form->ValidQ_G);
    markRow(form->mdText_G, 2);

    // Entering the editor is enough to clear the flag, even though no character changes.
    clickInto(form->reTextQ_G);
    EXPECT_FALSE(form->ValidQ_G);
    EXPECT_TRUE(highlightedRuns(form->reTextQ_G).empty()) << "entering removes the highlight";
    EXPECT_EQ(form->reTextQ_G->selectionLength(), 0);

    next();
    EXPECT_EQ(page(), 2);
    // Next found the flag cleared and recognised again, which replaced the mark with the text of
    // the question.
    EXPECT_FALSE(rowMarked(form->mdText_G, 2));
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question),
              (examples::Rows{{1, QStringLiteral("1.Река ")}, {2, QStringLiteral("2.Нил")}}));
    EXPECT_EQ(highlightedRuns(form->reTextQ_G), (std::vector<Highlight>{{0, 2}, {7, 2}}));
}

// Each Next runs the recognition again while the flag is false, so two clicks give two messages. A
// text that passes afterwards moves on without adding a third.
TEST_F(RecognitionGui, FailingTextKeepsThePageAndShowsItsMessageOnEveryNext) {
    for (const ClueDirection* d : {&Across, &Down}) {
        SCOPED_TRACE(d->name);
        dialogs.clear();
        goToPage(d->questionPage);
        (form->*d->questions)->setText(QStringLiteral("Вопросов пока нет"));
        next();
        EXPECT_EQ(page(), d->questionPage);
        next();
        EXPECT_EQ(page(), d->questionPage);
        // The constructor builds a list of two equal messages, one for each click.
        EXPECT_EQ(dialogs.errors(), QStringList(2, examples::NoQuestions));
        EXPECT_FALSE(form->*d->validQ);

        (form->*d->questions)->setText(QStringLiteral("1.Река"));
        next();
        EXPECT_EQ(page(), d->questionPage + 1);
        EXPECT_EQ(dialogs.errors().size(), 2);
    }
}

// The emoji takes two UTF-16 units in the QString, but the message has to name it as one
// character, U+1F642, together with the number of the question that holds it.
TEST_F(RecognitionGui, UnencodableCharacterKeepsThePage) {
    goToPage(1);
    form->reTextQ_G->setText(QStringLiteral("1.Река 2.Смайлик 🙂"));
    next();
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(form->ValidQ_G);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral(
        "В вопросе с номером 2 есть знак U+1F642 «🙂»")));
    EXPECT_TRUE(dialogs.reports().isEmpty());
}

// Answers across make page 4 part of the route in both directions; the next test shows the route
// without them.
TEST_F(RecognitionGui, NextOnAnswerPagesWithAnswersGoesThroughPageFour) {
    recognizeQuestions(Across, QStringLiteral("1.Река 2.Нил"));
    recognizeQuestions(Down, QStringLiteral("1.Гора"));
    goToPage(3);
    form->reTextA_G->setText(QStringLiteral("1.Ока 2.Нил"));
    next();
    EXPECT_EQ(page(), 4);
    EXPECT_TRUE(form->ValidA_G);
    form->reTextA_V->setText(QStringLiteral("1.Эльбрус"));
    next();
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(form->ValidA_V);
    EXPECT_EQ(rowsOf(*form->mdText_V, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1.Эльбрус")}}));
    back();
    EXPECT_EQ(page(), 4) << "with answers across, Back leads to the answers down";
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(RecognitionGui, EmptyAnswersAcrossSkipPageFourBothWays) {
    recognizeQuestions(Across, QStringLiteral("1.Река"));
    goToPage(3);
    ASSERT_TRUE(form->reTextA_G->isEmpty());
    // With the answers across empty, Next goes from page 3 straight to 5 and still sets ValidA_G,
    // as empty is accepted here.
    next();
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(form->ValidA_G);
    back();
    EXPECT_EQ(page(), 3);
    // Back enters the editor of page 3 and so clears the flag; the following Next has to recognise
    // the empty text again before it can jump to page 5.
    EXPECT_FALSE(form->ValidA_G) << "entering page 3 enters its editor";
    next();
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // The row of the question stays; only its answer is empty.
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Answer), (examples::Rows{{1, QString()}}));
}

TEST_F(RecognitionGui, EmptyAnswersDownKeepPageFourSilently) {
    recognizeQuestions(Across, QStringLiteral("1.Река"));
    recognizeQuestions(Down, QStringLiteral("1.Гора"));
    goToPage(3);
    form->reTextA_G->setText(QStringLiteral("1.Ока"));
    next();
    ASSERT_EQ(page(), 4);
    // Page 4 refuses the empty text without a dialog: the user simply stays on the page.
    next();
    EXPECT_EQ(page(), 4);
    // A text without a number is emptied by the recognition and then refused as silently as an
    // empty one.
    form->reTextA_V->setText(QStringLiteral("  без цифр "));
    next();
    EXPECT_EQ(page(), 4);
    EXPECT_TRUE(form->reTextA_V->isEmpty());
    EXPECT_FALSE(form->ValidA_V);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(RecognitionGui, AnswerWithoutUsableNumberIsReportedAndStopsTheRun) {
    recognizeQuestions(Across, QStringLiteral("1.Река"));
    goToPage(3);
    // Blanks and a line break alone are not taken for an empty text on page 3: the run fails with
    // a message instead of passing.
    form->reTextA_G->setText(QStringLiteral("   \r\n  "));
    next();
    EXPECT_EQ(page(), 3);
    EXPECT_FALSE(form->ValidA_G);
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Текст ответов не содержит ни одного номера ответа.")});

    dialogs.clear();
    // 3000000000 is above 2147483647, the largest qint32, so it cannot be a row's number. The run
    // stops there, but the answer stored before it stays in the table, as the last check shows.
    form->reTextA_G->setText(QStringLiteral("1.Ока 3000000000.Дон"));
    next();
    EXPECT_EQ(page(), 3);
    EXPECT_FALSE(form->ValidA_G);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].startsWith(QStringLiteral("Номер ответа 3000000000 ")));
    EXPECT_TRUE(dialogs.reports().isEmpty());
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1.Ока ")}}));
}

TEST_F(RecognitionGui, RecognisingQuestionsAgainEmptiesThatDirectionsAnswers) {
    recognizeQuestions(Across, QStringLiteral("1.Река 2.Нил"));
    recognizeQuestions(Down, QStringLiteral("1.Гора"));
    goToPage(3);
    form->reTextA_G->setText(QStringLiteral("1.Ока 2.Нил"));
    check();
    goToPage(4);
    form->reTextA_V->setText(QStringLiteral("1.Эльбрус"));
    check();
    ASSERT_TRUE(form->ValidA_G && form->ValidA_V);

    // Page 1 still holds the text recognised at the start. Recognising it again rebuilds the rows
    // across, which drops their answers, while the table for down keeps its own.
    goToPage(1);
    check();
    EXPECT_TRUE(form->ValidQ_G);
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Answer),
              (examples::Rows{{1, QString()}, {2, QString()}}));
    EXPECT_EQ(rowsOf(*form->mdText_V, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1.Эльбрус")}}));
    // The answer flags are not question recognition's business.
    EXPECT_TRUE(form->ValidA_V);
}

// On page 5 the Check button has another job, so the page, the rows and their text must be the
// same afterwards.
TEST_F(RecognitionGui, CheckOnTheFieldPageLeavesTheClueTables) {
    recognizeQuestions(Across, QStringLiteral("1.Река"));
    goToPage(5);
    check();
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question),
              (examples::Rows{{1, QStringLiteral("1.Река")}}));
}

TEST_F(RecognitionGui, PastingInsertsPlainTextOnly) {
    goToPage(1);
    // The clipboard takes ownership of the object in setMimeData, so it is created with new and
    // not deleted here.
    auto* mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b><i><span style=\"color:#ff0000; font-family:Courier; "
                                 "font-size:30pt\">1.Река</span></i></b><img src=\"x.png\">"));
    // The plain text has a second item that the HTML lacks, so the result tells which of the two
    // formats was pasted.
    mime->setText(QStringLiteral("1.Река\r\n2.Нил"));
    QApplication::clipboard()->setMimeData(mime);
    clickInto(form->reTextQ_G);
    QTest::keyClick(form->reTextQ_G, Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Река\r\n2.Нил"));
    // Raw text has one character for each position in the document, a paragraph break included,
    // unlike the editor's text with its CR LF.
    const QString raw = form->reTextQ_G->document()->toRawText();
    QTextCursor c(form->reTextQ_G->document());
    // charFormat describes the character before the cursor, so position 1 gives the format of the
    // first character and the loop runs up to the size itself.
    for (int i = 1; i <= raw.size(); ++i) {
        c.setPosition(i);
        const QTextCharFormat f = c.charFormat();
        EXPECT_NE(f.fontWeight(), QFont::Bold) << i;
        EXPECT_FALSE(f.fontItalic()) << i;
        EXPECT_NE(f.foreground().color(), QColor(255, 0, 0)) << i;
        EXPECT_FALSE(f.isImageFormat()) << i;
        EXPECT_NE(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier")) << i;
    }
    check();
    EXPECT_TRUE(form->ValidQ_G);
}

namespace {

// Drops `text` onto the editor's viewport before the character at `offset`, as a drag from
// another program delivers it: enter, move, drop.
void dropText(TRichEdit* editor, int offset, const QString& text) {
    QTextCursor c(editor->document());
    // The offset counts a line break as two characters, the document as one, so it has to be
    // converted before it can be a cursor position.
    c.setPosition(crlf::documentPosition(editor->document(), offset));
    // cursorRect gives viewport coordinates, which is what events sent to the viewport need.
    const QPoint at = editor->cursorRect(c).center();
    // The three events only point to this object, so it must outlive them; sendEvent handles each
    // one before it returns.
    QMimeData mime;
    mime.setText(text);
    QWidget* target = editor->viewport();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Each step must be accepted before the next is sent, as a real drag would not go on to a
    // target that refuses it.
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
}

// Gives null when the editor has no accessible interface or that one offers no text editing; the
// callers assert on it before use.
QAccessibleEditableTextInterface* editableText(TRichEdit* editor) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(editor);
    return a != nullptr ? a->editableTextInterface() : nullptr;
}

} // namespace

// A checked page whose text then changes without the editor being entered: the page is not
// recognised any more, and Next recognises the text as it now is.
TEST_F(RecognitionGui, TextChangedWithoutEnteringTheEditorIsRecognisedAgain) {
    struct Case {
        const char* name;
        std::function<void(TRichEdit*)> change;
    };
    const Case cases[] = {
        {"dropped",
         [](TRichEdit* e) {
             dropText(e, 0, QStringLiteral("3.Ока "));
         }},
        {"inserted by an assistive tool",
         [](TRichEdit* e) {
             ASSERT_NE(editableText(e), nullptr);
             editableText(e)->insertText(0, QStringLiteral("3.Ока "));
         }},
        {"replaced by an assistive tool",
         [](TRichEdit* e) {
             ASSERT_NE(editableText(e), nullptr);
             // Replacing the empty range from 0 to 0 comes to an insertion, but by way of the
             // replace function of the interface.
             editableText(e)->replaceText(0, 0, QStringLiteral("3.Ока "));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goToPage(1);
        form->reTextQ_G->setText(QStringLiteral("1.Река 2.Нил"));
        check();
        ASSERT_TRUE(form->ValidQ_G);
        // Clicking Check took the focus. If the editor had it, the test could no longer tell a
        // change from outside apart from ordinary editing.
        ASSERT_EQ(QApplication::focusWidget(), form->btCheck);

        c.change(form->reTextQ_G);
        EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("3.Ока 1.Река 2.Нил"));
        EXPECT_EQ(QApplication::focusWidget(), form->btCheck) << "the editor was not entered";
        // The change of text alone has to clear the flag here, as the editor was not entered.
        EXPECT_FALSE(form->ValidQ_G);

        next();
        EXPECT_EQ(page(), 2);
        // The rows are in the order of their numbers: 3 comes first in the text and last in the
        // table.
        EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question),
                  (examples::Rows{{1, QStringLiteral("1.Река ")},
                                  {2, QStringLiteral("2.Нил")},
                                  {3, QStringLiteral("3.Ока ")}}));
        EXPECT_TRUE(dialogs.calls().isEmpty());
    }
}

// Recognition run while the focus stays in the editor (as the page's own operation may), then
// the user edits: whatever the way, the flag goes.
TEST_F(RecognitionGui, EditsInTheFocusedEditorClearTheFlag) {
    struct Case {
        const char* name;
        int page;
        PageControl<TRichEdit> TMainForm::*editor;
        bool TMainForm::*flag;
        // Called directly in place of the button, because a click on Check would take the focus
        // away from the editor.
        void (TMainForm::*check)();
        // Before the check, with the focus in the editor.
        std::function<void()> before;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"typed", 1, &TMainForm::reTextQ_G, &TMainForm::ValidQ_G, &TMainForm::CheckQuestions_G,
         [] { MainWindowTest::type(QStringLiteral("1.Река")); },
         [] {
             MainWindowTest::type(QStringLiteral(" 2.Нил"));
         }},
        {"pasted", 2, &TMainForm::reTextQ_V, &TMainForm::ValidQ_V, &TMainForm::CheckQuestions_V,
         [] { MainWindowTest::type(QStringLiteral("1.Гора")); },
         [] {
             QApplication::clipboard()->setText(QStringLiteral("2.Холм "));
             press(Qt::Key_V, Qt::ControlModifier);
         }},
        {"deleted", 2, &TMainForm::reTextQ_V, &TMainForm::ValidQ_V, &TMainForm::CheckQuestions_V,
         [] { MainWindowTest::type(QStringLiteral("1.Гора")); },
         [] {
             // A check leaves the number of the last item selected, so Delete has something to
             // remove although the typing ended at the end of the text.
             press(Qt::Key_Delete);
         }},
        // An empty answer text across passes without being rewritten, so the typing before it
        // can be undone afterwards.
        {"undone", 3, &TMainForm::reTextA_G, &TMainForm::ValidA_G, &TMainForm::CheckAnswers_G,
         [] {
             // Typed and then deleted again, so the check sees an empty text while the undo
             // history still holds the typing.
             MainWindowTest::type(QStringLiteral("1.Ока"));
             press(Qt::Key_A, Qt::ControlModifier);
             press(Qt::Key_Delete);
         },
         [] {
             press(Qt::Key_Z, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goToPage(c.page);
        TRichEdit* editor = form->*c.editor;
        // goToPage has to put the focus into the page's editor; both the key presses and the
        // purpose of the test rest on it.
        ASSERT_EQ(QApplication::focusWidget(), editor);
        c.before();
        // Through a local: g++ 12's vptr check takes the member function for the object in
        // (form->*check)().
        TMainForm* const f = form;
        (f->*c.check)();
        ASSERT_TRUE(form->*c.flag) << dialogs.errors().join(u'|').toStdString();
        // Taken after the check, which may itself have rewritten the text, so that the comparison
        // below shows the user's edit alone.
        const QString checked = editor->text();

        c.change();
        EXPECT_NE(editor->text(), checked);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // The focus never left the editor, so no entering took place that could have cleared the
        // flag.
        EXPECT_FALSE(form->*c.flag);
        dialogs.clear();
    }
}

// An item longer than its field is stored cut; the editor shows the part that does not reach
// the file grey and struck out. A line break inside an item counts two characters in the
// editor's text and one, its blank, in the stored item, before and inside the cut.
TEST_F(RecognitionGui, WhatTheCutDropsIsStruckOut) {
    // The first line is 62 characters long. With the blank for the line break and 37 letters of
    // the second line that makes 100, the size of the field; of its 60 letters 23 are left over.
    const QString q1Line1 = QStringLiteral("1.") + QString(60, u'а');
    const QString q1Line2 = QString(60, u'б') + QStringLiteral(" ");
    const QString q2 = QStringLiteral("2.Река ");
    const QString q3 =
        QStringLiteral("3.") + QString(100, u'в') + QStringLiteral("\r\n") + QString(20, u'г');
    const QString questions = q1Line1 + QStringLiteral("\r\n") + q1Line2 + q2 + q3;
    goToPage(1);
    form->reTextQ_G->setText(questions);
    check();
    ASSERT_TRUE(form->ValidQ_G) << dialogs.errors().join(u'|').toStdString();
    // The offsets below are worked out from the composed text, so they hold only if recognition
    // has not rewritten it.
    ASSERT_EQ(form->reTextQ_G->text(), questions);

    // 1: kept "1.", 60 а, the blank of the line break and 37 б; struck the other 23 б (the
    // blank after them is no loss).
    const qsizetype cut1 = q1Line1.size() + 2 + 37;
    // 3: kept "3." and 98 в; struck 2 в, the line break and the 20 г.
    const qsizetype start3 = questions.size() - q3.size();
    // In numbers the runs are 23 characters from 101 and 24 from 232: the third item starts at
    // 132, and its first 100 characters are kept.
    EXPECT_EQ(struckOutRuns(form->reTextQ_G),
              (std::vector<Highlight>{{cut1, 23}, {start3 + 100, 2 + 2 + 20}}));
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question),
              (examples::Rows{{1, q1Line1 + QStringLiteral(" ") + QString(37, u'б')},
                              {2, q2},
                              {3, QStringLiteral("3.") + QString(98, u'в')}}));
    // The numbers are highlighted as ever.
    EXPECT_EQ(
        highlightedRuns(form->reTextQ_G),
        (std::vector<Highlight>{{0, 2}, {q1Line1.size() + 2 + q1Line2.size(), 2}, {start3, 2}}));

    // The marks are recognition's own: the page stays recognised and Next does not run again.
    markRow(form->mdText_G, 2);
    next();
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(rowMarked(form->mdText_G, 2));

    // Answers: commas do not reach the file either, so the cut lies further on in the text.
    goToPage(3);
    // 2 characters for the number, 30 times 3 and the blank make 93.
    const QString a1 =
        QStringLiteral("1.") + QStringLiteral("ёж,").repeated(30) + QStringLiteral(" ");
    const QString answers = a1 + QStringLiteral("2.Нил 3.Ока");
    form->reTextA_G->setText(answers);
    check();
    ASSERT_TRUE(form->ValidA_G) << dialogs.errors().join(u'|').toStdString();
    // Kept "1." and 24 times ёж, which stand in the first 2 + 72 characters.
    EXPECT_EQ(struckOutRuns(form->reTextA_G),
              (std::vector<Highlight>{{2 + 72, a1.size() - 74 - 1}}));
    EXPECT_EQ(rowsOf(*form->mdText_G, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1.") + QStringLiteral("ёж").repeated(24)},
                              {2, QStringLiteral("2.Нил ")},
                              {3, QStringLiteral("3.Ока")}}));

    // Entering the editor takes the marks away with the highlight.
    click(form->reTextA_G->viewport());
    EXPECT_TRUE(struckOutRuns(form->reTextA_G).empty());
    EXPECT_TRUE(highlightedRuns(form->reTextA_G).empty());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// Text copied from Word or a PDF brings characters that cannot be seen: they go as the text
// comes in, so the editor shows what will be stored.
TEST_F(RecognitionGui, PastedTextLosesWhatCannotBeSeen) {
    goToPage(1);
    clickInto(form->reTextQ_G);
    QApplication::clipboard()->setText(
        QStringLiteral("1.Пев\u00ADчая\u00A0птица 2.Ил\u201196\u200B\tи Ту-154"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Певчая птица 2.Ил-96 и Ту-154"));
    EXPECT_FALSE(form->ValidQ_G);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// An answer key pasted on the answers page goes to both answer pages by its headings; the
// questions stay.
TEST_F(RecognitionGui, AnswerKeyPastedOnPageThreeFillsBothAnswerPages) {
    // Both directions need recognised questions here, since the pasted key fills answers for both
    // and the two Next clicks check them against the rows.
    recognizeQuestions(Across, QStringLiteral("1.Река 3.Озеро"));
    recognizeQuestions(Down, QStringLiteral("1.Родник"));
    goToPage(3);
    clickInto(form->reTextA_G);
    QApplication::clipboard()->setText(
        QStringLiteral("Ответы на кроссворд № 7\r\nПо горизонтали: 1. Нил. 3. Ильмень.\r\nПо "
                       "вертикали: 1. Ключ."));
    press(Qt::Key_V, Qt::ControlModifier);
    // The title and the headings are dropped, and each editor gets only the part below its own
    // heading.
    EXPECT_EQ(form->reTextA_G->text(), QStringLiteral("1. Нил. 3. Ильмень."));
    EXPECT_EQ(form->reTextA_V->text(), QStringLiteral("1. Ключ."));
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Река 3.Озеро"));
    // Only the answer editors were written, so the question pages stay recognised.
    EXPECT_TRUE(form->ValidQ_G && form->ValidQ_V);
    EXPECT_EQ(dialogs.informations(),
              QList<QString>{QStringLiteral("Текст разделён по заголовкам между страницами "
                                            "мастера:\r\n    «Ответы по горизонтали» — 2 "
                                            "номера\r\n    «Ответы по вертикали» — 1 номер")});
    // The first click recognises the answers across and leads to page 4, the second those down and
    // leads to page 5.
    next();
    next();
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(
        rowsOf(*form->mdText_G, columns::Answer),
        (examples::Rows{{1, QStringLiteral("1. Нил. ")}, {3, QStringLiteral("3. Ильмень.")}}));
    EXPECT_EQ(rowsOf(*form->mdText_V, columns::Answer),
              (examples::Rows{{1, QStringLiteral("1. Ключ.")}}));
}

// A heading of the editor's own kind goes with the title; the clues are pasted at the caret.
TEST_F(RecognitionGui, OwnHeadingAloneIsPastedAtTheCaret) {
    goToPage(1);
    form->reTextQ_G->setText(QStringLiteral("1.Река "));
    clickInto(form->reTextQ_G);
    // The click leaves the caret wherever it landed; the paste must join after the blank at the
    // end of the text.
    press(Qt::Key_End, Qt::ControlModifier);
    QApplication::clipboard()->setText(
        QStringLiteral("Кроссворд № 11.\r\nПо горизонтали:\r\n2.Нил"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Река 2.Нил"));
    EXPECT_TRUE(form->reTextQ_V->isEmpty());
    // The text went to one page only, so there is no split to report.
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// Numbered "1)" throughout: one question, and Yes shows the wizard's numbering in the editor.
TEST_F(RecognitionGui, OtherNumberingIsOfferedOnceBeforeRecognising) {
    const QString text = QStringLiteral("1) Река в Африке\r\n2) Озеро");
    const QString asked =
        QStringLiteral("В тексте нет номеров вида «1.», но есть номера вида «1)». "
                       "Заменить их на «1.», чтобы вопросы были распознаны?");
    struct Case {
        Answer answer;
        int page;
        QString editor;
        examples::Rows rows;
    };
    const Case cases[] = {
        {Answer::Cancel, 1, text, {}},
        {Answer::Yes,
         2,
         QStringLiteral("1. Река в Африке\r\n2. Озеро"),
         {{1, QStringLiteral("1. Река в Африке")}, {2, QStringLiteral("2. Озеро")}}},
        // Recognised as it stands: one item.
        {Answer::No, 2, text, {{1, QStringLiteral("1) Река в Африке 2) Озеро")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        dialogs.clear();
        goToPage(1);
        form->reTextQ_G->setText(text);
        // Set before Next, because the question is asked and answered while the click is still
        // being handled.
        dialogs.answer(c.answer);
        next();
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(dialogs.questions(), QList<QString>{asked});
        EXPECT_EQ(form->reTextQ_G->text(), c.editor);
        // After Cancel no recognition has run, so there are no rows to compare.
        if (c.answer != Answer::Cancel) {
            EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question), c.rows);
        }
        EXPECT_TRUE(dialogs.errors().isEmpty());
    }
    // Kept as it was: not asked again for the same text.
    dialogs.clear();
    goToPage(1);
    // Setting the same text again must not bring the question back: what counts is the text that
    // was refused, not that the editor was written.
    form->reTextQ_G->setText(text);
    next();
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_EQ(page(), 2);
}

// A number inside a clue that starts an item is orange after Check; leaving the page asks once,
// naming it, and Yes keeps the clue whole.
TEST_F(RecognitionGui, NumberInsideAClueIsShownAndAskedAboutOnLeaving) {
    const QString text = QStringLiteral("4.Приток Оки 5.Российский самолёт Ил-96. 6.Река");
    const QString asked = QStringLiteral(
        "Номера, выделенные оранжевым, похожи на числа внутри вопросов, а не на их номера:\r\n"
        "    96 в «5.Российский самолёт Ил-96.»\r\n\r\n"
        "Оставить эти вопросы целыми? Число станет частью текста перед ним: точка после него "
        "будет убрана, а в десятичной дроби заменена запятой. «Нет» — оставить, как распознано.");
    struct Case {
        Answer answer;
        int page;
        QString editor;
        examples::Rows rows;
    };
    // Taken as a start, 96 cuts question 5 short and becomes an item of its own, which sorts
    // behind 6.
    const examples::Rows asRecognised{{4, QStringLiteral("4.Приток Оки ")},
                                      {5, QStringLiteral("5.Российский самолёт Ил-")},
                                      {6, QStringLiteral("6.Река")},
                                      {96, QStringLiteral("96. ")}};
    const Case cases[] = {
        {Answer::Cancel, 1, text, asRecognised},
        {Answer::Yes,
         2,
         QStringLiteral("4.Приток Оки 5.Российский самолёт Ил-96 6.Река"),
         {{4, QStringLiteral("4.Приток Оки ")},
          {5, QStringLiteral("5.Российский самолёт Ил-96 ")},
          {6, QStringLiteral("6.Река")}}},
        {Answer::No, 2, text, asRecognised},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        dialogs.clear();
        goToPage(1);
        form->reTextQ_G->setText(text);
        check();
        ASSERT_TRUE(form->ValidQ_G);
        // "4.Приток Оки " takes 13 characters and the fifth item 24 up to its hyphen, so "96."
        // begins at 37. The same run is among the highlighted ones below: a doubtful number is
        // still treated as a start.
        EXPECT_EQ(doubtfulRuns(form->reTextQ_G), (std::vector<Highlight>{{37, 3}}));
        EXPECT_EQ(highlightedRuns(form->reTextQ_G),
                  (std::vector<Highlight>{{0, 2}, {13, 2}, {37, 3}, {41, 2}}));
        EXPECT_TRUE(dialogs.calls().isEmpty()) << "Check only shows";

        dialogs.answer(c.answer);
        next();
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(dialogs.questions(), QList<QString>{asked});
        EXPECT_EQ(form->reTextQ_G->text(), c.editor);
        EXPECT_EQ(rowsOf(*form->mdText_G, columns::Question), c.rows);
        // Once the number is part of the clue and its point is gone, it starts no item and nothing
        // is left to colour orange.
        if (c.answer == Answer::Yes) {
            EXPECT_TRUE(doubtfulRuns(form->reTextQ_G).empty());
        }
    }
    // Kept as recognised: coming back and leaving again asks nothing more.
    dialogs.clear();
    // The last case answered No for this text; Back enters the editor and clears the flag, so Next
    // recognises again and still has to remember that answer.
    back();
    next();
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(dialogs.questions().isEmpty());
}

// An answer's comment in brackets is shown as the cuts are and is neither stored nor counted.
TEST_F(RecognitionGui, AnswerCommentsAreStruckOut) {
    recognizeQuestions(Across, QStringLiteral("5.Художник 8.Математик"));
    goToPage(3);
    const QString text =
        QStringLiteral("5. Неврев (русский художник, 1830–1904). 8. Гаусс [немец]");
    form->reTextA_G->setText(text);
    check();
    ASSERT_TRUE(form->ValidA_G) << dialogs.errors().join(u'|').toStdString();
    EXPECT_EQ(form->reTextA_G->text(), text);
    // "5. Неврев " is 10 characters long and its comment 29 with the brackets; the second comment
    // starts at 50 and has 7. Round and square brackets are treated alike.
    EXPECT_EQ(struckOutRuns(form->reTextA_G), (std::vector<Highlight>{{10, 29}, {50, 7}}));
    // The blank before a bracket goes with the comment, while the point behind it is kept, so "5.
    // Неврев (...). " is stored as "5. Неврев. ".
    EXPECT_EQ(
        rowsOf(*form->mdText_G, columns::Answer),
        (examples::Rows{{5, QStringLiteral("5. Неврев. ")}, {8, QStringLiteral("8. Гаусс")}}));
}

// A sheet dropped onto an editor is split as a pasted one is.
TEST_F(RecognitionGui, DroppedSheetIsSplitToo) {
    goToPage(2);
    form->reTextQ_V->setText(QStringLiteral("1.Старое"));
    // Offset 3 lies inside the old item, yet the expected text holds nothing of it: a split sheet
    // replaces the editor's content instead of being inserted at the drop position.
    dropText(form->reTextQ_V, 3,
             QStringLiteral("По горизонтали: 1. Река\r\nПо вертикали: 1. Гора 2. Холм"));
    // The drop landed on page 2, but the part across goes to the editor of page 1, chosen by its
    // heading.
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1. Река"));
    EXPECT_EQ(form->reTextQ_V->text(), QStringLiteral("1. Гора 2. Холм"));
    EXPECT_TRUE(form->reTextA_G->isEmpty());
    EXPECT_EQ(dialogs.informations().size(), 1);
    // Leaves page 2 through the ordinary gate, which shows that the text placed by the drop is
    // recognised like typed text.
    next();
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(rowsOf(*form->mdText_V, columns::Question),
              (examples::Rows{{1, QStringLiteral("1. Гора ")}, {2, QStringLiteral("2. Холм")}}));
}
