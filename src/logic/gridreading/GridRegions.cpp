// SPDX-License-Identifier: GPL-2.0-or-later
#include "logic/gridreading/GridRegions.h"

#include "logic/gridreading/Darkness.h"

#include <opencv2/imgproc.hpp>

namespace gridreading {

// Pixels of the working picture above which the regions are looked for at half its size.
constexpr double LargePicture = 1.0e6;

namespace {

std::vector<Region> regionsAtSize(const Darkness& d) {
    // The Darkness is ink high: ink is what stands out above its neighbourhood's mean, so that
    // uneven light and grey paper do not count.
    // Paper around the picture, so that a frame on its edge stands out as it does inside.
    const cv::Mat darkness(d.height, d.width, CV_8U, const_cast<std::uint8_t*>(d.values.data()));
    constexpr int Block = 25;
    cv::Mat papered;
    cv::copyMakeBorder(darkness, papered, Block, Block, Block, Block, cv::BORDER_CONSTANT,
                       cv::Scalar(0));
    cv::Mat ink;
    cv::adaptiveThreshold(papered, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, Block,
                          -20);
    ink = ink(cv::Rect(Block, Block, d.width, d.height));
    // A stroke counts when it runs on over two cells of the smallest size read; letters of
    // text (up to a large title's) are shorter.
    const int stroke = static_cast<int>(std::ceil(4 * MinCellSize)) + 4;
    cv::Mat horizontal;
    cv::Mat vertical;
    cv::morphologyEx(ink, horizontal, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(stroke, 1)));
    cv::morphologyEx(ink, vertical, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, stroke)));
    cv::Mat lines = horizontal | vertical;
    // Lines a pixel or two apart (a double frame, a line broken by JPEG) make one region.
    cv::dilate(lines, lines, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat centroids;
    const int n = cv::connectedComponentsWithStats(lines, labels, stats, centroids, 8, CV_32S);
    std::vector<Region> regions;
    for (int i = 1; i < n; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        if (w < stroke || h < stroke)
            continue;
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT);
        const int y = stats.at<int>(i, cv::CC_STAT_TOP);
        regions.push_back({x, y, x + w, y + h});
    }
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) {
        return double(a.width()) * a.height() > double(b.width()) * b.height();
    });
    return regions;
}

} // namespace

std::vector<Region> gridRegions(const Darkness& full) {
    if (full.width < 4 * MinCellSize || full.height < 4 * MinCellSize)
        return {};
    // A large picture is looked at in half: its grid's lines stay lines, at a quarter the work.
    const int factor = double(full.width) * full.height > LargePicture ? 2 : 1;
    std::vector<Region> regions = regionsAtSize(factor > 1 ? reduced(full, factor) : full);
    for (Region& r : regions)
        r = {r.left * factor, r.top * factor, std::min(full.width, r.right * factor),
             std::min(full.height, r.bottom * factor)};
    return regions;
}

Darkness cropped(const Darkness& d, const Region& r) {
    Darkness c;
    const int left = std::clamp(r.left, 0, d.width);
    const int top = std::clamp(r.top, 0, d.height);
    c.width = std::clamp(r.right, left, d.width) - left;
    c.height = std::clamp(r.bottom, top, d.height) - top;
    c.values.resize(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y)
        std::copy_n(d.row(top + y) + left, c.width,
                    c.values.begin() + static_cast<std::ptrdiff_t>(y) * c.width);
    return c;
}

} // namespace gridreading
