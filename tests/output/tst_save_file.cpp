// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks saveBytes against real files in a temporary folder, comparing the result it returns with
// what is then on disk: the bytes, the kind of node and the names in the folder. A test prepares
// its files by plain writes, calls saveBytes and looks at the folder again. Saves that need a file
// size limit or another user go through runInChild, which hands the outcome back as bytes, and the
// test then inspects the files itself. The derived fixtures reuse the same folder and helpers,
// adding test parameters or a folder without write permission.
class SaveFile : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins the names; nothing has to exist there, which lets a test ask for a path inside a
    // missing folder.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Uses EXPECT because ASSERT needs a function returning void. A file that can't be opened
    // gives an empty array, but the test has failed by then.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Goes round saveBytes, so the starting state does not depend on the code under test. The
    // bytes reach the file when the QFile is destroyed on return. A failed ASSERT leaves only this
    // helper, not the calling test.
    static void writePlain(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The folder holds exactly these names (no temporary file left behind).
    void expectEntries(const QStringList& names) const {
        // The list is sorted by name and compared in order, so callers must give the names sorted.
        // Hidden shows dot files; System is needed for FIFOs, sockets and device nodes, which QDir
        // leaves out otherwise.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name),
            names);
    }

    // Made anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// Bytes of every value, CR LF and bytes above 0x7F included, so nothing is translated.
QByteArray allBytes() {
    QByteArray bytes;
    // Counts in an int, since an 8-bit counter could never reach 256 and end the loop.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // Adds a CR LF pair, a lone CR, another pair and a lone LF: 262 bytes in all.
    return bytes + "\r\n\r\r\n\n";
}

TEST_F(SaveFile, WritesNewFileExactly) {
    const QString target = path(QStringLiteral("Зоопарк.txt"));
    EXPECT_TRUE(saveBytes(target, allBytes()).ok());
    EXPECT_EQ(contents(target), allBytes());
    expectEntries({QStringLiteral("Зоопарк.txt")});
}

TEST_F(SaveFile, WritesEmptyFile) {
    const QString target = path(QStringLiteral("empty.txt"));
    EXPECT_TRUE(saveBytes(target, QByteArray()).ok());
    // Asked separately because a missing file and an empty one would both read as no bytes.
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(contents(target), QByteArray());
}

TEST_F(SaveFile, ReplacesLongerFileWithoutTrace) {
    const QString target = path(QStringLiteral("old.txt"));
    // 5000 old bytes against 10 new ones: writing over the start without cutting the file would
    // leave 4990 of the old ones behind.
    writePlain(target, QByteArray(5000, 'o'));
    EXPECT_TRUE(saveBytes(target, "rTQN#new\r\n").ok());
    EXPECT_EQ(contents(target), QByteArray("rTQN#new\r\n"));
    expectEntries({QStringLiteral("old.txt")});
}

TEST_F(SaveFile, RefusesReadOnlyFileAndLeavesItUnchanged) {
    const QString target = path(QStringLiteral("locked.txt"));
    writePlain(target, "earlier crossword\r\n");
    // Replacing a file by renaming another over it needs write permission on the folder only, so a
    // read-only target is not protected by the rename itself.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadUser |
                                                  QFile::ReadGroup | QFile::ReadOther));
    const SaveResult result = saveBytes(target, "new\r\n");
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains(target)) << result.error().toStdString();
    EXPECT_EQ(contents(target), QByteArray("earlier crossword\r\n"));
    // The write bit must still be off: neither switched on for the save nor lost to a new file
    // with default permissions.
    EXPECT_FALSE(QFileInfo(target).permissions() & QFile::WriteOwner);
    expectEntries({QStringLiteral("locked.txt")});
}

TEST_F(SaveFile, FailsInMissingFolder) {
    const QString target = path(QStringLiteral("missing/crossword.txt"));
    EXPECT_FALSE(saveBytes(target, "new\r\n").ok());
    EXPECT_FALSE(QFile::exists(target));
    // An empty list also shows that the missing folder was not created on the way.
    expectEntries({});
}

