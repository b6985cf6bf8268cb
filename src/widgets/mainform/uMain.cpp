// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/mainform/uMain.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"
#include "widgets/about/uAbout.h"
#include "widgets/field/FieldTexts.h"
#include "widgets/field/FieldView.h"
#include "widgets/mainform/PageControls.h"
#include "widgets/mainform/Windows.h"
#include "widgets/platform/DrawnPictures.h"
#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/StatusText.h"
#include "widgets/platform/TextEditors.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

// Builds the main window's frame around the wizard and routes its events: clicks, page changes,
// keys, resizing, showing and closing. The constructor lays out the side strip, then the wizard
// with its pages, then the clue tables, and binds the handlers last, since each step uses objects
// made by the one before. A click on the check button is sent by page index to the matching check,
// and the outcome goes to the status line. The validity flags are shared with the recognition code
// and cleared whenever the program shows the window.
TMainForm* MainForm = nullptr;

namespace {

// Also the left edge of Panel1, so the wizard gets 556 - 161 = 395 pixels of the window's own
// width.
constexpr int SidePictureWidth = 161;
// Shorter than the window: at a height of 522 the status line starts at 484 and the button at 492,
// both below the drawn picture.
constexpr int SidePictureHeight = 480;
// "О программе" and the status line over the side picture, measured from the window's bottom.
constexpr int AboutButtonRise = 30;
constexpr int StatusLineRise = 38;

const QString RecognisedQuestions = QStringLiteral("Распознано вопросов: %1");
const QString RecognisedAnswers = QStringLiteral("Распознано ответов: %1");

// The clues that got an answer.
int answerCount(const MemTable& clues) {
    // Looked up once, before the loop, rather than by name for each row. An empty table gives 0.
    const int field = clues.fieldIndex(columns::Answer);
    int count = 0;
    for (int row = 0; row < clues.rowCount(); ++row)
        count += clues.value(row, field).toString().isEmpty() ? 0 : 1;
    return count;
}

using pagecontrols::instruction;
using pagecontrols::label;

} // namespace

// Defined here because PageControl.h only forward-declares the page class and cannot call into it.
void buildWizardPage(TKWizardInteriorPage* page) {
    page->build();
}

// The handler gets the button as its Sender. The form is the connection's context object, so Qt
// drops the connection when the form is destroyed.
template <class Button>
void TMainForm::onClick(Button* button, void (TMainForm::*handler)(QObject*)) {
    connect(button, &Button::clicked, this,
            [this, button, handler] { guarded(dialogs_, [&] { (this->*handler)(button); }); });
}

// The window flags name the title, the system menu and the close button only, which leaves out
// minimise and maximise.
TMainForm::TMainForm(Dialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Settings(&settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Мастер создания файла кроссворда"));
    // Must precede the controls: label() fixes a caption's size with adjustSize() when it is made,
    // in the font it has at that moment.
    setFont(fonts::msSansSerif(11));
    // Also needed before the controls, whose positions are computed from width() and height().
    setFixedSize(556, 522);
    move(395, 165);
    // Made before the wizard, which takes a reference to it.
    Focus = new FocusTracker(this);

    createSideControls();
    createWizard();
    createTables();
    bindHandlers();

    // The wizard starts on its first page, before the window is visible.
    KWizard1->setActivePageIndex(0);
}

TMainForm::~TMainForm() {
    // Focus moves while the controls are destroyed; no enter handler may run then.
    delete Focus;
    Focus = nullptr;
}

void TMainForm::createSideControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, SidePictureWidth, height());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The device pixel ratio is passed so that the picture is drawn for the screen's real
    // resolution.
    Image1->setPixmap(drawnpictures::pixmap(
        QStringLiteral("side"), {SidePictureWidth, SidePictureHeight}, devicePixelRatio()));

    sbAbout = new QToolButton(this);
    sbAbout->setObjectName(QStringLiteral("sbAbout"));
    sbAbout->setAutoRaise(true);
    sbAbout->setIcon(drawnpictures::icon(QStringLiteral("info"), {24, 24}));
    sbAbout->setIconSize(QSize(24, 24));
    sbAbout->setGeometry(6, height() - AboutButtonRise, 29, 25);
    sbAbout->setToolTip(QStringLiteral("О программе"));
    // The button shows only an icon, so a screen reader needs the name given separately.
    sbAbout->setAccessibleName(QStringLiteral("О программе"));

    sbStatus = new TStatusText(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    // Starts 3 pixels after the button, which ends at 6 + 29 = 35, and is 161 - 38 - 4 = 119 wide,
    // leaving a 4 pixel margin before the wizard.
    sbStatus->setGeometry(38, height() - StatusLineRise, SidePictureWidth - 38 - 4, 36);
    sbStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(SidePictureWidth, 0, width() - SidePictureWidth, height());
}

