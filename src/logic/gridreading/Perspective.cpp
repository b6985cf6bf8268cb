// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/Perspective.h"

#include "logic/gridreading/Darkness.h"
#include "logic/gridreading/OpenCvViews.h"

#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gridreading {
namespace {

// The corners are looked for on a picture of about this size: a grid that fills a good part of a
// photo keeps cells of tens of pixels there, and its lines stay joined.
constexpr int CornerSize = 1000;
// The rectified grid's longer side at most, in pixels: its cells stay tens of pixels wide on the
// grids that photos show, and the reading and the cut out picture cost less.
constexpr double RectifiedSize = 1100;
// Paper kept around the rectified grid, as a share of its longer side.
constexpr double RectifiedMargin = 0.04;

// The ink of the picture against the paper around it, whatever the light on each part.
cv::Mat inkOf(const Darkness& d) {
    const cv::Mat dark(d.height, d.width, CV_8UC1, const_cast<std::uint8_t*>(d.values.data()));
    const int block = std::max(15, std::max(d.width, d.height) / 40) | 1;
    cv::Mat ink;
    cv::adaptiveThreshold(dark, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, block,
                          -12);
    return ink;
}

// The holes of paper in one piece of ink large enough for cells: a grid has many, a letter or a
// smudge a few.
int cellHoles(const std::vector<std::vector<cv::Point>>& contours,
              const std::vector<cv::Vec4i>& hierarchy, int outer, double outerArea) {
    int holes = 0;
    for (int h = hierarchy[static_cast<std::size_t>(outer)][2]; h >= 0;
         h = hierarchy[static_cast<std::size_t>(h)][0]) {
        const double area = cv::contourArea(contours[static_cast<std::size_t>(h)]);
        if (area >= 16 && area <= 0.25 * outerArea)
            ++holes;
    }
    return holes;
}

// The outline's four corners: the polygon closest to it with four of them, or else its points
// farthest along the diagonals.
std::vector<cv::Point2f> quadrilateral(const std::vector<cv::Point>& hull) {
    const double perimeter = cv::arcLength(hull, true);
    for (double share = 0.01; share < 0.2; share *= 1.3) {
        std::vector<cv::Point> approx;
        cv::approxPolyDP(hull, approx, share * perimeter, true);
        if (approx.size() == 4 && cv::isContourConvex(approx))
            return {approx.begin(), approx.end()};
        if (approx.size() < 4)
            break;
    }
    const auto extreme = [&](auto key) {
        return cv::Point2f(*std::max_element(
            hull.begin(), hull.end(), [&](cv::Point a, cv::Point b) { return key(a) < key(b); }));
    };
    return {extreme([](cv::Point p) { return -(p.x + p.y); }),
            extreme([](cv::Point p) { return p.x - p.y; }),
            extreme([](cv::Point p) { return p.x + p.y; }),
            extreme([](cv::Point p) { return p.y - p.x; })};
}

// Top left first, then clockwise as the screen shows it.
Corners ordered(const std::vector<cv::Point2f>& points, double factor) {
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : points)
        centre += p * 0.25f;
    std::vector<cv::Point2f> sorted = points;
    std::sort(sorted.begin(), sorted.end(), [&](cv::Point2f a, cv::Point2f b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) <
               std::atan2(b.y - centre.y, b.x - centre.x);
    });
    const auto first = std::min_element(sorted.begin(), sorted.end(),
                                        [](auto a, auto b) { return a.x + a.y < b.x + b.y; });
    std::rotate(sorted.begin(), first, sorted.end());
    Corners corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = QPointF((sorted[i].x + 0.5) * factor, (sorted[i].y + 0.5) * factor);
    return corners;
}

// Degrees from the nearest axis.
double slant(QPointF from, QPointF to, bool across) {
    const QPointF d = to - from;
    return std::atan2(across ? d.y() : -d.x(), across ? d.x() : d.y()) * 180 / Pi;
}

// A rectangle turned less than the plain reading looks for: rectifying it brings nothing.
bool straightEnough(const Corners& c) {
    const double sides[] = {slant(c[0], c[1], true), slant(c[3], c[2], true),
                            slant(c[0], c[3], false), slant(c[1], c[2], false)};
    const auto [low, high] = std::minmax_element(std::begin(sides), std::end(sides));
    return *high - *low < 1.0 && std::abs(sides[0]) < 2.5;
}

} // namespace

namespace {

struct Outline {
    std::vector<cv::Point> hull; // in the picture reduced by `factor`
    double area = 0;
    int factor = 1;
};

std::optional<Outline> largestOutline(const QImage& image) {
    if (image.isNull())
        return std::nullopt;
    const int factor =
        std::max(1, (std::max(image.width(), image.height()) + CornerSize - 1) / CornerSize);
    const Darkness d = reducedDarkness(image, factor);
    const cv::Mat ink = inkOf(d);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(ink, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    const double pictureArea = static_cast<double>(d.width) * d.height;
    Outline best;
    best.area = 0.02 * pictureArea;
    best.factor = factor;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (hierarchy[i][3] >= 0)
            continue;
        std::vector<cv::Point> hull;
        cv::convexHull(contours[i], hull);
        const double area = cv::contourArea(hull);
        if (area <= best.area || cellHoles(contours, hierarchy, static_cast<int>(i), area) < 9)
            continue;
        best.area = area;
        best.hull = std::move(hull);
    }
    if (best.hull.empty())
        return std::nullopt;
    return best;
}

} // namespace

