#pragma once

#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"

#include <QString>
#include <QStringList>

// What the field window says about reading the grid and placing the words: its questions, its
// messages and the wording of the placing report, in one place apart from the rules that decide
// them. Plain text only, so that the rules' own tests may show it too.

// The question offered when the grid found does not fill the picture (margins, or a turn), and
// what "Определить" tells when the answer is No.
inline const QString GridCropQuestion =
    QStringLiteral("Сетка занимает не всё изображение. Обрезать изображение по границам сетки?");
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
inline const QString MarkingNeedsCropMessage =
    QStringLiteral("Слова не размечены: разметить их по изображению можно, только обрезав его по "
                   "границам сетки.");
inline const QString CutFailedMessage = QStringLiteral(
    "Сетку не удалось точно вырезать из изображения. Изображение оставлено без изменений.");

// Asked before the starts recorded go: the counts change, or the cells move with the picture.
inline const QString DeleteStartsQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");

// Why the reading cannot be used; empty for a good reading.
inline QString gridReadingMessage(const GridReading& reading) {
    switch (reading.error) {
    case GridReadError::None:
        return {};
    case GridReadError::NoGrid:
        return QStringLiteral("На изображении не удалось найти правильную сетку клеток. "
                              "Отметьте слова вручную.");
    case GridReadError::UncertainCells: {
        const Cell first = reading.uncertain.value(0);
        return QStringLiteral("Не удалось уверенно определить, какие клетки сетки предназначены "
                              "для букв (неясных клеток: %1, первая — столбец %2, строка %3). "
                              "Отметьте слова вручную.")
            .arg(reading.uncertain.size())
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
            words.append(QStringLiteral("%1 (ответ %2, слово %3)")
                             .arg(d.number)
                             .arg(d.answerLength)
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
    if (!plan.across.empty() || !plan.down.empty())
        parts.append(QStringLiteral("Отметьте эти слова вручную."));
    return parts.join(QStringLiteral("\n\n"));
}
