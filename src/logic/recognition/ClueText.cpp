// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/recognition/ClueText.h"

#include <algorithm>
#include <limits>

namespace {
// Turns the text of a clue editor into numbered items and gives each the form in which it is
// stored. The text is first normalised, then divided at its item starts; from there an item's
// number is read and its question or answer shaped for the table. No state is shared: starts and
// spans are indexes into exactly the text they were found in, so a changed text needs them found
// again. Digits are ASCII only, unlike those of QChar::isDigit, and the arithmetic in numberValue
// relies on that.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

QString SkipToFirstDigit(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDigit(text[i]))
            return text.mid(i);
    }
    return {};
}

QString answerWord(const QString& answer) {
    const auto dropped = [](QChar c) {
        return c == u' ' || c == u'"' || c == u'\'' || c == u'.' || isDigit(c);
    };
    qsizetype begin = 0;
    qsizetype end = answer.size();
    // Digits go at both ends, not only a leading number: «12. Ил-96» loses "12. " in front and
    // "96" behind and leaves «Ил-», three characters long. An answer made only of dropped
    // characters gives an empty word, since begin then meets end.
    while (begin < end && dropped(answer[begin]))
        ++begin;
    while (end > begin && dropped(answer[end - 1]))
        --end;
    return answer.mid(begin, end - begin);
}

int AnswerLength(const QString& answer) {
    return int(answerWord(answer).size());
}

namespace recognition {

namespace {
bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
} // namespace

QString enteredText(QStringView text) {
    QString out;
    out.reserve(text.size());
    // Characters kept as they are are copied in runs: a clue text is almost all of them.
    qsizetype kept = 0;
    // Copies the run since the last replacement, then the substitute, and moves kept past the
    // replaced characters. Calls must come with rising, non-overlapping positions.
    const auto replace = [&](qsizetype i, qsizetype width, QStringView by) {
        out += text.mid(kept, i - kept);
        out += by;
        kept = i + width;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c >= u' ' && c < 0x7f)
            continue;
        qsizetype width = 1;
        // Some format characters lie above U+FFFF and take two code units. The pair is joined
        // first, because half of it would be classed as a surrogate and stay in the text.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (c == u'\t' || (c != u' ' && QChar::category(c) == QChar::Separator_Space))
            replace(i, width, u" ");
        else if (c == u'\v' || c == u'\f' || c == 0x85)
            replace(i, width, u"\r\n");
        else if (c == 0x2010 || c == 0x2011 || c == 0x2212)
            replace(i, width, u"-");
        else if (QChar::category(c) == QChar::Other_Format)
            replace(i, width, {});
        i += width - 1;
    }
    out += text.mid(kept);
    return out;
}

QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

std::vector<qsizetype> findItemStarts(QStringView s) {
    std::vector<qsizetype> starts;
    bool inRun = false;
    // A run's start is recorded at its first digit and taken back unless a point ends the run. In
    // «5. Ил-96. 12 б» the starts 0 and 6 stay, while the 10 pushed for "12" is popped at the
    // blank.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inRun && c == u'.') {
            inRun = false; // the run is followed by its point: its start stays
        } else if (inRun && !isDigit(c)) {
            inRun = false;
            starts.pop_back();
        }
        if (!inRun && isDigit(c)) {
            starts.push_back(i);
            inRun = true;
        }
    }
    // A run that reaches the end of the text has no point after it.
    if (inRun)
        starts.pop_back();
    return starts;
}

std::vector<ItemSpan> cutIntoItems(qsizetype length, const std::vector<qsizetype>& starts) {
    if (starts.empty())
        return {ItemSpan{0, length}};
    std::vector<ItemSpan> items;
    items.reserve(starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k)
        items.push_back({starts[k], k + 1 < starts.size() ? starts[k + 1] : length});
    return items;
}

QStringView itemText(QStringView s, ItemSpan item) {
    return s.mid(item.start, item.limit - item.start);
}

NumberWalk walkNumber(QStringView s, ItemSpan item) {
    NumberWalk walk;
    // The character at the limit is included, so adjoining numbers run together: in «1.2. Текст»
    // the first item is [0, 2), yet its digits are "12" and its highlight length is 3. Callers
    // must allow for a highlight longer than the item.
    const qsizetype end = std::min(item.limit + 1, s.size());
    for (qsizetype i = item.start; i < end; ++i) {
        const QChar c = s[i];
        if (isDigit(c))
            walk.digits += c;
        else if (c != u'.')
            break;
        ++walk.highlightLength;
    }
    return walk;
}

