// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "metafile/MetafileProtocol.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QString>

#include <cmath>
#include <cstdint>

namespace metafile {

// Draws an enhanced metafile at its frame's size; returns an ExitCode.
int renderEmf(QByteArray data, QImage& picture);

// Draws a Windows metafile at its placeable header's size; returns an ExitCode.
int renderWmf(const QByteArray& data, QImage& picture);

// Where a decoder that goes row by row puts a picture's rows as they come, so that the whole
// picture is never in the helper's own memory.
class RowOutput {
public:
    virtual ~RowOutput() = default;
    // Whether the output takes a picture of this size and format; when it does not, the
    // decoder makes its own image.
    virtual bool start(int width, int height, QImage::Format format) = 0;
    // Room for the rows that follow, at most `rows` (fewer are said there) rows of the
    // picture's bytes per line; the rows of the room handed out before are done. Null when the
    // output failed.
    virtual uchar* nextRows(int& rows) = 0;
    // The last rows are done; whether all of them reached the output.
    virtual bool finish() = 0;
};

// Decodes a GIF, JPEG, BMP, ICO, PNG, WebP or TIFF file (`format` as Qt names it) with Qt's
// decoder; returns an ExitCode. The picture comes in one of the formats the loader takes: in
// `picture`, or put out row by row where the decoder can (`output` started, `picture` null).
int decodeRaster(const QByteArray& format, const QString& path, RowOutput* output, QImage& picture);

// Decodes a JPEG with libjpeg, turned as `turn` says; returns an ExitCode. Data that ends
// before the frame is full is Truncated, corrupt data Damaged, whatever the order of the
// decoder's warnings. A picture that needs no turn goes to `output` where it takes it.
int decodeJpeg(const QByteArray& data, QImageIOHandler::Transformations turn, RowOutput* output,
               QImage& picture);

// Whether the LZW data of a GIF's first frame fills the frame, by giflib; whether the runs of a
// run-length coded BMP give every pixel of the picture (Rendered for BMPs of other kinds).
// Return an ExitCode.
int checkGifFrame(const uchar* data, qint64 size);
int checkBmpRuns(const uchar* data, qint64 size);

// The formats the loader takes as they come.
bool sentAsIs(QImage::Format format);

// The bytes of one row as the loader takes them: 32-bit aligned, as QImage has them.
inline qsizetype bytesPerRow(int width, QImage::Format format) {
    return (qsizetype{width} * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
}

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

// A white picture of the size checkSize() accepted; NoMemory when it cannot be had.
int whitePicture(int width, int height, QImage& picture);

} // namespace metafile
