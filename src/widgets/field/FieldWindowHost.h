// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/field/Placement.h"
#include "logic/field/WordPlan.h"

#include <QList>
#include <QStringList>
#include <Qt>

#include <optional>

class QObject;

// What the field window shows of the placement lists: their rows in list order, the current
// row of each, the cells where crossing answers disagree (answer mode only), and the start
// that awaits its end.
struct FieldMarks {
    QList<PlacedWord> across;
    QList<PlacedWord> down;
    int currentRowG = -1; // -1: no current row
    int currentRowV = -1;
    QList<Cell> conflicts;
    // The start of a word whose end click is awaited (marking mode).
    std::optional<Cell> pendingStart;
};

// The main form as the field window talks to it: the window's clicks go to the main form's
// handlers, and the count change asks it about the placements it would clear.
class FieldWindowHost {
public:
    // The direction selector was clicked.
    virtual void WordTypeClick(QObject* Sender) = 0;
    // A mouse button went down on the picture, at picture pixel (X, Y).
    virtual void CrossWordMouseDown(QObject* Sender, Qt::MouseButton Button,
                                    Qt::KeyboardModifiers Shift, int X, int Y) = 0;
    // Whether a word of either direction has a start.
    virtual bool HasCoordinates() = 0;
    // selector: 0 across, 1 down, 2 both
    virtual void ClearCoordinates(quint8 selector) = 0;
    // Read without moving the lists.
    virtual FieldMarks fieldMarks() const = 0;
    // Local files were dropped onto the window.
    virtual void loadDroppedPictures(const QStringList& paths) = 0;
    // The clues of a direction as its placement list holds them: the numbers, and in answer
    // mode the answers' lengths. Read without moving the list.
    virtual QList<ClueEntry> clueEntries(Direction direction) const = 0;
    // Places the planned words (of both directions) as clicks would: starts, and in marking mode
    // lengths. Each list then stands on its first word still to mark, and the hint names it.
    virtual void placePlannedWords(const QList<PlannedWord>& words) = 0;

protected:
    ~FieldWindowHost() = default;
};
