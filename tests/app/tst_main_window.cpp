// SPDX-License-Identifier: GPL-2.0-or-later
// The main window on the real widgets: pages, navigation, the welcome page's rules, the
// editors' enter rule, Cancel, the close box, the Check button and the field window.
#include "MainWindowFixture.h"

#include "logic/platform/MemTable.h"
#include "widgets/about/uAbout.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/StatusText.h"
#include "widgets/platform/TextEditors.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QStringEncoder>
#include <QSvgRenderer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <QWheelEvent>
#include <functional>
#include <tuple>

namespace {

int pageIndex(TMainForm* f) {
    return f->KWizard1->activePageIndex();
}

} // namespace

TEST(StartUp, CreatesTheWindowsHiddenWithTheWelcomePageActive) {
    ScriptedDialogs dialogs;
    createApplicationWindows(dialogs);
    ASSERT_NE(MainForm, nullptr);
    // The field window is made when the field page is first entered, the About box when first
    // asked for; both hidden.
    EXPECT_EQ(CrossFieldForm, nullptr);
    EXPECT_EQ(AboutForm, nullptr);
    ASSERT_NE(aboutBox(), nullptr);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(AboutForm->isVisible());
    // The wizard made page 0 active while the main window was created.
    EXPECT_EQ(MainForm->KWizard1->activePageIndex(), 0);
    EXPECT_FALSE(MainForm->btCheck->isVisibleTo(MainForm));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Мастер создания файла кроссворда"));
    EXPECT_EQ(MainForm->size(), QSize(556, 522));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Ветрослов"));
    // The installed menu entry's name, which a dock matches the windows with.
    EXPECT_EQ(QApplication::desktopFileName(), QStringLiteral("org.example.vetroslov"));
    MainForm->KWizard1->setActivePageIndex(5);
    ASSERT_NE(CrossFieldForm, nullptr);
    EXPECT_FALSE(CrossFieldForm->isVisible());
    destroyApplicationWindows();
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(CrossFieldForm, nullptr);
}

// Windows made anew, as each test makes them, start from the field the program starts with,
// whatever the windows before them left in it.
TEST(StartUp, WindowsMadeAnewStartFromTheProgramsField) {
    ScriptedDialogs dialogs;
    createApplicationWindows(dialogs);
    MainForm->KWizard1->setActivePageIndex(5);
    CrossFieldForm->Geometry.CellWidth = 30;
    CrossFieldForm->Geometry.CellHeight = 22.5;
    CrossFieldForm->Geometry.CountG = 15;
    CrossFieldForm->Geometry.CountV = 0;
    MainForm->StartX = 4;
    MainForm->StartY = 7;
    destroyApplicationWindows();
    createApplicationWindows(dialogs);
    MainForm->KWizard1->setActivePageIndex(5);
    EXPECT_EQ(CrossFieldForm->Geometry.CellWidth, 0.0);
    EXPECT_EQ(CrossFieldForm->Geometry.CellHeight, 0.0);
    EXPECT_EQ(MainForm->StartX, -1);
    EXPECT_EQ(MainForm->StartY, 0);
    // The counts are those the spin edits show.
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 1);
    EXPECT_EQ(CrossFieldForm->seCount_G->text(), QString::number(CrossFieldForm->Geometry.CountG));
    EXPECT_EQ(CrossFieldForm->seCount_V->text(), QString::number(CrossFieldForm->Geometry.CountV));
    destroyApplicationWindows();
}

class MainWindow : public MainWindowTest {};

TEST_F(MainWindow, ShowResetsFlagsAndFieldValues) {
    // A fresh window shows with every flag clear, the focus in the title and the field reset.
    EXPECT_FALSE(form->HasAnswers || form->ValidQ_G || form->ValidQ_V || form->ValidA_G ||
                 form->ValidA_V);
    EXPECT_EQ(QApplication::focusWidget(), form->edName);
    // The field window, made on entering the field page, starts from nothing too.
    EXPECT_EQ(CrossFieldForm, nullptr);
    goToPage(5);
    ASSERT_NE(CrossFieldForm, nullptr);
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 1);

    form->ValidQ_G = form->HasAnswers = true;
    CrossFieldForm->ImageLoaded = true;
    CrossFieldForm->Geometry.CountG = 12;
    form->FormShow(form);
    EXPECT_FALSE(form->ValidQ_G);
    EXPECT_FALSE(form->HasAnswers);
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
}

