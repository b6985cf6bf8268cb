// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/Placement.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"
#include "logic/platform/Plural.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the field window says about reading the grid and placing the words: its questions, its
// messages, the wording of the placing report and what a screen reader hears of a cell, in one
// place apart from the rules that decide them. Plain text only, so that the rules' own tests may
// show it too.

// The question offered when the grid found does not fill the picture (margins, or a turn), and
// what "Определить" tells when the answer is No.
inline const QString GridCropQuestion =
    QStringLiteral("Сетка занимает не всё изображение. Обрезать изображение по границам сетки?");
// The same question for a grid photographed at a slant: cut out, it is also straightened.
inline const QString GridStraightenQuestion =
    QStringLiteral("Сетка снята под углом и занимает не всё изображение. Вырезать сетку по её "
                   "границам и выпрямить?");
inline const QString GridMarginsMessage =
    QStringLiteral("Сетка занимает не всё изображение: вокруг неё есть поля, или изображение "
                   "повёрнуто. Количество клеток можно определить только по изображению, "
                   "обрезанному по границам сетки.");

// The buttons' messages: no picture to read, no grid found by "Определить" (or one that runs past
// the picture), the cut declined by
// "Разметить" (the words are left to the clicks), a grid cut out that still does not fill its
// picture (the picture is left as it was).
inline const QString NoPictureMessage =
    QStringLiteral("Сначала загрузите изображение поля кроссворда.");
inline const QString NoGridMessage =
    QStringLiteral("На изображении не удалось найти правильную сетку клеток. Укажите количество "
                   "клеток вручную.");
inline const QString GridRunsPastMessage =
    QStringLiteral("Сетка на изображении продолжается за его край: видна только её часть. "
                   "Откройте изображение всей сетки или укажите количество клеток вручную.");
// The waiting box of "Разметить" on a picture that takes more than a moment to read.
inline const QString MarkingProgressText = QStringLiteral("Разметка слов…");
inline const QString MarkingNeedsCropMessage =
    QStringLiteral("Слова не размечены: разметить их по изображению можно, только обрезав его по "
                   "границам сетки.");
inline const QString CutFailedMessage = QStringLiteral(
    "Сетку не удалось точно вырезать из изображения. Изображение оставлено без изменений.");

// Asked before the starts recorded go: the counts change, or the cells move with the picture.
inline const QString DeleteStartsQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");

// The outcome of a marking or of a check of the marks, as the status line says it.
inline QString markedWordsText(int marked, int words) {
    return QStringLiteral("Отмечено слов: %1 из %2").arg(marked).arg(words);
}

// What a screen reader says of the cell under the keyboard's cursor on the picture: where it is
// and what it holds (the words of both directions through it, the start awaiting its end, the
// crossing letters that disagree).
namespace fieldtexts {

// Whether a placed word covers the cell; a word of length 0 or of no length still holds its
// start cell, as the marks show it.
inline bool covers(Direction direction, const PlacedWord& word, Cell cell) {
    if (!word.x || !word.y)
        return false;
    const int length = qMax(1, word.lword.value_or(1));
    if (direction == Direction::Across)
        return cell.row == *word.y && cell.column >= *word.x && cell.column < *word.x + length;
    return cell.column == *word.x && cell.row >= *word.y && cell.row < *word.y + length;
}

inline void wordsThrough(QStringList& parts, Direction direction, const QList<PlacedWord>& words,
                         Cell cell) {
    const QString where = direction == Direction::Across ? QStringLiteral("по горизонтали")
                                                         : QStringLiteral("по вертикали");
    for (const PlacedWord& w : words) {
        if (!covers(direction, w, cell))
            continue;
        const bool start = cell.column == *w.x && cell.row == *w.y;
        parts.append((start ? QStringLiteral("начало слова %1 %2") : QStringLiteral("слово %1 %2"))
                         .arg(w.number)
                         .arg(where));
    }
}

} // namespace fieldtexts

