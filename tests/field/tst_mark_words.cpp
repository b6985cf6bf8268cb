// SPDX-License-Identifier: GPL-2.0-or-later
// The button "Разметить" of the real field window in both modes: it reads the grid's words from
// the picture, sets the counts and places every clue on its word, with the count change's
// question when starts are recorded, the crop question for a picture with margins, and one box
// for what it could not place. And "Определить" on a picture with margins.
#include "FieldWindowTest.h"
#include "GridRows.h"
#include "widgets/field/FieldTexts.h"

#include "GridPictures.h"

#include "logic/field/Overlay.h"
#include "logic/field/PlacementLists.h"
#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"
#include "widgets/platform/StatusText.h"

#include <QAccessible>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

const QString StartsQuestion =
    QStringLiteral("Все введенные координаты начала слов будут удалены. Вы уверены?");
const QString NoPicture = QStringLiteral("Сначала загрузите изображение поля кроссворда.");
const QString AllDone = QStringLiteral("Вы обошли все поле");
const QString NotMarked =
    QStringLiteral("Слова не размечены: разметить их по изображению можно, только обрезав его по "
                   "границам сетки.");

// 6 x 5 cells. Shared numbering: across 1 (1,1) of 5, 4 (1,3) of 6, 6 (1,5) of 4; down 1 (1,1)
// of 5, 2 (3,1) of 5, 3 (6,2) of 2, 5 (5,3) of 2.
GridCells sixByFive() {
    return gridCellsFromRows({
        QStringLiteral("#####."),
        QStringLiteral("#.#..#"),
        QStringLiteral("######"),
        QStringLiteral("#.#.#."),
        QStringLiteral("####.."),
    });
}

const QString SharedAcross = QStringLiteral("1@1,1/5 4@1,3/6 6@1,5/4");
const QString SharedDown = QStringLiteral("1@1,1/5 2@3,1/5 3@6,2/2 5@5,3/2");

// The rows of a placement list: "number@X,Y/LWord", "-" for a null field.
QString rows(const MemTable& list) {
    QStringList out;
    const auto field = [](std::optional<int> v) {
        return v ? QString::number(*v) : QStringLiteral("-");
    };
    for (const PlacedWord& w : placedWords(list))
        out.append(QStringLiteral("%1@%2,%3/%4")
                       .arg(w.number)
                       .arg(field(w.x), field(w.y), field(w.lword)));
    return out.join(QLatin1Char(' '));
}

} // namespace

class MarkWords : public FieldWindowTest {
protected:
    QString save(const QImage& image, const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QImageWriter(path).write(image)) << path.toStdString();
        return path;
    }

    QString picture(CrosswordStyle style = {}, const QString& name = QStringLiteral("grid.bmp")) {
        return save(renderCrossword(sixByFive(), style), name);
    }

    // Marking mode with the clues of the grid's shared numbering.
    // A fresh set of windows for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
        dialogs.clear();
    }

    void enterMarking(const QString& across = items({1, 4, 6}),
                      const QString& down = items({1, 2, 3, 5})) {
        enter(across, down);
    }

    // Answer mode with answers that fit the grid's words.
    void enterAnswers(const QString& answersG = QStringLiteral("1.Кобра 4.Ракета 6.Сова"),
                      const QString& answersV = QStringLiteral("1.Кукла 2.Берег 3.Ум 5.Ад")) {
        enter(items({1, 4, 6}), items({1, 2, 3, 5}), answersG, answersV);
    }

    void loadClean(const QString& path) {
        load(path);
        ASSERT_TRUE(CrossFieldForm->ImageLoaded) << dialogs.errors().value(0).toStdString();
        dialogs.clear();
    }

    static QString hint() { return CrossFieldForm->iCrossWord->hint(); }
    static QString status() { return CrossFieldForm->sbCrossFieldStatus->text(); }
    QString across() const { return rows(*form->mdCoor_G); }
    QString down() const { return rows(*form->mdCoor_V); }

    static void expectCounts(int across, int down) {
        EXPECT_EQ(CrossFieldForm->seCount_G->value(), across);
        EXPECT_EQ(CrossFieldForm->seCount_V->value(), down);
        EXPECT_EQ(CrossFieldForm->Geometry.CountG, across);
        EXPECT_EQ(CrossFieldForm->Geometry.CountV, down);
        EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth,
                         double(CrossFieldForm->iCrossWord->width()) / across);
        EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellHeight,
                         double(CrossFieldForm->iCrossWord->height()) / down);
    }

    QTemporaryDir dir;
};

