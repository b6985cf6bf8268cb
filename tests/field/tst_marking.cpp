// SPDX-License-Identifier: GPL-2.0-or-later
// Word marking with real mouse clicks on the field window's picture: marking mode (start and
// end cells), answer mode (start cells), the checks and their messages, the replacement
// question, the small-count questions and the move to the next word.
#include "FieldWindowTest.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/TextEditors.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

struct Placement {
    int x, y, lword; // -1: null
    friend bool operator==(const Placement&, const Placement&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Placement& p) {
        return os << "(" << p.x << "," << p.y << "," << p.lword << ")";
    }
};

} // namespace

class Marking : public FieldWindowTest {
protected:
    static void down() { chooseDirection(1); }

    static Placement placement(MemTable& list, int number) {
        EXPECT_TRUE(list.locate(number));
        const auto v = [&](const QString& f) {
            return list.isNull(f) ? -1 : list.asInteger(f);
        };
        return {v(columns::X), v(columns::Y), v(columns::LWord)};
    }

    QString hint() const { return CrossFieldForm->iCrossWord->hint(); }
};

TEST_F(Marking, StartAndEndCellsPlaceAWordAndMoveOn) {
    prepare(items({1, 2}), items({1}));
    clickCell(3, 5);
    EXPECT_EQ(form->StartX, 3);
    EXPECT_EQ(form->StartY, 5);
    EXPECT_EQ(hint(), QStringLiteral("След. - 1 [конец]"));
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{-1, -1, -1}));
    form->mdCoor_G->locate(1);
    form->StartX = 3; // the locate above, like any move, dropped the pending start
    clickCell(7, 5);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
    EXPECT_EQ(hint(), QStringLiteral("След. - 2"));
    EXPECT_EQ(form->StartX, -1);
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{3, 5, 5}));
}

TEST_F(Marking, EndCellOutsideTheLineOrBeforeTheStartIsRefused) {
    struct Case {
        const char* name;
        bool down;
        int startColumn, startRow, endColumn, endRow;
        QString message;
    };
    const QString negative =
        QStringLiteral("Длина слова отрицательна. Попробуйте указать границы этого слова заново.");
    const Case cases[] = {
        {"other row", false, 3, 5, 3, 6, QStringLiteral("Высота слова больше одной клетки.")},
        {"left of the start", false, 3, 5, 1, 5, negative},
        {"length 0", false, 3, 5, 2, 5, negative},
        {"other column", true, 4, 2, 5, 6, QStringLiteral("Ширина слова больше одной клетки.")},
        {"above the start", true, 4, 6, 4, 5, negative},
    };
    prepare(items({1}), items({1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.down)
            down();
        clickCell(c.startColumn, c.startRow);
        clickCell(c.endColumn, c.endRow);
        EXPECT_EQ(dialogs.errors(), QList<QString>{c.message});
        MemTable& list = c.down ? *form->mdCoor_V : *form->mdCoor_G;
        EXPECT_EQ(placement(list, 1), (Placement{-1, -1, -1}));
        list.locate(1);
        // The next click starts the word anew.
        EXPECT_EQ(form->StartX, -1);
        clickCell(2, 2);
        EXPECT_EQ(form->StartX, 2);
        form->StartX = -1;
        dialogs.clear();
    }
}

TEST_F(Marking, AWordOfOneCellIsValid) {
    prepare(items({1}), items({1}));
    down();
    clickCell(6, 4);
    clickCell(6, 4);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(placement(*form->mdCoor_V, 1), (Placement{6, 4, 1}));
}

TEST_F(Marking, AnswerModeKeepsTheWordInTheField) {
    prepare(items({1, 2}), items({1}), QStringLiteral("1.Париж 2.Нил"), QStringLiteral("1.Ока"), 10,
            10);
    clickCell(7, 3);
    EXPECT_EQ(dialogs.errors(),
              QList<QString>{QStringLiteral("Слово-ответ выходит за границы поля.")});
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 1);
    clickCell(6, 3);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{6, 3, 5}));
    // The row across the word's direction is not compared with the counts.
    form->mdCoor_G->locate(2);
    clickCell(1, 10);
    EXPECT_EQ(placement(*form->mdCoor_G, 2), (Placement{1, 10, 3}));
}

