// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>

#include <algorithm>

// Reading the darkness of a picture's pixels in any of its formats.
namespace gridreading {

// Darkness is 255 minus the grey level, with any transparency laid over white as the picture
// would look on paper.
inline unsigned greyDarkness(uchar level) {
    return 255u - level;
}
inline unsigned opaqueDarkness(QRgb pixel) {
    return 255u -
           (((pixel >> 16) & 0xffu) * 11 + ((pixel >> 8) & 0xffu) * 16 + (pixel & 0xffu) * 5) / 32;
}
inline unsigned premultipliedDarkness(QRgb pixel) {
    const unsigned clear = 255u - static_cast<unsigned>(qAlpha(pixel));
    const unsigned r = static_cast<unsigned>(qRed(pixel)) + clear;
    const unsigned g = static_cast<unsigned>(qGreen(pixel)) + clear;
    const unsigned b = static_cast<unsigned>(qBlue(pixel)) + clear;
    return 255u - std::min(255u, (r * 11 + g * 16 + b * 5) / 32);
}

enum class Pixels { Grey, Opaque, Premultiplied };

// Visits the picture in bands of `bandRows` rows: `visit(pixels, source, sourceTop, top, rows)`
// reads the rows [top, top + rows) of the picture as the rows from `sourceTop` of `source`. A
// picture in a format other than grey or 32-bit is converted band by band, never as a whole.
template <typename Visit> void forEachBand(const QImage& image, int bandRows, Visit visit) {
    const QImage::Format format = image.format();
    const bool readable = format == QImage::Format_Grayscale8 || format == QImage::Format_RGB32 ||
                          format == QImage::Format_ARGB32_Premultiplied;
    const Pixels pixels = format == QImage::Format_Grayscale8 ? Pixels::Grey
                          : format == QImage::Format_RGB32    ? Pixels::Opaque
                                                              : Pixels::Premultiplied;
    for (int top = 0; top < image.height(); top += bandRows) {
        const int rows = std::min(bandRows, image.height() - top);
        if (readable) {
            visit(pixels, image, top, top, rows);
        } else {
            const QImage band = image.copy(0, top, image.width(), rows)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            visit(pixels, band, 0, top, rows);
        }
    }
}

// Hands `use` a function of x giving the darkness of that pixel of the line, made for its format.
template <typename Use> void withLineDarkness(Pixels pixels, const uchar* line, Use use) {
    const auto* rgb = reinterpret_cast<const QRgb*>(line);
    switch (pixels) {
    case Pixels::Grey:
        use([line](int x) { return greyDarkness(line[x]); });
        break;
    case Pixels::Opaque:
        use([rgb](int x) { return opaqueDarkness(rgb[x]); });
        break;
    case Pixels::Premultiplied:
        use([rgb](int x) { return premultipliedDarkness(rgb[x]); });
        break;
    }
}

} // namespace gridreading
