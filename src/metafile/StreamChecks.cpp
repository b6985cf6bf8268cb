// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the compressed pixels of a GIF's first frame and of a run-length coded BMP fill their
// picture. Qt's decoders stop quietly where such data ends and leave the rest of the picture
// black or unset, so the data is walked here first: a GIF's LZW stream by giflib, row by row, a
// BMP's runs by the rules of the format.

#include "metafile/Render.h"

#include <QtEndian>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace metafile {

namespace {

struct GifInput {
    const uchar* data;
    qint64 size;
    qint64 at = 0;
};

int readGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    const int count = int(std::min<qint64>(length, input->size - input->at));
    std::memcpy(buffer, input->data + input->at, size_t(count));
    input->at += count;
    return count;
}

// giflib's word for what went wrong: the data ends (or its end code comes) too soon, or
// anything else.
int gifResult(int error) {
    return error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON ? Truncated : Damaged;
}

class GifFile {
public:
    GifFile(GifInput& input, int& error) : gif_(DGifOpen(&input, readGif, &error)) {}
    ~GifFile() {
        int error = 0;
        if (gif_ != nullptr)
            DGifCloseFile(gif_, &error);
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;
    GifFileType* get() const { return gif_; }

private:
    GifFileType* gif_;
};

} // namespace

int checkGifFrame(const uchar* data, qint64 size) {
    GifInput input{data, size};
    int error = 0;
    const GifFile file(input, error);
    GifFileType* gif = file.get();
    if (gif == nullptr)
        return gifResult(error);
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return gifResult(gif->Error);
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return gifResult(gif->Error);
            while (block != nullptr) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return gifResult(gif->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return Damaged; // the file ends without a picture
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return gifResult(gif->Error);
        const int width = gif->Image.Width;
        const int height = gif->Image.Height;
        if (const int sized = checkSize(width, height); sized != Rendered)
            return sized;
        // Every row of the frame, as stored; giflib reads on to the end of its data after the
        // last one, so data cut after the pixels is caught too.
        std::vector<GifPixelType> row(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            if (DGifGetLine(gif, row.data(), width) == GIF_ERROR)
                return gifResult(gif->Error);
        }
        return Rendered;
    }
}

int checkBmpRuns(const uchar* data, qint64 size) {
    constexpr qint64 FileHeaderSize = 14;
    if (size < FileHeaderSize + 40)
        return Rendered; // no header with a compression: nothing to check
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    const qint64 width = qFromLittleEndian<qint32>(data + 18);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(data + 22)));
    const int bitCount = qFromLittleEndian<quint16>(data + 28);
    const quint32 compression = qFromLittleEndian<quint32>(data + 30);
    constexpr quint32 Rle8 = 1, Rle4 = 2;
    const bool rle8 = compression == Rle8 && bitCount == 8;
    const bool rle4 = compression == Rle4 && bitCount == 4;
    if (infoSize < 40 || !(rle8 || rle4) || width < 1 || height < 1)
        return Rendered; // Qt refuses what it does not read
    qint64 at = qFromLittleEndian<quint32>(data + 10);
    if (at == 0) { // the runs follow the palette
        const qint64 colours = qFromLittleEndian<quint32>(data + 46);
        at = FileHeaderSize + infoSize + 4 * (colours != 0 ? colours : qint64{1} << bitCount);
    }

    // The runs fill rows from the bottom, each clipped at the row's end, as Qt reads them. The
    // picture is whole once its last row is full. The data ending, or its end-of-bitmap escape
    // coming, before that leaves it cut; a row ended before it is full, or a move ahead, leaves
    // pixels the file never gives, which Qt would show black: damaged.
    qint64 x = 0, y = 0;
    const auto whole = [&] {
        return y >= height || (y == height - 1 && x >= width);
    };
    while (!whole()) {
        if (at + 2 > size)
            return Truncated;
        const int count = data[at];
        const int escape = data[at + 1];
        at += 2;
        if (count > 0) {
            x = std::min(width, x + count);
            continue;
        }
        switch (escape) {
        case 0: // end of the row
            if (x < width)
                return Damaged;
            x = 0;
            ++y;
            break;
        case 1: // end of the bitmap
            return Truncated;
        case 2: // a move right and up
            return Damaged;
        default: { // `escape` pixels as they are, padded to a whole number of 16-bit words
            const qint64 bytes = rle8 ? escape : (escape + 1) / 2;
            if (at + bytes > size)
                return Truncated;
            at += (bytes + 1) / 2 * 2;
            x = std::min(width, x + escape);
        }
        }
    }
    return Rendered;
}

} // namespace metafile
