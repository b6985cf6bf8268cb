// SPDX-License-Identifier: GPL-2.0-or-later
// The completeness check, the saving and Finish on the real windows, with the placements set
// in the lists directly; the whole road through the forms is in tst_crossword_road.
#include "ChildProcess.h"
#include "MainWindowFixture.h"
#include "Tables.h"
#include "ZooExample.h"

#include "logic/platform/MemTable.h"
#include "logic/recognition/Recognition.h"
#include "logic/settings/Settings.h"
#include "widgets/field/uCrossField.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/DataGrid.h"
#include "widgets/platform/Image.h"
#include "widgets/platform/KWizard.h"
#include "widgets/platform/RadioGroup.h"
#include "widgets/platform/SpinEdit.h"
#include "widgets/platform/TextEditors.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <sys/stat.h>

namespace {

// The picture is 120 by 120 pixels, so the counts of 4 by 4 given in loadZoo make cells of 30 by
// 30, which the Finish tests compare.
const QString ZooPicture = QStringLiteral(VETROSLOV_FIXTURES "/pictures/zoo.gif");

// Opening with WriteOnly empties an existing file first, so a loop can call this again to put the
// same starting bytes back. The bytes reach the disk when the local QFile is destroyed at the end.
// A failed ASSERT leaves just this helper: the calling test goes on.
void writePlain(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Where a placement starts and how long it is; -1 leaves a value absent.
struct Mark {
    // Number is the clue number, not the row: {3, 1, 3, 3} is clue 3, starting in column 1 of row
    // 3 and three cells long.
    int number, x, y, length;
};

// Sets the placement of a word as the marking stores it.
void mark(MemTable& list, const Mark& m) {
    // The clue has to be in the list already, since rows come from the recognised texts. Locating
    // it also makes it the current row, which edit() then changes and on which the list stays
    // afterwards.
    ASSERT_TRUE(list.locate(m.number));
    list.edit();
    // Any negative value becomes null, so {1, 1, 1, -1} stores the start and clears the length.
    // Zero would be stored as a number.
    for (const auto& [name, value] : {std::pair{columns::X, m.x}, std::pair{columns::Y, m.y},
                                      std::pair{columns::LWord, m.length}}) {
        if (value < 0)
            list.setNull(name);
        else
            list.setInteger(name, value);
    }
    // The three values go in under one edit and are completed together here.
    list.post();
}

} // namespace

// Shared ground for the tests of checking, saving and Finish. A test usually calls enter or
// enterZoo to fill the lists from clue texts, loadZoo if it needs the picture, and markZoo or mark
// for the placements. It then queues the answer of the file dialog and presses a button. Results
// are read from the recorded dialogs, the recorded settings and the files in the temporary folder.
class OutputForm : public MainWindowTest {
protected:
    // The base class goes first because the tests use the windows it prepares. A fatal failure
    // here makes GoogleTest skip the test body, so no test runs without its folder.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Recognises the clue texts with the real operations and enters the field page.
    void enter(const QString& questionsG, const QString& questionsV, const QString& answersG = {},
               const QString& answersV = {}) {
        // The title and the information are set straight in the editors, since they end up in the
        // saved file and must match the bytes of the example.
        form->edName->setText(zoo::Title);
        form->mInfo->setText(zoo::Information);
        enterFieldPage(questionsG, questionsV, answersG, answersV);
        ASSERT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
    }
    // The mode decides what counts as complete: without answers the length of a word has to come
    // from the marking, so the check asks for it as well as for the start.
    void enterZoo(bool withAnswers) {
        if (withAnswers)
            enter(zoo::QuestionsAcross, zoo::QuestionsDown, zoo::AnswersAcross, zoo::AnswersDown);
        else
            enter(zoo::QuestionsAcross, zoo::QuestionsDown);
    }

    // The file choice is queued before the click, because the click opens the dialog and needs the
    // answer at once.
    void loadZoo() {
        dialogs.chooseFile(ZooPicture);
        click(form->sbOpenImage);
        // value(0) gives an empty string when no error was recorded, so the failure text can be
        // built even if the loading failed silently.
        ASSERT_TRUE(CrossFieldForm->ImageLoaded) << dialogs.errors().value(0).toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(CrossFieldForm));
        // The counts divide the picture into cells: 120 pixels by 4 gives 30. They are set after
        // the loading, when there is a picture to divide.
        CrossFieldForm->seCount_G->setValue(4);
        CrossFieldForm->seCount_V->setValue(4);
    }

