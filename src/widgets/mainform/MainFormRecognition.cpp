// The clue pages and the main form's side of recognition: builds the four pages, reads the
// editors, runs the pure recognition, writes the outcome back into the editors and the flags,
// shows the messages, and gates pages 1 to 5.
#include "widgets/mainform/uMain.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/mainform/PageControls.h"
#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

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

void TMainForm::createCluePages() {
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
    Label16 = instruction(QuestionsInstruction, KWizardInteriorPage1, "Label16", {4, 84, 389, 53});
    Label2 = label(QuestionsLabel, KWizardInteriorPage1, "Label2", {8, 148});
    reTextQ_G = clueEditor(KWizardInteriorPage1, "reTextQ_G", QuestionsLabel, {8, 164, 381, 309});

    KWizardInteriorPage2 =
        interior("KWizardInteriorPage2", 140, QStringLiteral("Вопросы по вертикали"),
                 questionsSubtitle(down));
    Label18 = instruction(QuestionsInstruction, KWizardInteriorPage2, "Label18", {4, 84, 389, 53});
    Label3 = label(QuestionsLabel, KWizardInteriorPage2, "Label3", {8, 148});
    reTextQ_V = clueEditor(KWizardInteriorPage2, "reTextQ_V", QuestionsLabel, {8, 164, 381, 309});

    KWizardInteriorPage3 =
        interior("KWizardInteriorPage3", 178, QStringLiteral("Ответы по горизонтали"),
                 answersSubtitle(across));
    Label6 = instruction(AnswersInstruction +
                             QStringLiteral("\r\n\r\nЕсли ответов для формируемого кроссворда "
                                            "нет, то просто нажмите кнопку \"Далее\"."),
                         KWizardInteriorPage3, "Label6", {4, 84, 389, 93});
    Label4 = label(AnswersLabel, KWizardInteriorPage3, "Label4", {8, 188});
    reTextA_G = clueEditor(KWizardInteriorPage3, "reTextA_G", AnswersLabel, {8, 204, 381, 269});

    KWizardInteriorPage4 = interior("KWizardInteriorPage4", 140,
                                    QStringLiteral("Ответы по вертикали"), answersSubtitle(down));
    Label10 = instruction(AnswersInstruction, KWizardInteriorPage4, "Label10", {4, 84, 389, 53});
    Label5 = label(AnswersLabel, KWizardInteriorPage4, "Label5", {8, 148});
    reTextA_V = clueEditor(KWizardInteriorPage4, "reTextA_V", AnswersLabel, {8, 164, 381, 309});

    Label2->setBuddy(reTextQ_G);
    Label3->setBuddy(reTextQ_V);
    Label4->setBuddy(reTextA_G);
    Label5->setBuddy(reTextA_V);
}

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
    Focus->onEnter(reTextQ_G, [this] { reTextQ_GEnter(reTextQ_G); });
    Focus->onEnter(reTextQ_V, [this] { reTextQ_VEnter(reTextQ_V); });
    Focus->onEnter(reTextA_G, [this] { reTextA_GEnter(reTextA_G); });
    Focus->onEnter(reTextA_V, [this] { reTextA_VEnter(reTextA_V); });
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
