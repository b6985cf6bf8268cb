// SPDX-License-Identifier: GPL-2.0-or-later
// EMF through libemf2svg: the metafile becomes SVG text, which Qt SVG draws onto the picture.

#include "metafile/Render.h"

#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>

#include <cstdlib>
#include <memory>

namespace metafile {

namespace {

// Offsets into the EMR_HEADER record that opens every enhanced metafile.
constexpr int HeaderMinSize = 88;
constexpr int BoundsAt = 8; // rclBounds: the drawing, in the reference device's pixels
constexpr int FrameAt = 24; // rclFrame: the picture, in hundredths of a millimetre
constexpr int SignatureAt = 40;
constexpr int DeviceAt = 72;      // szlDevice: the reference device in pixels
constexpr int MillimetresAt = 80; // szlMillimeters: the same in millimetres
constexpr std::uint32_t HeaderType = 1;
constexpr std::uint32_t Signature = 0x464D4520; // " EMF"
constexpr double HundredthsOfMmPerInch = 2540.0;

std::int32_t readInt32(const QByteArray& data, int at) {
    return qFromLittleEndian<std::int32_t>(data.constData() + at);
}

void writeInt32(QByteArray& data, int at, std::int32_t value) {
    qToLittleEndian<std::int32_t>(value, data.data() + at);
}

struct Rect {
    std::int64_t left, top, right, bottom;
};

Rect readRect(const QByteArray& data, int at) {
    return {readInt32(data, at), readInt32(data, at + 4), readInt32(data, at + 8),
            readInt32(data, at + 12)};
}

struct SvgText {
    char* text = nullptr;
    ~SvgText() { std::free(text); }
};

} // namespace

int renderEmf(QByteArray data, QImage& picture) {
    if (data.size() < HeaderMinSize)
        return Damaged;
    const auto type = static_cast<std::uint32_t>(readInt32(data, 0));
    const auto recordSize = static_cast<std::uint32_t>(readInt32(data, 4));
    const auto signature = static_cast<std::uint32_t>(readInt32(data, SignatureAt));
    if (type != HeaderType || signature != Signature || recordSize < HeaderMinSize ||
        recordSize > static_cast<std::uint32_t>(data.size()))
        return Damaged;

    // The picture's size is its frame's, as Windows shows it.
    const Rect frame = readRect(data, FrameAt);
    const std::int64_t width = lengthInPixels(frame.right - frame.left, HundredthsOfMmPerInch);
    const std::int64_t height = lengthInPixels(frame.bottom - frame.top, HundredthsOfMmPerInch);
    if (const int sized = checkSize(width, height); sized != Rendered)
        return sized;
    if (const int made = whitePicture(int(width), int(height), picture); made != Rendered)
        return made;

    // The bounds are inclusive; an empty drawing has right < left and leaves the picture white.
    Rect bounds = readRect(data, BoundsAt);
    if (bounds.right < bounds.left || bounds.bottom < bounds.top)
        return Rendered;
    ++bounds.right;
    ++bounds.bottom;
    // libemf2svg stretches the bounds over the whole SVG and divides by their size; handing
    // it exclusive ones keeps a one-pixel line drawable and the scale exact.
    if (bounds.right > INT32_MAX || bounds.bottom > INT32_MAX)
        return Damaged;
    writeInt32(data, BoundsAt + 8, std::int32_t(bounds.right));
    writeInt32(data, BoundsAt + 12, std::int32_t(bounds.bottom));

    // Where the drawing sits inside the frame: its bounds through the reference device's
    // pixels per millimetre. Without a usable device size the drawing fills the picture.
    QRectF target(0, 0, double(width), double(height));
    const std::int64_t deviceX = readInt32(data, DeviceAt);
    const std::int64_t deviceY = readInt32(data, DeviceAt + 4);
    const std::int64_t mmX = readInt32(data, MillimetresAt);
    const std::int64_t mmY = readInt32(data, MillimetresAt + 4);
    if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
        const double xScale = 100.0 * double(mmX) / double(deviceX); // hundredths of mm/pixel
        const double yScale = 100.0 * double(mmY) / double(deviceY);
        const double toPixels = PixelsPerInch / HundredthsOfMmPerInch;
        const double left = (double(bounds.left) * xScale - double(frame.left)) * toPixels;
        const double top = (double(bounds.top) * yScale - double(frame.top)) * toPixels;
        const double right = (double(bounds.right) * xScale - double(frame.left)) * toPixels;
        const double bottom = (double(bounds.bottom) * yScale - double(frame.top)) * toPixels;
        target = QRectF(QPointF(left, top), QPointF(right, bottom));
    }
    // A drawing far larger than its own picture means a broken header.
    constexpr double Limit = 1e7;
    if (!(target.width() > 0 && target.height() > 0 && target.width() < Limit &&
          target.height() < Limit && std::abs(target.left()) < Limit &&
          std::abs(target.top()) < Limit))
        return Damaged;

    generatorOptions options{};
    options.nameSpace = nullptr;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = target.width();
    options.imgHeight = target.height();
    SvgText svg;
    size_t svgLength = 0;
    if (!emf2svg(data.data(), size_t(data.size()), &svg.text, &svgLength, &options) ||
        svg.text == nullptr || svgLength == 0)
        return Damaged;

    QSvgRenderer renderer(QByteArray::fromRawData(svg.text, qsizetype(svgLength)));
    if (!renderer.isValid())
        return Damaged;
    // Qt SVG draws antialiased whatever the painter says; bitmaps in the metafile likewise.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
    painter.end();
    return Rendered;
}

} // namespace metafile