void TMainForm::createWizard() {
    KWizard1 = new TKWizard(Panel1, dialogs_, *Focus);
    KWizard1->setObjectName(QStringLiteral("KWizard1"));
    KWizard1->setGeometry(0, 0, Panel1->width(), Panel1->height());
    // The pages' controls stand where they do for the window at its own size.
    KWizard1->setPageAreaMinimum({KWizard1->width(), KWizard1->pageAreaHeight()});

    // A child of the wizard, not of a page, so a single button serves all the pages after the
    // first.
    btCheck = new QPushButton(QStringLiteral("Проверить"), KWizard1);
    btCheck->setObjectName(QStringLiteral("btCheck"));
    btCheck->setGeometry(12, 492, 75, 25);
    btCheck->setAutoDefault(true);
    btCheck->hide();

    // The order of the pages matters: btCheckClick chooses its check by page index, with 0 for
    // this page, 1 to 4 for the clues and 5 for the field.
    createWelcomePage();
    createCluePages();
    createFieldPage();

    // The band in tab order from left to right: Tab leads from a page's last control to
    // "Проверить", then to the wizard's buttons, and from the last of them to "О программе",
    // the last stop before the page again. (Set once the pages exist: the chain is a ring, and
    // before them the buttons already follow "Проверить".)
    QWidget::setTabOrder(btCheck, KWizard1->BackButton);
    // Each call places its second widget directly behind its first, so the pairs are linked from
    // left to right.
    QWidget::setTabOrder(KWizard1->BackButton, KWizard1->NextButton);
    QWidget::setTabOrder(KWizard1->NextButton, KWizard1->FinishButton);
    QWidget::setTabOrder(KWizard1->FinishButton, KWizard1->CancelButton);
    QWidget::setTabOrder(KWizard1->CancelButton, sbAbout);
}

// Unlike the later pages, this one gets its controls at once, because the wizard opens on it.
void TMainForm::createWelcomePage() {
    auto* page = KWizardWelcomePage1 = new TKWizardWelcomePage(KWizard1);
    page->setObjectName(QStringLiteral("KWizardWelcomePage1"));
    KWizard1->addPage(page);
    page->setHeaderHeight(124);
    page->setTitle(QStringLiteral("Добро пожаловать!"));
    page->setSubtitle(
        QStringLiteral("в мастер создания файла кроссворда для программы Zyndra (Palm OS)."));

    Label1 = instruction(
        QStringLiteral("Данный мастер поможет Вам достаточно легко создать готовый файл "
                       "кроссворда для Zyndra. Для начала работы Вам необходимо иметь файл с "
                       "избражением поля кроссворда, а также тексты  вопросов и (возможно) "
                       "ответов. "),
        page, "Label1", {4, 68, 383, 53});
    Label17 = label(QStringLiteral("Название кроссворда"), page, "Label17", {12, 140});
    edName = new QLineEdit(page);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setGeometry(12, 156, 373, 21);
    edName->setAccessibleName(Label17->text());
    edName->setValidator(new OneLineValidator(edName));
    Label17->setBuddy(edName);
    Label8 = label(QStringLiteral("Общая информация по кроссворду"), page, "Label8", {12, 192});
    mInfo = new TMemo(page);
    mInfo->setObjectName(QStringLiteral("mInfo"));
    mInfo->setFont(fonts::arial(13));
    mInfo->setGeometry(12, 208, 373, 261);
    mInfo->setAccessibleName(Label8->text());
    Label8->setBuddy(mInfo);
}

void TMainForm::bindHandlers() {
    onClick(sbAbout, &TMainForm::sbAboutClick);
    onClick(btCheck, &TMainForm::btCheckClick);

    KWizardWelcomePage1->OnEnterPage = [this](QObject* s, TKWizardPage* p) {
        KWizardWelcomePage1EnterPage(s, p);
    };
    KWizardWelcomePage1->OnExitPage = [this](QObject* s, TKWizardPage* p) {
        KWizardWelcomePage1ExitPage(s, p);
    };
    // The stop flag is passed on by reference, so that a refusal by the handler reaches the
    // wizard.
    KWizardWelcomePage1->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardWelcomePage1NextButtonClick(s, stop);
    };
    KWizard1->OnFinishButtonClick = [this](QObject* s) {
        KWizard1FinishButtonClick(s);
    };
    KWizard1->OnCancelButtonClick = [this](QObject* s) {
        KWizard1CancelButtonClick(s);
    };

    bindRecognitionHandlers();
    bindFieldHandlers();
    // An outcome belongs to the page it was got on.
    connect(KWizard1, &TKWizard::activePageChanged, sbStatus, &TStatusText::clear);
}

