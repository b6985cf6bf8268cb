// SPDX-License-Identifier: GPL-2.0-or-later
// WMF through libwmf's gd device layer, which draws straight into true-colour pixels.

#include "metafile/Render.h"

#include <QtEndian>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cstdlib>

namespace metafile {

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableSize = 22;
constexpr int StandardHeaderSize = 18;

// The mapping in effect as the drawing starts, as libwmf applies it: device coordinates are
// (logical - window origin) * scale, in points for the fixed modes.
struct Mapping {
    int mode = 0; // 0: none set, which libwmf plays as placeable inches
    double originX = 0, originY = 0;
    double windowX = 0, windowY = 0;
    double viewportX = 0, viewportY = 0;
    bool windowSet = false, viewportSet = false;
};

constexpr std::uint16_t SetMapMode = 0x0103;
constexpr std::uint16_t SetWindowOrg = 0x020B;
constexpr std::uint16_t SetWindowExt = 0x020C;
constexpr std::uint16_t SetViewportExt = 0x020E;

// Reads the first of each mapping record; a picture's mapping is set once, before it draws.
Mapping readMapping(const unsigned char* bytes, qsizetype length, qsizetype at) {
    Mapping m;
    bool modeSeen = false, originSeen = false;
    while (at + 6 <= length) {
        const std::int64_t words = qFromLittleEndian<std::uint32_t>(bytes + at);
        const std::uint16_t function = qFromLittleEndian<std::uint16_t>(bytes + at + 4);
        if (words < 3 || function == 0 || at + words * 2 > length)
            break;
        const unsigned char* p = bytes + at + 6;
        const auto param = [p](int i) {
            return double(qFromLittleEndian<std::int16_t>(p + 2 * i));
        };
        if (words >= 4 && function == SetMapMode && !modeSeen) {
            m.mode = qFromLittleEndian<std::uint16_t>(p);
            modeSeen = true;
        } else if (words >= 5 && function == SetWindowOrg && !originSeen) {
            m.originY = param(0);
            m.originX = param(1);
            originSeen = true;
        } else if (words >= 5 && function == SetWindowExt && !m.windowSet) {
            m.windowY = param(0);
            m.windowX = param(1);
            m.windowSet = true;
        } else if (words >= 5 && function == SetViewportExt && !m.viewportSet) {
            m.viewportY = param(0);
            m.viewportX = param(1);
            m.viewportSet = true;
        }
        at += qsizetype(words * 2);
    }
    return m;
}

// libwmf's device units per metafile unit across and down (it counts the fixed modes in
// points), and pixels per metafile unit at 96 dots per inch.
struct Scale {
    double deviceX = 1, deviceY = 1;
    double pixels = 1;
};

Scale mappingScale(const Mapping& m, bool placeable, int inch) {
    constexpr double PointsPerInch = 72.0;
    constexpr double MmPerInch = 25.4;
    // Units per inch of the fixed modes; 0 for the modes without a physical size, whose unit
    // is a pixel.
    double unitsPerInch = 0;
    switch (m.mode) {
    case 1: // MM_TEXT; libwmf counts its unit as a point
        break;
    case 2: // MM_LOMETRIC
        unitsPerInch = MmPerInch / 0.1;
        break;
    case 3: // MM_HIMETRIC
        unitsPerInch = MmPerInch / 0.01;
        break;
    case 4: // MM_LOENGLISH
        unitsPerInch = 100;
        break;
    case 5: // MM_HIENGLISH
        unitsPerInch = 1000;
        break;
    case 6: // MM_TWIPS
        unitsPerInch = 1440;
        break;
    case 7:   // MM_ISOTROPIC
    case 8: { // MM_ANISOTROPIC: the viewport over the window; libwmf 0.2.12 invents a
              // 1024 by 1024 viewport when the metafile sets none
        Scale s;
        if (m.windowSet && m.windowX != 0 && m.windowY != 0) {
            s.deviceX = (m.viewportSet ? m.viewportX : 1024.0) / m.windowX;
            s.deviceY = (m.viewportSet ? m.viewportY : 1024.0) / m.windowY;
        }
        return s;
    }
    default: // none set: placeable inches, or MM_TEXT without a placeable header
        if (placeable)
            unitsPerInch = inch;
        break;
    }
    Scale s;
    if (unitsPerInch > 0) {
        s.deviceX = s.deviceY = PointsPerInch / unitsPerInch;
        s.pixels = PixelsPerInch / unitsPerInch;
    }
    if (m.windowSet && m.windowX < 0)
        s.deviceX = -s.deviceX;
    if (m.windowSet && m.windowY < 0)
        s.deviceY = -s.deviceY;
    return s;
}

struct Api {
    wmfAPI* api = nullptr;
    ~Api() {
        if (api)
            wmf_api_destroy(api);
    }
};

} // namespace

