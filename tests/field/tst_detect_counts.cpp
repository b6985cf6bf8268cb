// SPDX-License-Identifier: GPL-2.0-or-later
// The button "Определить" of the real field window: it sets both cell counts to those of the
// grid in the loaded picture through the spin edits, with the count change's question, and says
// so when it finds no grid.
#include "FieldWindowTest.h"

#include "GridPictures.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"

#include <QImageWriter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString CountQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");
const QString NoGrid = QStringLiteral("На изображении не удалось найти правильную сетку клеток. "
                                      "Укажите количество клеток вручную.");
const QString NoPicture = QStringLiteral("Сначала загрузите изображение поля кроссворда.");
const QString RunsPast =
    QStringLiteral("Сетка на изображении продолжается за его край: видна только её часть. "
                   "Откройте изображение всей сетки или укажите количество клеток вручную.");

// 12 x 9 cells of 25 x 22 px with the damage of a real grid: thick border, black cells, numbers.
GridPicture twelveByNine() {
    GridPicture layout;
    layout.across = 12;
    layout.down = 9;
    layout.cellWidth = 25;
    layout.cellHeight = 22;
    layout.lineWidth = 2;
    layout.borderWidth = 4;
    layout.blackShare = 0.1;
    layout.digitShare = 0.4;
    return layout;
}

} // namespace

class DetectCounts : public FieldWindowTest {
protected:
    QString save(const QImage& image, const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QImageWriter(path).write(image)) << path.toStdString();
        return path;
    }

    QString generatedGrid() { return save(renderGridPicture(twelveByNine()), "grid.bmp"); }

    struct Counts {
        int shownG, shownV, countG, countV;
        double cellWidth, cellHeight;
        friend bool operator==(const Counts&, const Counts&) = default;
        friend void PrintTo(const Counts& c, std::ostream* os) {
            *os << c.shownG << "x" << c.shownV << " counts " << c.countG << "x" << c.countV
                << " cell " << c.cellWidth << "x" << c.cellHeight;
        }
    };
    static Counts counts() {
        return {CrossFieldForm->seCount_G->value(), CrossFieldForm->seCount_V->value(),
                CrossFieldForm->Geometry.CountG,    CrossFieldForm->Geometry.CountV,
                CrossFieldForm->Geometry.CellWidth, CrossFieldForm->Geometry.CellHeight};
    }

    static bool hasStart(MemTable& list, int number) {
        EXPECT_TRUE(list.locate(number));
        return !list.isNull(columns::X);
    }

    QTemporaryDir dir;
};

TEST_F(DetectCounts, SetsBothCountsFromTheGrid) {
    enter(items({1}), items({1}));
    load(generatedGrid());
    ASSERT_EQ(counts(), (Counts{1, 1, 1, 1, 300, 198}));
    dialogs.clear();
    EXPECT_EQ(CrossFieldForm->btDetect->text(), QStringLiteral("Определить"));
    EXPECT_FALSE(CrossFieldForm->btDetect->toolTip().isEmpty());

    click(CrossFieldForm->btDetect);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_EQ(counts(), (Counts{12, 9, 12, 9, 300.0 / 12, 198.0 / 9}));
    // The counts now in force are those of the clicks.
    clickCell(5, 3);
    EXPECT_EQ(form->StartX, 5);
    EXPECT_EQ(form->StartY, 3);
}

TEST_F(DetectCounts, NoGridOrNoPictureOrACutGridChangesNothing) {
    struct Case {
        const char* name;
        QImage picture; // none at all when null
        QString message;
    };
    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    // 8 x 6 cells of the grid and the cells beyond them cut through their middles.
    const QImage cut = renderGridPicture(twelveByNine()).copy(0, 0, 8 * 25 + 11, 6 * 22 + 9);
    // No picture first: once loaded, a picture stays for the rest of the run.
    const Case cases[] = {{"no picture", QImage(), NoPicture},
                          {"blank picture", white, NoGrid},
                          {"grid cut by the edge", cut, RunsPast}};
    enter(items({1}), items({1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.picture.isNull()) {
            load(save(c.picture, QStringLiteral("%1.bmp").arg(c.name)));
        } else {
            click(form->btCrossField);
            ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        }
        CrossFieldForm->seCount_G->setValue(7);
        CrossFieldForm->seCount_V->setValue(5);
        const Counts before = counts();
        dialogs.clear();

        click(CrossFieldForm->btDetect);
        EXPECT_EQ(dialogs.errors(), QList<QString>{c.message});
        EXPECT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(counts(), before);
    }
}

TEST_F(DetectCounts, WithStartsRecordedTheCountChangeAsksOnce) {
    enter(items({1, 2}), items({1}));
    load(generatedGrid());
    CrossFieldForm->seCount_G->setValue(6);
    CrossFieldForm->seCount_V->setValue(4);
    clickCell(2, 2);
    clickCell(4, 2);
    dialogs.clear();
    ASSERT_TRUE(hasStart(*form->mdCoor_G, 1));
    const Counts before = counts();

    for (Answer refusal : {Answer::No, Answer::Cancel}) {
        dialogs.answer(refusal);
        click(CrossFieldForm->btDetect);
        EXPECT_EQ(dialogs.questions(), QList<QString>{CountQuestion});
        EXPECT_EQ(dialogs.unscripted(), 0);
        EXPECT_EQ(counts(), before);
        EXPECT_TRUE(hasStart(*form->mdCoor_G, 1));
        dialogs.clear();
    }

    dialogs.answer(Answer::Yes);
    click(CrossFieldForm->btDetect);
    EXPECT_EQ(dialogs.questions(), QList<QString>{CountQuestion});
    EXPECT_EQ(counts(), (Counts{12, 9, 12, 9, 300.0 / 12, 198.0 / 9}));
    EXPECT_FALSE(hasStart(*form->mdCoor_G, 1));
}
