// SPDX-License-Identifier: GPL-2.0-or-later
// The configuration file that stands for the settings key on systems without a registry.
#include "SettingsBackends.h"

#include "ScriptedDialogs.h"
#include "logic/settings/Settings.h"
#include "widgets/mainform/Windows.h"
#include "widgets/mainform/uMain.h"
#include "widgets/platform/Guard.h"

#include "ChildProcess.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

using namespace settings;

namespace {

// Lists folders and hidden entries as well, so a leftover temporary file or a file moved aside
// shows up in the tests that expect settings.json alone.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

class SettingsFile : public ::testing::Test {
protected:
    FileBackend file;
    FileSettingsStore& store() { return *file.file; }
};

TEST_F(SettingsFile, FirstAccessCreatesFolderAndAValidFileWithoutValues) {
    // Neither the fixture nor the store's constructor creates the folder, so what appears
    // afterwards is the work of openKey().
    ASSERT_FALSE(QFileInfo::exists(file.folder));
    const auto key = store().openKey();
    ASSERT_TRUE(key);
    EXPECT_TRUE(QFileInfo(file.path()).isFile());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.raw(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_TRUE(document.isObject());
    EXPECT_TRUE(document.object().isEmpty());
}

TEST_F(SettingsFile, OpeningAgainKeepsTheValues) {
    storeImageDir(store(), QStringLiteral("/p/"));
    const QByteArray before = file.raw();
    EXPECT_TRUE(store().openKey());
    EXPECT_EQ(file.raw(), before);
}

TEST_F(SettingsFile, TextsAndIntegersKeepTheirTypesInTheFile) {
    // Sizes are cut, not rounded: 23.75 is stored as 23, where rounding would give 24, and 24.2 as
    // 24.
    storeSavedCrossword(store(), QStringLiteral("/home/user/Кроссворды/"), 23.75, 24.2);
    const QJsonObject values = file.contents();
    EXPECT_EQ(values.value(FileDir).toObject(),
              (QJsonObject{{"type", "sz"}, {"value", "/home/user/Кроссворды/"}}));
    EXPECT_EQ(values.value(BoxWidth).toObject(), (QJsonObject{{"type", "dword"}, {"value", 23}}));
    EXPECT_EQ(values.value(BoxHeight).toObject(), (QJsonObject{{"type", "dword"}, {"value", 24}}));
    // A text of digits stays a text.
    storeImageDir(store(), QStringLiteral("23"));
    const auto key = store().openKey();
    ASSERT_TRUE(key);
    EXPECT_THROW(key->readInteger(ImageDir), AppError);
    EXPECT_EQ(key->readText(ImageDir), QStringLiteral("23"));
}

// The rows probe both ends of the accepted range: -2147483648 and 4294967295 can be read, one less
// or one more cannot. The upper half wraps, so 4294967295 comes back as 4294967295 - 4294967296 =
// -1.
TEST_F(SettingsFile, IntegersAreReadAsSignedThirtyTwoBits) {
    struct Row {
        QJsonValue json;
        std::optional<qint32> read; // nothing: not a 32-bit integer
    };
    const Row rows[] = {
        {20, 20},
        {0, 0},
        {-7, -7},
        {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()},
        {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::max()},
        // The registry keeps four bytes; the top bit set reads as negative.
        {4294967295.0, -1},
        {4294967296.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {1.5, std::nullopt},
        {"20", std::nullopt},
        {true, std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(
            QJsonDocument(QJsonArray{row.json}).toJson(QJsonDocument::Compact).toStdString());
        file.writeRaw(QJsonDocument(QJsonObject{{BoxWidth, QJsonObject{{"type", "dword"},
                                                                       {"value", row.json}}}})
                          .toJson());
        const auto key = store().openKey();
        ASSERT_TRUE(key);
        // A value that cannot be read as an integer still exists: presence and type are separate
        // questions, and readInteger() answers the second by throwing.
        EXPECT_TRUE(key->valueExists(BoxWidth));
        if (row.read)
            EXPECT_EQ(key->readInteger(BoxWidth), *row.read);
        else
            EXPECT_THROW(key->readInteger(BoxWidth), AppError);
    }
}

TEST_F(SettingsFile, AValueWrittenByASecondCopyIsReadAtOnce) {
    // Two stores on one folder play two running copies of the program. This one is built before
    // the first write, so it can find /first/ only by reading the file after that.
    FileSettingsStore second(file.folder);
    storeImageDir(store(), QStringLiteral("/first/"));
    EXPECT_EQ(readImageStartFolder(second), QStringLiteral("/first/"));

    // Even a key the first copy holds open sees the second copy's writes.
    const auto open = store().openKey();
    ASSERT_TRUE(open);
    storeSavedCrossword(second, QStringLiteral("/second/"), 20, 15);
    EXPECT_EQ(open->readText(FileDir), QStringLiteral("/second/"));
    EXPECT_EQ(open->readInteger(BoxWidth), 20);

    // A write of the first copy keeps what the second wrote meanwhile.
    open->writeText(ImageDir, QStringLiteral("/first again/"));
    // The key was opened while the file held ImageDir alone; a write made from that state would
    // have dropped the FileDir that the second copy added.
    EXPECT_EQ(readFileStartFolder(second), QStringLiteral("/second/"));
    EXPECT_EQ(readImageStartFolder(second), QStringLiteral("/first again/"));
    // The last writer wins.
    storeImageDir(second, QStringLiteral("/last/"));
    EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/last/"));
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `step` and returns what it wrote to standard error.
template <class Step> std::string standardErrorOf(Step&& step) {
    // gtest allows one capture at a time, and a step that throws would skip the line ending it, so
    // the step has to handle its own exceptions.
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

// A file that is not our settings is never written over: it reads as no values, and the next
// write moves it aside, says so, and starts a fresh file.
TEST_F(SettingsFile, AFileThatIsNotOurSettingsIsMovedAsideBeforeAFreshOneIsWritten) {
    // 2 << 20 is 2097152 bytes of padding. The JSON is valid and holds a proper ImageDir, so size
    // alone makes this file not ours.
    const QByteArray big = "{\"ImageDir\": {\"type\": \"sz\", \"value\": \"/big/\"}, \"pad\": \"" +
                           QByteArray(2 << 20, 'x') + "\"}";
    struct Row {
        const char* name;
        QByteArray bytes;
        bool linked; // settings.json is a link to a file of the user's holding the bytes
    };
    // The rows reach the same result by different ways: bytes that do not parse, JSON whose top
    // level is not an object, too much nesting or size, and an object with none of our values. The
    // garbage row states its length, 14, because a zero byte inside would end the text early.
    const Row rows[] = {
        {"garbage", QByteArray("\x01\xff\xfe garbage \x00\x80", 14), false},
        {"cut short", "{\"ImageDir\": {\"type\": \"sz\", \"val", false},
        {"array", "[{\"ImageDir\": {\"type\": \"sz\", \"value\": \"/a/\"}}]", false},
        {"scalar", "\"/home/user/\"", false},
        {"null", "null", false},
        {"nested too deep", QByteArray(100000, '['), false},
        {"far too large", big, false},
        {"a link to notes", QByteArray("Купить хлеб.\nПозвонить маме.\n"), true},
        {"a link to another program's JSON", "{\"editor\": {\"font\": 12}}", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new backend per row: in a shared folder the name ending in .damaged would be taken
        // after the first row, and later files would get a dated name.
        FileBackend fresh;
        const QString notes = fresh.dir.filePath(QStringLiteral("notes.txt"));
        if (row.linked) {
            QDir().mkpath(fresh.folder);
            QFile f(notes);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.bytes);
            f.close();
            ASSERT_TRUE(QFile::link(notes, fresh.path()));
        } else {
            fresh.writeRaw(row.bytes);
        }
        // The key opens and merely has no value, so the result is empty; a key that cannot be
        // opened gives defaultStartFolder() instead.
        EXPECT_EQ(readImageStartFolder(*fresh.file), QString());
        // Values to be overwritten: applyStoredCellSize() changes the width when the file holds
        // one, so an untouched 450 means that no width was read.
        double width = 450, height = 300;
        applyStoredCellSize(*fresh.file, width, height);
        EXPECT_EQ(width, 450);

        const std::string said =
            standardErrorOf([&] { storeImageDir(*fresh.file, QStringLiteral("/repaired/")); });
        const QString aside = fresh.path() + QStringLiteral(".damaged");
        EXPECT_NE(said.find(fresh.path().toStdString()), std::string::npos) << said;
        EXPECT_NE(said.find(aside.toStdString()), std::string::npos) << said;
        if (row.linked) {
            // The link moved aside, its target untouched.
            EXPECT_EQ(QFileInfo(aside).symLinkTarget(), notes);
            EXPECT_EQ(fileBytes(notes), row.bytes);
        } else {
            EXPECT_FALSE(QFileInfo(aside).isSymLink());
            EXPECT_EQ(fileBytes(aside), row.bytes);
        }
        // Were settings.json still the link, the new settings would have gone into the user's
        // notes.
        EXPECT_FALSE(QFileInfo(fresh.path()).isSymLink());
        EXPECT_EQ(QJsonDocument::fromJson(fresh.raw()).object(),
                  (QJsonObject{{ImageDir, QJsonObject{{"type", "sz"}, {"value", "/repaired/"}}}}));
        EXPECT_EQ(readImageStartFolder(*fresh.file), QStringLiteral("/repaired/"));
    }
}

// Each store call finds a file that is not ours and moves it aside, so three damages and three
// writes leave three kept files beside the current one.
TEST_F(SettingsFile, AnEarlierDamagedFileIsKeptToo) {
    file.writeRaw("first damage");
    storeImageDir(store(), QStringLiteral("/a/"));
    file.writeRaw("second damage");
    const std::string said =
        standardErrorOf([&] { storeImageDir(store(), QStringLiteral("/b/")); });
    file.writeRaw("third damage");
    storeImageDir(store(), QStringLiteral("/c/"));

    const QString damaged = FileSettingsStore::fileName() + QStringLiteral(".damaged");
    const QStringList names = filesIn(file.folder);
    ASSERT_EQ(names.size(), 4) << names.join(u' ').toStdString();
    EXPECT_EQ(fileBytes(file.folder + u'/' + damaged), "first damage");
    // The later ones carry the date and time, and a count within the same second.
    const QStringList later = names.filter(QRegularExpression(
        QStringLiteral("^settings\\.json\\.damaged-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?$")));
    ASSERT_EQ(later.size(), 2) << names.join(u' ').toStdString();
    // Which of the later two got which name depends on the clock, so the contents are sorted
    // before they are compared.
    QByteArrayList kept;
    for (const QString& name : later)
        kept << fileBytes(file.folder + u'/' + name);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (QByteArrayList{"second damage", "third damage"}));
    EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/c/"));
    EXPECT_NE(said.find(".damaged-"), std::string::npos) << said;
}

TEST_F(SettingsFile, AnEmptyFileIsOursWithoutValues) {
    // Zero bytes of content are not valid JSON either, yet such a file counts as ours: nothing is
    // moved aside and nothing is said.
    file.writeRaw(QByteArray());
    const std::string said =
        standardErrorOf([&] { storeImageDir(store(), QStringLiteral("/a/")); });
    EXPECT_EQ(said, std::string());
    EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
    EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/a/"));
}

TEST_F(SettingsFile, ALinkToOurSettingsIsWrittenThrough) {
    // The target must be called settings.json too, because the second store below is given its
    // folder and looks for that name.
    const QString kept = file.dir.filePath(QStringLiteral("dotfiles/settings.json"));
    QDir().mkpath(QFileInfo(kept).path());
    QDir().mkpath(file.folder);
    {
        // The inner block closes the file, so the buffered bytes are on disk before the store
        // reads them through the link.
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{FileDir, QJsonObject{{"type", "sz"}, {"value", "/f/"}}}})
                    .toJson());
    }
    ASSERT_TRUE(QFile::link(kept, file.path()));
    storeImageDir(store(), QStringLiteral("/i/"));
    // A save that renamed a new file over the path would have replaced the link and left the
    // target with its old contents.
    EXPECT_TRUE(QFileInfo(file.path()).isSymLink());
    EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
    FileSettingsStore check(QFileInfo(kept).path());
    EXPECT_EQ(readFileStartFolder(check), QStringLiteral("/f/"));
    EXPECT_EQ(readImageStartFolder(check), QStringLiteral("/i/"));
}

// Damage to one entry is handled apart from damage to the file: reading that value throws, the
// file is not taken as foreign, and the intact BoxWidth beside it stays readable and survives the
// write.
TEST_F(SettingsFile, ADamagedValueIsAReadErrorAndAWriteReplacesIt) {
    struct Row {
        const char* name;
        QJsonValue entry;
    };
    const Row rows[] = {
        {"a number", 5},
        {"a text", "/a/"},
        {"no type", QJsonObject{{"value", "/a/"}}},
        {"no value", QJsonObject{{"type", "sz"}}},
        {"text type with a number", QJsonObject{{"type", "sz"}, {"value", 5}}},
        {"unknown type", QJsonObject{{"type", "multi_sz"}, {"value", "/a/"}}},
    };
    const QJsonObject intact{{"type", "dword"}, {"value", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        file.writeRaw(
            QJsonDocument(QJsonObject{{ImageDir, row.entry}, {BoxWidth, intact}}).toJson());
        EXPECT_THROW(readImageStartFolder(store()), AppError);
        double width = 450, height = 300;
        applyStoredCellSize(store(), width, height);
        EXPECT_EQ(width, 20);
        storeImageDir(store(), QStringLiteral("/new/"));
        EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/new/"));
        EXPECT_EQ(file.contents().value(BoxWidth).toObject(), intact);
    }
}

// A hand edit that leaves a value of the wrong type stops the step, and the report says which
// value, in which file, and how it should be written.
TEST_F(SettingsFile, AValueOfTheWrongTypeIsReportedWithItsFileAndTheTypeExpected) {
    const QString where = QStringLiteral("в файле настроек ") + file.path();
    const QString integer =
        QStringLiteral(" имеет неверный тип: ожидалось 32-битное целое число, записанное как "
                       "{\"type\": \"dword\", \"value\": число}.");
    struct Row {
        const char* name;
        QByteArray json;
        QString report;
    };
    const Row rows[] = {
        {"a width without its type", R"({"BoxWidth": 30})",
         QStringLiteral("Значение \"BoxWidth\" ") + where + integer},
        {"a fractional height", R"({"BoxHeight": {"type": "dword", "value": 23.5}})",
         QStringLiteral("Значение \"BoxHeight\" ") + where + integer},
        {"a number as the folder", R"({"ImageDir": {"type": "dword", "value": 5}})",
         QStringLiteral("Значение \"ImageDir\" ") + where +
             QStringLiteral(" имеет неверный тип: ожидался текст, записанный как "
                            "{\"type\": \"sz\", \"value\": \"текст\"}.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        file.writeRaw(row.json);
        try {
            double width = 450, height = 300;
            // The order matters for the third row, where this call throws before the sizes are
            // looked at. In the first two ImageDir is missing, which is no error, so the report
            // comes from applyStoredCellSize().
            readImageStartFolder(store());
            applyStoredCellSize(store(), width, height);
            ADD_FAILURE() << "no error was reported";
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), row.report);
        }
    }
}

// A write past a file size limit of 1 KB fails like one on a full disk, below the size of
// QSaveFile's buffer, at it and above it: the step fails, the file stays byte for byte.
TEST_F(SettingsFile, AWriteThatFailsAtAnySizeLeavesThePreviousFileByteForByte) {
    storeSavedCrossword(store(), QStringLiteral("/before/"), 20, 15);
    const QByteArray before = file.raw();
    // The file as it stands has to fit under the limit, so that the failure comes from the new
    // text and not from the old contents.
    ASSERT_LT(before.size(), 1024);
    for (const int length : {2000, 16384, 70000}) {
        SCOPED_TRACE(length);
        // The limit holds for a whole process, so it is set in a child and the test itself can go
        // on writing. The child hands back its result as bytes: the error text, or the word
        // "stored" if the write went through.
        const auto child = runInChild({.fileSize = 1024, .user = std::nullopt}, [&] {
            try {
                // The letter takes two bytes in UTF-8, so the texts alone are 4000, 32768 and
                // 140000 bytes, well past 1024.
                storeImageDir(store(), QString(length, u'п'));
            } catch (const AppError& e) {
                return e.text().toUtf8();
            }
            return QByteArrayLiteral("stored");
        });
        ASSERT_TRUE(child) << "the child could not set its file size limit";
        EXPECT_TRUE(QString::fromUtf8(*child).startsWith(settingstext::writeFailed(ImageDir, {})))
            << child->toStdString();
        EXPECT_EQ(file.raw(), before);
        EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
        EXPECT_EQ(readFileStartFolder(store()), QStringLiteral("/before/"));
    }
}

TEST_F(SettingsFile, AWriteFailingMidwayLeavesThePreviousFileIntact) {
    storeSavedCrossword(store(), QStringLiteral("/before/"), 20, 15);
    const QByteArray before = file.raw();
    file.refuseWrites();
    try {
        storeSavedCrossword(store(), QStringLiteral("/after/"), 30, 30);
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().startsWith(settingstext::writeFailed(FileDir, QString())))
            << e.text().toStdString();
    }
    // The writer did put half of the new bytes on a device, so an unchanged file shows that the
    // device was not settings.json itself.
    EXPECT_EQ(file.raw(), before);
    EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
    EXPECT_EQ(readFileStartFolder(store()), QStringLiteral("/before/"));
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsAKeyThatCannotBeOpened) {
    // A folder in place of the file cannot be read, whoever runs the tests.
    ASSERT_TRUE(QDir().mkpath(file.path()));
    EXPECT_FALSE(store().openKey());
    EXPECT_EQ(readImageStartFolder(store()), defaultStartFolder());
    // An unavailable key is treated unlike a failed write: the saving stores nothing and does not
    // throw, so the step that asked for it can go on.
    EXPECT_NO_THROW(storeSavedCrossword(store(), QStringLiteral("/x/"), 20, 20));
    EXPECT_TRUE(QFileInfo(file.path()).isDir());
}

// As root the child runs as an ordinary user, for whom the folder's permission bits count.
TEST_F(SettingsFile, AReadOnlyFolderIsAKeyThatCannotBeOpened) {
    storeSavedCrossword(store(), QStringLiteral("/before/"), 20, 15);
    const QByteArray before = file.raw();
    const QFile::Permissions open =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its folder for the owner alone. Without passage through the folders
    // above, the child's user would fail there and the test could pass without reaching the
    // read-only folder.
    for (const QString& above : {file.dir.path(), file.dir.filePath(QStringLiteral("config"))})
        ASSERT_TRUE(QFile::setPermissions(above, open));
    ASSERT_TRUE(QFile::setPermissions(file.folder, readOnly));
    const auto child = runInChild({.fileSize = std::nullopt, .user = UnprivilegedUser}, [&] {
        QByteArray seen = readFileStartFolder(store()).toUtf8();
        try {
            storeSavedCrossword(store(), QStringLiteral("/after/"), 30, 30);
        } catch (const AppError& e) {
            // An error is added after a bar, so the comparison below with the bare folder also
            // proves that the saving did not throw.
            seen += "|" + e.text().toUtf8();
        }
        return seen;
    });
    // Restored before the ASSERT, which may leave the test early: files in a folder without write
    // permission could not be deleted when the temporary folder is removed.
    QFile::setPermissions(file.folder, open);
    ASSERT_TRUE(child);
    EXPECT_EQ(QString::fromUtf8(*child), defaultStartFolder());
    EXPECT_EQ(file.raw(), before);
    EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
}

// A settings file the user made read-only: the key cannot be opened with full access, so the
// defaults hold, nothing is shown, the saving goes on and the file stays as it is. Its mode
// decides, so this holds for root as well.
TEST_F(SettingsFile, AReadOnlyFileIsAKeyThatCannotBeOpened) {
    storeSavedCrossword(store(), QStringLiteral("/before/"), 20, 15);
    const QByteArray before = file.raw();
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file.path(), readOnly));
    EXPECT_FALSE(store().openKey());
    EXPECT_EQ(readFileStartFolder(store()), defaultStartFolder());
    double width = 450, height = 300;
    EXPECT_NO_THROW(applyStoredCellSize(store(), width, height));
    EXPECT_EQ(width, 450);
    EXPECT_NO_THROW(storeSavedCrossword(store(), QStringLiteral("/after/"), 30, 30));
    EXPECT_NO_THROW(storeImageDir(store(), QStringLiteral("/after/")));
    // The folder is still writable, so renaming a new file over this one would have worked; the
    // unchanged bytes, and the mode below, show that no such replacement took place.
    EXPECT_EQ(file.raw(), before);
    EXPECT_FALSE(QFileInfo(file.path()).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

// The user's own store and how the main form gets it.
class UserSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
        // Kept apart from the value because qgetenv() returns an empty array both for a variable
        // that is unset and for one set to nothing, and TearDown() has to tell the two apart.
        hadSaved = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override {
        if (hadSaved)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QTemporaryDir home;
    QByteArray saved;
    bool hadSaved = false;
};

TEST_F(UserSettings, LiveInTheConfigurationFolder) {
    // SetUp() changes the variable while the program is running, so defaultFolder() has to look it
    // up when called and not remember it from the start.
    EXPECT_EQ(FileSettingsStore::defaultFolder(), home.filePath(QStringLiteral("Tolvenix")));
#ifndef Q_OS_WIN
    const auto store = makeUserSettingsStore();
    storeImageDir(*store, QStringLiteral("/home/user/Сканы/"));
    FileSettingsStore check(home.filePath(QStringLiteral("Tolvenix")));
    EXPECT_EQ(readImageStartFolder(check), QStringLiteral("/home/user/Сканы/"));
#endif
}

TEST_F(UserSettings, TheMainFormGetsTheStoreItIsGivenOrTheUsersOwn) {
    // The dialogs and the memory store are handed to the windows by reference and by pointer, so
    // they are declared first and outlive the windows, which are destroyed explicitly before the
    // test ends.
    ScriptedDialogs dialogs;
    MemorySettingsStore memory;
    createApplicationWindows(dialogs, &memory);
    EXPECT_EQ(MainForm->Settings, &memory);
    destroyApplicationWindows();

    createApplicationWindows(dialogs);
    ASSERT_NE(MainForm->Settings, nullptr);
    storeImageDir(*MainForm->Settings, QStringLiteral("/own/"));
    destroyApplicationWindows();
    // Read through a new store after the form is gone, so the value must have reached the user's
    // stored settings and not just the form's object.
    EXPECT_EQ(readImageStartFolder(*makeUserSettingsStore()), QStringLiteral("/own/"));
}

} // namespace