int renderWmf(const QByteArray& data, QImage& picture) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype length = data.size();

    // The placeable header gives the picture's box in metafile units and the units per inch.
    // Without one the picture is the box libwmf finds around what the metafile draws, at
    // 96 dots per inch where its mapping mode has a physical unit, and otherwise (MM_TEXT,
    // the default, and the scaled modes) at one metafile unit per pixel.
    bool placeable = false;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t box[4] = {}; // left, top, right, bottom in metafile units
    std::uint16_t inch = 0;
    qsizetype standardAt = 0;
    if (length >= 4 && qFromLittleEndian<std::uint32_t>(bytes) == PlaceableKey) {
        if (length < PlaceableSize)
            return Damaged;
        placeable = true;
        for (int i = 0; i < 4; ++i)
            box[i] = qFromLittleEndian<std::int16_t>(bytes + 6 + 2 * i);
        inch = qFromLittleEndian<std::uint16_t>(bytes + 14);
        if (inch == 0)
            return Damaged;
        width = lengthInPixels(std::abs(box[2] - box[0]), inch);
        height = lengthInPixels(std::abs(box[3] - box[1]), inch);
        standardAt = PlaceableSize;
    }
    if (length < standardAt + StandardHeaderSize)
        return Damaged;
    const std::uint16_t fileType = qFromLittleEndian<std::uint16_t>(bytes + standardAt);
    const std::uint16_t headerWords = qFromLittleEndian<std::uint16_t>(bytes + standardAt + 2);
    if ((fileType != 1 && fileType != 2) || headerWords != 9)
        return Damaged;
    if (placeable) {
        if (const int sized = checkSize(width, height); sized != Rendered)
            return sized;
    }

    Api wmf;
    wmfAPI_Options options{};
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&wmf.api, flags, &options) != wmf_E_None)
        return Damaged;
    // libwmf only reads the buffer, though its interface does not say so.
    if (wmf_mem_open(wmf.api, const_cast<unsigned char*>(bytes), long(length)) != wmf_E_None)
        return Damaged;
    wmfD_Rect drawn{};
    if (wmf_scan(wmf.api, 0, &drawn) != wmf_E_None)
        return Damaged;
    // The device layer stretches the box it is given over the picture. A placeable
    // metafile's picture is its header's box, taken through the metafile's own mapping to
    // libwmf's device coordinates; otherwise it is the box around the drawing, brought back
    // from device coordinates to pixels.
    const Mapping mapping = readMapping(bytes, length, standardAt + StandardHeaderSize);
    const Scale scale = mappingScale(mapping, placeable, inch);
    wmfD_Rect page = drawn;
    if (placeable) {
        const double x1 = (double(box[0]) - mapping.originX) * scale.deviceX;
        const double y1 = (double(box[1]) - mapping.originY) * scale.deviceY;
        const double x2 = (double(box[2]) - mapping.originX) * scale.deviceX;
        const double y2 = (double(box[3]) - mapping.originY) * scale.deviceY;
        page.TL = {float(std::min(x1, x2)), float(std::min(y1, y2))};
        page.BR = {float(std::max(x1, x2)), float(std::max(y1, y2))};
        if (!(page.BR.x > page.TL.x && page.BR.y > page.TL.y))
            return ZeroSize;
    } else {
        const double drawnWidth =
            double(drawn.BR.x - drawn.TL.x) / std::abs(scale.deviceX) * scale.pixels;
        const double drawnHeight =
            double(drawn.BR.y - drawn.TL.y) / std::abs(scale.deviceY) * scale.pixels;
        if (!(drawnWidth < double(MaxPixels) && drawnHeight < double(MaxPixels)))
            return TooLarge;
        width = std::llround(drawnWidth);
        height = std::llround(drawnHeight);
        if (const int sized = checkSize(width, height); sized != Rendered)
            return sized;
    }

    wmf_gd_t* device = WMF_GD_GetData(wmf.api);
    device->type = wmf_gd_image;
    device->bbox = page;
    device->width = static_cast<unsigned int>(width);
    device->height = static_cast<unsigned int>(height);
    if (wmf_play(wmf.api, 0, &drawn) != wmf_E_None || device->gd_image == nullptr)
        return Damaged;
    const int* pixels = wmf_gd_image_pixels(device->gd_image);
    if (pixels == nullptr)
        return Damaged;

    if (const int made = whitePicture(int(width), int(height), picture); made != Rendered)
        return made;
    // gd keeps 0x7F-scaled transparency in the top byte; the page below is white and opaque.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const int* source = pixels + qsizetype(y) * picture.width();
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xFF000000u | (static_cast<std::uint32_t>(source[x]) & 0x00FFFFFFu);
    }
    return Rendered;
}

} // namespace metafile
