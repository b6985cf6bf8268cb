// SPDX-License-Identifier: GPL-2.0-or-later
// The raster header checks over any bytes: the first byte picks the kind, the rest is the file.
// The checks must read nothing outside the bytes and never overflow, whatever they claim.

#include "logic/picture/RasterHeaders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    using picture::RasterKind;
    constexpr RasterKind kinds[] = {RasterKind::Gif, RasterKind::Jpeg, RasterKind::Bmp,
                                    RasterKind::Ico, RasterKind::Png,  RasterKind::Webp,
                                    RasterKind::Tiff};
    const RasterKind kind = kinds[data[0] % std::size(kinds)];
    const picture::RasterHeader h = picture::rasterHeader(kind, data + 1, qint64(size - 1));
    // A file without the kind's signature declares no size and is not judged complete.
    if (!h.recognised && (h.width != -1 || h.height != -1 || !h.complete))
        std::abort();
    return 0;
}
