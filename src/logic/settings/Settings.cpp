// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/settings/Settings.h"

#include "logic/settings/SettingsStore.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace settings {

namespace {

// Remembers folders and cell sizes between runs for image loading and saving. The default folder
// stands in only for a key that cannot be opened; when the key opens, the result is whatever
// readText gives, even an empty text. Sizes are cut to 32-bit integers on writing, and on reading
// a value below 1 is skipped, so a cell size of 0.5 is stored as 0 and later ignored.
QString readStartFolder(SettingsStore& store, const QString& name) {
    const auto key = store.openKey();
    if (!key)
        return defaultStartFolder();
    return key->readText(name);
}

// Existence is asked first because readInteger may throw for a missing value; the caller's size
// then stays as it was.
void applyStoredSize(SettingsKey& key, const QString& name, double& size) {
    if (!key.valueExists(name))
        return;
    const qint32 stored = key.readInteger(name);
    if (stored >= 1)
        size = stored;
}

} // namespace

QString defaultStartFolder() {
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\");
#else
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
#endif
}

// Without a separator lastIndexOf gives -1, so the length is 0 and the result empty. In Windows
// style "C:/pics/a.bmp" gives "C:\pics\" and "C:a.bmp" gives "C:".
QString folderOfPath(const QString& path, PathStyle style) {
    if (style == PathStyle::Posix)
        return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype end =
        std::max(native.lastIndexOf(QLatin1Char('\\')), native.lastIndexOf(QLatin1Char(':')));
    return native.left(end + 1);
}

qint32 truncatedCellSize(double size) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(size))
        return 0;
    const double whole = std::trunc(size);
    // The limits are compared as doubles before the cast, since casting a value out of range is
    // undefined: 37.9 gives 37, 3e9 gives 2147483647.
    if (whole <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    if (whole >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(whole);
}

QString readImageStartFolder(SettingsStore& store) {
    return readStartFolder(store, ImageDir);
}

// If reading the height throws, the width may already have been replaced.
void applyStoredCellSize(SettingsStore& store, double& cellWidth, double& cellHeight) {
    const auto key = store.openKey();
    if (!key)
        return;
    applyStoredSize(*key, BoxWidth, cellWidth);
    applyStoredSize(*key, BoxHeight, cellHeight);
}

void storeImageDir(SettingsStore& store, const QString& folder) {
    if (const auto key = store.openKey())
        key->writeText(ImageDir, folder);
}

QString readFileStartFolder(SettingsStore& store) {
    return readStartFolder(store, FileDir);
}

// These are three separate writes: if one throws, the earlier ones stay stored.
void storeSavedCrossword(SettingsStore& store, const QString& folder, double cellWidth,
                         double cellHeight) {
    const auto key = store.openKey();
    if (!key)
        return;
    key->writeText(FileDir, folder);
    key->writeInteger(BoxWidth, truncatedCellSize(cellWidth));
    key->writeInteger(BoxHeight, truncatedCellSize(cellHeight));
}

} // namespace settings
