// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The field page entered with clue texts, a picture loaded into the field window, and what the
// window shows of the picture.

#include "MainWindowFixture.h"

#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <initializer_list>

inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")";
}

class FieldWindowTest : public MainWindowTest {
protected:
    static QString grid() { return QStringLiteral(VETROSLOV_FIXTURES "/pictures/grid.gif"); }

    // "1.Слово 2.Слово ..." with the given numbers.
    static QString items(std::initializer_list<int> numbers) {
        QString text;
        for (int n : numbers)
            text += QString::number(n) + QStringLiteral(".Слово ");
        return text;
    }

    // Enters the field page with clue texts that must be recognised without an error.
    void enter(const QString& questionsG, const QString& questionsV, const QString& answersG = {},
               const QString& answersV = {}) {
        enterFieldPage(questionsG, questionsV, answersG, answersV);
        ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
    }

    // Loads a picture through the real button and the scripted open dialog; a loaded picture
    // shows the field window as the active window, which then routes the picture's clicks.
    void load(const QString& path) {
        dialogs.chooseFile(path);
        click(form->sbOpenImage);
        if (CrossFieldForm->isVisible()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        }
    }

    // Enters the page, loads the 450 x 300 grid and sets its cells (15 x 10 of 30 px unless
    // told otherwise).
    void prepare(const QString& questionsG, const QString& questionsV, const QString& answersG = {},
                 const QString& answersV = {}, int countG = 15, int countV = 10) {
        enter(questionsG, questionsV, answersG, answersV);
        load(grid());
        CrossFieldForm->seCount_G->setValue(countG);
        CrossFieldForm->seCount_V->setValue(countV);
        ASSERT_EQ(dialogs.calls().size(), 1) << "only the open dialog so far";
        dialogs.clear();
    }

    static void chooseDirection(int item) {
        QTest::mouseClick(CrossFieldForm->rgWordType->item(item), Qt::LeftButton);
    }

    // The middle of a cell in picture pixels, moved by (dx, dy).
    static QPoint middle(int column, int row, int dx = 0, int dy = 0) {
        return QPoint(int((column - 0.5) * CrossFieldForm->Geometry.CellWidth) + dx,
                      int((row - 0.5) * CrossFieldForm->Geometry.CellHeight) + dy);
    }

    static void clickCell(int column, int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(CrossFieldForm->iCrossWord, button, {}, middle(column, row));
    }

    // What the field window shows of the picture, as painted into the window: the repaints
    // that are due run first, as the event loop would run them, so a change that asks for no
    // repaint shows nothing new.
    static QImage onScreen() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        TImage* picture = CrossFieldForm->iCrossWord;
        const QPoint at = picture->mapTo(CrossFieldForm, QPoint());
        return CrossFieldForm->screen()
            ->grabWindow(CrossFieldForm->winId(), at.x(), at.y(), picture->width(),
                         picture->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The loaded picture as it is, without any marks.
    static QImage bare() {
        return CrossFieldForm->iCrossWord->picture().convertToFormat(QImage::Format_RGB32);
    }

    static QColor pixel(const QImage& image, QPoint at) { return image.pixelColor(at); }

    // How far a shown colour lies from the bare picture's colour.
    static int distance(QColor shown, QColor base) {
        return std::abs(shown.red() - base.red()) + std::abs(shown.green() - base.green()) +
               std::abs(shown.blue() - base.blue());
    }
};