std::optional<qint32> numberValue(QStringView digits) {
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after every digit, so value is at most 2147483647 before the next multiplication
        // and qint64 cannot overflow, however long the digit string is.
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(value);
}

namespace {

// The item's text from which the characters in `dropped` and the stretches in `skipped` go,
// and a line break inside it becomes a blank where none stands beside it.
StoredText shaped(QStringView item, QStringView dropped, const std::vector<TextSpan>& skipped) {
    qsizetype contentEnd = item.size();
    while (contentEnd > 0 && item[contentEnd - 1].unicode() <= 0x20)
        --contentEnd;
    StoredText out;
    // Written in place: the text never grows longer than the item.
    out.text.resize(item.size());
    // This pointer holds only while out.text keeps its size, so the text is truncated after the
    // loop and not before.
    QChar* const text = out.text.data();
    qsizetype n = 0;
    out.sources.reserve(std::size_t(item.size()));
    const auto put = [&out, text, &n](QChar c, qsizetype source) {
        text[n++] = c;
        out.sources.push_back(source);
    };
    // The iterator only moves forward, so the skipped stretches must be sorted and must not
    // overlap.
    auto skip = skipped.cbegin();
    for (qsizetype i = 0; i < item.size(); ++i) {
        while (skip != skipped.cend() && skip->end <= i)
            ++skip;
        if (skip != skipped.cend() && skip->begin <= i) {
            // One less than the end, because the loop's own increment follows.
            i = skip->end - 1;
            continue;
        }
        const QChar c = item[i];
        if (isLineBreak(c)) {
            qsizetype j = i;
            while (j < item.size() && isLineBreak(item[j]))
                ++j;
            // Looks at what was written, not at the item, so a blank that went with a skipped
            // comment does not count.
            const bool blankBefore = n > 0 && isBlank(text[n - 1]);
            const bool blankAfter = j < item.size() && isBlank(item[j]);
            // "Санкт-⏎Петербург" wraps at its own hyphen.
            const bool hyphenBefore = n >= 2 && text[n - 1] == u'-' && text[n - 2].isLetter();
            // Breaks at or after contentEnd leave nothing. The new blank takes the position of the
            // first break character as its source: in «Город⏎на Неве» that is 5.
            if (i < contentEnd && !blankBefore && !blankAfter && !hyphenBefore)
                put(u' ', i);
            i = j - 1;
            continue;
        }
        if (!dropped.contains(c))
            put(c, i);
    }
    out.text.truncate(n);
    return out;
}

bool isOpening(QChar c) {
    return c == u'(' || c == u'[';
}
bool isClosing(QChar c) {
    return c == u')' || c == u']';
}

} // namespace

StoredText storedQuestion(QStringView item) {
    return shaped(item, {}, {});
}

std::vector<TextSpan> answerComments(QStringView item) {
    qsizetype contentEnd = item.size();
    while (contentEnd > 0 && item[contentEnd - 1].unicode() <= 0x20)
        --contentEnd;
    std::vector<TextSpan> comments;
    bool seenLetter = false;
    for (qsizetype i = 0; i < contentEnd; ++i) {
        const QChar c = item[i];
        if (c.isLetter()) {
            seenLetter = true;
            continue;
        }
        // Brackets before the first letter are part of the answer, not a comment.
        if (!seenLetter || !isOpening(c))
            continue;
        // Brackets inside the comment pair up; an unclosed one runs to the item's end.
        QString open;
        qsizetype end = i;
        for (; end < contentEnd; ++end) {
            if (isOpening(item[end])) {
                // Holds the closing brackets still expected, innermost last. A closing bracket
                // that does not match the last one is passed over, so «(а] б)» ends at the round
                // bracket.
                open += item[end] == u'(' ? u')' : u']';
            } else if (isClosing(item[end]) && !open.isEmpty() && open.back() == item[end]) {
                open.chop(1);
                if (open.isEmpty())
                    break;
            }
        }
        // Takes in the closing bracket when one was found; for an unclosed comment end is already
        // contentEnd and stays there.
        end = std::min(end + 1, contentEnd);
        comments.push_back({i, end});
        i = end - 1;
    }
    return comments;
}

StoredText storedAnswer(QStringView item) {
    std::vector<TextSpan> skipped = answerComments(item);
    for (TextSpan& s : skipped) {
        // In «5. Шум (звук)» the span [7, 13) grows to [6, 13), which leaves «5. Шум» without a
        // trailing blank. It cannot reach into an earlier comment, because that one ends with a
        // bracket.
        while (s.begin > 0 && isBlank(item[s.begin - 1]))
            --s.begin;
    }
    return shaped(item, u"!,?", skipped);
}

} // namespace recognition
