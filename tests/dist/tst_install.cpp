// The install tree and the Debian package, made from this build tree as a packager would: the
// files and where they land, the menu entry pointing at the installed program and icon, the
// package's contents and dependencies, and the installed program starting up to its main window.
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString AppId = QStringLiteral("org.example.vetroslov");

QStringList installedFiles() {
    return {QStringLiteral("usr/bin/vetroslov"),
            QStringLiteral("usr/libexec/vetroslov/vetroslov-metafile"),
            QStringLiteral("usr/share/applications/") + AppId + QStringLiteral(".desktop"),
            QStringLiteral("usr/share/icons/hicolor/scalable/apps/") + AppId +
                QStringLiteral(".svg"),
            QStringLiteral("usr/share/metainfo/") + AppId + QStringLiteral(".metainfo.xml")};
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
    QFile metainfo(usr + QStringLiteral("/share/metainfo/") + AppId +
                   QStringLiteral(".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly));
    const QByteArray xml = metainfo.readAll();
    EXPECT_TRUE(xml.contains(("<id>" + AppId + "</id>").toUtf8()));
    EXPECT_TRUE(xml.contains(
        ("<launchable type=\"desktop-id\">" + AppId + ".desktop</launchable>").toUtf8()));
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

TEST(DebianPackage, HoldsTheInstallTreeAndDependsOnTheLinkedLibraries) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const Result made =
        run(QStringLiteral(VETROSLOV_CPACK),
            {QStringLiteral("--config"), QStringLiteral(VETROSLOV_BUILD_DIR "/CPackConfig.cmake"),
             QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path()});
    ASSERT_EQ(made.exitCode, 0) << made.out.data();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << made.out.data();
    const QString deb = out.filePath(debs.front());

    const auto field = [&](const char* name) {
        return QString::fromUtf8(run(QStringLiteral("dpkg-deb"),
                                     {QStringLiteral("-f"), deb, QString::fromLatin1(name)})
                                     .out)
            .trimmed();
    };
    const QString arch =
        QString::fromUtf8(run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out)
            .trimmed();
    EXPECT_EQ(field("Package").toStdString(), "vetroslov");
    EXPECT_EQ(field("Version").toStdString(), VETROSLOV_VERSION);
    EXPECT_EQ(field("Architecture"), arch);
    EXPECT_EQ(debs.front(), QStringLiteral("vetroslov_%1_%2.deb").arg(VETROSLOV_VERSION, arch));

    // Depends names exactly the packages that hold the libraries the two executables need
    // (which differ between a normal and a sanitizer build), each of ours with the least
    // version that has the symbols used, and the image format plugins the helper loads for
    // WebP and TIFF, which no executable links.
    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    ASSERT_EQ(
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked.path()}).exitCode, 0);
    QStringList expected{QStringLiteral("qt6-image-formats-plugins")};
    for (const char* executable : {"usr/bin/vetroslov", "usr/libexec/vetroslov/vetroslov-metafile"})
        expected << packagesOfNeededLibraries(unpacked.filePath(QString::fromLatin1(executable)));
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
}

} // namespace
