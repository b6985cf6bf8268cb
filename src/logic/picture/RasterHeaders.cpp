// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/picture/RasterHeaders.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace picture {

namespace {

quint16 le16(const uchar* p) {
    return qFromLittleEndian<quint16>(p);
}

quint32 le24(const uchar* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16;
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

// An uncompressed BMP must hold all the rows its header promises; the runs of run-length coded
// ones are followed by the picture helper before it decodes them.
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

// The chunks are walked up to the end chunk, each of them whole; the header chunk, first, gives
// the size. Bytes after the end chunk are allowed.
RasterHeader pngHeader(const uchar* data, qint64 size) {
    static constexpr uchar Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    RasterHeader h;
    h.recognised = size >= 8 && std::memcmp(data, Signature, 8) == 0;
    if (!h.recognised)
        return h;
    h.complete = false;
    qint64 at = 8;
    while (at + 8 <= size) {
        const qint64 length = qFromBigEndian<quint32>(data + at);
        const uchar* type = data + at + 4;
        if (at == 8 && std::memcmp(type, "IHDR", 4) == 0 && length >= 8 && at + 16 <= size) {
            h.width = qFromBigEndian<quint32>(data + at + 8);
            h.height = qFromBigEndian<quint32>(data + at + 12);
        }
        if (length > size - at - 12) // the data and its checksum
            return h;
        if (std::memcmp(type, "IEND", 4) == 0) {
            h.complete = true;
            return h;
        }
        at += 12 + length;
    }
    return h;
}

// A RIFF file: its own length first, then chunks that must all lie within it. The first chunk
// gives the size: the extended header's canvas, or the frame of a lossy or lossless picture.
RasterHeader webpHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    h.recognised = size >= 4 && std::memcmp(data, "RIFF", 4) == 0 &&
                   (size < 12 || std::memcmp(data + 8, "WEBP", 4) == 0);
    if (!h.recognised)
        return h;
    if (size < 20) {
        h.complete = false;
        return h;
    }
    const qint64 end = 8 + qint64(qFromLittleEndian<quint32>(data + 4));
    const uchar* first = data + 12;
    const qint64 firstLength = qFromLittleEndian<quint32>(data + 16);
    const uchar* payload = data + 20;
    const qint64 available = std::min(firstLength, size - 20);
    if (std::memcmp(first, "VP8X", 4) == 0 && available >= 10) {
        h.width = qint64(le24(payload + 4)) + 1;
        h.height = qint64(le24(payload + 7)) + 1;
    } else if (std::memcmp(first, "VP8 ", 4) == 0 && available >= 10 && payload[3] == 0x9D &&
               payload[4] == 0x01 && payload[5] == 0x2A) {
        h.width = le16(payload + 6) & 0x3FFF;
        h.height = le16(payload + 8) & 0x3FFF;
    } else if (std::memcmp(first, "VP8L", 4) == 0 && available >= 5 && payload[0] == 0x2F) {
        const quint32 bits = qFromLittleEndian<quint32>(payload + 1);
        h.width = qint64(bits & 0x3FFF) + 1;
        h.height = qint64((bits >> 14) & 0x3FFF) + 1;
    }
    if (end > size) {
        h.complete = false;
        return h;
    }
    for (qint64 at = 12; at < end;) {
        if (at + 8 > end) {
            h.complete = false;
            return h;
        }
        const qint64 length = qFromLittleEndian<quint32>(data + at + 4);
        if (length > end - at - 8) {
            h.complete = false;
            return h;
        }
        at += 8 + length + (length & 1); // chunks are padded to an even length
    }
    return h;
}

namespace {

// The parts of a TIFF file's first directory that give its size and where its pixels lie, in
// either byte order, classic or with 64-bit offsets.
class TiffFile {
public:
    TiffFile(const uchar* data, qint64 size, bool bigEndian, bool wide)
        : data_(data), size_(size), bigEndian_(bigEndian), wide_(wide) {}