// Its place in the band is tested with the band's other controls.
TEST_F(MarkWords, TheButtonInTheBandHasATooltip) {
    goToPage(5); // makes the field window
    EXPECT_EQ(CrossFieldForm->btMark->text(), QStringLiteral("Разметить"));
    EXPECT_EQ(CrossFieldForm->btMark->parentWidget(), CrossFieldForm->Panel1);
    EXPECT_FALSE(CrossFieldForm->btMark->toolTip().isEmpty());
    EXPECT_FALSE(CrossFieldForm->btDetect->toolTip().isEmpty());
}

TEST_F(MarkWords, MarkingModePlacesEveryWordWithItsLength) {
    enterMarking();
    loadClean(picture());
    const QString path = form->edPath->text();
    const QSize size = CrossFieldForm->iCrossWord->size();

    click(CrossFieldForm->btMark);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
    expectCounts(6, 5);
    EXPECT_EQ(across(), SharedAcross);
    EXPECT_EQ(down(), SharedDown);
    EXPECT_EQ(hint(), AllDone);
    EXPECT_EQ(form->StartX, -1);
    // The picture filled by its grid is shown as it was.
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), size);
    EXPECT_EQ(form->edPath->text(), path);

    // The outcome is the window's status and what a screen reader is told.
    EXPECT_EQ(status(), QStringLiteral("Отмечено слов: 7 из 7"));
    QAccessibleInterface* told =
        QAccessible::queryAccessibleInterface(CrossFieldForm->sbCrossFieldStatus);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->role(), QAccessible::StatusBar);
    EXPECT_EQ(told->text(QAccessible::Name), status());

    // The placements are the clicks' own: the down list shows its own words and its end.
    chooseDirection(1);
    EXPECT_EQ(hint(), AllDone);

    // So «Проверить» on the field page finds every word marked, and says so.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    click(form->btCheck);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
    EXPECT_EQ(form->sbStatus->text(), QStringLiteral("Отмечено слов: 7 из 7"));
}

TEST_F(MarkWords, AnswerModeKeepsTheAnswersLengths) {
    enterAnswers();
    loadClean(picture());
    click(CrossFieldForm->btMark);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
    expectCounts(6, 5);
    EXPECT_EQ(across(), SharedAcross);
    EXPECT_EQ(down(), SharedDown);
    EXPECT_EQ(hint(), AllDone);
}

TEST_F(MarkWords, SeparateNumberingIsFollowed) {
    // Across 1, 2, 3 and down 1 … 4 by their first cells, row by row.
    enter(items({1, 2, 3}), items({1, 2, 3, 4}));
    CrosswordStyle style;
    style.numbering = Numbering::Separate;
    loadClean(picture(style));
    click(CrossFieldForm->btMark);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
    EXPECT_EQ(across(), QStringLiteral("1@1,1/5 2@1,3/6 3@1,5/4"));
    EXPECT_EQ(down(), QStringLiteral("1@1,1/5 2@3,1/5 3@6,2/2 4@5,3/2"));
}

