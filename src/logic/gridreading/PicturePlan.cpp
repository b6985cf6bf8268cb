// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/PicturePlan.h"

#include "logic/gridreading/PrintedNumbers.h"

WordPlan planFromPicture(const QImage& image, const GridReading& reading,
                         const QList<ClueEntry>& across, const QList<ClueEntry>& down) {
    // With no geometry, or cells under 14 pixels, readPrintedNumbers gives back its default result
    // and planning still runs.
    return planWords(reading.cells, across, down, readPrintedNumbers(image, reading).forPlan());
}
