// SPDX-License-Identifier: GPL-2.0-or-later
// The clue pages and the main form's side of recognition: builds the four pages, reads the
// editors, runs the pure recognition, writes the outcome back into the editors and the flags,
// shows the messages, and gates pages 1 to 5.
#include "widgets/mainform/uMain.h"

#include "logic/platform/MemTable.h"
#include "logic/platform/Plural.h"
#include "logic/recognition/ClueSheet.h"
#include "logic/recognition/OtherNumbering.h"
#include "logic/recognition/Recognition.h"
#include "widgets/mainform/PageControls.h"
#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <optional>
#include <utility>

namespace {

using pagecontrols::instruction;
using pagecontrols::label;

TRichEdit* clueEditor(QWidget* parent, const char* name, const QString& accessibleName,
                      QRect geometry) {
    auto* e = new TRichEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFont(fonts::arial(16));
    e->setAccessibleName(accessibleName);
    e->setGeometry(geometry);
    return e;
}

const QString QuestionsLabel = QStringLiteral("Текст вопросов");
const QString AnswersLabel = QStringLiteral("Текст ответов");

QString questionsSubtitle(const QString& direction) {
    return QStringLiteral("Введите или вставьте в редактор \"Текст вопросов\" текст, содержащий "
                          "все вопросы по ") +
           direction +
           QStringLiteral(". По готовности нажмите кнопку \"Проверить\". После проверки все "
                          "числа нумерации и точки должны стать жирными и ярко-синего цвета. "
                          "Убедитесь, что это так.");
}

QString answersSubtitle(const QString& direction) {
    return QStringLiteral("Введите или вставьте в редактор \"Текст ответов\" текст, содержащий "
                          "все ответы по ") +
           direction +
           QStringLiteral(". По готовности нажмите кнопку \"Проверить\". После проверки все "
                          "числа нумерации и точки должны стать жирными и ярко-синего цвета. "
                          "Убедитесь, что это так.");
}

const QString QuestionsInstruction = QStringLiteral(
    "Текст с вопросами должен быть в виде: \r\n<номер>.<текст вопроса>  <номер>.<текст "
    "вопроса> и т.д.\r\nТо есть обязательно наличие номера и точки, стоящей сразу за номером "
    "(без пробелов). ");

const QString AnswersInstruction = QStringLiteral(
    "Текст с ответами должен быть в виде: \r\n<номер>.<текст ответа>  <номер>.<текст ответа> "
    "и т.д.\r\nТо есть обязательно наличие номера и точки, стоящей сразу за номером (без "
    "пробелов). ");

// The objects of one clue editor's direction.
struct ClueObjects {
    TRichEdit* editor;
    // One table per direction, shared by its questions and its answers; see objectsOf.
    MemTable& table;
    // Refers to the form's own member, so a ClueObjects passed by value still changes the form's
    // state. True means the last recognition accepted the text and the editor has not been entered
    // or edited since.
    bool& flag;
    ClueDoubts& doubts;
    bool answers;
};

const QColor HighlightColour(0, 0, 255);
// A number that may stand inside the item before it rather than start an item of its own.
const QColor DoubtColour(230, 110, 0);
// What an item loses to the size of its field, and an answer's comment, are shown grey and
// struck out.
const QColor CutColour(128, 128, 128);

std::vector<TextRange> textRanges(const std::vector<recognition::Highlight>& highlights) {
    std::vector<TextRange> ranges;
    ranges.reserve(highlights.size());
    for (const recognition::Highlight& h : highlights)
        ranges.push_back({h.offset, h.length});
    return ranges;
}

// The highlights of the doubtful starts.
std::vector<TextRange> doubtRanges(const recognition::Outcome& outcome) {
    // Walks both lists once, side by side, so both must be in ascending offset order. With
    // highlights at 0, 12 and 30 and a doubtful start at 12, the walk passes 0 and takes the range
    // at 12. A doubtful start without a highlight at its very offset gives no range.
    std::vector<TextRange> ranges;
    auto h = outcome.highlights.cbegin();
    for (const recognition::DoubtfulStart& d : outcome.doubtful) {
        while (h != outcome.highlights.cend() && h->offset < d.offset)
            ++h;
        if (h != outcome.highlights.cend() && h->offset == d.offset)
            ranges.push_back({h->offset, h->length});
    }
    return ranges;
}

// `before` is the editor's text the recognition read. A text that stays as it was is not set
// again: its look is the neutral one (each entry into the editor restores it) or that of the
// same recognition run before.
void apply(Dialogs& dialogs, ClueObjects d, const QString& before,
           const recognition::Outcome& outcome) {
    // The text goes in before any look, because the offsets in the outcome count characters of the
    // text as recognition left it.
    if (outcome.text && *outcome.text != before)
        d.editor->setText(*outcome.text);
    // The order of the looks matters: all number highlights turn blue first, then the doubtful
    // ones among them are recoloured orange. The other way round the blue would cover the orange.
    d.editor->setRangeLooks(textRanges(outcome.highlights), HighlightColour, true);
    d.editor->recolourRanges(doubtRanges(outcome), DoubtColour);
    d.editor->strikeOutRanges(textRanges(outcome.cuts), CutColour);
    d.editor->strikeOutRanges(textRanges(outcome.comments), CutColour);
    d.flag = outcome.valid;
    d.doubts.starts = outcome.doubtful;
    for (const QString& message : outcome.errors)
        dialogs.error(message);
}

// The text as recognition would begin to read it.
QString fromFirstNumber(const QString& text) {
    // Serves as the key for a refused renumbering: offerPointNumbering stores and compares texts
    // in this form, so a change before the first number does not bring the question back.
    return recognition::trimControls(SkipToFirstDigit(recognition::enteredText(text)));
}

QString numberingQuestion(recognition::NumberingStyle style, bool answers) {
    return QStringLiteral("В тексте нет номеров вида «1.», но есть номера вида ") +
           recognition::styleExample(style) + QStringLiteral(". Заменить их на «1.», чтобы ") +
           (answers ? QStringLiteral("ответы") : QStringLiteral("вопросы")) +
           QStringLiteral(" были распознаны?");
}

// A text numbered "1)", "1 -" or "1:" throughout is offered the wizard's numbering first. False
// when the user cancels: nothing is recognised then.
// The editor's text to recognise, with the numbering converted if the user agreed; nothing when
// the user cancelled. The text is read once, since reading a long one is a walk through it.
std::optional<QString> offerPointNumbering(Dialogs& dialogs, ClueObjects d) {
    // The raw text is what goes back to the caller, since apply compares the result with what the
    // editor holds; the other copy serves only the search for another numbering.
    QString read = d.editor->text();
    const QString text = recognition::enteredText(read);
    const std::optional<recognition::OtherNumbering> other = recognition::otherNumbering(text);
    if (!other || fromFirstNumber(text) == d.doubts.numberingKept)
        return read;
    switch (dialogs.question(numberingQuestion(other->style, d.answers))) {
    case Answer::Yes:
        d.editor->setText(recognition::withPointNumbering(text, *other));
        return d.editor->text();
    case Answer::No:
        d.doubts.numberingKept = fromFirstNumber(text);
        return read;
    case Answer::Cancel:
        break;
    }
    return std::nullopt;
}

// Reads the text by way of offerPointNumbering, recognises it with the direction's table and shows
// the outcome with apply. After a cancel the editor and the table stay as they were, and the
// cleared flag makes gate stop the wizard.
void checkQuestions(Dialogs& dialogs, ClueObjects d) {
    const std::optional<QString> text = offerPointNumbering(dialogs, d);
    if (!text) {
        d.flag = false;
        return;
    }
    apply(dialogs, d, *text, recognition::checkQuestions(*text, d.table));
}

void checkAnswers(Dialogs& dialogs, ClueObjects d, recognition::EmptyAnswers empty) {
    const std::optional<QString> text = offerPointNumbering(dialogs, d);
    if (!text) {
        d.flag = false;
        return;
    }
    apply(dialogs, d, *text, recognition::checkAnswers(*text, d.table, empty));
}

QString doubtQuestion(const std::vector<recognition::DoubtfulStart>& starts, bool answers) {
    QString text = QStringLiteral("Номера, выделенные оранжевым, похожи на числа внутри ") +
                   (answers ? QStringLiteral("ответов") : QStringLiteral("вопросов")) +
                   QStringLiteral(", а не на их номера:");
    for (const recognition::DoubtfulStart& d : starts)
        text += QStringLiteral("\r\n    ") + d.digits + QStringLiteral(" в «") + d.context +
                QStringLiteral("»");
    text += QStringLiteral("\r\n\r\nОставить эти ") +
            (answers ? QStringLiteral("ответы") : QStringLiteral("вопросы")) +
            QStringLiteral(" целыми? Число станет частью текста перед ним: точка после него "
                           "будет убрана, а в десятичной дроби заменена запятой. «Нет» — "
                           "оставить, как распознано.");
    return text;
}

// Next on a clue page: recognise unless the text is known good, ask once about the doubtful
// starts, and stay unless the text is good.
void gate(TMainForm& form, ClueObjects d, void (TMainForm::*check)(), bool& Stop) {
    if (!d.flag)
        (form.*check)();
    // Compared as whole text: an edit after an answer makes keptAsIs differ, and the question may
    // come again.
    if (d.flag && !d.doubts.starts.empty() && d.editor->text() != d.doubts.keptAsIs) {
        switch (form.dialogs().question(doubtQuestion(d.doubts.starts, d.answers))) {
        case Answer::Yes:
            // keepWhole rewrites the text, so the offsets of the earlier run no longer fit it and
            // recognition must run again. That run may clear the flag, which then holds the user
            // on the page.
            d.editor->setText(recognition::keepWhole(d.editor->text(), d.doubts.starts));
            (form.*check)();
            // Whatever doubt is left now, the user has seen the text.
            d.doubts.keptAsIs = d.editor->text();
            break;
        case Answer::No:
            d.doubts.keptAsIs = d.editor->text();
            break;
        // The flag and the starts are left alone, so a further Next asks the same question without
        // a new recognition, unless the editor was entered in between.
        case Answer::Cancel:
            Stop = true;
            return;
        }
    }
    Stop = !d.flag;
}

// Indexed by the ClueEditor value, like the texts of a split sheet, so the order must follow the
// enumerators: questions across, questions down, answers across, answers down.
const QString EditorTitles[recognition::ClueEditorCount] = {
    QStringLiteral("Вопросы по горизонтали"), QStringLiteral("Вопросы по вертикали"),
    QStringLiteral("Ответы по горизонтали"), QStringLiteral("Ответы по вертикали")};

// What went where when a sheet was split.
QString sheetReport(const recognition::SheetTexts& texts) {
    QString report = QStringLiteral("Текст разделён по заголовкам между страницами мастера:");
    for (std::size_t e = 0; e < recognition::ClueEditorCount; ++e) {
        // A part missing from the sheet is left out of the report, while one that is present but
        // empty is named with «текста нет».
        if (!texts[e])
            continue;
        const std::size_t numbers = recognition::findItemStarts(*texts[e]).size();
        report += QStringLiteral("\r\n    «") + EditorTitles[e] + QStringLiteral("» — ");
        if (texts[e]->isEmpty())
            report += QStringLiteral("текста нет");
        else
            report += QString::number(numbers) + u' ' +
                      russianPlural(qint64(numbers), QStringLiteral("номер"),
                                    QStringLiteral("номера"), QStringLiteral("номеров"));
    }
    return report;
}

} // namespace

