// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/grid/Cells.h"

#include <QString>

#include <functional>
#include <optional>

class QImage;

// The field's geometry: the picture's width and height divided into equal cells. The field
// window owns it; the count edits and the picture change it.
struct FieldGeometry {
    double CellWidth = 0.0;  // width of one cell in picture pixels
    double CellHeight = 0.0; // height of one cell in picture pixels
    int CountG = 1;          // cells across
    int CountV = 1;          // cells down
};

// The field window as the main form talks to it: the direction chosen, the picture and its
// geometry, the hint and the marks over the picture. The field window's own controls stay its
// own.
class FieldView {
public:
    // The direction chosen in the direction selector; none while neither item is selected.
    virtual std::optional<Direction> chosenDirection() const = 0;
    // Selects the direction's item, without a click.
    virtual void chooseDirection(Direction direction) = 0;

    // Read only: the count edits, "Определить", "Разметить" and a new picture change it.
    virtual const FieldGeometry& fieldGeometry() const = 0;
    // Whether a picture is loaded: until then clicks on the picture place nothing and the hint
    // stays as it is.
    virtual bool imageLoaded() const = 0;
    // Shows a newly loaded picture. Its cells are the whole picture until `storedCellSize`
    // changes them in place (to the size the user worked with last); then the counts are those
    // of such cells that fit the picture, brought into the count edits' range (the cells are
    // then the picture divided by the count), and the count edits show them without asking.
    // Should `storedCellSize` throw, the picture and the cells as far as set stay.
    using CellSizeAdjustment = std::function<void(double& cellWidth, double& cellHeight)>;
    virtual void showPicture(const QImage& picture, const CellSizeAdjustment& storedCellSize) = 0;
    // The picture shown counts as loaded: the window comes to the front with the focus on the
    // count across.
    virtual void pictureLoaded() = 0;
    // The wizard starts anew: no picture counts as loaded and the counts are 1 (the count edits
    // and the cell size stay as they are).
    virtual void startOver() = 0;

    // The text shown over the picture: the next word to mark.
    virtual QString hint() const = 0;
    virtual void setHint(const QString& hint) = 0;
    // Repaints the marks over the picture: the lists, the pending start, the counts or the
    // chosen direction changed.
    virtual void marksChanged() = 0;

    // Shows the window in front of the others and activates it.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;

protected:
    ~FieldView() = default;
};
