// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>

// The program's faces are named as the crossword makers know them; on systems without them the
// fonts are those of the first metric-compatible family installed (Liberation Sans for Arial),
// and the substitutions name the same families for text that asks for the faces by name. Sizes
// are in device-independent pixels.
namespace fonts {
QFont msSansSerif(int pixelSize, bool bold = false);
QFont arial(int pixelSize, bool bold = false);
void installSubstitutions();
} // namespace fonts
