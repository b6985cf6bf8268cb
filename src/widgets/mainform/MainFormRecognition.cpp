// The main form's side of recognition: reads the editors, runs the pure recognition, writes the
// outcome back into the editors and the flags, shows the messages, and gates pages 1 to 5.
#include "widgets/mainform/uMain.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <utility>

namespace {

// The objects of one clue editor's direction.
struct ClueObjects {
    TRichEdit* editor;
    MemTable& table;
    bool& flag;
};

const QColor HighlightColour(0, 0, 255);
// What an item loses to the size of its field is shown grey and struck out.
const QColor CutColour(128, 128, 128);

std::vector<TextRange> textRanges(const std::vector<recognition::Highlight>& highlights) {
    std::vector<TextRange> ranges;
    ranges.reserve(highlights.size());
    for (const recognition::Highlight& h : highlights)
        ranges.push_back({h.offset, h.length});
    return ranges;
}

void apply(Dialogs& dialogs, ClueObjects d, const recognition::Outcome& outcome) {
    if (outcome.text)
        d.editor->setText(*outcome.text);
    d.editor->setRangeLooks(textRanges(outcome.highlights), HighlightColour, true);
    d.editor->strikeOutRanges(textRanges(outcome.cuts), CutColour);
    d.flag = outcome.valid;
    for (const QString& message : outcome.errors)
        dialogs.error(message);
}

void checkQuestions(Dialogs& dialogs, ClueObjects d) {
    apply(dialogs, d, recognition::checkQuestions(d.editor->text(), d.table));
}

void checkAnswers(Dialogs& dialogs, ClueObjects d, recognition::EmptyAnswers empty) {
    apply(dialogs, d, recognition::checkAnswers(d.editor->text(), d.table, empty));
}

// Next on a clue page: recognise unless the text is known good, and stay unless it is.
void gate(TMainForm& form, bool& flag, void (TMainForm::*check)(), bool& Stop) {
    if (!flag)
        (form.*check)();
    Stop = !flag;
}

} // namespace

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

void TMainForm::bindRecognitionHandlers() {
    // A text that recognition did not write is not recognised, however it came in: typed,
    // pasted, undone, or dropped onto an editor that never received the focus.
    for (const auto& [editor, flag] : {std::pair<TRichEdit*, bool*>{reTextQ_G, &ValidQ_G},
                                       {reTextQ_V, &ValidQ_V},
                                       {reTextA_G, &ValidA_G},
                                       {reTextA_V, &ValidA_V}})
        connect(editor, &TRichEdit::textEdited, this, [flag = flag] { *flag = false; });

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

QString TMainForm::SkipToFirstDigit(const QString& text) {
    return ::SkipToFirstDigit(text);
}

void TMainForm::CheckQuestions_G() {
    checkQuestions(dialogs(), {reTextQ_G, *mdText_G, ValidQ_G});
}
void TMainForm::CheckQuestions_V() {
    checkQuestions(dialogs(), {reTextQ_V, *mdText_V, ValidQ_V});
}

void TMainForm::CheckAnswers_G() {
    checkAnswers(dialogs(), {reTextA_G, *mdText_G, ValidA_G}, recognition::EmptyAnswers::Accepted);
}
void TMainForm::CheckAnswers_V() {
    checkAnswers(dialogs(), {reTextA_V, *mdText_V, ValidA_V}, recognition::EmptyAnswers::Refused);
}

void TMainForm::KWizardInteriorPage1NextButtonClick(QObject*, bool& Stop) {
    gate(*this, ValidQ_G, &TMainForm::CheckQuestions_G, Stop);
}
void TMainForm::KWizardInteriorPage2NextButtonClick(QObject*, bool& Stop) {
    gate(*this, ValidQ_V, &TMainForm::CheckQuestions_V, Stop);
}

void TMainForm::KWizardInteriorPage3NextButtonClick(QObject*, bool& Stop) {
    gate(*this, ValidA_G, &TMainForm::CheckAnswers_G, Stop);
    // Without answers across there are no answers down either: straight to the field.
    if (ValidA_G && reTextA_G->isEmpty()) {
        Stop = true;
        KWizard1->setActivePageIndex(5);
    }
}
void TMainForm::KWizardInteriorPage4NextButtonClick(QObject*, bool& Stop) {
    gate(*this, ValidA_V, &TMainForm::CheckAnswers_V, Stop);
}

void TMainForm::KWizardInteriorPage5BackButtonClick(QObject*, bool& Stop) {
    // Page 4 was skipped on the way here, so Back skips it too.
    if (reTextA_G->isEmpty()) {
        Stop = true;
        KWizard1->setActivePageIndex(3);
    }
}
