// SPDX-License-Identifier: GPL-2.0-or-later
// JPEG through libjpeg itself, with an error manager of our own. libjpeg tells of data that
// ends before the frame is full only by a warning, and goes on with grey; its own manager
// passes on the first warning of a file alone, so a harmless one before it (stray bytes
// between segments) hid it. Here every warning is looked at as it comes, and the decoding
// stops at the first that says the picture is cut off or its data corrupt.

#include "metafile/Render.h"

#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

namespace metafile {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf exit;
    int result = Damaged; // what the jump out says
};

[[noreturn]] void stop(j_common_ptr cinfo, int result) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    manager->result = result;
    std::longjmp(manager->exit, 1);
}

[[noreturn]] void onError(j_common_ptr cinfo) {
    stop(cinfo, cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? NoMemory : Damaged);
}

// What a warning means for the picture: nothing, a cut-off file or damaged data.
int warningResult(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:   // the file ends before the picture does
    case JWRN_HIT_MARKER: // a scan's data ends before its pixels
        return Truncated;
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        return Damaged;
    default: // stray bytes between segments, an unknown JFIF revision or Adobe transform
        return Rendered;
    }
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return; // trace messages
    ++cinfo->err->num_warnings;
    if (const int result = warningResult(cinfo->err->msg_code); result != Rendered)
        stop(cinfo, result);
}

void silent(j_common_ptr) {}

// The file's bytes, handed to libjpeg a few at a time. With less than a few blocks' worth of
// data at hand, libjpeg-turbo decodes the Huffman codes on its careful path, the one that warns
// of a code that is none; its fast path takes such a code for a zero without a word.
constexpr size_t PortionBytes = 256;

struct PortionSource {
    jpeg_source_mgr pub;
    const JOCTET* data;
    size_t size;
    size_t at = 0;
};

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

boolean fillSource(j_decompress_ptr cinfo) {
    static const JOCTET end[2] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<PortionSource*>(cinfo->src);
    if (source->at >= source->size) {
        WARNMS(cinfo, JWRN_JPEG_EOF); // ends the decoding as cut off
        source->pub.next_input_byte = end;
        source->pub.bytes_in_buffer = 2;
        return TRUE;
    }
    const size_t count = std::min(PortionBytes, source->size - source->at);
    source->pub.next_input_byte = source->data + source->at;
    source->pub.bytes_in_buffer = count;
    source->at += count;
    return TRUE;
}

void skipSource(j_decompress_ptr cinfo, long count) {
    auto* source = reinterpret_cast<PortionSource*>(cinfo->src);
    while (count > long(source->pub.bytes_in_buffer)) {
        count -= long(source->pub.bytes_in_buffer);
        fillSource(cinfo);
    }
    if (count > 0) {
        source->pub.next_input_byte += count;
        source->pub.bytes_in_buffer -= size_t(count);
    }
}

// All that changes while libjpeg may still jump out lives here, outside the jumping frame.
struct Decompress {
    jpeg_decompress_struct cinfo{};
    PortionSource source{};
    QImage decoded;
    std::vector<uchar> cmykRow;
    ~Decompress() { jpeg_destroy_decompress(&cinfo); }
};

// Turns a picture as the orientation tag says, as Qt's readers do.
QImage turned(QImage picture, QImageIOHandler::Transformations turn) {
    if (turn & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        picture = picture.mirrored(turn & QImageIOHandler::TransformationMirror,
                                   turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90)
        picture = picture.transformed(QTransform().rotate(90));
    return picture;
}

} // namespace

int decodeJpeg(const QByteArray& data, QImageIOHandler::Transformations turn, RowOutput* output,
               QImage& picture) {
    // Everything that lives across the jump is made before it: no destructor is skipped.
    const auto state = std::make_unique<Decompress>();
    ErrorManager errors;
    jpeg_decompress_struct& cinfo = state->cinfo;
    QImage& decoded = state->decoded;
    std::vector<uchar>& cmykRow = state->cmykRow;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.emit_message = onMessage;
    errors.pub.output_message = silent;
    if (setjmp(errors.exit) != 0)
        return errors.result;

    jpeg_create_decompress(&cinfo);
    PortionSource& source = state->source;
    source.data = reinterpret_cast<const JOCTET*>(data.constData());
    source.size = size_t(data.size());
    source.pub.init_source = startSource;
    source.pub.fill_input_buffer = fillSource;
    source.pub.skip_input_data = skipSource;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = endSource;
    cinfo.src = &source.pub;
    jpeg_read_header(&cinfo, TRUE);
    if (const int sized = checkSize(cinfo.image_width, cinfo.image_height); sized != Rendered)
        return sized;

    QImage::Format format = QImage::Format_RGB32;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        cinfo.out_color_space = JCS_CMYK;
    } else {
        // The bytes of QImage's 32-bit pixels in memory, opaque.
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    }
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    if (const int sized = checkSize(width, height); sized != Rendered)
        return sized;
    // Upright, the rows go out as they come; a turned picture is turned whole.
    const bool streamed = turn == QImageIOHandler::TransformationNone && output != nullptr &&
                          output->start(width, height, format);
    if (!streamed) {
        decoded = QImage(width, height, format);
        if (decoded.isNull())
            return NoMemory;
    }
    const qsizetype rowBytes = bytesPerRow(width, format);

    if (cinfo.out_color_space == JCS_CMYK)
        cmykRow.resize(size_t(width) * 4);
    uchar* band = nullptr;
    int bandRows = 0;
    int inBand = 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        uchar* to = nullptr;
        if (!streamed) {
            to = decoded.scanLine(y);
        } else {
            if (inBand == bandRows) {
                bandRows = height - y;
                band = output->nextRows(bandRows);
                if (band == nullptr)
                    return WriteFailed;
                inBand = 0;
            }
            to = band + rowBytes * inBand++;
        }
        if (cinfo.out_color_space != JCS_CMYK) {
            JSAMPROW row = to;
            jpeg_read_scanlines(&cinfo, &row, 1);
            continue;
        }
        JSAMPROW row = cmykRow.data();
        jpeg_read_scanlines(&cinfo, &row, 1);
        // Inverted CMYK, as Photoshop writes it and Qt reads it.
        auto* out = reinterpret_cast<QRgb*>(to);
        for (int x = 0; x < width; ++x) {
            const uchar* in = row + 4 * x;
            const int k = in[3];
            out[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    if (streamed)
        return output->finish() ? Rendered : WriteFailed;

    picture = turn == QImageIOHandler::TransformationNone ? decoded : turned(decoded, turn);
    return picture.isNull() ? NoMemory : Rendered;
}

} // namespace metafile