TEST_F(SaveFile, FailsWhenTargetIsAFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    EXPECT_FALSE(saveBytes(path(QStringLiteral("folder.txt")), "new\r\n").ok());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.txt"))).isDir());
}

} // namespace

#include "ChildProcess.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

namespace {

// The child's outcome of saveBytes as bytes: "ok" or the error text.
QByteArray outcome(const SaveResult& result) {
    // A child process can't hand its SaveResult object to the parent, so the outcome travels as
    // plain bytes.
    return result.ok() ? QByteArrayLiteral("ok") : result.error().toUtf8();
}

struct FailedWriteCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    qsizetype size;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. Without it a failure would print the struct's raw bytes.
void PrintTo(const FailedWriteCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedWrite : public SaveFile, public testing::WithParamInterface<FailedWriteCase> {};

// A write past a file size limit of 1 KB fails like one on a full disk: below the size of
// QSaveFile's buffer, exactly at it and above it.
TEST_P(FailedWrite, IsReportedAndLeavesTheEarlierFileByteForByte) {
    const QString target = path(QStringLiteral("Зоопарк.txt"));
    const QByteArray earlier = "rTQN#Зоопарк\r\ninfo#\r\n\r\n(qh)\r\n";
    writePlain(target, earlier);
    const QByteArray bytes(GetParam().size, 'n');
    // The smallest case has 1025 bytes, one more than the limit, so each size in the table must
    // fail. The earlier file, far below the limit, is written before this by the parent.
    const auto child = runInChild({.fileSize = 1024, .user = std::nullopt},
                                  [&] { return outcome(saveBytes(target, bytes)); });
    // Must be fatal: the optional is dereferenced next, and an empty one holds no outcome.
    ASSERT_TRUE(child) << "the child could not set its file size limit";
    EXPECT_NE(*child, "ok");
    EXPECT_TRUE(QString::fromUtf8(*child).contains(target)) << child->toStdString();
    EXPECT_EQ(contents(target), earlier);
    expectEntries({QStringLiteral("Зоопарк.txt")});

    // A new file that fails leaves nothing behind.
    const QString fresh = path(QStringLiteral("new.txt"));
    // The same sizes again with no earlier file at the path, so there is nothing to keep and
    // nothing may appear.
    const auto second = runInChild({.fileSize = 1024, .user = std::nullopt},
                                   [&] { return outcome(saveBytes(fresh, bytes)); });
    ASSERT_TRUE(second);
    EXPECT_NE(*second, "ok");
    expectEntries({QStringLiteral("Зоопарк.txt")});
}

// Bytes that fit QSaveFile's buffer are only held by the write call and meet the limit when
// flushed; a larger block meets it during the write. Both ways of failing must be reported, hence
// 16383, 16384 and 16385.
INSTANTIATE_TEST_SUITE_P(Sizes, FailedWrite,
                         testing::Values(FailedWriteCase{"JustPastTheLimit", 1025},
                                         FailedWriteCase{"WellBelowTheBuffer", 2000},
                                         FailedWriteCase{"OneBelowTheBuffer", 16383},
                                         FailedWriteCase{"TheBuffersSize", 16384},
                                         FailedWriteCase{"OnePastTheBuffer", 16385},
                                         FailedWriteCase{"SeveralBuffers", 70000}),
                         [](const testing::TestParamInfo<FailedWriteCase>& info) {
                             return info.param.name;
                         });

TEST_F(SaveFile, ABytesCountWithinTheLimitIsWritten) {
    const QString target = path(QStringLiteral("crossword.txt"));
    writePlain(target, "earlier crossword\r\n");
    // Exactly the limit, the counterpart of the 1025 bytes that fail: it shows that the limit
    // alone causes those failures.
    const QByteArray bytes(1024, 'n');
    const auto child = runInChild({.fileSize = 1024, .user = std::nullopt},
                                  [&] { return outcome(saveBytes(target, bytes)); });
    ASSERT_TRUE(child);
    EXPECT_EQ(*child, "ok");
    EXPECT_EQ(contents(target), bytes);
}

// The kind of a node, without following a link.
mode_t nodeKind(const QString& path) {
    struct stat st {};
    // Uses lstat, since stat would report the link's target. A failure gives 0, which equals none
    // of the kinds compared here, so a vanished node can't pass for an unchanged one.
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Drops the permission bits: a FIFO with mode 0644 compares equal to plain S_IFIFO.
    return st.st_mode & S_IFMT;
}

struct NodeCase {
    const char* name;
    // The file type bits alone, as nodeKind returns them.
    mode_t kind;
    // Makes the node at the path; false when it cannot be made here (with the reason).
    std::function<bool(const QString&, std::string&)> make;
};

void PrintTo(const NodeCase& c, std::ostream* os) {
    *os << c.name;
}

class NotARegularFile : public SaveFile, public testing::WithParamInterface<NodeCase> {};

TEST_P(NotARegularFile, IsRefusedAndLeftAsItWas) {
    const QString target = path(QStringLiteral("crossword.txt"));
    std::string whyNot;
    // A node that can't be made skips the case instead of failing it; GTEST_SKIP returns from the
    // test body.
    if (!GetParam().make(target, whyNot))
        GTEST_SKIP() << whyNot;
    ASSERT_EQ(nodeKind(target), GetParam().kind);
    // Through a link to the node as well.
    const QString link = path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    // The error has to name the path that was passed in, so for the link it is the link's own path
    // and not that of the node behind it.
    for (const QString& chosen : {target, link}) {
        SCOPED_TRACE(chosen.toStdString());
        const SaveResult result = saveBytes(chosen, "rTQN#new\r\n");
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(chosen)) << result.error().toStdString();
    }
    EXPECT_EQ(nodeKind(target), GetParam().kind);
    // Still a link, so the refused save did not put a regular file in its place.
    EXPECT_EQ(nodeKind(link), mode_t(S_IFLNK));
    expectEntries({QStringLiteral("crossword.txt"), QStringLiteral("link.txt")});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    testing::Values(NodeCase{"Fifo", S_IFIFO,
                             [](const QString& path, std::string&) {
                                 return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
                             }},
                    NodeCase{"Socket", S_IFSOCK,
                             [](const QString& path, std::string& whyNot) {
                                 sockaddr_un address{};
                                 address.sun_family = AF_UNIX;
                                 const QByteArray name = QFile::encodeName(path);
                                 // The comparison is >= to leave room for the terminating zero,
                                 // which the zeroed structure supplies. With the 108 bytes Linux
                                 // gives sun_path, the longest path accepted is 107 bytes.
                                 if (name.size() >= qsizetype(sizeof address.sun_path)) {
                                     whyNot =
                                         "the temporary folder's path is too long for a socket";
                                     return false;
                                 }
                                 memcpy(address.sun_path, name.constData(), name.size());
                                 const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                                 // It is bind that creates the node in the folder. Closing the
                                 // descriptor afterwards does not remove it, so the test finds a
                                 // socket nobody listens on.
                                 const bool bound =
                                     fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address),
                                                     sizeof address) == 0;
                                 if (fd >= 0)
                                     close(fd);
                                 return bound;
                             }},
                    NodeCase{"Device", S_IFCHR,
                             [](const QString& path, std::string& whyNot) {
                                 // The node of /dev/null: only root may make a device node.
                                 if (!runningAsRoot()) {
                                     whyNot = "only root may make a device node";
                                     return false;
                                 }
                                 return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                                              makedev(1, 3)) == 0;
                             }}),
    [](const testing::TestParamInfo<NodeCase>& info) { return info.param.name; });