    // A full placement of the example. Number 1 occurs in both directions, which is no clash
    // because each direction has its own list. Both lists are left on their last row, as the
    // higher number is marked second.
    void markZoo() {
        mark(*form->mdCoor_G, {1, 1, 1, 4});
        mark(*form->mdCoor_G, {3, 1, 3, 3});
        mark(*form->mdCoor_V, {1, 1, 1, 3});
        mark(*form->mdCoor_V, {2, 3, 1, 4});
    }

    // The caller queues the answer of the save dialog beforehand. The button has to be visible, so
    // a call from a page without Finish fails here and not in some later comparison.
    void finish(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_TRUE(form->KWizard1->FinishButton->isVisible());
        QTest::mouseClick(form->KWizard1->FinishButton, Qt::LeftButton, modifiers);
    }

    int page() const { return form->KWizard1->activePageIndex(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Hidden files are included so that a leftover temporary file would show up. QDir::Files
    // leaves out folders and special files such as a FIFO, and sorting by name keeps the
    // comparisons stable.
    QStringList filesInDir() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty folder,
    // which is removed with the fixture.
    QTemporaryDir dir;
};

struct CheckCase {
    const char* name;
    bool withAnswers;
    // Runs after the clue texts are recognised and the picture is loaded, so the rows it marks
    // exist.
    std::function<void(TMainForm&)> marks;
    QString message;
    int item;   // the direction the field window and the grid switch to
    int number; // the word left current in that direction's list
};

// GoogleTest finds this by argument type and prints the case name in failure messages; otherwise
// it would dump the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CompletenessCheck : public OutputForm, public testing::WithParamInterface<CheckCase> {};

// Starts from the opposite direction and from another row, so that the switch to the faulty word
// has to be made by the check itself and cannot be true by chance.
TEST_P(CompletenessCheck, NamesTheFirstIncompleteWordAndShowsItsDirection) {
    const CheckCase& c = GetParam();
    enterZoo(c.withAnswers);
    loadZoo();
    c.marks(*form);
    // The other direction is chosen, and the down list stands on its last row.
    CrossFieldForm->rgWordType->setItemIndex(1 - c.item);
    // The handler is called directly to bring the grid's data set in line with the index just
    // chosen.
    form->WordTypeClick(CrossFieldForm->rgWordType);
    // The last row serves two purposes. When an across word fails, it shows afterwards that the
    // down list was not moved; when down word 1 fails, the check has to come back from word 2 to
    // reach it.
    form->mdCoor_V->moveTo(form->mdCoor_V->rowCount() - 1);
    // Drops what the preparation recorded, so the single call counted below is the error box of
    // the check.
    dialogs.clear();

    click(form->btCheck);
    EXPECT_EQ(dialogs.errors(), QList<QString>{c.message});
    EXPECT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(CrossFieldForm->rgWordType->itemIndex(), c.item);
    MemTable* list = c.item == 0 ? form->mdCoor_G : form->mdCoor_V;
    // The radio group, the data source, the grid row and the hint must all agree on the same word,
    // so that the user's next click on the picture marks the word named in the message.
    EXPECT_EQ(form->dsCoor->dataSet(), list);
    EXPECT_EQ(list->asInteger(columns::Number), c.number);
    EXPECT_EQ(form->dxDBGrid1->currentIndex().row(), list->currentRow());
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(),
              QStringLiteral("След. - ") + QString::number(c.number));
    if (c.item == 0) {
        // The down list was not looked at.
        EXPECT_EQ(form->mdCoor_V->currentRow(), form->mdCoor_V->rowCount() - 1);
    }
    // A failed check stays on the field page and does not get as far as asking for a file name.
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(dialogs.saveSettings().isEmpty());
}

// The last argument turns the case names into test names, so they have to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompletenessCheck,
    testing::Values(
        CheckCase{"DownWordWithoutStart", true,
                  [](TMainForm& f) {
                      // Across is complete and down word 1 is marked, so the scan passes three
                      // words and stops at down word 2.
                      mark(*f.mdCoor_G, {1, 1, 1, 4});
                      mark(*f.mdCoor_G, {3, 1, 3, 3});
                      mark(*f.mdCoor_V, {1, 1, 1, 3});
                  },
                  QStringLiteral("Не указаны координаты для слова-ответа с номером 2"), 1, 2},
        CheckCase{"AcrossBeforeADownWordWithASmallerNumber", true,
                  [](TMainForm& f) {
                      // Across 3 and down 1 both lack a placement. The across list is scanned
                      // first, so 3 is named although 1 is smaller.
                      mark(*f.mdCoor_G, {1, 1, 1, 4});
                      mark(*f.mdCoor_V, {2, 3, 1, 4});
                  },
                  QStringLiteral("Не указаны координаты для слова-ответа с номером 3"), 0, 3},
        CheckCase{"UnmarkedWordWithoutAnswersLacksItsLength", false,
                  [](TMainForm& f) {
                      // Across 3 has neither start nor length here. The message is about the
                      // length, so without answers the length is tested before the start.
                      mark(*f.mdCoor_G, {1, 1, 1, 4});
                  },
                  QStringLiteral("Не указана длина слова-ответа с номером 3"), 0, 3},
        CheckCase{"StartWithoutLength", false,
                  [](TMainForm& f) {
                      // The -1 clears the length of down word 1 while its start stays, and the
                      // complete across list lets the scan reach it.
                      mark(*f.mdCoor_G, {1, 1, 1, 4});
                      mark(*f.mdCoor_G, {3, 1, 3, 3});
                      mark(*f.mdCoor_V, {1, 1, 1, -1});
                  },
                  QStringLiteral("Не указана длина слова-ответа с номером 1"), 1, 1},
        CheckCase{"LengthWithoutStart", false,
                  [](TMainForm& f) {
                      // Both start values are cleared and the length is kept, so the length test
                      // passes and the start is reported. Word 3 is unmarked too, but the scan
                      // stops at the first faulty row.
                      mark(*f.mdCoor_G, {1, -1, -1, 4});
                  },
                  QStringLiteral("Не указаны координаты для слова-ответа с номером 1"), 0, 1}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(OutputForm, CompleteListsPassQuietlyAndKeepAPendingStart) {
    enterZoo(false);
    loadZoo();
    markZoo();
    // Has to come before StartX is set: moving in a list runs its after-scroll handler, which
    // drops a pending start.
    form->mdCoor_G->first();
    // Imitates a word whose first cell has been clicked and whose end cell is still awaited. The
    // hint below belongs to the same state.
    form->StartX = 2;
    form->StartY = 1;
    CrossFieldForm->iCrossWord->setHint(QStringLiteral("След. - 1 [конец]"));
    dialogs.clear();
    const QStringList writes = settings.writes();

    click(form->btCheck);
    EXPECT_TRUE(dialogs.calls().isEmpty());
    // The scan ran neither the after-scroll handlers nor anything of the saving.
    EXPECT_EQ(form->StartX, 2);
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("След. - 1 [конец]"));
    // The list was put on row 0 and now stands on row 1, so the scan did walk through it even
    // though no handler ran.
    EXPECT_EQ(form->mdCoor_G->currentRow(), 1);
    EXPECT_EQ(form->mdCoor_V->currentRow(), 1);
    EXPECT_TRUE(filesInDir().isEmpty());
    EXPECT_EQ(settings.writes(), writes);
    // A second check begins with both lists on their last row and still passes, so the result does
    // not depend on where they stand.
    EXPECT_TRUE(form->CheckCoordinates());
}

TEST_F(OutputForm, EmptyListsPassAndGiveTheFileOfEighteenLines) {
    // Goes to the field page without any clue texts, which leaves both placement lists empty.
    goToPage(5);
    ASSERT_EQ(form->mdCoor_G->rowCount(), 0);
    ASSERT_EQ(form->mdCoor_V->rowCount(), 0);
    click(form->btCheck);
    EXPECT_TRUE(dialogs.calls().isEmpty());

    form->edName->setText(QStringLiteral("Пусто"));
    dialogs.chooseFile(path(QStringLiteral("empty.txt")));
    finish();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
    // Compared byte by byte: the empty sections keep their headings, with one blank line after
    // (qh), (qv) and (pv) and two after (ah), (av) and (ph). That makes 18 lines, each ended by CR
    // LF, with the title in Windows-1251.
    EXPECT_TRUE(
        zoo::sameFile(path(QStringLiteral("empty.txt")),
                      QByteArray("rTQN#") + zoo::cp1251(QStringLiteral("Пусто")) +
                          "\r\ninfo#\r\n\r\n(qh)\r\n\r\n(qv)\r\n\r\n(ah)\r\n\r\n\r\n(av)\r\n"
                          "\r\n\r\n(ph)\r\n\r\n\r\n(pv)\r\n\r\n"));
}

TEST_F(OutputForm, SaveDialogSettingsAndWhatIsRememberedAfterwards) {
    enterZoo(true);
    markZoo();
    form->edName->setText(QStringLiteral("  Зоопарк "));
    // The two fractions tell cutting from rounding: 23.75 is stored as 23, where rounding would
    // give 24, and 24.2 is stored as 24.
    CrossFieldForm->Geometry.CellWidth = 23.75;
    CrossFieldForm->Geometry.CellHeight = 24.2;
    dialogs.chooseFile(path(QStringLiteral("zoo.txt")));

    // Called directly and not through Finish, so the window stays open and a second dialog can be
    // tried at the end.
    EXPECT_TRUE(form->SaveCrossword());
    ASSERT_EQ(dialogs.saveSettings().size(), 1);
    const SaveDialogSettings& s = dialogs.saveSettings()[0];
    EXPECT_EQ(s.title, QStringLiteral("Сохранение кроссворда"));
    ASSERT_EQ(s.filters.size(), 1);
    EXPECT_EQ(s.filters[0].description, QStringLiteral("Текстовый файл"));
    EXPECT_EQ(s.filters[0].patterns, QStringList{QStringLiteral("*.txt")});
    EXPECT_EQ(s.defaultSuffix, QStringLiteral("TXT"));
    EXPECT_TRUE(s.confirmOverwrite);
    // A first save: the key opens but holds no folder yet.
    EXPECT_EQ(s.initialDir, QString());
    // The spaces around the title are kept in the proposed name, just as they are in the title
    // stored in the file.
    EXPECT_EQ(s.fileName, QStringLiteral("  Зоопарк .txt"));
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();

    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")),
                              zoo::withAnswers(QStringLiteral("  Зоопарк "))));
    // Exactly these three values are written, in this order, after the file has been saved.
    EXPECT_EQ(settings.writes(),
              (QStringList{settings::FileDir, settings::BoxWidth, settings::BoxHeight}));
    EXPECT_EQ(settings.value(settings::FileDir)->text, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(settings.value(settings::BoxWidth)->integer, 23);
    EXPECT_EQ(settings.value(settings::BoxHeight)->integer, 24);
    // Each settings key that was opened must have been closed again.
    EXPECT_EQ(settings.openKeys(), 0);

    // The next dialog starts in the folder of the saved file.
    dialogs.cancelFile();
    // A cancelled dialog gives false, but its settings are still recorded, which is how its
    // starting folder can be read.
    EXPECT_FALSE(form->SaveCrossword());
    EXPECT_EQ(dialogs.saveSettings().last().initialDir, dir.path() + QLatin1Char('/'));
}

