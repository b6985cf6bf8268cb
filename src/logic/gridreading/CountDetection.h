// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

#include <optional>
#include <utility>

// Telling how many equal cells a darkness profile holds: every count is scored by how well its
// evenly spaced line positions hit thin peaks of the profile while the middles of its cells stay
// quiet.
namespace gridreading {

// The weakest inner lines (a lower quartile) must be darker than the cells beside them by
// MinContrast of full darkness, averaged along the line. What stands out inside the busiest cells
// may reach MaxClutterShare of that; more, and the cells hold lines of their own: the count is a
// divisor of the true one.
constexpr double MinContrast = 0.1;
constexpr double MaxClutterShare = 0.5;

// One direction's profile, read over ranges given in picture coordinates (pixel i covers
// [i, i + 1)).
class Profile {
public:
    explicit Profile(const std::vector<double>& values) : values_(values) {}
    explicit Profile(std::vector<double>&&) = delete; // it keeps a reference

    int length() const { return static_cast<int>(values_.size()); }
    double max(double from, double to) const;
    double min(double from, double to) const;

private:
    std::pair<int, int> indices(double from, double to) const;

    const std::vector<double>& values_;
};

struct Fit {
    double lines = 0;   // how clearly the weakest inner lines stand out
    double clutter = 0; // how much stands out inside the busiest cells
    double score() const { return lines - clutter; }
    bool acceptable() const { return lines >= MinContrast && clutter <= MaxClutterShare * lines; }
};

// How well `count` equal cells between `start` and `end` explain the profile.
Fit fit(const Profile& profile, double start, double end, int count);

// The count whose lines are seen best, either between the profile's ends or between the outer
// edges of the drawing (a few pixels of white margin are allowed). Empty when no count of 2 or
// more shows a regular grid.
std::optional<int> detectCount(const std::vector<double>& values);

} // namespace gridreading
