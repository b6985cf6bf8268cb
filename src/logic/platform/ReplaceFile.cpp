// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/platform/ReplaceFile.h"

#include <csignal>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

bool bytesFit(const QFileInfo& target, qint64 size) {
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    if (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(size) > limit.rlim_cur)
        return false;
#endif
    // The room the earlier content frees is not counted: it is freed only once the file
    // is emptied.
    const QStorageInfo volume(target.absoluteFilePath());
    return volume.isValid() && volume.isReady() && volume.bytesAvailable() >= size;
}

// Asks the system to put the written bytes on the disk and reports whether it did: a full
// disk or a failing device may show only here. QSaveFile's own sync ignores the result.
QString syncError(QFileDevice& file) {
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return qt_error_string(errno);
#else
    Q_UNUSED(file);
#endif
    return {};
}

QString describe(const QString& shownPath, const QString& reason) {
    return QStringLiteral("Не удалось записать файл %1: %2").arg(shownPath, reason);
}

// Writes the bytes and makes sure all of them reached the disk before the file counts as
// written. write() only fills QFileDevice's buffer (16 KB), and QSaveFile::commit() does not
// report a failed final flush: flush and check first.
QString writeChecked(QFileDevice& file, const QByteArray& bytes, const FileWriter& writer) {
    const qint64 written = writer ? writer(file, bytes) : file.write(bytes);
    if (written != bytes.size())
        return file.errorString();
    if (!file.flush())
        return file.errorString();
    if (file.size() != bytes.size())
        return QStringLiteral("записано %1 байт из %2.").arg(file.size()).arg(bytes.size());
    if (const QString error = syncError(file); !error.isEmpty())
        return error;
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

SaveResult finish(QSaveFile& file, const QString& shownPath, const QByteArray& bytes,
                  const FileWriter& writer) {
    if (const QString error = writeChecked(file, bytes, writer); !error.isEmpty()) {
        file.cancelWriting();
        return SaveResult::failure(describe(shownPath, error));
    }
    if (!file.commit())
        return SaveResult::failure(describe(shownPath, file.errorString()));
    return SaveResult();
}

// The last resort: the earlier content is gone once the file is emptied, so it is only done
// when the bytes surely fit.
SaveResult writeInPlace(const QFileInfo& target, const QByteArray& bytes,
                        const FileWriter& writer) {
    const QString shownPath = QDir::toNativeSeparators(target.filePath());
    if (!bytesFit(target, bytes.size()))
        return SaveResult::failure(
            QStringLiteral("Файл %1 нельзя заменить (в папку нельзя записать новый файл), а "
                           "записать его на месте нельзя: на диске или в пределе размера файла "
                           "нет места для %2 байт.")
                .arg(shownPath)
                .arg(bytes.size()));
    QFile file(target.filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return SaveResult::failure(
            QStringLiteral("Не удалось открыть файл %1: %2").arg(shownPath, file.errorString()));
    if (const QString error = writeChecked(file, bytes, writer); !error.isEmpty())
        return SaveResult::failure(describe(shownPath, error));
    return SaveResult();
}

} // namespace

bool isReadOnlyFile(const QFileInfo& info) {
    // WriteUser is left out of the mode bits: it reports the current user's access.
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

SaveResult replaceFile(const QString& path, const QByteArray& bytes, InPlace inPlace,
                       const FileWriter& writer) {
    const QString shownPath = QDir::toNativeSeparators(path);
    // Follows a symbolic link, as the replacement does.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return SaveResult::failure(
            QStringLiteral("%1 не обычный файл: папка, устройство, канал или сокет.")
                .arg(shownPath));
    if (target.exists() && isReadOnlyFile(target))
        return SaveResult::failure(
            QStringLiteral("Файл %1 доступен только для чтения.").arg(shownPath));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QString reason = file.errorString();
        // No temporary file beside it, but the file itself may be written.
        // (The temporary file goes beside the file a link leads to.)
        if (inPlace == InPlace::WhenTheBytesFit && target.exists() &&
            !QFileInfo(QFileInfo(target.canonicalFilePath()).absolutePath()).isWritable())
            return writeInPlace(target, bytes, writer);
        return SaveResult::failure(
            QStringLiteral("Не удалось создать файл %1: %2").arg(shownPath, reason));
    }
    return finish(file, shownPath, bytes, writer);
}

void failWritesPastTheFileSizeLimit() {
#ifdef Q_OS_UNIX
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