// What cannot be placed is named in one box; the rest is placed, and the hint names the first
// word still to mark.
TEST_F(MarkWords, TheReportBoxNamesWhatWasNotPlaced) {
    struct Case {
        const char* name;
        bool answers;
        QString questionsG, answersG;
        QString across; // the across list afterwards
        QString hint;
        QStringList named; // parts of the box
        QString status;
    };
    const Case cases[] = {
        {"marking: a clue without word, a word without clue",
         false,
         items({1, 4, 7}),
         {},
         QStringLiteral("1@1,1/5 4@1,3/6 7@-,-/-"),
         QStringLiteral("След. - 7"),
         {QStringLiteral("нет слова на изображении: 7"),
          QStringLiteral("слова изображения без вопроса: 6 (X = 1, Y = 5, длина 4)")},
         QStringLiteral("Отмечено слов: 6 из 7")},
        {"answers: a length that disagrees",
         true,
         items({1, 4, 6}),
         QStringLiteral("1.Кобра 4.Ракетаа 6.Сова"),
         QStringLiteral("1@1,1/5 4@-,-/7 6@1,5/4"),
         QStringLiteral("След. - 4"),
         {QStringLiteral("длина ответа не совпадает со словом: 4 (ответ — 7 букв, в сетке — 6)"),
          QStringLiteral("исправьте ответ на странице «Ответы по горизонтали» и снова нажмите "
                         "«Разметить»")},
         QStringLiteral("Отмечено слов: 6 из 7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.answers)
            enter(c.questionsG, items({1, 2, 3, 5}), c.answersG,
                  QStringLiteral("1.Кукла 2.Берег 3.Ум 5.Ад"));
        else
            enter(c.questionsG, items({1, 2, 3, 5}));
        loadClean(picture());
        click(CrossFieldForm->btMark);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::Information);
        const QString box = dialogs.informations().value(0);
        EXPECT_TRUE(box.contains(QStringLiteral("По горизонтали:"))) << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("По вертикали:"))) << box.toStdString();
        for (const QString& part : c.named)
            EXPECT_TRUE(box.contains(part)) << box.toStdString();
        // A length that disagrees is mended on the answers page, not by a click.
        EXPECT_EQ(box.contains(QStringLiteral("Отметьте эти слова вручную.")), !c.answers)
            << box.toStdString();
        EXPECT_EQ(across(), c.across);
        EXPECT_EQ(down(), SharedDown);
        EXPECT_EQ(hint(), c.hint);
        EXPECT_EQ(status(), c.status);
        expectCounts(6, 5);
    }
}

// A cell the picture leaves unclear (shaded so lightly that it is neither a block nor blank)
// loses no word that it does not decide: every word is placed here, the box names the cell and
// the picture frames it.
TEST_F(MarkWords, AnUnclearCellIsFramedAndNamed) {
    enterMarking();
    QImage image = renderCrossword(sixByFive(), {});
    {
        QPainter p(&image);
        p.fillRect(QRectF(2 * 26 + 3, 2 * 26 + 3, 20, 20), QColor(228, 228, 228));
    }
    loadClean(save(image, QStringLiteral("unclear.bmp")));
    click(CrossFieldForm->btMark);
    ASSERT_EQ(dialogs.informations().size(), 1);
    EXPECT_TRUE(dialogs.informations()[0].contains(
        QStringLiteral("Не удалось уверенно прочесть клетки: X = 3, Y = 3.")))
        << dialogs.informations()[0].toStdString();
    EXPECT_EQ(across(), SharedAcross);
    EXPECT_EQ(down(), SharedDown);
    EXPECT_EQ(CrossFieldForm->marksInput().unclear, QList<Cell>{(Cell{3, 3})});
}

TEST_F(MarkWords, WithoutPictureOrGridNothingChanges) {
    enterMarking();
    // No picture yet: the window shown from the page.
    click(form->btCrossField);
    ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
    dialogs.clear();
    click(CrossFieldForm->btMark);
    EXPECT_EQ(dialogs.errors(), QList<QString>{NoPicture});
    EXPECT_EQ(dialogs.calls().size(), 1);

    QImage white(300, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    loadClean(save(white, "white.bmp"));
    CrossFieldForm->seCount_G->setValue(7);
    CrossFieldForm->seCount_V->setValue(4);
    clickCell(2, 2);
    clickCell(4, 2);
    ASSERT_TRUE(dialogs.calls().isEmpty());
    const QString before = across();
    ASSERT_EQ(before, QStringLiteral("1@2,2/3 4@-,-/- 6@-,-/-"));
    const QString hintBefore = hint();

    click(CrossFieldForm->btMark);
    GridReading noGrid;
    noGrid.error = GridReadError::NoGrid;
    ASSERT_FALSE(gridReadingMessage(noGrid).isEmpty());
    EXPECT_EQ(dialogs.errors(), QList<QString>{gridReadingMessage(noGrid)});
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(across(), before);
    EXPECT_EQ(hint(), hintBefore);
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 7);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 4);
}

