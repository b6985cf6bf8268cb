// SPDX-License-Identifier: GPL-2.0-or-later
// The crossing letters on the real windows: Finish asks before saving a crossword whose across
// and down answers disagree in a shared cell; Check on the field page lists the conflicts.
#include "MainWindowFixture.h"
#include "Tables.h"
#include "ZooExample.h"

#include "logic/output/Crossings.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/TextEditors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The whole question is compared for equality, so wording, line breaks and letter case all count.
// The letters appear as typed in the answers: «в» is the third letter of "1. Сова", while «Р» and
// «с» are the first and third of "2. Рысь".
const QString Question =
    QStringLiteral("На пересечениях слов не совпадают буквы:\r\n"
                   "1 по горизонтали и 2 по вертикали, клетка (3, 1): «в» и «Р»\r\n"
                   "3 по горизонтали и 2 по вертикали, клетка (3, 3): «л» и «с»\r\n\r\n"
                   "Сохранить кроссворд несмотря на это?");

} // namespace

class CrossingQuestion : public MainWindowTest {
protected:
    // The example's grid with РЫСЬ in place of ВОЛК down: it disagrees with СОВА and МУЛ.
    void enterConflicting() {
        form->edName->setText(zoo::Title);
        enterFieldPage(zoo::QuestionsAcross, zoo::QuestionsDown, zoo::AnswersAcross,
                       QStringLiteral("1. Сом\r\n2. Рысь"));
        // No dialog may have come up while the pages were filled in, so whatever the tests find
        // recorded later was raised by Finish or Check.
        ASSERT_TRUE(dialogs.calls().isEmpty());
        // The numbers after the table are the word's number, column and row: 2, 3, 1 starts down
        // word 2 at column 3, row 1.
        placeStart(*form->mdCoor_G, 1, 1, 1);
        placeStart(*form->mdCoor_G, 3, 1, 3);
        placeStart(*form->mdCoor_V, 1, 1, 1);
        placeStart(*form->mdCoor_V, 2, 3, 1);
    }

    // Qt removes this directory when the fixture object is destroyed, and each test has its own
    // fixture, so a file saved by one test is not there for the next.
    QTemporaryDir dir;
};

TEST_F(CrossingQuestion, NoOnFinishSavesNothing) {
    enterConflicting();
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    dialogs.answer(Answer::No);
    click(form->KWizard1->FinishButton);
    EXPECT_EQ(dialogs.questions(), QList<QString>{Question});
    // No ends the saving before a file name is asked for, and the wizard keeps its page and its
    // window so that the answers can still be changed.
    EXPECT_TRUE(dialogs.saveSettings().isEmpty());
    EXPECT_EQ(form->KWizard1->activePageIndex(), 5);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CrossingQuestion, YesOnFinishSavesAnyway) {
    enterConflicting();
    const QString path = dir.filePath(QStringLiteral("zoo.txt"));
    // Two dialogs follow one another here, first the question and then the choice of the file, and
    // both replies are laid down before the click.
    dialogs.answer(Answer::Yes);
    dialogs.chooseFile(path);
    click(form->KWizard1->FinishButton);
    EXPECT_EQ(dialogs.questions(), QList<QString>{Question});
    EXPECT_EQ(dialogs.saveSettings().size(), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CrossingQuestion, CheckListsTheConflictsAndSavesNothing) {
    enterConflicting();
    click(form->btCheck);
    ASSERT_EQ(dialogs.errors().size(), 1);
    // Only the heading and the start of the first conflict are compared; Check reports an error
    // and does not put the closing question of Finish.
    EXPECT_TRUE(dialogs.errors()[0].startsWith(
        QStringLiteral("На пересечениях слов не совпадают буквы:\r\n1 по горизонтали")));
    EXPECT_TRUE(dialogs.questions().isEmpty());
    EXPECT_TRUE(dialogs.saveSettings().isEmpty());
}

TEST_F(CrossingQuestion, AgreeingAnswersAndMarkingModeAskNothing) {
    form->edName->setText(zoo::Title);
    enterFieldPage(zoo::QuestionsAcross, zoo::QuestionsDown, zoo::AnswersAcross, zoo::AnswersDown);
    placeStart(*form->mdCoor_G, 1, 1, 1);
    placeStart(*form->mdCoor_G, 3, 1, 3);
    placeStart(*form->mdCoor_V, 1, 1, 1);
    placeStart(*form->mdCoor_V, 2, 3, 1);
    EXPECT_TRUE(form->CrossingConflicts().isEmpty());
    click(form->btCheck);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // Without answers there are no letters to compare.
    form->HasAnswers = false;
    // These are the down answers that conflict in two cells in the other tests, with the same
    // starts, so the empty result below is due to HasAnswers being false.
    form->reTextA_V->setText(QStringLiteral("1. Сом\r\n2. Рысь"));
    form->CheckAnswers_V();
    EXPECT_TRUE(form->CrossingConflicts().isEmpty());
}
