#pragma once

#include "omr/ImageOps.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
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

/// The box of three planes (B, G, R, of one size and step) through `tables`, interleaved into `out` (a BGR
/// picture of the box's size) and, when not null, into `copy` as well. False, with nothing written, when a
/// table changes over too many values for byte shuffles to pay.
bool planesThroughTables(const std::array<cv::Mat, 3>& planes, cv::Rect box, const ChannelTables& tables,
                         cv::Mat& out, cv::Mat* copy);

/// A whole-number function of x as fixed-point arithmetic with 16-bit factors: whole·x + base + ((fraction·x + rest)
/// >> 15), whole in −32768..32767, fraction and rest in 0..32767, x in 0..32767.
struct FixedLine
{
    int32_t whole = 0;
    int32_t base = 0;
    int32_t fraction = 0;
    int32_t rest = 0;

    static constexpr int kShift = 15;
};

/// brightnessThenIntensity()'s arithmetic without tables: each channel c becomes clamp((own(c) + other(c') + other(c''))
/// >> 10, 0, 255); with m = (R + G + B) div 3 of those, the increment is sign·rise(m − low) for low < m <= mid,
/// sign·fall(high − m) for mid < m < high and 0 otherwise; each channel then becomes the byte of
/// min(255, channel + increment).
struct BrightnessLines
{
    FixedLine own;
    FixedLine other;
    FixedLine rise;
    FixedLine fall;
    int32_t low = 0;
    int32_t mid = 0;
    int32_t high = 0;
    int32_t sign = 1;
};

/// cv::cvtColor's COLOR_BGR2GRAY of one pixel: (b·3735 + g·19235 + r·9798 + 2^14) >> 15.
constexpr int32_t kGreyB = 3735;
constexpr int32_t kGreyG = 19235;
constexpr int32_t kGreyR = 9798;
constexpr int32_t kGreyHalf = 1 << 14;

inline uchar bgrGrey(int b, int g, int r)
{
    return static_cast<uchar>((b * kGreyB + g * kGreyG + r * kGreyR + kGreyHalf) >> 15);
}

/// The whole groups of eight pixels of a row of `count` BGR pixels through `lines` into `out`, the negative's
/// density grey of each result into `negativeGrey` and its bgrGrey() into `grey`, each unless it is null; gives
/// the number of pixels done (the caller does the rest).
int brightnessRow(const uchar* row, int count, const BrightnessLines& lines, uchar* out, uchar* negativeGrey,
                  uchar* grey = nullptr);

/// A whole-number function of x for 16-bit lanes: whole·x + lift + (((x + shift)·fraction + 2^14) >> 15), the
/// last term as the rounding high multiply of two 16-bit numbers gives it (fraction in 0..32767, x + shift in
/// 16 bits).
struct ShortLine
{
    int32_t whole = 0;
    int32_t lift = 0;
    int32_t shift = 0;
    int32_t fraction = 0;
};

/// The arithmetic of BrightnessLines in 16-bit lanes. With F(x) = ((x + shift)·fraction + 2^14) >> 15 of the
/// own and the other line, each channel c's sum (own(c) + other(c') + other(c'')) is
///   spread·c + otherWhole·(B + G + R) + 1024·base + (F_own(c) − F_other(c) + F_other(B) + F_other(G) +
///   F_other(R)
///   + small, taken modulo 2^16 as a signed number),
/// every factor and constant a 16-bit number; the increment's size is max(0, min(rise(m − low), fall(high −
/// m))) of the two ShortLines, low and high in −1..256.
struct BrightnessShortLines
{
    int32_t spread = 0;
    int32_t otherWhole = 0;
    int32_t base = 0;
    int32_t small = 0;
    int32_t ownShift = 0;
    int32_t ownFraction = 0;
    int32_t otherShift = 0;
    int32_t otherFraction = 0;
    ShortLine rise;
    ShortLine fall;
    int32_t low = 0;
    int32_t high = 0;
    int32_t sign = 1;
};

/// brightnessRow() sixteen pixels at a time through `lines`: the whole groups of sixteen, gives the number
/// done.
int brightnessRowShort(const uchar* row, int count, const BrightnessShortLines& lines, uchar* out,
                       uchar* negativeGrey, uchar* grey = nullptr);

/// Per channel c of interleaved BGR bytes x, clamp((slope[c]·x + scale·offset[c]) >> shift, 0, 255): 16-bit
/// factors, the sum in 32 bits.
struct ChannelLines
{
    std::array<int16_t, 3> slope{};
    std::array<int16_t, 3> offset{};
    int16_t scale = 1;
    int shift = 0;
};

/// The whole groups of 32 pixels of a row of `count` BGR pixels through `lines`, in place; gives the number of
/// pixels done (the caller maps the rest).
int linesRow(uchar* row, int count, const ChannelLines& lines);

/// Adds the whole groups of 32 of the `count` bytes from p to columns[0..) and their sum to `sum`; gives the
/// number of bytes done (the caller adds the rest). Each column must stay below 65536.
int addRowBytes(const uchar* p, int count, uint16_t* columns, uint64_t& sum);

/// The smallest and largest of `count` bytes (count above 0).
void byteRange(const uchar* p, size_t count, int& lowest, int& highest);

/// bins[i] = trunc(ys[i]·c − xs[i]·s + shift) in single precision, each product and sum rounded as the plain
/// expression rounds it, for the first `count` points.
void houghBins(const float* xs, const float* ys, int count, float c, float s, float shift, int* bins);

/// The largest sum a0[r] + a1[r] + a2[r] + a3[r] over r < count (count a multiple of 4).
int largestBin(const int* a0, const int* a1, const int* a2, const int* a3, size_t count);

/// cv::Canny(grey, edges, low, high) with a 3-pixel Sobel aperture and the L1 gradient (the same bytes): gradients
/// with the border replicated, non-maximum suppression along the gradient's direction with OpenCV's fixed-point
/// tangent tests, then every candidate above `low` joined (8-connected) to one above `high`. False when not handled.
bool cannyEdges(const cv::Mat& grey, cv::Mat& edges, int low, int high);

/// cannyEdges() of an 8-bit BGR picture taken to grey (cv::COLOR_BGR2GRAY), or of an 8-bit grey one, blurred 3x3
/// with sigma 0.8 (cv::GaussianBlur, its default border), the same bytes as those OpenCV calls, in one pass over the
/// picture. False when not handled.
bool edgeMap(const cv::Mat& image, cv::Mat& edges, int low, int high);

} // namespace omr::ops::wide