TEST_F(Marking, OverlapIsRefusedOnlyWhenCellsAreShared) {
    prepare(items({1, 2, 3, 4}), items({1}), QStringLiteral("1.Сова 2.Мул 3.Лось 4.Ёж"),
            QStringLiteral("1.Нерпа"));
    clickCell(1, 1); // 1: columns 1-4
    clickCell(4, 1); // 2 touches the end of 1
    EXPECT_EQ(dialogs.errors(),
              QList<QString>{
                  QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер 1).")});
    clickCell(5, 1); // 2: columns 5-7, right after 1
    EXPECT_EQ(dialogs.errors().size(), 1);
    clickCell(12, 1); // 3: columns 12-15, far to the right
    clickCell(10, 1); // 4: columns 10-11, between 2 and 3, placed out of order
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(placement(*form->mdCoor_G, 4), (Placement{10, 1, 2}));
    // A word of another line or of the other direction never collides.
    down();
    clickCell(2, 1);
    EXPECT_EQ(placement(*form->mdCoor_V, 1), (Placement{2, 1, 5}));

    // Placing word 1 again after the later words of its line were marked.
    chooseDirection(0);
    form->mdCoor_G->locate(1);
    dialogs.answer(Answer::Yes);
    clickCell(1, 1);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{1, 1, 4}));
}

TEST_F(Marking, ReplacingAPlacementAsksAndYesRemovesTheOldOneAtOnce) {
    prepare(items({1, 2}), items({1}), QStringLiteral("1.Сова 2.Мул"), QStringLiteral("1.Сом"));
    clickCell(1, 1);
    clickCell(1, 3);
    form->mdCoor_G->locate(1);
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.answer(a);
        clickCell(5, 5);
        EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{1, 1, 4}));
        form->mdCoor_G->locate(1);
    }
    // Yes removes the old placement at once, even when the new one is then refused.
    dialogs.answer(Answer::Yes);
    clickCell(2, 3); // would cover word 2 at (1,3)
    EXPECT_EQ(dialogs.questions().last(),
              QStringLiteral("Уже введенные координаты для выделенной строки будут заменены. Вы "
                             "уверены?"));
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{-1, -1, 4}));
}

TEST_F(Marking, SmallCountsAskOnEveryClick) {
    prepare(items({1}), items({1}), {}, {}, 2, 10);
    const QString across =
        QStringLiteral("Похоже, Вы забыли проставить размерность поля по горизонтали. Продолжить?");
    dialogs.answer(Answer::No);
    clickCell(1, 1);
    EXPECT_EQ(form->StartX, -1);
    dialogs.answer(Answer::Yes);
    clickCell(1, 1);
    dialogs.answer(Answer::Yes);
    clickCell(2, 1);
    EXPECT_EQ(dialogs.questions(), QList<QString>(3, across));
    EXPECT_EQ(placement(*form->mdCoor_G, 1), (Placement{1, 1, 2}));

    dialogs.answer(Answer::Yes); // the count change with a start recorded
    CrossFieldForm->seCount_G->setValue(10);
    CrossFieldForm->seCount_V->setValue(1);
    dialogs.clear();
    dialogs.answer(Answer::Cancel);
    clickCell(1, 1);
    EXPECT_EQ(dialogs.questions(),
              QList<QString>{QStringLiteral(
                  "Похоже, Вы забыли проставить размерность поля по вертикали. Продолжить?")});
}

TEST_F(Marking, OtherButtonsAndClicksBeforeAPictureDoNothing) {
    enter(items({1}), items({1}));
    click(form->btCrossField);
    ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
    CrossFieldForm->Geometry.CountG = CrossFieldForm->Geometry.CountV = 10;
    CrossFieldForm->Geometry.CellWidth = CrossFieldForm->Geometry.CellHeight = 20;
    QTest::mouseClick(CrossFieldForm->iCrossWord, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(form->StartX, -1);

    load(grid());
    CrossFieldForm->seCount_G->setValue(15);
    CrossFieldForm->seCount_V->setValue(10);
    dialogs.clear();
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton})
        clickCell(2, 2, b);
    EXPECT_EQ(form->StartX, -1);
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(Marking, EmptyDownListAndTheEndOfAList) {
    // The down text is empty: its recognition fails and the down list has no rows.
    enterFieldPage(items({1, 2}), QString(), QStringLiteral("1.Сова 2.Мул"));
    load(grid());
    CrossFieldForm->seCount_G->setValue(15);
    CrossFieldForm->seCount_V->setValue(10);
    dialogs.clear();
    down();
    clickCell(1, 1);
    EXPECT_EQ(dialogs.errors(),
              QList<QString>{QStringLiteral(
                  "Нет выделенной записи в списке координат начала слов-ответов по вертикали.")});

    chooseDirection(0);
    clickCell(1, 1);
    clickCell(1, 3);
    EXPECT_EQ(hint(), QStringLiteral("Вы обошли все поле"));
    EXPECT_EQ(form->mdCoor_G->asInteger(columns::Number), 2);
    // The last word stays selected: a further click asks to replace it.
    dialogs.answer(Answer::No);
    clickCell(5, 5);
    EXPECT_EQ(dialogs.questions().size(), 1);
}
