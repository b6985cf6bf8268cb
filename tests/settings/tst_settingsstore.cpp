// SPDX-License-Identifier: GPL-2.0-or-later
// The settings steps of the image loading and of the saving, against the in-memory store and
// the configuration file alike.
#include "SettingsBackends.h"

#include "logic/platform/AppError.h"
#include "logic/settings/Settings.h"

#include <QDir>

#include <cmath>
#include <limits>

using namespace settings;

namespace {

// The picture of the examples: the cell size starts as its size.
constexpr double PictureWidth = 450;
// Width and height differ on purpose in effect: a step that swapped the two dimensions, or took
// one for both, would fail the comparisons below.
constexpr double PictureHeight = 300;

// Starts out as the picture size, so a dimension that a step leaves alone can be told from one it
// took out of the store: 450 or 300 still stands there.
struct CellSize {
    double width = PictureWidth;
    double height = PictureHeight;
};

// Works on a local size that the step changes through its arguments. When the step throws, that
// size is lost with the exception, so a test that looks at a half-applied size has to call
// applyStoredCellSize itself.
CellSize appliedCellSize(SettingsStore& store) {
    CellSize size;
    applyStoredCellSize(store, size.width, size.height);
    return size;
}

// Runs `step` and returns the text of the AppError it threw; fails when it threw none.
template <class Step> QString errorOf(Step&& step) {
    try {
        step();
    } catch (const AppError& e) {
        // Only AppError is turned into text; an exception of another type passes through and
        // GoogleTest reports it as a failure of the test.
        return e.text();
    }
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs: the
    // fatal FAIL() contains a plain return. The empty text then goes to the caller's own
    // comparison.
    ADD_FAILURE() << "no AppError was thrown";
    return {};
}

// Runs the same expectations against each kind of backend. SetUp makes a new backend for every
// test, so values, refusals and unavailability set in one test don't reach the next; store() is a
// reference into that backend and is valid only as long as it lives.
class SettingsSteps : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override { backend = GetParam().make(); }
    SettingsStore& store() { return backend->store(); }

    std::unique_ptr<Backend> backend;
};

TEST_P(SettingsSteps, FirstAccessCreatesTheKeyAndFindsNoValues) {
    // Has to come before the first read, because reading is already enough to create the key.
    ASSERT_FALSE(backend->keyExists());
    // An absent folder is empty text, not the default: the dialog picks its own folder.
    EXPECT_EQ(readImageStartFolder(store()), QString());
    EXPECT_TRUE(backend->keyExists());
    EXPECT_EQ(readFileStartFolder(store()), QString());
    // With no stored width or height the picture size stays as it was, 450 x 300.
    const CellSize size = appliedCellSize(store());
    EXPECT_EQ(size.width, PictureWidth);
    EXPECT_EQ(size.height, PictureHeight);
}

TEST_P(SettingsSteps, EveryStepCreatesTheKey) {
    const std::function<void(SettingsStore&)> steps[] = {
        [](SettingsStore& s) { readFileStartFolder(s); },
        [](SettingsStore& s) { appliedCellSize(s); },
        [](SettingsStore& s) { storeImageDir(s, QStringLiteral("/x/")); },
        [](SettingsStore& s) { storeSavedCrossword(s, QStringLiteral("/x/"), 1, 1); },
    };
    for (const auto& step : steps) {
        // A backend of its own for each step: on a shared one the first step would create the key
        // and the later ones would pass without doing anything.
        auto fresh = GetParam().make();
        step(fresh->store());
        EXPECT_TRUE(fresh->keyExists());
    }
}