TEST_F(OutputForm, WithoutTheSettingsKeyTheDialogStartsInTheDefaultFolderAndTheFileIsSaved) {
    enterZoo(true);
    markZoo();
    // The key can no longer be opened, neither to read the folder before the dialog nor to store
    // the values after it. Saving must succeed all the same and must not create the key.
    settings.setAvailable(false);
    dialogs.chooseFile(path(QStringLiteral("zoo.txt")));
    EXPECT_TRUE(form->SaveCrossword());
    EXPECT_EQ(dialogs.saveSettings().value(0).initialDir, settings::defaultStartFolder());
    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")), zoo::withAnswers()));
    EXPECT_FALSE(settings.keyExists());
    EXPECT_TRUE(settings.writes().isEmpty());
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(OutputForm, TitleThatNamesFoldersIsProposedAsOneFileName) {
    enterZoo(true);
    markZoo();
    form->edName->setText(QStringLiteral("../Зоо/парк"));
    dialogs.chooseFile(path(QStringLiteral("zoo.txt")));
    EXPECT_TRUE(form->SaveCrossword());
    // Each slash becomes an underscore and the dots stay, so the title cannot lead the dialog into
    // another folder.
    EXPECT_EQ(dialogs.saveSettings().value(0).fileName, QStringLiteral(".._Зоо_парк.txt"));
    // The file keeps the title as typed.
    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")),
                              zoo::withAnswers(QStringLiteral("../Зоо/парк"))));
}

