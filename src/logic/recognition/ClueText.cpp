#include "logic/recognition/ClueText.h"

#include <algorithm>
#include <limits>

namespace {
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
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(value);
}

QString withoutCharacters(QStringView text, QStringView drop) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (QChar c : text) {
        bool keep = true;
        for (QChar d : drop)
            keep = keep && c != d;
        if (keep)
            *to++ = c;
    }
    out.truncate(to - out.constData());
    return out;
}

} // namespace recognition