std::optional<Corners> gridCorners(const QImage& image) {
    const std::optional<Outline> best = largestOutline(image);
    if (!best)
        return std::nullopt;
    const std::vector<cv::Point2f> quad = quadrilateral(best->hull);
    // The outline must be the quadrilateral's: an outline of another shape (a stepped one, or
    // the grid run together with text) has no four corners to rectify by.
    if (cv::contourArea(quad) < 0.9 * best->area || !cv::isContourConvex(quad))
        return std::nullopt;
    const Corners corners = ordered(quad, best->factor);
    if (straightEnough(corners))
        return std::nullopt;
    return corners;
}

QPolygonF gridOutline(const QImage& image) {
    const std::optional<Outline> best = largestOutline(image);
    QPolygonF outline;
    if (best)
        for (const cv::Point& p : best->hull)
            outline << QPointF((p.x + 0.5) * best->factor, (p.y + 0.5) * best->factor);
    return outline;
}

Rectified rectified(const QImage& image, const Corners& c) {
    const double width = std::max(QLineF(c[0], c[1]).length(), QLineF(c[3], c[2]).length());
    const double height = std::max(QLineF(c[0], c[3]).length(), QLineF(c[1], c[2]).length());
    const double longer = std::max(width, height);
    const double scale = std::min(1.0, RectifiedSize / longer);
    const double w = width * scale;
    const double h = height * scale;
    const double m = RectifiedMargin * longer * scale;
    const QPolygonF from{c[0], c[1], c[2], c[3]};
    const QPolygonF to{QPointF(m, m), QPointF(m + w, m), QPointF(m + w, m + h), QPointF(m, m + h)};
    Rectified r;
    if (!QTransform::quadToQuad(from, to, r.transform))
        return {};
    const QSize size(static_cast<int>(std::ceil(w + 2 * m)),
                     static_cast<int>(std::ceil(h + 2 * m)));
    r.picture = warped(image, r.transform, size);
    r.grid = QRectF(m, m, w, h);
    return r;
}

QImage warped(const QImage& image, const QTransform& transform, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    QImage source = image;
    if (source.hasAlphaChannel()) {
        // Transparency as the picture looks on paper.
        source = QImage(image.size(), QImage::Format_RGB32);
        source.fill(Qt::white);
        QPainter(&source).drawImage(0, 0, image);
    } else if (source.format() != QImage::Format_Grayscale8 &&
               source.format() != QImage::Format_RGB32) {
        source = source.convertToFormat(QImage::Format_RGB32);
    }
    QTransform t = transform;
    // Much smaller than the picture: its pixels are averaged first, so that thin lines are not
    // lost between the samples of the warp.
    const QPolygonF back = transform.inverted().map(QPolygonF(QRectF(QPointF(0, 0), size)));
    std::vector<cv::Point2f> area;
    for (const QPointF& p : back)
        area.emplace_back(static_cast<float>(p.x()), static_cast<float>(p.y()));
    const double shrink = std::min(1.0, std::sqrt(double(size.width()) * size.height() /
                                                  std::max(1.0, cv::contourArea(area))));
    cv::Mat from = matOf(source);
    cv::Mat small;
    if (shrink < 0.7) {
        cv::resize(from, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
        from = small;
        t = QTransform::fromScale(double(source.width()) / small.cols,
                                  double(source.height()) / small.rows) *
            transform;
    }
    QImage out(size, source.format());
    cv::Mat to = matOf(out);
    const cv::Matx33d m(t.m11(), t.m21(), t.m31(), t.m12(), t.m22(), t.m32(), t.m13(), t.m23(),
                        t.m33());
    cv::warpPerspective(from, to, m, to.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(255, 255, 255, 255));
    return evenlyLit(std::move(out));
}

QImage evenlyLit(QImage image) {
    if (image.isNull() ||
        (image.format() != QImage::Format_Grayscale8 && image.format() != QImage::Format_RGB32))
        return image;
    image.bits(); // its own pixels, written below
    cv::Mat pixels = matOf(image);
    cv::Mat grey;
    if (pixels.channels() == 1)
        grey = pixels;
    else
        cv::cvtColor(pixels, grey, cv::COLOR_BGRA2GRAY);
    // The paper's brightness, found on a picture of about 128 pixels across.
    const int shrink = std::max(1, std::min(image.width(), image.height()) / 128);
    cv::Mat small;
    cv::resize(grey, small,
               cv::Size(std::max(1, grey.cols / shrink), std::max(1, grey.rows / shrink)), 0, 0,
               cv::INTER_AREA);
    const int reach = std::max(3, std::min(small.cols, small.rows) / 4) | 1;
    cv::dilate(small, small, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(reach, reach)));
    cv::blur(small, small, cv::Size(reach, reach));
    cv::Mat paper;
    cv::resize(small, paper, grey.size(), 0, 0, cv::INTER_LINEAR);
    if (pixels.channels() == 1) {
        cv::divide(pixels, paper, pixels, 255.0);
    } else {
        cv::Mat paperPixels;
        cv::merge(std::vector<cv::Mat>(4, paper), paperPixels);
        cv::divide(pixels, paperPixels, pixels, 255.0);
    }
    return image;
}

} // namespace gridreading
