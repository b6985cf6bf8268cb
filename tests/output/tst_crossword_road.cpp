// SPDX-License-Identifier: GPL-2.0-or-later
// The whole road of one crossword through the real windows, as a user walks it: the title and
// the information typed, the clue texts pasted and checked page by page, the grid picture
// loaded, the counts typed, the words marked with the mouse, Finish pressed and the file name
// given; then the written file is compared with the example's bytes.
#include "MainWindowFixture.h"
#include "Tables.h"
#include "ZooExample.h"

#include "logic/field/Placement.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "logic/settings/Settings.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/TextEditors.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace {

const QString ZooPicture = QStringLiteral(VETROSLOV_FIXTURES "/pictures/zoo.gif");
constexpr int CellPixels = 30; // zoo.gif: 4 × 4 cells of 30 pixels

// A word of the example: its start and its end cell.
struct Word {
    Cell start, end;
};
const Word Across[] = {{{1, 1}, {4, 1}}, {{1, 3}, {3, 3}}}; // СОВА, МУЛ
const Word Down[] = {{{1, 1}, {1, 3}}, {{3, 1}, {3, 4}}};   // СОМ, ВОЛК

} // namespace

class CrosswordRoad : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    int page() const { return form->KWizard1->activePageIndex(); }
    void next() { click(form->KWizard1->NextButton); }
    QString path(const QString& name) const { return dir.filePath(name); }

    void expectNoBoxes() const {
        EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(u'|').toStdString();
        EXPECT_TRUE(dialogs.questions().isEmpty()) << dialogs.questions().join(u'|').toStdString();
    }

    // The welcome page: the title and the information, typed key by key.
    void typeTitleAndInformation() {
        ASSERT_EQ(page(), 0);
        click(form->edName);
        type(zoo::Title);
        click(form->mInfo->viewport());
        type(QStringLiteral("  Кроссворд для детей"));
        press(Qt::Key_Return);
        type(QStringLiteral("Сложность: лёгкая"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        EXPECT_EQ(form->mInfo->text(), zoo::Information);
        next();
    }

    // A clue page: the text pasted into its editor (replacing what it held), checked, and left
    // with Next.
    void pasteCheckAndNext(int expectedPage, TRichEdit* editor, const QString& text) {
        ASSERT_EQ(page(), expectedPage);
        click(editor->viewport());
        press(Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            press(Qt::Key_Delete);
        } else {
            QApplication::clipboard()->setText(text);
            press(Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(editor->text(), text);
        click(form->btCheck);
        next();
    }

    void walkTheCluePages(bool withAnswers) {
        pasteCheckAndNext(1, form->reTextQ_G, zoo::QuestionsAcross);
        pasteCheckAndNext(2, form->reTextQ_V, zoo::QuestionsDown);
        pasteCheckAndNext(3, form->reTextA_G, withAnswers ? zoo::AnswersAcross : QString());
        // Without answers across the answers down are skipped.
        if (withAnswers)
            pasteCheckAndNext(4, form->reTextA_V, zoo::AnswersDown);
        ASSERT_EQ(page(), 5);
        EXPECT_EQ(form->HasAnswers, withAnswers);
    }

    // The count of cells typed into a spin edit of the field window.
    void typeCount(TSpinEdit* spin, int count) {
        click(spin);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QString::number(count));
    }

    void loadThePictureAndTypeTheCounts() {
        dialogs.chooseFile(ZooPicture);
        click(form->sbOpenImage);
        // The loading shows the field window and makes it active; only then does it pass the
        // clicks on the picture to the main form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        typeCount(CrossFieldForm->seCount_G, 4);
        typeCount(CrossFieldForm->seCount_V, 4);
        EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
        EXPECT_EQ(CrossFieldForm->Geometry.CountV, 4);
        EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, CellPixels);
        EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellHeight, CellPixels);
    }

    void clickCell(Cell cell) {
        QTest::mouseClick(CrossFieldForm->iCrossWord, Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.column - 1) * CellPixels + CellPixels / 2,
                                 (cell.row - 1) * CellPixels + CellPixels / 2));
    }

    // Every word marked as the mode asks: its start cell with answers, else its start and its
    // end cell. The lists move on to the next word by themselves.
    void markTheWords(bool withAnswers) {
        CrossFieldForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        EXPECT_EQ(CrossFieldForm->rgWordType->itemIndex(), 0);
        for (const Word& w : Across) {
            clickCell(w.start);
            if (!withAnswers)
                clickCell(w.end);
        }
        QTest::mouseClick(CrossFieldForm->rgWordType->item(1), Qt::LeftButton);
        for (const Word& w : Down) {
            clickCell(w.start);
            if (!withAnswers)
                clickCell(w.end);
        }
        expectNoBoxes();
        EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, 1}));
        EXPECT_EQ(column(*form->mdCoor_G, columns::Y), (QList<int>{1, 3}));
        EXPECT_EQ(column(*form->mdCoor_G, columns::LWord), (QList<int>{4, 3}));
        EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{1, 3}));
        EXPECT_EQ(column(*form->mdCoor_V, columns::Y), (QList<int>{1, 1}));
        EXPECT_EQ(column(*form->mdCoor_V, columns::LWord), (QList<int>{3, 4}));
    }

    // Finish pressed in the main window with the keys held; the save dialog answers `target`.
    void finish(const QString& target, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        dialogs.chooseFile(target);
        QTest::mouseClick(form->KWizard1->FinishButton, Qt::LeftButton, keys);
    }

    void expectRemembered(int cellSize) const {
        ASSERT_TRUE(settings.value(settings::FileDir).has_value());
        EXPECT_EQ(settings.value(settings::FileDir)->text, dir.path() + QLatin1Char('/'));
        EXPECT_EQ(settings.value(settings::BoxWidth)->integer, cellSize);
        EXPECT_EQ(settings.value(settings::BoxHeight)->integer, cellSize);
    }

    QTemporaryDir dir;
};