TEST_F(SaveFile, ALinkToARegularFileIsWrittenThrough) {
    const QString target = path(QStringLiteral("crossword.txt"));
    writePlain(target, "earlier crossword\r\n");
    const QString link = path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(saveBytes(link, "rTQN#new\r\n").ok());
    // A save that renamed a new file over the link would leave a regular file here and the old
    // text in the target.
    EXPECT_EQ(nodeKind(link), mode_t(S_IFLNK));
    EXPECT_EQ(contents(target), QByteArray("rTQN#new\r\n"));
}

// A folder that takes no new file (no temporary file can be made beside the target), with a
// file in it that may be written: the file is written in place when the bytes fit, refused
// untouched when they do not. As root the child runs as an ordinary user, for whom the
// folder's permission bits count.
class FolderWithoutNewFiles : public SaveFile {
protected:
    void SetUp() override {
        // The base check comes first, as all that follows needs the folder.
        SaveFile::SetUp();
        // QTemporaryDir makes its folder for the owner alone; other users need read and search
        // permission to reach the folder inside it.
        ASSERT_TRUE(QFile::setPermissions(
            dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                            QFile::ExeOther | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
        target = folder() + QStringLiteral("/crossword.txt");
        writePlain(target, "earlier crossword\r\n");
        // Writable for everyone, because the child may run as a user who does not own the file.
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner |
                                            QFile::ReadGroup | QFile::WriteGroup |
                                            QFile::ReadOther | QFile::WriteOther;
        ASSERT_TRUE(QFile::setPermissions(target, everyone));
        // Comes last: once the folder's write permission is gone, an ordinary user could no longer
        // create the target in it.
        ASSERT_TRUE(QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner |
                                                        QFile::ReadOther | QFile::ExeOther |
                                                        QFile::ReadUser | QFile::ExeUser));
    }
    // Gives the write permission back before the QTemporaryDir is destroyed; without it an
    // ordinary user could not delete the file inside, and the folder would stay behind.
    void TearDown() override {
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    QString folder() const { return path(QStringLiteral("locked")); }
    QStringList entries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Without a limit only the user changes, so a refusal then comes from the permissions and not
    // from the size.
    std::optional<QByteArray> saveInChild(const QString& file, const QByteArray& bytes,
                                          std::optional<rlim_t> limit = std::nullopt) {
        return runInChild({.fileSize = limit, .user = UnprivilegedUser},
                          [&] { return outcome(saveBytes(file, bytes)); });
    }

    QString target;
};

TEST_F(FolderWithoutNewFiles, TheFileIsWrittenInPlaceWhenTheBytesFit) {
    // 262 + 20000 = 20262 bytes, more than one 16384-byte buffer, so the write in place is tested
    // beyond a single flush.
    const QByteArray bytes = allBytes() + QByteArray(20000, 'n');
    const auto child = saveInChild(target, bytes);
    ASSERT_TRUE(child);
    EXPECT_EQ(*child, "ok");
    EXPECT_EQ(contents(target), bytes);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("crossword.txt")});
}

TEST_F(FolderWithoutNewFiles, BytesThatDoNotFitAreRefusedBeforeTheFileIsTouched) {
    // The limit stands for any shortage the check can see before writing.
    const auto child = saveInChild(target, QByteArray(2000, 'n'), 1024);
    ASSERT_TRUE(child);
    EXPECT_NE(*child, "ok");
    EXPECT_TRUE(QString::fromUtf8(*child).contains(target)) << child->toStdString();
    // Writing in place has no second copy to fall back on, so the old text survives only if the
    // shortage is noticed before the file is opened for cutting or overwritten.
    EXPECT_EQ(contents(target), QByteArray("earlier crossword\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("crossword.txt")});
}

TEST_F(FolderWithoutNewFiles, ANewFileCannotBeMade) {
    // With no existing file there is nothing to write in place, and the folder accepts no new
    // entry.
    const QString fresh = folder() + QStringLiteral("/new.txt");
    const auto child = saveInChild(fresh, "rTQN#new\r\n");
    ASSERT_TRUE(child);
    EXPECT_NE(*child, "ok");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("crossword.txt")});
}

} // namespace