// The side picture, drawn from its SVG when the program was built, is that SVG as drawn now
// at the window's device pixel ratio.
TEST_F(MainWindow, SidePictureIsItsSvgDrawn) {
    const QPixmap shown = form->Image1->pixmap();
    const qreal ratio = form->devicePixelRatio();
    ASSERT_EQ(shown.deviceIndependentSize(), QSizeF(161, 480));
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    QImage drawn((QSizeF(161, 480) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(VETROSLOV_SIDE_SVG));
    ASSERT_TRUE(svg.isValid());
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
}

TEST_F(MainWindow, PagesHaveTheirTitlesHeadersAndButtons) {
    struct Row {
        int header;
        QString title;
        bool next, finish;
    };
    const Row rows[] = {
        {124, QStringLiteral("Добро пожаловать!"), true, false},
        {140, QStringLiteral("Вопросы по горизонтали"), true, false},
        {140, QStringLiteral("Вопросы по вертикали"), true, false},
        {178, QStringLiteral("Ответы по горизонтали"), true, false},
        {140, QStringLiteral("Ответы по вертикали"), true, false},
        {148, QStringLiteral("Поле кроссворда"), false, true},
    };
    ASSERT_EQ(form->KWizard1->pageCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        goToPage(i);
        TKWizardPage* page = form->KWizard1->page(i);
        EXPECT_EQ(page->headerHeight(), rows[i].header);
        EXPECT_EQ(page->title(), rows[i].title);
        EXPECT_TRUE(form->KWizard1->BackButton->isVisible());
        EXPECT_EQ(form->KWizard1->BackButton->isEnabled(), i != 0);
        EXPECT_EQ(form->KWizard1->NextButton->isVisible(), rows[i].next);
        EXPECT_EQ(form->KWizard1->FinishButton->isVisible(), rows[i].finish);
        EXPECT_TRUE(form->KWizard1->CancelButton->isVisible());
        // The Check button is shown exactly on pages 1 to 5.
        EXPECT_EQ(form->btCheck->isVisible(), i != 0);
    }
    goToPage(0);
    EXPECT_FALSE(form->btCheck->isVisible());
    EXPECT_EQ(form->KWizard1->page(2)->subtitle(),
              QStringLiteral("Введите или вставьте в редактор \"Текст вопросов\" текст, "
                             "содержащий все вопросы по ВЕРТИКАЛИ. По готовности нажмите кнопку "
                             "\"Проверить\". После проверки все числа нумерации и точки должны "
                             "стать жирными и ярко-синего цвета. Убедитесь, что это так."));
}

namespace {

// Where the text of a label is cut off: by the label's own size, or by the lower edge of the
// header it begins in. Empty when the whole text shows.
QString cutText(const QLabel* label, const TKWizardPage* page = nullptr) {
    const int text =
        label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (text > label->height())
        return QStringLiteral("needs %1 px, has %2").arg(text).arg(label->height());
    if (!label->wordWrap() && label->sizeHint().width() > label->width())
        return QStringLiteral("needs %1 px across").arg(label->sizeHint().width());
    if (page == nullptr)
        return {};
    const QWidget* header = page->header();
    const QPoint top = label->mapTo(page, QPoint());
    // The header's lower edge is its last two lines.
    if (label->parentWidget() == page && top.y() < header->height() &&
        top.y() + text > header->height() - 2)
        return QStringLiteral("runs into the header's edge at %1").arg(header->height() - 2);
    return {};
}

} // namespace

// Every label of every page shows its whole text, the instructions in the header included, in
// both modes of the field page.
TEST_F(MainWindow, EveryLabelShowsItsWholeText) {
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        // Page 5 once in marking mode, then with an answer text across.
        if (i == 6) {
            goToPage(3);
            form->reTextA_G->setText(QStringLiteral("1.Ель"));
        }
        goToPage(qMin(i, 5));
        TKWizardPage* page = form->KWizard1->activePage();
        int labels = 0;
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            ++labels;
            EXPECT_EQ(cutText(label, page), QString())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
        EXPECT_GE(labels, 3);
        // A header grown for its text still leaves the page's other controls below it.
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control != page->header() && !qobject_cast<const QLabel*>(control)) {
                EXPECT_GE(control->y(), page->header()->height())
                    << control->objectName().toStdString();
            }
        }
    }
}