TEST_F(CrosswordRoad, AnswerModeWritesTheExampleAndRemembersFolderAndCellSize) {
    typeTitleAndInformation();
    walkTheCluePages(true);
    loadThePictureAndTypeTheCounts();
    markTheWords(true);
    dialogs.clear();

    const QString target = path(QStringLiteral("Зоопарк.txt"));
    finish(target);
    expectNoBoxes();
    ASSERT_EQ(dialogs.saveSettings().size(), 1);
    EXPECT_EQ(dialogs.saveSettings()[0].fileName, QStringLiteral("Зоопарк.txt"));
    EXPECT_TRUE(zoo::sameFile(target, zoo::withAnswers()));
    expectRemembered(CellPixels);
    // Finish without Shift ends the program.
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(CrossFieldForm->isVisible());
}

TEST_F(CrosswordRoad, MarkingModeWritesTheLengthMasks) {
    typeTitleAndInformation();
    walkTheCluePages(false);
    loadThePictureAndTypeTheCounts();
    markTheWords(false);

    const QString target = path(QStringLiteral("Зоопарк.txt"));
    // Shift with Ctrl is not Shift alone: the program ends.
    finish(target, Qt::ShiftModifier | Qt::ControlModifier);
    expectNoBoxes();
    EXPECT_TRUE(zoo::sameFile(target, zoo::withMasks()));
    expectRemembered(CellPixels);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CrosswordRoad, FinishWithShiftStartsTheNextCrosswordFromEverythingKept) {
    typeTitleAndInformation();
    walkTheCluePages(true);
    loadThePictureAndTypeTheCounts();
    markTheWords(true);
    const QString first = path(QStringLiteral("Зоопарк.txt"));
    finish(first, Qt::ShiftModifier);
    expectNoBoxes();
    EXPECT_TRUE(zoo::sameFile(first, zoo::withAnswers()));
    expectRemembered(CellPixels);

    // The welcome page, with the previous crossword's texts, picture and marks still there.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(form->btCheck->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->edName);
    EXPECT_EQ(form->edName->text(), zoo::Title);
    EXPECT_EQ(form->mInfo->text(), zoo::Information);
    EXPECT_EQ(form->reTextQ_G->text(), zoo::QuestionsAcross);
    EXPECT_EQ(form->reTextQ_V->text(), zoo::QuestionsDown);
    EXPECT_EQ(form->reTextA_G->text(), zoo::AnswersAcross);
    EXPECT_EQ(form->reTextA_V->text(), zoo::AnswersDown);
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{1, 3}));
    EXPECT_TRUE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(form->edPath->text(), QDir::toNativeSeparators(ZooPicture));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 4);

    // The next crossword: the same clues without answers, on the picture that stayed.
    next();
    walkTheCluePages(false);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{-1, -1}));
    markTheWords(false);
    dialogs.clear();
    const QString second = path(QStringLiteral("Зоопарк-2.txt"));
    finish(second);
    expectNoBoxes();
    ASSERT_EQ(dialogs.saveSettings().size(), 1);
    // The dialog starts in the folder of the first file.
    EXPECT_EQ(dialogs.saveSettings()[0].initialDir, dir.path() + QLatin1Char('/'));
    EXPECT_TRUE(zoo::sameFile(second, zoo::withMasks()));
    EXPECT_TRUE(zoo::sameFile(first, zoo::withAnswers()));
    EXPECT_FALSE(form->isVisible());
}