    quint64 number(qint64 at, int bytes) const {
        quint64 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint64 byte = data_[at + (bigEndian_ ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        return value;
    }
    int offsetBytes() const { return wide_ ? 8 : 4; }
    int entryBytes() const { return wide_ ? 20 : 12; }
    int countBytes() const { return wide_ ? 8 : 2; }

    // Where a directory entry's values lie: in the entry itself when they fit, else at the
    // offset it gives, which must hold them all. A type the format does not define holds
    // nothing to check.
    struct Values {
        qint64 at = 0;
        int bytes = 0; // of one value
        quint64 count = 0;
        bool unsignedWhole = false; // a size or an offset
    };
    std::optional<Values> values(qint64 entry) const {
        const int type = int(number(entry + 2, 2));
        const int bytes = typeBytes(type);
        const quint64 count = number(entry + 4, offsetBytes());
        const qint64 field = entry + 4 + offsetBytes();
        if (bytes == 0)
            return Values{field, 1, 0, false};
        if (count > quint64(size_) / quint64(bytes))
            return std::nullopt;
        const bool unsignedWhole = type == 3 || type == 4 || type == 16;
        if (count * quint64(bytes) <= quint64(offsetBytes()))
            return Values{field, bytes, count, unsignedWhole};
        const quint64 at = number(field, offsetBytes());
        if (at > quint64(size_) || count * quint64(bytes) > quint64(size_) - at)
            return std::nullopt;
        return Values{qint64(at), bytes, count, unsignedWhole};
    }
    quint64 value(const Values& v, quint64 i) const {
        return number(v.at + qint64(i) * v.bytes, v.bytes);
    }

private:
    static int typeBytes(int type) {
        switch (type) {
        case 1: // bytes, signed and unsigned, text and undefined
        case 2:
        case 6:
        case 7:
            return 1;
        case 3: // 16-bit whole numbers
        case 8:
            return 2;
        case 4: // 32-bit whole numbers, floats and directory offsets
        case 9:
        case 11:
        case 13:
            return 4;
        case 5: // fractions, doubles and 64-bit numbers
        case 10:
        case 12:
        case 16:
        case 17:
        case 18:
            return 8;
        default:
            return 0;
        }
    }

    const uchar* data_;
    qint64 size_;
    bool bigEndian_;
    bool wide_;
};

} // namespace

// The first directory (the first page, which is the picture) must be whole, with every value
// it points at and every strip or tile of it; its width and length tags give the size.
RasterHeader tiffHeader(const uchar* data, qint64 size) {
    RasterHeader h;
    const bool little = size >= 4 && data[0] == 'I' && data[1] == 'I' && data[3] == 0 &&
                        (data[2] == 42 || data[2] == 43);
    const bool big = size >= 4 && data[0] == 'M' && data[1] == 'M' && data[2] == 0 &&
                     (data[3] == 42 || data[3] == 43);
    h.recognised = little || big;
    if (!h.recognised)
        return h;
    const TiffFile tiff(data, size, big, data[little ? 2 : 3] == 43);
    const qint64 headerBytes = tiff.offsetBytes() == 8 ? 16 : 8;
    h.complete = false;
    if (size < headerBytes)
        return h;
    const quint64 directory = tiff.number(headerBytes - tiff.offsetBytes(), tiff.offsetBytes());
    if (directory > quint64(size - tiff.countBytes()))
        return h;
    const quint64 entries = tiff.number(qint64(directory), tiff.countBytes());
    const quint64 room = quint64(size) - directory - quint64(tiff.countBytes());
    if (entries > room / quint64(tiff.entryBytes()))
        return h;
    std::optional<TiffFile::Values> offsets, lengths;
    bool located = true;
    for (quint64 i = 0; i < entries; ++i) {
        const qint64 entry = qint64(directory) + tiff.countBytes() + qint64(i) * tiff.entryBytes();
        const std::optional<TiffFile::Values> values = tiff.values(entry);
        if (!values) {
            located = false;
            continue;
        }
        if (!values->unsignedWhole || values->count == 0)
            continue;
        const quint64 tag = tiff.number(entry, 2);
        if (tag == 256)
            h.width = qint64(std::min<quint64>(tiff.value(*values, 0), quint64(1) << 62));
        else if (tag == 257)
            h.height = qint64(std::min<quint64>(tiff.value(*values, 0), quint64(1) << 62));
        else if (tag == 273 || tag == 324) // strips or tiles
            offsets = values;
        else if (tag == 279 || tag == 325)
            lengths = values;
    }
    if (!located)
        return h;
    if (offsets && lengths) {
        const quint64 count = std::min(offsets->count, lengths->count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 at = tiff.value(*offsets, i);
            if (at > quint64(size) || tiff.value(*lengths, i) > quint64(size) - at)
                return h;
        }
    }
    h.complete = true;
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
    case RasterKind::Ico:
        return icoHeader(data, size);
    case RasterKind::Png:
        return pngHeader(data, size);
    case RasterKind::Webp:
        return webpHeader(data, size);
    case RasterKind::Tiff:
        return tiffHeader(data, size);
    }
    return {};
}

bool tooManyPixels(qint64 width, qint64 height) {
    return width > MaxPixels || height > MaxPixels || width * height > MaxPixels;
}

} // namespace picture
