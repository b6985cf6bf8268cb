// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The worked examples of question and answer recognition, shared by the tests of the pure
// recognition and by the tests that run them through the real main window.

#include "logic/recognition/Recognition.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace examples {

// A highlight as the offset in the editor's text afterwards and the characters it covers.
struct Marked {
    // Counted in UTF-16 units, with a line break taking two places, CR and LF. In the first
    // question example the second item starts at 20, its 17 characters end at 37, and the break
    // moves the "3." to 39.
    qsizetype offset;
    // Its size becomes the length of the highlight. The answer tests also compare it with the
    // slice of the resulting text at offset, so a miscounted offset shows up as wrong characters
    // and not just as a wrong number.
    QString text;
};

using Rows = std::vector<std::pair<qint32, QString>>; // in table order

// One input with the results expected from it. The examples fill the fields by position, so adding
// or moving a field means changing the initializers in questionExamples() as well.
struct QuestionExample {
    // PrintTo writes this and nothing else, so it has to tell one example from another.
    const char* name;
    // The text before recognition, with CR LF between lines. A heading, trailing blanks and
    // invisible characters may still be in it.
    QString editor;
    // Starts at the first digit of the input, even when that digit begins no item: "Кроссворд 2008
    // года. 1.Река" keeps "2008 года. " in front. Trailing blanks and breaks are gone, and a text
    // without a digit becomes empty.
    QString editorAfter;
    // Sorted by number, with equal numbers in the order of the text: "3.Река 3.Озеро 1.Нил" gives
    // 1, 3, 3 with Река before Озеро. After a failure the rows stored before it remain, so this
    // can be non-empty while valid is false.
    Rows rows; // Number and Question
    // In text order, with offsets into editorAfter and not into editor. Ranges may overlap: in
    // "1.2.Река" the first covers "1.2" and the second "2.", sharing the digit 2. A failing item
    // still has its number marked, while the items after it have none.
    std::vector<Marked> marked;
    // In the order they are reported. When the very first item fails, its own message is followed
    // by NoQuestions, because nothing was stored; when a later item fails, its message stands
    // alone.
    QStringList errors;
    // In the question examples this is false exactly where errors is not empty. The answer
    // examples do not keep that rule.
    bool valid;
};

// Expected both for a text without a digit and after the failure of a first item, since either way
// no question is stored.
inline const QString NoQuestions = QStringLiteral("Не обнаружено ни одного вопроса");
// Message for an item whose number does not fit. The item is passed as it was cut from the text,
// up to the next item and with its trailing blank, as in "2147483648.Река ". An item with an
// unencodable character gets a different message, written out in its example.
inline QString failure(const QString& item) {
    return QStringLiteral("Сбой в распознании вопроса.\r\nПредположительный текст вопроса:\r\n") +
           item;
}

