// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/output/SaveFile.h"

// Hands the bytes to replaceFile, with WhenTheBytesFit governing any in-place write.
SaveResult saveBytes(const QString& path, const QByteArray& bytes) {
    return replaceFile(path, bytes, InPlace::WhenTheBytesFit);
}
