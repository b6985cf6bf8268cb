// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The Russian form of a noun after a count: 1 номер, 2 номера, 5 номеров, 11 номеров, 21 номер.
inline QString russianPlural(qint64 count, const QString& one, const QString& few,
                             const QString& many) {
    const qint64 n = count < 0 ? -count : count;
    if (n % 100 >= 11 && n % 100 <= 14)
        return many;
    if (n % 10 == 1)
        return one;
    if (n % 10 >= 2 && n % 10 <= 4)
        return few;
    return many;
}
