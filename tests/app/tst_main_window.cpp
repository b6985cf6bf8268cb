// The main window on the real widgets: pages, navigation, the welcome page's rules, the
// editors' enter rule, Cancel, the close box, the Check button and the field window.
#include "MainWindowFixture.h"

#include "about/uAbout.h"
#include "app/Windows.h"
#include "app/uMain.h"
#include "field/uCrossField.h"
#include "platform/DataGrid.h"
#include "platform/Image.h"
#include "platform/KWizard.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "platform/TextEditors.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

namespace {

int pageIndex(TMainForm* f) {
    return f->KWizard1->activePageIndex();
}

} // namespace

TEST(StartUp, CreatesTheWindowsHiddenWithTheWelcomePageActive) {
    ScriptedDialogs dialogs;
    createApplicationWindows(dialogs);
    ASSERT_NE(MainForm, nullptr);
    ASSERT_NE(AboutForm, nullptr);
    ASSERT_NE(CrossFieldForm, nullptr);
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(AboutForm->isVisible());
    EXPECT_FALSE(CrossFieldForm->isVisible());
    // The wizard made page 0 active while the main window was created.
    EXPECT_EQ(MainForm->KWizard1->activePageIndex(), 0);
    EXPECT_FALSE(MainForm->btCheck->isVisibleTo(MainForm));
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Мастер создания файла кроссворда"));
    EXPECT_EQ(MainForm->size(), QSize(556, 522));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Ветрослов"));
    destroyApplicationWindows();
    EXPECT_EQ(MainForm, nullptr);
}

// Windows made anew, as each test makes them, start from the field the program starts with,
// whatever the windows before them left in it.
TEST(StartUp, WindowsMadeAnewStartFromTheProgramsField) {
    ScriptedDialogs dialogs;
    createApplicationWindows(dialogs);
    CellWidth = 30;
    CellHeight = 22.5;
    CountG = 15;
    CountV = 0;
    StartX = 4;
    StartY = 7;
    destroyApplicationWindows();
    createApplicationWindows(dialogs);
    EXPECT_EQ(CellWidth, 0.0);
    EXPECT_EQ(CellHeight, 0.0);
    EXPECT_EQ(StartX, -1);
    EXPECT_EQ(StartY, 0);
    // The counts are those the spin edits show.
    EXPECT_EQ(CountG, 1);
    EXPECT_EQ(CountV, 1);
    EXPECT_EQ(CrossFieldForm->seCount_G->text(), QString::number(CountG));
    EXPECT_EQ(CrossFieldForm->seCount_V->text(), QString::number(CountV));
    destroyApplicationWindows();
}

class MainWindow : public MainWindowTest {};

TEST_F(MainWindow, ShowResetsFlagsAndFieldValues) {
    // A fresh window shows with every flag clear, the focus in the title and the field reset.
    EXPECT_FALSE(form->HasAnswers || form->ValidQ_G || form->ValidQ_V || form->ValidA_G ||
                 form->ValidA_V);
    EXPECT_EQ(QApplication::focusWidget(), form->edName);
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CountG, 1);
    EXPECT_EQ(CountV, 1);

    form->ValidQ_G = form->HasAnswers = true;
    CrossFieldForm->ImageLoaded = true;
    CountG = 12;
    form->FormShow(form);
    EXPECT_FALSE(form->ValidQ_G);
    EXPECT_FALSE(form->HasAnswers);
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CountG, 1);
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
    click(form->mInfo);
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
    form->reTextQ_V->setText(QStringLiteral("1.Река\r\n2.Нил"));
    form->reTextQ_V->select(8, 2);
    form->reTextQ_V->setSelectionLook(QColor(0, 0, 255), true);
    form->ValidQ_V = true;
    // Leave the editor for another control, then click into it again.
    click(form->KWizard1->CancelButton);
    dialogs.clear();
    ASSERT_NE(QApplication::focusWidget(), form->reTextQ_V);
    click(form->reTextQ_V);

    EXPECT_FALSE(form->ValidQ_V);
    const QTextCursor caret = form->reTextQ_V->textCursor();
    EXPECT_FALSE(caret.hasSelection());
    EXPECT_EQ(caret.position(), 0);
    for (QTextBlock b = form->reTextQ_V->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            EXPECT_NE(f.fontWeight(), QFont::Bold) << it.fragment().text().toStdString();
            EXPECT_EQ(f.foreground().color(), form->reTextQ_V->palette().color(QPalette::Text));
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

TEST_F(MainWindow, TabGoesFromTheTitleToTheMemo) {
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->mInfo);
}