// Expected values sit at the limits on purpose-built inputs: 2147483647 is the largest number a
// qint32 holds and passes, 2147483648 fails; a stored question ends after 100 characters, while
// the editor keeps the full text. Changing one of these limits in the recognition means changing
// the matching examples, including their offsets and error texts.
inline std::vector<QuestionExample> questionExamples() {
    // The 2 characters of "1." and 128 letters make 130, so left(100) drops 30. In the next string
    // 2 + 98 letters make exactly 100, which puts the blank and the emoji just past the cut.
    const QString long130 = QStringLiteral("1.") + QString(128, u'ж');
    // Only what is stored must fit the code page; the cut drops the emoji with the rest.
    const QString emojiBeyondCut = QStringLiteral("1.") + QString(98, u'ж') + QStringLiteral(" 😀");
    // In these examples digits start an item when a point follows them directly, even inside a
    // word: "Ту154. " yields clue 154. The "2008" before a blank and the "5" in "№5 раз" start
    // none. If no such place exists, the text from its first digit is one item, as in "5
    // вопросов". A digit right after the point joins the number, but only one: "1.5 раза" becomes
    // clue 15, and "1.23.Река" gives 12 with the text "1." and then 23. That is why the decimal
    // example has a row 15 sorted after row 2, although it stands before it in the text.
    return {
        {"Headed",
         QStringLiteral("Вопросы:\r\n1. Столица Франции. 2. Река в Египте.\r\n3.Планета"),
         QStringLiteral("1. Столица Франции. 2. Река в Египте.\r\n3.Планета"),
         {{1, QStringLiteral("1. Столица Франции. ")},
          {2, QStringLiteral("2. Река в Египте.")},
          {3, QStringLiteral("3.Планета")}},
         {{0, QStringLiteral("1.")}, {20, QStringLiteral("2.")}, {39, QStringLiteral("3.")}},
         {},
         true},
        {"YearBeforeFirstItem",
         QStringLiteral("Кроссворд 2008 года. 1.Река 12.Озеро  "),
         QStringLiteral("2008 года. 1.Река 12.Озеро"),
         {{1, QStringLiteral("1.Река ")}, {12, QStringLiteral("12.Озеро")}},
         {{11, QStringLiteral("1.")}, {18, QStringLiteral("12.")}},
         {},
         true},
        {"DecimalInsideQuestion",
         QStringLiteral("1.Увеличить в 1.5 раза 2.Река"),
         QStringLiteral("1.Увеличить в 1.5 раза 2.Река"),
         {{1, QStringLiteral("1.Увеличить в ")},
          {2, QStringLiteral("2.Река")},
          {15, QStringLiteral("1.5 раза ")}},
         {{0, QStringLiteral("1.")}, {14, QStringLiteral("1.5")}, {23, QStringLiteral("2.")}},
         {},
         true},
        {"DigitsGluedToWord",
         QStringLiteral("1.Самолёт Ту154. 2.Море"),
         QStringLiteral("1.Самолёт Ту154. 2.Море"),
         {{1, QStringLiteral("1.Самолёт Ту")},
          {2, QStringLiteral("2.Море")},
          {154, QStringLiteral("154. ")}},
         {{0, QStringLiteral("1.")}, {12, QStringLiteral("154.")}, {17, QStringLiteral("2.")}},
         {},
         true},
        {"NoItemStart",
         QStringLiteral("5 вопросов"),
         QStringLiteral("5 вопросов"),
         {{5, QStringLiteral("5 вопросов")}},
         {{0, QStringLiteral("5")}},
         {},
         true},
        {"NoDigit", QStringLiteral("Вопросы"), QString(), {}, {}, {NoQuestions}, false},
        {"Empty", QString(), QString(), {}, {}, {NoQuestions}, false},
        {"HeadingLineLost",
         QStringLiteral("Вопросы по горизонтали:\r\n1.Река"),
         QStringLiteral("1.Река"),
         {{1, QStringLiteral("1.Река")}},
         {{0, QStringLiteral("1.")}},
         {},
         true},
        {"TrailingBlanksAndBreaksRemoved",
         QStringLiteral("1.Река \r\n \r\n"),
         QStringLiteral("1.Река"),
         {{1, QStringLiteral("1.Река")}},
         {{0, QStringLiteral("1.")}},
         {},
         true},
        {"BlankBeforePoint",
         QStringLiteral("1 .Река"),
         QStringLiteral("1 .Река"),
         {{1, QStringLiteral("1 .Река")}},
         {{0, QStringLiteral("1")}},
         {},
         true},
        {"NumberOnlyItemBeforeNext",
         QStringLiteral("1.2.Река"),
         QStringLiteral("1.2.Река"),
         {{2, QStringLiteral("2.Река")}, {12, QStringLiteral("1.")}},
         {{0, QStringLiteral("1.2")}, {2, QStringLiteral("2.")}},
         {},
         true},
        {"WalkTakesOnlyNextFirstDigit",
         QStringLiteral("1.23.Река"),
         QStringLiteral("1.23.Река"),
         {{12, QStringLiteral("1.")}, {23, QStringLiteral("23.Река")}},
         {{0, QStringLiteral("1.2")}, {2, QStringLiteral("23.")}},
         {},
         true},
        {"EqualNumbersKeepOrder",
         QStringLiteral("3.Река 3.Озеро 1.Нил"),
         QStringLiteral("3.Река 3.Озеро 1.Нил"),
         {{1, QStringLiteral("1.Нил")},
          {3, QStringLiteral("3.Река ")},
          {3, QStringLiteral("3.Озеро ")}},
         {{0, QStringLiteral("3.")}, {7, QStringLiteral("3.")}, {15, QStringLiteral("1.")}},
         {},
         true},
        {"LineBreaksDropped",
         QStringLiteral("1.Река\r\n2.Нил"),
         QStringLiteral("1.Река\r\n2.Нил"),
         {{1, QStringLiteral("1.Река")}, {2, QStringLiteral("2.Нил")}},
         {{0, QStringLiteral("1.")}, {8, QStringLiteral("2.")}},
         {},
         true},
        {"LastItemToTheEnd",
         QStringLiteral("1.Река 2.Нил"),
         QStringLiteral("1.Река 2.Нил"),
         {{1, QStringLiteral("1.Река ")}, {2, QStringLiteral("2.Нил")}},
         {{0, QStringLiteral("1.")}, {7, QStringLiteral("2.")}},
         {},
         true},
        {"LongQuestionCut",
         long130,
         long130,
         {{1, long130.left(100)}},
         {{0, QStringLiteral("1.")}},
         {},
         true},
        {"UnencodableBeyondTheCut",
         emojiBeyondCut,
         emojiBeyondCut,
         {{1, emojiBeyondCut.left(100)}},
         {{0, QStringLiteral("1.")}},
         {},
         true},
        {"FirstNumberTooLarge",
         QStringLiteral("2147483648.Река 2.Нил"),
         QStringLiteral("2147483648.Река 2.Нил"),
         {},
         {{0, QStringLiteral("2147483648.")}},
         {failure(QStringLiteral("2147483648.Река ")), NoQuestions},
         false},
        {"LargestNumberFits",
         QStringLiteral("2147483647.Река"),
         QStringLiteral("2147483647.Река"),
         {{2147483647, QStringLiteral("2147483647.Река")}},
         {{0, QStringLiteral("2147483647.")}},
         {},
         true},
        {"LaterNumberTooLarge",
         QStringLiteral("1.Река 99999999999999999999.Море 3.Нил"),
         QStringLiteral("1.Река 99999999999999999999.Море 3.Нил"),
         {{1, QStringLiteral("1.Река ")}},
         {{0, QStringLiteral("1.")}, {7, QStringLiteral("99999999999999999999.")}},
         {failure(QStringLiteral("99999999999999999999.Море "))},
         false},
        // The no-break space is a blank to the eye, and becomes one.
        {"Cp1251PunctuationPasses",
         QStringLiteral("1.«Ёлка» — „ну“… №5\u00A0раз 2.Нил"),
         QStringLiteral("1.«Ёлка» — „ну“… №5 раз 2.Нил"),
         {{1, QStringLiteral("1.«Ёлка» — „ну“… №5 раз ")}, {2, QStringLiteral("2.Нил")}},
         {{0, QStringLiteral("1.")}, {24, QStringLiteral("2.")}},
         {},
         true},
        {"EmojiRefused",
         QStringLiteral("1.Река 2.Улыбка 😀 3.Нил"),
         QStringLiteral("1.Река 2.Улыбка 😀 3.Нил"),
         {{1, QStringLiteral("1.Река ")}},
         {{0, QStringLiteral("1.")}, {7, QStringLiteral("2.")}},
         {QStringLiteral("В вопросе с номером 2 есть знак U+1F600 «😀», которого нет в кодировке "
                         "Windows-1251. Удалите или замените его.\r\nТекст вопроса:\r\n2.Улыбка "
                         "😀 ")},
         false},
        // Invisible characters go before anything is counted or checked.
        {"InvisibleCharactersGo",
         QStringLiteral("1.Ре\u200Bка 2.Пев\u00ADчий"),
         QStringLiteral("1.Река 2.Певчий"),
         {{1, QStringLiteral("1.Река ")}, {2, QStringLiteral("2.Певчий")}},
         {{0, QStringLiteral("1.")}, {7, QStringLiteral("2.")}},
         {},
         true},
        {"LetterOutsideCodePageRefused",
         QStringLiteral("1.Café"),
         QStringLiteral("1.Café"),
         {},
         {{0, QStringLiteral("1.")}},
         {QStringLiteral("В вопросе с номером 1 есть знак U+00E9 «é», которого нет в кодировке "
                         "Windows-1251. Удалите или замените его.\r\nТекст вопроса:\r\n1.Café"),
          NoQuestions},
         false},
    };
}

