// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/ReplaceFile.h"

#include <QByteArray>
#include <QString>

// Writes the crossword file's bytes to path in one piece, atomically (replaceFile): a failed
// write of any size leaves an existing file exactly as it was. Refused, and left as they are:
// an existing read-only file (the replacement would otherwise override its protection) and a
// target that is not a regular file. When the folder takes no new file but the file itself may
// be written, it is written in place, provided the bytes fit.
[[nodiscard]] SaveResult saveBytes(const QString& path, const QByteArray& bytes);
