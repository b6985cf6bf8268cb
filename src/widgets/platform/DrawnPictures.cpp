// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/platform/DrawnPictures.h"

#include <QImage>
#include <QResource>

namespace {
// The drawing at `scale` device pixels to a point, as it was drawn; null when it is missing.
QImage drawing(const QString& name, QSize size, int scale) {
    const QResource resource(scale == 1 ? QStringLiteral(":/%1.argb").arg(name)
                                        : QStringLiteral(":/%1@%2x.argb").arg(name).arg(scale));
    const QByteArray pixels = resource.uncompressedData();
    size *= scale;
    // Four bytes a pixel: 16 by 16 points at scale 2 need 32 * 32 * 4 = 4096 bytes. Any other
    // length gives a null image, since QImage would trust the size it is told.
    if (pixels.size() != qsizetype(size.width()) * size.height() * 4)
        return {};
    // A copy: the pixels' array goes when this returns.
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), size.width(), size.height(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}
} // namespace

QPixmap drawnpictures::pixmap(const QString& name, QSize size, qreal ratio) {
    const int scale = ratio > 1 ? 2 : 1;
    const QImage image = drawing(name, size, scale);
    if (image.isNull())
        return {};
    // At ratio 1.5 a 16 point picture is the 32 pixel drawing shrunk to 24; at ratio 3 it is
    // enlarged to 48.
    const QSize wanted = (QSizeF(size) * ratio).toSize();
    QPixmap pixmap =
        QPixmap::fromImage(wanted == image.size() ? image
                                                  : image.scaled(wanted, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
    // Without the ratio those 24 pixels would be laid out as 24 points, not 16.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon drawnpictures::icon(const QString& name, QSize size) {
    QIcon icon;
    // QIcon ignores a null pixmap, so a missing drawing just leaves its ratio out.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(pixmap(name, size, ratio));
    return icon;
}

QIcon drawnpictures::applicationIcon() {
    QIcon icon;
    icon.addPixmap(pixmap(QStringLiteral("app-icon-16"), {16, 16}, 1));
    for (const int size : {32, 48, 64})
        icon.addPixmap(pixmap(QStringLiteral("app-icon-%1").arg(size), {size, size}, 1));
    return icon;
}