// One answer text, matched to the clues made from AnswerQuestions. Like QuestionExample it is
// filled by position, so the order of the fields matters to answerExamples().
struct AnswerExample {
    // Also becomes the name of the test instance, so it must be unique among the answer examples
    // and made of ASCII letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // A null string and a string of blanks are different cases here: under Accepted the first is
    // valid, the second is an error.
    QString editor;
    // Decides what a text without answers means. Accepted lets an empty text pass and leaves the
    // editor alone; Refused makes the result invalid and the text empty, with no message. Accepted
    // does not excuse a single missing answer: "12.Ока 1.Париж" is still invalid because clue 2
    // has none.
    recognition::EmptyAnswers empty;
    // The editor's text afterwards; nothing when the editor is left alone.
    std::optional<QString> editorAfter;
    // Has a row for 1, 2 and 12 in every example, since answers do not add or remove clues. A clue
    // without an answer has an empty string. The stored text keeps the number as typed, so
    // "01.Париж " belongs to clue 1.
    Rows answers; // Number and Answer of every clue, in table order
    // Offsets refer to the text before punctuation is taken out of the stored answers. The
    // blanks-only example expects one range of length zero at offset 0, which is not the same as
    // an empty list.
    std::vector<Marked> marked;
    // Holds one message at most in these examples. A failing item is reported alone, even when
    // other clues are left without an answer.
    QStringList errors;
    // Can be false with no errors, as for an empty text under Refused, so a test has to check
    // both.
    bool valid;
};

