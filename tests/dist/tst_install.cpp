// SPDX-License-Identifier: GPL-2.0-or-later
// The install tree and the Debian package, made from this build tree as a packager would: the
// files and where they land, the menu entry pointing at the installed program and icon, the
// package's contents and dependencies, and the installed program starting up to its main window.
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString AppId = QStringLiteral("org.example.vetroslov");

// The extensions of the pictures the program opens.
const QStringList PictureSuffixes = {
    QStringLiteral("gif"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
    QStringLiteral("ico"),  QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("tif"),
    QStringLiteral("tiff"), QStringLiteral("emf"), QStringLiteral("wmf")};

const char* const Executables[] = {"usr/bin/vetroslov", "usr/libexec/vetroslov/vetroslov-metafile"};

QStringList installedFiles() {
    QStringList icons;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icons << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId);
    return icons +
           QStringList{
               QStringLiteral("usr/bin/vetroslov"),
               QStringLiteral("usr/libexec/vetroslov/vetroslov-metafile"),
               QStringLiteral("usr/share/applications/") + AppId + QStringLiteral(".desktop"),
               QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + AppId +
                   QStringLiteral(".svg"),
               QStringLiteral("usr/share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"),
               QStringLiteral("usr/share/doc/vetroslov/copyright"),
               QStringLiteral("usr/share/doc/vetroslov/changelog.gz"),
               QStringLiteral("usr/share/man/man1/vetroslov.1.gz"),
               QStringLiteral("usr/share/man/ru/man1/vetroslov.1.gz")};
}

struct Result {
    int exitCode = -1;
    QByteArray out;
};

Result run(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll()};
}

// Installs the build tree with prefix /usr under `root`, as the package does.
::testing::AssertionResult install(const QTemporaryDir& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), root.path());
    const Result r = run(QStringLiteral(VETROSLOV_CMAKE),
                         {QStringLiteral("--install"), QStringLiteral(VETROSLOV_BUILD_DIR),
                          QStringLiteral("--prefix"), QStringLiteral("/usr")},
                         env);
    if (r.exitCode != 0)
        return ::testing::AssertionFailure() << "cmake --install failed:\n" << r.out.data();
    return ::testing::AssertionSuccess();
}

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString desktopValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