TEST_F(OutputForm, CancellingTheDialogWritesNothingAndKeepsTheFieldPage) {
    enterZoo(true);
    markZoo();
    dialogs.cancelFile();
    // Cancelling must not count as finished: the window stays, and the folder, the settings and
    // the marks are as they were.
    finish();
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.saveSettings().size(), 1);
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_TRUE(filesInDir().isEmpty());
    EXPECT_TRUE(settings.writes().isEmpty());
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, 1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::X), (QList<int>{1, 3}));

    // Finish can be pressed again.
    dialogs.chooseFile(path(QStringLiteral("zoo.txt")));
    finish();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")), zoo::withAnswers()));
}

TEST_F(OutputForm, FailedWriteKeepsTheEarlierFileAndTheFieldPage) {
    enterZoo(true);
    markZoo();
    const QString earlier = path(QStringLiteral("earlier.txt"));
    writePlain(earlier, "earlier crossword\r\n");
    // The folder stays writable and just the file is read-only, so a save that swapped in a new
    // file without looking at the old one's permissions would be caught here.
    ASSERT_TRUE(QFile::setPermissions(earlier, QFile::ReadOwner | QFile::ReadGroup));
    // Its parent folder does not exist, and the end of the test checks that saving did not create
    // it.
    const QString missingFolder = path(QStringLiteral("missing/zoo.txt"));
    // Not a regular file: saving must not put a file in its place.
    const QString fifo = path(QStringLiteral("fifo.txt"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    for (const QString& target : {earlier, missingFolder, fifo}) {
        SCOPED_TRACE(target.toStdString());
        // Cleared in each round so that the list of errors holds the one for the current target.
        dialogs.clear();
        dialogs.chooseFile(target);
        finish();
        EXPECT_EQ(dialogs.errors(),
                  QList<QString>{QStringLiteral("Ошибка сохранения файла кроссворда.\r\nФайл: ") +
                                 QDir::toNativeSeparators(target)});
        EXPECT_EQ(page(), 5);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(settings.writes().isEmpty());
    }
    EXPECT_TRUE(zoo::sameFile(earlier, "earlier crossword\r\n"));
    // The FIFO is absent from this list because QDir::Files skips it. An abandoned temporary file
    // from any of the three rounds would appear here.
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("earlier.txt")});
    // lstat looks at the entry itself without opening it; opening a FIFO can block until another
    // process takes the other end.
    struct stat node {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &node), 0);
    EXPECT_TRUE(S_ISFIFO(node.st_mode));
    EXPECT_FALSE(QDir(path(QStringLiteral("missing"))).exists());
}

