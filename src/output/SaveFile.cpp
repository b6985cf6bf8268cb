#include "output/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Read-only in the user's sense: the current user may not write it, or its mode grants
// writing to nobody (which root could still override). WriteUser is left out of the mode
// bits: it reports the current user's access, not the file's mode.
bool isReadOnly(const QFileInfo& info) {
    constexpr QFile::Permissions anyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

} // namespace

QString saveBytes(const QString& path, const QByteArray& bytes) {
    const QString shownPath = QDir::toNativeSeparators(path);
    const QFileInfo target(path);
    if (target.exists() && target.isFile() && isReadOnly(target))
        return QStringLiteral("Файл %1 доступен только для чтения.").arg(shownPath);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("Не удалось создать файл %1: %2").arg(shownPath, file.errorString());
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Не удалось записать файл %1: %2").arg(shownPath, reason);
    }
    if (!file.commit()) {
        return QStringLiteral("Не удалось записать файл %1: %2").arg(shownPath, file.errorString());
    }
    return {};
}
