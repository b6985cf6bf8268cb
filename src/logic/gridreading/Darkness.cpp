// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/Darkness.h"

#include "logic/gridreading/PixelDarkness.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace gridreading {

// Makes smaller or turned copies of a picture's darkness, stored row by row in one buffer. Both
// reductions round the size up, so a factor of 3 turns 10 columns into 4, and the partial last
// block is averaged over the pixels it has. The reduction from an image needs a factor of at least
// 1, since it divides by it. Turning keeps the size and looks up a source position for every
// output pixel. The input is left unchanged throughout.
Darkness reducedDarkness(const QImage& image, int factor) {
    const int width = image.width();
    Darkness d;
    d.width = (width + factor - 1) / factor;
    d.height = (image.height() + factor - 1) / factor;
    d.values.resize(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));

    // Every pixel column is summed over the band's rows first, then the columns of each block:
    // plain loops over buffers of their own, which the compiler can vectorise.
    std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(width));
    std::vector<std::uint16_t> lineDarkness(static_cast<std::size_t>(width));
    forEachBand(
        image, factor, [&](Pixels pixels, const QImage& source, int sourceTop, int top, int rows) {
            // The buffer is shared by all bands: without clearing, the sums of the band before
            // would leak into this one.
            std::fill(columnSums.begin(), columnSums.end(), 0u);
            std::uint32_t* sums = columnSums.data();
            std::uint16_t* line = lineDarkness.data();
            for (int i = 0; i < rows; ++i) {
                withLineDarkness(pixels, source.constScanLine(sourceTop + i), [&](auto darkness) {
                    for (int x = 0; x < width; ++x)
                        line[x] = static_cast<std::uint16_t>(darkness(x));
                });
                for (int x = 0; x < width; ++x)
                    sums[x] += line[x];
            }
            // `sourceTop` only finds the rows in `source`; the output row comes from `top`.
            const int ry = top / factor;
            for (int rx = 0; rx < d.width; ++rx) {
                const int from = rx * factor;
                const int stop = std::min(width, from + factor);
                std::uint32_t sum = 0;
                for (int x = from; x < stop; ++x)
                    sum += sums[x];
                // Divided by the pixels really summed, dropping the fraction: at width 10 and
                // factor 4 the last block spans columns 8 and 9.
                d.values[static_cast<std::size_t>(ry) * static_cast<std::size_t>(d.width) +
                         static_cast<std::size_t>(rx)] =
                    static_cast<std::uint8_t>(
                        sum / (static_cast<unsigned>(stop - from) * static_cast<unsigned>(rows)));
            }
        });
    return d;
}

Darkness reduced(const Darkness& d, int factor) {
    // Also keeps a factor of 0 from reaching the divisions below.
    if (factor <= 1)
        return d;
    Darkness r;
    r.width = (d.width + factor - 1) / factor;
    r.height = (d.height + factor - 1) / factor;
    r.values.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
    // Each band of `factor` rows summed into the columns of blocks first, then divided: the
    // last block of a row or column may be narrower.
    std::vector<unsigned> sums(static_cast<std::size_t>(r.width));
    for (int ry = 0; ry < r.height; ++ry) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int top = ry * factor;
        const int rows = std::min(d.height, top + factor) - top;
        for (int y = top; y < top + rows; ++y) {
            const std::uint8_t* row = d.row(y);
            // `x` carries on from block to block, so a row is read once from left to right.
            for (int rx = 0, x = 0; rx < r.width; ++rx) {
                unsigned sum = 0;
                for (const int end = std::min(d.width, x + factor); x < end; ++x)
                    sum += row[x];
                sums[static_cast<std::size_t>(rx)] += sum;
            }
        }
        std::uint8_t* out = r.values.data() + static_cast<std::size_t>(ry) * r.width;
        for (int rx = 0; rx < r.width; ++rx) {
            const int columns = std::min(d.width, (rx + 1) * factor) - rx * factor;
            out[rx] = static_cast<std::uint8_t>(sums[static_cast<std::size_t>(rx)] /
                                                static_cast<unsigned>(rows * columns));
        }
    }
    return r;
}

Darkness straightened(const Darkness& d, double degrees) {
    Darkness s;
    s.width = d.width;
    s.height = d.height;
    s.values.resize(d.values.size());
    // The offset of an output pixel is turned by `degrees` to find its source, which turns the
    // content the other way: at 90 the pixel right of the centre is taken from below it.
    const double c = std::cos(degrees * Pi / 180);
    const double n = std::sin(degrees * Pi / 180);
    const double cx = d.width / 2.0;
    const double cy = d.height / 2.0;
    for (int y = 0; y < s.height; ++y) {
        // Offsets run between pixel centres, symmetric about the middle: -1.5 to 1.5 for a height
        // of 4.
        const double dy = y + 0.5 - cy;
        for (int x = 0; x < s.width; ++x) {
            const double dx = x + 0.5 - cx;
            const double v = d.sample(cx + c * dx - n * dy, cy + n * dx + c * dy);
            s.values[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) +
                     static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::lround(v));
        }
    }
    return s;
}

} // namespace gridreading