// A start recorded: the count change's question comes first and only once, also when the counts
// then change; only Yes places anything.
TEST_F(MarkWords, RecordedStartsAreOnlyReplacedAfterYes) {
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "answer mode" : "marking mode");
        restart();
        answers ? enterAnswers() : enterMarking();
        loadClean(picture());
        CrossFieldForm->seCount_G->setValue(8);
        CrossFieldForm->seCount_V->setValue(7);
        clickCell(2, 2);
        if (!answers)
            clickCell(4, 2);
        ASSERT_TRUE(dialogs.calls().isEmpty());
        const QString before = across();
        ASSERT_TRUE(before.startsWith(QStringLiteral("1@2,2/"))) << before.toStdString();
        const QString hintBefore = hint();

        for (const Answer refusal : {Answer::No, Answer::Cancel}) {
            dialogs.answer(refusal);
            click(CrossFieldForm->btMark);
            EXPECT_EQ(dialogs.questions(), QList<QString>{StartsQuestion});
            EXPECT_EQ(dialogs.calls().size(), 1);
            EXPECT_EQ(across(), before);
            EXPECT_EQ(down(), rows(*form->mdCoor_V));
            EXPECT_EQ(hint(), hintBefore);
            EXPECT_EQ(CrossFieldForm->Geometry.CountG, 8);
            EXPECT_EQ(CrossFieldForm->Geometry.CountV, 7);
            dialogs.clear();
        }

        dialogs.answer(Answer::Yes);
        click(CrossFieldForm->btMark);
        EXPECT_EQ(dialogs.questions(), QList<QString>{StartsQuestion});
        EXPECT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.unscripted(), 0);
        expectCounts(6, 5);
        EXPECT_EQ(across(), SharedAcross);
        EXPECT_EQ(down(), SharedDown);
        EXPECT_EQ(hint(), AllDone);
    }
}

// "Разметить" after "Определить" on the same picture starts from the grid found and marks as
// it does alone, on the picture as it is and on the grid cut out of a page.
TEST_F(MarkWords, AfterDetectMarksAsAlone) {
    CrosswordStyle page;
    page.cell = 30;
    page.titleBand = 30;
    page.margin = 10;
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut out of a page" : "the picture as it is");
        QList<QString> marks;
        for (const bool detect : {false, true}) {
            restart();
            enterMarking();
            loadClean(cut ? save(renderCrossword(sixByFive(), page), "page.bmp") : picture());
            if (detect) {
                dialogs.answer(Answer::Yes);
                click(CrossFieldForm->btDetect);
                expectCounts(6, 5);
            }
            if (cut && !detect)
                dialogs.answer(Answer::Yes);
            click(CrossFieldForm->btMark);
            EXPECT_EQ(dialogs.unscripted(), 0);
            EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
            expectCounts(6, 5);
            marks.append(across() + QStringLiteral(" | ") + down());
        }
        EXPECT_EQ(marks[0], SharedAcross + QStringLiteral(" | ") + SharedDown);
        EXPECT_EQ(marks[1], marks[0]);
    }
}

