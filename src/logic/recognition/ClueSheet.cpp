// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/recognition/ClueSheet.h"

#include <QRegularExpression>
#include <QStringList>

namespace recognition {

namespace {

// Matches candidates only; sheetHeadings() decides which of them count. The first alternative is a
// direction with an optional «вопросы» or «ответы» before it, so «Ответы по горизонтали» is one
// match with kind and across set. The second is «ответ» or «ответы» alone, or with words such as
// «на кроссворд № 5». The outer lookarounds reject matches inside longer words, and only blanks
// may join the parts, so a phrase broken over two lines gives two matches.
const QRegularExpression& headingPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\p{L}\d]))"
                       R"((?:(?:(?<kind>вопросы|ответы)[ \t]+)?)"
                       R"((?:(?<across>по[ \t]+горизонтали|горизонтал[ьи]))"
                       R"(|(?<down>по[ \t]+вертикали|вертикал[ьи])))"
                       R"(|(?<answers>ответы?))"
                       R"((?:[ \t]+(?:на|к)[ \t]+кроссворд[а-яё]*(?:[ \t]*(?:№|N|#)?[ \t]*\d+)?)?))"
                       R"((?![\p{L}\d]))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

qsizetype skipBlanks(QStringView s, qsizetype p) {
    while (p < s.size() && isBlank(s[p]))
        ++p;
    return p;
}

bool atLineStart(QStringView s, qsizetype p) {
    while (p > 0 && isBlank(s[p - 1]))
        --p;
    return p == 0 || isLineBreak(s[p - 1]);
}

// Nothing but blanks and line breaks before, or the end of a sentence.
bool afterSentence(QStringView s, qsizetype p) {
    while (p > 0 && s[p - 1].unicode() <= 0x20)
        --p;
    if (p == 0)
        return true;
    static const QString ends = QStringLiteral(".!?…»\")");
    return ends.contains(s[p - 1]);
}

std::size_t editorIndex(bool answers, bool across) {
    const ClueEditor e = answers
                             ? (across ? ClueEditor::AnswersAcross : ClueEditor::AnswersDown)
                             : (across ? ClueEditor::QuestionsAcross : ClueEditor::QuestionsDown);
    return std::size_t(e);
}

bool isAnswerEditor(ClueEditor e) {
    return e == ClueEditor::AnswersAcross || e == ClueEditor::AnswersDown;
}

// Some item with text after its number: a title such as «Кроссворд № 11.» has none.
bool holdsAClue(QStringView text) {
    const std::vector<qsizetype> starts = findItemStarts(text);
    if (starts.empty())
        return false;
    for (const ItemSpan& item : cutIntoItems(text.size(), starts)) {
        const qsizetype from = item.start + walkNumber(text, item).highlightLength;
        for (qsizetype i = from; i < item.limit; ++i) {
            if (text[i].unicode() > 0x20)
                return true;
        }
    }
    return false;
}

} // namespace

