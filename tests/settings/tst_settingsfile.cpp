// The configuration file that stands for the settings key on systems without a registry.
#include "SettingsBackends.h"

#include "ScriptedDialogs.h"
#include "app/Windows.h"
#include "app/uMain.h"
#include "platform/Guard.h"
#include "settings/Settings.h"

#include <QDir>
#include <QJsonArray>
#include <QStandardPaths>

#include <limits>

using namespace settings;

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

class SettingsFile : public ::testing::Test {
protected:
    FileBackend file;
    FileSettingsStore& store() { return *file.file; }
};

TEST_F(SettingsFile, FirstAccessCreatesFolderAndAValidFileWithoutValues) {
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
        EXPECT_TRUE(key->valueExists(BoxWidth));
        if (row.read)
            EXPECT_EQ(key->readInteger(BoxWidth), *row.read);
        else
            EXPECT_THROW(key->readInteger(BoxWidth), AppError);
    }
}

TEST_F(SettingsFile, AValueWrittenByASecondCopyIsReadAtOnce) {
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
    EXPECT_EQ(readFileStartFolder(second), QStringLiteral("/second/"));
    EXPECT_EQ(readImageStartFolder(second), QStringLiteral("/first again/"));
    // The last writer wins.
    storeImageDir(second, QStringLiteral("/last/"));
    EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/last/"));
}

TEST_F(SettingsFile, ADamagedFileReadsAsNoValuesAndTheNextWriteRepairsIt) {
    const QByteArray big = "{\"ImageDir\": {\"type\": \"sz\", \"value\": \"/big/\"}, \"pad\": \"" +
                           QByteArray(2 << 20, 'x') + "\"}";
    struct Row {
        const char* name;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\x01\xff\xfe garbage \x00\x80", 14)},
        {"cut short", "{\"ImageDir\": {\"type\": \"sz\", \"val"},
        {"array", "[{\"ImageDir\": {\"type\": \"sz\", \"value\": \"/a/\"}}]"},
        {"scalar", "\"/home/user/\""},
        {"null", "null"},
        {"nested too deep", QByteArray(100000, '[')},
        {"far too large", big},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        file.writeRaw(row.bytes);
        EXPECT_EQ(readImageStartFolder(store()), QString());
        {
            double width = 450, height = 300;
            applyStoredCellSize(store(), width, height);
            EXPECT_EQ(width, 450);
            EXPECT_EQ(height, 300);
        }
        storeImageDir(store(), QStringLiteral("/repaired/"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.raw(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(document.object(),
                  (QJsonObject{{ImageDir, QJsonObject{{"type", "sz"}, {"value", "/repaired/"}}}}));
        EXPECT_EQ(readImageStartFolder(store()), QStringLiteral("/repaired/"));
    }
}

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
    EXPECT_EQ(file.raw(), before);
    EXPECT_EQ(filesIn(file.folder), QStringList{FileSettingsStore::fileName()});
    EXPECT_EQ(readFileStartFolder(store()), QStringLiteral("/before/"));
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsAKeyThatCannotBeOpened) {
    // A folder in place of the file cannot be read, whoever runs the tests.
    ASSERT_TRUE(QDir().mkpath(file.path()));
    EXPECT_FALSE(store().openKey());
    EXPECT_EQ(readImageStartFolder(store()), defaultStartFolder());
    EXPECT_NO_THROW(storeSavedCrossword(store(), QStringLiteral("/x/"), 20, 20));
    EXPECT_TRUE(QFileInfo(file.path()).isDir());
}

TEST_F(SettingsFile, AReadOnlyFolderIsAKeyThatCannotBeOpened) {
    storeSavedCrossword(store(), QStringLiteral("/before/"), 20, 15);
    const QByteArray before = file.raw();
    QFile folder(file.folder);
    const auto permissions = folder.permissions();
    ASSERT_TRUE(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFileInfo(file.folder).isWritable()) {
        folder.setPermissions(permissions);
        GTEST_SKIP() << "this user may write into a read-only folder";
    }
    EXPECT_EQ(readFileStartFolder(store()), defaultStartFolder());
    EXPECT_NO_THROW(storeSavedCrossword(store(), QStringLiteral("/after/"), 30, 30));
    folder.setPermissions(permissions);
    EXPECT_EQ(file.raw(), before);
}

// The user's own store and how the main form gets it.
class UserSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        saved = qgetenv("XDG_CONFIG_HOME");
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
    EXPECT_EQ(FileSettingsStore::defaultFolder(), home.filePath(QStringLiteral("Tolvenix")));
#ifndef Q_OS_WIN
    const auto store = makeUserSettingsStore();
    storeImageDir(*store, QStringLiteral("/home/user/Сканы/"));
    FileSettingsStore check(home.filePath(QStringLiteral("Tolvenix")));
    EXPECT_EQ(readImageStartFolder(check), QStringLiteral("/home/user/Сканы/"));
#endif
}

TEST_F(UserSettings, TheMainFormGetsTheStoreItIsGivenOrTheUsersOwn) {
    ScriptedDialogs dialogs;
    MemorySettingsStore memory;
    createApplicationWindows(dialogs, &memory);
    EXPECT_EQ(MainForm->Settings, &memory);
    destroyApplicationWindows();

    createApplicationWindows(dialogs);
    ASSERT_NE(MainForm->Settings, nullptr);
    storeImageDir(*MainForm->Settings, QStringLiteral("/own/"));
    destroyApplicationWindows();
    EXPECT_EQ(readImageStartFolder(*makeUserSettingsStore()), QStringLiteral("/own/"));
}

} // namespace
