/*
 * Lets callers count an editor's text with two-character CR LF breaks although Qt stores a single
 * separator for each. Text going in has its breaks reduced to LF, and text coming out has each
 * separator widened again. Offsets and selection lengths follow the same two-for-one count, so
 * they agree with text(). Pasted text takes the same way in and arrives without its formatting.
 */
#include "platform/TextEditors.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
bool isBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString toDocumentText(QString text) {
    // CR LF goes first; replacing lone CRs before it would turn each pair into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

QString crlf::textOf(const QTextDocument* document) {
    // The raw text keeps no-break spaces, which toPlainText would change into ordinary ones.
    const QString raw = document->toRawText();
    QString out;
    out.reserve(raw.size() + raw.size() / 16);
    for (QChar c : raw) {
        if (isBreak(c))
            out += QStringLiteral("\r\n");
        else
            out += c;
    }
    return out;
}

void crlf::setTextOf(QTextDocument* document, const QString& text) {
    document->setPlainText(toDocumentText(text));
}

// Walks the raw text until enough characters are counted. In "a", break, "b", offset 3 gives
// position 2, the "b"; offset 2, between CR and LF, also gives 2, past the break. A negative
// offset gives 0, one beyond the end gives the end.
int crlf::documentPosition(const QTextDocument* document, int offset) {
    const QString raw = document->toRawText();
    int position = 0;
    int seen = 0;
    while (position < raw.size() && seen < offset) {
        seen += isBreak(raw[position]) ? 2 : 1;
        ++position;
    }
    return position;
}

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
}

QString TRichEdit::text() const {
    return crlf::textOf(document());
}

void TRichEdit::setText(const QString& text) {
    crlf::setTextOf(document(), text);
}

bool TRichEdit::isEmpty() const {
    return document()->isEmpty();
}

void TRichEdit::select(int offset, int length) {
    QTextCursor c(document());
    // Both ends are converted separately, because the length may span breaks that count double.
    const int start = crlf::documentPosition(document(), offset);
    const int end = crlf::documentPosition(document(), offset + length);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int TRichEdit::selectionStart() const {
    const QString raw = document()->toRawText();
    // The lower end of the selection, whichever way it was dragged; the loop is the reverse of
    // documentPosition.
    const int position = textCursor().selectionStart();
    int offset = 0;
    for (int i = 0; i < position && i < raw.size(); ++i)
        offset += isBreak(raw[i]) ? 2 : 1;
    return offset;
}

int TRichEdit::selectionLength() const {
    const QString selected = textCursor().selectedText();
    // Each separator is already counted once in size(), so one more makes it two: "ab", break, "c"
    // gives 4 + 1 = 5.
    return int(selected.size() + selected.count(QChar::ParagraphSeparator) +
               selected.count(QChar::LineSeparator));
}

void TRichEdit::setSelectionLook(const QColor& colour, bool bold) {
    QTextCharFormat f;
    f.setForeground(colour);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    // Merging changes just the properties set above and leaves others, such as the font family,
    // alone.
    textCursor().mergeCharFormat(f);
}

void TRichEdit::resetLook() {
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(palette().color(QPalette::Text));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    c.mergeCharFormat(f);
    // Drops the whole-text selection, which setTextCursor would otherwise show to the user.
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
    QTextCursor c = textCursor();
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    plain.setFontWeight(QFont::Normal);
    // Replaces any selection; the explicit format keeps the paste from taking on the colour or
    // bold at the caret.
    c.insertText(toDocumentText(source->text()), plain);
    setTextCursor(c);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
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