void TMainForm::createCluePages() {
    // Pages join the wizard in the order of these calls, and the jumps to index 3 and 5 further
    // down count on that order.
    auto interior = [this](const char* name, int headerHeight, const QString& title,
                           const QString& subtitle) {
        auto* page = new TKWizardInteriorPage(KWizard1);
        page->setObjectName(QLatin1String(name));
        KWizard1->addPage(page);
        page->setHeaderHeight(headerHeight);
        page->setTitle(title);
        page->setSubtitle(subtitle);
        return page;
    };
    const QString across = QStringLiteral("ГОРИЗОНТАЛИ");
    const QString down = QStringLiteral("ВЕРТИКАЛИ");

    KWizardInteriorPage1 =
        interior("KWizardInteriorPage1", 140, QStringLiteral("Вопросы по горизонтали"),
                 questionsSubtitle(across));
    KWizardInteriorPage2 =
        interior("KWizardInteriorPage2", 140, QStringLiteral("Вопросы по вертикали"),
                 questionsSubtitle(down));
    KWizardInteriorPage3 =
        interior("KWizardInteriorPage3", 178, QStringLiteral("Ответы по горизонтали"),
                 answersSubtitle(across));
    KWizardInteriorPage4 = interior("KWizardInteriorPage4", 140,
                                    QStringLiteral("Ответы по вертикали"), answersSubtitle(down));

    // Each page's controls are built when the page is first needed.
    KWizardInteriorPage1->setBuilder([this] {
        auto* page = KWizardInteriorPage1;
        Label16 = instruction(QuestionsInstruction, page, "Label16", {4, 84, 389, 53});
        Label2 = label(QuestionsLabel, page, "Label2", {8, 148});
        reTextQ_G = clueEditor(page, "reTextQ_G", QuestionsLabel, {8, 164, 381, 309});
        Label2->setBuddy(reTextQ_G);
        // Binding comes last, as it hooks the form's handlers onto the editor that was made just
        // above.
        bindClueEditor(reTextQ_G, recognition::ClueEditor::QuestionsAcross, ValidQ_G,
                       &TMainForm::reTextQ_GEnter);
    });
    KWizardInteriorPage2->setBuilder([this] {
        auto* page = KWizardInteriorPage2;
        Label18 = instruction(QuestionsInstruction, page, "Label18", {4, 84, 389, 53});
        Label3 = label(QuestionsLabel, page, "Label3", {8, 148});
        reTextQ_V = clueEditor(page, "reTextQ_V", QuestionsLabel, {8, 164, 381, 309});
        Label3->setBuddy(reTextQ_V);
        bindClueEditor(reTextQ_V, recognition::ClueEditor::QuestionsDown, ValidQ_V,
                       &TMainForm::reTextQ_VEnter);
    });
    KWizardInteriorPage3->setBuilder([this] {
        auto* page = KWizardInteriorPage3;
        // The extra note makes this text 40 pixels taller than on the other pages, 93 against 53,
        // so the editor starts 40 lower and is 40 shorter. Its bottom stays the same: 204 + 269
        // and 164 + 309 are both 473.
        Label6 = instruction(AnswersInstruction +
                                 QStringLiteral("\r\n\r\nЕсли ответов для формируемого "
                                                "кроссворда нет, то просто нажмите кнопку "
                                                "\"Далее\"."),
                             page, "Label6", {4, 84, 389, 93});
        Label4 = label(AnswersLabel, page, "Label4", {8, 188});
        reTextA_G = clueEditor(page, "reTextA_G", AnswersLabel, {8, 204, 381, 269});
        Label4->setBuddy(reTextA_G);
        bindClueEditor(reTextA_G, recognition::ClueEditor::AnswersAcross, ValidA_G,
                       &TMainForm::reTextA_GEnter);
    });
    KWizardInteriorPage4->setBuilder([this] {
        auto* page = KWizardInteriorPage4;
        Label10 = instruction(AnswersInstruction, page, "Label10", {4, 84, 389, 53});
        Label5 = label(AnswersLabel, page, "Label5", {8, 148});
        reTextA_V = clueEditor(page, "reTextA_V", AnswersLabel, {8, 164, 381, 309});
        Label5->setBuddy(reTextA_V);
        bindClueEditor(reTextA_V, recognition::ClueEditor::AnswersDown, ValidA_V,
                       &TMainForm::reTextA_VEnter);
    });
}

