// SPDX-License-Identifier: GPL-2.0-or-later
// Every way a picture reaches the field window takes the open button's road: a file dropped
// onto the field window, onto the field page or its path, and the picture named on the
// command line load, fail and touch the settings exactly as the button does.
#include "FieldWindowTest.h"
#include "Tables.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Columns.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/SpinEdit.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

const QString Fixtures = QStringLiteral(VETROSLOV_FIXTURES "/pictures/");

// What a loading leaves behind, as far as the user or the settings can tell.
struct Outcome {
    QString path;
    QSize picture;
    int countG = 0;
    int countV = 0;
    double cellWidth = 0;
    double cellHeight = 0;
    QList<int> startsG;
    QList<int> startsV;
    QString hint;
    QString imageDir;
    QStringList writes;
    QList<QString> errors;
    QList<QString> questions;
    bool fieldWindowActive = false;
    bool focusInCountG = false;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{" << o.path.toStdString() << ", " << o.picture.width() << "x" << o.picture.height()
        << ", counts " << o.countG << "x" << o.countV << ", cells " << o.cellWidth << "x"
        << o.cellHeight << ", starts " << o.startsG.size() << "+" << o.startsV.size() << ", hint "
        << o.hint.toStdString() << ", dir " << o.imageDir.toStdString() << ", writes "
        << o.writes.join(',').toStdString() << ", errors "
        << QStringList(o.errors).join('|').toStdString() << ", questions " << o.questions.size()
        << ", active " << o.fieldWindowActive << ", focus " << o.focusInCountG << "}";
}

enum class Way { Button, FieldWindow, CountEdit, FieldPage, PathEdit };

const char* name(Way way) {
    switch (way) {
    case Way::Button:
        return "Button";
    case Way::FieldWindow:
        return "FieldWindow";
    case Way::CountEdit:
        return "CountEdit";
    case Way::FieldPage:
        return "FieldPage";
    case Way::PathEdit:
        return "PathEdit";
    }
    return "";
}

} // namespace

class PictureSources : public FieldWindowTest {
protected:
    // The field page with two words across and one down, a first picture loaded through the
    // button, a start in each list and a stored cell size: what a second loading replaces.
    void SetUp() override {
        FieldWindowTest::SetUp();
        enter(items({1, 2}), items({1}));
        load(Fixtures + QStringLiteral("grid.gif"));
        placeStart(*form->mdCoor_G, 2, 3, 1);
        placeStart(*form->mdCoor_V, 1, 1, 1);
        settings.putInteger(QStringLiteral("BoxWidth"), 30);
        settings.putInteger(QStringLiteral("BoxHeight"), 40);
        dialogs.clear();
        writesBefore = int(settings.writes().size());
    }

    // Drags local files onto a window at a point of `target` and drops them there, through
    // the window's own delivery of drag events to the widget under the point. False when the
    // drag is not taken.
    static bool drop(QWidget* target, const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls.append(QUrl::fromLocalFile(f));
        data.setUrls(urls);
        // File managers give the names as text too, which any edit would take.
        data.setText(files.join(u'\n'));
        return dropData(target, data);
    }

    static bool dropData(QWidget* target, const QMimeData& data) {
        QWidget* window = target->window();
        QWindow* handle = window->windowHandle();
        EXPECT_NE(handle, nullptr);
        const QPoint at = target->mapTo(window, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(handle, &leave);
            return false;
        }
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &dropped);
        // The files are taken from the event loop once the drop has ended.
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }

    // Loads `files` the given way and waits until the event loop has run what it set off.
    void bring(Way way, const QStringList& files) {
        switch (way) {
        case Way::Button:
            dialogs.chooseFile(files.value(0));
            click(form->sbOpenImage);
            break;
        case Way::FieldWindow:
            EXPECT_TRUE(drop(CrossFieldForm->iCrossWord, files));
            break;
        case Way::CountEdit:
            // An edit of its own that would take text: the file still loads.
            EXPECT_TRUE(drop(CrossFieldForm->seCount_V, files));
            break;
        case Way::FieldPage:
            EXPECT_TRUE(drop(form->Label9, files));
            break;
        case Way::PathEdit:
            EXPECT_TRUE(drop(form->edPath, files));
            break;
        }
        if (CrossFieldForm->isVisible() && dialogs.errors().isEmpty()) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        }
    }

    // Where the window activation and the focus went is compared only when asked for: a
    // failed loading moves neither.
    Outcome outcome(bool withFocus = true) const {
        Outcome o;
        o.path = form->edPath->text();
        o.picture = CrossFieldForm->iCrossWord->size();
        o.countG = CrossFieldForm->Geometry.CountG;
        o.countV = CrossFieldForm->Geometry.CountV;
        o.cellWidth = CrossFieldForm->Geometry.CellWidth;
        o.cellHeight = CrossFieldForm->Geometry.CellHeight;
        o.startsG = column(*form->mdCoor_G, columns::X);
        o.startsV = column(*form->mdCoor_V, columns::X);
        o.hint = CrossFieldForm->iCrossWord->hint();
        o.imageDir = settings.value(QStringLiteral("ImageDir"))->text;
        o.writes = settings.writes().mid(writesBefore);
        o.errors = dialogs.errors();
        o.questions = dialogs.questions();
        if (withFocus) {
            o.fieldWindowActive = QApplication::activeWindow() == CrossFieldForm;
            o.focusInCountG = QApplication::focusWidget() == CrossFieldForm->seCount_G;
        }
        return o;
    }

    // The state before the second loading, with the errors and questions that were shown.
    Outcome unchanged(QList<QString> errors) const {
        Outcome o = before;
        o.errors = std::move(errors);
        return o;
    }

    QTemporaryDir dir;
    int writesBefore = 0;
    Outcome before;
};

