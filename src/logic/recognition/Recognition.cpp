// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/recognition/Recognition.h"

#include "logic/platform/Cp1251.h"
#include "logic/platform/MemTable.h"

namespace recognition {

namespace {

// Turns the numbered questions or answers typed in an editor into rows of a clue table, and
// gathers in an Outcome what the editor is to show. checkQuestions rebuilds the table, while
// checkAnswers fills rows that must already be there. Both drop the text before the first digit
// and give the rest to a ClueRun, whose storeItems passes one item after another to the chosen
// step and stops at the first failure. Offsets in the Outcome count within the run's own text, not
// the text passed in, so that text goes back as outcome.text with them.
const QString FailurePrefix =
    QStringLiteral("Сбой в распознании вопроса.\r\nПредположительный текст вопроса:\r\n");
const QString NoQuestions = QStringLiteral("Не обнаружено ни одного вопроса");
const QString NoSuchQuestion = QStringLiteral("Нет вопроса с номером .");
const QString NoAnswer = QStringLiteral("Нет ответа на вопрос с номером ");
const QString NoAnswerNumber = QStringLiteral("Текст ответов не содержит ни одного номера ответа.");

QString numberTooLarge(const QString& digits, const QString& item) {
    return QStringLiteral("Номер ответа ") + digits +
           QStringLiteral(" слишком велик: номер не может быть больше 2147483647.\r\n"
                          "Предположительный текст ответа:\r\n") +
           item;
}

} // namespace

MemTable* newClueTable(QObject* parent) {
    return new MemTable(columns::Number,
                        {{columns::Number, FieldType::Integer, 0},
                         {columns::Question, FieldType::String, QuestionSize},
                         {columns::Answer, FieldType::String, AnswerSize}},
                        parent);
}

MemTable* newPlacementTable(QObject* parent) {
    return new MemTable(columns::Number,
                        {{columns::Number, FieldType::Integer, 0},
                         {columns::X, FieldType::Integer, 0},
                         {columns::Y, FieldType::Integer, 0},
                         {columns::LWord, FieldType::Integer, 0}},
                        parent);
}

// The check reads s_, not s, which has been moved from by then; this relies on s_ being declared
// before fitsCodePage_. One scan of the whole text here spares the scan of each item when
// everything fits.
ClueRun::ClueRun(QString s, MemTable& table)
    : s_(std::move(s)), fitsCodePage_(!cp1251::firstUnencodable(s_)), table_(table) {}

// Runs before the item is judged, so an item that fails is highlighted too, and its highlight is
// the last one. storeItems relies on that to know how far the run came.
NumberWalk ClueRun::highlight(ItemSpan item) {
    NumberWalk walk = walkNumber(s_, item);
    outcome_.highlights.push_back({item.start, walk.highlightLength});
    return walk;
}

void ClueRun::noteCut(ItemSpan item, const StoredText& shaped, qsizetype kept) {
    // Nothing was cut when all characters were kept; going on would also index sources past the
    // last character.
    if (kept >= shaped.text.size())
        return;
    // sources gives, for a character of the shaped text, its offset inside the item, since shaping
    // may drop characters. With item.start 10, kept 50 and sources[50] equal to 57, the cut begins
    // at 67 of s_.
    qsizetype i = item.start + shaped.sources[std::size_t(kept)];
    // Blanks and line breaks at the cut's ends lose nothing worth showing.
    qsizetype end = item.limit;
    while (end > i && s_[end - 1].unicode() <= 0x20)
        --end;
    while (i < end && s_[i].unicode() <= 0x20)
        ++i;
    // A cut of nothing but blanks has shrunk to zero length and is not recorded.
    if (end > i)
        outcome_.cuts.push_back({i, end - i});
}

// True means refused: the message is already added, and the caller must cancel the row it has
// open. Only the stored text is tested, so a bad character beyond the cut does not refuse the
// item, though the message quotes the item's whole shaped text.
bool ClueRun::refuseUnencodable(const QString& stored, const QString& itemName, const QString& what,
                                const QString& item) {
    if (fitsCodePage_)
        return false;
    // A text that does not fit as a whole may still have its bad character in another item, so
    // this one gets its own check.
    const std::optional<qsizetype> bad = cp1251::firstUnencodable(stored);
    if (!bad)
        return false;
    outcome_.errors.append(itemName + QStringLiteral(" есть знак ") +
                           cp1251::describeCharacter(stored, *bad) +
                           QStringLiteral(", которого нет в кодировке Windows-1251. Удалите "
                                          "или замените его.\r\nТекст ") +
                           what + QStringLiteral(":\r\n") + item);
    return true;
}

bool ClueRun::RecognizeQuestion(ItemSpan item) {
    const NumberWalk walk = highlight(item);
    const StoredText shaped = storedQuestion(itemText(s_, item));
    const QString& text = shaped.text;
    const std::optional<qint32> number = numberValue(walk.digits);
    // The row is opened before the number is checked, so each failing path below has to cancel it
    // before returning.
    table_.append();
    if (!number) {
        table_.cancel();
        outcome_.errors.append(FailurePrefix + text);
        return false;
    }
    table_.setInteger(columns::Number, *number);
    table_.setString(columns::Question, text);
    table_.setString(columns::Answer, QString());
    // Read back from the table to get what the field really kept: both the code page check and the
    // cut depend on that, not on the full text.
    const QString stored = table_.asString(columns::Question);
    if (refuseUnencodable(stored, QStringLiteral("В вопросе с номером ") + walk.digits,
                          QStringLiteral("вопроса"), text)) {
        table_.cancel();
        return false;
    }
    table_.post();
    noteCut(item, shaped, stored.size());
    return true;
}

// Changes a row that already exists and never adds one. The number is checked and the row located
// before edit(), so those failures have nothing to cancel. When a number occurs twice, the later
// answer replaces the earlier one.
bool ClueRun::RecognizeAnswer(ItemSpan item) {
    const NumberWalk walk = highlight(item);
    const StoredText shaped = storedAnswer(itemText(s_, item));
    const QString& text = shaped.text;
    const std::optional<qint32> number = numberValue(walk.digits);
    if (!number) {
        // No value has two causes: no digits at all, or digits beyond the 32-bit range, such as
        // 2147483648.
        outcome_.errors.append(walk.digits.isEmpty() ? NoAnswerNumber
                                                     : numberTooLarge(walk.digits, text));
        return false;
    }
    if (!table_.locate(*number)) {
        outcome_.errors.append(NoSuchQuestion + walk.digits);
        return false;
    }
    table_.edit();
    table_.setString(columns::Answer, text);
    const QString stored = table_.asString(columns::Answer);
    if (refuseUnencodable(stored, QStringLiteral("В ответе с номером ") + walk.digits,
                          QStringLiteral("ответа"), text)) {
        table_.cancel();
        return false;
    }
    table_.post();
    // The spans are relative to the item, so they are shifted into s_: with item.start 20, a
    // comment from 8 to 15 becomes offset 28, length 7. A refused answer has returned before this
    // and reports no comments.
    for (const TextSpan& c : answerComments(itemText(s_, item)))
        outcome_.comments.push_back({item.start + c.begin, c.end - c.begin});
    noteCut(item, shaped, stored.size());
    return true;
}

// Walks from the first row to the first empty Answer, so the number it reports is the smallest
// only as long as the table is ordered by Number.
bool ClueRun::AllAnswered() {
    table_.first();
    while (!table_.eof() && !table_.asString(columns::Answer).isEmpty())
        table_.next();
    if (table_.eof())
        return true;
    outcome_.errors.append(NoAnswer + table_.asString(columns::Number));
    return false;
}

// Rows posted before the failing item stay in the table. With no items the loop does not run and
// the result is true.
bool ClueRun::storeItems(bool (ClueRun::*step)(ItemSpan)) {
    const std::vector<qsizetype> starts = findItemStarts(s_);
    bool stored = true;
    for (const ItemSpan& item : cutIntoItems(s_.size(), starts)) {
        stored = (this->*step)(item);
        if (!stored)
            break;
    }
    // Only the starts the run reached are shown.
    const qsizetype reached = outcome_.highlights.empty() ? -1 : outcome_.highlights.back().offset;
    // With highlights at 0 and 40 and a failure at 40, a doubtful start at 40 is kept and one at
    // 90 is dropped. Without highlights, reached is -1 and none passes.
    for (DoubtfulStart& d : doubtfulStarts(s_, starts)) {
        if (d.offset <= reached)
            outcome_.doubtful.push_back(std::move(d));
    }
    return stored;
}

// The table is emptied before the text is looked at, so a failed run leaves only the rows stored
// before the failure.
Outcome checkQuestions(const QString& editorText, MemTable& table) {
    table.emptyTable();
    const QString fromDigit = SkipToFirstDigit(enteredText(editorText));
    bool stored = true;
    Outcome outcome;
    if (!fromDigit.isEmpty()) {
        ClueRun run(trimControls(fromDigit), table);
        stored = run.storeItems(&ClueRun::RecognizeQuestion);
        outcome = std::move(run.outcome());
        outcome.text = run.text();
    } else {
        // An empty string is still a value: it clears the editor, whereas an unset text would
        // leave it as it is.
        outcome.text = QString();
    }
    outcome.valid = stored && !table.isEmpty();
    // A first question that fails leaves the table empty too, so this message then follows its
    // own.
    if (table.isEmpty())
        outcome.errors.append(NoQuestions);
    return outcome;
}

Outcome checkAnswers(const QString& editorText, MemTable& table, EmptyAnswers empty) {
    // Only a text with no characters at all passes here, with outcome.text unset. Blanks alone go
    // on to a run over whatever is left from the first digit.
    if (empty == EmptyAnswers::Accepted && editorText.isEmpty()) {
        Outcome none;
        none.valid = true;
        return none;
    }
    const QString fromDigit = SkipToFirstDigit(enteredText(editorText));
    // A text without a digit clears the editor and leaves valid false, without any message.
    if (empty == EmptyAnswers::Refused && fromDigit.isEmpty()) {
        Outcome none;
        none.text = QString();
        return none;
    }
    ClueRun run(trimControls(fromDigit), table);
    bool valid = run.storeItems(&ClueRun::RecognizeAnswer);
    // Checked only when all items were stored, so a failed item is not followed by a second
    // message about a missing answer.
    if (valid)
        valid = run.AllAnswered();
    Outcome outcome = std::move(run.outcome());
    outcome.text = run.text();
    outcome.valid = valid;
    return outcome;
}

} // namespace recognition
