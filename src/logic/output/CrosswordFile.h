// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/Placement.h"
#include "logic/platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The crossword file composed from plain data: Windows-1251 bytes, every line ended by CR LF.
// Nothing here touches a window or the disk.

struct ClueRecord {
    int number = 0;
    QString question;
    QString answer;
};

struct CrosswordFileData {
    QString title;       // as typed, not trimmed
    QString information; // the memo's text, CR LF line breaks
    bool hasAnswers = false;
    // Rows in table order; a direction's placement rows stand in the order of its clue rows.
    QList<ClueRecord> cluesG;
    QList<ClueRecord> cluesV;
    QList<PlacedWord> coorG;
    QList<PlacedWord> coorV;
};

// "X" (Latin) repeated count times; empty for a count of 0 or below.
QString LengthMask(int count);

// Blanks, CRs and LFs removed at both ends; then every CR LF becomes a lone CR (a CR followed
// by several LFs loses them all, as repeated removal of the LF of the first CR LF does).
// A lone LF and a tab stay.
QString cleanInformation(const QString& information);

// The whole file's bytes. A text that Windows-1251 cannot hold is refused with a message naming
// the character and where it stands; nothing is composed then.
Result<QByteArray> composeCrosswordFile(const CrosswordFileData& data);
