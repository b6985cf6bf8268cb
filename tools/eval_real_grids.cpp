// SPDX-License-Identifier: GPL-2.0-or-later
// eval_real_grids: how the grid reading does on a folder of real pictures with their truth, as
// the field window's two buttons would do on them. Per picture and in total: the counts as
// "Определить" gives them, the grid as "Разметить" reads it (cells compared with the truth where
// the truth has them), the words its plan places for the clue lists in marking mode (numbers
// only) and in answer mode (with the lengths), and the time taken. A measurement, not a test:
// it prints what it finds and fails only when the folder cannot be read.
//
//     eval_real_grids FOLDER
//
// FOLDER holds truth.json (per id: "file", "cls", "across", "down" and "cells", one string per
// row, '#' a letter cell, '.' a block, ' ' an absent cell, or null where not worked out) and
// clues/ID.shared.txt, clues/ID.separate.txt (lines "A|D number length").

#include "logic/field/WordNumbering.h"
#include "logic/field/WordPlan.h"
#include "logic/gridreading/GridReading.h"
#include "logic/gridreading/Marking.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

struct Truth {
    QString id;
    QString file;
    QString kind;
    GridCounts counts;
    std::optional<GridCells> cells;
};

struct Clue {
    Direction direction = Direction::Across;
    int number = 0;
    int length = 0;
};

enum class Verdict { Right, Refused, Wrong, Unchecked };

QString verdictName(Verdict v) {
    switch (v) {
    case Verdict::Right:
        return QStringLiteral("right");
    case Verdict::Refused:
        return QStringLiteral("refused");
    case Verdict::Wrong:
        return QStringLiteral("wrong");
    case Verdict::Unchecked:
        return QStringLiteral("counts right, no cells to compare");
    }
    return {};
}

struct Words {
    int right = 0;
    int left = 0;
    int wrong = 0;
    bool measured = false;
    Words& operator+=(const Words& o) {
        right += o.right;
        left += o.left;
        wrong += o.wrong;
        measured = measured || o.measured;
        return *this;
    }
};

QString wordsText(const Words& w) {
    if (!w.measured)
        return QStringLiteral("-");
    return QStringLiteral("%1 / %2 / %3").arg(w.right).arg(w.left).arg(w.wrong);
}

QString countsText(const GridCounts& c) {
    return QStringLiteral("%1×%2").arg(c.across).arg(c.down);
}

std::optional<GridCells> cellsOf(const QJsonValue& value, const GridCounts& counts) {
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray rows = value.toArray();
    GridCells cells{CellGrid<CellKind>(counts.across, counts.down)};
    for (int r = 0; r < counts.down; ++r) {
        const QString row = rows.at(r).toString();
        for (int c = 0; c < counts.across; ++c) {
            const QChar ch = c < row.size() ? row.at(c) : QChar(u' ');
            cells.kinds.at(c, r) = ch == u'#'   ? CellKind::Letter
                                   : ch == u'.' ? CellKind::Block
                                                : CellKind::Absent;
        }
    }
    return cells;
}

QList<Truth> readTruth(const QDir& folder) {
    QFile file(folder.filePath(QStringLiteral("truth.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    QList<Truth> truths;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Truth t;
        t.id = it.key();
        t.file = o.value(QStringLiteral("file")).toString();
        t.kind = o.value(QStringLiteral("cls")).toString();
        t.counts = {o.value(QStringLiteral("across")).toInt(),
                    o.value(QStringLiteral("down")).toInt()};
        t.cells = cellsOf(o.value(QStringLiteral("cells")), t.counts);
        truths.append(t);
    }
    return truths;
}

// Empty when there is no such file.
QList<Clue> readClues(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<Clue> clues;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 3)
            continue;
        clues.append({parts[0] == "D" ? Direction::Down : Direction::Across, parts[1].toInt(),
                      parts[2].toInt()});
    }
    return clues;
}

// As the picture loader hands pictures on: photos turned upright, in one of its pixel formats.
QImage loadPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                             : QImage::Format_RGB32);
    }
}

// "Определить", the crop accepted: the counts, or nothing when it refuses.
std::optional<GridCounts> detectLikeTheButton(const QImage& picture) {
    std::optional<GridGeometry> geometry = findGrid(picture);
    if (!geometry)
        return std::nullopt;
    if (!geometry->fillsPicture()) {
        geometry = findGrid(straightenedGrid(picture, *geometry));
        if (!geometry || !geometry->fillsPicture())
            return std::nullopt;
    }
    return geometry->counts;
}

// "Разметить", the crop accepted: the marking step read, or nothing when it refuses. The plan
// is made per clue list below, from the same picture and reading.
std::optional<Marking> readLikeTheButton(const QImage& picture) {
    Marking marking = markPicture(picture, {}, {}, [](const GridReading&) { return true; });
    if (marking.refused())
        return std::nullopt;
    return marking;
}

// Letter cells where the truth has none, or none where it has one; blocks and absent cells
// place words alike.
int differingCells(const GridCells& read, const GridCells& truth) {
    int differing = 0;
    for (int row = 1; row <= truth.down(); ++row)
        for (int column = 1; column <= truth.across(); ++column)
            differing += read.isLetter({column, row}) != truth.isLetter({column, row});
    return differing;
}

