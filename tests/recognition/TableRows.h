// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reading the clue tables in tests, and readable failure output for Qt strings.

#include "QtPrinters.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

namespace recognition {
inline void PrintTo(const Highlight& h, std::ostream* os) {
    *os << '(' << h.offset << ", " << h.length << ')';
}
} // namespace recognition

// Number and the text of one field of every row, walking from the first row to the end.
inline std::vector<std::pair<qint32, QString>> rowsOf(MemTable& table, const QString& field) {
    std::vector<std::pair<qint32, QString>> rows;
    for (table.first(); !table.eof(); table.next())
        rows.emplace_back(table.asInteger(columns::Number), table.asString(field));
    return rows;
}
