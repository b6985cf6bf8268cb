// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/Crossings.h"

#include "logic/recognition/ClueText.h"

namespace {

// Crossword makers write Ё as Е freely, so the two count as one letter.
QChar withoutDiaeresis(QChar c) {
    if (c == u'Ё')
        return u'Е';
    if (c == u'ё')
        return u'е';
    return c;
}

bool sameLetter(QChar a, QChar b) {
    return QString(withoutDiaeresis(a))
               .compare(QString(withoutDiaeresis(b)), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<CrossingConflict> crossingConflicts(const QList<PlacedAnswer>& across,
                                          const QList<PlacedAnswer>& down) {
    // Kept in step with `down`, index by index, so that each answer word is worked out once and
    // not again for every across word.
    QList<QString> downWords;
    downWords.reserve(down.size());
    for (const PlacedAnswer& d : down)
        downWords.append(answerWord(d.answer));

    QList<CrossingConflict> conflicts;
    for (const PlacedAnswer& a : across) {
        const QString wordG = answerWord(a.answer);
        for (qsizetype j = 0; j < down.size(); ++j) {
            const PlacedAnswer& d = down[j];
            // The shared cell: the down word's column in the across word's row.
            const qint64 alongG = qint64(d.x) - a.x;
            // Widened before subtracting, so that extreme coordinates cannot overflow int.
            const qint64 alongV = qint64(a.y) - d.y;
            // An across word at (3, 5) of length 6 and a down word at (5, 2) of length 4 give
            // alongG = 2 and alongV = 3: they share a cell, the third letter of one and the fourth
            // of the other. Offsets count from 0.
            if (alongG < 0 || alongG >= a.length || alongV < 0 || alongV >= d.length)
                continue;
            const QString& wordV = downWords[j];
            // An answer word may be shorter than its placed length; a cell without a letter from
            // both words is no conflict, and the indexing below relies on this check.
            if (alongG >= wordG.size() || alongV >= wordV.size())
                continue;
            const QChar letterG = wordG[alongG];
            const QChar letterV = wordV[alongV];
            if (!sameLetter(letterG, letterV))
                conflicts.append({a.number, d.number, d.x, a.y, letterG, letterV});
        }
    }
    return conflicts;
}

QString describeConflicts(const QList<CrossingConflict>& conflicts, int limit) {
    QStringList lines;
    for (qsizetype i = 0; i < conflicts.size() && i < limit; ++i) {
        const CrossingConflict& c = conflicts[i];
        lines << QStringLiteral("%1 по горизонтали и %2 по вертикали, клетка (%3, %4): «%5» и «%6»")
                     .arg(c.numberG)
                     .arg(c.numberV)
                     .arg(c.column)
                     .arg(c.row)
                     .arg(c.letterG)
                     .arg(c.letterV);
    }
    // With 13 conflicts and a limit of 10, ten lines are followed by one that counts the other 3.
    // No conflicts give an empty string.
    if (conflicts.size() > limit)
        lines << QStringLiteral("и ещё %1").arg(conflicts.size() - limit);
    return lines.join(QStringLiteral("\r\n"));
}