TEST_F(MainWindow, EmptyTitleKeepsTheWelcomePage) {
    click(form->KWizard1->NextButton);
    EXPECT_EQ(pageIndex(form), 0);
    EXPECT_EQ(dialogs.errors(), QList<QString>{QStringLiteral("Не указано название кроссворда")});
    EXPECT_EQ(QApplication::focusWidget(), form->edName);
}

TEST_F(MainWindow, TitleOfOneBlankPasses) {
    type(QStringLiteral(" "));
    click(form->KWizard1->NextButton);
    EXPECT_EQ(pageIndex(form), 1);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // Entering a clue page puts the focus into its editor.
    EXPECT_EQ(QApplication::focusWidget(), form->reTextQ_G);
}

TEST_F(MainWindow, EnterInTheTitleActsAsNextAndEscAsCancel) {
    type(QStringLiteral("Зоопарк"));
    press(Qt::Key_Escape);
    EXPECT_EQ(dialogs.questions(), QList<QString>{QStringLiteral(
                                       "Работа по созданию кроссворда не завершена. Вы уверены?")});
    EXPECT_TRUE(form->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(pageIndex(form), 1);
}

TEST_F(MainWindow, EnterInTheMemoStartsANewLine) {
    click(form->mInfo->viewport());
    type(QStringLiteral("Строка"));
    press(Qt::Key_Return);
    type(QStringLiteral("Вторая"));
    EXPECT_EQ(pageIndex(form), 0);
    EXPECT_EQ(form->mInfo->text(), QStringLiteral("Строка\r\nВторая"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(MainWindow, EnterInARichEditStartsANewLine) {
    type(QStringLiteral("x"));
    press(Qt::Key_Return);
    ASSERT_EQ(pageIndex(form), 1);
    type(QStringLiteral("1.Река"));
    press(Qt::Key_Return);
    type(QStringLiteral("2.Нил"));
    EXPECT_EQ(pageIndex(form), 1);
    EXPECT_EQ(form->reTextQ_G->text(), QStringLiteral("1.Река\r\n2.Нил"));
}

TEST_F(MainWindow, AltMnemonicsPressTheWizardButtons) {
    type(QStringLiteral("Т"));
    // A mnemonic presses its button as an animated click, which completes a moment later.
    pressLetter(QChar(0x0414), Qt::AltModifier); // Alt+Д
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageIndex(form) == 1; }));
    pressLetter(QChar(0x041D), Qt::AltModifier); // Alt+Н
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageIndex(form) == 0; }));
}