bool isExecutable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() &&
           info.permission(QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

std::string str(const QStringList& list) {
    return list.join(QLatin1Char('\n')).toStdString();
}

TEST(InstallTree, HoldsTheProgramItsHelperAndTheDesktopFiles) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(install(root));
    QStringList expected = installedFiles();
    expected.sort();
    ASSERT_EQ(str(filesUnder(root.path())), str(expected));

    const QString usr = root.filePath(QStringLiteral("usr"));
    EXPECT_TRUE(isExecutable(usr + QStringLiteral("/bin/vetroslov")));
    EXPECT_TRUE(isExecutable(usr + QStringLiteral("/libexec/vetroslov/vetroslov-metafile")));

    // The menu entry starts the installed program and shows the installed icon; the
    // AppStream entry names the menu entry.
    const QString desktop =
        usr + QStringLiteral("/share/applications/") + AppId + QStringLiteral(".desktop");
    EXPECT_EQ(desktopValue(desktop, QStringLiteral("Exec")).toStdString(), "vetroslov %f");
    EXPECT_EQ(desktopValue(desktop, QStringLiteral("Icon")), AppId);
    // On X11 a dock finds the entry of a window by the window's class, whose first part Qt
    // takes from the executable's name.
    EXPECT_EQ(desktopValue(desktop, QStringLiteral("StartupWMClass")).toStdString(), "vetroslov");
    // The picture types the program opens, each once by its own name (an alias of a type
    // listed would claim it twice).
    const QStringList types = desktopValue(desktop, QStringLiteral("MimeType"))
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList opened;
    const QMimeDatabase mime;
    for (const QString& suffix : PictureSuffixes)
        opened << mime.mimeTypeForFile(QStringLiteral("grid.") + suffix,
                                       QMimeDatabase::MatchExtension)
                      .name();
    opened.removeDuplicates();
    EXPECT_EQ(str(types), str(opened));

    // The icon: square, drawn without fonts, and at each fixed size as large as its folder says.
    const QString icons = usr + QStringLiteral("/share/icons/hicolor/");
    QFile svg(icons + QStringLiteral("scalable/apps/") + AppId + QStringLiteral(".svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_FALSE(drawing.contains("<text")) << drawing.data();
    EXPECT_TRUE(drawing.contains(R"(viewBox="0 0 48 48")")) << drawing.data();
    for (const QString& file : filesUnder(icons)) {
        if (!file.endsWith(QStringLiteral(".png")))
            continue;
        const int size = file.section(QLatin1Char('x'), 0, 0).toInt();
        EXPECT_EQ(QImage(icons + file).size(), QSize(size, size)) << file.toStdString();
    }

    QFile metainfo(usr + QStringLiteral("/share/metainfo/") + AppId +
                   QStringLiteral(".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QByteArray xml = metainfo.readAll();
    EXPECT_TRUE(xml.contains(("<id>" + AppId + "</id>").toUtf8()));
    EXPECT_TRUE(xml.contains(
        ("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>").toUtf8()));
    // It names this version's release, and its screenshot is the one the sources ship, of
    // the size it says.
    EXPECT_TRUE(xml.contains("<release version=\"" VETROSLOV_VERSION "\"")) << xml.data();
    static const QRegularExpression screenshot(QStringLiteral(
        R"re(<image type="source" width="(\d+)" height="(\d+)">https://[^<]*/([^/<]+)</image>)re"));
    const QRegularExpressionMatch image = screenshot.match(QString::fromUtf8(xml));
    ASSERT_TRUE(image.hasMatch()) << xml.data();
    EXPECT_EQ(QImage(QStringLiteral(VETROSLOV_SOURCE_DIR "/dist/screenshots/") + image.captured(3))
                  .size(),
              QSize(image.captured(1).toInt(), image.captured(2).toInt()));
}

TEST(InstallTree, InstalledProgramShowsItsMainWindow) {
    QTemporaryDir root;
    QTemporaryDir home;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(install(root));
    QByteArray output;
    EXPECT_TRUE(
        mainWindowShows(root.filePath(QStringLiteral("usr/bin/vetroslov")), {}, home, &output))
        << output.right(2000).toStdString();
}

QStringList packageNames(const QString& field) {
    QStringList names;
    for (const QString& entry : field.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << entry.trimmed().section(QLatin1Char(' '), 0, 0);
    names.sort();
    return names;
}

// The packages that hold the shared libraries `executable` needs itself (its NEEDED entries,
// not what those need in turn): readelf names them, ldd finds them, dpkg knows their package.
QStringList packagesOfNeededLibraries(const QString& executable) {
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[(.+)\])"));
    static const QRegularExpression resolved(QStringLiteral(R"(^\s*(\S+) => (\S+) )"),
                                             QRegularExpression::MultilineOption);
    QMap<QString, QString> paths;
    const QString ldd = QString::fromUtf8(run(QStringLiteral("ldd"), {executable}).out);
    for (auto it = resolved.globalMatch(ldd); it.hasNext();) {
        const auto m = it.next();
        paths.insert(m.captured(1), m.captured(2));
    }
    QStringList packages;
    const QString elf =
        QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("-d"), executable}).out);
    for (auto it = needed.globalMatch(elf); it.hasNext();) {
        const QString soname = it.next().captured(1);
        const QString path = paths.value(soname);
        QString owner;
        // Merged /usr: the file may be known to dpkg under either spelling.
        for (const QString& candidate : {path, QStringLiteral("/usr") + path}) {
            const Result r = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), candidate});
            if (r.exitCode == 0) {
                owner = QString::fromUtf8(r.out).section(QLatin1Char(':'), 0, 0);
                break;
            }
        }
        packages << (owner.isEmpty() ? QStringLiteral("<no package for %1>").arg(soname) : owner);
    }
    return packages;
}

