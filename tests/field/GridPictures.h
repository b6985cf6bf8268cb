#pragma once

// Generated pictures of crossword grids for the tests and the benchmark of the cell count
// detection: equal cells, lines of a given width, a thicker outer border, black cells, printed
// numbers, and the damage of a scan (smooth rescaling, white margins, JPEG re-encoding).

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct GridPicture {
    int across = 15;
    int down = 15;
    double cellWidth = 24; // pixels before the rescaling, need not be whole
    double cellHeight = 24;
    int lineWidth = 1;
    int borderWidth = 1;
    double blackShare = 0;  // share of the cells filled black
    int blackRow = -1;      // a whole row of black cells (0-based); -1 for none
    int blackColumn = -1;   // a whole column of them
    double digitShare = 0;  // share of the white cells carrying a number in their corner
    double scale = 1;       // smooth rescaling of the whole picture, as of a scan
    QMargins margins;       // white added around after the rescaling
    int jpegQuality = -1;   // re-encoded as JPEG of this quality; -1 keeps it lossless
    std::uint32_t seed = 1; // chooses the black and the numbered cells
};

inline QString describeGridPicture(const GridPicture& s) {
    return QStringLiteral("%1x%2 cell %3x%4 line %5 border %6 black %7 digits %8 scale %9 "
                          "margins %10,%11,%12,%13 jpeg %14")
        .arg(s.across)
        .arg(s.down)
        .arg(s.cellWidth)
        .arg(s.cellHeight)
        .arg(s.lineWidth)
        .arg(s.borderWidth)
        .arg(s.blackShare)
        .arg(s.digitShare)
        .arg(s.scale)
        .arg(s.margins.left())
        .arg(s.margins.top())
        .arg(s.margins.right())
        .arg(s.margins.bottom())
        .arg(s.jpegQuality);
}

// mt19937 gives the same numbers everywhere; the standard distributions do not, so the picks
// are made here.
class GridRandom {
public:
    explicit GridRandom(std::uint32_t seed) : engine_(seed) {}
    int pick(int low, int high) {
        return low + static_cast<int>(engine_() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool chance(double share) { return engine_() < share * 4294967296.0; }

private:
    std::mt19937 engine_;
};

// The picture as it comes back from a JPEG of that quality; a null picture when it cannot be
// written.
inline QImage throughJpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return QImage::fromData(bytes, "JPG");
}

inline QImage renderGridPicture(const GridPicture& s) {
    const int width = static_cast<int>(std::lround(s.across * s.cellWidth));
    const int height = static_cast<int>(std::lround(s.down * s.cellHeight));
    const double cellWidth = double(width) / s.across;
    const double cellHeight = double(height) / s.down;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        GridRandom random(s.seed);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(6, static_cast<int>(0.32 * std::min(cellWidth, cellHeight))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        int number = 0;
        for (int row = 0; row < s.down; ++row) {
            for (int column = 0; column < s.across; ++column) {
                const QRectF cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
                if (random.chance(s.blackShare) || row == s.blackRow || column == s.blackColumn) {
                    painter.fillRect(cell, Qt::black);
                } else if (random.chance(s.digitShare)) {
                    const double inset = s.lineWidth / 2.0 + 1;
                    painter.drawText(cell.adjusted(inset, inset, 0, 0),
                                     Qt::AlignLeft | Qt::AlignTop, QString::number(++number));
                }
            }
        }
        for (int k = 1; k < s.across; ++k)
            painter.fillRect(QRectF(k * cellWidth - s.lineWidth / 2.0, 0, s.lineWidth, height),
                             Qt::black);
        for (int k = 1; k < s.down; ++k)
            painter.fillRect(QRectF(0, k * cellHeight - s.lineWidth / 2.0, width, s.lineWidth),
                             Qt::black);
        const int b = s.borderWidth;
        painter.fillRect(0, 0, width, b, Qt::black);
        painter.fillRect(0, height - b, width, b, Qt::black);
        painter.fillRect(0, 0, b, height, Qt::black);
        painter.fillRect(width - b, 0, b, height, Qt::black);
    }
    if (s.scale != 1) {
        image = image.scaled(static_cast<int>(std::lround(width * s.scale)),
                             static_cast<int>(std::lround(height * s.scale)), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    if (!s.margins.isNull()) {
        QImage framed(image.size().grownBy(s.margins), QImage::Format_RGB32);
        framed.fill(Qt::white);
        QPainter(&framed).drawImage(s.margins.left(), s.margins.top(), image);
        image = framed;
    }
    if (s.jpegQuality >= 0)
        image = throughJpeg(image, s.jpegQuality);
    return image;
}

// The project's set of test pictures: every kind of damage at random, from a fixed seed.
inline std::vector<GridPicture> generatedGridSet(int count, std::uint32_t seed) {
    GridRandom random(seed);
    std::vector<GridPicture> set;
    for (int i = 0; i < count; ++i) {
        GridPicture s;
        s.across = random.pick(5, 40);
        s.down = random.chance(0.6) ? s.across : random.pick(5, 40);
        s.lineWidth = random.pick(1, 4);
        s.borderWidth = s.lineWidth + random.pick(0, 4);
        s.scale = random.chance(0.4) ? random.pick(60, 140) / 100.0 : 1.0;
        // Cells stay at least 8 pixels and five line widths after the rescaling.
        const int smallest =
            static_cast<int>(std::ceil(std::max(8.0 / s.scale, 5.0 * s.lineWidth)));
        s.cellWidth = random.pick(std::max(12, smallest), 36) + random.pick(0, 9) / 10.0;
        s.cellHeight =
            random.chance(0.7) ? s.cellWidth : s.cellWidth * random.pick(90, 110) / 100.0;
        s.blackShare = random.chance(0.6) ? random.pick(5, 35) / 100.0 : 0.0;
        s.digitShare = random.chance(0.6) ? random.pick(20, 60) / 100.0 : 0.0;
        if (random.chance(0.4)) {
            s.margins = QMargins(random.pick(0, 4), random.pick(0, 4), random.pick(0, 4),
                                 random.pick(0, 4));
        }
        s.jpegQuality = random.chance(0.5) ? 50 : -1;
        s.seed = static_cast<std::uint32_t>(random.pick(1, 1000000));
        set.push_back(s);
    }
    return set;
}