// Makes one clue table and one placement table for each direction. objectsOf dereferences the clue
// tables, so this must run before the first check.
void TMainForm::createTables() {
    mdText_G = recognition::newClueTable(this);
    mdText_G->setObjectName(QStringLiteral("mdText_G"));
    mdText_V = recognition::newClueTable(this);
    mdText_V->setObjectName(QStringLiteral("mdText_V"));
    mdCoor_G = recognition::newPlacementTable(this);
    mdCoor_G->setObjectName(QStringLiteral("mdCoor_G"));
    mdCoor_V = recognition::newPlacementTable(this);
    mdCoor_V->setObjectName(QStringLiteral("mdCoor_V"));
}

// Connects an editor to its share of the form's state. Focus entering it runs the enter handler,
// incoming text passes through incomingClueText, and edits clear the flag. The flag must outlive
// the editor, because the last handler keeps a reference to it; the callers here pass members of
// the form.
void TMainForm::bindClueEditor(TRichEdit* editor, recognition::ClueEditor which, bool& flag,
                               void (TMainForm::*enter)(QObject*)) {
    Focus->onEnter(editor, [this, editor, enter] { (this->*enter)(editor); });
    editor->setIncomingFilter(
        [this, which](const QString& text) { return incomingClueText(which, text); });
    // A text that recognition did not write is not recognised, however it came in: typed,
    // pasted, undone, or dropped onto an editor that never received the focus.
    connect(editor, &TRichEdit::textEdited, this, [&flag] { flag = false; });
}