TEST_F(MainWindow, NextAndBackWalkThroughTheCluePages) {
    type(QStringLiteral("Зоопарк"));
    click(form->KWizard1->NextButton);
    // Texts that pass their pages' recognition, so the walk holds with the gates in place.
    const QString texts[] = {QStringLiteral("1.Ночная птица"), QStringLiteral("1.Усатая рыба"),
                             QStringLiteral("1.Сова"), QStringLiteral("1.Сом")};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(pageIndex(form), page);
        type(texts[page - 1]);
        click(form->KWizard1->NextButton);
    }
    EXPECT_EQ(pageIndex(form), 5);
    EXPECT_TRUE(form->KWizard1->FinishButton->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->edPath);

    for (int page = 4; page >= 1; --page) {
        click(form->KWizard1->BackButton);
        EXPECT_EQ(pageIndex(form), page);
    }
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(MainWindow, EnteringAClueEditorClearsItsFlagAndHighlight) {
    goToPage(2);
    TRichEdit* editor = form->reTextQ_V;
    // Entered by Tab from «О программе», the control before the page in tab order, the caret
    // stands before the first character; entered by a click into the text, the click then puts
    // it where it points.
    for (const bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "Tab" : "click");
        editor->setText(QStringLiteral("1.Река\r\n2.Нил"));
        editor->select(8, 2);
        editor->setSelectionLook(QColor(0, 0, 255), true);
        form->ValidQ_V = true;
        // Leave the editor for another control, then enter it again.
        click(form->KWizard1->CancelButton);
        dialogs.clear();
        ASSERT_EQ(QApplication::focusWidget(), form->KWizard1->CancelButton);
        const QPoint at = editor->viewport()->rect().center();
        if (byTab) {
            press(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(form->sbAbout));
            press(Qt::Key_Tab);
        } else
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(QApplication::focusWidget(), editor);

        EXPECT_FALSE(form->ValidQ_V);
        const QTextCursor caret = editor->textCursor();
        EXPECT_FALSE(caret.hasSelection());
        EXPECT_EQ(caret.position(), byTab ? 0 : editor->cursorForPosition(at).position());
        for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                EXPECT_NE(f.fontWeight(), QFont::Bold) << it.fragment().text().toStdString();
                EXPECT_EQ(f.foreground().color(), editor->palette().color(QPalette::Text));
            }
        }
    }
}

TEST_F(MainWindow, GoingBackIntoAClueEditorClearsItsFlag) {
    goToPage(2);
    form->ValidQ_G = true;
    form->ValidQ_V = true;
    click(form->KWizard1->BackButton);
    EXPECT_EQ(pageIndex(form), 1);
    EXPECT_FALSE(form->ValidQ_G);
    EXPECT_TRUE(form->ValidQ_V);
}

TEST_F(MainWindow, CancelClosesOnlyOnYes) {
    type(QStringLiteral("Зоопарк"));
    click(form->KWizard1->NextButton);
    ASSERT_EQ(pageIndex(form), 1);
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.answer(a);
        click(form->KWizard1->CancelButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(pageIndex(form), 1);
        EXPECT_EQ(form->edName->text(), QStringLiteral("Зоопарк"));
    }
    dialogs.answer(Answer::Yes);
    click(form->KWizard1->CancelButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.questions().size(), 3);
    EXPECT_EQ(dialogs.unscripted(), 0);
}

