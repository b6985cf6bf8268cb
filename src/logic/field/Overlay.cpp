// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/field/Overlay.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// What tells the two directions apart on the picture.
struct DirectionLook {
    // The direction is compared with OverlayInput::chosen to decide whether this entry is drawn as
    // the chosen one.
    Direction direction;
    // Borrowed from the OverlayInput, not owned; the entries live only inside overlayItems, while
    // its input reference is valid.
    const QList<PlacedWord>* words;
    QColor colour;
    // The two directions use opposite top corners, so a cell that starts both an across and a down
    // word shows both numbers.
    Qt::Alignment numberCorner;
};

// The colour is taken by value, so the shared constants in namespace overlay keep their own alpha.
QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// Numbers fill about a third of the cell, readable but clear of the cell's middle.
int numberPixelSize(double cellWidth, double cellHeight) {
    // The shorter side decides: a 50 by 80 cell gives 17.5, cut to 17. The clamp holds small cells
    // at 7 (a side of 10 would give 3) and large ones at 40.
    return std::clamp(int(std::min(cellWidth, cellHeight) * 0.35), 7, 40);
}

void addCellLines(const OverlayInput& in, QList<QLineF>& lines) {
    // Both counts are needed, because each set of lines takes its length from the other count. N
    // cells need N + 1 lines, hence the inclusive loops: counts of 3 and 2 give 4 vertical and 3
    // horizontal lines.
    if (in.countG < 1 || in.countV < 1)
        return;
    const double right = in.countG * in.cellWidth;
    const double bottom = in.countV * in.cellHeight;
    for (int k = 0; k <= in.countG; ++k)
        lines.append(QLineF(k * in.cellWidth, 0, k * in.cellWidth, bottom));
    for (int k = 0; k <= in.countV; ++k)
        lines.append(QLineF(0, k * in.cellHeight, right, k * in.cellHeight));
}

} // namespace

// Cells count from 1 and the picture from 0, hence the subtraction: column 3 at a width of 20
// starts at x = 40.
QRectF cellRect(Cell cell, double cellWidth, double cellHeight) {
    return QRectF((cell.column - 1) * cellWidth, (cell.row - 1) * cellHeight, cellWidth,
                  cellHeight);
}

std::optional<QRectF> wordRect(Direction direction, const PlacedWord& word, double cellWidth,
                               double cellHeight) {
    if (!word.x || !word.y)
        return std::nullopt;
    // Covers a missing, zero or negative length alike. An across word of length 4 in cells 20 wide
    // becomes a band 80 wide and one cell high.
    const int span = std::max(1, word.lword.value_or(1));
    QRectF rect = cellRect(Cell{*word.x, *word.y}, cellWidth, cellHeight);
    if (direction == Direction::Across)
        rect.setWidth(span * cellWidth);
    else
        rect.setHeight(span * cellHeight);
    return rect;
}

OverlayItems overlayItems(const OverlayInput& in) {
    OverlayItems items;
    // Written as a negated comparison so that a NaN size is refused as well as zero and negative
    // ones.
    if (!(in.cellWidth > 0) || !(in.cellHeight > 0))
        return items;
    addCellLines(in, items.cellLines);

    // This order, down over across, holds when Down is chosen or nothing is; only a chosen Across
    // needs the swap.
    DirectionLook looks[] = {
        {Direction::Across, &in.across, overlay::AcrossColour, Qt::AlignLeft | Qt::AlignTop},
        {Direction::Down, &in.down, overlay::DownColour, Qt::AlignRight | Qt::AlignTop},
    };
    // The chosen direction goes on top of the other one.
    if (in.chosen == Direction::Across)
        std::swap(looks[0], looks[1]);
    const int pixelSize = numberPixelSize(in.cellWidth, in.cellHeight);
    for (const DirectionLook& look : looks) {
        // With no direction chosen the comparison is false for both, so both get the weaker alpha
        // and no row is framed.
        const bool chosen = in.chosen == look.direction;
        const QColor band =
            withAlpha(look.colour, chosen ? overlay::ChosenAlpha : overlay::OtherAlpha);
        const QColor ink = look.colour.darker(160);
        // The index must stay the list's row, since it is compared with currentRow; rows without a
        // start are skipped but still counted. A currentRow of -1 matches none.
        for (int row = 0; row < look.words->size(); ++row) {
            const PlacedWord& word = look.words->at(row);
            const std::optional<QRectF> rect =
                wordRect(look.direction, word, in.cellWidth, in.cellHeight);
            if (!rect)
                continue;
            items.fills.append({*rect, band});
            items.labels.append({cellRect(Cell{*word.x, *word.y}, in.cellWidth, in.cellHeight),
                                 QString::number(word.number), ink, look.numberCorner, pixelSize});
            if (chosen && row == in.currentRow)
                items.frames.append({*rect, ink, overlay::OutlineWidth});
        }
    }

    // Appended after the word bands because fills are painted in list order, so the conflict
    // colour lies over them.
    for (const Cell& cell : in.conflicts) {
        items.fills.append({cellRect(cell, in.cellWidth, in.cellHeight),
                            withAlpha(overlay::ConflictColour, overlay::ConflictAlpha)});
    }
    for (const Cell& cell : in.unclear)
        items.frames.append({cellRect(cell, in.cellWidth, in.cellHeight), overlay::UnclearColour,
                             overlay::OutlineWidth});
    // The pending start comes last in both lists, so its fill and frame cover any earlier ones on
    // the same cell.
    if (in.pendingStart) {
        const QRectF rect = cellRect(*in.pendingStart, in.cellWidth, in.cellHeight);
        items.fills.append({rect, withAlpha(overlay::PendingColour, overlay::PendingAlpha)});
        items.frames.append({rect, overlay::PendingColour, overlay::OutlineWidth});
    }
    return items;
}

// The save and restore pair gives the caller its pen, brush, font and render hints back unchanged.
void paintOverlay(QPainter& painter, const OverlayItems& items) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen linePen(overlay::CellLineColour);
    // A cosmetic pen keeps its width of one pixel whatever scale the painter has.
    linePen.setCosmetic(true);
    linePen.setWidth(1);
    painter.setPen(linePen);
    painter.drawLines(items.cellLines);

    for (const OverlayFill& fill : items.fills)
        painter.fillRect(fill.rect, fill.colour);

    painter.setBrush(Qt::NoBrush);
    for (const OverlayFrame& frame : items.frames) {
        // A pen of width w centred on a rectangle inset by w/2 covers exactly the inner w pixels.
        const double half = frame.width / 2.0;
        QPen pen(frame.colour, frame.width);
        // The mitre join keeps the frame's corners square; QPen's default join would bevel them.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(frame.rect.adjusted(half, half, -half, -half));
    }

    for (const OverlayLabel& label : items.labels) {
        // Starts from the painter's current font, so only the size changes and the family stays
        // the caller's.
        QFont font = painter.font();
        font.setPixelSize(label.pixelSize);
        painter.setFont(font);
        painter.setPen(label.colour);
        painter.drawText(label.cell.adjusted(3, 1, -3, -1), int(label.alignment), label.text);
    }
    painter.restore();
}
