// SPDX-License-Identifier: GPL-2.0-or-later
// The raster header checks as pure functions over bytes: what they read from the fixture
// pictures and from pictures of the newer kinds written here, and that no cut of a file passes
// for the whole file. Every prefix is checked in a buffer of exactly its size, so that the
// sanitizer build sees any read past the end.

#include "logic/picture/RasterHeaders.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

const QString Fixtures = QStringLiteral(VETROSLOV_FIXTURES "/pictures/");

QByteArray fixture(const char* name) {
    QFile file(Fixtures + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

picture::RasterHeader headerOfPrefix(picture::RasterKind kind, const QByteArray& bytes,
                                     qsizetype length) {
    const auto copy = std::make_unique<uchar[]>(size_t(length));
    std::copy(bytes.begin(), bytes.begin() + length, copy.get());
    return picture::rasterHeader(kind, copy.get(), length);
}

struct Sample {
    QString name;
    picture::RasterKind kind;
    QByteArray bytes;
    qint64 width, height; // -1 where the kind's header does not say
    qsizetype spare;      // bytes at the end the picture does not need
};

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return data;
}

// A TIFF as other writers than Qt's make it: big-endian or with 64-bit offsets, its directory
// first, one strip of 8-bit grey after it.
QByteArray tiffBytes(bool bigEndian, bool wide, int width, int height) {
    QByteArray out;
    const auto put = [&](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char(value >> 8 * (bigEndian ? bytes - 1 - i : i)));
    };
    const int offset = wide ? 8 : 4;
    out.append(bigEndian ? "MM" : "II");
    put(wide ? 43 : 42, 2);
    if (wide)
        put(8, 2), put(0, 2);
    put(offset * 2, offset); // the directory follows the header
    const struct {
        int tag, type;
        quint64 value;
    } entries[] = {{256, 3, quint64(width)},
                   {257, 4, quint64(height)},
                   {258, 3, 8},
                   {259, 3, 1},
                   {262, 3, 1},
                   {273, 4, 0},
                   {277, 3, 1},
                   {279, 4, 0}};
    const int count = int(std::size(entries));
    const int entryBytes = wide ? 20 : 12;
    const int pixelsAt = offset * 2 + (wide ? 8 : 2) + count * entryBytes + offset;
    put(count, wide ? 8 : 2);
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(1, offset);
        const quint64 value = e.tag == 273   ? pixelsAt
                              : e.tag == 279 ? quint64(width) * height
                                             : e.value;
        // A short value lies at the start of its field.
        if (e.type == 3)
            put(value, 2), put(0, offset - 2);
        else
            put(value, offset);
    }
    put(0, offset); // no next directory
    out.append(QByteArray(width * height, '\x80'));
    return out;
}

QList<Sample> samples() {
    using K = picture::RasterKind;
    QList<Sample> all = {
        // Two frames: only the first is the picture; the second black one takes 553 bytes.
        {"grid.gif", K::Gif, fixture("grid.gif"), 450, 300, 553},
        {"grid.jpg", K::Jpeg, fixture("grid.jpg"), 450, 300, 0},
        {"grid-rotated.jpg", K::Jpeg, fixture("grid-rotated.jpg"), 450, 300, 0}, // as stored
        {"grid.bmp", K::Bmp, fixture("grid.bmp"), 450, 300, 0},
        {"zoo.ico", K::Ico, fixture("zoo.ico"), -1, -1, 0},
    };
    QImage opaque(45, 30, QImage::Format_RGB32);
    opaque.fill(Qt::darkCyan);
    QImage translucent(45, 30, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 255, 128));
    all += {
        {"png", K::Png, encoded(opaque, "png", -1), 45, 30, 0},
        {"lossy webp", K::Webp, encoded(opaque, "webp", 90), 45, 30, 0},
        {"lossless webp", K::Webp, encoded(opaque, "webp", 100), 45, 30, 0},
        {"webp with alpha", K::Webp, encoded(translucent, "webp", 90), 45, 30, 0}, // extended
        {"tiff", K::Tiff, encoded(opaque, "tiff", -1), 45, 30, 0},
        {"big-endian tiff", K::Tiff, tiffBytes(true, false, 45, 31), 45, 31, 0},
        {"tiff with 64-bit offsets", K::Tiff, tiffBytes(false, true, 45, 31), 45, 31, 0},
    };
    return all;
}

TEST(RasterHeaders, WholeFilesAreRecognisedAtTheirDeclaredSize) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name.toStdString());
        ASSERT_FALSE(s.bytes.isEmpty());
        const picture::RasterHeader h = headerOfPrefix(s.kind, s.bytes, s.bytes.size());
        EXPECT_TRUE(h.recognised);
        EXPECT_TRUE(h.complete);
        EXPECT_EQ(h.width, s.width);
        EXPECT_EQ(h.height, s.height);
    }
}

TEST(RasterHeaders, NoCutOfAFilePassesForTheWholeFile) {
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name.toStdString());
        for (qsizetype length = 0; length < s.bytes.size() - s.spare; ++length) {
            const picture::RasterHeader h = headerOfPrefix(s.kind, s.bytes, length);
            if (h.recognised && h.complete)
                FAIL() << "a cut after " << length << " of " << s.bytes.size()
                       << " bytes passes for whole";
        }
    }
}

TEST(RasterHeaders, OtherKindsAreNotRecognised) {
    const QList<Sample> all = samples();
    // Each kind is shown the first sample of the next kind.
    const picture::RasterKind kinds[] = {picture::RasterKind::Gif, picture::RasterKind::Jpeg,
                                         picture::RasterKind::Bmp, picture::RasterKind::Ico,
                                         picture::RasterKind::Png, picture::RasterKind::Webp,
                                         picture::RasterKind::Tiff};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const picture::RasterKind other = kinds[(i + 1) % std::size(kinds)];
        const auto sample =
            std::find_if(all.begin(), all.end(), [&](const Sample& s) { return s.kind == other; });
        ASSERT_NE(sample, all.end());
        SCOPED_TRACE(sample->name.toStdString());
        const picture::RasterHeader h =
            headerOfPrefix(kinds[i], sample->bytes, sample->bytes.size());
        EXPECT_FALSE(h.recognised);
        EXPECT_EQ(h.width, -1);
        EXPECT_EQ(h.height, -1);
    }
}

TEST(RasterHeaders, SizeLimitCountsBothSidesAndTheirProduct) {
    EXPECT_FALSE(picture::tooManyPixels(10'000, 10'000));
    EXPECT_TRUE(picture::tooManyPixels(10'000, 10'001));
    EXPECT_FALSE(picture::tooManyPixels(100'000'000, 1));
    EXPECT_TRUE(picture::tooManyPixels(100'000'001, 1));
    EXPECT_TRUE(picture::tooManyPixels(1, 100'000'001));
    // Sides whose product overflows 32 bits, and one that would overflow 64.
    EXPECT_TRUE(picture::tooManyPixels(65'535, 65'535));
    EXPECT_TRUE(picture::tooManyPixels(4'000'000'000, 4'000'000'000));
}

} // namespace
