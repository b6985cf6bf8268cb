// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>

// The program's faces are named as the crossword makers know them; on systems without them
// font substitution picks metric-compatible faces (Liberation Sans for Arial). Sizes are in
// device-independent pixels.
namespace fonts {
QFont msSansSerif(int pixelSize, bool bold = false);
QFont arial(int pixelSize, bool bold = false);
void installSubstitutions();
} // namespace fonts
