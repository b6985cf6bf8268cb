#include "widgets/mainform/uMain.h"

#include "widgets/about/uAbout.h"
#include "widgets/field/FieldView.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/FocusTracker.h"
#include "widgets/platform/Fonts.h"
#include "widgets/platform/Guard.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TMainForm* MainForm = nullptr;

namespace {

constexpr int SidePictureWidth = 161;

// Texts are written with CR LF line breaks as the user reads them; labels break on LF.
QString labelText(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QLabel* label(const QString& text, QWidget* parent, const char* name, QPoint at) {
    auto* l = new QLabel(labelText(text), parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    l->adjustSize();
    return l;
}

QLabel* instruction(const QString& text, QWidget* parent, const char* name, QRect geometry) {
    auto* l = new QLabel(labelText(text), parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(geometry);
    return l;
}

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

} // namespace

template <class Button>
void TMainForm::onClick(Button* button, void (TMainForm::*handler)(QObject*)) {
    connect(button, &Button::clicked, this,
            [this, button, handler] { guarded(dialogs_, [&] { (this->*handler)(button); }); });
}

TMainForm::TMainForm(Dialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Settings(&settings), dialogs_(dialogs) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Мастер создания файла кроссворда"));
    setFont(fonts::msSansSerif(11));
    setFixedSize(556, 522);
    move(395, 165);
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

FieldView& TMainForm::field() const {
    Q_ASSERT(field_ != nullptr);
    return *field_;
}

void TMainForm::fieldMarksChanged() const {
    if (field_ != nullptr)
        field_->marksChanged();
}

void TMainForm::createSideControls() {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, SidePictureWidth, height());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QIcon(QStringLiteral(":/side.svg")).pixmap(QSize(161, 480)));

    sbAbout = new QToolButton(this);
    sbAbout->setObjectName(QStringLiteral("sbAbout"));
    sbAbout->setAutoRaise(true);
    sbAbout->setIcon(QIcon(QStringLiteral(":/info.svg")));
    sbAbout->setIconSize(QSize(24, 24));
    sbAbout->setGeometry(6, 492, 29, 25);
    sbAbout->setToolTip(QStringLiteral("О программе"));
    sbAbout->setAccessibleName(QStringLiteral("О программе"));
    sbAbout->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(SidePictureWidth, 0, width() - SidePictureWidth, height());
}

void TMainForm::createWizard() {
    KWizard1 = new TKWizard(Panel1, dialogs_, *Focus);
    KWizard1->setObjectName(QStringLiteral("KWizard1"));
    KWizard1->setGeometry(0, 0, Panel1->width(), Panel1->height());

    btCheck = new QPushButton(QStringLiteral("Проверить"), KWizard1);
    btCheck->setObjectName(QStringLiteral("btCheck"));
    btCheck->setGeometry(12, 492, 75, 25);
    btCheck->setAutoDefault(true);
    btCheck->hide();

    createWelcomePage();
    createCluePages();
    createFieldPage();

    // The band in tab order from left to right: Tab leads from a page's last control to
    // "Проверить", then to the wizard's buttons. (Set once the pages exist: the chain is a
    // ring, and before them the buttons already follow "Проверить".)
    QWidget::setTabOrder(btCheck, KWizard1->BackButton);
    QWidget::setTabOrder(KWizard1->BackButton, KWizard1->NextButton);
    QWidget::setTabOrder(KWizard1->NextButton, KWizard1->FinishButton);
    QWidget::setTabOrder(KWizard1->FinishButton, KWizard1->CancelButton);
}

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

void TMainForm::createFieldPage() {
    auto* page = KWizardInteriorPage5 = new TKWizardInteriorPage(KWizard1);
    page->setObjectName(QStringLiteral("KWizardInteriorPage5"));
    KWizard1->addPage(page);
    page->VisibleButtons = {WizardButton::Back, WizardButton::Finish, WizardButton::Cancel};
    page->setHeaderHeight(148);
    page->setTitle(QStringLiteral("Поле кроссворда"));
    page->setSubtitle(QStringLiteral(
        "Загрузите файл с изображением поля кроссворда, укажите его размерность (кол-во клеток) "
        "по горизонтали и вертикали и отметьте мышкой клетки, где начинаются слова-ответы, а "
        "также клетки, где они заканчиваются"));

    Label9 = instruction(
        QStringLiteral("Размер картинки с изображением поля кроссворда должно быть таким же, как "
                       "размер самого поля (то есть самые крайние границы поля должны совпадать с "
                       "границами изображения). Это существенно, так как мастер определяет "
                       "границы клеток поля только на основании информации о том, сколько клеток "
                       "по каждому направлению."),
        page, "Label9", {4, 80, 389, 69});
    Label7 = label(QStringLiteral("Файл с кроссвордом"), page, "Label7", {12, 164});
    edPath = new QLineEdit(page);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setGeometry(12, 180, 353, 21);
    edPath->setAccessibleName(Label7->text());
    Label7->setBuddy(edPath);

    sbOpenImage = new QToolButton(page);
    sbOpenImage->setObjectName(QStringLiteral("sbOpenImage"));
    sbOpenImage->setAutoRaise(true);
    sbOpenImage->setIcon(QIcon(QStringLiteral(":/open.svg")));
    sbOpenImage->setIconSize(QSize(16, 16));
    sbOpenImage->setGeometry(363, 180, 23, 22);
    sbOpenImage->setToolTip(QStringLiteral("Загрузка изображения кроссворда"));
    sbOpenImage->setAccessibleName(sbOpenImage->toolTip());
    sbOpenImage->setFocusPolicy(Qt::NoFocus);

    GroupBox1 = new QGroupBox(QStringLiteral(" Координаты начала слов-ответов "), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 212, 375, 257);

    auto heading = [this](const QString& text, const char* name, QRect geometry) {
        auto* l = new QLabel(labelText(text), GroupBox1);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        l->setGeometry(geometry);
        return l;
    };
    Label12 = heading(QStringLiteral("Номер\r\nвопроса"), "Label12", {12, 20, 69, 26});
    Label13 = heading(QStringLiteral("Коор\r\nX"), "Label13", {80, 20, 53, 26});
    Label14 = heading(QStringLiteral("Коор.\r\nY"), "Label14", {136, 20, 49, 26});
    Label15 = heading(QStringLiteral("Длина слова"), "Label15", {192, 20, 61, 26});

    dxDBGrid1 = new TDBGrid(GroupBox1);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    dxDBGrid1->setGeometry(8, 48, 269, 201);
    dxDBGrid1->setFont(fonts::arial(13, true));
    dxDBGrid1->setColumnWeights({55, 42, 42, 55});
    dxDBGrid1->setAccessibleName(GroupBox1->title().trimmed());

    btCrossField = new QPushButton(QStringLiteral("Окно поля"), GroupBox1);
    btCrossField->setObjectName(QStringLiteral("btCrossField"));
    btCrossField->setGeometry(284, 48, 79, 25);
    btCrossField->setToolTip(QStringLiteral("Вывод на экран окна с изображением поля кроссворда"));
    btCrossField->setAutoDefault(true);

    btClear = new QPushButton(QStringLiteral("Очистить"), GroupBox1);
    btClear->setObjectName(QStringLiteral("btClear"));
    btClear->setGeometry(284, 220, 79, 25);
    btClear->setToolTip(QStringLiteral("Очищает координаты во всем списке"));
    btClear->setAutoDefault(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("Удалить"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_Delete));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("Очистить"));
    N3->setObjectName(QStringLiteral("N3"));
    dxDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dxDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(dxDBGrid1->viewport()->mapToGlobal(at));
    });

    OpenPictureDialog1.title = QStringLiteral("Изображение поля кроссворда");
    OpenPictureDialog1.filters = parseFilterText(QStringLiteral(
        "All (*.gif;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.jpg;*.bmp|CompuServe GIF Image "
        "(*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp"));
    // "All" applies every kind it names, so no file the loader reads is hidden.
    OpenPictureDialog1.filters[0].patterns =
        QStringList{QStringLiteral("*.gif"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                    QStringLiteral("*.bmp"), QStringLiteral("*.ico"), QStringLiteral("*.emf"),
                    QStringLiteral("*.wmf")};

    SaveDialog1.title = QStringLiteral("Сохранение кроссворда");
    SaveDialog1.filters = parseFilterText(QStringLiteral("Текстовый файл|*.txt"));
    SaveDialog1.defaultSuffix = QStringLiteral("TXT");
    SaveDialog1.confirmOverwrite = true;
}

