// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

// In answer mode an across word and a down word that share a cell must have the same letter
// there: the k-th cell of a word holds the k-th character of its answer word (the answer as
// its length is counted, answerWord of recognition/ClueText.h).

struct PlacedAnswer {
    int number = 0;
    int x = 0; // start column, 1-based
    int y = 0; // start row, 1-based
    int length = 0;
    QString answer; // the stored answer text, number and point included
};

struct CrossingConflict {
    int numberG = 0;
    int numberV = 0;
    int column = 0;
    int row = 0;
    QChar letterG;
    QChar letterV;
    friend bool operator==(const CrossingConflict&, const CrossingConflict&) = default;
};

// Every cell where an across and a down word disagree, compared without regard to case and
// with Ё taken as Е, in the order of the across words, then of the down words.
QList<CrossingConflict> crossingConflicts(const QList<PlacedAnswer>& across,
                                          const QList<PlacedAnswer>& down);

// The conflicts as the user reads them, at most `limit` of them, one a line (CR LF between).
QString describeConflicts(const QList<CrossingConflict>& conflicts, int limit = 10);
