#pragma once

#include "omr/ImageOpsWide.h"

#include <optional>
#include <utility>
#include <vector>

namespace omr::ops::lines {

/// A FixedLine through the points (x, y) with the given whole part of its slope and its base (the value at
/// 0), or none. For each fraction, tried from the one of `slope` outwards, the rests that keep every point
/// are an interval: the largest of y·2^15 − fraction·x and the smallest of (y + 1)·2^15 − 1 − fraction·x over
/// the points.
std::optional<wide::FixedLine> fitLine(const std::vector<std::pair<int, int>>& points, double slope,
                                       int base);

/// A ShortLine through the points (x, y), x in 0..256, with the whole part of `slope` and y's value at 0 in
/// its lift, or none: fitLine()'s search, each fraction's rests then met by a shift of x (the rounding
/// multiply adds a fixed half), and the line checked on every point.
std::optional<wide::ShortLine> fitShortLine(const std::vector<std::pair<int, int>>& points, double slope,
                                            int base);

} // namespace omr::ops::lines