// The handlers set stop to true to keep the wizard from making its own page change. Page 5 is
// hooked here on its Back button only, for the way back over a skipped page 4. The five pages must
// exist by now, as each is dereferenced.
void TMainForm::bindRecognitionHandlers() {
    KWizardInteriorPage1->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardInteriorPage1NextButtonClick(s, stop);
    };
    KWizardInteriorPage2->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardInteriorPage2NextButtonClick(s, stop);
    };
    KWizardInteriorPage3->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardInteriorPage3NextButtonClick(s, stop);
    };
    KWizardInteriorPage4->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardInteriorPage4NextButtonClick(s, stop);
    };
    KWizardInteriorPage5->OnBackButtonClick = [this](QObject* s, bool& stop) {
        KWizardInteriorPage5BackButtonClick(s, stop);
    };
}

// Clearing the flag makes the following Next recognise the text again, even if nothing was typed.
// The look goes back to neutral, as highlights would no longer fit a text being edited.
void TMainForm::enterClueEditor(TRichEdit* editor, bool& flag) {
    flag = false;
    editor->resetLook();
}

void TMainForm::reTextQ_GEnter(QObject*) {
    enterClueEditor(reTextQ_G, ValidQ_G);
}
void TMainForm::reTextQ_VEnter(QObject*) {
    enterClueEditor(reTextQ_V, ValidQ_V);
}
void TMainForm::reTextA_GEnter(QObject*) {
    enterClueEditor(reTextA_G, ValidA_G);
}
void TMainForm::reTextA_VEnter(QObject*) {
    enterClueEditor(reTextA_V, ValidA_V);
}

