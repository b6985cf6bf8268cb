// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <optional>

// Windows-1251, the code page of the crossword file. Every text that can reach the file is
// checked against it, so that nothing is replaced silently when the file is written.
namespace cp1251 {

// Index of the first character of `text` that Windows-1251 does not hold, or nothing when all
// fit. A surrogate pair is one character, found at its first half. Throws AppError when the
// system offers no Windows-1251 encoder.
std::optional<qsizetype> firstUnencodable(QStringView text);

// The character at `index` for a message: its code and the character itself, "U+00E9 «é»".
QString describeCharacter(QStringView text, qsizetype index);

} // namespace cp1251
