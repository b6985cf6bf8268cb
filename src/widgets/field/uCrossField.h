// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/GridReading.h"
#include "widgets/field/FieldView.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>

class QCheckBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QStatusBar;
class TImage;
class TRadioGroup;
class TSpinEdit;
class TStatusText;
class Dialogs;
class FieldWindowHost;
struct OverlayInput;
struct GridCounts;

// The window with the picture of the empty grid, the cell counts and the direction selector.
class TCrossFieldForm final : public QWidget, public FieldView {
    Q_OBJECT
public:
    // The host is the main form: it takes the window's clicks and gives the marks' data.
    TCrossFieldForm(Dialogs& dialogs, FieldWindowHost& host, QWidget* parent = nullptr);
    ~TCrossFieldForm() override;
    // Where the window stands when it is made (its frame's top left) and its size inside the
    // frame, known before it is.
    static QRect initialGeometry();

    QWidget* Panel1;
    TRadioGroup* rgWordType;
    // In the free part of the direction selector's caption row, so that the band's own controls
    // keep their places down to the window's smallest width: places every clue on the words
    // read from the picture.
    QPushButton* btMark;
    // At the right end of the status bar.
    QCheckBox* cbShowMarks;
    QGroupBox* GroupBox1;
    QLabel* Label16;
    TSpinEdit* seCount_G;
    QLabel* Label9;
    TSpinEdit* seCount_V;
    // In the count group's caption row, for the same reason.
    QPushButton* btDetect;
    QScrollArea* ScrollBox1;
    TImage* iCrossWord;
    QStatusBar* sbCrossField;
    QLabel* sbCrossFieldPanels[3];
    // After the three panels: the outcome of "Разметить", told to a screen reader as well.
    TStatusText* sbCrossFieldStatus;

    bool ImageLoaded = false;
    FieldGeometry Geometry;

    // The main form's view of the window (FieldView.h).
    std::optional<Direction> chosenDirection() const override;
    void chooseDirection(Direction direction) override;
    const FieldGeometry& fieldGeometry() const override { return Geometry; }
    bool imageLoaded() const override { return ImageLoaded; }
    void showPicture(const QImage& picture, const CellSizeAdjustment& storedCellSize) override;
    void pictureLoaded() override;
    void startOver() override;
    QString hint() const override;
    void setHint(const QString& hint) override;
    void marksChanged() override;
    void showWindow() override;
    void hideWindow() override;

    // Shows the cell under the pointer in the status bar.
    void iCrossWordMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    // Each time the window becomes active: routes the picture's mouse-down and the direction
    // selector's click to the main form.
    void FormActivate(QObject* Sender);
    void seCount_GChange(QObject* Sender);
    void seCount_VChange(QObject* Sender);
    // Sets both counts to those of the grid found in the picture, through the spin edits and so
    // through the count change with its question.
    void btDetectClick(QObject* Sender);
    // Reads the grid's cells from the picture, sets the counts and places every clue whose
    // number has a word of its direction there; reports what it could not place.
    void btMarkClick(QObject* Sender);

    // The marks as they stand: the geometry, both lists, the chosen direction, the pending start.
    OverlayInput marksInput() const;

    // The keyboard's cursor on the picture: the cell that Space or Enter acts on as a click in
    // its middle would. The arrows move it by a cell, Home and End to the ends of its row, Page
    // Up and Page Down to the ends of its column; a click puts it on the clicked cell. It is
    // drawn while the picture has the focus from the keyboard (Tab, or a key on it after a
    // click), and a screen reader hears where it is, what the cell holds and which word comes
    // next (the picture's accessible description).
    Cell cursorCell() const { return cursor_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The direction selector, the option of the marks and "Разметить" in its caption row.
    void createDirectionGroup();
    // The counts with their spin edits and "Определить" in the group's caption row.
    void createCountGroup();
    void createPicture();
    void createStatusBar();
    void layoutTopBand();
    void countChanged(TSpinEdit* spin, int& count, double& cellSize, int pictureSize);
    void paintMarks(QPainter& painter) const;
    void paintCursor(QPainter& painter) const;
    // A key on the picture; true when it was the cursor's.
    bool cursorKey(const QKeyEvent& key);
    void moveCursor(Cell cell);
    // Space or Enter: the click on the cursor's cell, through the same road as the mouse's.
    void pressCursor(Qt::KeyboardModifiers modifiers);
    // The cell within the counts (at least one cell each way).
    Cell withinCounts(Cell cell) const;
    void describeCursor();
    void showCell(Cell cell);
    // The grid found does not fill the picture: whether the user has it cut down to the grid.
    bool cropAccepted(const std::optional<GridGeometry>& grid);
    // The starts recorded are about to go: true when there are none or the user agrees.
    bool startsMayGo();
    // From now on the window shows and measures the grid cut out of the picture.
    void showGridOnly(const QImage& grid);
    // Both counts through the spin edits and so through the count change; true when both took.
    bool setCounts(const GridCounts& counts);

    Dialogs& dialogs_;
    FieldWindowHost& host_;
    bool routed_ = false;
    // The cells the last "Разметить" left unclear: framed while the picture and the counts stay.
    QList<Cell> unclear_;
    // What "Определить" read last, and of which picture (QImage::cacheKey): "Разметить" on the
    // same picture starts from it instead of looking for the grid again.
    struct Plain {
        qint64 picture = 0;
        PlainReading reading;
    };
    std::optional<Plain> plain_;
    const PlainReading& plainOf(const QImage& picture);
    std::optional<PlainReading> plainRead(const QImage& picture) const;

    // What a click on the picture means: the grid and the counts' texts.
    struct PressView {
        double cellWidth = 0.0;
        double cellHeight = 0.0;
        int countG = 0;
        int countV = 0;
        QString textG;
        QString textV;
        bool operator==(const PressView&) const = default;
    };
    PressView pressView() const;
    // Taken when a button goes down over the picture, before the focus moves.
    std::optional<PressView> viewAtPress_;
    Cell cursor_{1, 1};
    // Drawn once the keyboard is used on the picture, not after a click.
    bool cursorShown_ = false;
};

extern TCrossFieldForm* CrossFieldForm;
