#include "logic/picture/RasterHeaders.h"

#include <QtEndian>

#include <cstring>

namespace picture {

namespace {

quint16 le16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}

// Skips GIF data sub-blocks up to their terminator; false when the file ends first.
bool skipGifBlocks(const uchar* data, qint64 size, qint64& at) {
    while (at < size) {
        const int length = data[at++];
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace

// The logical screen is the picture; only the first frame's data must be whole.
RasterHeader gifHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    h.recognised =
        size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
    if (!h.recognised)
        return h;
    if (size < 13) {
        h.complete = false;
        return h;
    }
    h.width = le16(data + 6);
    h.height = le16(data + 8);
    qint64 at = 13;
    if (data[10] & 0x80)
        at += 3 * (qint64{1} << ((data[10] & 7) + 1));
    while (at < size) {
        const uchar block = data[at++];
        if (block == 0x21) { // an extension: its label, then sub-blocks
            ++at;
            if (!skipGifBlocks(data, size, at))
                break;
        } else if (block == 0x2C) { // the first image
            if (at + 9 > size)
                break;
            const uchar flags = data[at + 8];
            at += 9;
            if (flags & 0x80)
                at += 3 * (qint64{1} << ((flags & 7) + 1));
            ++at; // the LZW code size
            h.complete = skipGifBlocks(data, size, at);
            return h;
        } else {
            return h; // the trailer, or something the decoder will refuse
        }
    }
    h.complete = false;
    return h;
}

// Walks the segments and the entropy-coded data between them up to the end-of-image marker;
// bytes after it are allowed. The frame header gives the size.
RasterHeader jpegHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    h.recognised = size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
    if (!h.recognised)
        return h;
    h.complete = false;
    qint64 at = 2;
    while (at < size) {
        if (data[at] != 0xFF) {
            ++at; // stray bytes between segments, which decoders skip
            continue;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            return h;
        const uchar marker = data[at++];
        if (marker == 0xD9) {
            h.complete = true;
            return h;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            return h;
        const qint64 length = qFromBigEndian<quint16>(data + at);
        if (length < 2 || at + length > size)
            return h;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && h.width < 0 && length >= 7) {
            h.height = qFromBigEndian<quint16>(data + at + 3);
            h.width = qFromBigEndian<quint16>(data + at + 5);
        }
        at += length;
        if (marker != 0xDA)
            continue;
        // The scan: 0xFF is followed by 0x00 (a stuffed byte) or a restart marker inside it;
        // anything else ends it.
        for (;;) {
            const void* next = std::memchr(data + at, 0xFF, size_t(size - at));
            if (next == nullptr)
                return h;
            at = static_cast<const uchar*>(next) - data;
            if (at + 1 >= size)
                return h;
            const uchar following = data[at + 1];
            if (following == 0x00 || (following >= 0xD0 && following <= 0xD7))
                at += 2;
            else if (following == 0xFF)
                at += 1;
            else
                break;
        }
    }
    return h;
}

// An uncompressed BMP must hold all the rows its header promises; run-length coded ones are
// checked by the decoder as it goes.
RasterHeader bmpHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    h.recognised = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (!h.recognised)
        return h;
    constexpr qint64 FileHeaderSize = 14;
    if (size < FileHeaderSize + 4) {
        h.complete = false;
        return h;
    }
    const qint64 pixelsAt = qFromLittleEndian<quint32>(data + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    quint16 bitCount = 0;
    quint32 compression = 0;
    if (infoSize == 12 && size >= FileHeaderSize + 12) { // OS/2 BITMAPCOREHEADER
        h.width = le16(data + 18);
        h.height = le16(data + 20);
        bitCount = le16(data + 24);
    } else if (infoSize >= 40 && size >= FileHeaderSize + 40) {
        h.width = qFromLittleEndian<qint32>(data + 18);
        h.height = qFromLittleEndian<qint32>(data + 22);
        bitCount = le16(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
    } else {
        h.complete = !(infoSize == 12 || infoSize >= 40); // known header, cut short
        return h;
    }
    if (h.width < 0)
        return h; // a negative width is nonsense: the decoder refuses it
    if (h.height < 0)
        h.height = -h.height; // rows stored top down
    constexpr quint32 Rgb = 0, BitFields = 3, AlphaBitFields = 6;
    if ((compression == Rgb || compression == BitFields || compression == AlphaBitFields) &&
        bitCount > 0 && !tooManyPixels(h.width, h.height)) {
        const qint64 rowBytes = (h.width * bitCount + 31) / 32 * 4;
        h.complete = pixelsAt + rowBytes * h.height <= size;
    }
    return h;
}

// An icon's directory says where each image's data lies; all of it must be there.
RasterHeader icoHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    h.recognised = size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0;
    if (!h.recognised)
        return h;
    if (size < 6) {
        h.complete = false;
        return h;
    }
    const qint64 count = le16(data + 4);
    if (6 + 16 * count > size) {
        h.complete = false;
        return h;
    }
    for (qint64 i = 0; i < count; ++i) {
        const uchar* entry = data + 6 + 16 * i;
        const qint64 bytes = qFromLittleEndian<quint32>(entry + 8);
        const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset + bytes > size)
            h.complete = false;
    }
    return h;
}

RasterHeader rasterHeader(RasterKind kind, const uchar* data, qint64 size) {
    switch (kind) {
    case RasterKind::Gif:
        return gifHeader(data, size);
    case RasterKind::Jpeg:
        return jpegHeader(data, size);
    case RasterKind::Bmp:
        return bmpHeader(data, size);
    default:
        return icoHeader(data, size);
    }
}

bool tooManyPixels(qint64 width, qint64 height) {
    return width > MaxPixels || height > MaxPixels || width * height > MaxPixels;
}

} // namespace picture