void TMainForm::bindHandlers() {
    onClick(sbAbout, &TMainForm::sbAboutClick);
    onClick(btCheck, &TMainForm::btCheckClick);
    onClick(btCrossField, &TMainForm::btCrossFieldClick);

    KWizardWelcomePage1->OnEnterPage = [this](QObject* s, TKWizardPage* p) {
        KWizardWelcomePage1EnterPage(s, p);
    };
    KWizardWelcomePage1->OnExitPage = [this](QObject* s, TKWizardPage* p) {
        KWizardWelcomePage1ExitPage(s, p);
    };
    KWizardWelcomePage1->OnNextButtonClick = [this](QObject* s, bool& stop) {
        KWizardWelcomePage1NextButtonClick(s, stop);
    };
    KWizard1->OnFinishButtonClick = [this](QObject* s) {
        KWizard1FinishButtonClick(s);
    };
    KWizard1->OnCancelButtonClick = [this](QObject* s) {
        KWizard1CancelButtonClick(s);
    };

    Focus->onEnter(reTextQ_G, [this] { reTextQ_GEnter(reTextQ_G); });
    Focus->onEnter(reTextQ_V, [this] { reTextQ_VEnter(reTextQ_V); });
    Focus->onEnter(reTextA_G, [this] { reTextA_GEnter(reTextA_G); });
    Focus->onEnter(reTextA_V, [this] { reTextA_VEnter(reTextA_V); });
    bindRecognitionHandlers();
    bindFieldHandlers();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded(dialogs_, [this] { FormShow(this); });
}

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

