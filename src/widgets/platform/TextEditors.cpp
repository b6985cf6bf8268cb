// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/TextEditors.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
// Gives two editors a text with CRLF line breaks, although QTextDocument holds each break as a
// single character. Text going in is reduced to single breaks and text coming out is expanded
// again, so an offset into text() counts a break as two while a document position counts it as
// one. TRichEdit converts between the two for selections and formatting, and reports textEdited
// only for text changes made outside its OwnChange scopes. OneLineValidator works apart from the
// documents and turns breaks into blanks.
bool isBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString toDocumentText(QString text) {
    // Pairs go first; replacing lone carriage returns first would turn each pair into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

QString crlf::textOf(const QTextDocument* document) {
    const QString raw = document->toRawText();
    QString out;
    out.reserve(raw.size() + raw.size() / 16);
    // The text between two breaks is copied at once.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (isBreak(raw[i])) {
            out += QStringView(raw).mid(kept, i - kept);
            out += u"\r\n";
            kept = i + 1;
        }
    }
    out += QStringView(raw).mid(kept);
    return out;
}

void crlf::setTextOf(QTextDocument* document, const QString& text) {
    document->setPlainText(toDocumentText(text));
}

int crlf::documentPosition(const QTextDocument* document, int offset) {
    const QString raw = document->toRawText();
    int position = 0;
    // For "ab", a break and "cd", offset 4 gives position 3, just before "c". Offset 3, inside the
    // CRLF pair, also gives 3. An offset past the end gives the end, a negative one the start.
    int seen = 0;
    while (position < raw.size() && seen < offset) {
        seen += isBreak(raw[position]) ? 2 : 1;
        ++position;
    }
    return position;
}

namespace {
// Marks the class's own changes of the document while it lives.
class OwnChange {
public:
    // A counter instead of a flag, so that the end of an inner scope does not unmark an outer one.
    explicit OwnChange(int& depth) : depth_(depth) { ++depth_; }
    ~OwnChange() { --depth_; }
    // A copy would decrement the counter a second time.
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

private:
    int& depth_;
};
} // namespace

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Without click focus a press on a scroll bar passes the editor by when Qt looks for the
    // widget to focus; a press into the text gives the focus in mousePressEvent instead.
    setFocusPolicy(Qt::TabFocus);
    connect(document(), &QTextDocument::contentsChanged, this, &TRichEdit::contentsChanged);
}

void TRichEdit::contentsChanged() {
    QString now = document()->toRawText();
    // The document signals changes of formatting as well, and those leave the raw text equal.
    if (now == seen_)
        return;
    // Updated for own changes too, so that the next edit by the user is compared with the current
    // text.
    seen_ = std::move(now);
    if (ownChange_ == 0)
        emit textEdited();
}

void TRichEdit::mousePressEvent(QMouseEvent* event) {
    // Entering first, so that the press then places the caret where it points.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    QTextEdit::mousePressEvent(event);
}

QString TRichEdit::text() const {
    return crlf::textOf(document());
}

void TRichEdit::setText(const QString& text) {
    // Held until the text is set, so that contentsChanged records it without emitting textEdited.
    OwnChange own(ownChange_);
    crlf::setTextOf(document(), text);
}

bool TRichEdit::isEmpty() const {
    return document()->isEmpty();
}