std::vector<SheetHeading> sheetHeadings(QStringView text) {
    // All matches are collected first, because judging one needs the start of the next.
    std::vector<QRegularExpressionMatch> raw;
    for (auto it = headingPattern().globalMatch(text); it.hasNext();)
        raw.push_back(it.next());

    std::vector<SheetHeading> headings;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const QRegularExpressionMatch& m = raw[i];
        const qsizetype begin = m.capturedStart(0);
        qsizetype p = skipBlanks(text, m.capturedEnd(0));
        const bool colon = p < text.size() && text[p] == u':';
        const bool mark = p < text.size() && QStringView(u":.-–—").contains(text[p]);
        const qsizetype end = mark ? p + 1 : m.capturedEnd(0);
        if (mark)
            p = skipBlanks(text, p + 1);
        // The next match counts here even if it is itself rejected later.
        const bool nextHeading = i + 1 < raw.size() && raw[i + 1].capturedStart(0) == p;
        const bool followed = p == text.size() || isLineBreak(text[p]) ||
                              (text[p] >= u'0' && text[p] <= u'9') || nextHeading;
        // «По горизонтали:» cannot be read otherwise; «ответы:» may end a clue's words.
        const QString direction = m.captured(u"across") + m.captured(u"down");
        const bool phrase =
            direction.startsWith(u"по", Qt::CaseInsensitive) ||
            (m.hasCaptured(u"answers") && m.capturedLength(0) > m.capturedLength(u"answers"));
        // At the start of a line a colon or a fitting continuation is enough, so «Вертикаль
        // власти» is no heading. Inside a line a colon is required, together with an unmistakable
        // phrase or the end of a sentence before it: «1. Слон. По вертикали: 2. Кот» has a
        // heading, «найти ответы: да» has none.
        const bool valid = (atLineStart(text, begin) && (colon || followed)) ||
                           (colon && (phrase || afterSentence(text, begin)));
        if (!valid)
            continue;
        SheetHeading h;
        h.span = {begin, end};
        const QString kind = m.captured(u"kind").toLower();
        h.answers = m.hasCaptured(u"answers") || kind == u"ответы";
        h.questions = kind == u"вопросы";
        if (m.hasCaptured(u"across"))
            h.across = true;
        else if (m.hasCaptured(u"down"))
            h.across = false;
        headings.push_back(h);
    }
    return headings;
}

std::optional<SheetTexts> splitSheet(QStringView text, ClueEditor into) {
    const std::vector<SheetHeading> headings = sheetHeadings(text);
    if (headings.empty())
        return std::nullopt;
    std::array<QStringList, ClueEditorCount> parts;
    const auto add = [&](std::size_t editor, qsizetype begin, qsizetype end) {
        const QString part = trimControls(text.mid(begin, end - begin).toString());
        if (!part.isEmpty())
            parts[editor].append(part);
    };

    // Carries over from heading to heading: after «Ответы:» a plain «По вертикали:» still means
    // answers, until a heading says «вопросы». Until a heading names a kind, the editor given by
    // the caller decides. target() changes this, so it must run once per heading, in order.
    bool answers = isAnswerEditor(into);
    const auto target = [&answers](const SheetHeading& h, std::optional<std::size_t> current) {
        if (h.answers)
            answers = true;
        if (h.questions)
            answers = false;
        // Tests whether a direction was given, not which one; *h.across is the direction. Answers
        // without a direction go to the across editor.
        if (h.across)
            return std::optional<std::size_t>(editorIndex(answers, *h.across));
        return h.answers ? std::optional<std::size_t>(editorIndex(true, true)) : current;
    };

    std::optional<std::size_t> current;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        const SheetHeading& h = headings[i];
        current = target(h, current);
        // Text before the first heading belongs to the caller's editor, but only if it has a clue
        // in it, so a title above the sheet is dropped.
        if (i == 0 && holdsAClue(text.left(h.span.begin)))
            add(std::size_t(into), 0, h.span.begin);
        const qsizetype end = i + 1 < headings.size() ? headings[i + 1].span.begin : text.size();
        if (current)
            add(*current, h.span.end, end);
    }

    bool elsewhere = false;
    bool questions = false;
    for (std::size_t e = 0; e < ClueEditorCount; ++e) {
        elsewhere = elsewhere || (e != std::size_t(into) && !parts[e].isEmpty());
        questions = questions || (!isAnswerEditor(ClueEditor(e)) && !parts[e].isEmpty());
    }
    SheetTexts texts;
    for (std::size_t e = 0; e < ClueEditorCount; ++e) {
        // If no other editor received text, only the caller's is assigned. Otherwise both answer
        // editors are assigned, and the question editors too if either received text, with an
        // empty text where a part is missing. So pasting «Ответы: 1. Слон» into a question editor
        // assigns just the two answer editors.
        if (elsewhere ? questions || isAnswerEditor(ClueEditor(e)) : e == std::size_t(into))
            texts[e] = parts[e].join(QStringLiteral("\r\n"));
    }
    return texts;
}

} // namespace recognition