// A write past a file size limit fails like one on a full disk, whether the file is smaller
// than QSaveFile's buffer or larger: the error with the path, no settings, the earlier file
// byte for byte, the field page.
TEST_F(OutputForm, AWriteThatFailsAtAnySizeShowsTheErrorAndStoresNoSettings) {
    enterZoo(true);
    markZoo();
    const QString target = path(QStringLiteral("zoo.txt"));
    const QByteArray earlier = "rTQN#earlier\r\n";
    // Each и is one byte in Windows-1251, so the information adds 0, 16384 or 70000 bytes. Even
    // with none, the clues and answers take the file past the limit of 100 bytes.
    for (const int informationLength : {0, 16384, 70000}) {
        SCOPED_TRACE(informationLength);
        // Written anew in each round, before the limit applies, so that every size starts from the
        // same earlier file.
        writePlain(target, earlier);
        form->mInfo->setText(QString(informationLength, u'и'));
        dialogs.clear();
        dialogs.chooseFile(target);
        {
            // The block keeps the limit to the save alone, so that it does not touch the checks
            // that follow.
            const ScopedFileSizeLimit limit(100);
            // Without a working limit the save would succeed and the errors expected below would
            // mislead.
            ASSERT_TRUE(limit.active());
            finish();
        }
        EXPECT_EQ(dialogs.errors(),
                  QList<QString>{QStringLiteral("Ошибка сохранения файла кроссворда.\r\nФайл: ") +
                                 QDir::toNativeSeparators(target)});
        EXPECT_EQ(page(), 5);
        EXPECT_TRUE(settings.writes().isEmpty());
        EXPECT_TRUE(zoo::sameFile(target, earlier));
        // The target is the one file left, so the failed write has cleaned up its partial output.
        EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("zoo.txt")});
    }
}

