// Question and answer recognition over any text: the input, as UTF-8, is split at its first
// zero byte into the questions and the answers of one direction. Recognition must end without
// a fault, and every highlight it asks for must lie inside the editor's text.

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void checkHighlights(const recognition::Outcome& outcome, const QString& editorText) {
    const QString& text = outcome.text ? *outcome.text : editorText;
    for (const recognition::Highlight& h : outcome.highlights) {
        if (h.offset < 0 || h.length < 0 || h.offset + h.length > text.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString questions = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString answers = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));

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