// The questions the answer examples are matched to.
inline const QString AnswerQuestions = QStringLiteral("1.Столица 2.Реки 12.Приток Волги");
// The digits are appended as they stand in the text: "07.Нил" is reported with 07, not 7.
inline const QString NoSuchQuestion = QStringLiteral("Нет вопроса с номером .");
// Completed with the smallest number that lacks an answer. With only "2.Нил" given, clues 1 and 12
// are both open and the message names 1.
inline const QString NoAnswer = QStringLiteral("Нет ответа на вопрос с номером ");

// Every example assumes the clues 1, 2 and 12 of AnswerQuestions. Changing that string changes the
// rows expected here, which numbers count as unknown and which missing number is named.
inline std::vector<AnswerExample> answerExamples() {
    using recognition::EmptyAnswers;
    // 2 + 58 characters make 60, of which the first 50 are stored. The example puts it after
    // "1.Рим 12.Ока ", 13 characters long, so its "2." is marked at 13.
    const QString answer60 = QStringLiteral("2.") + QString(58, u'ю');
    // In the first example the heading goes, and "2.Нил, Волга?" is stored as "2.Нил Волга":
    // comma, question mark, exclamation mark and line breaks are dropped, while guillemets, colon
    // and semicolon stay. The editor keeps them all, so "12." is at 24: 9 for the first item, 13
    // for the second and 2 for the break. When a number occurs twice the later item wins, so Париж
    // replaces Лион. The number 4294967297 is 2^32 + 1 and would become 1 if it were cut to 32
    // bits; the example expects an error and leaves the answer of clue 1 untouched.
    return {
        {"Worked",
         QStringLiteral("Ответы:\r\n1.Париж! 2.Нил, Волга?\r\n12.Ока"),
         EmptyAnswers::Accepted,
         QStringLiteral("1.Париж! 2.Нил, Волга?\r\n12.Ока"),
         {{1, QStringLiteral("1.Париж ")},
          {2, QStringLiteral("2.Нил Волга")},
          {12, QStringLiteral("12.Ока")}},
         {{0, QStringLiteral("1.")}, {9, QStringLiteral("2.")}, {24, QStringLiteral("12.")}},
         {},
         true},
        {"AnyOrder",
         QStringLiteral("12.Ока 1.Париж 2.Нил"),
         EmptyAnswers::Accepted,
         QStringLiteral("12.Ока 1.Париж 2.Нил"),
         {{1, QStringLiteral("1.Париж ")},
          {2, QStringLiteral("2.Нил")},
          {12, QStringLiteral("12.Ока ")}},
         {{0, QStringLiteral("12.")}, {7, QStringLiteral("1.")}, {15, QStringLiteral("2.")}},
         {},
         true},
        {"LeadingZero",
         QStringLiteral("01.Париж 2.Нил 12.Ока"),
         EmptyAnswers::Accepted,
         QStringLiteral("01.Париж 2.Нил 12.Ока"),
         {{1, QStringLiteral("01.Париж ")},
          {2, QStringLiteral("2.Нил ")},
          {12, QStringLiteral("12.Ока")}},
         {{0, QStringLiteral("01.")}, {9, QStringLiteral("2.")}, {15, QStringLiteral("12.")}},
         {},
         true},
        {"NoSuchQuestion",
         QStringLiteral("1.Париж 3.Нил"),
         EmptyAnswers::Accepted,
         QStringLiteral("1.Париж 3.Нил"),
         {{1, QStringLiteral("1.Париж ")}, {2, QString()}, {12, QString()}},
         {{0, QStringLiteral("1.")}, {8, QStringLiteral("3.")}},
         {NoSuchQuestion + QStringLiteral("3")},
         false},
        {"NoSuchQuestionKeepsZeros",
         QStringLiteral("07.Нил"),
         EmptyAnswers::Refused,
         QStringLiteral("07.Нил"),
         {{1, QString()}, {2, QString()}, {12, QString()}},
         {{0, QStringLiteral("07.")}},
         {NoSuchQuestion + QStringLiteral("07")},
         false},
        {"MissingAnswer",
         QStringLiteral("12.Ока 1.Париж"),
         EmptyAnswers::Accepted,
         QStringLiteral("12.Ока 1.Париж"),
         {{1, QStringLiteral("1.Париж")}, {2, QString()}, {12, QStringLiteral("12.Ока ")}},
         {{0, QStringLiteral("12.")}, {7, QStringLiteral("1.")}},
         {NoAnswer + QStringLiteral("2")},
         false},
        {"SmallestMissingNamed",
         QStringLiteral("2.Нил"),
         EmptyAnswers::Refused,
         QStringLiteral("2.Нил"),
         {{1, QString()}, {2, QStringLiteral("2.Нил")}, {12, QString()}},
         {{0, QStringLiteral("2.")}},
         {NoAnswer + QStringLiteral("1")},
         false},
        {"EmptyAcross",
         QString(),
         EmptyAnswers::Accepted,
         std::nullopt,
         {{1, QString()}, {2, QString()}, {12, QString()}},
         {},
         {},
         true},
        {"EmptyDown",
         QString(),
         EmptyAnswers::Refused,
         QString(),
         {{1, QString()}, {2, QString()}, {12, QString()}},
         {},
         {},
         false},
        {"NoDigitDown",
         QStringLiteral("Ответов нет"),
         EmptyAnswers::Refused,
         QString(),
         {{1, QString()}, {2, QString()}, {12, QString()}},
         {},
         {},
         false},
        {"PunctuationRemovedInside",
         QStringLiteral("1.Да, нет! 2.Что? 12.«Ока»: река; вот"),
         EmptyAnswers::Accepted,
         QStringLiteral("1.Да, нет! 2.Что? 12.«Ока»: река; вот"),
         {{1, QStringLiteral("1.Да нет ")},
          {2, QStringLiteral("2.Что ")},
          {12, QStringLiteral("12.«Ока»: река; вот")}},
         {{0, QStringLiteral("1.")}, {11, QStringLiteral("2.")}, {18, QStringLiteral("12.")}},
         {},
         true},
        {"LaterItemReplacesEarlier",
         QStringLiteral("1.Лион 2.Нил 12.Ока 1.Париж"),
         EmptyAnswers::Accepted,
         QStringLiteral("1.Лион 2.Нил 12.Ока 1.Париж"),
         {{1, QStringLiteral("1.Париж")},
          {2, QStringLiteral("2.Нил ")},
          {12, QStringLiteral("12.Ока ")}},
         {{0, QStringLiteral("1.")},
          {7, QStringLiteral("2.")},
          {13, QStringLiteral("12.")},
          {20, QStringLiteral("1.")}},
         {},
         true},
        {"LongAnswerCut",
         QStringLiteral("1.Рим 12.Ока ") + answer60,
         EmptyAnswers::Accepted,
         QStringLiteral("1.Рим 12.Ока ") + answer60,
         {{1, QStringLiteral("1.Рим ")}, {2, answer60.left(50)}, {12, QStringLiteral("12.Ока ")}},
         {{0, QStringLiteral("1.")}, {6, QStringLiteral("12.")}, {13, QStringLiteral("2.")}},
         {},
         true},
        {"BlanksOnlyAcross",
         QStringLiteral("  \r\n "),
         EmptyAnswers::Accepted,
         QString(),
         {{1, QString()}, {2, QString()}, {12, QString()}},
         {{0, QString()}},
         {QStringLiteral("Текст ответов не содержит ни одного номера ответа.")},
         false},
        {"NumberTooLarge",
         QStringLiteral("1.Рим 4294967297.Ока"),
         EmptyAnswers::Refused,
         QStringLiteral("1.Рим 4294967297.Ока"),
         {{1, QStringLiteral("1.Рим ")}, {2, QString()}, {12, QString()}},
         {{0, QStringLiteral("1.")}, {6, QStringLiteral("4294967297.")}},
         {QStringLiteral("Номер ответа 4294967297 слишком велик: номер не может быть больше "
                         "2147483647.\r\nПредположительный текст ответа:\r\n4294967297.Ока")},
         false},
        {"UnencodableAnswerRefused",
         QStringLiteral("1.Рим 2.Nguyễn 12.Ока"),
         EmptyAnswers::Accepted,
         QStringLiteral("1.Рим 2.Nguyễn 12.Ока"),
         {{1, QStringLiteral("1.Рим ")}, {2, QString()}, {12, QString()}},
         {{0, QStringLiteral("1.")}, {6, QStringLiteral("2.")}},
         {QStringLiteral("В ответе с номером 2 есть знак U+1EC5 «ễ», которого нет в кодировке "
                         "Windows-1251. Удалите или замените его.\r\nТекст ответа:\r\n2.Nguyễn ")},
         false},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failure would print the raw bytes of the object.
inline void PrintTo(const QuestionExample& e, std::ostream* os) {
    *os << e.name;
}
inline void PrintTo(const AnswerExample& e, std::ostream* os) {
    *os << e.name;
}

// Turns the readable form of the expected ranges into the one recognition returns. Order, overlaps
// and empty ranges are kept, because the tests compare the two lists element by element.
inline std::vector<recognition::Highlight> highlightsOf(const std::vector<Marked>& marked) {
    std::vector<recognition::Highlight> out;
    // An empty text gives a range of length zero and is not skipped, unlike in merged().
    for (const Marked& m : marked)
        out.push_back({m.offset, m.text.size()});
    return out;
}

} // namespace examples
