// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard's cursor on the field window's picture, with real keys: Tab brings it, the keys
// move it within the field, Space and Enter mark words exactly as clicks on the same cells do
// (the same questions and refusals), it is drawn only for the keyboard, and a screen reader
// hears the cell and what it holds.
#include "FieldWindowTest.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"
#include "widgets/field/FieldTexts.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <vector>

namespace {

// Returns an empty text when the widget has no accessible interface, so a comparison fails with a
// readable message instead of dereferencing null.
QString described(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a != nullptr ? a->text(QAccessible::Description) : QString();
}

PlacedWord word(int number, int x, int y, int length) {
    return {number, x, y, length};
}

} // namespace

TEST(CellDescription, SaysWhereTheCellIsAndWhatItHolds) {
    // Word 1 covers columns 3 to 7 of row 5 and word 4 covers rows 2 to 7 of column 5, so they
    // cross at cell (5,5). The entry with number 3 has no coordinates or length and must not turn
    // up in any description.
    const QList<PlacedWord> across{word(1, 3, 5, 5), word(2, 1, 1, 0), {3, {}, {}, {}}};
    const QList<PlacedWord> down{word(4, 5, 2, 6)};
    struct Case {
        Cell cell;
        QList<Cell> conflicts;
        std::optional<Cell> pending;
        QString expected;
    };
    // The cells probe the edges of the words: with start 3 and length 5 the last cell is 3 + 5 - 1
    // = 7, so column 7 still belongs to word 1 and column 8 is empty. The conflict and the pending
    // start are handed in by the case itself, not worked out from the two lists.
    const Case cases[] = {
        {{9, 9}, {}, {}, QStringLiteral("столбец 9, строка 9")},
        {{3, 5}, {}, {}, QStringLiteral("столбец 3, строка 5: начало слова 1 по горизонтали")},
        {{7, 5}, {}, {}, QStringLiteral("столбец 7, строка 5: слово 1 по горизонтали")},
        {{8, 5}, {}, {}, QStringLiteral("столбец 8, строка 5")},
        {{5, 5},
         {{5, 5}},
         {},
         QStringLiteral("столбец 5, строка 5: слово 1 по горизонтали, слово 4 по вертикали, "
                        "буквы слов не совпадают")},
        {{5, 2}, {}, {}, QStringLiteral("столбец 5, строка 2: начало слова 4 по вертикали")},
        // A word of length 0 still holds its start cell.
        {{1, 1}, {}, {}, QStringLiteral("столбец 1, строка 1: начало слова 2 по горизонтали")},
        {{2, 1}, {}, {}, QStringLiteral("столбец 2, строка 1")},
        {{6, 8},
         {},
         Cell{6, 8},
         QStringLiteral("столбец 6, строка 8: отмечено начало слова, укажите его конец")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellDescription(c.cell, across, down, c.conflicts, c.pending), c.expected);
}

class CellCursor : public FieldWindowTest {
protected:
    static TImage* picture() { return CrossFieldForm->iCrossWord; }

    // Tab from the last control before the picture, as a keyboard user comes to it.
    static void tabToPicture() {
        // The focus is put on the button first so that a real Tab has to reach the picture, which
        // also checks that the picture comes straight after the button in the tab order. A failed
        // ASSERT leaves just this helper, which is why tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        CrossFieldForm->btDetect->setFocus(Qt::TabFocusReason);
        QTest::keyClick(CrossFieldForm->btDetect, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(picture()));
    }

    static void key(Qt::Key k) { QTest::keyClick(picture(), k); }

    // Moves the cursor to a cell with the arrows from where it stands.
    static void goTo(Cell cell) {
        // The start is read once and the loops count key presses from it without asking the cursor
        // again. At most one loop of each pair runs: from (3,5) to (1,5) it is two presses of
        // Left.
        const Cell from = CrossFieldForm->cursorCell();
        for (int i = from.column; i < cell.column; ++i)
            key(Qt::Key_Right);
        for (int i = from.column; i > cell.column; --i)
            key(Qt::Key_Left);
        for (int i = from.row; i < cell.row; ++i)
            key(Qt::Key_Down);
        for (int i = from.row; i > cell.row; --i)
            key(Qt::Key_Up);
        // Catches a target outside the field, where the cursor would have stopped at the edge, and
        // any key press that was lost.
        ASSERT_EQ(CrossFieldForm->cursorCell(), cell);
    }

    // Both lists, the pending start, the hint and every box, as one text to compare.
    QString outcome() const {
        QStringList parts;
        for (MemTable* list : {form->mdCoor_G, form->mdCoor_V}) {
            // Reading the rows moves the list, so its current row is kept here and put back
            // afterwards. The next press on the picture works on the word the list stands on.
            const int current = list->currentRow();
            for (int row = 0; row < list->rowCount(); ++row) {
                list->moveTo(row);
                // A null field becomes "-", so a coordinate that was not recorded cannot be
                // mistaken for a zero or an empty text.
                const auto v = [&](const QString& f) {
                    return list->isNull(f) ? QStringLiteral("-") : list->asString(f);
                };
                parts << QStringLiteral("%1:%2,%3,%4")
                             .arg(list->asInteger(columns::Number))
                             .arg(v(columns::X), v(columns::Y), v(columns::LWord));
            }
            list->moveTo(current);
        }
        parts << QStringLiteral("start %1,%2").arg(form->StartX).arg(form->StartY);
        // Box texts go in by the order of the calls, so two runs that show the same boxes in a
        // different order do not compare equal.
        for (const ScriptedDialogs::Call& call : dialogs.calls())
            parts << call.text;
        return parts.join(QLatin1Char('|'));
    }
};

TEST_F(CellCursor, TabBringsItAndTheKeysMoveItWithinTheField) {
    prepare(items({1, 2}), items({1}));
    ASSERT_NO_FATAL_FAILURE(tabToPicture());
    EXPECT_EQ(CrossFieldForm->cursorCell(), (Cell{1, 1}));
    EXPECT_EQ(described(picture()), QStringLiteral("столбец 1, строка 1. След. - 1"));
    struct Step {
        Qt::Key key;
        Cell expected;
    };
    // Every step starts where the one before ended. The repeated Left, Up, Right and Down at the
    // edges show that the cursor stays put and does not wrap. Home and End keep the row, PageUp
    // and PageDown keep the column: (15,1) goes to (15,10), then Home gives (1,10).
    const Step steps[] = {
        {Qt::Key_Right, {2, 1}},  {Qt::Key_Down, {2, 2}},   {Qt::Key_Left, {1, 2}},
        {Qt::Key_Left, {1, 2}},   {Qt::Key_Up, {1, 1}},     {Qt::Key_Up, {1, 1}},
        {Qt::Key_End, {15, 1}},   {Qt::Key_Right, {15, 1}}, {Qt::Key_PageDown, {15, 10}},
        {Qt::Key_Down, {15, 10}}, {Qt::Key_Home, {1, 10}},  {Qt::Key_PageUp, {1, 1}},
    };
    for (const Step& s : steps) {
        key(s.key);
        const Cell at = CrossFieldForm->cursorCell();
        EXPECT_EQ(at, s.expected) << "key " << int(s.key);
        EXPECT_EQ(CrossFieldForm->sbCrossFieldPanels[0]->text(),
                  QStringLiteral("  X: %1").arg(s.expected.column));
        EXPECT_EQ(CrossFieldForm->sbCrossFieldPanels[1]->text(),
                  QStringLiteral("  Y: %1").arg(s.expected.row));
        // Just the beginning is compared, because the description goes on with the word that is
        // marked next.
        EXPECT_TRUE(described(picture()).startsWith(
            QStringLiteral("столбец %1, строка %2").arg(s.expected.column).arg(s.expected.row)));
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // Fewer cells: the cursor stays within them.
    key(Qt::Key_End);
    // End has just put the cursor on (15,1). With 8 columns left it is pulled back to column 8 and
    // keeps its row.
    CrossFieldForm->seCount_G->setValue(8);
    EXPECT_EQ(CrossFieldForm->cursorCell(), (Cell{8, 1}));
}

TEST_F(CellCursor, TheWindowScrollsToTheCursor) {
    prepare(items({1}), items({1}));
    CrossFieldForm->resize(CrossFieldForm->minimumSize());
    // A precondition: if the whole picture fitted into the viewport, there would be nothing to
    // scroll and the checks below would prove nothing.
    ASSERT_LT(CrossFieldForm->ScrollBox1->viewport()->height(), picture()->height());
    ASSERT_NO_FATAL_FAILURE(tabToPicture());
    key(Qt::Key_PageDown);
    QScrollBar* bar = CrossFieldForm->ScrollBox1->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    // A moved scroll bar does not yet mean the cell is visible, so the middle of the cursor's cell
    // is mapped into the viewport and must lie inside it.
    const QPoint bottom = picture()->mapTo(CrossFieldForm->ScrollBox1->viewport(), middle(1, 10));
    EXPECT_TRUE(CrossFieldForm->ScrollBox1->viewport()->rect().contains(bottom));
    key(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
}

namespace {

// One press on a cell: by the mouse or by the keyboard; with the answers its questions get,
// after choosing the word of `locate` (0: the one the list stands on).
struct Press {
    Cell cell;
    std::vector<Answer> answers = {};
    // Zero can stand for "no choice" because the words in these scenarios are numbered from 1.
    int locate = 0;
};

struct Scenario {
    const char* name;
    std::vector<Press> presses;
    // Errors come first and questions after them, whatever order they appeared in, since the check
    // joins the two kinds that way.
    QList<QString> boxes; // what the boxes said
};

} // namespace

class SameAsClicks : public CellCursor {
protected:
    // Runs the presses by the mouse and then, on the same lists cleared, by the keyboard;
    // returns what each left.
    std::pair<QString, QString> both(const Scenario& s) {
        std::pair<QString, QString> outcomes;
        for (const bool byKeyboard : {false, true}) {
            // Both runs must start from the same state: no coordinates, the list on its first row
            // and no recorded boxes. Anything left by the mouse run would end up in the keyboard
            // run's outcome and make the two differ.
            form->ClearCoordinates(2);
            form->mdCoor_G->first();
            dialogs.clear();
            if (byKeyboard)
                tabToPicture();
            for (const Press& p : s.presses) {
                if (p.locate != 0)
                    form->mdCoor_G->locate(p.locate);
                // Answers are queued before the press, because the box opens and takes its answer
                // while the press is still being handled.
                for (Answer a : p.answers)
                    dialogs.answer(a);
                if (byKeyboard) {
                    goTo(p.cell);
                    // Even columns are pressed with Return and odd ones with Space, so the same
                    // scenarios exercise both keys: (3,5) gets Space and (4,1) gets Return.
                    key(p.cell.column % 2 == 0 ? Qt::Key_Return : Qt::Key_Space);
                } else {
                    clickCell(p.cell.column, p.cell.row);
                }
            }
            EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Error) +
                          dialogs.texts(ScriptedDialogs::Kind::Question),
                      s.boxes)
                << s.name << (byKeyboard ? " by the keyboard" : " by the mouse");
            EXPECT_EQ(dialogs.unscripted(), 0);
            (byKeyboard ? outcomes.second : outcomes.first) = outcome();
        }
        return outcomes;
    }
};

TEST_F(SameAsClicks, InMarkingMode) {
    prepare(items({1, 2}), items({1}));
    const QString replace = QStringLiteral(
        "Уже введенные координаты для выделенной строки будут заменены. Вы уверены?");
    // Presses go in pairs, a word's start and then its end. In the overlap, word 1 takes columns 1
    // to 4 of row 1 and word 2 runs from 4 to 6, so they share cell 4. In the replacement, word 1
    // is chosen again each time and the answer is queued with the end press, since that is when
    // the question comes.
    const Scenario scenarios[] = {
        {"two words", {{{3, 5}}, {{7, 5}}, {{2, 7}}, {{4, 7}}}, {}},
        {"the end in another row",
         {{{3, 5}}, {{3, 6}}},
         {QStringLiteral("Высота слова больше одной клетки.")}},
        {"the end before the start",
         {{{3, 5}}, {{1, 5}}},
         {QStringLiteral(
             "Длина слова отрицательна. Попробуйте указать границы этого слова заново.")}},
        {"an overlap",
         {{{1, 1}}, {{4, 1}}, {{4, 1}}, {{6, 1}}},
         {QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер 1).")}},
        {"a replacement refused, then agreed to",
         {{{1, 1}},
          {{4, 1}},
          {{2, 2}, {}, 1},
          {{3, 2}, {Answer::No}},
          {{2, 3}, {}, 1},
          {{5, 3}, {Answer::Yes}}},
         {replace, replace}},
    };
    for (const Scenario& s : scenarios) {
        const auto [byMouse, byKeyboard] = both(s);
        EXPECT_EQ(byKeyboard, byMouse) << s.name;
    }
}

TEST_F(SameAsClicks, InAnswerModeAndWithTooFewCells) {
    prepare(items({1, 2}), items({1}), QStringLiteral("1.Париж 2.Нил"), QStringLiteral("1.Ока"), 10,
            2);
    const QString fewRows =
        QStringLiteral("Похоже, Вы забыли проставить размерность поля по вертикали. Продолжить?");
    // One press places a word here, its length coming from the answer. In 10 columns, "Париж" from
    // column 6 ends at 10 and just fits, while "Нил" from column 9 would end at 11. The question
    // about the rows comes with both presses, so it is listed twice, after the error.
    const Scenario scenarios[] = {
        {"a word and one past the field's edge",
         {{{6, 1}, {Answer::Yes}}, {{9, 2}, {Answer::Yes}}},
         {QStringLiteral("Слово-ответ выходит за границы поля."), fewRows, fewRows}},
        {"the question answered No", {{{2, 2}, {Answer::No}}}, {fewRows}},
    };
    for (const Scenario& s : scenarios) {
        const auto [byMouse, byKeyboard] = both(s);
        EXPECT_EQ(byKeyboard, byMouse) << s.name;
    }
}

TEST_F(CellCursor, ItIsDrawnForTheKeyboardOnly) {
    prepare(items({1}), items({1}));
    // Only the cursor, without the marks.
    CrossFieldForm->cbShowMarks->setChecked(false);
    // The baseline: with the marks off and the focus elsewhere the screen equals the bare picture,
    // so a later difference can be put down to the cursor.
    ASSERT_EQ(onScreen(), bare());
    ASSERT_NO_FATAL_FAILURE(tabToPicture());
    // A point two pixels inside the left edge of cell (1,1), where the cursor's frame is expected.
    // The distance above 200 asks for a clearly different colour there, not a faint tint.
    const QPoint edge = middle(1, 1) - QPoint(int(CrossFieldForm->Geometry.CellWidth / 2) - 2, 0);
    EXPECT_NE(onScreen(), bare());
    EXPECT_GT(distance(pixel(onScreen(), edge), pixel(bare(), edge)), 200);
    // A click puts it on the clicked cell but hides it; a key shows it again.
    clickCell(4, 4);
    EXPECT_EQ(onScreen(), bare());
    EXPECT_EQ(CrossFieldForm->cursorCell(), (Cell{4, 4}));
    // The step to (5,4) shows that the keyboard carries on from the clicked cell, even though the
    // cursor was hidden there.
    key(Qt::Key_Right);
    EXPECT_NE(onScreen(), bare());
    EXPECT_GT(distance(pixel(onScreen(), middle(5, 4) - QPoint(13, 0)),
                       pixel(bare(), middle(5, 4) - QPoint(13, 0))),
              200);
    // Not while the focus is elsewhere.
    CrossFieldForm->seCount_G->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(onScreen(), bare());
}

TEST_F(CellCursor, AScreenReaderHearsTheMarksAndTheNextWord) {
    prepare(items({1, 2}), items({1}));
    ASSERT_NO_FATAL_FAILURE(tabToPicture());
    goTo({3, 5});
    key(Qt::Key_Space);
    // After the start is marked the next step is still word 1, now waiting for its end, and the
    // description says both.
    EXPECT_EQ(
        described(picture()),
        QStringLiteral("столбец 3, строка 5: отмечено начало слова, укажите его конец. След. - 1 "
                       "[конец]"));
    goTo({6, 5});
    // The keypad's Enter, a different key code from the Return used in the comparison with clicks.
    // It ends word 1 at column 6, and the next word becomes 2 while the cursor stays on the cell.
    key(Qt::Key_Enter);
    EXPECT_EQ(described(picture()),
              QStringLiteral("столбец 6, строка 5: слово 1 по горизонтали. След. - 2"));
    // Three steps go from column 6 back to 3, the word's first cell, where the text changes from
    // the word to its start.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(described(picture()),
              QStringLiteral("столбец 3, строка 5: начало слова 1 по горизонтали. След. - 2"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}
