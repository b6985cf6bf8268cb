#include "output/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class SaveFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray contents(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    static void writePlain(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The folder holds exactly these names (no temporary file left behind).
    void expectEntries(const QStringList& names) const {
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            names);
    }

    QTemporaryDir dir;
};

// Bytes of every value, CR LF and bytes above 0x7F included, so nothing is translated.
QByteArray allBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + "\r\n\r\r\n\n";
}

TEST_F(SaveFile, WritesNewFileExactly) {
    const QString target = path(QStringLiteral("Зоопарк.txt"));
    EXPECT_EQ(saveBytes(target, allBytes()), QString());
    EXPECT_EQ(contents(target), allBytes());
    expectEntries({QStringLiteral("Зоопарк.txt")});
}

TEST_F(SaveFile, WritesEmptyFile) {
    const QString target = path(QStringLiteral("empty.txt"));
    EXPECT_EQ(saveBytes(target, QByteArray()), QString());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(contents(target), QByteArray());
}

TEST_F(SaveFile, ReplacesLongerFileWithoutTrace) {
    const QString target = path(QStringLiteral("old.txt"));
    writePlain(target, QByteArray(5000, 'o'));
    EXPECT_EQ(saveBytes(target, "rTQN#new\r\n"), QString());
    EXPECT_EQ(contents(target), QByteArray("rTQN#new\r\n"));
    expectEntries({QStringLiteral("old.txt")});
}

TEST_F(SaveFile, RefusesReadOnlyFileAndLeavesItUnchanged) {
    const QString target = path(QStringLiteral("locked.txt"));
    writePlain(target, "earlier crossword\r\n");
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadUser |
                                                  QFile::ReadGroup | QFile::ReadOther));
    const QString error = saveBytes(target, "new\r\n");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(target), QByteArray("earlier crossword\r\n"));
    EXPECT_FALSE(QFileInfo(target).permissions() & QFile::WriteOwner);
    expectEntries({QStringLiteral("locked.txt")});
}

TEST_F(SaveFile, FailsInMissingFolder) {
    const QString target = path(QStringLiteral("missing/crossword.txt"));
    EXPECT_FALSE(saveBytes(target, "new\r\n").isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    expectEntries({});
}

TEST_F(SaveFile, FailsWhenTargetIsAFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    EXPECT_FALSE(saveBytes(path(QStringLiteral("folder.txt")), "new\r\n").isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.txt"))).isDir());
}

TEST_F(SaveFile, ReadOnlyFolderLeavesExistingFileUnchanged) {
    const QString folder = path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString target = folder + QStringLiteral("/crossword.txt");
    writePlain(target, "earlier crossword\r\n");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                        QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));

    // Root writes into any folder whatever its permission bits say.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool bitsStopWrites = !probe.open(QIODevice::WriteOnly);
    probe.close();
    probe.remove();
    if (!bitsStopWrites) {
        QFile::setPermissions(folder, readOnly | QFile::WriteOwner | QFile::WriteUser);
        GTEST_SKIP() << "permission bits do not stop writes here (running as root); "
                        "FailedWriteLeavesExistingFileUnchanged covers the failed write";
    }

    EXPECT_FALSE(saveBytes(target, "new\r\n").isEmpty());
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly | QFile::WriteOwner | QFile::WriteUser));
    EXPECT_EQ(contents(target), QByteArray("earlier crossword\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("crossword.txt")});
}

// A write that fails half-way, like a full disk: a file size limit makes the write fail for
// every user, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(SaveFile, FailedWriteLeavesExistingFileUnchanged) {
    const QString target = path(QStringLiteral("crossword.txt"));
    writePlain(target, "earlier crossword\r\n");
    QString error;
    {
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        error = saveBytes(target, QByteArray(64 * 1024, 'n'));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(target), QByteArray("earlier crossword\r\n"));
    expectEntries({QStringLiteral("crossword.txt")});
}

} // namespace
