// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

// What a raster file's own header says, read from its bytes before any decoder sees them.
// Qt's decoders take a cut-off GIF, JPEG or BMP for a whole one (the missing part grey or
// unset), report sizes read from garbage, and refuse a zero width as plain damage; these
// checks come first. A PNG, WebP or TIFF file is walked as far as its structure leads (its
// chunks, its RIFF chunks, its first directory's strips), so a cut one is told as cut. Pure
// functions over bytes: they never read past `size`, whatever the bytes say.

namespace picture {

enum class RasterKind { Gif, Jpeg, Bmp, Ico, Png, Webp, Tiff };

// The largest picture that loads: 100 megapixels, such as a 10,000 by 10,000 scan.
inline constexpr qint64 MaxPixels = 100'000'000;

struct RasterHeader {
    bool recognised = false;        // the kind's signature is there
    qint64 width = -1, height = -1; // as declared; -1 where the header does not say
    bool complete = true;           // the data runs as far as the picture needs
};

bool tooManyPixels(qint64 width, qint64 height);

RasterHeader gifHeader(const uchar* data, qint64 size);
RasterHeader jpegHeader(const uchar* data, qint64 size);
RasterHeader bmpHeader(const uchar* data, qint64 size);
RasterHeader icoHeader(const uchar* data, qint64 size);
RasterHeader pngHeader(const uchar* data, qint64 size);
RasterHeader webpHeader(const uchar* data, qint64 size);
RasterHeader tiffHeader(const uchar* data, qint64 size);
RasterHeader rasterHeader(RasterKind kind, const uchar* data, qint64 size);

} // namespace picture
