// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

// The text rules shared by question and answer recognition. Positions are 0-based indexes into
// the working text S (the editor's text, CR LF line breaks, trimmed).

// The text from its first ASCII digit on; empty when it holds no digit.
QString SkipToFirstDigit(const QString& text);

// The answer word in a stored answer: blanks, quotes ("), apostrophes, points and digits are
// dropped at both ends, everything else stays.
QString answerWord(const QString& answer);

// The length of the answer word.
int AnswerLength(const QString& answer);

namespace recognition {

// The text as the clue editors take it in, so that what the user sees is what is stored:
// invisible format characters (soft hyphens, zero-width characters, direction marks) go, every
// other kind of space (no-break, thin, tab) becomes a blank, the typographic hyphens and the
// minus sign become "-", and the rarer line breaks (vertical tab, form feed, next line) become
// CR LF.
QString enteredText(QStringView text);

// Removes from both ends every character whose code is 0x20 or below.
QString trimControls(const QString& text);

// Where items begin: at the first digit of every longest run of ASCII digits that is directly
// followed by a point. One pass; the list grows as needed.
std::vector<qsizetype> findItemStarts(QStringView s);

// One item of S: its text is [start, limit). The walk for its number may also look at the
// character at `limit` (the first digit of the next item); for the last item limit is the
// length of S.
struct ItemSpan {
    qsizetype start = 0;
    qsizetype limit = 0;
    friend bool operator==(const ItemSpan&, const ItemSpan&) = default;
};

// Cuts S at the item starts. Without any start the whole of S is one item. Text before the
// first start belongs to no item.
std::vector<ItemSpan> cutIntoItems(qsizetype length, const std::vector<qsizetype>& starts);

QStringView itemText(QStringView s, ItemSpan item);

// The walk over an item's leading digits and points: the digits make the number text, digits
// and points together the length of the highlight.
struct NumberWalk {
    QString digits;
    qsizetype highlightLength = 0;
    friend bool operator==(const NumberWalk&, const NumberWalk&) = default;
};
NumberWalk walkNumber(QStringView s, ItemSpan item);

// The value of a number text, or nothing when it is empty or exceeds 2147483647.
std::optional<qint32> numberValue(QStringView digits);

// A stretch [begin, end) of a text.
struct TextSpan {
    qsizetype begin = 0;
    qsizetype end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// An item's text as it goes into the clue table, with the place in the item of each of its
// characters.
struct StoredText {
    QString text;
    std::vector<qsizetype> sources;
};

// A question item as stored: a line break inside the item, where a clue wraps, becomes one
// blank (none when a blank stands beside it already, or a hyphen after a letter, as in
// "Санкт-⏎Петербург"); the line breaks among the blanks at the item's end go.
StoredText storedQuestion(QStringView item);

// The comments of an answer item: a stretch in round or square brackets that follows a letter
// of the answer, to its closing bracket, or to the item's last visible character when it is
// never closed.
std::vector<TextSpan> answerComments(QStringView item);

// An answer item as stored: as a question, without "!", "," and "?", and without its comments
// and the blanks directly before them.
StoredText storedAnswer(QStringView item);

} // namespace recognition
