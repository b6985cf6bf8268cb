// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "metafile/MetafileProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>

namespace metafile {

// Memory for a picture of the given size and format that the decoder may write into, or a
// null image.
using PictureTarget = std::function<QImage(int width, int height, QImage::Format format)>;

// Draws an enhanced metafile at its frame's size, 32-bit and opaque, in the target's memory
// where it has some; returns an ExitCode.
int renderEmf(QByteArray data, const PictureTarget& target, QImage& picture);

// Draws a Windows metafile at its placeable header's size, likewise; returns an ExitCode.
int renderWmf(const QByteArray& data, const PictureTarget& target, QImage& picture);

// Decodes a GIF, JPEG, BMP, ICO, PNG, WebP or TIFF file (`format` as Qt names it) with Qt's
// decoder; returns an ExitCode. The picture comes in one of the formats the loader takes, in the
// target's memory where the decoder could use it.
int decodeRaster(const QByteArray& format, const QString& path, const PictureTarget& target,
                 QImage& picture);

// Decodes a JPEG with libjpeg, turned as `turn` says; returns an ExitCode. Data that ends
// before the frame is full is Truncated, corrupt data Damaged, whatever the order of the
// decoder's warnings.
int decodeJpeg(const QByteArray& data, QImageIOHandler::Transformations turn,
               const PictureTarget& target, QImage& picture);

// Whether the LZW data of a GIF's first frame fills the frame, by giflib; whether the runs of a
// run-length coded BMP give every pixel of the picture (Rendered for BMPs of other kinds).
// Return an ExitCode.
int checkGifFrame(const uchar* data, qint64 size);
int checkBmpRuns(const uchar* data, qint64 size);

// The formats the loader takes as they come.
bool sentAsIs(QImage::Format format);

// Pixels for a length given in units of which `unitsPerInch` make an inch.
inline std::int64_t lengthInPixels(std::int64_t units, double unitsPerInch) {
    return std::llround(static_cast<double>(units) * PixelsPerInch / unitsPerInch);
}

// Checks a picture size before anything is allocated for it; returns an ExitCode.
inline int checkSize(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1)
        return ZeroSize;
    if (width > MaxPixels || height > MaxPixels || width * height > MaxPixels)
        return TooLarge;
    return Rendered;
}

// A white picture of the size checkSize() accepted, in the target's memory where it has some;
// NoMemory when it cannot be had.
int whitePicture(int width, int height, const PictureTarget& target, QImage& picture);

} // namespace metafile