TEST_P(SettingsSteps, StoredFoldersKeepTheirClosingSeparator) {
    struct Row {
        QString file;
        PathStyle style;
        QString folder;
    };
    const Row rows[] = {
        {QStringLiteral("/home/user/Сканы/поле.gif"), PathStyle::Posix,
         QStringLiteral("/home/user/Сканы/")},
        {QStringLiteral("/поле.gif"), PathStyle::Posix, QStringLiteral("/")},
        {QStringLiteral("D:\\Сканы\\поле.gif"), PathStyle::Windows, QStringLiteral("D:\\Сканы\\")},
        {QStringLiteral("D:\\Кроссворды\\Зоопарк.txt"), PathStyle::Windows,
         QStringLiteral("D:\\Кроссворды\\")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        // The style is given explicitly, so the Windows rows are checked on every platform the
        // tests run on.
        const QString folder = folderOfPath(row.file, row.style);
        EXPECT_EQ(folder, row.folder);
        // The rows share one store, so each one also shows that the new folder replaces that of
        // the row before. The image folder and the file folder are separate values, written and
        // read back by their own pair of steps.
        storeImageDir(store(), folder);
        EXPECT_EQ(readImageStartFolder(store()), row.folder);
        storeSavedCrossword(store(), folder, 20, 20);
        EXPECT_EQ(readFileStartFolder(store()), row.folder);
    }
}

TEST_P(SettingsSteps, SavedCellSizeIsTruncatedAndTakenByTheNextLoading) {
    struct Row {
        double width, height;         // the cell size when saving
        double nextWidth, nextHeight; // the cell size the next loading takes
    };
    const Row rows[] = {
        {23.75, 24.2, 23, 24},
        {20, 20, 20, 20},
        {1.99, 100.5, 1, 100},
        // Narrower than a pixel: stored as 0, which cannot serve as a cell size.
        {0.75, 24.2, PictureWidth, 24},
        {30, 0.5, 30, PictureHeight},
    };
    // The store is kept between the rows. After 1.99 has left a width of 1, saving 0.75 must
    // really write the 0: if it skipped the write, the next loading would take the old 1 instead
    // of keeping 450.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        storeSavedCrossword(store(), QStringLiteral("/f/"), row.width, row.height);
        // Each loading starts again from 450 x 300, not from the size the previous row ended with.
        const CellSize size = appliedCellSize(store());
        EXPECT_EQ(size.width, row.nextWidth);
        EXPECT_EQ(size.height, row.nextHeight);
    }
}