TEST_F(PictureSources, APictureLoadsAlikeWhicheverWayItComes) {
    const QString zoo = Fixtures + QStringLiteral("zoo.gif");
    const Outcome expected{QDir::toNativeSeparators(zoo),
                           QSize(120, 120),
                           4,
                           3,
                           30.0,
                           40.0,
                           {-1, -1},
                           {-1},
                           QStringLiteral("След. - 1"),
                           Fixtures,
                           {QStringLiteral("ImageDir")},
                           {},
                           {},
                           true,
                           true};
    for (Way way : {Way::Button, Way::FieldWindow, Way::CountEdit, Way::FieldPage, Way::PathEdit}) {
        SCOPED_TRACE(name(way));
        // Back to the first picture with its starts, so that every way replaces the same.
        load(Fixtures + QStringLiteral("grid.gif"));
        placeStart(*form->mdCoor_G, 2, 3, 1);
        placeStart(*form->mdCoor_V, 1, 1, 1);
        settings.putInteger(QStringLiteral("BoxWidth"), 30);
        settings.putInteger(QStringLiteral("BoxHeight"), 40);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        dialogs.clear();
        writesBefore = int(settings.writes().size());

        bring(way, {zoo});
        EXPECT_EQ(outcome(), expected);
        // The button alone opens the dialog.
        EXPECT_EQ(dialogs.openSettings().size(), way == Way::Button ? 1 : 0);
        EXPECT_EQ(settings.openKeys(), 0);
    }
}

TEST_F(PictureSources, AFileThatIsNoPictureOrMoreThanOneChangesNothing) {
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("1.Река 2.Нил\n");
    notes.close();
    QFile damaged(dir.filePath(QStringLiteral("damaged.gif")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("GIF89a");
    damaged.close();

    before = outcome(false);
    // What the button says of each file.
    QList<QString> buttonSays;
    for (const QString& file : {notes.fileName(), damaged.fileName()}) {
        dialogs.clear();
        bring(Way::Button, {file});
        ASSERT_EQ(dialogs.errors().size(), 1);
        buttonSays.append(dialogs.errors()[0]);
        EXPECT_EQ(outcome(false), unchanged(dialogs.errors()));
    }
    EXPECT_TRUE(buttonSays[0].contains(QStringLiteral("Изображения этого типа не загружаются")))
        << buttonSays[0].toStdString();
    EXPECT_TRUE(buttonSays[0].contains(QDir::toNativeSeparators(notes.fileName())));

    const QString onePicture = QStringLiteral("Можно перетащить только один рисунок.");
    struct Case {
        QStringList files;
        QString error;
    };
    const Case cases[] = {
        {{notes.fileName()}, buttonSays[0]},
        {{damaged.fileName()}, buttonSays[1]},
        {{Fixtures + QStringLiteral("zoo.gif"), Fixtures + QStringLiteral("grid.bmp")}, onePicture},
        {{notes.fileName(), Fixtures + QStringLiteral("zoo.gif")}, onePicture},
    };
    for (Way way : {Way::FieldWindow, Way::CountEdit, Way::FieldPage, Way::PathEdit}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << name(way) << " " << c.files.join(' ').toStdString());
            dialogs.clear();
            bring(way, c.files);
            EXPECT_EQ(outcome(false), unchanged({c.error}));
        }
    }
}

