// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/recognition/DoubtfulStarts.h"

#include <algorithm>
#include <optional>

namespace recognition {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHyphen(QChar c) {
    return c == u'-' || c == QChar(0x2013) || c == QChar(0x2014);
}

// A letter directly before the digits, or a hyphen that follows a letter.
bool glued(QStringView s, qsizetype start) {
    if (start == 0)
        return false;
    const QChar before = s[start - 1];
    if (before.isLetter())
        return true;
    return isHyphen(before) && start >= 2 && s[start - 2].isLetter();
}

// Up to about `width` characters before the start (from a word's beginning, not before
// `floor`), through the end of the number's word; line breaks become blanks.
QString contextOf(QStringView s, qsizetype floor, qsizetype start, qsizetype point) {
    constexpr qsizetype width = 24;
    qsizetype from = std::max(floor, start - width);
    if (from > floor) {
        while (from < start && s[from - 1].unicode() > 0x20)
            ++from;
    }
    qsizetype to = point + 1;
    while (to < s.size() && s[to].unicode() > 0x20)
        ++to;
    QString text = s.mid(from, to - from).toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    if (from > floor)
        text.prepend(QChar(0x2026));
    return text;
}

// Which numbers make the text's run: a longest rising sequence of them, the one that ends
// lowest, so that a number far above its neighbours stays out of it. Patience sorting, so that
// even a text of a hundred thousand numbers costs little.
std::vector<bool> rising(const std::vector<std::optional<qint32>>& numbers) {
    const std::size_t n = numbers.size();
    // tails[l]: the item ending the lowest rising sequence of length l + 1 found so far.
    std::vector<std::size_t> tails;
    std::vector<std::size_t> before(n, n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!numbers[i])
            continue;
        const auto pos =
            std::lower_bound(tails.begin(), tails.end(), *numbers[i],
                             [&numbers](std::size_t t, qint32 v) { return *numbers[t] < v; });
        if (pos != tails.begin())
            before[i] = *(pos - 1);
        if (pos == tails.end())
            tails.push_back(i);
        else
            *pos = i;
    }
    std::vector<bool> inRun(n, false);
    for (std::size_t k = tails.empty() ? n : tails.back(); k < n; k = before[k])
        inRun[k] = true;
    return inRun;
}

} // namespace

std::vector<DoubtfulStart> doubtfulStarts(QStringView s, const std::vector<qsizetype>& starts) {
    const std::vector<ItemSpan> items = cutIntoItems(s.size(), starts);
    if (starts.size() < 2)
        return {};
    std::vector<std::optional<qint32>> numbers;
    numbers.reserve(items.size());
    for (const ItemSpan& item : items)
        numbers.push_back(numberValue(walkNumber(s, item).digits));

    const std::vector<bool> inRun = rising(numbers);

    std::vector<DoubtfulStart> doubtful;
    for (std::size_t k = 1; k < items.size(); ++k) {
        const ItemSpan item = items[k];
        qsizetype point = item.start;
        while (point < s.size() && isDigit(s[point]))
            ++point;
        const bool followedByStart = k + 1 < items.size() && items[k + 1].start == point + 1;
        if (followedByStart || !numbers[k])
            continue;
        // Between two neighbours that rise it does not fit, and the run goes without it.
        bool breaksRun = false;
        if (k + 1 < items.size() && numbers[k - 1] && numbers[k + 1] && !inRun[k]) {
            const qint32 before = *numbers[k - 1];
            const qint32 after = *numbers[k + 1];
            breaksRun = before < after && !(before < *numbers[k] && *numbers[k] < after);
        }
        const NumberWalk walk = walkNumber(s, item);
        const QStringView rest =
            s.mid(item.start + walk.highlightLength,
                  std::max<qsizetype>(0, item.limit - item.start - walk.highlightLength));
        const bool empty =
            std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.unicode() <= 0x20; });
        if (!glued(s, item.start) && !breaksRun && !empty)
            continue;
        DoubtfulStart d;
        d.offset = item.start;
        d.pointOffset = point;
        d.digits = walk.digits;
        d.decimal = point + 1 < s.size() && isDigit(s[point + 1]);
        d.context = contextOf(s, items[k - 1].start, item.start, point);
        doubtful.push_back(d);
    }
    return doubtful;
}

QString keepWhole(const QString& s, const std::vector<DoubtfulStart>& doubtful) {
    QString out = s;
    // From the end, so that the earlier points keep their places.
    for (auto d = doubtful.rbegin(); d != doubtful.rend(); ++d) {
        if (d->pointOffset >= out.size() || out[d->pointOffset] != u'.')
            continue;
        if (d->decimal)
            out[d->pointOffset] = u',';
        else
            out.remove(d->pointOffset, 1);
    }
    return out;
}

} // namespace recognition
