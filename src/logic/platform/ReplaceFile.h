// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/platform/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFileInfo;
class QIODevice;

// A write past the process's file size limit (ulimit -f) would end the process by SIGXFSZ, and the
// user's work with it; with the signal ignored the write fails and is reported as on a full
// disk. Every process of the program calls this at start.
void failWritesPastTheFileSizeLimit();

// The outcome of writing a file: done, or a text for the user saying why not.
using SaveResult = Result<void>;

// A file is read-only in the user's sense when the current user may not write it, or when
// its mode grants writing to nobody, which root could override but should not.
bool isReadOnlyFile(const QFileInfo& info);

// Whether an existing file may be written over in place instead of replaced.
enum class InPlace {
    Refused,
    // Only when the folder takes no new file and the bytes surely fit: the volume has room
    // for all of them and the process's file size limit allows them. A write in place that
    // fails after all leaves the file cut, so it is the last resort.
    WhenTheBytesFit,
};

// Writes `bytes` to the temporary file of a replacement; returns the count written, or -1.
using FileWriter = std::function<qint64(QIODevice& device, const QByteArray& bytes)>;

// Replaces the file at `path` (a symbolic link is followed) by `bytes` atomically: they go to
// a temporary file beside it, which takes the file's place only once every byte is on disk;
// any failure leaves the earlier file as it was. A target that is a folder, a device, a FIFO
// or a socket is refused untouched. `writer` replaces the plain write, for tests.
SaveResult replaceFile(const QString& path, const QByteArray& bytes, InPlace inPlace,
                       const FileWriter& writer = {});