void TMainForm::FormShow(QObject*) {
    ValidQ_G = false;
    ValidQ_V = false;
    ValidA_G = false;
    ValidA_V = false;
    HasAnswers = false;
    if (field_ != nullptr)
        field_->startOver();
}

void TMainForm::btCrossFieldClick(QObject*) {
    field().showWindow();
}

void TMainForm::sbAboutClick(QObject*) {
    AboutForm->exec();
}

void TMainForm::btCheckClick(QObject*) {
    switch (KWizard1->activePageIndex()) {
    case 1:
        CheckQuestions_G();
        break;
    case 2:
        CheckQuestions_V();
        break;
    case 3:
        CheckAnswers_G();
        break;
    case 4:
        CheckAnswers_V();
        break;
    case 5:
        if (CheckCoordinates())
            ReportCrossings();
        break;
    default:
        break;
    }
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

void TMainForm::KWizardWelcomePage1EnterPage(QObject*, TKWizardPage*) {
    btCheck->hide();
}

void TMainForm::KWizardWelcomePage1ExitPage(QObject*, TKWizardPage*) {
    btCheck->show();
}

void TMainForm::KWizardWelcomePage1NextButtonClick(QObject*, bool& Stop) {
    if (edName->text().isEmpty()) {
        Stop = true;
        dialogs_.error(QStringLiteral("Не указано название кроссворда"));
        Focus->setActiveControl(edName);
    }
}

void TMainForm::KWizard1CancelButtonClick(QObject*) {
    if (dialogs_.question(QStringLiteral(
            "Работа по созданию кроссворда не завершена. Вы уверены?")) == Answer::Yes)
        close();
}
