// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/GridReading.h"

#include <QImage>

#include <optional>
#include <type_traits>
#include <utility>

// "Read, offer the cut, read again", written once for both buttons of the field window:
// "Определить" looks for the grid's lines (findGrid), "Разметить" reads its cells (readGrid).
// The window measures cells from the picture's edges, so a grid that does not fill its picture
// can only be used cut out of it.

inline const std::optional<GridGeometry>& geometryOf(const std::optional<GridGeometry>& grid) {
    return grid;
}
inline const std::optional<GridGeometry>& geometryOf(const GridReading& reading) {
    return reading.geometry;
}
inline const std::optional<GridGeometry>& geometryOf(const GridSearch& search) {
    return search.geometry;
}

// The cells of the grid cut out, against those of the picture as it is (keepBlocksTold).
inline void keptAsUncut(const GridReading& uncut, GridReading& cut) {
    keepBlocksTold(uncut, cut);
}
inline void keptAsUncut(const std::optional<GridGeometry>&, std::optional<GridGeometry>&) {}
inline void keptAsUncut(const GridSearch&, GridSearch&) {}

template <class Reading> struct CutReading {
    QImage picture;        // the picture read last: the one given, or the grid cut out of it
    Reading reading;       // what was read from `picture`
    bool cut = false;      // the grid was cut out of the picture given
    bool declined = false; // the cut was offered and declined: `reading` is of the picture given

    // Whether the window's cell geometry finds the grid's cells in `picture`.
    bool fits() const {
        const std::optional<GridGeometry>& grid = geometryOf(reading);
        return grid && grid->fillsPicture();
    }
};

// Given the reading of the picture as it is: when a grid was found that does not fill it, asks
// `acceptCut` (given that reading) and on yes reads the grid straightened and cut out of it.
// Without a grid, or with one that fills the picture, nothing is asked.
template <class Reading, class Read, class AcceptCut>
CutReading<Reading> offeringCut(const QImage& picture, Reading reading, Read read,
                                AcceptCut acceptCut) {
    CutReading<Reading> result{picture, std::move(reading)};
    const std::optional<GridGeometry> grid = geometryOf(result.reading);
    if (!grid || grid->fillsPicture())
        return result;
    if (!acceptCut(std::as_const(result.reading))) {
        result.declined = true;
        return result;
    }
    result.picture = straightenedGrid(picture, *grid);
    Reading uncut = std::exchange(result.reading, read(result.picture));
    keptAsUncut(uncut, result.reading);
    result.cut = true;
    return result;
}

// Whether offeringCut asks about the cut, given the reading of the picture as it is.
template <class Reading> bool cutOffered(const Reading& reading) {
    const std::optional<GridGeometry>& grid = geometryOf(reading);
    return grid && !grid->fillsPicture();
}

// Reads the picture, then offeringCut.
template <class Read, class AcceptCut>
CutReading<std::invoke_result_t<Read, const QImage&>>
readOfferingCut(const QImage& picture, Read read, AcceptCut acceptCut) {
    return offeringCut(picture, read(picture), read, acceptCut);
}
