#pragma once

#include "platform/MemTable.h"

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
