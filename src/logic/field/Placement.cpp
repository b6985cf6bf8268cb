// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/Placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// trunc(position / size) + 1, kept within int: a zero cell size must not turn into undefined
// behaviour when the quotient is infinite or not a number.
int cellIndex(double position, double size) {
    // Position 45 at size 20 gives 2.25, cut to 2, so cell 3. Truncation goes towards zero, so -5
    // also lands in cell 1, and -25 in cell 0.
    const double quotient = std::trunc(position / size);
    // Zero divided by zero ends here. Clamping would pass a NaN through, and casting it to int is
    // undefined.
    if (std::isnan(quotient))
        return 1;
    // One below the largest int, so that adding 1 after the cast cannot overflow.
    constexpr double limit = std::numeric_limits<int>::max() - 1.0;
    return static_cast<int>(std::clamp(quotient, -limit, limit)) + 1;
}

// For refusals that name no other word; overlapNumber stays 0. An overlap is built directly in
// checkPlacement.
PlacementResult refused(PlacementVerdict verdict, Cell start, int length) {
    return PlacementResult{verdict, start, length, 0};
}

} // namespace

LineCell project(Direction direction, Cell cell) {
    if (direction == Direction::Across)
        return LineCell{cell.column, cell.row};
    return LineCell{cell.row, cell.column};
}

Cell cellAt(double x, double y, double cellWidth, double cellHeight) {
    return Cell{cellIndex(x, cellWidth), cellIndex(y, cellHeight)};
}

// Checks the shape of the mark only; the field's bounds and the other words are left to
// checkPlacement.
PlacementResult markedWord(Direction direction, Cell start, Cell end) {
    const LineCell from = project(direction, start);
    const LineCell to = project(direction, end);
    // Tested before the length, because a distance along the word means nothing between cells of
    // different lines.
    if (to.line != from.line) {
        return refused(direction == Direction::Across ? PlacementVerdict::HeightError
                                                      : PlacementVerdict::WidthError,
                       start, 0);
    }
    // Both end cells count: from 3 to 6 is a length of 4, and the same cell twice is 1. The 64-bit
    // type keeps the subtraction from overflowing on extreme cells.
    const qint64 length = qint64(to.along) - from.along + 1;
    // A length of 0 would store a word of no cells and write an empty mask into the file.
    if (length < 1)
        return refused(PlacementVerdict::NegativeLength, start, 0);
    return PlacementResult{PlacementVerdict::Placed, start, int(length), 0};
}

// Compares the cells left from the start, itself included, with the length. In a field 10 wide, a
// start in column 8 leaves 3, so a length of 3 fits and 4 does not. The 64-bit count widens the
// whole calculation.
bool fitsField(Direction direction, Cell start, int length, int countG, int countV) {
    const qint64 count = direction == Direction::Across ? countG : countV;
    return count - project(direction, start).along + 1 >= length;
}

// The words must be of the given direction, since their cells are projected with it too. A new
// word at 3 of length 3 has the range 3 to 6, end excluded: a word starting at 5 overlaps it, one
// starting at 6 only touches it and is allowed.
std::optional<int> firstOverlap(Direction direction, Cell start, int length,
                                const QList<PlacedWord>& words) {
    const LineCell from = project(direction, start);
    const qint64 newFirst = from.along;
    const qint64 newEnd = newFirst + length; // first cell after the new word
    for (const PlacedWord& word : words) {
        if (!word.x || !word.y)
            continue;
        const LineCell other = project(direction, Cell{*word.x, *word.y});
        // Parallel words in different lines cannot share a cell.
        if (other.line != from.line)
            continue;
        const qint64 otherFirst = other.along;
        const qint64 otherEnd = otherFirst + word.lword.value_or(0);
        // Half-open ranges share a cell when the later start lies before the earlier end;
        // a word without length has no cells.
        if (std::max(otherFirst, newFirst) < std::min(otherEnd, newEnd))
            return word.number;
    }
    return std::nullopt;
}

PlacementResult checkPlacement(Direction direction, Cell start, int length, int countG, int countV,
                               const QList<PlacedWord>& words) {
    // The bound goes first, so a word that breaks both rules is reported as out of bounds.
    if (!fitsField(direction, start, length, countG, countV))
        return refused(PlacementVerdict::OutOfBounds, start, length);
    // Tests whether a word was found, not its number, so an overlapped word numbered 0 is still
    // refused.
    if (const std::optional<int> number = firstOverlap(direction, start, length, words))
        return PlacementResult{PlacementVerdict::Overlap, start, length, *number};
    return PlacementResult{PlacementVerdict::Placed, start, length, 0};
}

// The direction matters only for the empty list; the height and width errors already carry it in
// their verdict.
QString placementMessage(const PlacementResult& result, Direction direction) {
    switch (result.verdict) {
    case PlacementVerdict::Placed:
        return {};
    case PlacementVerdict::EmptyList:
        return direction == Direction::Across
                   ? QStringLiteral("Нет выделенной записи в списке координат начала "
                                    "слов-ответов по горизонтали.")
                   : QStringLiteral("Нет выделенной записи в списке координат начала "
                                    "слов-ответов по вертикали.");
    case PlacementVerdict::HeightError:
        return QStringLiteral("Высота слова больше одной клетки.");
    case PlacementVerdict::WidthError:
        return QStringLiteral("Ширина слова больше одной клетки.");
    case PlacementVerdict::NegativeLength:
        return QStringLiteral(
            "Длина слова отрицательна. Попробуйте указать границы этого слова заново.");
    case PlacementVerdict::OutOfBounds:
        return QStringLiteral("Слово-ответ выходит за границы поля.");
    case PlacementVerdict::Overlap:
        return QStringLiteral("Слово-ответ пересекается с другим словом-ответом (Номер ") +
               QString::number(result.overlapNumber) + QStringLiteral(").");
    }
    return {};
}