void TRichEdit::select(int offset, int length) {
    QTextCursor c(document());
    // Both ends are converted separately, because the length also counts each break in the
    // selection as two.
    const int start = crlf::documentPosition(document(), offset);
    const int end = crlf::documentPosition(document(), offset + length);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int TRichEdit::selectionStart() const {
    const QString raw = document()->toRawText();
    // The reverse of documentPosition: each break before the selection adds two to the offset.
    const int position = textCursor().selectionStart();
    int offset = 0;
    for (int i = 0; i < position && i < raw.size(); ++i)
        offset += isBreak(raw[i]) ? 2 : 1;
    return offset;
}

int TRichEdit::selectionLength() const {
    const QString selected = textCursor().selectedText();
    // selectedText has one separator for each break, so every separator is counted once more.
    return int(selected.size() + selected.count(QChar::ParagraphSeparator) +
               selected.count(QChar::LineSeparator));
}

namespace {
QTextCharFormat look(const QColor& colour, bool bold) {
    QTextCharFormat f;
    f.setForeground(colour);
    // The normal and false values are set explicitly, because a merge changes only the properties
    // present in the format and would leave an old italic or strike-out in place.
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    return f;
}
} // namespace

void TRichEdit::setSelectionLook(const QColor& colour, bool bold) {
    OwnChange own(ownChange_);
    textCursor().mergeCharFormat(look(colour, bold));
}

void TRichEdit::setRangeLooks(const std::vector<TextRange>& ranges, const QColor& colour,
                              bool bold) {
    if (ranges.empty())
        return;
    // The selection ends up on the last range of the list, not around all of them.
    const auto [start, end] = mergeIntoRanges(ranges, look(colour, bold));
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TRichEdit::strikeOutRanges(const std::vector<TextRange>& ranges, const QColor& colour) {
    // Weight, italic and underline are not set, so the merge keeps what the text had.
    QTextCharFormat f;
    f.setForeground(colour);
    f.setFontStrikeOut(true);
    mergeIntoRanges(ranges, f);
}

void TRichEdit::recolourRanges(const std::vector<TextRange>& ranges, const QColor& colour) {
    QTextCharFormat f;
    f.setForeground(colour);
    mergeIntoRanges(ranges, f);
}

std::pair<int, int> TRichEdit::mergeIntoRanges(const std::vector<TextRange>& ranges,
                                               const QTextCharFormat& format) {
    if (ranges.empty())
        return {0, 0};
    OwnChange own(ownChange_);
    const QString raw = document()->toRawText();
    // A document position and the text() offset it stands for, moved only forwards.
    struct Mark {
        qsizetype position = 0;
        qsizetype offset = 0;
    };
    const auto advance = [&raw](Mark& m, qsizetype offset) {
        while (m.position < raw.size() && m.offset < offset) {
            m.offset += isBreak(raw[m.position]) ? 2 : 1;
            ++m.position;
        }
    };
    QTextCursor c(document());
    // One edit block makes all the ranges a single undo step.
    c.beginEditBlock();
    Mark start;
    Mark end;
    for (const TextRange& r : ranges) {
        // Ranges in ascending order are served in one forward walk through the text. One that
        // starts before its predecessor sends the mark back to the beginning, so any order works
        // but costs more.
        if (r.offset < start.offset)
            start = Mark{};
        advance(start, r.offset);
        // The end is sought from the start of this range, not from the previous end, so
        // overlapping ranges come out right.
        end = start;
        advance(end, r.offset + r.length);
        // An empty range, or one wholly past the end of the text, has nothing to format.
        if (end.position > start.position) {
            c.setPosition(int(start.position));
            c.setPosition(int(end.position), QTextCursor::KeepAnchor);
            c.mergeCharFormat(format);
        }
    }
    c.endEditBlock();
    return {int(start.position), int(end.position)};
}

void TRichEdit::resetLook() {
    OwnChange own(ownChange_);
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(palette().color(QPalette::Text));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    c.mergeCharFormat(f);
    // Drops the selection of the whole document, which would otherwise be shown to the user.
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // Text typed afterwards looks neutral too.
    QTextCharFormat typing = currentCharFormat();
    typing.merge(f);
    setCurrentCharFormat(typing);
    ensureCursorVisible();
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    std::optional<QString> text = source->text();
    // The hook may change the text or refuse it by returning no value, in which case nothing is
    // inserted and the selection stays.
    if (incoming_)
        text = incoming_(*text);
    if (!text)
        return;
    QTextCursor c = textCursor();
    QTextCharFormat plain;
    // An explicit look keeps pasted text from taking on the colour or weight of the text around
    // the caret.
    plain.setForeground(palette().color(QPalette::Text));
    plain.setFontWeight(QFont::Normal);
    // Breaks are converted after the hook, so those it adds are covered too. With no OwnChange
    // here, a paste that alters the text emits textEdited.
    c.insertText(toDocumentText(*text), plain);
    setTextCursor(c);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString TMemo::text() const {
    return crlf::textOf(document());
}

void TMemo::setText(const QString& text) {
    crlf::setTextOf(document(), text);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (source->hasText())
        textCursor().insertText(toDocumentText(source->text()));
}

namespace {
bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || isBreak(c);
}
} // namespace

namespace {
// Every run of line breaks inside the text becomes one blank; breaks before the first other
// character go, and with `dropTrailing` those after the last one too.
QString joinLines(const QString& text, bool dropTrailing) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            out += text[i];
            continue;
        }
        // Takes the whole run, so that a CRLF pair or several empty lines give one blank:
        // "\na\r\n\nb\n" becomes "a b", with a final blank if `dropTrailing` is false.
        while (i + 1 < text.size() && isLineBreak(text[i + 1]))
            ++i;
        const bool leading = out.isEmpty();
        const bool trailing = i + 1 == text.size();
        if (!leading && !(trailing && dropTrailing))
            out += u' ';
    }
    return out;
}
} // namespace

QString OneLineValidator::oneLine(const QString& text) {
    return joinLines(text, true);
}

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    if (std::none_of(input.cbegin(), input.cend(), isLineBreak))
        return Acceptable;
    // The caret stays behind the same character; inside a run of breaks, behind its blank.
    const QString before = joinLines(input.left(position), false);
    const QString whole = oneLine(input);
    input = whole;
    // With the caret behind a final break, `before` is one longer than `whole`: "a\n" gives 2
    // against 1, and the minimum keeps the caret within the text.
    position = int(qMin(before.size(), whole.size()));
    return Acceptable;
}