// Decides what becomes of a text arriving in an editor. A plain text is returned as enteredText
// leaves it, a sheet with only this editor's part returns that part, and a sheet with parts for
// other editors is spread over them and returns nothing, since the texts are already in place.
std::optional<QString> TMainForm::incomingClueText(recognition::ClueEditor into,
                                                   const QString& text) {
    const QString entered = recognition::enteredText(text);
    const std::optional<recognition::SheetTexts> sheet = recognition::splitSheet(entered, into);
    if (!sheet)
        return entered;
    // Only this editor's own part: it is pasted where the caret stands, without its heading.
    bool elsewhere = false;
    // True as soon as one part belongs to another editor: a sheet with parts 0 and 2 pasted into
    // editor 0 is spread, one with part 0 alone is not.
    for (std::size_t e = 0; e < recognition::ClueEditorCount; ++e)
        elsewhere = elsewhere || (e != std::size_t(into) && (*sheet)[e]);
    if (!elsewhere)
        return (*sheet)[std::size_t(into)];
    // Both arrays are indexed by the ClueEditor value and must keep the order of its enumerators,
    // or texts would land on the wrong pages.
    TRichEdit* const editors[] = {reTextQ_G, reTextQ_V, reTextA_G, reTextA_V};
    bool* const flags[] = {&ValidQ_G, &ValidQ_V, &ValidA_G, &ValidA_V};
    for (std::size_t e = 0; e < recognition::ClueEditorCount; ++e) {
        if (!(*sheet)[e])
            continue;
        // The part replaces the editor's whole text, also in the editor being pasted into, unlike
        // the single part above that goes in at the caret.
        editors[e]->setText(*(*sheet)[e]);
        *flags[e] = false;
        // Answers given about the old text must not silence the questions about the new one.
        Doubts[e] = {};
    }
    dialogs().information(sheetReport(*sheet));
    return std::nullopt;
}