// Each case spoils one field of an otherwise complete crossword, so the refusal can come from that
// field alone.
struct UnencodableCase {
    const char* name;
    std::function<void(TMainForm&)> change;
    QString named; // what the message names
};

void PrintTo(const UnencodableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnencodableText : public OutputForm, public testing::WithParamInterface<UnencodableCase> {};

TEST_P(UnencodableText, IsRefusedBeforeAnythingIsWritten) {
    enterZoo(true);
    markZoo();
    GetParam().change(*form);
    const QString target = path(QStringLiteral("zoo.txt"));
    dialogs.chooseFile(target);
    finish();
    ASSERT_EQ(dialogs.errors().size(), 1);
    // A part of the message is compared: the code point, the character itself and the field it
    // stands in, which is what the user needs to find it.
    EXPECT_TRUE(dialogs.errors()[0].contains(GetParam().named))
        << dialogs.errors()[0].toStdString();
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("Windows-1251")));
    // The file did not exist before, so its absence shows that the text was refused before a
    // target was created.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(filesInDir().isEmpty());
    EXPECT_TRUE(settings.writes().isEmpty());
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(form->isVisible());
}

// Neither ★ nor α has a place in Windows-1251, while the Cyrillic letters around them do, so the
// message must pick out that single character.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnencodableText,
    testing::Values(
        UnencodableCase{"Title",
                        [](TMainForm& f) { f.edName->setText(QStringLiteral("Зоопарк ★")); },
                        QStringLiteral("U+2605 «★» в названии кроссворда")},
        UnencodableCase{"Information",
                        [](TMainForm& f) { f.mInfo->setText(QStringLiteral("Уровень α")); },
                        QStringLiteral("U+03B1 «α» в общей информации")}),
    [](const testing::TestParamInfo<UnencodableCase>& info) { return info.param.name; });

TEST_F(OutputForm, WriterLeavesEveryListOnItsLastRowAfterRunningItsHandlers) {
    enterZoo(false);
    loadZoo();
    markZoo();
    // The lists are sent to the first row so that ending on the last one proves a full walk.
    // StartX is set after these moves because their handlers would reset it.
    form->mdCoor_G->first();
    form->mdCoor_V->first();
    form->mdText_G->first();
    form->StartX = 2;
    // WriteCrosswordFile takes its path from here and opens no dialog, so the name is put in by
    // hand.
    form->SaveDialog1.fileName = path(QStringLiteral("zoo.txt"));
    dialogs.clear();

    EXPECT_TRUE(form->WriteCrosswordFile());
    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")), zoo::withMasks()));
    for (MemTable* t : {form->mdText_G, form->mdText_V, form->mdCoor_G, form->mdCoor_V})
        EXPECT_EQ(t->currentRow(), t->rowCount() - 1);
    // The moves ran the after-scroll handlers: the pending start is gone, the hint says the
    // list was walked through.
    EXPECT_EQ(form->StartX, -1);
    EXPECT_EQ(CrossFieldForm->iCrossWord->hint(), QStringLiteral("Вы обошли все поле"));
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(OutputForm, FinishWithAnIncompleteWordAsksForNoFileName) {
    enterZoo(true);
    mark(*form->mdCoor_G, {1, 1, 1, 4});
    // No dialog answer is queued, since the check has to stop at across word 3 before a file name
    // is asked for.
    finish();
    EXPECT_EQ(dialogs.errors(),
              QList<QString>{QStringLiteral("Не указаны координаты для слова-ответа с номером 3")});
    EXPECT_TRUE(dialogs.saveSettings().isEmpty());
    EXPECT_EQ(page(), 5);
    EXPECT_TRUE(form->isVisible());
}

struct FinishCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    // True when the form goes back to the welcome page, false when both windows close.
    bool restarts;
};

