#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to the file at path in one piece, atomically: they go to a temporary file
// beside it that then replaces the target, so a failed write leaves an existing file exactly
// as it was. An existing read-only file is refused (the replacement would otherwise override
// its protection). Returns why it failed, or an empty text on success.
QString saveBytes(const QString& path, const QByteArray& bytes);