// The leading :: picks the free function; without it the name would find this member, which would
// call itself endlessly.
QString TMainForm::SkipToFirstDigit(const QString& text) {
    return ::SkipToFirstDigit(text);
}

namespace {
using recognition::ClueEditor;

// Gathers what belongs to one clue editor. Questions and answers of a direction get the same clue
// table, mdText_G for across and mdText_V for down, so both recognitions work on the same rows.
// The editor pointer is copied as it is now, so the page must have been built before.
ClueObjects objectsOf(TMainForm& f, ClueEditor e) {
    ClueDoubts& doubts = f.Doubts[std::size_t(e)];
    switch (e) {
    case ClueEditor::QuestionsAcross:
        return {f.reTextQ_G, *f.mdText_G, f.ValidQ_G, doubts, false};
    case ClueEditor::QuestionsDown:
        return {f.reTextQ_V, *f.mdText_V, f.ValidQ_V, doubts, false};
    case ClueEditor::AnswersAcross:
        return {f.reTextA_G, *f.mdText_G, f.ValidA_G, doubts, true};
    case ClueEditor::AnswersDown:
        break;
    }
    return {f.reTextA_V, *f.mdText_V, f.ValidA_V, doubts, true};
}
} // namespace

void TMainForm::CheckQuestions_G() {
    checkQuestions(dialogs(), objectsOf(*this, ClueEditor::QuestionsAcross));
}
void TMainForm::CheckQuestions_V() {
    checkQuestions(dialogs(), objectsOf(*this, ClueEditor::QuestionsDown));
}

// An empty text passes here, because a crossword may come without answers; page 3 tells the user
// to press Next in that case.
void TMainForm::CheckAnswers_G() {
    checkAnswers(dialogs(), objectsOf(*this, ClueEditor::AnswersAcross),
                 recognition::EmptyAnswers::Accepted);
}
// Next leads to page 4 only when there are answers across, so an empty text is refused here.
void TMainForm::CheckAnswers_V() {
    checkAnswers(dialogs(), objectsOf(*this, ClueEditor::AnswersDown),
                 recognition::EmptyAnswers::Refused);
}

void TMainForm::KWizardInteriorPage1NextButtonClick(QObject*, bool& Stop) {
    gate(*this, objectsOf(*this, ClueEditor::QuestionsAcross), &TMainForm::CheckQuestions_G, Stop);
}
void TMainForm::KWizardInteriorPage2NextButtonClick(QObject*, bool& Stop) {
    gate(*this, objectsOf(*this, ClueEditor::QuestionsDown), &TMainForm::CheckQuestions_V, Stop);
}

void TMainForm::KWizardInteriorPage3NextButtonClick(QObject*, bool& Stop) {
    gate(*this, objectsOf(*this, ClueEditor::AnswersAcross), &TMainForm::CheckAnswers_G, Stop);
    // Without answers across there are no answers down either: straight to the field.
    if (ValidA_G && reTextA_G->isEmpty()) {
        // Stop keeps the wizard from also taking its own step to page 4. The flag is tested first,
        // so a cancelled check does not cause the jump.
        Stop = true;
        KWizard1->setActivePageIndex(5);
    }
}
void TMainForm::KWizardInteriorPage4NextButtonClick(QObject*, bool& Stop) {
    gate(*this, objectsOf(*this, ClueEditor::AnswersDown), &TMainForm::CheckAnswers_V, Stop);
}

void TMainForm::KWizardInteriorPage5BackButtonClick(QObject*, bool& Stop) {
    // Coming back after mending a clue, the marks of the others are still good.
    keepMarksOnEntry_ = true;
    // Page 4 was skipped on the way here, so Back skips it too.
    if (reTextA_G->isEmpty()) {
        // As on page 3, the wizard's own step is stopped, and the jump goes to page 3 instead of
        // page 4.
        Stop = true;
        KWizard1->setActivePageIndex(3);
    }
}