TEST_F(MainWindow, CloseBoxEndsWithoutAQuestion) {
    goToPage(5);
    click(form->btCrossField);
    ASSERT_TRUE(CrossFieldForm->isVisible());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(CrossFieldForm->isVisible());
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(MainWindow, CheckOnTheFieldPageWithoutWordsShowsNothing) {
    goToPage(5);
    click(form->btCheck);
    EXPECT_EQ(pageIndex(form), 5);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(MainWindow, FieldWindowShowsAgainWithItsState) {
    goToPage(5);
    click(form->btCrossField);
    ASSERT_TRUE(CrossFieldForm->isVisible());
    CrossFieldForm->seCount_G->setValue(7);
    CrossFieldForm->rgWordType->setItemIndex(1);
    CrossFieldForm->close();
    EXPECT_FALSE(CrossFieldForm->isVisible());
    EXPECT_TRUE(form->isVisible());

    click(form->btCrossField);
    EXPECT_TRUE(CrossFieldForm->isVisible());
    EXPECT_EQ(CrossFieldForm->seCount_G->value(), 7);
    EXPECT_EQ(CrossFieldForm->rgWordType->itemIndex(), 1);
    // The field window stays open across page changes.
    click(form->KWizard1->BackButton);
    EXPECT_TRUE(CrossFieldForm->isVisible());
}

TEST_F(MainWindow, ControlsAreNamedForAssistiveTechnology) {
    goToPage(5); // makes the field window
    const std::pair<QWidget*, QString> named[] = {
        {form->edName, QStringLiteral("Название кроссворда")},
        {form->mInfo, QStringLiteral("Общая информация по кроссворду")},
        {form->reTextQ_G, QStringLiteral("Текст вопросов")},
        {form->reTextQ_V, QStringLiteral("Текст вопросов")},
        {form->reTextA_G, QStringLiteral("Текст ответов")},
        {form->reTextA_V, QStringLiteral("Текст ответов")},
        {form->edPath, QStringLiteral("Файл с кроссвордом")},
        {CrossFieldForm->seCount_G, QStringLiteral("Горизонтали")},
        {CrossFieldForm->seCount_V, QStringLiteral("Вертикали")},
        {CrossFieldForm->iCrossWord, QStringLiteral("Изображение поля кроссворда")},
        {form->dxDBGrid1, QStringLiteral("Координаты начала слов-ответов")},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(widget->accessibleName(), name) << widget->objectName().toStdString();
}

namespace {

// The controls that Tab reaches from the one with the focus, in order, until it comes back.
QList<QWidget*> tabRing() {
    QWidget* const start = QApplication::focusWidget();
    QList<QWidget*> ring{start};
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            return ring;
        ring.append(QApplication::focusWidget());
    }
    ADD_FAILURE() << "Tab never came back to " << start->objectName().toStdString();
    return ring;
}

// The buttons a user sees and may press in `window`.
QList<QAbstractButton*> usableButtons(QWidget* window) {
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        // Of a group of radio buttons Tab reaches the chosen one; the arrows the others.
        if (b->isVisibleTo(window) && b->isEnabled() &&
            !(b->autoExclusive() && qobject_cast<QRadioButton*>(b) && !b->isChecked()))
            buttons.append(b);
    }
    return buttons;
}

} // namespace

// Every button a mouse user can press a keyboard user reaches by Tab, on every page and in the
// field window.
TEST_F(MainWindow, TabReachesEveryButton) {
    for (int page = 0; page <= 5; ++page) {
        SCOPED_TRACE(page);
        goToPage(page);
        const QList<QWidget*> ring = tabRing();
        const QList<QAbstractButton*> buttons = usableButtons(form);
        ASSERT_FALSE(buttons.isEmpty());
        for (QAbstractButton* b : buttons)
            EXPECT_TRUE(ring.contains(b)) << b->objectName().toStdString();
    }
    click(form->btCrossField);
    ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
    CrossFieldForm->seCount_G->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> ring = tabRing();
    const QList<QAbstractButton*> buttons = usableButtons(CrossFieldForm);
    EXPECT_GE(buttons.size(), 4); // a direction, "Разметить", "Определить", the marks' option
    for (QAbstractButton* b : buttons)
        EXPECT_TRUE(ring.contains(b)) << b->objectName().toStdString();
}

// On every page Tab runs through the page's controls in the order they stand, then along the
// band from left to right, and from «О программе» back to the page: also on the pages whose
// controls are built only when the page is first entered.
TEST_F(MainWindow, TabRunsThroughThePageThenTheBand) {
    const QStringList band{QStringLiteral("btCheck"), QStringLiteral("BackButton"),
                           QStringLiteral("NextButton"), QStringLiteral("CancelButton"),
                           QStringLiteral("sbAbout")};
    const QStringList rings[] = {
        {QStringLiteral("edName"), QStringLiteral("mInfo"), QStringLiteral("NextButton"),
         QStringLiteral("CancelButton"), QStringLiteral("sbAbout")},
        QStringList{QStringLiteral("reTextQ_G")} + band,
        QStringList{QStringLiteral("reTextQ_V")} + band,
        QStringList{QStringLiteral("reTextA_G")} + band,
        QStringList{QStringLiteral("reTextA_V")} + band,
        {QStringLiteral("edPath"), QStringLiteral("sbOpenImage"), QStringLiteral("dxDBGrid1"),
         QStringLiteral("btCrossField"), QStringLiteral("btClear"), QStringLiteral("btCheck"),
         QStringLiteral("BackButton"), QStringLiteral("FinishButton"),
         QStringLiteral("CancelButton"), QStringLiteral("sbAbout")},
    };
    for (int page = 0; page <= 5; ++page) {
        SCOPED_TRACE(page);
        goToPage(page);
        QStringList names;
        for (const QWidget* w : tabRing())
            names.append(w->objectName());
        EXPECT_EQ(names, rings[page]);
    }
}

// A successful «Проверить» tells its outcome in the status beside «О программе», which a
// screen reader knows as the window's status bar; a failed one and a change of page clear it.
TEST_F(MainWindow, ACheckTellsItsOutcome) {
    struct Case {
        int page;
        TRichEdit* editor;
        QString text;
        QString status;
    };
    const Case cases[] = {
        {1, form->reTextQ_G, QStringLiteral("1.Река 2.Озеро 3.Пруд"),
         QStringLiteral("Распознано вопросов: 3")},
        {2, form->reTextQ_V, QStringLiteral("1.Гора 2.Холм"),
         QStringLiteral("Распознано вопросов: 2")},
        {3, form->reTextA_G, QStringLiteral("1.Нил 2.Онега 3.Ладога"),
         QStringLiteral("Распознано ответов: 3")},
        {4, form->reTextA_V, QStringLiteral("1.Эльбрус 2.Курган"),
         QStringLiteral("Распознано ответов: 2")},
    };
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(form->sbStatus);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::StatusBar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        goToPage(c.page);
        EXPECT_TRUE(form->sbStatus->text().isEmpty()) << "the page before's outcome is gone";
        c.editor->setText(c.text);
        click(form->btCheck);
        EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
        EXPECT_EQ(form->sbStatus->text(), c.status);
        EXPECT_EQ(told->text(QAccessible::Name), c.status);
        EXPECT_TRUE(cutText(form->sbStatus).isEmpty());
    }
    // A text that cannot be read: its error box, and no outcome.
    goToPage(1);
    click(form->btCheck);
    EXPECT_EQ(form->sbStatus->text(), QStringLiteral("Распознано вопросов: 3"));
    form->reTextQ_G->setText(QStringLiteral("Река без номера"));
    click(form->btCheck);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(form->sbStatus->text().isEmpty());
    EXPECT_TRUE(told->text(QAccessible::Name).isEmpty());
}

