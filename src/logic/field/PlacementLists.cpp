// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/PlacementLists.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/ClueText.h"
#include "logic/recognition/Columns.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {
// An invalid variant becomes an empty optional, so an empty field stays distinct from a stored 0.
// The placement rules depend on this to tell rows without a start.
std::optional<int> optionalField(const MemTable& list, int row, int column) {
    const QVariant v = list.value(row, column);
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}
} // namespace

// Reads by row index instead of moving the cursor. Entry i is row i of the list, with no row left
// out, so callers may use the index as a row number.
QList<PlacedWord> placedWords(const MemTable& list) {
    const int number = list.fieldIndex(columns::Number);
    const int x = list.fieldIndex(columns::X);
    const int y = list.fieldIndex(columns::Y);
    const int lword = list.fieldIndex(columns::LWord);
    QList<PlacedWord> words;
    for (int row = 0; row < list.rowCount(); ++row) {
        words.append({optionalField(list, row, number).value_or(0), optionalField(list, row, x),
                      optionalField(list, row, y), optionalField(list, row, lword)});
    }
    return words;
}

void removePlacement(MemTable& list, bool hasAnswers) {
    list.edit();
    list.setNull(columns::X);
    list.setNull(columns::Y);
    // In answer mode the length comes from the answer and not from the mark, so it outlives the
    // mark.
    if (!hasAnswers)
        list.setNull(columns::LWord);
    list.post();
}

// Views and the after-scroll reaction are switched off before the table is emptied and back on
// only after the final move, so neither sees a half-built list. The loop moves the clue table's
// own cursor and does not put it back.
void fillPlacements(MemTable& list, MemTable& clues, bool hasAnswers) {
    list.suspendViews();
    list.detachAfterScroll();
    list.emptyTable();
    for (clues.first(); !clues.eof(); clues.next()) {
        list.append();
        list.setInteger(columns::Number, clues.asInteger(columns::Number));
        if (hasAnswers)
            list.setInteger(columns::LWord, AnswerLength(clues.asString(columns::Answer)));
        list.post();
    }
    list.first();
    list.attachAfterScroll();
    list.resumeViews();
}

KeptMarks refillPlacements(MemTable& list, MemTable& clues, bool hasAnswers) {
    // The copy must be taken before emptyTable, as it is then the only record of the old marks.
    QList<PlacedWord> before = placedWords(list);
    // The old rows of each number, in list order, taken one by one.
    QHash<int, QList<qsizetype>> rowsOf;
    for (qsizetype i = 0; i < before.size(); ++i)
        rowsOf[before[i].number].append(i);
    KeptMarks marks;
    list.suspendViews();
    list.detachAfterScroll();
    list.emptyTable();
    for (clues.first(); !clues.eof(); clues.next()) {
        const qint32 number = clues.asInteger(columns::Number);
        const int length = AnswerLength(clues.asString(columns::Answer));
        list.append();
        list.setInteger(columns::Number, number);
        if (hasAnswers)
            list.setInteger(columns::LWord, length);
        // A number the old list did not have gets an empty queue here, so its row simply stays
        // unmarked.
        QList<qsizetype>& waiting = rowsOf[number];
        if (!waiting.isEmpty()) {
            // The old row is used up even if its mark turns out not to fit, so the next clue with
            // the same number is paired with the next old row.
            const qsizetype old = waiting.takeFirst();
            PlacedWord& w = before[old];
            // In answer mode a word marked with length 5 loses its mark if the answer now has 6
            // letters. In marking mode there is no answer to compare with, so it is enough that a
            // length was stored.
            const bool sameLength = hasAnswers ? w.lword == length : w.lword.has_value();
            if (w.x && w.y && sameLength) {
                list.setInteger(columns::X, *w.x);
                list.setInteger(columns::Y, *w.y);
                if (!hasAnswers)
                    list.setInteger(columns::LWord, *w.lword);
                ++marks.kept;
                w.x.reset(); // kept, so not among the dropped below
            }
        }
        list.post();
    }
    // A start still present here belongs to a row whose number is gone or whose length changed;
    // rows that never had a start are not reported.
    for (const PlacedWord& w : before) {
        if (w.x)
            marks.dropped.append(w.number);
    }
    list.first();
    // Done while the reaction is still detached, so the search for the first unmarked row does not
    // trigger it at each step.
    while (!list.eof() && !list.isNull(columns::X))
        list.next();
    list.attachAfterScroll();
    list.resumeViews();
    return marks;
}

void clearPlacements(MemTable& list, bool hasAnswers) {
    list.suspendViews();
    // removePlacement works on the current row, so the list itself has to be moved through all its
    // rows.
    for (list.first(); !list.eof(); list.next())
        removePlacement(list, hasAnswers);
    list.first();
    list.resumeViews();
}

bool hasStart(MemTable& list) {
    if (list.isEmpty())
        return false;
    // The search below moves the cursor, so the current row's number is kept to find the way back.
    const qint32 remembered = list.asInteger(columns::Number);
    list.suspendViews();
    list.first();
    while (!list.eof() && list.isNull(columns::X))
        list.next();
    // Must be read before locate moves the list, because the end position is what tells that no
    // start was found.
    const bool found = !list.eof();
    list.locate(remembered);
    list.resumeViews();
    return found;
}

// In marking mode the length is withheld even if a row has one, so planWith does not hold the
// grid's word to an earlier mark.
QList<ClueEntry> placementClues(const MemTable& list, bool hasAnswers) {
    QList<ClueEntry> clues;
    for (const PlacedWord& row : placedWords(list))
        clues.append({row.number, hasAnswers ? row.lword : std::nullopt});
    return clues;
}

void applyPlannedWords(MemTable& list, Direction direction, const QList<PlannedWord>& words,
                       bool hasAnswers) {
    if (list.isEmpty())
        return;
    // A copy of this direction's words, from which each word is removed once it is used.
    QList<PlannedWord> waiting;
    for (const PlannedWord& word : words) {
        if (word.direction == direction)
            waiting.append(word);
    }
    list.suspendViews();
    list.detachAfterScroll();
    for (list.first(); !list.eof(); list.next()) {
        // Existing marks are left alone and use up no planned word.
        if (!list.isNull(columns::X))
            continue;
        const qint32 number = list.asInteger(columns::Number);
        const auto word =
            std::find_if(waiting.begin(), waiting.end(),
                         [number](const PlannedWord& w) { return w.number == number; });
        if (word == waiting.end())
            continue;
        list.edit();
        list.setInteger(columns::X, word->start.column);
        list.setInteger(columns::Y, word->start.row);
        if (!hasAnswers)
            list.setInteger(columns::LWord, word->length);
        list.post();
        // Without this, two rows with the same number would both get the first word. With it, the
        // second row takes the next planned word of that number, or stays unmarked if there is
        // none.
        waiting.erase(word);
    }
    list.first();
    while (!list.eof() && !list.isNull(columns::X))
        list.next();
    list.attachAfterScroll();
    list.resumeViews();
}
