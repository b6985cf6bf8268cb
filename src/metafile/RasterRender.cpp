// SPDX-License-Identifier: GPL-2.0-or-later
// GIF, BMP, ICO, PNG, WebP and TIFF through Qt's own decoders (WebP and TIFF through its image
// format plugins), JPEG through libjpeg, here in the helper so that a picture that takes too
// long or too much memory costs only this process. Where Qt's decoders take data that ends early
// for a whole picture, the data is checked before them.

#include "metafile/Render.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace metafile {

bool sentAsIs(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_Grayscale8:
        return true;
    default:
        return false;
    }
}

namespace {

// Whether every colour of a palette picture is an opaque grey, as in scans kept in one or a few
// bits.
bool greyPalette(const QImage& picture) {
    const QList<QRgb> table = picture.colorTable();
    return !table.isEmpty() && std::all_of(table.begin(), table.end(), [](QRgb c) {
        return qAlpha(c) == 255 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
    });
}

// Such a picture as 8-bit grey: the same pixels in a quarter of the memory of 32 bits. An index
// past the palette is black, as Qt makes it.
QImage greyFromPalette(const QImage& picture) {
    QImage grey(picture.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    uchar level[256] = {};
    const QList<QRgb> table = picture.colorTable();
    for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i)
        level[i] = uchar(qRed(table[i]));
    uchar eight[256][8] = {};
    if (picture.format() == QImage::Format_Mono) {
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                eight[byte][bit] = level[(byte >> (7 - bit)) & 1];
    }
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* in = picture.constScanLine(y);
        uchar* out = grey.scanLine(y);
        switch (picture.format()) {
        case QImage::Format_Mono: {
            // Eight pixels a byte, the first in the top bit, a byte's worth at a time.
            const int whole = width / 8;
            for (int i = 0; i < whole; ++i)
                std::memcpy(out + 8 * i, eight[in[i]], 8);
            for (int x = 8 * whole; x < width; ++x)
                out[x] = level[(in[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        }
        case QImage::Format_MonoLSB:
            for (int x = 0; x < width; ++x)
                out[x] = level[(in[x >> 3] >> (x & 7)) & 1];
            break;
        default: // Indexed8
            for (int x = 0; x < width; ++x)
                out[x] = level[in[x]];
            break;
        }
    }
    return grey;
}

} // namespace

int decodeRaster(const QByteArray& format, const QString& path, RowOutput* output,
                 QImage& picture) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Damaged;
    QByteArray data;
    QBuffer buffer(&data);
    QIODevice* device = &file;
    if (format == "gif" || format == "bmp" || format == "jpeg") {
        // Mapped where it can be; a pipe is read.
        if (const uchar* at = file.map(0, file.size()))
            data = QByteArray::fromRawData(reinterpret_cast<const char*>(at), file.size());
        else
            data = file.readAll();
        const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
        if (format == "jpeg") {
            // Qt's reader only for the orientation tag, from the header.
            buffer.open(QIODevice::ReadOnly);
            QImageReader tags(&buffer, format);
            tags.setAutoDetectImageFormat(false);
            return decodeJpeg(data, tags.transformation(), output, picture);
        }
        const int whole =
            format == "gif" ? checkGifFrame(bytes, data.size()) : checkBmpRuns(bytes, data.size());
        if (whole != Rendered)
            return whole;
        buffer.open(QIODevice::ReadOnly);
        device = &buffer;
    }
    QImageReader reader(device, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Scans say in a tag how they are to be turned; the rest come as stored.
    reader.setAutoTransform(format == "tiff");

    if (format == "ico") {
        // An icon holds several sizes; the largest is the picture.
        int best = -1;
        qint64 bestArea = -1;
        const int count = reader.imageCount();
        for (int i = 0; i < count; ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize s = reader.size();
            const qint64 area = qint64(s.width()) * s.height();
            if (s.isValid() && area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        if (best < 0 || !reader.jumpToImage(best))
            return Damaged;
    }

    // What the decoder itself expects (a reader that cannot tell answers -1 by -1).
    const QSize announced = reader.size();
    if (announced.width() == 0 || announced.height() == 0)
        return ZeroSize;
    if (announced.isValid())
        if (const int sized = checkSize(announced.width(), announced.height()); sized != Rendered)
            return sized;

    if (!reader.read(&picture) || picture.isNull())
        return Damaged;
    if (const int sized = checkSize(picture.width(), picture.height()); sized != Rendered)
        return sized;
    const QImage::Format stored = picture.format();
    if ((stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
         stored == QImage::Format_Indexed8) &&
        greyPalette(picture))
        picture = greyFromPalette(picture);
    else if (!sentAsIs(stored))
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
    return picture.isNull() ? NoMemory : Rendered;
}

} // namespace metafile