TEST_F(MainWindow, TabGoesFromTheTitleToTheMemo) {
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->mInfo);
}

namespace {

// A real click at a point of `widget`, delivered through the window as the window system
// delivers it: to the deepest widget under the point, which then gets the focus by Qt's rules.
void clickThroughWindow(TMainForm* form, QWidget* widget, QPoint at) {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(form, at));
}

// A turn of the wheel over `widget` (upwards for positive steps), sent as the window system
// sends it.
void turnWheel(QWidget* widget, int steps) {
    const QPoint at = widget->rect().center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(widget, &wheel);
}

} // namespace

TEST_F(MainWindow, ScrollingACheckedEditorDoesNotEnterIt) {
    goToPage(1);
    QStringList lines;
    for (int n = 1; n <= 60; ++n)
        lines << QStringLiteral("%1.Вопрос номер %1").arg(n);
    form->reTextQ_G->setText(lines.join(QStringLiteral("\r\n")));
    click(form->btCheck);
    ASSERT_TRUE(form->ValidQ_G);
    ASSERT_EQ(QApplication::focusWidget(), form->btCheck);
    const QTextCharFormat firstNumber = [&] {
        QTextCursor c(form->reTextQ_G->document());
        c.setPosition(1);
        return c.charFormat();
    }();
    ASSERT_EQ(firstNumber.fontWeight(), QFont::Bold);

    // The selection stands on the last number, so the editor shows the end of the text; the
    // user scrolls up to see every number.
    QScrollBar* bar = form->reTextQ_G->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const int atEnd = bar->value();
    ASSERT_GT(atEnd, bar->pageStep());
    // Above the slider: a page further up.
    const QPoint groove(bar->width() / 2, bar->height() / 4);
    ASSERT_EQ(form->childAt(bar->mapTo(form, groove)), bar);
    clickThroughWindow(form, bar, groove);
    const int afterClick = bar->value();
    EXPECT_LT(afterClick, atEnd) << "the click reached the scroll bar";
    EXPECT_EQ(QApplication::focusWidget(), form->btCheck);
    EXPECT_TRUE(form->ValidQ_G);

    turnWheel(form->reTextQ_G->viewport(), 2);
    EXPECT_LT(bar->value(), afterClick) << "the wheel reached the editor";
    EXPECT_EQ(QApplication::focusWidget(), form->btCheck);
    EXPECT_TRUE(form->ValidQ_G);

    // The highlight stayed, and Next leaves the page without a second run.
    QTextCursor c(form->reTextQ_G->document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
    click(form->KWizard1->NextButton);
    EXPECT_EQ(pageIndex(form), 2);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(MainWindow, ClicksOnEmptySpotsOfAPageKeepTheFocus) {
    goToPage(1);
    TRichEdit* editor = form->reTextQ_G;
    ASSERT_EQ(QApplication::focusWidget(), editor);
    editor->setText(QStringLiteral("1.Река 2.Нил"));
    editor->select(2, 4);
    TKWizardPage* page = form->KWizardInteriorPage1;
    struct Spot {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    const Spot spots[] = {
        {"instruction label", form->Label16, form->Label16->rect().center()},
        {"editor's label", form->Label2, form->Label2->rect().center()},
        {"header band", page->header(), QPoint(page->header()->width() - 5, 5)},
        {"page title", page->header()->titleLabel(), QPoint(2, 2)},
        {"page background", page, QPoint(page->width() - 2, page->height() - 2)},
        {"button band", form->KWizard1, QPoint(150, form->KWizard1->height() - 20)},
        {"side picture", form->Image1, QPoint(80, 200)},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        // The click lands on the spot itself, not on a control in front of it.
        ASSERT_EQ(form->childAt(s.widget->mapTo(form, s.at)), s.widget);
        form->ValidQ_G = true;
        clickThroughWindow(form, s.widget, s.at);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_TRUE(form->ValidQ_G) << "the editor was not entered again";
        EXPECT_EQ(editor->selectionStart(), 2);
        EXPECT_EQ(editor->selectionLength(), 4);
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(MainWindow, TabMovesOnFromTheMemoAndTheClueEditors) {
    struct Case {
        int page;
        QWidget* editor;
        QWidget* before; // Shift+Tab goes back to it
        QWidget* after;  // Tab goes on to it
    };
    // Before a clue editor in tab order stands «О программе», which follows the band's last
    // button; after it "Проверить", the band's first.
    QWidget* const check = form->btCheck;
    QWidget* const about = form->sbAbout;
    const Case cases[] = {
        {0, form->mInfo, form->edName, form->KWizard1->NextButton},
        {1, form->reTextQ_G, about, check},
        {2, form->reTextQ_V, about, check},
        {3, form->reTextA_G, about, check},
        {4, form->reTextA_V, about, check},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        goToPage(c.page);
        QWidget* editor = c.editor;
        editor->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        type(QStringLiteral("1.Ель"));
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor) << "Ctrl+Tab types nothing either";

        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), c.after);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), editor);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.before);

        const QString text =
            c.page == 0 ? form->mInfo->text() : static_cast<TRichEdit*>(editor)->text();
        EXPECT_EQ(text, QStringLiteral("1.Ель")) << "no tab character was typed";
    }

    // A keyboard user checks the text: Tab on to "Проверить" and Space.
    goToPage(1);
    ASSERT_EQ(QApplication::focusWidget(), form->reTextQ_G);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->btCheck);
    press(Qt::Key_Space);
    EXPECT_TRUE(form->ValidQ_G);
    EXPECT_EQ(form->mdText_G->rowCount(), 1);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

