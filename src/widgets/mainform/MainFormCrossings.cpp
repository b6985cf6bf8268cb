// SPDX-License-Identifier: GPL-2.0-or-later
// The crossing letters on the main form: the placed answers read from the tables, the question
// before saving and the list shown by Check on the field page.
#include "widgets/mainform/uMain.h"

#include "logic/field/PlacementLists.h"
#include "logic/output/Crossings.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

namespace {

const QString Heading = QStringLiteral("На пересечениях слов не совпадают буквы:\r\n");

// The placed words of a direction with their answers: the k-th clue belongs to the k-th
// placement row. Read without moving the tables.
QList<PlacedAnswer> placedAnswers(const MemTable& clues, const MemTable& list) {
    const int answer = clues.fieldIndex(columns::Answer);
    const QList<PlacedWord> placed = placedWords(list);
    QList<PlacedAnswer> words;
    for (int row = 0; row < placed.size() && row < clues.rowCount(); ++row) {
        const PlacedWord& w = placed[row];
        if (!w.x || !w.y)
            continue;
        words.append(
            {w.number, *w.x, *w.y, w.lword.value_or(0), clues.value(row, answer).toString()});
    }
    return words;
}

} // namespace

QList<CrossingConflict> TMainForm::CrossingConflicts() const {
    if (!HasAnswers)
        return {};
    return crossingConflicts(placedAnswers(*mdText_G, *mdCoor_G),
                             placedAnswers(*mdText_V, *mdCoor_V));
}

QList<Cell> TMainForm::CrossingCells() const {
    QList<Cell> cells;
    for (const CrossingConflict& c : CrossingConflicts())
        cells.append(Cell{c.column, c.row});
    return cells;
}

bool TMainForm::ConfirmCrossings() {
    const QList<CrossingConflict> conflicts = CrossingConflicts();
    if (conflicts.isEmpty())
        return true;
    return dialogs().question(Heading + describeConflicts(conflicts) +
                              QStringLiteral("\r\n\r\nСохранить кроссворд несмотря на это?")) ==
           Answer::Yes;
}

void TMainForm::ReportCrossings() {
    const QList<CrossingConflict> conflicts = CrossingConflicts();
    if (!conflicts.isEmpty())
        dialogs().error(Heading + describeConflicts(conflicts));
}