TEST_P(SettingsSteps, OnlyTheStoredDimensionReplacesThePictureSize) {
    struct Row {
        const char* name;
        // An empty optional means that the value is missing from the store, which is a different
        // case from a stored 0.
        std::optional<qint64> boxWidth, boxHeight;
        double width, height;
    };
    // A stored dimension counts from 1 upwards, and each is judged by itself: 20 with -5 gives 20
    // x 300. There is no cap at the picture size, so 100000 is taken as it is.
    const Row rows[] = {
        {"width only", 20, std::nullopt, 20, PictureHeight},
        {"height only", std::nullopt, 15, PictureWidth, 15},
        {"both", 20, 15, 20, 15},
        {"width 0", 0, 15, PictureWidth, 15},
        {"height negative", 20, -5, 20, PictureHeight},
        {"both below 1", -1, 0, PictureWidth, PictureHeight},
        {"large", 100000, 1, 100000, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Needs a new backend, since a dimension stored by an earlier row would still be there in
        // a row that leaves it out.
        auto fresh = GetParam().make();
        // Tests whether the optional holds something, not its number, so the row with width 0 does
        // put a 0 into the store.
        if (row.boxWidth)
            fresh->put(BoxWidth, RawValue::integer(*row.boxWidth));
        if (row.boxHeight)
            fresh->put(BoxHeight, RawValue::integer(*row.boxHeight));
        const CellSize size = appliedCellSize(fresh->store());
        EXPECT_EQ(size.width, row.width);
        EXPECT_EQ(size.height, row.height);
    }
}

TEST_P(SettingsSteps, UnavailableKeyKeepsTheDefaultsAndDropsTheWrites) {
    // These values are stored while the key is still available; getting the defaults afterwards
    // shows that they are not read.
    backend->put(FileDir, RawValue::text_(QStringLiteral("/stored/")));
    backend->put(BoxWidth, RawValue::integer(20));
    backend->makeUnavailable();
    // Here the default folder comes back, whereas an available key without the value gives empty
    // text.
    EXPECT_EQ(readImageStartFolder(store()), defaultStartFolder());
    EXPECT_EQ(readFileStartFolder(store()), defaultStartFolder());
    const CellSize size = appliedCellSize(store());
    EXPECT_EQ(size.width, PictureWidth);
    EXPECT_EQ(size.height, PictureHeight);
    // The saving still succeeds; nothing is remembered.
    EXPECT_NO_THROW(storeSavedCrossword(store(), QStringLiteral("/new/"), 23.75, 24.2));
    EXPECT_NO_THROW(storeImageDir(store(), QStringLiteral("/new/")));
    // Neither the folder from before nor the one just saved: the dropped write has not surfaced as
    // a value.
    EXPECT_EQ(readFileStartFolder(store()), defaultStartFolder());
}

TEST_P(SettingsSteps, ValuesOfTheWrongTypeEndTheStepWithAnError) {
    struct Row {
        const char* name;
        QString value;
        RawValue stored;
        std::function<void(SettingsStore&)> step;
        // Selects the expected message, as the folder steps and the cell size step complain about
        // different types.
        bool text; // a text was expected, else a 32-bit integer
    };
    // The lambdas drop the result because only the exception matters here; they also give steps
    // with different return types the one signature that Row::step needs.
    const auto readImage = [](SettingsStore& s) {
        readImageStartFolder(s);
    };
    const auto readFile = [](SettingsStore& s) {
        readFileStartFolder(s);
    };
    const auto apply = [](SettingsStore& s) {
        appliedCellSize(s);
    };
    const Row rows[] = {
        {"integer as folder", ImageDir, RawValue::integer(5), readImage, true},
        {"binary as folder", FileDir, RawValue::binary("00ff"), readFile, true},
        {"text as width", BoxWidth, RawValue::text_("20"), apply, false},
        {"expandable text as height", BoxHeight, RawValue::expandable("20"), apply, false},
        {"64-bit integer as width", BoxWidth, RawValue::integer64(20), apply, false},
        {"binary as height", BoxHeight, RawValue::binary("14000000"), apply, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A wrong width left by an earlier row would be met before the height and the error would
        // name BoxWidth, so the rows can't share a backend.
        auto fresh = GetParam().make();
        fresh->put(row.value, row.stored);
        // The message contains where the value lies, which depends on the backend, so the expected
        // text is built from the backend's own place.
        const ValuePlace place = fresh->place();
        EXPECT_EQ(errorOf([&] { row.step(fresh->store()); }),
                  row.text ? settingstext::notText(row.value, place)
                           : settingstext::notInteger(row.value, place));
    }
}

TEST_P(SettingsSteps, AWrongHeightLeavesTheWidthAlreadyTaken) {
    backend->put(BoxWidth, RawValue::integer(20));
    backend->put(BoxHeight, RawValue::text_("15"));
    // Declared outside the step so that it outlives the exception. The width is handled first: 20
    // is taken, then the text "15" ends the step, and the height remains 300.
    CellSize size;
    EXPECT_EQ(errorOf([&] { applyStoredCellSize(store(), size.width, size.height); }),
              settingstext::notInteger(BoxHeight, backend->place()));
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, PictureHeight);
}

TEST_P(SettingsSteps, TextsAreReadAsStored) {
    struct Row {
        const char* name;
        RawValue stored;
        QString read;
    };
    // The last row passes the length 7 explicitly, so that the zero and the "/b/" behind it get
    // into the stored value; reading then stops at the zero and gives "/a/".
    const Row rows[] = {
        {"text", RawValue::text_(QStringLiteral("/home/user/Сканы/")),
         QStringLiteral("/home/user/Сканы/")},
        {"empty text", RawValue::text_(QString()), QString()},
        {"expandable text, not expanded", RawValue::expandable(QStringLiteral("%HOME%\\Сканы\\")),
         QStringLiteral("%HOME%\\Сканы\\")},
        {"text up to its zero", RawValue::text_(QString::fromUtf16(u"/a/\0/b/", 7)),
         QStringLiteral("/a/")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        backend->put(ImageDir, row.stored);
        EXPECT_EQ(readImageStartFolder(store()), row.read);
    }
}

TEST_P(SettingsSteps, WritesReplaceValuesOfAnyType) {
    // Each value starts with a type that its reading step would reject, so the reads at the end
    // succeed only if the writes replaced the type together with the content.
    backend->put(ImageDir, RawValue::integer(7));
    backend->put(FileDir, RawValue::binary("0102"));
    backend->put(BoxWidth, RawValue::text_("x"));
    backend->put(BoxHeight, RawValue::integer64(9));
    storeImageDir(store(), QStringLiteral("/pictures/"));
    storeSavedCrossword(store(), QStringLiteral("/crosswords/"), 23.75, 24.2);
    EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/pictures/"));
    EXPECT_EQ(readFileStartFolder(store()), QStringLiteral("/crosswords/"));
    const CellSize size = appliedCellSize(store());
    EXPECT_EQ(size.width, 23);
    EXPECT_EQ(size.height, 24);
}

TEST_P(SettingsSteps, RefusedWritesAreErrors) {
    // Stored before the refusal starts, so that there is something to keep.
    storeSavedCrossword(store(), QStringLiteral("/before/"), 10, 10);
    backend->refuseWrites();
    // Built with an empty reason, it is the part of the message that comes before the reason. The
    // tests compare only this beginning, which leaves the wording of the reason to each backend.
    const QString prefix = settingstext::writeFailed(ImageDir, QString());
    EXPECT_TRUE(errorOf([&] { storeImageDir(store(), QStringLiteral("/x/")); }).startsWith(prefix));
    EXPECT_TRUE(errorOf([&] {
                    storeSavedCrossword(store(), QStringLiteral("/x/"), 30, 30);
                }).startsWith(settingstext::writeFailed(FileDir, QString())));
    // The values written before stay.
    EXPECT_EQ(readFileStartFolder(store()), QStringLiteral("/before/"));
    // Still 10 and not 30: the saving failed at FileDir, its first write, and did not get to the
    // cell size.
    EXPECT_EQ(appliedCellSize(store()).width, 10);
}

// Runs every SettingsSteps test once per kind. The kind's name becomes part of the test name, so
// it must be unique and consist of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsSteps, ::testing::Values(MemoryKind, FileKind),
                         [](const auto& info) { return info.param.name; });

// What only the in-memory store can show: how often the key is opened and that it is closed.
class MemorySteps : public ::testing::Test {
protected:
    MemorySettingsStore memory;
};

TEST_F(MemorySteps, EveryStepOpensTheKeyOnceAndClosesItAlsoOnFailure) {
    struct Row {
        const char* name;
        // Sets up the store directly, without adding to the number of openings; otherwise the
        // expected count of 1 would not hold for the rows that put a value first.
        std::function<void(MemorySettingsStore&)> prepare;
        std::function<void(SettingsStore&)> step;
        bool throws;
    };
    const Row rows[] = {
        {"read image folder", [](MemorySettingsStore&) {},
         [](SettingsStore& s) { readImageStartFolder(s); }, false},
        {"read image folder of the wrong type",
         [](MemorySettingsStore& m) { m.putInteger(ImageDir, 1); },
         [](SettingsStore& s) { readImageStartFolder(s); }, true},
        {"apply cell size", [](MemorySettingsStore& m) { m.putInteger(BoxWidth, 20); },
         [](SettingsStore& s) { appliedCellSize(s); }, false},
        {"apply cell size of the wrong type",
         [](MemorySettingsStore& m) { m.putText(BoxWidth, QStringLiteral("20")); },
         [](SettingsStore& s) { appliedCellSize(s); }, true},
        {"store image folder", [](MemorySettingsStore&) {},
         [](SettingsStore& s) { storeImageDir(s, QStringLiteral("/p/")); }, false},
        {"store saved crossword, refused", [](MemorySettingsStore& m) { m.refuseWrites(); },
         [](SettingsStore& s) { storeSavedCrossword(s, QStringLiteral("/p/"), 1, 1); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store per row, because openings() counts from the creation of the store and a
        // refusal set by one row must not affect another.
        MemorySettingsStore store;
        row.prepare(store);
        if (row.throws)
            EXPECT_THROW(row.step(store), AppError);
        else
            EXPECT_NO_THROW(row.step(store));
        EXPECT_EQ(store.openings(), 1);
        // Also checked after a throw: an opening that the exception skipped closing would still be
        // counted here.
        EXPECT_EQ(store.openKeys(), 0);
    }
}

TEST_F(MemorySteps, SavingWritesFolderWidthHeightInThisOrder) {
    storeSavedCrossword(memory, QStringLiteral("/c/"), 23.75, 24.2);
    // The order is part of what is tested, since it decides which values are already written when
    // a later write fails.
    EXPECT_EQ(memory.writes(), (QStringList{FileDir, BoxWidth, BoxHeight}));
    // Fatal on purpose of the lines below, which dereference the value.
    ASSERT_TRUE(memory.value(BoxWidth));
    EXPECT_EQ(memory.value(BoxWidth)->type, SettingsValue::Type::Integer);
    EXPECT_EQ(memory.value(BoxWidth)->integer, 23);
    EXPECT_EQ(memory.value(FileDir)->type, SettingsValue::Type::Text);
}

TEST_F(MemorySteps, ARefusedWriteStopsTheSavingWhereItIs) {
    // Only the last of the three writes is refused, so the two before it go through.
    memory.refuseWritesOf(BoxHeight);
    EXPECT_EQ(errorOf([&] { storeSavedCrossword(memory, QStringLiteral("/c/"), 23.75, 24.2); }),
              settingstext::writeFailed(BoxHeight, QStringLiteral("доступ запрещён.")));
    // The refused write is not listed, and the folder and the width stay written: a failed saving
    // is not rolled back.
    EXPECT_EQ(memory.writes(), (QStringList{FileDir, BoxWidth}));
    EXPECT_FALSE(memory.value(BoxHeight));
    EXPECT_EQ(memory.openKeys(), 0);
}

TEST_F(MemorySteps, AValueOfSizeZeroReadsAsEmptyTextButNotAsAnInteger) {
    // A value without bytes that is marked neither as text nor as integer. The folder step accepts
    // it as empty text, but the cell size step has no number to take from it and throws.
    memory.put(ImageDir, SettingsValue::makeOther({}));
    memory.put(BoxWidth, SettingsValue::makeOther({}));
    EXPECT_EQ(readImageStartFolder(memory), QString());
    EXPECT_EQ(errorOf([&] { appliedCellSize(memory); }), settingstext::notInteger(BoxWidth));
}

TEST(SettingsHelpers, FolderOfAPathKeepsItsTrailingSeparator) {
    struct Row {
        QString path;
        PathStyle style;
        QString folder;
    };
    // Windows paths come back with backslashes even when written with slashes, and a drive colon
    // ends a folder too, so "D:поле.gif" gives "D:". A bare file name has no folder in either
    // style and gives empty text.
    const Row rows[] = {
        {QStringLiteral("D:\\Сканы\\поле.gif"), PathStyle::Windows, QStringLiteral("D:\\Сканы\\")},
        {QStringLiteral("D:/Сканы/поле.gif"), PathStyle::Windows, QStringLiteral("D:\\Сканы\\")},
        {QStringLiteral("D:поле.gif"), PathStyle::Windows, QStringLiteral("D:")},
        {QStringLiteral("\\\\server\\share\\a.txt"), PathStyle::Windows,
         QStringLiteral("\\\\server\\share\\")},
        {QStringLiteral("поле.gif"), PathStyle::Windows, QString()},
        {QStringLiteral("/home/user/Кроссворды/Зоопарк.txt"), PathStyle::Posix,
         QStringLiteral("/home/user/Кроссворды/")},
        // Backslashes and colons are plain characters of a name here.
        {QStringLiteral("/home/user/a:b\\c.txt"), PathStyle::Posix, QStringLiteral("/home/user/")},
        {QStringLiteral("/a.txt"), PathStyle::Posix, QStringLiteral("/")},
        {QStringLiteral("a.txt"), PathStyle::Posix, QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(folderOfPath(row.path, row.style), row.folder) << row.path.toStdString();
}

TEST(SettingsHelpers, CellSizeTruncatesTowardZeroWithinThirtyTwoBits) {
    struct Row {
        double size;
        qint32 stored;
    };
    // Truncation goes toward zero, so -1.5 gives -1 where rounding down would give -2. NaN becomes
    // 0, and sizes beyond 32 bits, infinity included, stop at the nearest limit; a plain cast of
    // those to qint32 would be undefined behaviour in C++.
    const Row rows[] = {
        {23.75, 23},
        {24.2, 24},
        {0.99, 0},
        {-0.5, 0},
        {-1.5, -1},
        {std::nan(""), 0},
        {1e12, std::numeric_limits<qint32>::max()},
        {-1e12, std::numeric_limits<qint32>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<qint32>::max()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(truncatedCellSize(row.size), row.stored) << row.size;
}

TEST(SettingsHelpers, DefaultStartFolderIsTheHomeFolderWithItsSeparator) {
#ifdef Q_OS_WIN
    // On Windows the expected folder is the fixed root of drive C, not the user's home.
    EXPECT_EQ(defaultStartFolder(), QStringLiteral("C:\\"));
#else
    const QString folder = defaultStartFolder();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    // Compares canonical paths, which have no closing separator and have symbolic links resolved,
    // so the "/" checked above does not make the two differ.
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir::home().canonicalPath());
#endif
}

} // namespace
