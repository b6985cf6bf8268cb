// SPDX-License-Identifier: GPL-2.0-or-later
// GIF, BMP, ICO, PNG, WebP and TIFF through Qt's own decoders (WebP and TIFF through its image
// format plugins), JPEG through libjpeg, here in the helper so that a picture that takes too
// long or too much memory costs only this process. Where Qt's decoders take data that ends early
// for a whole picture, the data is checked before them.

#include "metafile/Render.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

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

int decodeRaster(const QByteArray& format, const QString& path, const PictureTarget& target,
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
            return decodeJpeg(data, tags.transformation(), target, picture);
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

    // Qt's decoders fill an image handed to them when its size and format are the ones they
    // would make, so the pixels are written once, where the loader will take them.
    const QImage::Format expected = reader.imageFormat();
    if (announced.isValid() && sentAsIs(expected))
        picture = target(announced.width(), announced.height(), expected);
    if (!reader.read(&picture) || picture.isNull())
        return Damaged;
    if (const int sized = checkSize(picture.width(), picture.height()); sized != Rendered)
        return sized;
    if (!sentAsIs(picture.format()))
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
    return picture.isNull() ? NoMemory : Rendered;
}

} // namespace metafile
