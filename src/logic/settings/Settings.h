// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class SettingsStore;

// The steps of the image loading and of the saving that use the settings. Each opens the key
// itself and closes it before it returns, also when a read or write throws. When the key
// cannot be opened, reads keep their defaults and writes are dropped, without a word.
namespace settings {

inline const QString ImageDir = QStringLiteral("ImageDir");
inline const QString FileDir = QStringLiteral("FileDir");
inline const QString BoxWidth = QStringLiteral("BoxWidth");
inline const QString BoxHeight = QStringLiteral("BoxHeight");

// The start folder of both file dialogs when the key cannot be opened: "C:\" on Windows, the
// user's home folder with its closing separator on systems without drive letters.
QString defaultStartFolder();

enum class PathStyle {
    Windows, // "\" and "/" separate folders, ":" ends a drive; the result uses "\"
    Posix,   // only "/" separates folders
#ifdef Q_OS_WIN
    Native = Windows
#else
    Native = Posix
#endif
};

// The folder of a file's path: the path up to and including its last separator (on Windows
// also up to a drive's ":"); empty when it has none.
QString folderOfPath(const QString& path, PathStyle style = PathStyle::Native);

// A cell size as stored: truncated toward zero, kept within 32 bits.
qint32 truncatedCellSize(double size);

// Image loading: the open-picture dialog's start folder, `ImageDir` when the key opens.
QString readImageStartFolder(SettingsStore& store);
// Image loading, after the picture's size was taken as the cell size: a stored `BoxWidth`
// or `BoxHeight` replaces its dimension. A stored size below 1 cannot serve as a divisor for
// the cell counts and counts as absent.
void applyStoredCellSize(SettingsStore& store, double& cellWidth, double& cellHeight);
// Image loading, its last step: remembers the folder of the loaded picture.
void storeImageDir(SettingsStore& store, const QString& folder);

// Saving: the save dialog's start folder, `FileDir` when the key opens.
QString readFileStartFolder(SettingsStore& store);
// Saving, after the file was written: `FileDir`, `BoxWidth`, `BoxHeight`, in this order.
void storeSavedCrossword(SettingsStore& store, const QString& folder, double cellWidth,
                         double cellHeight);

} // namespace settings
