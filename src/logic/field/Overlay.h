// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/Placement.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The marks drawn over the grid picture: the cell lines of the current counts, the placed words
// of both directions, the selected word, the pending start of marking mode, the cells where
// crossing words disagree and the cells the picture's reading left unclear. What is drawn is
// computed from plain data; the painting only follows the items.

namespace overlay {
// Light enough that the picture's own lines stay readable under them.
inline const QColor CellLineColour{0, 140, 255, 110};
inline const QColor AcrossColour{30, 90, 230};
inline const QColor DownColour{240, 130, 0};
inline const QColor PendingColour{0, 170, 60};
inline const QColor ConflictColour{230, 0, 0};
inline const QColor UnclearColour{160, 0, 200};
// The bands of the direction being worked on stand out from those of the other one.
constexpr int ChosenAlpha = 120;
constexpr int OtherAlpha = 60;
constexpr int PendingAlpha = 110;
constexpr int ConflictAlpha = 150;
// Frames are drawn inside their rectangle.
constexpr int OutlineWidth = 2;
} // namespace overlay

struct OverlayInput {
    double cellWidth = 0;
    double cellHeight = 0;
    int countG = 0;
    int countV = 0;
    QList<PlacedWord> across; // the rows of the placement lists, in list order
    QList<PlacedWord> down;
    std::optional<Direction> chosen; // the direction chosen in the selector, if any
    int currentRow = -1;             // the current row of the chosen direction's list; -1: none
    std::optional<Cell> pendingStart;
    // Cells where an across word and a down word hold different letters (answer mode), drawn
    // red.
    QList<Cell> conflicts;
    // Cells the reading of the picture left unclear ("Разметить" placed the words around them),
    // framed so that the user sees what stopped the words left to the clicks.
    QList<Cell> unclear;
};

struct OverlayFill {
    QRectF rect;
    QColor colour;
    friend bool operator==(const OverlayFill&, const OverlayFill&) = default;
};

struct OverlayFrame {
    QRectF rect; // the frame lies inside it
    QColor colour;
    int width = 0;
    friend bool operator==(const OverlayFrame&, const OverlayFrame&) = default;
};

struct OverlayLabel {
    QRectF cell;
    QString text;
    QColor colour;
    Qt::Alignment alignment;
    int pixelSize = 0;
    friend bool operator==(const OverlayLabel&, const OverlayLabel&) = default;
};

// Painted in this order: lines, fills (in list order), frames, labels.
struct OverlayItems {
    QList<QLineF> cellLines;
    QList<OverlayFill> fills;
    QList<OverlayFrame> frames;
    QList<OverlayLabel> labels;
};

// The picture rectangle of a cell; cells outside the counts are still given.
QRectF cellRect(Cell cell, double cellWidth, double cellHeight);

// The cells of a placed word; a word whose length is 0 or unknown still shows its start cell.
// Empty for a row without a start.
std::optional<QRectF> wordRect(Direction direction, const PlacedWord& word, double cellWidth,
                               double cellHeight);

// Everything to draw; nothing when the cell size is not positive.
OverlayItems overlayItems(const OverlayInput& input);

void paintOverlay(QPainter& painter, const OverlayItems& items);