// The package made once with cpack from this build tree and unpacked, for the tests below.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out = new QTemporaryDir;
        unpacked = new QTemporaryDir;
        const Result made = run(
            QStringLiteral(VETROSLOV_CPACK),
            {QStringLiteral("--config"), QStringLiteral(VETROSLOV_BUILD_DIR "/CPackConfig.cmake"),
             QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out->path()});
        cpackOutput = made.out;
        const QStringList debs =
            QDir(out->path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (made.exitCode != 0 || debs.size() != 1)
            return;
        debName = debs.front();
        deb = out->filePath(debName);
        if (run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked->path()})
                .exitCode != 0)
            deb.clear();
    }
    static void TearDownTestSuite() {
        delete out;
        delete unpacked;
    }
    void SetUp() override { ASSERT_FALSE(deb.isEmpty()) << cpackOutput.data(); }

    static QString field(const char* name) {
        return QString::fromUtf8(run(QStringLiteral("dpkg-deb"),
                                     {QStringLiteral("-f"), deb, QString::fromLatin1(name)})
                                     .out)
            .trimmed();
    }
    static QString unpackedFile(const char* path) {
        return unpacked->filePath(QString::fromLatin1(path));
    }

    static inline QTemporaryDir* out = nullptr;
    static inline QTemporaryDir* unpacked = nullptr;
    static inline QByteArray cpackOutput;
    static inline QString debName;
    static inline QString deb; // empty when making or unpacking it failed
};

TEST_F(DebianPackage, HoldsTheInstallTreeAndDependsOnTheLinkedLibraries) {
    const QString arch =
        QString::fromUtf8(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out)
            .trimmed();
    EXPECT_EQ(field("Package").toStdString(), "vetroslov");
    EXPECT_EQ(field("Version").toStdString(), VETROSLOV_VERSION);
    EXPECT_EQ(field("Architecture"), arch);
    EXPECT_EQ(debName, QStringLiteral("vetroslov_%1_%2.deb").arg(VETROSLOV_VERSION, arch));

    // Depends names exactly the packages that hold the libraries the two executables need
    // (which differ between a normal and a sanitizer build), each of ours with the least
    // version that has the symbols used, and the image format plugins the helper loads for
    // WebP and TIFF, which no executable links.
    QStringList expected{QStringLiteral("qt6-image-formats-plugins")};
    for (const char* executable : Executables)
        expected << packagesOfNeededLibraries(unpackedFile(executable));
    expected.removeDuplicates();
    expected.sort();
    const QString depends = field("Depends");
    EXPECT_EQ(str(packageNames(depends)), str(expected)) << depends.toStdString();
    for (const char* library : {"libqt6widgets6", "libqt6svg6", "libemf2svg1", "libwmf-0.2-7"}) {
        const QRegularExpression versioned(
            QStringLiteral(R"((^|, )%1 \(>= [^)]+\)(,|$))")
                .arg(QRegularExpression::escape(QString::fromLatin1(library))));
        EXPECT_TRUE(versioned.match(depends).hasMatch())
            << library << ": " << depends.toStdString();
    }

    // Contents: the install tree, owned by root, the executables executable by all.
    QStringList files;
    const QString listing =
        QString::fromUtf8(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}).out);
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(parts.size(), 6) << line.toStdString();
        EXPECT_EQ(parts[1].toStdString(), "root/root") << line.toStdString();
        if (parts[0].startsWith(QLatin1Char('d')))
            continue;
        const QString path = parts.last().mid(2); // after "./"
        files << path;
        const bool program =
            path.contains(QStringLiteral("/bin/")) || path.contains(QStringLiteral("/libexec/"));
        EXPECT_EQ(parts[0].toStdString(), program ? "-rwxr-xr-x" : "-rw-r--r--")
            << path.toStdString();
    }
    files.sort();
    QStringList tree = installedFiles();
    tree.sort();
    EXPECT_EQ(str(files), str(tree));

    // The changelog's latest entry is this version.
    const Result changelog =
        run(QStringLiteral("gzip"),
            {QStringLiteral("-dc"), unpackedFile("usr/share/doc/vetroslov/changelog.gz")});
    EXPECT_TRUE(changelog.out.startsWith("vetroslov (" VETROSLOV_VERSION ") "))
        << changelog.out.left(200).data();
}