TEST_F(PictureSources, DragsOfOtherThingsAreNotTaken) {
    goToPage(5); // makes the field window
    before = outcome(false);
    QMimeData text;
    text.setText(QStringLiteral("1.Река"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/grid.gif"))});
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(Fixtures + QStringLiteral("zoo.gif")),
                   QUrl(QStringLiteral("https://example.org/grid.gif"))});
    for (const QMimeData* data : {&text, &web, &mixed}) {
        EXPECT_FALSE(dropData(CrossFieldForm->iCrossWord, *data));
        EXPECT_FALSE(dropData(form->Label9, *data));
    }
    // Text still goes into the path as into any edit.
    form->edPath->clear();
    EXPECT_TRUE(dropData(form->edPath, text));
    EXPECT_EQ(form->edPath->text(), QStringLiteral("1.Река"));
    form->edPath->setText(before.path);
    EXPECT_EQ(outcome(false), unchanged({}));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// The program hands the picture of its command line to the windows as they are shown.
class CommandLinePicture : public FieldWindowTest {
protected:
    void start(const QString& path) {
        picturePath = path;
        MainWindowTest::SetUp();
    }
    void SetUp() override {}
};

TEST_F(CommandLinePicture, WaitsForTheFieldPageAndLoadsThereAsTheButtonWould) {
    settings.putInteger(QStringLiteral("BoxWidth"), 30);
    settings.putInteger(QStringLiteral("BoxHeight"), 40);
    const QString zoo = Fixtures + QStringLiteral("zoo.gif");
    start(zoo);
    if (HasFatalFailure())
        return;
    // The wizard starts on its first page with the title to type; the lists the loading
    // clears are not made yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->KWizard1->activePageIndex(), 0);
    EXPECT_EQ(CrossFieldForm, nullptr); // made on entering the field page
    EXPECT_EQ(QApplication::activeWindow(), form);
    EXPECT_TRUE(settings.writes().isEmpty());

    enter(items({1, 2}), items({1}));
    QTRY_VERIFY(CrossFieldForm->ImageLoaded);
    EXPECT_TRUE(dialogs.calls().isEmpty()) << "no dialog, no box";
    EXPECT_EQ(form->edPath->text(), QDir::toNativeSeparators(zoo));
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(120, 120));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 3);
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 1"));
    EXPECT_EQ(settings.writes(), QStringList{QStringLiteral("ImageDir")});
    EXPECT_EQ(settings.value(QStringLiteral("ImageDir"))->text, Fixtures);
    ASSERT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
    EXPECT_EQ(QApplication::focusWidget(), CrossFieldForm->seCount_G);

    // Loaded once: Back and Next again keep the picture and load nothing more.
    CrossFieldForm->seCount_G->setValue(6);
    placeStart(*form->mdCoor_G, 1, 1, 1);
    click(form->KWizard1->BackButton);
    goToPage(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 6);
    EXPECT_EQ(settings.writes().size(), 1);
}

TEST_F(CommandLinePicture, APictureThatFailsIsReportedOnTheFieldPageAsTheButtonWould) {
    const QString missing = QDir::temp().filePath(QStringLiteral("vetroslov-no-such/grid.gif"));
    start(missing);
    if (HasFatalFailure())
        return;
    enter(items({1}), items({1}));
    QTRY_COMPARE(dialogs.errors().size(), 1);
    const QString said = dialogs.errors()[0];
    EXPECT_FALSE(CrossFieldForm->ImageLoaded);
    EXPECT_TRUE(form->edPath->text().isEmpty());
    EXPECT_TRUE(settings.writes().isEmpty());

    dialogs.clear();
    dialogs.chooseFile(missing);
    click(form->sbOpenImage);
    EXPECT_EQ(dialogs.errors(), QList<QString>{said});
    // Reported once; a later entry of the page does not try again.
    dialogs.clear();
    click(form->KWizard1->BackButton);
    goToPage(5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

// The children of this program that run the picture helper as built.
QList<qint64> pictureHelpers() {
    const QString helper = QFileInfo(QStringLiteral(VETROSLOV_METAFILE_HELPER)).canonicalFilePath();
    QList<qint64> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            const QString exe = QFile::symLinkTarget(
                QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && exe == helper)
                found.append(pid.trimmed().toLongLong());
        }
    }
    return found;
}

// The picture helper starts as the field page is entered, so that the first picture does not
// wait for a process to start, and every picture after goes through that one process.
TEST_F(FieldWindowTest, ThePictureHelperStartsWithTheFieldPageAndServesEveryPicture) {
    ASSERT_TRUE(pictureHelpers().isEmpty());
    enter(items({1}), items({1}));
    ASSERT_TRUE(QTest::qWaitFor([] { return pictureHelpers().size() == 1; }));
    const QList<qint64> started = pictureHelpers();
    for (const char* name : {"grid.gif", "grid.bmp", "grid.jpg", "grid.emf", "grid.wmf"}) {
        SCOPED_TRACE(name);
        load(Fixtures + QLatin1String(name));
        EXPECT_TRUE(CrossFieldForm->ImageLoaded);
        EXPECT_TRUE(dialogs.errors().isEmpty());
        EXPECT_EQ(pictureHelpers(), started);
    }
}
