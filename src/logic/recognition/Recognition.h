// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/recognition/ClueText.h"
#include "logic/recognition/Columns.h"
#include "logic/recognition/DoubtfulStarts.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class MemTable;
class QObject;

// Question and answer recognition over plain text: what a run stores in the clue table, what
// the editor holds afterwards, which numbers it highlights and which messages it shows. The
// form applies the outcome to its widgets.
namespace recognition {

constexpr int QuestionSize = 100;
constexpr int AnswerSize = 50;

// A fresh clue table (Number, Question, Answer) and placement table (Number, X, Y, LWord).
MemTable* newClueTable(QObject* parent);
MemTable* newPlacementTable(QObject* parent);

// A range of the editor's text (CR LF line breaks) to show bold and blue.
struct Highlight {
    qsizetype offset = 0;
    qsizetype length = 0;
    friend bool operator==(const Highlight&, const Highlight&) = default;
};

struct Outcome {
    // The editor's text afterwards; nothing when the run leaves the editor untouched.
    std::optional<QString> text;
    // In the order they were made; the last one is the editor's selection afterwards.
    std::vector<Highlight> highlights;
    // The ends of stored items that do not reach the clue table, because the item is longer
    // than its field: from the first character beyond the cut to the item's end, without
    // blanks and line breaks at either end.
    std::vector<Highlight> cuts;
    // The comments after answers, in round or square brackets: not stored either.
    std::vector<Highlight> comments;
    // The highlighted starts that may be numbers inside the item before them.
    std::vector<DoubtfulStart> doubtful;
    // Error boxes, in the order they are shown.
    QStringList errors;
    // The page flag.
    bool valid = false;
};

// The working state of one run over the working text S.
class ClueRun {
public:
    ClueRun(QString s, MemTable& table);

    const QString& text() const { return s_; }
    Outcome& outcome() { return outcome_; }

    // Stores the question item: highlights its number and appends its row. False (with a
    // message) when the item cannot be stored; the run then stops.
    bool RecognizeQuestion(ItemSpan item);
    // Stores the answer item as the Answer of the clue with its number.
    bool RecognizeAnswer(ItemSpan item);
    // Every clue has a non-empty Answer; otherwise reports the smallest number without one.
    bool AllAnswered();

    // Cuts S into items and stores them with `step` until one fails. True when all were stored.
    bool storeItems(bool (ClueRun::*step)(ItemSpan));

private:
    // The number text and the highlight of an item.
    NumberWalk highlight(ItemSpan item);
    // Records the part of the item beyond the `kept` characters of its stored text, if any is
    // left.
    void noteCut(ItemSpan item, const StoredText& shaped, qsizetype kept);
    // Refuses a text holding a character that the crossword file cannot hold.
    bool refuseUnencodable(const QString& stored, const QString& itemName, const QString& what,
                           const QString& item);

    QString s_;
    // Whether the whole of S fits Windows-1251, so that items need no check of their own.
    bool fitsCodePage_;
    MemTable& table_;
    Outcome outcome_;
};

// Question recognition of one direction: the table is rebuilt from the editor's text, taken in
// as the editors take it (enteredText).
Outcome checkQuestions(const QString& editorText, MemTable& table);

// How an empty answer text is taken: across it means "no answers" and passes; down it keeps
// the page.
enum class EmptyAnswers { Accepted, Refused };

// Answer recognition of one direction: fills Answer of the table's rows.
Outcome checkAnswers(const QString& editorText, MemTable& table, EmptyAnswers empty);

} // namespace recognition
