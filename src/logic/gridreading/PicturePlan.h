// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"

#include <QList>

class QImage;

// "Разметить" from a grid read to its plan: the numbers printed in the cells of `reading`,
// read from `image` (the picture the reading was made from), and the plan of the clues on the
// grid's words that agrees with them. A picture that prints no numbers is planned on its grid
// alone. `reading` must be a reading without error.
WordPlan planFromPicture(const QImage& image, const GridReading& reading,
                         const QList<ClueEntry>& across, const QList<ClueEntry>& down);
