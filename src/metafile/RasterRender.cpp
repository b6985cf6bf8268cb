// GIF, JPEG, BMP, ICO, PNG, WebP and TIFF through Qt's own decoders (WebP and TIFF through its
// image format plugins), here in the helper so that a picture that takes too long or too much
// memory costs only this process.

#include "metafile/Render.h"

#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

#include <atomic>

namespace metafile {

namespace {

// libjpeg tells of data that ends before the frame it declares only as a warning, and fills
// the rest of the picture grey; Qt passes the warning to its message handler.
std::atomic<bool> jpegDataEndedEarly{false};
QtMessageHandler previousHandler = nullptr;

void watchDecoderWarnings(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
    if (type == QtWarningMsg &&
        message.contains(QLatin1String("premature end"), Qt::CaseInsensitive))
        jpegDataEndedEarly = true;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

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
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=true"));
    previousHandler = qInstallMessageHandler(watchDecoderWarnings);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Damaged;
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Photos and scans say in a tag how they are to be turned; the rest come as stored.
    reader.setAutoTransform(format == "jpeg" || format == "tiff");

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
    if (jpegDataEndedEarly)
        return Truncated;
    if (const int sized = checkSize(picture.width(), picture.height()); sized != Rendered)
        return sized;
    if (!sentAsIs(picture.format()))
        picture = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                    : QImage::Format_RGB32);
    return picture.isNull() ? NoMemory : Rendered;
}

} // namespace metafile
