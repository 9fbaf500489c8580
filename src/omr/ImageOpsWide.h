#pragma once

#include "omr/ImageOps.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>

/// Passes of the image operations in 256-bit vector registers (AVX2), chosen at run time where the processor has
/// them. Each gives the same bytes as the plain pass it stands for in ImageOps.cpp; callers check enabled() first.
namespace omr::ops::wide {

/// True when the processor has AVX2 and the tests have not turned the wide passes off.
bool enabled();

/// cv::resize(source, target, size, 0, 0, cv::INTER_AREA) of an 8-bit BGR picture reduced by a factor that is not a
/// whole number (at least 1 on both axes): the same float weights, products and sums in the same order. False
/// (target untouched) for a size this pass does not handle; the caller then resizes with OpenCV.
bool areaResize(const cv::Mat& source, cv::Mat& target, cv::Size size);

/// Sums of the near-white pixels (see whiteBalanceAutoWhite()) of the planes b, g, r mapped by `tables`, over the
/// pixels whose three raw values reach `firstLight` (the others cannot be near white).
struct NearWhite
{
    uint64_t b = 0;
    uint64_t g = 0;
    uint64_t r = 0;
    uint64_t count = 0;
};

/// Adds the pixel to `sums` when it is near white: mx + mn > 357 and 13·mx − 7·mn < 1530 (or a grey, mx = mn).
inline void addIfNearWhite(int b, int g, int r, NearWhite& sums)
{
    const int mx = std::max(b, std::max(g, r));
    const int mn = std::min(b, std::min(g, r));
    if (mx + mn > 357 && (13 * mx - 7 * mn < 1530 || mx == mn)) {
        sums.b += static_cast<uint64_t>(b);
        sums.g += static_cast<uint64_t>(g);
        sums.r += static_cast<uint64_t>(r);
        ++sums.count;
    }
}

NearWhite nearWhiteSums(const uchar* b, const uchar* g, const uchar* r, size_t count, const ChannelTables& tables,
                        const std::array<int, 3>& firstLight);

} // namespace omr::ops::wide
