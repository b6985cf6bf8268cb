// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logic/gridreading/Stages.h"

#include <optional>

// Locating a grid's lines in one direction, from a line response profile.
namespace gridreading {

// The spacing of the lines: the first strong repeat of the thin peaks.
std::optional<double> lineSpacing(const std::vector<double>& q);

struct Peak {
    double at = 0;
    double height = 0;
};

// Every local top of the profile, at the centre of its line.
std::vector<Peak> peaks(const std::vector<double>& q);

// The longest run of evenly spaced thin lines in a line response profile.
std::optional<Lines> findLines(const std::vector<double>& p);

} // namespace gridreading