namespace {

void pasteInto(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

void dropOnto(QWidget* widget, const QString& text) {
    QMimeData mime;
    mime.setText(text);
    const QPoint at = widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

} // namespace

// The title is one line: every run of line breaks that comes into the field becomes one blank.
TEST_F(MainWindow, LineBreaksEnterTheTitleAsOneBlank) {
    const QChar lineSeparator(0x2028);
    const QChar paragraphSeparator(0x2029);
    struct Case {
        const char* name;
        QString typed; // typed first
        std::function<void(QLineEdit*)> enter;
        QString title;
    };
    const auto paste = [](QString text) {
        return [text](QLineEdit* e) {
            pasteInto(e, text);
        };
    };
    const Case cases[] = {
        {"pasted with CR LF", {}, paste(QStringLiteral("Зоопарк\r\n")), QStringLiteral("Зоопарк")},
        {"pasted lines", {}, paste(QStringLiteral("Зоо\r\n\r\nпарк")), QStringLiteral("Зоо парк")},
        {"lone CR and LF", {}, paste(QStringLiteral("Зоо\rпарк\n")), QStringLiteral("Зоо парк")},
        {"separators",
         {},
         paste(QStringLiteral("Зоо") + lineSeparator + paragraphSeparator + QStringLiteral("парк") +
               paragraphSeparator),
         QStringLiteral("Зоо парк")},
        {"pasted after typing", QStringLiteral("Зоо"), paste(QStringLiteral("\r\nпарк")),
         QStringLiteral("Зоо парк")},
        {"dropped",
         {},
         [](QLineEdit* e) { dropOnto(e, QStringLiteral("Зоопарк\n")); },
         QStringLiteral("Зоопарк")},
        {"set",
         {},
         [](QLineEdit* e) { e->setText(QStringLiteral("\nЗоопарк")); },
         QStringLiteral("Зоопарк")},
        {"pasted into the middle", QStringLiteral("Мойпарк"),
         [](QLineEdit* e) {
             e->setCursorPosition(3);
             pasteInto(e, QStringLiteral("\r\nзоо\r\n"));
             e->end(false);
         },
         QStringLiteral("Мой зоо парк")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->edName->clear();
        ASSERT_EQ(QApplication::focusWidget(), form->edName);
        type(c.typed);
        c.enter(form->edName);
        EXPECT_EQ(form->edName->text(), c.title);
        EXPECT_EQ(form->edName->cursorPosition(), c.title.size())
            << "the caret stands behind what came in";
    }
}

TEST_F(MainWindow, PastedTitleWithLineBreakGivesOneFirstLineAndOneLineName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [pasted, title, name] :
         {std::tuple{QStringLiteral("Зоопарк\r\n"), QStringLiteral("Зоопарк"),
                     QStringLiteral("Зоопарк.txt")},
          // A tab stays in the title, but no control character goes into the proposed name.
          std::tuple{QStringLiteral("Зоо\tпарк"), QStringLiteral("Зоо\tпарк"),
                     QStringLiteral("Зоо_парк.txt")}}) {
        SCOPED_TRACE(name.toStdString());
        goToPage(0);
        form->edName->clear();
        ASSERT_EQ(QApplication::focusWidget(), form->edName);
        pasteInto(form->edName, pasted);
        ASSERT_EQ(form->edName->text(), title);
        enterFieldPage(QStringLiteral("1.Ночная птица 3.Помесь осла и лошади"),
                       QStringLiteral("1.Усатая рыба 2.Серый хищник 4.Копытное"),
                       QStringLiteral("1.Сова 3.Мул"), QStringLiteral("1.Сом 2.Волк 4.Лось"));
        ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();

        const QString path = dir.filePath(name);
        dialogs.chooseFile(path);
        ASSERT_TRUE(form->SaveCrossword());
        ASSERT_FALSE(dialogs.saveSettings().isEmpty());
        EXPECT_EQ(dialogs.saveSettings().last().fileName, name);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QList<QByteArray> lines = bytes.chopped(2).split('\n');
        EXPECT_EQ(lines.size(), 18 + 2 + 3) << "18 + nG + nV lines";
        EXPECT_EQ(bytes.count("\r\n"), 18 + 2 + 3);
        const QByteArray first =
            QStringEncoder("windows-1251").encode(QStringLiteral("rTQN#") + title + u'\r');
        EXPECT_EQ(lines.value(0), first);
        dialogs.clear();
    }
}