// The side strip keeps its width and only the wizard gives way. For a room of 500 by 400 the
// wizard is asked about 339 by 400, and 161 is added back to the width it answers.
QSize TMainForm::sizeWithin(const QSize& room) const {
    return KWizard1->sizeWithin(room - QSize(SidePictureWidth, 0)) + QSize(SidePictureWidth, 0);
}

// Uses the controls without null checks. That holds because Qt delays the resize event of a hidden
// widget until it is shown, by which time the constructor has made them.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The side picture and the wizard fill the window's height; "О программе" and the status
    // line keep to its bottom.
    const int bottom = height();
    Image1->resize(SidePictureWidth, bottom);
    sbAbout->move(sbAbout->x(), bottom - AboutButtonRise);
    sbStatus->move(sbStatus->x(), bottom - StatusLineRise);
    Panel1->setGeometry(SidePictureWidth, 0, width() - SidePictureWidth, bottom);
    // Comes after Panel1 is resized, as it reads the panel's new size.
    KWizard1->setGeometry(0, 0, Panel1->width(), Panel1->height());
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They must not reach FormShow, which would discard the state of the work in progress.
void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded(dialogs_, [this] { FormShow(this); });
}

// Asks nothing, so Finish can close the form without a question; the Cancel handler asks before it
// calls close(). The field window is tested through field_, because field() would create it merely
// to hide it.
void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program and takes the other windows with it.
    if (field_ != nullptr)
        field_->hideWindow();
    if (AboutForm != nullptr)
        AboutForm->hide();
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc that the focused control did not use.
    if (KWizard1->handleDialogKey(event))
        return;
    QWidget::keyPressEvent(event);
}

// After this no clue text counts as recognised until it is checked again. A field window that was
// never made needs no reset.
void TMainForm::FormShow(QObject*) {
    ValidQ_G = false;
    ValidQ_V = false;
    ValidA_G = false;
    ValidA_V = false;
    HasAnswers = false;
    if (field_ != nullptr)
        field_->startOver();
}

void TMainForm::sbAboutClick(QObject*) {
    aboutBox()->exec();
}

// The old outcome is cleared first, so a check that fails leaves the line empty. Each flag and
// count is read only after its check has run.
void TMainForm::btCheckClick(QObject*) {
    sbStatus->clear();
    switch (KWizard1->activePageIndex()) {
    case 1:
        CheckQuestions_G();
        if (ValidQ_G)
            sbStatus->announce(RecognisedQuestions.arg(mdText_G->rowCount()));
        break;
    case 2:
        CheckQuestions_V();
        if (ValidQ_V)
            sbStatus->announce(RecognisedQuestions.arg(mdText_V->rowCount()));
        break;
    case 3:
        CheckAnswers_G();
        // Counts answers, not rows: with 20 clues of which 18 have an answer, 18 is announced.
        if (ValidA_G)
            sbStatus->announce(RecognisedAnswers.arg(answerCount(*mdText_G)));
        break;
    case 4:
        CheckAnswers_V();
        if (ValidA_V)
            sbStatus->announce(RecognisedAnswers.arg(answerCount(*mdText_V)));
        break;
    case 5:
        // On failure CheckCoordinates has already named the word and switched to its direction, so
        // nothing is added here.
        if (CheckCoordinates()) {
            // Every word has its place: all of them are marked.
            const int words = mdCoor_G->rowCount() + mdCoor_V->rowCount();
            sbStatus->announce(markedWordsText(words, words));
            ReportCrossings();
        }
        break;
    // The welcome page, where the button is hidden.
    default:
        break;
    }
}

// Together with the exit handler this is all that governs the button's visibility here; moves
// between the later pages leave it shown.
void TMainForm::KWizardWelcomePage1EnterPage(QObject*, TKWizardPage*) {
    btCheck->hide();
}

void TMainForm::KWizardWelcomePage1ExitPage(QObject*, TKWizardPage*) {
    btCheck->show();
}

// The title is required because it goes into the crossword file and also supplies the proposed
// file name.
void TMainForm::KWizardWelcomePage1NextButtonClick(QObject*, bool& Stop) {
    if (edName->text().isEmpty()) {
        Stop = true;
        dialogs_.error(QStringLiteral("Не указано название кроссворда"));
        Focus->setActiveControl(edName);
    }
}

void TMainForm::KWizard1CancelButtonClick(QObject*) {
    // Any answer other than Yes leaves the wizard as it was.
    if (dialogs_.question(QStringLiteral(
            "Работа по созданию кроссворда не завершена. Вы уверены?")) == Answer::Yes)
        close();
}
