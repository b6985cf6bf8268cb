// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTextCharFormat;
class QTextDocument;

// The editors' text as the program's algorithms see it: line breaks are CR LF, two characters,
// whatever the editor stores inside.
namespace crlf {
QString textOf(const QTextDocument* document);
// Sets a text whose line breaks may be CR LF, LF or CR.
void setTextOf(QTextDocument* document, const QString& text);
// The document position of an offset into textOf(document).
int documentPosition(const QTextDocument* document, int offset);
} // namespace crlf

// A range of an editor's text(): offset and length, both counted with CR LF line breaks.
struct TextRange {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The rich edit of the clue pages: per-character colour and style, and pasting inserts plain
// text only, so no foreign colours, fonts or pictures arrive. Tab and Shift+Tab move to the
// neighbouring controls. The editor takes the focus by a press into its text only: a press on
// its scroll bar or a turn of the wheel scrolls without entering it.
class TRichEdit final : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // True when the editor holds no character at all (blanks and line breaks are characters).
    bool isEmpty() const;

    // Selects `length` characters from `offset`, both counted in text().
    void select(int offset, int length);
    int selectionStart() const;
    int selectionLength() const;
    // Gives the selection a colour and the bold or the plain style.
    void setSelectionLook(const QColor& colour, bool bold);
    // Gives every range the colour and the bold or plain style and selects the last range.
    // Ranges come in ascending order of offset (they may overlap); one pass over the text
    // serves them all, so that thousands of ranges cost no more than a walk through the text.
    void setRangeLooks(const std::vector<TextRange>& ranges, const QColor& colour, bool bold);
    // Gives every range the colour and the struck-out style; the selection stays as it is.
    void strikeOutRanges(const std::vector<TextRange>& ranges, const QColor& colour);
    // Gives every range the colour alone; the selection stays as it is.
    void recolourRanges(const std::vector<TextRange>& ranges, const QColor& colour);
    // The neutral look: the whole text in the window-text colour and plain, caret at the start.
    void resetLook();

    // Text that comes in by pasting or dropping passes through the filter first: what it
    // returns is inserted, and nothing means that the text was taken care of otherwise.
    using IncomingFilter = std::function<std::optional<QString>(const QString&)>;
    void setIncomingFilter(IncomingFilter filter) { incoming_ = std::move(filter); }

signals:
    // The text changed by any way but this class's own setters: typing, pasting, dropping,
    // undo and redo, an input method or an assistive tool. Changes of the look alone do not
    // count.
    void textEdited();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void contentsChanged();
    // Merges `format` into every range; returns the document positions of the last range.
    std::pair<int, int> mergeIntoRanges(const std::vector<TextRange>& ranges,
                                        const QTextCharFormat& format);

    // The raw text as last seen, to tell a change of the text from a change of its look.
    QString seen_;
    // Above zero while this class itself changes the document.
    int ownChange_ = 0;
    IncomingFilter incoming_;
};

// The multi-line memo: plain text, both scroll bars, no word wrap; Tab and Shift+Tab move to the
// neighbouring controls.
class TMemo final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

// Keeps a single-line edit to one line: every run of line breaks (CR, LF, U+2028, U+2029) that
// enters it, by pasting, dropping or any other way, becomes one blank; breaks at the start or the
// end of the text (a copied line brings its own) are dropped.
class OneLineValidator final : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
    // The text as one line: every inner run of line breaks replaced by one blank, those at the
    // start and the end dropped.
    static QString oneLine(const QString& text);
};
