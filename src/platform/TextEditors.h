#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <vector>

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
// text only, so no foreign colours, fonts or pictures arrive.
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
    // The neutral look: the whole text in the window-text colour and plain, caret at the start.
    void resetLook();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The multi-line memo: plain text, both scroll bars, no word wrap.
class TMemo final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};