inline QString cellDescription(Cell cell, const QList<PlacedWord>& across,
                               const QList<PlacedWord>& down, const QList<Cell>& conflicts,
                               std::optional<Cell> pendingStart) {
    QStringList parts;
    if (pendingStart == cell)
        parts.append(QStringLiteral("отмечено начало слова, укажите его конец"));
    fieldtexts::wordsThrough(parts, Direction::Across, across, cell);
    fieldtexts::wordsThrough(parts, Direction::Down, down, cell);
    if (conflicts.contains(cell))
        parts.append(QStringLiteral("буквы слов не совпадают"));
    const QString where = QStringLiteral("столбец %1, строка %2").arg(cell.column).arg(cell.row);
    return parts.isEmpty() ? where
                           : where + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// Why the reading cannot be used; empty for a good reading.
inline QString gridReadingMessage(const GridReading& reading) {
    switch (reading.error) {
    case GridReadError::None:
        return {};
    case GridReadError::NoGrid:
        return QStringLiteral("На изображении не удалось найти правильную сетку клеток. "
                              "Отметьте слова вручную.");
    case GridReadError::UncertainCells: {
        // The cell pointed at is one beside a letter cell where there is one: inside the grid
        // drawn, not in the paper around a shaped outline.
        Cell first = reading.uncertain.value(0);
        for (const Cell& c : reading.uncertain) {
            if (reading.cells.isLetter({c.column - 1, c.row}) ||
                reading.cells.isLetter({c.column + 1, c.row}) ||
                reading.cells.isLetter({c.column, c.row - 1}) ||
                reading.cells.isLetter({c.column, c.row + 1})) {
                first = c;
                break;
            }
        }
        return QStringLiteral("Не удалось уверенно определить, какие клетки сетки предназначены "
                              "для букв (неясных клеток: %1, среди них — столбец %2, строка %3). "
                              "Отметьте слова вручную.")
            .arg(reading.uncertain.size())
            .arg(first.column)
            .arg(first.row);
    }
    case GridReadError::PastTheEdge: {
        const Cell first = reading.uncertain.value(0);
        return QStringLiteral("Сетка выходит за край изображения: клетки у края (первая — "
                              "столбец %1, строка %2) видны не целиком. Загрузите изображение "
                              "всей сетки или отметьте слова вручную.")
            .arg(first.column)
            .arg(first.row);
    }
    case GridReadError::RunsPastPicture:
        return QStringLiteral("Сетка на изображении продолжается за его край: видна только её "
                              "часть. Откройте изображение всей сетки или отметьте слова вручную.");
    case GridReadError::NoWords:
        return QStringLiteral("В сетке на изображении не найдено ни одного слова. "
                              "Отметьте слова вручную.");
    }
    return {};
}

// The box shown when the plan is not complete: per direction the clues with no word, the words
// with no clue and the length disagreements. Empty for a complete plan.
namespace fieldtexts {

inline QString numbers(const QList<int>& list) {
    QStringList parts;
    for (const int n : list)
        parts.append(QString::number(n));
    return parts.join(QStringLiteral(", "));
}

inline QString directionLines(const DirectionReport& report, const QString& title) {
    if (report.empty())
        return {};
    QStringList lines{title + QLatin1Char(':')};
    if (!report.cluesWithoutWord.isEmpty())
        lines.append(
            QStringLiteral("  нет слова на изображении: %1").arg(numbers(report.cluesWithoutWord)));
    if (!report.wordsWithoutClue.isEmpty()) {
        QStringList words;
        for (const NumberedWord& w : report.wordsWithoutClue)
            words.append(QStringLiteral("%1 (X = %2, Y = %3, длина %4)")
                             .arg(w.number)
                             .arg(w.word.start.column)
                             .arg(w.word.start.row)
                             .arg(w.word.length));
        lines.append(QStringLiteral("  слова изображения без вопроса: %1")
                         .arg(words.join(QStringLiteral(", "))));
    }
    if (!report.lengths.isEmpty()) {
        QStringList words;
        for (const LengthDisagreement& d : report.lengths)
            words.append(QStringLiteral("%1 (ответ — %2 %3, в сетке — %4)")
                             .arg(d.number)
                             .arg(d.answerLength)
                             .arg(russianPlural(d.answerLength, QStringLiteral("буква"),
                                                QStringLiteral("буквы"), QStringLiteral("букв")))
                             .arg(d.wordLength));
        lines.append(QStringLiteral("  длина ответа не совпадает со словом: %1")
                         .arg(words.join(QStringLiteral(", "))));
    }
    if (!report.undecided.isEmpty())
        lines.append(QStringLiteral("  рисунок можно прочесть по-разному, слово не ясно: %1")
                         .arg(numbers(report.undecided)));
    if (!report.disagreeing.isEmpty())
        lines.append(
            QStringLiteral("  слово зависит от этих клеток: %1").arg(numbers(report.disagreeing)));
    if (!report.stopped.isEmpty()) {
        QStringList words;
        for (const StoppedWord& w : report.stopped)
            words.append(QStringLiteral("%1 (неясная клетка X = %2, Y = %3)")
                             .arg(w.number)
                             .arg(w.cell.column)
                             .arg(w.cell.row));
        lines.append(QStringLiteral("  слово зависит от неясной клетки: %1")
                         .arg(words.join(QStringLiteral(", "))));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace fieldtexts

inline QString planReport(const WordPlan& plan) {
    if (plan.complete())
        return {};
    QStringList parts{QStringLiteral("Разметка выполнена не полностью.")};
    if (plan.ambiguous)
        parts.append(QStringLiteral("Номера вопросов подходят к общей и к раздельной нумерации "
                                    "слов; слова размечены по общей нумерации, проверьте их."));
    if (!plan.uncertain.isEmpty()) {
        QStringList cells;
        for (const Cell& c : plan.uncertain)
            cells.append(QStringLiteral("X = %1, Y = %2").arg(c.column).arg(c.row));
        parts.append(QStringLiteral("Не удалось уверенно прочесть клетки: %1. Слова, которые от "
                                    "них не зависят, размечены.")
                         .arg(cells.join(QStringLiteral("; "))));
    }
    if (!plan.disagreements.isEmpty()) {
        QStringList cells;
        for (const NumberDisagreement& d : plan.disagreements)
            cells.append(QStringLiteral("X = %1, Y = %2 (%3)")
                             .arg(d.cell.column)
                             .arg(d.cell.row)
                             .arg(d.numberPrinted ? QStringLiteral("номер, но слово не начинается")
                                                  : QStringLiteral("слово начинается без номера")));
        parts.append(QStringLiteral("Номера на рисунке не совпадают с прочитанной сеткой в "
                                    "клетках: %1.")
                         .arg(cells.join(QStringLiteral("; "))));
    }
    const QString across =
        fieldtexts::directionLines(plan.across, QStringLiteral("По горизонтали"));
    const QString down = fieldtexts::directionLines(plan.down, QStringLiteral("По вертикали"));
    if (!across.isEmpty())
        parts.append(across);
    if (!down.isEmpty())
        parts.append(down);
    const auto byHand = [](const DirectionReport& r) {
        return !r.cluesWithoutWord.isEmpty() || !r.wordsWithoutClue.isEmpty() ||
               !r.undecided.isEmpty() || !r.disagreeing.isEmpty();
    };
    if (byHand(plan.across) || byHand(plan.down))
        parts.append(QStringLiteral("Отметьте эти слова вручную."));
    // In answer mode the answer gives the word's length, so a click cannot mend it.
    QStringList pages;
    if (!plan.across.lengths.isEmpty())
        pages.append(QStringLiteral("«Ответы по горизонтали»"));
    if (!plan.down.lengths.isEmpty())
        pages.append(QStringLiteral("«Ответы по вертикали»"));
    if (!pages.isEmpty())
        parts.append(QStringLiteral("Длину слова задаёт его ответ, поэтому отметка вручную не "
                                    "поможет: исправьте ответ на %1 и снова нажмите "
                                    "«Разметить».")
                         .arg(pages.size() == 1 ? QStringLiteral("странице ") + pages[0]
                                                : QStringLiteral("страницах ") +
                                                      pages.join(QStringLiteral(" и "))));
    return parts.join(QStringLiteral("\n\n"));
}