// The plan for one clue list against the words the truth's cells give those numbers.
Words placedWords(const std::optional<Marking>& marking, const GridCells& truth,
                  Numbering numbering, const QList<Clue>& clues, bool answerMode) {
    QHash<QPair<int, int>, GridWord> expected;
    for (const NumberedWord& w : numberWords(gridWords(truth), numbering))
        expected.insert({int(w.word.direction), w.number}, w.word);
    QList<ClueEntry> across, down;
    for (const Clue& c : clues) {
        const ClueEntry entry{c.number, answerMode ? std::optional<int>(c.length) : std::nullopt};
        (c.direction == Direction::Across ? across : down).append(entry);
        if (!answerMode && expected.value({int(c.direction), c.number}).length != c.length)
            err << "the clue list disagrees with the truth's cells at "
                << (c.direction == Direction::Across ? "A " : "D ") << c.number << "\n";
    }
    Words words;
    words.measured = true;
    if (!marking) {
        words.left = int(clues.size());
        return words;
    }
    // As the button plans: with the numbers printed in the cells.
    const WordPlan plan = planMarked(marking->picture, marking->reading, across, down);
    for (const PlannedWord& p : plan.placements) {
        const GridWord truthWord = expected.value({int(p.direction), p.number});
        if (truthWord.start == p.start && truthWord.length == p.length)
            ++words.right;
        else
            ++words.wrong;
    }
    words.left = int(clues.size()) - words.right - words.wrong;
    return words;
}

struct Tally {
    int pictures = 0;
    int counts[3] = {};
    int grids[4] = {};
    Words marking, answer;
    qint64 decodeMs = 0, detectMs = 0, readMs = 0;

    void add(Verdict counted, Verdict read, const Words& m, const Words& a, qint64 decode,
             qint64 detect, qint64 readTime) {
        ++pictures;
        ++counts[int(counted)];
        ++grids[int(read)];
        marking += m;
        answer += a;
        decodeMs += decode;
        detectMs += detect;
        readMs += readTime;
    }
};

void printTally(const QString& name, const Tally& t) {
    if (t.pictures == 0)
        return;
    out << "| **" << name << "** (" << t.pictures << ") | | " << t.counts[0] << " / " << t.counts[1]
        << " / " << t.counts[2] << " | " << t.grids[0] << " / " << t.grids[1] << " / " << t.grids[2]
        << " (+" << t.grids[3] << " unchecked) | " << wordsText(t.marking) << " | "
        << wordsText(t.answer) << " | " << t.decodeMs << " | " << t.detectMs << " | " << t.readMs
        << " |\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        err << "usage: eval_real_grids FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QList<Truth> truths = readTruth(folder);
    if (truths.isEmpty()) {
        err << "no pictures with truth in " << folder.filePath(QStringLiteral("truth.json"))
            << "\n";
        return 1;
    }

    out << "| picture | kind | counts | grid | marking: right / left / wrong | answer: right / "
           "left / wrong | decode ms | Определить ms | Разметить ms |\n";
    out << "|---|---|---|---|---|---|---|---|---|\n";
    Tally all, photos, others;
    for (const Truth& t : truths) {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = loadPicture(folder.filePath(t.file));
        const qint64 decodeMs = timer.restart();
        if (picture.isNull()) {
            err << t.id << ": the picture does not load\n";
            continue;
        }

        const std::optional<GridCounts> counted = detectLikeTheButton(picture);
        const qint64 detectMs = timer.restart();
        const std::optional<Marking> marked = readLikeTheButton(picture);
        Words marking, answer;
        if (t.cells) {
            for (const auto& [numbering, suffix] :
                 {std::pair{Numbering::Shared, "shared"}, {Numbering::Separate, "separate"}}) {
                const QList<Clue> clues = readClues(folder.filePath(
                    QStringLiteral("clues/%1.%2.txt").arg(t.id, QLatin1String(suffix))));
                if (clues.isEmpty())
                    continue;
                marking += placedWords(marked, *t.cells, numbering, clues, false);
                answer += placedWords(marked, *t.cells, numbering, clues, true);
            }
        }
        const qint64 readMs = timer.elapsed();

        const Verdict countVerdict = !counted               ? Verdict::Refused
                                     : *counted == t.counts ? Verdict::Right
                                                            : Verdict::Wrong;
        QString countText = verdictName(countVerdict);
        if (countVerdict == Verdict::Wrong)
            countText += QStringLiteral(" ") + countsText(*counted);

        Verdict gridVerdict = Verdict::Refused;
        QString gridText;
        if (marked) {
            const GridCounts read = marked->counts;
            if (read != t.counts) {
                gridVerdict = Verdict::Wrong;
                gridText = QStringLiteral(" ") + countsText(read);
            } else if (!t.cells) {
                gridVerdict = Verdict::Unchecked;
            } else if (const int differing = differingCells(marked->reading.cells, *t.cells)) {
                gridVerdict = Verdict::Wrong;
                gridText = QStringLiteral(": %1 cells").arg(differing);
            } else {
                gridVerdict = Verdict::Right;
            }
        }
        gridText.prepend(verdictName(gridVerdict));

        out << "| " << t.id << " | " << t.kind << " (" << countsText(t.counts) << ") | "
            << countText << " | " << gridText << " | " << wordsText(marking) << " | "
            << wordsText(answer) << " | " << decodeMs << " | " << detectMs << " | " << readMs
            << " |\n";
        out.flush();
        all.add(countVerdict, gridVerdict, marking, answer, decodeMs, detectMs, readMs);
        (t.kind.contains(QLatin1String("photo")) ? photos : others)
            .add(countVerdict, gridVerdict, marking, answer, decodeMs, detectMs, readMs);
    }
    out << "| | | **counts: right / refused / wrong** | **grid: right / refused / wrong** | | | "
           "| | |\n";
    printTally(QStringLiteral("screenshots and scans"), others);
    printTally(QStringLiteral("photos"), photos);
    printTally(QStringLiteral("all"), all);
    return 0;
}
