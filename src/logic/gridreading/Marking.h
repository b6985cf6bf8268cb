// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"

#include <QImage>
#include <QList>

#include <functional>

// "Разметить" as one pure step, from the picture to the plan of its words: read the grid, offer
// the cut when the grid does not fill the picture, check that the grid cut out fills its own
// picture, and plan the clues with the numbers printed in the cells. The field window only asks
// the question, shows the picture and applies the plan; the tests walk the very same path.

enum class MarkingRefusal {
    None,
    CutDeclined, // the cut was offered and declined: the words are left to the clicks
    Reading,     // the reading cannot be used: `reading.error` says why
    CutFailed,   // the grid cut out still does not fill its picture
};

struct Marking {
    MarkingRefusal refusal = MarkingRefusal::Reading;
    QImage picture;      // the picture read last: the one given, or the grid cut out of it
    bool cut = false;    // the grid was cut out of the picture given: show `picture`
    GridReading reading; // what was read from `picture`
    GridCounts counts;   // the grid's cells, when not refused
    WordPlan plan;       // when not refused
    // The reading may leave a few cells unclear (`reading.uncertain`, at most a handful): the
    // plan then places only the words that are the same whatever they are.
    bool refused() const { return refusal != MarkingRefusal::None; }
};

// `acceptCut` is asked, given the reading of the picture as it is, whether the grid may be cut
// out of it; only when a grid was found that does not fill the picture (cutOffered).
Marking markPicture(const QImage& picture, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut);

// markPicture from `reading`, the reading of the picture as it is (readGrid): so a window can
// read in the background, ask about the cut on its own thread and then go on in the background.
Marking markReading(const QImage& picture, GridReading reading, const QList<ClueEntry>& across,
                    const QList<ClueEntry>& down,
                    const std::function<bool(const GridReading&)>& acceptCut);

// The plan step of markPicture for a reading it did not refuse, for other clue lists.
WordPlan planMarked(const QImage& picture, const GridReading& reading,
                    const QList<ClueEntry>& across, const QList<ClueEntry>& down);
