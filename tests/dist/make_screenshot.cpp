// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the screenshot the AppStream file shows: the field window of the real program, with a
// crossword grid the tests' support draws, every word marked by "Разметить".
// Not a test and not built by default:
//   cmake --build build --target vetroslov_screenshot
//   build/tests/vetroslov_screenshot dist/screenshots/field-window.png
#include "FieldWindowTest.h"
#include "GridRows.h"

#include "GridPictures.h"

#include "logic/field/WordNumbering.h"

#include <QImageWriter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// 17 x 11, the blocks turned about the middle, as a printed crossword has them.
GridCells seventeenByEleven() {
    return gridCellsFromRows({
        QStringLiteral("#####.#####.#####"),
        QStringLiteral("#.#.#.#.#.#.#.#.#"),
        QStringLiteral("#################"),
        QStringLiteral("#.#.#.#.#.#.#.#.#"),
        QStringLiteral("#####.#####.#####"),
        QStringLiteral("..#.#..###..#.#.."),
        QStringLiteral("#####.#####.#####"),
        QStringLiteral("#.#.#.#.#.#.#.#.#"),
        QStringLiteral("#################"),
        QStringLiteral("#.#.#.#.#.#.#.#.#"),
        QStringLiteral("#####.#####.#####"),
    });
}

} // namespace

class Screenshot : public FieldWindowTest {};

TEST_F(Screenshot, OfTheFieldWindow) {
    const QStringList arguments = QCoreApplication::arguments();
    const QString output = arguments.size() > 1 ? arguments.last() : QString();
    ASSERT_TRUE(output.endsWith(QStringLiteral(".png"))) << "usage: vetroslov_screenshot out.png";
    const GridCells cells = seventeenByEleven();
    QString across;
    QString down;
    for (const NumberedWord& n : numberWords(gridWords(cells), Numbering::Shared))
        (n.word.direction == Direction::Across ? across : down) +=
            QStringLiteral("%1.Вопрос %1\r\n").arg(n.number);
    enter(across, down);

    CrosswordStyle style;
    style.cell = 46;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("grid.bmp"));
    ASSERT_TRUE(QImageWriter(picture).write(renderCrossword(cells, style)));
    // Wide enough for the picture, as AppStream wants its screenshots.
    CrossFieldForm->resize(800, 600);
    load(picture);
    ASSERT_TRUE(CrossFieldForm->ImageLoaded) << dialogs.errors().value(0).toStdString();
    dialogs.clear();
    click(CrossFieldForm->btMark);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();

    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(CrossFieldForm->grab().save(output, "PNG")) << output.toStdString();
}
