// SPDX-License-Identifier: GPL-2.0-or-later
// Question and answer recognition over any text: the input, as UTF-8, is split at its first
// zero byte into the questions and the answers of one direction. Recognition must end without
// a fault, and every highlight, cut and comment it asks for must lie inside the editor's text.
// The questions also go through the sheet's headings, the other numbering and the keeping of
// doubtful numbers inside their clues.

#include "logic/platform/MemTable.h"
#include "logic/recognition/ClueSheet.h"
#include "logic/recognition/OtherNumbering.h"
#include "logic/recognition/Recognition.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void checkHighlights(const recognition::Outcome& outcome, const QString& editorText) {
    const QString& text = outcome.text ? *outcome.text : editorText;
    for (const auto* ranges : {&outcome.highlights, &outcome.cuts, &outcome.comments}) {
        for (const recognition::Highlight& h : *ranges) {
            if (h.offset < 0 || h.length < 0 || h.offset + h.length > text.size())
                std::abort();
        }
    }
    for (const recognition::DoubtfulStart& d : outcome.doubtful) {
        if (d.pointOffset >= text.size() || text[d.pointOffset] != u'.')
            std::abort();
    }
}

// What the clue pages do with a pasted text before and after recognising it.
void throughThePages(const QString& pasted) {
    const std::optional<recognition::SheetTexts> sheet = recognition::splitSheet(
        recognition::enteredText(pasted), recognition::ClueEditor::QuestionsAcross);
    const QString text = sheet && (*sheet)[0] ? *(*sheet)[0] : pasted;
    QString numbered = recognition::enteredText(text);
    if (const auto other = recognition::otherNumbering(numbered))
        numbered = recognition::withPointNumbering(numbered, *other);
    std::unique_ptr<MemTable> table(recognition::newClueTable(nullptr));
    const recognition::Outcome q = recognition::checkQuestions(numbered, *table);
    checkHighlights(q, numbered);
    if (q.doubtful.empty() || !q.text)
        return;
    const QString whole = recognition::keepWhole(*q.text, q.doubtful);
    checkHighlights(recognition::checkQuestions(whole, *table), whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString questions = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString answers = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

    throughThePages(questions);
    std::unique_ptr<MemTable> table(recognition::newClueTable(nullptr));
    const recognition::Outcome q = recognition::checkQuestions(questions, *table);
    checkHighlights(q, questions);
    if (!q.valid)
        return 0;
    const recognition::Outcome a =
        recognition::checkAnswers(answers, *table, recognition::EmptyAnswers::Accepted);
    checkHighlights(a, answers);
    return 0;
}
