// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/recognition/ClueText.h"

#include <QString>

#include <vector>

// Item starts that are more likely a number inside the item before them ("Ил-96.", "Ту154.",
// "в 1.5 раза") than the number of a clue of their own. Positions are 0-based indexes into the
// working text S.
namespace recognition {

struct DoubtfulStart {
    qsizetype offset = 0;      // the first digit
    qsizetype pointOffset = 0; // the point directly after the digits
    QString digits;            // the item's number text, as the walk reads it
    // A digit follows the point: a decimal fraction.
    bool decimal = false;
    // A little of the text before the start up to the end of the number's word, on one line:
    // how the user recognises the place.
    QString context;
    friend bool operator==(const DoubtfulStart&, const DoubtfulStart&) = default;
};

// The starts (never the first one) that stand glued to a word, directly or by a hyphen; that
// break the rising run of the numbers around them (96 after 5 and before 6) and are no part of
// the text's longest rising run of numbers; or whose item holds nothing but its number. A start
// whose point the next item's first digit follows directly is left alone: no clue text lies
// between them.
std::vector<DoubtfulStart> doubtfulStarts(QStringView s, const std::vector<qsizetype>& starts);

// The text with each doubtful number made part of the item before it, readable as before: the
// point of a decimal fraction becomes a comma, any other point after the number goes.
QString keepWhole(const QString& s, const std::vector<DoubtfulStart>& doubtful);

} // namespace recognition