// The reading runs with the waiting box; on a picture with margins the cut question comes
// between its two steps. "Отмена" leaves the marks, the counts and the picture as they were and
// asks nothing.
TEST_F(MarkWords, RunsWithTheWaitingBoxAndCancelLeavesTheMarks) {
    enterMarking();
    loadClean(picture());
    click(CrossFieldForm->btMark);
    EXPECT_EQ(dialogs.progress(), QList<QString>{MarkingProgressText});
    EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
    EXPECT_EQ(across(), SharedAcross);
    dialogs.clear();

    CrosswordStyle style;
    style.cell = 30;
    style.titleBand = 30;
    style.margin = 10;
    const QImage page = renderCrossword(sixByFive(), style);
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run to its end");
        restart();
        enterMarking();
        loadClean(save(page, "page.bmp"));
        CrossFieldForm->seCount_G->setValue(8);
        CrossFieldForm->seCount_V->setValue(7);
        clickCell(2, 2);
        clickCell(4, 2);
        const QString acrossBefore = across();
        const QString downBefore = down();
        ASSERT_TRUE(acrossBefore.startsWith(QStringLiteral("1@2,2/")))
            << acrossBefore.toStdString();
        const QString hintBefore = hint();

        if (cancel) {
            dialogs.cancelProgress();
        } else {
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Yes);
        }
        click(CrossFieldForm->btMark);
        if (cancel) {
            EXPECT_EQ(dialogs.progress(), QList<QString>{MarkingProgressText});
            EXPECT_TRUE(dialogs.calls().isEmpty()) << dialogs.calls().value(0).text.toStdString();
            EXPECT_EQ(across(), acrossBefore);
            EXPECT_EQ(down(), downBefore);
            EXPECT_EQ(hint(), hintBefore);
            EXPECT_EQ(CrossFieldForm->Geometry.CountG, 8);
            EXPECT_EQ(CrossFieldForm->Geometry.CountV, 7);
            EXPECT_EQ(CrossFieldForm->iCrossWord->size(), page.size());
            EXPECT_TRUE(status().isEmpty()) << status().toStdString();
        } else {
            EXPECT_EQ(dialogs.progress(),
                      (QList<QString>{MarkingProgressText, MarkingProgressText}));
            EXPECT_EQ(dialogs.questions(), (QList<QString>{GridCropQuestion, StartsQuestion}));
            EXPECT_EQ(dialogs.unscripted(), 0);
            expectCounts(6, 5);
            EXPECT_EQ(across(), SharedAcross);
            EXPECT_EQ(down(), SharedDown);
        }
    }
}

// Paper and a title around the grid, or a page turned a little: after Yes the window shows and
// measures the grid alone, the file and its path untouched; after No nothing is placed.
TEST_F(MarkWords, TheCropQuestionCutsThePictureShownDownToTheGrid) {
    struct Case {
        const char* name;
        int titleBand, clueBand, margin;
        double angle;
    };
    const Case cases[] = {{"title and paper", 30, 0, 10, 0}, {"turned", 0, 0, 10, 1.5}};
    for (const Case& c : cases) {
        for (const bool answers : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (answers ? ", answer mode" : ", marking mode"));
            restart();
            answers ? enterAnswers() : enterMarking();
            CrosswordStyle style;
            style.cell = 30;
            style.titleBand = c.titleBand;
            style.clueBand = c.clueBand;
            style.margin = c.margin;
            style.angle = c.angle;
            const QImage page = renderCrossword(sixByFive(), style);
            const QString file = save(page, "page.bmp");
            QFile stored(file);
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            const QByteArray bytes = stored.readAll();
            stored.close();
            loadClean(file);
            const QString path = form->edPath->text();

            // No: nothing is placed, nothing changes.
            dialogs.answer(Answer::No);
            click(CrossFieldForm->btMark);
            EXPECT_EQ(dialogs.questions(), QList<QString>{GridCropQuestion})
                << dialogs.calls().value(0).text.toStdString();
            EXPECT_EQ(dialogs.informations(), QList<QString>{NotMarked});
            EXPECT_EQ(dialogs.calls().size(), 2);
            EXPECT_EQ(CrossFieldForm->iCrossWord->size(), page.size());
            EXPECT_EQ(CrossFieldForm->Geometry.CountG, 1);
            for (const PlacedWord& w : placedWords(*form->mdCoor_G))
                EXPECT_FALSE(w.x.has_value()) << w.number;
            dialogs.clear();

            dialogs.answer(Answer::Yes);
            click(CrossFieldForm->btMark);
            EXPECT_EQ(dialogs.questions(), QList<QString>{GridCropQuestion});
            EXPECT_EQ(dialogs.calls().size(), 1) << dialogs.calls().value(1).text.toStdString();
            const QSize shown = CrossFieldForm->iCrossWord->size();
            EXPECT_LT(shown.width(), page.width());
            EXPECT_LT(shown.height(), page.height());
            // The grid of 6 x 5 cells of 30 px with a little paper around it.
            EXPECT_NEAR(shown.width(), 6 * 30, 10);
            EXPECT_NEAR(shown.height(), 5 * 30, 10);
            expectCounts(6, 5);
            EXPECT_EQ(across(), SharedAcross);
            EXPECT_EQ(down(), SharedDown);
            EXPECT_EQ(hint(), AllDone);
            EXPECT_EQ(form->edPath->text(), path);
            ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
            EXPECT_EQ(stored.readAll(), bytes);
        }
    }
}