// The sheet as a newspaper prints it and Word copies it: a title, the headings, clues wrapped
// over two lines, a soft hyphen and a no-break space, and answers with comments in brackets.
// Pasted once into the first clue editor, it fills all four pages; Next alone recognises
// them, and the file is the example's, byte for byte.
TEST_F(CrosswordRoad, WholeSheetPastedOnceWritesTheExample) {
    const QString sheet = QStringLiteral("Зоопарк — кроссворд для детей\r\n"
                                         "По горизонтали:\r\n"
                                         "1. Ночная\r\nптица\r\n"
                                         "3. Помесь осла\u00A0и ло\u00ADшади\r\n"
                                         "По вертикали:\r\n"
                                         "1. Усатая рыба\r\n"
                                         "2. Серый хищник\r\n"
                                         "\r\n"
                                         "Ответы:\r\n"
                                         "По горизонтали: 1. Сова (птица)\r\n3. Мул\r\n"
                                         "По вертикали: 1. Сом\r\n2. Волк [хищник]\r\n");
    typeTitleAndInformation();
    ASSERT_EQ(page(), 1);
    click(form->reTextQ_G->viewport());
    QApplication::clipboard()->setText(sheet);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(
        dialogs.informations(),
        QList<QString>{QStringLiteral("Текст разделён по заголовкам между страницами мастера:\r\n"
                                      "    «Вопросы по горизонтали» — 2 номера\r\n"
                                      "    «Вопросы по вертикали» — 2 номера\r\n"
                                      "    «Ответы по горизонтали» — 2 номера\r\n"
                                      "    «Ответы по вертикали» — 2 номера")});
    dialogs.clear();
    // Each page shows what went there, as it will be stored.
    const std::pair<TRichEdit*, QString> pages[] = {
        {form->reTextQ_G, QStringLiteral("1. Ночная\r\nптица\r\n3. Помесь осла и лошади")},
        {form->reTextQ_V, QStringLiteral("1. Усатая рыба\r\n2. Серый хищник")},
        {form->reTextA_G, QStringLiteral("1. Сова (птица)\r\n3. Мул")},
        {form->reTextA_V, QStringLiteral("1. Сом\r\n2. Волк [хищник]")}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages[i].first->text(), pages[i].second);
        next();
        EXPECT_EQ(page(), i + 2);
    }
    expectNoBoxes();
    EXPECT_TRUE(form->HasAnswers);
    // The comment stays in the editor, struck out: the stored answer has no trace of it.
    QTextCursor at(form->reTextA_G->document());
    at.setPosition(int(pages[2].second.indexOf(u'(')) + 1);
    EXPECT_TRUE(at.charFormat().fontStrikeOut());

    loadThePictureAndTypeTheCounts();
    markTheWords(true);
    dialogs.clear();
    const QString target = path(QStringLiteral("Зоопарк.txt"));
    finish(target);
    expectNoBoxes();
    EXPECT_TRUE(zoo::sameFile(target, zoo::withAnswers()));
}

TEST_F(CrosswordRoad, FailedWriteKeepsTheEarlierFileAndTheFieldPage) {
    const QString earlier = path(QStringLiteral("Зоопарк.txt"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("rTQN#earlier crossword\r\n");
    }
    ASSERT_TRUE(QFile::setPermissions(earlier, QFile::ReadOwner | QFile::ReadGroup));
    typeTitleAndInformation();
    walkTheCluePages(true);
    loadThePictureAndTypeTheCounts();
    markTheWords(true);
    dialogs.clear();
    const QStringList writes = settings.writes();

    finish(earlier);
    EXPECT_EQ(dialogs.errors(),
              QList<QString>{QStringLiteral("Ошибка сохранения файла кроссворда.\r\nФайл: ") +
                             QDir::toNativeSeparators(earlier)});
    EXPECT_TRUE(zoo::sameFile(earlier, "rTQN#earlier crossword\r\n"));
    EXPECT_EQ(settings.writes(), writes);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), 5);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, 1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{1, 3}));

    // Another name, and Finish goes through.
    dialogs.clear();
    const QString other = path(QStringLiteral("Зоопарк-новый.txt"));
    finish(other);
    expectNoBoxes();
    EXPECT_TRUE(zoo::sameFile(other, zoo::withAnswers()));
    EXPECT_FALSE(form->isVisible());
}