// lintian, as Debian checks its packages: neither an error nor a warning.
TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
    const Result r = run(QStringLiteral(VETROSLOV_LINTIAN),
                         {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                          QStringLiteral("--no-tag-display-limit"), deb});
    static const QRegularExpression tag(QStringLiteral("^[EW]: .*$"),
                                        QRegularExpression::MultilineOption);
    QStringList tags;
    for (auto it = tag.globalMatch(QString::fromUtf8(r.out)); it.hasNext();)
        tags << it.next().captured();
    EXPECT_EQ(str(tags), "");
    EXPECT_EQ(r.exitCode, 0) << r.out.data();
}

#if VETROSLOV_HARDENED
// The functions an executable takes from shared libraries.
QStringList importedFunctions(const QString& executable) {
    QStringList names;
    const QString symbols =
        QString::fromUtf8(run(QStringLiteral("readelf"),
                              {QStringLiteral("--dyn-syms"), QStringLiteral("-W"), executable})
                              .out);
    // "   12: 0000000000000000     0 FUNC    GLOBAL DEFAULT  UND memcpy@GLIBC_2.14 (3)"
    for (const QString& line : symbols.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 8 && parts[3] == QLatin1String("FUNC") &&
            parts[6] == QLatin1String("UND"))
            names << parts[7].section(QLatin1Char('@'), 0, 0);
    }
    return names;
}

// What Debian's hardening flags leave in an executable, as readelf shows it: a
// position-independent executable, its relocations read-only and bound at start, the stack
// protector's failure call, and fortified functions wherever it calls a function that has a
// fortified form, as the program itself does.
TEST_F(DebianPackage, ExecutablesAreHardened) {
    static const QRegularExpression fortifiable(
        QStringLiteral("^(memcpy|memmove|memset|mempcpy|stpcpy|stpncpy|strcpy|strncpy|strcat|"
                       "strncat|v?s?n?printf|v?fprintf|read|pread64|fgets|realpath|getcwd|"
                       "wcscpy|wcsncpy|wmemcpy|wmemset)$"));
    static const QRegularExpression fortified(QStringLiteral(R"(^__\w+_chk$)"));
    static const QRegularExpression bindNow(QStringLiteral(R"(\(FLAGS\)\s+BIND_NOW)"));
    static const QRegularExpression pieNow(
        QStringLiteral(R"(\(FLAGS_1\)\s+Flags:.*\bNOW\b.*\bPIE\b)"));
    for (const char* executable : Executables) {
        SCOPED_TRACE(executable);
        const QString path = unpackedFile(executable);
        const QString headers =
            QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("-hlW"), path}).out);
        const QString dynamic =
            QString::fromUtf8(run(QStringLiteral("readelf"), {QStringLiteral("-dW"), path}).out);
        EXPECT_TRUE(headers.contains(QStringLiteral("DYN (Position-Independent Executable file)")))
            << headers.toStdString();
        EXPECT_TRUE(headers.contains(QStringLiteral("GNU_RELRO"))) << headers.toStdString();
        EXPECT_TRUE(bindNow.match(dynamic).hasMatch()) << dynamic.toStdString();
        EXPECT_TRUE(pieNow.match(dynamic).hasMatch()) << dynamic.toStdString();

        const QStringList imported = importedFunctions(path);
        EXPECT_TRUE(imported.contains(QStringLiteral("__stack_chk_fail"))) << str(imported);
        const bool anyFortifiable = !imported.filter(fortifiable).isEmpty();
        const bool anyFortified = !imported.filter(fortified).isEmpty();
        EXPECT_TRUE(anyFortified || !anyFortifiable) << str(imported);
        if (QLatin1String(executable) == QLatin1String(Executables[0])) {
            EXPECT_TRUE(anyFortified) << str(imported);
        }
    }
}
#endif

} // namespace
