// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/recognition/OtherNumbering.h"

#include <QRegularExpression>

#include <array>

namespace recognition {

namespace {

// A number standing apart, its mark (captured), and a following character that is no digit
// (also across the blanks after the mark).
const QRegularExpression& pattern(NumberingStyle style) {
    // Built once, in the order of NumberingStyle, whose value is the index. Group 1 is the mark
    // alone, with the blanks before it but not those after. Dash and colon need text on the same
    // line, so "5 - 7" and "1:30" do not match; a parenthesis may also end its line.
    static const std::array<QRegularExpression, 3> patterns{
        QRegularExpression(QStringLiteral(R"((?<!\S)\d+(\))(?![ \t]*\d))")),
        QRegularExpression(QStringLiteral(R"((?<!\S)\d+([ \t]*[-–—])(?=[ \t]*[^\d\s]))")),
        QRegularExpression(QStringLiteral(R"((?<!\S)\d+([ \t]*:)(?=[ \t]*[^\d\s]))")),
    };
    return patterns[std::size_t(style)];
}

} // namespace

std::optional<OtherNumbering> otherNumbering(QStringView text) {
    const QString s = text.toString();
    // Only this check uses the trimmed text. The search below runs over the whole of it, so the
    // marks are positions in the text as given.
    if (!findItemStarts(trimControls(SkipToFirstDigit(s))).empty())
        return std::nullopt;
    qsizetype firstDigit = -1;
    for (qsizetype i = 0; i < s.size() && firstDigit < 0; ++i) {
        if (s[i] >= u'0' && s[i] <= u'9')
            firstDigit = i;
    }
    if (firstDigit < 0)
        return std::nullopt;
    std::optional<OtherNumbering> best;
    for (NumberingStyle style :
         {NumberingStyle::Parenthesis, NumberingStyle::Dash, NumberingStyle::Colon}) {
        OtherNumbering found{style, {}};
        bool holdsFirst = false;
        for (auto it = pattern(style).globalMatch(s); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The lookbehind has no width, so the match begins at the number's first digit.
            holdsFirst = holdsFirst || m.capturedStart(0) == firstDigit;
            found.marks.push_back({m.capturedStart(1), m.capturedEnd(1)});
        }
        // In «В 5 лет 7 - много» the only mark belongs to 7 while the first number is 5, so the
        // style is passed over.
        if (!holdsFirst && found.marks.size() < 2)
            continue;
        // On a tie the earlier style in the list stays.
        if (!best || found.marks.size() > best->marks.size())
            best = std::move(found);
    }
    return best;
}

QString withPointNumbering(const QString& text, const OtherNumbering& numbering) {
    QString out = text;
    // Replaced from the end, because a mark such as " -" shrinks to one character and would shift
    // the later ones: «1 - Кот» becomes «1. Кот». The text must be the one the marks were found
    // in.
    for (auto m = numbering.marks.rbegin(); m != numbering.marks.rend(); ++m)
        out.replace(m->begin, m->end - m->begin, u'.');
    return out;
}

QString styleExample(NumberingStyle style) {
    switch (style) {
    case NumberingStyle::Parenthesis:
        return QStringLiteral("«1)»");
    case NumberingStyle::Dash:
        return QStringLiteral("«1 -»");
    case NumberingStyle::Colon:
        return QStringLiteral("«1:»");
    }
    return {};
}

} // namespace recognition