// A phone photo of the page, taken at a slant: the question says that the grid is also
// straightened, and after Yes the window shows the grid rectified and places every word.
TEST_F(MarkWords, APhotoTakenAtASlantIsCutAndStraightened) {
    CrosswordStyle style;
    style.cell = 40;
    style.margin = 40;
    style.titleBand = 40;
    style.clueBand = 60;
    PhotoStyle photo;
    photo.size = QSize(1000, 750);
    photo.tilt = 20;
    photo.turn = 5;
    const QImage picture = photographed(renderCrossword(sixByFive(), style), photo);
    enterMarking();
    loadClean(save(picture, "photo.bmp"));

    dialogs.answer(Answer::Yes);
    click(CrossFieldForm->btMark);
    EXPECT_EQ(dialogs.questions(), QList<QString>{GridStraightenQuestion});
    EXPECT_EQ(dialogs.calls().size(), 1) << dialogs.calls().value(1).text.toStdString();
    const QSize shown = CrossFieldForm->iCrossWord->size();
    EXPECT_LT(shown.width(), picture.width() / 2);
    // Straightened: the cells are as wide as they are high again.
    EXPECT_NEAR(shown.width() * 5.0 / (shown.height() * 6.0), 1.0, 0.05);
    expectCounts(6, 5);
    EXPECT_EQ(across(), SharedAcross);
    EXPECT_EQ(down(), SharedDown);
    EXPECT_EQ(hint(), AllDone);
}

// "Определить" on a picture with margins never offers the counts of the whole picture.
TEST_F(MarkWords, DetectOnAPictureWithMarginsAsksToCrop) {
    // The grid of 15 x 15 cells of 30 px with a title band of two cells above it.
    const GridCells cells{CellGrid<CellKind>(15, 15, CellKind::Letter)};
    CrosswordStyle style;
    style.cell = 30;
    style.numbers = false;
    style.titleBand = 60;
    const QImage page = renderCrossword(cells, style);
    enterMarking();
    loadClean(save(page, "titled.bmp"));
    CrossFieldForm->seCount_G->setValue(4);
    CrossFieldForm->seCount_V->setValue(3);
    clickCell(2, 2);
    clickCell(3, 2);
    ASSERT_EQ(across(), QStringLiteral("1@2,2/2 4@-,-/- 6@-,-/-"));
    dialogs.clear();

    dialogs.answer(Answer::No);
    click(CrossFieldForm->btDetect);
    EXPECT_EQ(dialogs.questions(), QList<QString>{GridCropQuestion});
    EXPECT_EQ(dialogs.informations(), QList<QString>{GridMarginsMessage});
    EXPECT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), page.size());
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 3);
    EXPECT_EQ(CrossFieldForm->seCount_V->value(), 3);
    EXPECT_EQ(across(), QStringLiteral("1@2,2/2 4@-,-/- 6@-,-/-"));
    dialogs.clear();

    // The cells move with the cut: the recorded start goes only after Yes.
    dialogs.answer(Answer::Yes);
    dialogs.answer(Answer::No);
    click(CrossFieldForm->btDetect);
    EXPECT_EQ(dialogs.questions(), (QList<QString>{GridCropQuestion, StartsQuestion}));
    EXPECT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), page.size());
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
    EXPECT_EQ(across(), QStringLiteral("1@2,2/2 4@-,-/- 6@-,-/-"));
    dialogs.clear();

    dialogs.answer(Answer::Yes);
    dialogs.answer(Answer::Yes);
    click(CrossFieldForm->btDetect);
    EXPECT_EQ(dialogs.questions(), (QList<QString>{GridCropQuestion, StartsQuestion}));
    EXPECT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(across(), QStringLiteral("1@-,-/- 4@-,-/- 6@-,-/-"));
    EXPECT_NEAR(CrossFieldForm->iCrossWord->width(), 450, 8);
    EXPECT_NEAR(CrossFieldForm->iCrossWord->height(), 450, 8);
    expectCounts(15, 15);
    // The clicks measure the grid shown: the middle of a cell is that cell.
    clickCell(5, 3);
    EXPECT_EQ(form->StartX, 5);
    EXPECT_EQ(form->StartY, 3);
}
