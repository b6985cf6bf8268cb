// The raster header checks as pure functions over bytes: what they read from the fixture
// pictures, and that no cut of a file passes for the whole file. Every prefix is checked in a
// buffer of exactly its size, so that the sanitizer build sees any read past the end.

#include "logic/picture/RasterHeaders.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Fixtures = QStringLiteral(VETROSLOV_FIXTURES "/pictures/");

QByteArray fixture(const QString& name) {
    QFile file(Fixtures + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

picture::RasterHeader headerOfPrefix(picture::RasterKind kind, const QByteArray& bytes,
                                     qsizetype length) {
    const auto copy = std::make_unique<uchar[]>(size_t(length));
    std::copy(bytes.begin(), bytes.begin() + length, copy.get());
    return picture::rasterHeader(kind, copy.get(), length);
}

struct Fixture {
    const char* name;
    picture::RasterKind kind;
    qint64 width, height; // -1 where the kind's header does not say
    qsizetype spare;      // bytes at the end the picture does not need
};

const Fixture fixtures[] = {
    // Two frames: only the first is the picture; the second black one takes 553 bytes.
    {"grid.gif", picture::RasterKind::Gif, 450, 300, 553},
    {"grid.jpg", picture::RasterKind::Jpeg, 450, 300, 0},
    {"grid-rotated.jpg", picture::RasterKind::Jpeg, 450, 300, 0}, // as stored, not as shown
    {"grid.bmp", picture::RasterKind::Bmp, 450, 300, 0},
    {"zoo.ico", picture::RasterKind::Ico, -1, -1, 0},
};

TEST(RasterHeaders, WholeFixturesAreRecognisedAtTheirDeclaredSize) {
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QByteArray bytes = fixture(QString::fromLatin1(f.name));
        ASSERT_FALSE(bytes.isEmpty());
        const picture::RasterHeader h = headerOfPrefix(f.kind, bytes, bytes.size());
        EXPECT_TRUE(h.recognised);
        EXPECT_TRUE(h.complete);
        EXPECT_EQ(h.width, f.width);
        EXPECT_EQ(h.height, f.height);
    }
}

TEST(RasterHeaders, NoCutOfAFilePassesForTheWholeFile) {
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const QByteArray bytes = fixture(QString::fromLatin1(f.name));
        for (qsizetype length = 0; length < bytes.size() - f.spare; ++length) {
            const picture::RasterHeader h = headerOfPrefix(f.kind, bytes, length);
            if (h.recognised && h.complete)
                FAIL() << "a cut after " << length << " of " << bytes.size()
                       << " bytes passes for whole";
        }
    }
}

TEST(RasterHeaders, OtherKindsAreNotRecognised) {
    const QByteArray gif = fixture(QStringLiteral("grid.gif"));
    const QByteArray jpeg = fixture(QStringLiteral("grid.jpg"));
    const QByteArray bmp = fixture(QStringLiteral("grid.bmp"));
    const QByteArray ico = fixture(QStringLiteral("zoo.ico"));
    using K = picture::RasterKind;
    const struct {
        K kind;
        const QByteArray& bytes;
    } cases[] = {{K::Gif, jpeg}, {K::Jpeg, bmp}, {K::Bmp, ico}, {K::Ico, gif}};
    for (const auto& c : cases) {
        const picture::RasterHeader h = headerOfPrefix(c.kind, c.bytes, c.bytes.size());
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
