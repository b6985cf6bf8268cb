// SPDX-License-Identifier: GPL-2.0-or-later
// Word marking: clicks on the picture place the selected word of the chosen direction, in
// answer mode with one click on its start cell, in marking mode with its start and end cells.
#include "widgets/mainform/uMain.h"

#include "logic/field/Placement.h"
#include "logic/field/PlacementLists.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "widgets/field/FieldView.h"

namespace {
// Marks the hint while a start cell waits for its end cell, and is also the text showPendingEnd
// looks for to take the mark off again.
const QString PendingEnd = QStringLiteral(" [конец]");
} // namespace

// Removes the mark before deciding whether to add it, so repeated calls cannot pile it up: a hint
// "A [конец]" becomes "A", then "A [конец]" again while StartX is set, or stays "A" once StartX is
// -1.
void TMainForm::showPendingEnd() {
    QString hint = field().hint();
    if (hint.endsWith(PendingEnd))
        hint.chop(PendingEnd.size());
    field().setHint(StartX != -1 ? hint + PendingEnd : hint);
}

void TMainForm::CrossWordMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X,
                                   int Y) {
    if (Button != Qt::LeftButton)
        return;
    if (!field().imageLoaded())
        return;
    const FieldGeometry& geometry = field().fieldGeometry();
    if (geometry.CountG < 3 &&
        dialogs().question(QStringLiteral("Похоже, Вы забыли проставить размерность поля по "
                                          "горизонтали. Продолжить?")) != Answer::Yes)
        return;
    if (geometry.CountV < 3 &&
        dialogs().question(QStringLiteral("Похоже, Вы забыли проставить размерность поля по "
                                          "вертикали. Продолжить?")) != Answer::Yes)
        return;
    const Cell cell = cellAt(X, Y, geometry.CellWidth, geometry.CellHeight);
    // StartX is -1 while no start cell waits. With answers the word's length is known, so one
    // click places it; without them the first click only stores its cell, and the second comes
    // through here as the end cell.
    if (HasAnswers || StartX != -1) {
        if (const std::optional<Direction> chosen = field().chosenDirection()) {
            if (*chosen == Direction::Across)
                PlaceWord_G(cell.column, cell.row);
            else
                PlaceWord_V(cell.column, cell.row);
        }
        // The pair ends here whether the word was placed, refused or no direction was chosen, so
        // the next click in marking mode begins a new pair.
        StartX = -1;
        fieldMarksChanged();
        showPendingEnd();
        return;
    }
    StartX = cell.column;
    StartY = cell.row;
    fieldMarksChanged();
    showPendingEnd();
}

QList<ClueEntry> TMainForm::clueEntries(Direction direction) const {
    return placementClues(coordinates(direction), HasAnswers);
}

void TMainForm::placePlannedWords(const QList<PlannedWord>& words) {
    applyPlannedWords(*mdCoor_G, Direction::Across, words, HasAnswers);
    applyPlannedWords(*mdCoor_V, Direction::Down, words, HasAnswers);
    // The hint and the grid follow the chosen direction's list, as after a click.
    if (const std::optional<Direction> chosen = field().chosenDirection())
        afterScroll(*chosen);
    StartX = -1;
    fieldMarksChanged();
}

void TMainForm::PlaceWord_G(int column, int row) {
    placeWord(Direction::Across, column, row);
}
void TMainForm::PlaceWord_V(int column, int row) {
    placeWord(Direction::Down, column, row);
}

void TMainForm::placeWord(Direction direction, int column, int row) {
    MemTable& list = coordinates(direction);
    if (list.isEmpty()) {
        PlacementResult empty;
        empty.verdict = PlacementVerdict::EmptyList;
        dialogs().error(placementMessage(empty, direction));
        return;
    }
    if (!list.isNull(columns::X)) {
        if (dialogs().question(QStringLiteral("Уже введенные координаты для выделенной строки "
                                              "будут заменены. Вы уверены?")) != Answer::Yes)
            return;
        // The old placement goes at once, also when the new one is then refused.
        removePlacement(list, HasAnswers);
    }

    Cell start{column, row};
    int length = list.asInteger(columns::LWord);
    // With answers the clicked cell and the stored LWord serve as they are; without them both are
    // replaced by what markedWord derives from the two clicked cells.
    if (!HasAnswers) {
        const PlacementResult marked =
            markedWord(direction, Cell{StartX, StartY}, Cell{column, row});
        if (!marked.placed()) {
            dialogs().error(placementMessage(marked, direction));
            StartX = -1;
            return;
        }
        start = marked.start;
        length = marked.length;
    }
    // placedWords reads the list after removePlacement above, so a word being moved is not checked
    // against its own old cells.
    const PlacementResult result =
        checkPlacement(direction, start, length, field().fieldGeometry().CountG,
                       field().fieldGeometry().CountV, placedWords(list));
    if (!result.placed()) {
        dialogs().error(placementMessage(result, direction));
        return;
    }
    // Only a word that passed the checks is written. The list then moves on, so that the next
    // click places the following word; the length is stored only in marking mode, where it came
    // from the clicks.
    list.edit();
    list.setInteger(columns::X, start.column);
    list.setInteger(columns::Y, start.row);
    if (!HasAnswers)
        list.setInteger(columns::LWord, length);
    list.post();
    list.next();
}
