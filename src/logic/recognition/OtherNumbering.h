// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/recognition/ClueText.h"

#include <QString>

#include <optional>
#include <vector>

// Clue texts numbered in another style than the wizard's "1.": "1) Текст", "1 - Текст",
// "1: Текст", and their conversion.
namespace recognition {

enum class NumberingStyle { Parenthesis, Dash, Colon };

struct OtherNumbering {
    NumberingStyle style = NumberingStyle::Parenthesis;
    // What follows each number up to its text (")", " -", ":"): each becomes a point.
    std::vector<TextSpan> marks;
    friend bool operator==(const OtherNumbering&, const OtherNumbering&) = default;
};

// The numbering of a text that holds no item start of the wizard's form but starts of one other
// style: numbers standing apart (at the text's or a line's beginning, or after a blank), each
// followed by the style's mark and then by text that is no digit. The text's first number must
// be one of them, or there must be at least two; a style with more starts wins. Nothing when the
// text has starts of the wizard's form, or none of another.
std::optional<OtherNumbering> otherNumbering(QStringView text);

// The text with every mark of the numbering replaced by a point.
QString withPointNumbering(const QString& text, const OtherNumbering& numbering);

// How the style looks, for the question that offers the conversion: «1)», «1 -», «1:».
QString styleExample(NumberingStyle style);

} // namespace recognition