void PrintTo(const FinishCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishWithKeys : public OutputForm, public testing::WithParamInterface<FinishCase> {};

TEST_P(FinishWithKeys, OnlyShiftAloneStartsTheNextCrossword) {
    enterZoo(true);
    loadZoo();
    markZoo();
    const QString target = path(QStringLiteral("zoo.txt"));
    dialogs.chooseFile(target);
    finish(GetParam().modifiers);
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().value(0).toStdString();
    EXPECT_TRUE(zoo::sameFile(target, zoo::withAnswers()));
    // The two outcomes share the saved file and nothing after it: once the windows are closed, the
    // checks of what stays do not apply.
    if (!GetParam().restarts) {
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(CrossFieldForm->isVisible());
        return;
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(form->btCheck->isVisible());
    // Asks the form and not the application, so the answer does not depend on which window is
    // active at the moment.
    EXPECT_EQ(form->focusWidget(), form->edName);
    // Everything stays for the next crossword.
    EXPECT_EQ(form->edName->text(), zoo::Title);
    EXPECT_EQ(form->mInfo->text(), zoo::Information);
    EXPECT_EQ(form->reTextQ_G->text(), zoo::QuestionsAcross);
    EXPECT_EQ(form->reTextA_V->text(), zoo::AnswersDown);
    EXPECT_EQ(form->mdText_G->rowCount(), 2);
    EXPECT_EQ(form->mdText_V->rowCount(), 2);
    EXPECT_EQ(column(*form->mdCoor_G, columns::X), (QList<int>{1, 1}));
    EXPECT_EQ(column(*form->mdCoor_V, columns::Y), (QList<int>{1, 1}));
    EXPECT_TRUE(form->HasAnswers);
    // The recognised texts still count as valid, together with the lists made from them.
    EXPECT_TRUE(form->ValidQ_G && form->ValidQ_V && form->ValidA_G && form->ValidA_V);
    EXPECT_TRUE(CrossFieldForm->ImageLoaded);
    EXPECT_EQ(CrossFieldForm->iCrossWord->size(), QSize(120, 120));
    EXPECT_EQ(form->edPath->text(), QDir::toNativeSeparators(ZooPicture));
    EXPECT_EQ(CrossFieldForm->Geometry.CountG, 4);
    EXPECT_EQ(CrossFieldForm->Geometry.CountV, 4);
    EXPECT_DOUBLE_EQ(CrossFieldForm->Geometry.CellWidth, 30.0);
}

// CtrlShift and AltShift contain Shift and still end the program, so the keys have to equal Shift
// exactly; testing for the Shift bit alone would not do.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishWithKeys,
    testing::Values(FinishCase{"Shift", Qt::ShiftModifier, true},
                    FinishCase{"NoKey", Qt::NoModifier, false},
                    FinishCase{"CtrlShift", Qt::ShiftModifier | Qt::ControlModifier, false},
                    FinishCase{"AltShift", Qt::ShiftModifier | Qt::AltModifier, false},
                    FinishCase{"Ctrl", Qt::ControlModifier, false}),
    [](const testing::TestParamInfo<FinishCase>& info) { return info.param.name; });

TEST_F(OutputForm, EnterOnTheFieldPagePressesFinish) {
    enterZoo(true);
    markZoo();
    dialogs.chooseFile(path(QStringLiteral("zoo.txt")));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The focus is in the grid and not on the button, so Enter has to reach Finish through the
    // form.
    form->dxDBGrid1->setFocus();
    // Shift is held so that the window stays open and the return to page 0 can be seen; it also
    // shows that the modifier is passed on when Finish is pressed by key.
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(zoo::sameFile(path(QStringLiteral("zoo.txt")), zoo::withAnswers()));
    EXPECT_EQ(page(), 0);
}
