/*
 * Copies a placement list into plain values, one per row in row order, so a word's index equals
 * its row.
 */
#include "field/PlacementLists.h"

#include "platform/MemTable.h"
#include "recognition/Columns.h"

#include <optional>

namespace {
// An invalid value gives nullopt, while a stored 0 stays 0, so an unset coordinate is not taken
// for column or row 0.
std::optional<int> optionalField(const MemTable& list, int row, int column) {
    const QVariant v = list.value(row, column);
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}
} // namespace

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
