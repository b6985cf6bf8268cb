// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QVariant>

// A field of every row of a table, -1 where it is absent. Read without moving the table, which
// would run its after-scroll reaction.
inline QList<int> column(const MemTable& t, const QString& name) {
    QList<int> values;
    for (int row = 0; row < t.rowCount(); ++row) {
        const QVariant v = t.value(row, t.fieldIndex(name));
        values << (v.isValid() ? v.toInt() : -1);
    }
    return values;
}

// Gives the placement row of a word the start (x, y), as a click in answer mode would, but
// without the rules. The list moves to that row, which runs its after-scroll reaction.
inline void placeStart(MemTable& list, int number, int x, int y) {
    ASSERT_TRUE(list.locate(number));
    list.edit();
    list.setInteger(columns::X, x);
    list.setInteger(columns::Y, y);
    list.post();
}
