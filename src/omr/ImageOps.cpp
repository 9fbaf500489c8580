#include "omr/ImageOps.h"

#include "omr/FixedLines.h"
#include "omr/ImageOpsWide.h"
#include "omr/VectorSupport.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace omr::ops {
namespace {

uchar clampByte(double v)
{
    return cv::saturate_cast<uchar>(v);
}

bool isIdentity(const ChannelTables& t)
{
    for (const auto& c : t)
        for (int v = 0; v < 256; ++v)
            if (c[static_cast<size_t>(v)] != v)
                return false;
    return true;
}

// The density grey (21·R + 71·G + 8·B) div 100 of the negative of pixel (b, g, r); the negative's weighted sum is
// 25500 less the pixel's.
uchar negativeDensity(int b, int g, int r)
{
    return static_cast<uchar>((25500 - (21 * r + 71 * g + 8 * b)) / 100);
}

// The whole groups of four of `n` consecutive BGR pixels from p through the tables, with kSum added to the
// sums, with kWrite written to q (which may be p); gives the number of pixels done. Each group is read as one
// 8-byte and one 4-byte word and written alike: byte loads and stores would take twice the memory operations.
template <bool kWrite, bool kSum = true>
int mapConsecutive(const uchar* p, int n, const uchar* t0, const uchar* t1, const uchar* t2, uchar* q,
                   uint32_t& sumB, uint32_t& sumG, uint32_t& sumR)
{
    int k = 0;
    for (; k + 4 <= n; k += 4, p += 12) {
        uint64_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, p, 8);
        std::memcpy(&high, p + 8, 4);
        const uint32_t v0 = t0[low & 0xff], v1 = t1[(low >> 8) & 0xff], v2 = t2[(low >> 16) & 0xff];
        const uint32_t v3 = t0[(low >> 24) & 0xff], v4 = t1[(low >> 32) & 0xff], v5 = t2[(low >> 40) & 0xff];
        const uint32_t v6 = t0[(low >> 48) & 0xff], v7 = t1[low >> 56], v8 = t2[high & 0xff];
        const uint32_t v9 = t0[(high >> 8) & 0xff], v10 = t1[(high >> 16) & 0xff], v11 = t2[high >> 24];
        if constexpr (kSum) {
            sumB += v0 + v3 + v6 + v9;
            sumG += v1 + v4 + v7 + v10;
            sumR += v2 + v5 + v8 + v11;
        }
        if constexpr (kWrite) {
            const uint64_t outLow = uint64_t(v0) | uint64_t(v1) << 8 | uint64_t(v2) << 16 |
                                    uint64_t(v3) << 24 | uint64_t(v4) << 32 | uint64_t(v5) << 40 |
                                    uint64_t(v6) << 48 | uint64_t(v7) << 56;
            const uint32_t outHigh = v8 | v9 << 8 | v10 << 16 | v11 << 24;
            std::memcpy(q, &outLow, 8);
            std::memcpy(q + 8, &outHigh, 4);
            q += 12;
        }
    }
    return k;
}

// The `count` BGR pixels from p through one table per channel, in place.
void mapRow(uchar* p, int count, const ChannelTables& tables)
{
    const uchar* t0 = tables[0].data();
    const uchar* t1 = tables[1].data();
    const uchar* t2 = tables[2].data();
    uint32_t unused = 0;
    uchar* const end = p + static_cast<ptrdiff_t>(count) * 3;
    p += 3 * mapConsecutive<true, false>(p, count, t0, t1, t2, p, unused, unused, unused);
    for (; p < end; p += 3) {
        p[0] = t0[p[0]];
        p[1] = t1[p[1]];
        p[2] = t2[p[2]];
    }
}

// Applies one 256-entry table per channel (B, G, R); identity tables are skipped.
void applyChannelTables(cv::Mat& image, const ChannelTables& tables)
{
    if (isIdentity(tables))
        return;
    for (int y = 0; y < image.rows; ++y)
        mapRow(image.ptr<uchar>(y), image.cols, tables);
}

// First index from `from` stepping by `step` at which the line and its inner neighbour are both near the average.
int firstQuietLine(const std::vector<double>& sums, double average, double tolerance, int from, int step)
{
    const int n = static_cast<int>(sums.size());
    for (int i = from; i >= 0 && i < n; i += step) {
        const int inner = i + step;
        if (inner < 0 || inner >= n)
            break;
        if (std::fabs(sums[static_cast<size_t>(i)] - average) < tolerance
            && std::fabs(sums[static_cast<size_t>(inner)] - average) < tolerance)
            return i;
    }
    return -1;
}

} // namespace

namespace {

// The sum of each row's bytes into rows[y] and of each byte column (cols · channels of them) into columns[i], of an
// 8-bit picture. The columns are gathered in 16-bit lanes for up to 256 rows at a time and then in 32-bit ones
// (below 2^32 for any picture under 16 million rows).
void byteSums(const cv::Mat& image, uint64_t* rows, uint32_t* columns)
{
    const int bytes = image.cols * image.channels();
    thread_local std::vector<uint16_t> recent;
    recent.assign(static_cast<size_t>(bytes), 0);
    std::fill(columns, columns + bytes, 0u);
    uint16_t* const acc = recent.data();
    const bool wideOn = wide::enabled();
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        uint64_t rowAcc = 0;
        int i = wideOn ? wide::addRowBytes(p, bytes, acc, rowAcc) : 0;
#if OMR_SSE2
        const __m128i zero = _mm_setzero_si128();
        __m128i rowVec = zero;
        for (; i + 16 <= bytes; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            rowVec = _mm_add_epi64(rowVec, _mm_sad_epu8(v, zero));
            __m128i* lo = reinterpret_cast<__m128i*>(acc + i);
            __m128i* hi = reinterpret_cast<__m128i*>(acc + i + 8);
            _mm_storeu_si128(lo, _mm_add_epi16(_mm_loadu_si128(lo), _mm_unpacklo_epi8(v, zero)));
            _mm_storeu_si128(hi, _mm_add_epi16(_mm_loadu_si128(hi), _mm_unpackhi_epi8(v, zero)));
        }
        rowAcc += static_cast<uint64_t>(_mm_cvtsi128_si64(rowVec))
            + static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(rowVec, rowVec)));
#endif
        for (; i < bytes; ++i) {
            rowAcc += p[i];
            acc[i] = static_cast<uint16_t>(acc[i] + p[i]);
        }
        rows[y] = rowAcc;
        if ((y + 1) % 256 == 0 || y + 1 == image.rows) {
            for (int k = 0; k < bytes; ++k) {
                columns[k] += acc[k];
                acc[k] = 0;
            }
        }
    }
}

} // namespace

cv::Rect autoCropRect(const cv::Mat& image, double borderRate)
{
    const cv::Rect whole(0, 0, image.cols, image.rows);
    if (image.rows < 2 || image.cols < 2 || borderRate <= 0)
        return whole;
    // Whole sums of R+G+B: a row's is the sum of its bytes, a column's the sum of its three byte columns.
    thread_local std::vector<uint64_t> rowTotals;
    thread_local std::vector<uint32_t> total;
    rowTotals.resize(static_cast<size_t>(image.rows));
    total.resize(static_cast<size_t>(image.cols) * 3);
    byteSums(image, rowTotals.data(), total.data());
    std::vector<double> rowSums(static_cast<size_t>(image.rows), 0.0);
    std::vector<double> colSums(static_cast<size_t>(image.cols), 0.0);
    for (int y = 0; y < image.rows; ++y)
        rowSums[static_cast<size_t>(y)] = static_cast<double>(rowTotals[static_cast<size_t>(y)]) / 3.0;
    thread_local std::vector<int32_t> colAcc;
    colAcc.resize(static_cast<size_t>(image.cols));
    int32_t* const cols = colAcc.data();
    for (int x = 0; x < image.cols; ++x)
        cols[x] = static_cast<int32_t>(total[size_t(3 * x)] + total[size_t(3 * x + 1)] + total[size_t(3 * x + 2)]);
    for (int x = 0; x < image.cols; ++x)
        colSums[static_cast<size_t>(x)] = static_cast<double>(cols[x]) / 3.0;

    auto average = [](const std::vector<double>& v) {
        double s = 0;
        for (double e : v)
            s += e;
        return s / static_cast<double>(v.size());
    };
    const double rowAvg = average(rowSums);
    const double colAvg = average(colSums);
    const int top = firstQuietLine(rowSums, rowAvg, rowAvg / borderRate, 0, 1);
    const int bottom = firstQuietLine(rowSums, rowAvg, rowAvg / borderRate, image.rows - 1, -1);
    const int left = firstQuietLine(colSums, colAvg, colAvg / borderRate, 0, 1);
    const int right = firstQuietLine(colSums, colAvg, colAvg / borderRate, image.cols - 1, -1);
    if (top < 0 || bottom < 0 || left < 0 || right < 0 || top > bottom || left > right)
        return whole;
    return {left, top, right - left + 1, bottom - top + 1};
}

void autoCrop(cv::Mat& image, double borderRate)
{
    const cv::Rect kept = autoCropRect(image, borderRate);
    if (kept.width != image.cols || kept.height != image.rows)
        image = image(kept).clone();
}

namespace {

// Saturation about the pixel mean, brightness gain and contrast about 170 are one affine map:
// out_c = diag·c + off·(the other two) + shift, from two fixed-point tables (1/1024) per input value: d for the
// channel itself, o for each other one, clamped once. Kept as t = d − o and o, so that the three channels share the
// sum of o; t carries a whole number of 1024ths more, so that the shifted sum indexes the clamping table directly.
struct BrightnessMap
{
    std::array<int, 256> t{};
    std::array<int, 256> o{};
    std::vector<uchar> clamped; // clamped[(t + sum) >> 10]: the byte of (d + the other two o) >> 10
    int low = 0;                // the shift of t, in whole 1024ths
    double diag = 0;            // the affine map: the channel's own weight, each other one's, the shift
    double off = 0;
    double shift = 0;

    BrightnessMap(double brightness, double contrast, double saturation)
    {
        const double s = 1.0 + saturation / 100.0;
        const double gain = 1.0 + brightness / 100.0;
        const double k = 1.0 / std::cos(contrast * std::numbers::pi / 200.0);
        diag = (s + (1.0 - s) / 3.0) * gain * k;
        off = ((1.0 - s) / 3.0) * gain * k;
        shift = 170.0 * (1.0 - k);
        std::array<int, 256> d{};
        for (int v = 0; v < 256; ++v) {
            d[static_cast<size_t>(v)] = static_cast<int>(std::lround((diag * v + shift) * 1024.0)) + 512;
            o[static_cast<size_t>(v)] = static_cast<int>(std::lround(off * v * 1024.0));
        }
        // Every d + o + o lies within these bounds; the table spans their shifted range.
        low = (*std::min_element(d.begin(), d.end()) + 2 * *std::min_element(o.begin(), o.end())) >> 10;
        const int high = (*std::max_element(d.begin(), d.end()) + 2 * *std::max_element(o.begin(), o.end())) >> 10;
        for (size_t v = 0; v < 256; ++v)
            t[v] = d[v] - o[v] - low * 1024;
        clamped.resize(static_cast<size_t>(high - low + 1));
        for (int i = low; i <= high; ++i)
            clamped[static_cast<size_t>(i - low)] = static_cast<uchar>(std::clamp(i, 0, 255));
    }

    // The three new channels of pixel p.
    void apply(const uchar* p, int& b, int& g, int& r) const
    {
        const int sum = o[p[0]] + o[p[1]] + o[p[2]];
        const uchar* c = clamped.data();
        b = c[(t[p[0]] + sum) >> 10];
        g = c[(t[p[1]] + sum) >> 10];
        r = c[(t[p[2]] + sum) >> 10];
    }

    void apply(const uchar* p, uchar* q) const
    {
        int b = 0, g = 0, r = 0;
        apply(p, b, g, r);
        q[0] = static_cast<uchar>(b);
        q[1] = static_cast<uchar>(g);
        q[2] = static_cast<uchar>(r);
    }
};

// The tent of intensity(): the increment for each sum R+G+B (the mean (R+G+B)/3 looked up once per sum), kept
// shifted by the smallest increment so that channel + increment indexes the table of the clamped results.
struct IntensityMap
{
    std::array<int, 766> inc{};
    std::vector<uchar> added; // added[c + inc]: the byte of min(255, c + the increment)
    int least = 0;            // the shift of inc
    int low = 0;
    int mid = 0;
    int high = 0;
    int change = 0;

    IntensityMap(int low_, int high_, int change_) : low(low_), high(high_), change(change_)
    {
        mid = static_cast<int>(std::lround((low + high) / 2.0));
        if (high > low) {
            for (int sum = 0; sum < 766; ++sum) {
                const int m = sum / 3;
                double v = 0;
                if (m > low && m <= mid && mid > low)
                    v = change * double(m - low) / double(mid - low);
                else if (m > mid && m < high)
                    v = change * double(high - m) / double(high - mid);
                inc[static_cast<size_t>(sum)] = static_cast<int>(std::lround(v));
            }
        }
        least = *std::min_element(inc.begin(), inc.end());
        const int most = *std::max_element(inc.begin(), inc.end());
        for (int& i : inc)
            i -= least;
        added.resize(static_cast<size_t>(255 + most - least + 1));
        for (size_t i = 0; i < added.size(); ++i)
            added[i] = static_cast<uchar>(std::min(255, static_cast<int>(i) + least));
    }

    void apply(int b, int g, int r, uchar* q) const
    {
        const int add = inc[static_cast<size_t>(b + g + r)];
        const uchar* a = added.data();
        q[0] = a[b + add];
        q[1] = a[g + add];
        q[2] = a[r + add];
    }

    void apply(uchar* p) const { apply(p[0], p[1], p[2], p); }
};

// The points each line of the maps must meet, and the slope its search starts from: the channel's own term
// and each other channel's by the value, the increments' sizes by the distance from the tent's foot on each
// side (0 at the foot).
struct BrightnessPoints
{
    std::vector<std::pair<int, int>> own, other, rise, fall;
    double ownSlope = 0, otherSlope = 0, riseSlope = 0, fallSlope = 0;
    int sign = 1;

    BrightnessPoints(const BrightnessMap& map, const IntensityMap& tent)
    {
        for (int v = 0; v < 256; ++v) {
            own.emplace_back(v,
                             map.t[static_cast<size_t>(v)] + map.low * 1024 + map.o[static_cast<size_t>(v)]);
            other.emplace_back(v, map.o[static_cast<size_t>(v)]);
        }
        ownSlope = map.diag * 1024.0;
        otherSlope = map.off * 1024.0;
        sign = tent.change < 0 ? -1 : 1;
        for (const bool rising : {true, false}) {
            auto& points = rising ? rise : fall;
            const int span = rising ? tent.mid - tent.low : tent.high - tent.mid;
            points.assign(1, {0, 0});
            for (int m = 0; m < 256; ++m) {
                const bool on = rising ? m > tent.low && m <= tent.mid : m > tent.mid && m < tent.high;
                if (on)
                    points.emplace_back(rising ? m - tent.low : tent.high - m,
                                        sign * (tent.inc[static_cast<size_t>(3 * m)] + tent.least));
            }
            (rising ? riseSlope : fallSlope) = span > 0 ? std::abs(tent.change) / double(span) : 0.0;
        }
    }
};

// The own, other, rise and fall lines by `fit`, or none unless each is met.
template <class Line>
std::optional<std::array<Line, 4>> fitAll(const BrightnessPoints& points,
                                          std::optional<Line> (*fit)(const std::vector<std::pair<int, int>>&,
                                                                     double, int))
{
    const auto own = fit(points.own, points.ownSlope, points.own.front().second);
    const auto other = fit(points.other, points.otherSlope, points.other.front().second);
    const auto rise = fit(points.rise, points.riseSlope, 0);
    const auto fall = fit(points.fall, points.fallSlope, 0);
    if (!own || !other || !rise || !fall)
        return std::nullopt;
    return std::array<Line, 4>{*own, *other, *rise, *fall};
}

// The maps as lines of fixed-point arithmetic, for passes that would otherwise look every value up: each line is
// fitted to its table on every value it is used for, and none is given when one cannot be.
std::optional<wide::BrightnessLines> brightnessLines(const BrightnessPoints& points, const IntensityMap& tent)
{
    const auto fitted = fitAll(points, &lines::fitLine);
    if (!fitted)
        return std::nullopt;
    const auto& [own, other, rise, fall] = *fitted;
    return wide::BrightnessLines{own, other, rise, fall, tent.low, tent.mid, tent.high, points.sign};
}

bool isShort(int64_t v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

int16_t toShort(int64_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff));
}

// A ShortLine's value at x as the 16-bit lanes work it out, each step kept to 16 bits.
int16_t shortValue(const wide::ShortLine& line, int x)
{
    const int32_t product = int32_t(toShort(int64_t(x) + line.shift)) * int32_t(toShort(line.fraction));
    const int16_t rounded = toShort(((product >> 14) + 1) >> 1);
    return toShort(int64_t(toShort(int64_t(x) * line.whole)) + toShort(line.lift) + rounded);
}

// The same in 16-bit lanes (see wide::BrightnessShortLines), or none where a factor, a constant or a sum
// would not fit them.
std::optional<wide::BrightnessShortLines> brightnessShortLines(const BrightnessPoints& points,
                                                               const IntensityMap& tent)
{
    const auto fitted = fitAll(points, &lines::fitShortLine);
    if (!fitted)
        return std::nullopt;
    const wide::ShortLine* own = &(*fitted)[0];
    const wide::ShortLine* other = &(*fitted)[1];
    const wide::ShortLine* rise = &(*fitted)[2];
    const wide::ShortLine* fall = &(*fitted)[3];
    wide::BrightnessShortLines s;
    const int64_t spread = int64_t(own->whole) - other->whole;
    // The constant of the sum, split into 1024ths (the madd's) and the rest, which the 16-bit part carries
    // with the lines' lifts.
    const int64_t constant = int64_t(points.own.front().second) + 2 * int64_t(points.other.front().second);
    const int64_t base = constant >= 0 ? constant / 1024 : -((-constant + 1023) / 1024);
    const int64_t small = int64_t(own->lift) + 2 * int64_t(other->lift) - 1024 * base;
    // The largest sum's size in 1024ths: the packing to 16 bits must not saturate.
    const int64_t largest =
        (std::abs(spread) * 255 + std::abs(int64_t(other->whole)) * 765 + 2048) / 1024 + std::abs(base);
    if (!isShort(spread) || !isShort(other->whole) || !isShort(base) || largest > 32000)
        return std::nullopt;
    for (const wide::ShortLine* side : {rise, fall})
        if (std::abs(int64_t(side->whole)) * 257 > INT16_MAX || !isShort(side->lift))
            return std::nullopt;
    if (std::abs(int64_t(tent.change)) > 30000 || tent.low < -1 || tent.high > 256)
        return std::nullopt;
    // The increment's size is taken as max(0, min(rise(m − low), fall(high − m))): each side's line, rising
    // with its distance from its foot, is at most 0 beyond its foot and above the other side's past the top.
    // Checked on every mean as the lanes compute it.
    for (int m = 0; m < 256; ++m) {
        const int size =
            std::max(0, std::min<int>(shortValue(*rise, m - tent.low), shortValue(*fall, tent.high - m)));
        if (size != points.sign * (tent.inc[static_cast<size_t>(3 * m)] + tent.least))
            return std::nullopt;
    }
    s.spread = static_cast<int32_t>(spread);
    s.otherWhole = other->whole;
    s.base = static_cast<int32_t>(base);
    s.small = static_cast<int16_t>(static_cast<uint16_t>(small & 0xffff));
    s.ownShift = own->shift;
    s.ownFraction = own->fraction;
    s.otherShift = other->shift;
    s.otherFraction = other->fraction;
    s.rise = *rise;
    s.fall = *fall;
    s.low = tent.low;
    s.high = tent.high;
    s.sign = points.sign;
    return s;
}

// The tables and lines of one setting. The cycle runs the pass with one setting, so each thread keeps the
// last.
struct BrightnessSetting
{
    std::array<double, 3> adjust;
    std::array<int, 3> tentKey;
    BrightnessMap map;
    IntensityMap tent;
    std::optional<wide::BrightnessLines> lines;
    std::optional<wide::BrightnessShortLines> shortLines;

    BrightnessSetting(double brightness, double contrast, double saturation, int low, int high, int change)
        : adjust{brightness, contrast, saturation}, tentKey{low, high, change},
          map(brightness, contrast, saturation), tent(low, high, change)
    {
        const BrightnessPoints points(map, tent);
        lines = brightnessLines(points, tent);
        shortLines = brightnessShortLines(points, tent);
    }
};

const BrightnessSetting& brightnessSetting(double brightness, double contrast, double saturation, int low,
                                           int high, int change)
{
    thread_local std::optional<BrightnessSetting> last;
    const std::array<double, 3> adjust{brightness, contrast, saturation};
    const std::array<int, 3> tentKey{low, high, change};
    if (!last || last->adjust != adjust || last->tentKey != tentKey)
        last.emplace(brightness, contrast, saturation, low, high, change);
    return *last;
}

} // namespace

void adjustBrightnessContrastSaturation(cv::Mat& image, double brightness, double contrast, double saturation)
{
    if (image.empty())
        return;
    const BrightnessMap map(brightness, contrast, saturation);
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            map.apply(p, p);
    }
}

void intensity(cv::Mat& image, int low, int high, int change)
{
    if (image.empty() || high <= low)
        return;
    const IntensityMap map(low, high, change);
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            map.apply(p);
    }
}

namespace {

// One pass of brightnessThenIntensity() over `source`, writing whichever of the picture (`target`), the density
// grey of its negative and its bgrGrey() are not null, each of the source's size.
void brightnessThenIntensityInto(const cv::Mat& source, cv::Mat* target, cv::Mat* negativeGrey, cv::Mat* grey,
                                 const BrightnessSetting& setting)
{
    const BrightnessMap& map = setting.map;
    const IntensityMap& tent = setting.tent;
    const bool wideOn = wide::enabled();
    const int cols = source.cols;
    thread_local std::vector<uchar> spare; // the picture's row when only its greys are wanted
    if (!target)
        spare.resize(static_cast<size_t>(cols) * 3);
    for (int y = 0; y < source.rows; ++y) {
        const uchar* p = source.ptr<uchar>(y);
        uchar* q = target ? target->ptr<uchar>(y) : nullptr;
        uchar* n = negativeGrey ? negativeGrey->ptr<uchar>(y) : nullptr;
        uchar* g = grey ? grey->ptr<uchar>(y) : nullptr;
        int done = 0;
        if (wideOn && setting.shortLines) {
            done = wide::brightnessRowShort(p, cols, *setting.shortLines, q, n, g);
            // Without the picture the source is only read: the last sixteen pixels again end the row.
            if (!q && done < cols && cols >= 16)
                done = cols - 16 + wide::brightnessRowShort(p + 3 * (cols - 16), 16, *setting.shortLines, nullptr,
                                                             n ? n + cols - 16 : nullptr, g ? g + cols - 16 : nullptr);
        }
        if (wideOn && setting.lines)
            done += wide::brightnessRow(p + 3 * done, cols - done, *setting.lines, q ? q + 3 * done : nullptr,
                                        n ? n + done : nullptr, g ? g + done : nullptr);
        for (int x = done; x < cols; ++x) {
            const uchar* s = p + 3 * x;
            uchar* t = q ? q + 3 * x : spare.data() + 3 * x;
            int b = 0, gr = 0, r = 0;
            map.apply(s, b, gr, r);
            tent.apply(b, gr, r, t);
            if (n)
                n[x] = negativeDensity(t[0], t[1], t[2]);
            if (g)
                g[x] = wide::bgrGrey(t[0], t[1], t[2]);
        }
    }
}

} // namespace

void brightnessThenIntensity(const cv::Mat& source, cv::Mat& target, double brightness, double contrast,
                             double saturation, int low, int high, int change, cv::Mat* negativeGrey)
{
    target.create(source.size(), CV_8UC3);
    if (negativeGrey)
        negativeGrey->create(source.size(), CV_8UC1);
    if (source.empty())
        return;
    brightnessThenIntensityInto(source, &target, negativeGrey, nullptr,
                                brightnessSetting(brightness, contrast, saturation, low, high, change));
}

void brightnessThenIntensityGrey(const cv::Mat& source, cv::Mat& grey, double brightness, double contrast,
                                 double saturation, int low, int high, int change, cv::Mat* negativeGrey)
{
    grey.create(source.size(), CV_8UC1);
    if (negativeGrey)
        negativeGrey->create(source.size(), CV_8UC1);
    if (source.empty())
        return;
    brightnessThenIntensityInto(source, nullptr, negativeGrey, &grey,
                                brightnessSetting(brightness, contrast, saturation, low, high, change));
}

void cannyEdges(const cv::Mat& grey, cv::Mat& edges, int low, int high)
{
    if (!wide::cannyEdges(grey, edges, low, high))
        cv::Canny(grey, edges, low, high);
}

cv::Mat edgeMap(const cv::Mat& image)
{
    cv::Mat edges;
    if (wide::edgeMap(image, edges, 60, 150))
        return edges;
    cv::Mat grey;
    if (image.channels() == 3)
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    else
        grey = image;
    cv::Mat blurred; // not in place: a grey picture is the caller's
    cv::GaussianBlur(grey, blurred, cv::Size(3, 3), 0.8);
    cannyEdges(blurred, edges, 60, 150);
    return edges;
}

namespace {

struct HoughBest
{
    int votes = 0;
    double angle = 0;
};

// Tiles of edge points: each tile's count and the box its points span, and the box of all points. A tile's points
// fall into the rho bins between those of two corners of its box, which bounds every bin's votes without counting
// them.
struct TileList
{
    std::vector<float> left, right, top, bottom;
    std::vector<int> count;
    float minX = 0, maxX = 0, minY = 0, maxY = 0; // the box of all points
};

// The edge points gathered in square tiles of 8 pixels (`list`) and of 16 (`loose`, whose bounds are looser and
// cost half as much). The points are added row by row, top to bottom, into a grid of all tiles (a tile's first
// point gives its top, its latest its bottom); finish() lists the tiles that hold points.
struct EdgeTiles
{
    static constexpr int kSize = 8;
    TileList list;
    TileList loose;

    void start(int cols, int rows)
    {
        across = (cols + kSize - 1) / kSize;
        const int down = (rows + kSize - 1) / kSize;
        reset(grid, used, static_cast<size_t>(across) * static_cast<size_t>(down));
        reset(looseGrid, looseUsed, static_cast<size_t>((across + 1) / 2) * static_cast<size_t>((down + 1) / 2));
    }

    void startRow(int y) { rowOffset = (y / kSize) * across; }

    // `n` points of the current row y whose x lie in [from, to], all in the tile of column `from`.
    void add(int from, int to, int y, int n)
    {
        const int at = rowOffset + from / kSize;
        Cell& c = grid[static_cast<size_t>(at)];
        if (c.count == 0) {
            c = {from, to, y, y, n};
            used.push_back(at);
            return;
        }
        c.left = std::min(c.left, from);
        c.right = std::max(c.right, to);
        c.bottom = y;
        c.count += n;
    }

    // The points of row y marked by the bits of `bits` (bit j: column x + j), x a multiple of the tile's size.
    void addByte(int x, int y, unsigned bits)
    {
        if (bits)
            add(x + std::countr_zero(bits), x + 31 - std::countl_zero(bits), y, std::popcount(bits));
    }

    void finish()
    {
        const int looseAcross = (across + 1) / 2;
        for (const int u : used) {
            const Cell& c = grid[static_cast<size_t>(u)];
            const int at = (u / across / 2) * looseAcross + (u % across) / 2;
            Cell& l = looseGrid[static_cast<size_t>(at)];
            if (l.count == 0) {
                l = c;
                looseUsed.push_back(at);
                continue;
            }
            l.left = std::min(l.left, c.left);
            l.right = std::max(l.right, c.right);
            l.top = std::min(l.top, c.top);
            l.bottom = std::max(l.bottom, c.bottom);
            l.count += c.count;
        }
        listed(grid, used, list);
        listed(looseGrid, looseUsed, loose);
    }

private:
    struct Cell
    {
        int left = 0, right = 0, top = 0, bottom = 0, count = 0;
    };
    std::vector<Cell> grid;
    std::vector<int> used; // the grid's tiles with points, in the order of their first points
    std::vector<Cell> looseGrid;
    std::vector<int> looseUsed;
    int across = 0;
    int rowOffset = 0;

    static void reset(std::vector<Cell>& cells, std::vector<int>& taken, size_t size)
    {
        if (cells.size() != size)
            cells.assign(size, Cell{});
        else
            for (const int u : taken)
                cells[static_cast<size_t>(u)].count = 0;
        taken.clear();
    }

    static void listed(const std::vector<Cell>& cells, const std::vector<int>& taken, TileList& out)
    {
        const size_t n = taken.size();
        out.left.resize(n);
        out.right.resize(n);
        out.top.resize(n);
        out.bottom.resize(n);
        out.count.resize(n);
        int lx = INT_MAX, hx = INT_MIN, ly = INT_MAX, hy = INT_MIN;
        for (size_t t = 0; t < n; ++t) {
            const Cell& c = cells[static_cast<size_t>(taken[t])];
            out.left[t] = static_cast<float>(c.left);
            out.right[t] = static_cast<float>(c.right);
            out.top[t] = static_cast<float>(c.top);
            out.bottom[t] = static_cast<float>(c.bottom);
            out.count[t] = c.count;
            lx = std::min(lx, c.left);
            hx = std::max(hx, c.right);
            ly = std::min(ly, c.top);
            hy = std::max(hy, c.bottom);
        }
        if (n > 0) {
            out.minX = static_cast<float>(lx);
            out.maxX = static_cast<float>(hx);
            out.minY = static_cast<float>(ly);
            out.maxY = static_cast<float>(hy);
        }
    }
};

// The rho bin of point (x, y), as every pass computes it: rho = y·cos − x·sin in single precision, shifted positive
// so that truncation rounds to the nearest bin.
inline int houghBin(float x, float y, float c, float s, float shift)
{
    return static_cast<int>(y * c - x * s + shift);
}

// houghBin() of n points, eight or four at a time where the processor allows.
void houghBins(const float* xs, const float* ys, int n, float c, float s, float shift, int* bins, bool useWide)
{
    int i = 0;
    if (useWide) {
        wide::houghBins(xs, ys, n, c, s, shift, bins);
        i = n;
    }
#if OMR_UNIVERSAL
    // The same single-precision products, difference and sum as the scalar expression, truncated alike.
    const cv::v_float32x4 vc = cv::v_setall_f32(c), vs = cv::v_setall_f32(s), vshift = cv::v_setall_f32(shift);
    for (; i + 4 <= n; i += 4)
        cv::v_store(bins + i, cv::v_trunc((cv::v_load(ys + i) * vc - cv::v_load(xs + i) * vs) + vshift));
#endif
    for (; i < n; ++i)
        bins[i] = houghBin(xs[i], ys[i], c, s, shift);
}

// The largest number of votes any bin can get at one angle: each tile's count added over the bins between its
// lowest and highest (the bin is monotonic in x and in y, so those lie at corners of the tile's box).
int largestBinBound(const TileList& tiles, float c, float s, float shift, int bins, bool useWide)
{
    const int n = static_cast<int>(tiles.count.size());
    thread_local std::vector<int> change;
    thread_local std::vector<int> lows;
    thread_local std::vector<int> highs;
    change.resize(static_cast<size_t>(bins) + 2);
    lows.resize(tiles.count.size());
    highs.resize(tiles.count.size());
    const bool right = s >= 0, down = c < 0; // the corner with the lowest bin
    houghBins((right ? tiles.right : tiles.left).data(), (down ? tiles.bottom : tiles.top).data(), n, c, s, shift,
              lows.data(), useWide);
    houghBins((right ? tiles.left : tiles.right).data(), (down ? tiles.top : tiles.bottom).data(), n, c, s, shift,
              highs.data(), useWide);
    // Every tile's bins lie between those of the corners of all points' box: only those changes are cleared.
    const int from = houghBin(right ? tiles.maxX : tiles.minX, down ? tiles.maxY : tiles.minY, c, s, shift);
    const int to = houghBin(right ? tiles.minX : tiles.maxX, down ? tiles.minY : tiles.maxY, c, s, shift);
    int* const d = change.data();
    std::fill(d + from, d + to + 2, 0);
    const int* const k = tiles.count.data();
    for (int t = 0; t < n; ++t) {
        d[lows[static_cast<size_t>(t)]] += k[t];
        d[highs[static_cast<size_t>(t)] + 1] -= k[t];
    }
    int running = 0, largest = 0;
    for (int b = from; b <= to; ++b) {
        running += d[b];
        largest = std::max(largest, running);
    }
    return largest;
}

// Votes of the edge points for lines at angles first + a·step (a = 0 .. count−1), rho bins of binWidth pixels; the
// angle whose largest bin has the most votes wins, the first of equal ones, as an ascending scan with a strict ">"
// finds it. Each angle's largest bin is bounded from the tiles first; the angles are then counted from the highest
// bound down, and those whose bound cannot beat (or, before the best so far, equal) the best count are skipped.
// With `loose` the first bounds are its tiles', and an angle that they do not skip is bounded from `tiles` before
// it is counted. The bins are counted in four interleaved sets (points on one line fall into the same bin one after
// the other, and one set would wait on each increment) and added up at the end.
HoughBest houghScan(const std::vector<float>& xs, const std::vector<float>& ys, const TileList& tiles,
                    const TileList* loose, int diag, double first, double step, int count, float binWidth)
{
    constexpr int kSets = 4;
    const int bins = static_cast<int>(std::ceil(2.0f * static_cast<float>(diag) / binWidth)) + 2;
    const size_t stride = (static_cast<size_t>(bins) + 3) & ~size_t(3);
    thread_local std::vector<int> acc;
    thread_local std::vector<int> idx;
    acc.resize(stride * kSets);
    idx.resize(xs.size());
    const int n = static_cast<int>(xs.size());
    const float* px = xs.data();
    const float* py = ys.data();
    int* bin = idx.data();
    const bool useWide = wide::enabled();
    struct Angle
    {
        float c, s;
        int bound;
    };
    thread_local std::vector<Angle> angles;
    thread_local std::vector<int> order;
    angles.resize(static_cast<size_t>(count));
    order.resize(static_cast<size_t>(count));
    const float shift = static_cast<float>(diag) / binWidth + 0.5f;
    for (int a = 0; a < count; ++a) {
        const double theta = (first + a * step) * std::numbers::pi / 180.0;
        Angle& g = angles[static_cast<size_t>(a)];
        g.c = static_cast<float>(std::cos(theta)) / binWidth;
        g.s = static_cast<float>(std::sin(theta)) / binWidth;
        g.bound = largestBinBound(loose ? *loose : tiles, g.c, g.s, shift, bins, useWide);
        order[static_cast<size_t>(a)] = a;
    }
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        return angles[static_cast<size_t>(l)].bound > angles[static_cast<size_t>(r)].bound;
    });
    int bestVotes = 0;
    int bestAngle = -1;
    for (const int a : order) {
        const Angle& g = angles[static_cast<size_t>(a)];
        if (g.bound < bestVotes)
            break; // the bounds only fall from here on
        if (g.bound == bestVotes && a > bestAngle)
            continue; // at most a tie, which the earlier angle wins
        if (loose) {
            const int bound = largestBinBound(tiles, g.c, g.s, shift, bins, useWide);
            if (bound < bestVotes || (bound == bestVotes && a > bestAngle))
                continue;
        }
        houghBins(px, py, n, g.c, g.s, shift, bin, useWide);
        std::fill(acc.begin(), acc.end(), 0);
        int* const a0 = acc.data();
        int* const a1 = a0 + stride;
        int* const a2 = a1 + stride;
        int* const a3 = a2 + stride;
        int i = 0;
        for (; i + kSets <= n; i += kSets) {
            ++a0[bin[i]];
            ++a1[bin[i + 1]];
            ++a2[bin[i + 2]];
            ++a3[bin[i + 3]];
        }
        for (; i < n; ++i)
            ++a0[bin[i]];
        int largest = 0;
        if (useWide)
            largest = wide::largestBin(a0, a1, a2, a3, stride);
        else
            for (size_t r = 0; r < stride; ++r)
                largest = std::max(largest, a0[r] + a1[r] + a2[r] + a3[r]);
        if (largest > bestVotes || (largest == bestVotes && a < bestAngle)) {
            bestVotes = largest;
            bestAngle = a;
        }
    }
    HoughBest best;
    if (bestAngle >= 0) {
        best.votes = bestVotes;
        best.angle = first + bestAngle * step;
    }
    return best;
}

} // namespace

double strongestLineAngle(const cv::Mat& edges, double range, double precision, bool coarseToFine)
{
    if (edges.empty() || precision <= 0 || range < 0)
        return 0.0;
    thread_local std::vector<float> xs; // kept between frames
    thread_local std::vector<float> ys;
    xs.clear();
    ys.clear();
    thread_local EdgeTiles tiles; // built in the same scan
    tiles.start(edges.cols, edges.rows);
    for (int y = 0; y < edges.rows; ++y) {
        const uchar* p = edges.ptr<uchar>(y);
        tiles.startRow(y);
        auto take = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                if (p[x]) {
                    xs.push_back(static_cast<float>(x));
                    ys.push_back(static_cast<float>(y));
                    tiles.add(x, x, y, 1);
                }
        };
        int x = 0;
#if OMR_UNIVERSAL
        // Edge pixels are sparse: blocks of sixteen without one are passed over, and in the others only the set
        // bits of the block's mask are visited, in ascending order; each half of the mask is one tile's.
        static_assert(EdgeTiles::kSize == 8);
        const cv::v_uint8x16 none = cv::v_setzero_u8();
        for (; x + 16 <= edges.cols; x += 16) {
            const unsigned mask = static_cast<unsigned>(cv::v_signmask(cv::v_load(p + x) != none));
            if (!mask)
                continue;
            for (unsigned bits = mask; bits; bits &= bits - 1) {
                xs.push_back(static_cast<float>(x + std::countr_zero(bits)));
                ys.push_back(static_cast<float>(y));
            }
            tiles.addByte(x, y, mask & 0xffu);
            tiles.addByte(x + 8, y, mask >> 8);
        }
#endif
        take(x, edges.cols);
    }
    if (xs.empty())
        return 0.0; // nothing to level: a blank frame must not be rotated
    tiles.finish();
    const int diag = static_cast<int>(std::ceil(std::hypot(edges.cols, edges.rows))) + 1;
    const double low = -range / 2.0;
    const int steps = static_cast<int>(std::lround(range / precision));
    double angle = 0;
    const double coarseStep = 5 * precision;
    if (!coarseToFine || steps < 40) {
        angle = houghScan(xs, ys, tiles.list, nullptr, diag, low, precision, steps + 1, 1.0f).angle;
    } else {
        // Coarse pass with wider bins (a line between two coarse angles still gathers its votes), then the exact
        // grid within two coarse steps of the winner.
        const int coarseCount = static_cast<int>(std::floor(range / coarseStep + 1e-9)) + 1;
        // The 16-pixel tiles skip most coarse angles at half the cost; around the fine grid's winner they skip none.
        const double coarse =
            houghScan(xs, ys, tiles.list, &tiles.loose, diag, low, coarseStep, coarseCount, 2.0f).angle;
        const int from = std::max(0, static_cast<int>(std::lround((coarse - low) / precision)) - 10);
        const int to = std::min(steps, from + 20);
        angle = houghScan(xs, ys, tiles.list, nullptr, diag, low + from * precision, precision, to - from + 1, 1.0f)
                    .angle;
    }
    // The grid is −range/2 + a·precision; give it back without accumulated float noise.
    return std::round(angle / precision) * precision;
}

void areaResize(const cv::Mat& source, cv::Mat& target, cv::Size size)
{
    if (!wide::areaResize(source, target, size))
        cv::resize(source, target, size, 0, 0, cv::INTER_AREA);
}

double detectSkew(const cv::Mat& image, int resampleWidth, double range, double precision, bool edgeDetect)
{
    if (image.empty())
        return 0.0;
    cv::Mat copy = image;
    if (resampleWidth > 0 && image.cols > 0) {
        const int h = std::max(1, static_cast<int>(std::lround(double(image.rows) * resampleWidth / image.cols)));
        thread_local cv::Mat reduced; // kept between frames
        areaResize(image, reduced, cv::Size(resampleWidth, h));
        copy = reduced;
    }
    // A colour picture kept at full size is reduced to edges in any case; after resampling only on request.
    cv::Mat edges;
    if (resampleWidth <= 0 || edgeDetect) {
        edges = edgeMap(copy);
    } else {
        cv::Mat grey = copy;
        if (copy.channels() == 3)
            cv::cvtColor(copy, grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, edges, 127, 255, cv::THRESH_BINARY_INV);
    }
    return strongestLineAngle(edges, range, precision, true);
}

namespace {

// Nearest-neighbour inverse map of a rotation onto the enlarged canvas, stepped along each canvas row in 16.16
// fixed point: canvas (x, y) samples source (sx >> 16, sy >> 16) with sx = rowX(y) + x·stepX, sy = rowY(y) + x·stepY.
struct RotationMap
{
    int width = 0;
    int height = 0;
    double b = 0, c = 0, e = 0, f = 0;
    int64_t stepX = 0;
    int64_t stepY = 0;

    static constexpr double kOne = 65536.0;
    // +0.5 so that the shift rounds to the nearest source pixel
    int64_t rowX(int y) const { return std::llround((b * y + c) * kOne) + 32768; }
    int64_t rowY(int y) const { return std::llround((e * y + f) * kOne) + 32768; }
};

RotationMap rotationMap(cv::Size source, double angle)
{
    RotationMap map;
    if (angle == 0.0) {
        // The identity: every canvas pixel samples itself.
        map.width = source.width;
        map.height = source.height;
        map.e = 1;
        map.stepX = 65536;
        return map;
    }
    const cv::Point2f centre(static_cast<float>(source.width) / 2.0f, static_cast<float>(source.height) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    const double cosA = std::fabs(m.at<double>(0, 0));
    const double sinA = std::fabs(m.at<double>(0, 1));
    map.width = static_cast<int>(std::lround(source.height * sinA + source.width * cosA));
    map.height = static_cast<int>(std::lround(source.height * cosA + source.width * sinA));
    m.at<double>(0, 2) += (map.width - source.width) / 2.0;
    m.at<double>(1, 2) += (map.height - source.height) / 2.0;
    cv::Mat inv;
    cv::invertAffineTransform(m, inv);
    map.b = inv.at<double>(0, 1);
    map.c = inv.at<double>(0, 2);
    map.e = inv.at<double>(1, 1);
    map.f = inv.at<double>(1, 2);
    map.stepX = std::llround(inv.at<double>(0, 0) * RotationMap::kOne);
    map.stepY = std::llround(inv.at<double>(1, 0) * RotationMap::kOne);
    return map;
}

cv::Vec3b backgroundPixel(const cv::Scalar& background)
{
    return {cv::saturate_cast<uchar>(background[0]), cv::saturate_cast<uchar>(background[1]),
            cv::saturate_cast<uchar>(background[2])};
}

// floor(a / b) and ceil(a / b) for b > 0.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

// Narrows [lo, hi] to the x with 0 <= (start + x·step) >> 16 < limit.
void narrowToInside(int64_t start, int64_t step, int limit, int64_t& lo, int64_t& hi)
{
    const int64_t last = (int64_t(limit) << 16) - 1; // the largest fixed-point value still inside
    if (step == 0) {
        if (start < 0 || start > last)
            hi = lo - 1;
    } else if (step > 0) {
        lo = std::max(lo, ceilDiv(-start, step));
        hi = std::min(hi, floorDiv(last - start, step));
    } else {
        lo = std::max(lo, ceilDiv(start - last, -step));
        hi = std::min(hi, floorDiv(start, -step));
    }
}

// The canvas columns [from, to) of row y whose source pixel lies inside a picture of `source` size. The source
// position moves linearly along the row, so they are one run, solved from the four edges; the pixels outside it
// are uncovered corners. No covered pixel gives from = to = the canvas width.
void coveredRun(const RotationMap& map, int y, cv::Size source, int& from, int& to)
{
    int64_t lo = 0;
    int64_t hi = map.width - 1;
    narrowToInside(map.rowX(y), map.stepX, source.width, lo, hi);
    narrowToInside(map.rowY(y), map.stepY, source.height, lo, hi);
    if (lo > hi) {
        from = to = map.width;
        return;
    }
    from = static_cast<int>(lo);
    to = static_cast<int>(hi) + 1;
}

// How many of the next `left` samples from the fixed-point row position sy (inside the picture), stepping by stepY,
// stay in source row sy >> 16; at least one.
int sameRowRun(int64_t sy, int64_t stepY, int left)
{
    // The distances stay below 2^17 (a step is at most one pixel, 65536), so the division is a 32-bit one.
    const uint32_t within = static_cast<uint32_t>(sy & 0xffff);
    uint32_t n = static_cast<uint32_t>(left);
    if (stepY > 0)
        n = (0x10000u - within + static_cast<uint32_t>(stepY) - 1) / static_cast<uint32_t>(stepY);
    else if (stepY < 0)
        n = within / static_cast<uint32_t>(-stepY) + 1;
    return static_cast<int>(std::min(n, static_cast<uint32_t>(left)));
}

} // namespace

void rotate(cv::Mat& image, double angle, const cv::Scalar& background)
{
    if (angle == 0.0 || image.empty())
        return;
    const RotationMap map = rotationMap(image.size(), angle);
    const cv::Vec3b bg = backgroundPixel(background);
    cv::Mat out(map.height, map.width, CV_8UC3);
    const int srcW = image.cols;
    const int srcH = image.rows;
    for (int y = 0; y < map.height; ++y) {
        int64_t sx = map.rowX(y);
        int64_t sy = map.rowY(y);
        cv::Vec3b* row = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < map.width; ++x, sx += map.stepX, sy += map.stepY) {
            const int ix = static_cast<int>(sx >> 16);
            const int iy = static_cast<int>(sy >> 16);
            row[x] = (ix >= 0 && iy >= 0 && ix < srcW && iy < srcH) ? image.at<cv::Vec3b>(iy, ix) : bg;
        }
    }
    image = out;
}

cv::Mat rotatedBox(const cv::Mat& image, const ChannelTables& tables, double angle, int x1, int y1, int x2, int y2,
                   cv::Scalar& means, const cv::Scalar& background)
{
    means = cv::Scalar();
    if (image.empty())
        return {};
    const RotationMap map = rotationMap(image.size(), angle);
    const cv::Rect wanted(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    const cv::Rect kept = wanted & cv::Rect(0, 0, map.width, map.height);
    cv::Mat out;
    if (kept.width > 0 && kept.height > 0)
        out.create(kept.height, kept.width, CV_8UC3);
    const cv::Vec3b bg = backgroundPixel(background);
    const uchar* t0 = tables[0].data();
    const uchar* t1 = tables[1].data();
    const uchar* t2 = tables[2].data();
    uint64_t sumB = 0, sumG = 0, sumR = 0;
    for (int y = 0; y < map.height; ++y) {
        int from = 0, to = 0;
        coveredRun(map, y, image.size(), from, to);
        const int uncovered = map.width - (to - from);
        uint32_t rowB = uint32_t(uncovered) * bg[0], rowG = uint32_t(uncovered) * bg[1], rowR = uint32_t(uncovered) * bg[2];
        // Covered pixels of the row: summed only, or, inside the box, summed and written.
        // The sums and tables are held in locals: the byte stores could otherwise alias them, and each would be
        // read again after every store.
        auto mapped = [&]<bool kWrite>(int start, int end, uchar* q) {
            const uchar* const b0 = t0;
            const uchar* const b1 = t1;
            const uchar* const b2 = t2;
            const int64_t stepX = map.stepX;
            const int64_t stepY = map.stepY;
            int64_t sx = map.rowX(y) + start * stepX;
            int64_t sy = map.rowY(y) + start * stepY;
            uint32_t runB = 0, runG = 0, runR = 0;
            for (int x = start; x < end;) {
                const int n = sameRowRun(sy, stepY, end - x);
                const uchar* const source = image.ptr<uchar>(static_cast<int>(sy >> 16));
                // A piece that moves one pixel a step (see rotatedDensityOfGrey) reads consecutive pixels.
                const int64_t first = sx >> 16;
                const bool consecutive = ((sx + (n - 1) * stepX) >> 16) - first == n - 1;
                const uchar* p = source + 3 * first;
                int k = 0;
                if (consecutive) {
                    k = mapConsecutive<kWrite>(p, n, b0, b1, b2, q, runB, runG, runR);
                    sx += k * stepX;
                    p += 3 * k;
                    if constexpr (kWrite)
                        q += 3 * k;
                }
                for (; k < n; ++k, sx += stepX, p += 3) {
                    if (!consecutive)
                        p = source + 3 * static_cast<ptrdiff_t>(sx >> 16);
                    const uchar b = b0[p[0]];
                    const uchar g = b1[p[1]];
                    const uchar r = b2[p[2]];
                    runB += b;
                    runG += g;
                    runR += r;
                    if constexpr (kWrite) {
                        q[0] = b;
                        q[1] = g;
                        q[2] = r;
                        q += 3;
                    }
                }
                sy += n * stepY;
                x += n;
            }
            rowB += runB;
            rowG += runG;
            rowR += runR;
        };
        const bool boxRow = !out.empty() && y >= kept.y && y < kept.y + kept.height;
        if (!boxRow) {
            mapped.template operator()<false>(from, to, nullptr);
        } else {
            const int boxEnd = kept.x + kept.width;
            const int inFrom = std::clamp(from, kept.x, boxEnd); // the box's covered columns [inFrom, inTo)
            const int inTo = std::clamp(to, inFrom, boxEnd);
            uchar* dst = out.ptr<uchar>(y - kept.y);
            // The box's uncovered pixels take the background.
            for (int x = kept.x; x < boxEnd; ++x) {
                if (x == inFrom)
                    x = inTo;
                if (x >= boxEnd)
                    break;
                uchar* q = dst + 3 * (x - kept.x);
                q[0] = bg[0];
                q[1] = bg[1];
                q[2] = bg[2];
            }
            mapped.template operator()<false>(from, std::min(to, inFrom), nullptr);
            mapped.template operator()<true>(inFrom, inTo, dst + 3 * (inFrom - kept.x));
            mapped.template operator()<false>(std::max(from, inTo), to, nullptr);
        }
        sumB += rowB;
        sumG += rowG;
        sumR += rowR;
    }
    // As cv::mean gives them.
    const double scale = 1.0 / (static_cast<double>(map.width) * static_cast<double>(map.height));
    means = cv::Scalar(static_cast<double>(sumB) * scale, static_cast<double>(sumG) * scale,
                       static_cast<double>(sumR) * scale);
    return out;
}

void negative(cv::Mat& image)
{
    if (!image.empty())
        cv::bitwise_not(image, image);
}

namespace {

// entry := trunc(entry / largest · norm); an all-zero array stays zero.
std::vector<int> scaledDensity(const std::vector<int64_t>& sums, int norm)
{
    std::vector<int> out(sums.size(), 0);
    const int64_t largest = sums.empty() ? 0 : *std::max_element(sums.begin(), sums.end());
    if (largest <= 0)
        return out;
    for (size_t i = 0; i < sums.size(); ++i)
        out[i] = static_cast<int>(static_cast<double>(sums[i]) / static_cast<double>(largest) * norm);
    return out;
}

int densityGrey(int b, int g, int r)
{
    return (21 * r + 71 * g + 8 * b) / 100;
}

// Adds the n bytes from s to columns[0..n) and gives their sum.
int64_t addBytes(const uchar* s, int n, int32_t* columns)
{
    int i = 0;
    int64_t sum = 0;
#if OMR_SSE2
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        total = _mm_add_epi64(total, _mm_sad_epu8(v, zero));
        const __m128i low = _mm_unpacklo_epi8(v, zero);
        const __m128i high = _mm_unpackhi_epi8(v, zero);
        const __m128i words[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                                  _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
        for (int k = 0; k < 4; ++k) {
            __m128i* c = reinterpret_cast<__m128i*>(columns + i + 4 * k);
            _mm_storeu_si128(c, _mm_add_epi32(_mm_loadu_si128(c), words[k]));
        }
    }
    sum = static_cast<int64_t>(_mm_cvtsi128_si64(total)) + static_cast<int64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
#endif
    for (; i < n; ++i) {
        sum += s[i];
        columns[i] += s[i];
    }
    return sum;
}

} // namespace

void densityHistograms(const cv::Mat& image, std::vector<int>& vertical, std::vector<int>& horizontal,
                       int verticalNorm, int horizontalNorm)
{
    std::vector<int64_t> rows(static_cast<size_t>(image.rows), 0);
    std::vector<int64_t> cols(static_cast<size_t>(image.cols), 0);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        int64_t acc = 0;
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int grey = densityGrey(p[0], p[1], p[2]);
            acc += grey;
            cols[static_cast<size_t>(x)] += grey;
        }
        rows[static_cast<size_t>(y)] = acc;
    }
    vertical = scaledDensity(rows, verticalNorm);
    horizontal = scaledDensity(cols, horizontalNorm);
}

void negativeDensityGrey(const cv::Mat& image, cv::Mat& grey)
{
    grey.create(image.size(), CV_8UC1);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        uchar* n = grey.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            n[x] = negativeDensity(p[0], p[1], p[2]);
    }
}

void rotatedNegativeDensity(const cv::Mat& image, double angle, std::vector<int>& vertical,
                            std::vector<int>& horizontal, int verticalNorm, int horizontalNorm,
                            const cv::Scalar& background)
{
    cv::Mat grey;
    negativeDensityGrey(image, grey);
    rotatedDensityOfGrey(grey, angle, vertical, horizontal, verticalNorm, horizontalNorm, background);
}

void rotatedDensityOfGrey(const cv::Mat& grey, double angle, std::vector<int>& vertical, std::vector<int>& horizontal,
                          int verticalNorm, int horizontalNorm, const cv::Scalar& background)
{
    if (grey.empty()) {
        vertical.clear();
        horizontal.clear();
        return;
    }
    thread_local std::vector<int64_t> rows;
    thread_local std::vector<int64_t> cols;
    if (angle == 0.0 && grey.channels() == 1) {
        // Not turned: every pixel covered, each row and column of the grey summed as it is.
        thread_local std::vector<uint64_t> rowTotals;
        thread_local std::vector<uint32_t> colTotals;
        rowTotals.resize(static_cast<size_t>(grey.rows));
        colTotals.resize(static_cast<size_t>(grey.cols));
        byteSums(grey, rowTotals.data(), colTotals.data());
        rows.assign(rowTotals.begin(), rowTotals.end());
        cols.assign(colTotals.begin(), colTotals.end());
        vertical = scaledDensity(rows, verticalNorm);
        horizontal = scaledDensity(cols, horizontalNorm);
        return;
    }
    const RotationMap map = rotationMap(grey.size(), angle);
    const cv::Vec3b bg = backgroundPixel(background);
    const int uncovered = negativeDensity(bg[0], bg[1], bg[2]);
    rows.assign(static_cast<size_t>(map.height), 0);
    cols.assign(static_cast<size_t>(map.width), 0);
    const uchar* const data = grey.data;
    const size_t step = grey.step;
    // The covered values of the columns are summed in 32 bits: below 2^31 for any canvas under 8 million rows.
    const bool narrow = map.height < (1 << 23);
    thread_local std::vector<int32_t> covered;
    if (narrow)
        covered.assign(static_cast<size_t>(map.width), 0);
    for (int y = 0; y < map.height; ++y) {
        int from = 0, to = 0;
        coveredRun(map, y, grey.size(), from, to);
        int64_t acc = 0;
        for (int x = 0; x < from; ++x)
            cols[static_cast<size_t>(x)] += uncovered;
        for (int x = to; x < map.width; ++x)
            cols[static_cast<size_t>(x)] += uncovered;
        acc += int64_t(uncovered) * (map.width - (to - from));
        int64_t sx = map.rowX(y) + from * map.stepX;
        int64_t sy = map.rowY(y) + from * map.stepY;
        for (int x = from; x < to;) {
            const int n = sameRowRun(sy, map.stepY, to - x);
            const uchar* const source = data + static_cast<size_t>(sy >> 16) * step;
            const int64_t first = sx >> 16;
            if (narrow && ((sx + (n - 1) * map.stepX) >> 16) - first == n - 1) {
                // Each step moves at most one pixel, so n − 1 pixels from the first to the last means one each:
                // the piece reads consecutive values.
                acc += addBytes(source + first, n, covered.data() + x);
                sx += n * map.stepX;
                x += n;
            } else if (narrow) {
                for (const int runEnd = x + n; x < runEnd; ++x, sx += map.stepX) {
                    const int g = source[sx >> 16];
                    acc += g;
                    covered[static_cast<size_t>(x)] += g;
                }
            } else {
                for (const int runEnd = x + n; x < runEnd; ++x, sx += map.stepX) {
                    const int g = source[sx >> 16];
                    acc += g;
                    cols[static_cast<size_t>(x)] += g;
                }
            }
            sy += n * map.stepY;
        }
        rows[static_cast<size_t>(y)] = acc;
    }
    if (narrow)
        for (size_t x = 0; x < cols.size(); ++x)
            cols[x] += covered[x];
    vertical = scaledDensity(rows, verticalNorm);
    horizontal = scaledDensity(cols, horizontalNorm);
}

void crop(cv::Mat& image, int x1, int y1, int x2, int y2)
{
    const cv::Rect wanted(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    const cv::Rect kept = wanted & cv::Rect(0, 0, image.cols, image.rows);
    if (kept.width <= 0 || kept.height <= 0) {
        image = cv::Mat();
        return;
    }
    image = image(kept).clone();
}

void adjustGainOffset(cv::Mat& image)
{
    adjustGainOffsetThenWhiteBalance(image, 1, 0);
}

namespace {

using Tables = ChannelTables;

Tables identityTables()
{
    Tables t{};
    for (auto& c : t)
        for (int v = 0; v < 256; ++v)
            c[static_cast<size_t>(v)] = static_cast<uchar>(v);
    return t;
}

// next ∘ current
Tables compose(const Tables& current, const Tables& next)
{
    Tables out{};
    for (size_t c = 0; c < 3; ++c)
        for (size_t v = 0; v < 256; ++v)
            out[c][v] = next[c][current[c][v]];
    return out;
}

// Sums of the near-white pixels of one row given as three planes. Near white in HSL terms: lightness
// (mx+mn)/510 > 0.7 and saturation (mx−mn)/(510−mx−mn) < 0.3, i.e. mx+mn > 357 and 13·mx − 7·mn < 1530 (or a
// grey, whose saturation is 0).
using WhiteSums = wide::NearWhite;

void addNearWhite(const uchar* bs, const uchar* gs, const uchar* rs, int n, WhiteSums& sums)
{
    int x = 0;
#if OMR_SSE2
    // Lightness in bytes: mx + mn > 357 exactly when mx − 102 (saturating at 0) > 255 − mn, compared as signed bytes
    // after flipping the top bit. Saturation in 16-bit lanes: 13·mx and 7·mn + 1530 stay below 3316, so the plain
    // (wrapping) products and a signed comparison are exact, and the lane masks pack to byte masks with signed
    // saturation. The sums of the taken bytes, and their count, come from sums of absolute differences against zero.
    const __m128i lightOffset = _mm_set1_epi8(102);
    const __m128i topBit = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i saturationLimit = _mm_set1_epi16(1530);
    const __m128i thirteen = _mm_set1_epi16(13);
    const __m128i seven = _mm_set1_epi16(7);
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i accB = zero, accG = zero, accR = zero, accN = zero;
    for (; x + 16 <= n; x += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bs + x));
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gs + x));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rs + x));
        const __m128i mx = _mm_max_epu8(b, _mm_max_epu8(g, r));
        const __m128i mn = _mm_min_epu8(b, _mm_min_epu8(g, r));
        // (mx − 102) > (255 − mn) unsigned, i.e. flipped: (mx − 102) ^ 0x80 > (255 − mn) ^ 0x80 = mn ^ 0x7f
        const __m128i light = _mm_cmpgt_epi8(_mm_xor_si128(_mm_subs_epu8(mx, lightOffset), topBit),
                                             _mm_xor_si128(mn, _mm_set1_epi8(0x7f)));
        if (!_mm_movemask_epi8(light))
            continue;
        const __m128i grey = _mm_cmpeq_epi8(mx, mn);
        auto pale = [&](__m128i mx16, __m128i mn16) {
            return _mm_cmplt_epi16(_mm_mullo_epi16(mx16, thirteen),
                                   _mm_add_epi16(_mm_mullo_epi16(mn16, seven), saturationLimit));
        };
        const __m128i paleLo = pale(_mm_unpacklo_epi8(mx, zero), _mm_unpacklo_epi8(mn, zero));
        const __m128i paleHi = pale(_mm_unpackhi_epi8(mx, zero), _mm_unpackhi_epi8(mn, zero));
        const __m128i take = _mm_and_si128(light, _mm_or_si128(_mm_packs_epi16(paleLo, paleHi), grey));
        accB = _mm_add_epi64(accB, _mm_sad_epu8(_mm_and_si128(b, take), zero));
        accG = _mm_add_epi64(accG, _mm_sad_epu8(_mm_and_si128(g, take), zero));
        accR = _mm_add_epi64(accR, _mm_sad_epu8(_mm_and_si128(r, take), zero));
        accN = _mm_add_epi64(accN, _mm_sad_epu8(_mm_and_si128(take, one), zero));
    }
    auto total = [](__m128i v) {
        return static_cast<uint64_t>(_mm_cvtsi128_si64(v)) + static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    };
    sums.b += total(accB);
    sums.g += total(accG);
    sums.r += total(accR);
    sums.count += total(accN);
#elif OMR_UNIVERSAL
    const cv::v_uint16x8 lightLimit = cv::v_setall_u16(357);
    const cv::v_uint16x8 saturationLimit = cv::v_setall_u16(1530);
    const cv::v_uint16x8 thirteen = cv::v_setall_u16(13);
    const cv::v_uint16x8 seven = cv::v_setall_u16(7);
    const cv::v_uint8x16 one = cv::v_setall_u8(1);
    cv::v_uint32x4 accB = cv::v_setzero_u32(), accG = cv::v_setzero_u32(), accR = cv::v_setzero_u32(),
                   accN = cv::v_setzero_u32();
    while (x + 16 <= n) {
        // Up to 128 steps of at most 2·255 per 16-bit lane before the lanes are widened.
        cv::v_uint16x8 sb = cv::v_setzero_u16(), sg = cv::v_setzero_u16(), sr = cv::v_setzero_u16(),
                       sn = cv::v_setzero_u16();
        for (int steps = 0; steps < 128 && x + 16 <= n; ++steps, x += 16) {
            const cv::v_uint8x16 b = cv::v_load(bs + x);
            const cv::v_uint8x16 g = cv::v_load(gs + x);
            const cv::v_uint8x16 r = cv::v_load(rs + x);
            const cv::v_uint8x16 mx = cv::v_max(b, cv::v_max(g, r));
            const cv::v_uint8x16 mn = cv::v_min(b, cv::v_min(g, r));
            const cv::v_uint8x16 grey = mx == mn;
            cv::v_uint16x8 mxLo, mxHi, mnLo, mnHi;
            cv::v_expand(mx, mxLo, mxHi);
            cv::v_expand(mn, mnLo, mnHi);
            const cv::v_uint16x8 lightLo = (mxLo + mnLo) > lightLimit;
            const cv::v_uint16x8 lightHi = (mxHi + mnHi) > lightLimit;
            const cv::v_uint16x8 paleLo = (mxLo * thirteen) < (mnLo * seven + saturationLimit);
            const cv::v_uint16x8 paleHi = (mxHi * thirteen) < (mnHi * seven + saturationLimit);
            const cv::v_uint8x16 take = cv::v_pack(lightLo, lightHi) & (cv::v_pack(paleLo, paleHi) | grey);
            cv::v_uint16x8 lo, hi;
            cv::v_expand(b & take, lo, hi);
            sb += lo + hi;
            cv::v_expand(g & take, lo, hi);
            sg += lo + hi;
            cv::v_expand(r & take, lo, hi);
            sr += lo + hi;
            cv::v_expand(one & take, lo, hi);
            sn += lo + hi;
        }
        cv::v_uint32x4 lo, hi;
        cv::v_expand(sb, lo, hi);
        accB += lo + hi;
        cv::v_expand(sg, lo, hi);
        accG += lo + hi;
        cv::v_expand(sr, lo, hi);
        accR += lo + hi;
        cv::v_expand(sn, lo, hi);
        accN += lo + hi;
    }
    sums.b += cv::v_reduce_sum(accB);
    sums.g += cv::v_reduce_sum(accG);
    sums.r += cv::v_reduce_sum(accR);
    sums.count += cv::v_reduce_sum(accN);
#endif
    for (; x < n; ++x)
        wide::addIfNearWhite(bs[x], gs[x], rs[x], sums);
}

// The picture as B, G, R planes, split once for the range search and every white-balance pass.
using Planes = std::array<cv::Mat, 3>;

void splitPlanes(const cv::Mat& image, Planes& planes)
{
    cv::split(image, planes.data()); // continuous planes of the image's size, reused when the size stays
}

// Pixels classified per call: the 32-bit lanes of the generic vector path stay far from overflowing.
constexpr size_t kWhiteRun = 1 << 16;

// The white-balance table from the near-white sums; false without a near-white pixel.
bool whiteBalanceFromSums(const WhiteSums& sums, Tables& out)
{
    if (sums.count == 0)
        return false;
    const std::array<uint64_t, 3> channelSums{sums.b, sums.g, sums.r};
    for (size_t c = 0; c < 3; ++c) {
        const double mean = static_cast<double>(channelSums[c]) / static_cast<double>(sums.count);
        const double factor = mean > 0 ? 255.0 / mean : 1.0;
        for (int v = 0; v < 256; ++v)
            out[c][static_cast<size_t>(v)] = clampByte(v * factor);
    }
    return true;
}

// White-balance table for the picture as `current` maps it; false when there is no near-white pixel. The means are
// taken over every near-white pixel: a sample of them moves the white level enough to change bubble counts. The
// pixels are mapped into three planes first, so that the classification runs in vector registers.
//
// Every channel of a near-white pixel is at least 157 (mx + mn > 357 with 13·mx − 7·mn < 1530 needs mn > 155.5;
// a grey needs mn > 178). The tables never fall, so a mapped channel reaches 157 exactly when the raw value
// reaches the first value its table takes to 157: blocks of sixteen pixels without a pixel whose three channels
// all do (print, pencil, a desk, shadowed paper) cannot add anything and are not mapped.
bool whiteBalanceTables(const Planes& planes, const Tables& current, Tables& out)
{
    constexpr int kDarkestNearWhite = 157;
    std::array<int, 3> firstLight{}; // the smallest raw value each table takes to kDarkestNearWhite or more
    for (size_t c = 0; c < 3; ++c) {
        int v = 0;
        while (v < 256 && current[c][static_cast<size_t>(v)] < kDarkestNearWhite)
            ++v;
        if (v == 256)
            return false; // this channel never becomes light enough
        firstLight[c] = v;
    }
    const uchar* t0 = current[0].data();
    const uchar* t1 = current[1].data();
    const uchar* t2 = current[2].data();
    const uchar* b = planes[0].ptr<uchar>();
    const uchar* g = planes[1].ptr<uchar>();
    const uchar* r = planes[2].ptr<uchar>();
    const size_t total = planes[0].total();
    WhiteSums sums;
    if (wide::enabled()) {
        return whiteBalanceFromSums(wide::nearWhiteSums(b, g, r, total, current, firstLight), out);
    }
    if (isIdentity(current)) {
        // Nothing to map (no gain pass changed the picture): the planes are classified where they are.
        for (size_t from = 0; from < total; from += kWhiteRun)
            addNearWhite(b + from, g + from, r + from, static_cast<int>(std::min(kWhiteRun, total - from)), sums);
        return whiteBalanceFromSums(sums, out);
    }
    constexpr size_t kChunk = 4096;
    thread_local std::vector<uchar> mapped(3 * kChunk);
    uchar* bs = mapped.data();
    uchar* gs = bs + kChunk;
    uchar* rs = gs + kChunk;
    size_t used = 0;
    auto take = [&](size_t from, size_t count) {
        for (size_t i = 0; i < count; ++i, ++used) {
            bs[used] = t0[b[from + i]];
            gs[used] = t1[g[from + i]];
            rs[used] = t2[r[from + i]];
        }
    };
    auto flush = [&] {
        addNearWhite(bs, gs, rs, static_cast<int>(used), sums);
        used = 0;
    };
    size_t i = 0;
#if OMR_UNIVERSAL
    const cv::v_uint8x16 lightB = cv::v_setall_u8(static_cast<uchar>(firstLight[0]));
    const cv::v_uint8x16 lightG = cv::v_setall_u8(static_cast<uchar>(firstLight[1]));
    const cv::v_uint8x16 lightR = cv::v_setall_u8(static_cast<uchar>(firstLight[2]));
    for (; i + 16 <= total; i += 16) {
        const cv::v_uint8x16 candidate =
            (cv::v_load(b + i) >= lightB) & (cv::v_load(g + i) >= lightG) & (cv::v_load(r + i) >= lightR);
        if (!cv::v_check_any(candidate))
            continue;
        take(i, 16);
        if (used == kChunk)
            flush();
    }
#endif
    for (; i < total; ++i) {
        take(i, 1);
        if (used == kChunk)
            flush();
    }
    flush();
    return whiteBalanceFromSums(sums, out);
}

// Gain/offset table for channel ranges [lo, hi]; false for a flat channel.
bool gainOffsetTables(const std::array<int, 3>& lo, const std::array<int, 3>& hi, Tables& out)
{
    for (size_t c = 0; c < 3; ++c)
        if (hi[c] <= lo[c])
            return false; // one value only: nothing to stretch (the division would be by zero)
    for (size_t c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            out[c][static_cast<size_t>(v)] = clampByte((v - lo[c]) * 255.0 / (hi[c] - lo[c]));
    return true;
}

void channelRanges(const Planes& planes, std::array<int, 3>& lo, std::array<int, 3>& hi)
{
    for (size_t c = 0; c < 3; ++c) {
        if (wide::enabled() && planes[c].isContinuous() && !planes[c].empty()) {
            wide::byteRange(planes[c].ptr<uchar>(), planes[c].total(), lo[c], hi[c]);
            continue;
        }
        double mn = 0, mx = 0;
        cv::minMaxIdx(planes[c], &mn, &mx);
        lo[c] = static_cast<int>(mn);
        hi[c] = static_cast<int>(mx);
    }
}

} // namespace

void whiteBalanceAutoWhite(cv::Mat& image)
{
    if (image.empty())
        return;
    Planes planes;
    splitPlanes(image, planes);
    Tables t{};
    if (whiteBalanceTables(planes, identityTables(), t))
        applyChannelTables(image, t);
}

void adjustGainOffsetThenWhiteBalance(cv::Mat& image, int gainPasses, int whitePasses)
{
    if (!image.empty())
        applyChannelTables(image, gainOffsetThenWhiteBalanceTables(image, gainPasses, whitePasses));
}

ChannelTables gainOffsetThenWhiteBalanceTables(const cv::Mat& image, int gainPasses, int whitePasses,
                                               ChannelPlanes* into)
{
    Tables chain = identityTables();
    if (image.empty())
        return chain;
    thread_local Planes own; // kept between frames: the same size every time
    Planes& planes = into ? *into : own;
    splitPlanes(image, planes);
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    channelRanges(planes, lo, hi);
    for (int i = 0; i < gainPasses; ++i) {
        // The tables are non-decreasing, so the mapped extremes are the extremes of the mapped picture.
        std::array<int, 3> mlo{};
        std::array<int, 3> mhi{};
        for (size_t c = 0; c < 3; ++c) {
            mlo[c] = chain[c][static_cast<size_t>(lo[c])];
            mhi[c] = chain[c][static_cast<size_t>(hi[c])];
        }
        Tables g{};
        if (gainOffsetTables(mlo, mhi, g))
            chain = compose(chain, g);
    }
    for (int i = 0; i < whitePasses; ++i) {
        Tables w{};
        if (whiteBalanceTables(planes, chain, w))
            chain = compose(chain, w);
    }
    return chain;
}

namespace {

// The tables, of lines of about `slope` clamped to 0..255, as ChannelLines that meet every value, or none. For a
// slope factor and shift, the offsets that keep every value of a channel form an interval; the largest shift whose
// factor fits 16 bits is tried first, with the smallest power-of-two scale that brings the offsets into 16 bits.
std::optional<wide::ChannelLines> fitChannelLines(const Tables& t, double slope)
{
    for (int shift = 14; shift >= 0; --shift) {
        const int64_t one = int64_t(1) << shift;
        const double ideal = slope * static_cast<double>(one);
        if (!(std::fabs(ideal) < 32767))
            continue;
        std::array<std::pair<int64_t, int64_t>, 3> offsets{}; // the interval of each channel's offsets
        std::array<int16_t, 3> factors{};
        bool fits = true;
        for (size_t c = 0; c < 3 && fits; ++c) {
            fits = false;
            for (const int64_t d : {0, -1, 1, -2, 2}) {
                const int64_t a = std::llround(ideal) + d;
                if (a < -32768 || a > 32767)
                    continue;
                int64_t lo = std::numeric_limits<int32_t>::min();
                int64_t hi = std::numeric_limits<int32_t>::max();
                for (int x = 0; x < 256; ++x) {
                    const int64_t v = t[c][static_cast<size_t>(x)];
                    const int64_t ax = a * x;
                    if (v > 0) // (ax + b) >> shift at least v; 255 stands for anything from 255 on
                        lo = std::max(lo, v * one - ax);
                    if (v < 255) // at most v; 0 for anything below 1
                        hi = std::min(hi, (v + 1) * one - 1 - ax);
                }
                if (lo <= hi) {
                    offsets[c] = {lo, hi};
                    factors[c] = static_cast<int16_t>(a);
                    fits = true;
                    break;
                }
            }
        }
        if (!fits)
            continue;
        for (int64_t scale = 1; scale <= 16384; scale *= 2) {
            wide::ChannelLines lines;
            bool all = true;
            for (size_t c = 0; c < 3 && all; ++c) {
                const auto [lo, hi] = offsets[c];
                const int64_t first = lo >= 0 ? (lo + scale - 1) / scale : -(-lo / scale); // ceil(lo / scale)
                const int64_t last = hi >= 0 ? hi / scale : -((-hi + scale - 1) / scale);  // floor(hi / scale)
                const int64_t b = std::clamp<int64_t>(0, first, last);
                all = first <= last && b >= -32768 && b <= 32767;
                lines.slope[c] = factors[c];
                lines.offset[c] = static_cast<int16_t>(b);
            }
            if (all) {
                lines.scale = static_cast<int16_t>(scale);
                lines.shift = shift;
                return lines;
            }
        }
    }
    return std::nullopt;
}

double contrastFactor(double value)
{
    return value >= 0 ? value / 10.0 + 1.0 : std::max(0.0, 1.0 - std::sqrt(-value) / 10.0);
}

Tables contrastTables(double factor, const cv::Scalar& means)
{
    Tables tables{};
    for (size_t c = 0; c < 3; ++c) {
        const double m = means[static_cast<int>(c)];
        for (int v = 0; v < 256; ++v)
            tables[c][static_cast<size_t>(v)] = clampByte(m + (v - m) * factor);
    }
    return tables;
}

} // namespace

void contrastAbout(cv::Mat& image, double value, const cv::Scalar& means)
{
    if (image.empty())
        return;
    const double factor = contrastFactor(value);
    const Tables tables = contrastTables(factor, means);
    // Lines of 16-bit factors in vector registers where they meet every table value; the tables for the rest.
    const std::optional<wide::ChannelLines> lines =
        wide::enabled() ? fitChannelLines(tables, factor) : std::optional<wide::ChannelLines>();
    if (!lines) {
        applyChannelTables(image, tables);
        return;
    }
    for (int y = 0; y < image.rows; ++y) {
        uchar* row = image.ptr<uchar>(y);
        const int done = wide::linesRow(row, image.cols, *lines);
        mapRow(row + 3 * done, image.cols - done, tables);
    }
}

void contrast(cv::Mat& image, double value)
{
    if (!image.empty())
        contrastAbout(image, value, cv::mean(image));
}

bool sharedElsewhere(const cv::Mat& m)
{
    // Acquire: whatever another thread did with the pixels before letting them go comes before writing them
    // again.
    return m.u && std::atomic_ref<int>(m.u->refcount).load(std::memory_order_acquire) > 1;
}

namespace {

// `m` as a BGR picture of rows by cols of its own: a buffer that another matrix shares is let go first.
void ownPicture(cv::Mat& m, int rows, int cols)
{
    if (sharedElsewhere(m))
        m.release();
    m.create(rows, cols, CV_8UC3);
}

// Each channel's sum of the BGR picture through its table.
std::array<uint64_t, 3> pictureSums(const cv::Mat& image, const Tables& tables)
{
    const uchar* t0 = tables[0].data();
    const uchar* t1 = tables[1].data();
    const uchar* t2 = tables[2].data();
    std::array<uint64_t, 3> sums{};
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        uint32_t rowB = 0, rowG = 0, rowR = 0;
        const int done = mapConsecutive<false>(p, image.cols, t0, t1, t2, nullptr, rowB, rowG, rowR);
        for (int x = done; x < image.cols; ++x) {
            rowB += t0[p[3 * x]];
            rowG += t1[p[3 * x + 1]];
            rowR += t2[p[3 * x + 2]];
        }
        sums[0] += rowB;
        sums[1] += rowG;
        sums[2] += rowR;
    }
    return sums;
}

// The same sums from the picture's planes, two neighbours a look-up: a channel's pair table holds T[a] + T[b]
// at a·256 + b, so a 16-bit word of the plane indexes it whichever of its bytes comes first. Half the
// look-ups of a byte each, for the 20 µs of writing the tables (vectorised by the compiler).
std::array<uint64_t, 3> planeSums(const ChannelPlanes& planes, const Tables& tables)
{
    thread_local std::vector<uint16_t> pairs(3 * 65536);
    std::array<uint64_t, 3> sums{};
    for (size_t c = 0; c < 3; ++c) {
        const uchar* t = tables[c].data();
        uint16_t* pair = pairs.data() + c * 65536;
        // A local copy: the stores cannot change it, so the compiler vectorises the loop.
        std::array<uint16_t, 256> widened{};
        for (size_t v = 0; v < 256; ++v)
            widened[v] = t[v];
        for (size_t a = 0; a < 256; ++a) {
            const uint16_t first = widened[a];
            uint16_t* row = pair + a * 256;
            for (size_t b = 0; b < 256; ++b)
                row[b] = static_cast<uint16_t>(first + widened[b]);
        }
        const uchar* p = planes[c].ptr<uchar>();
        const size_t total = planes[c].total();
        size_t i = 0;
        while (i < total) {
            // 32-bit sums for a run of words, well below overflowing (2 · 255 a word).
            const size_t runEnd = std::min(total, i + (size_t(1) << 20));
            uint32_t even = 0, odd = 0;
            for (; i + 8 <= runEnd; i += 8) {
                uint64_t w = 0;
                std::memcpy(&w, p + i, 8);
                even += pair[w & 0xffff];
                odd += pair[(w >> 16) & 0xffff];
                even += pair[(w >> 32) & 0xffff];
                odd += pair[w >> 48];
            }
            for (; i < runEnd; ++i)
                even += t[p[i]];
            sums[c] += uint64_t(even) + odd;
        }
    }
    return sums;
}

} // namespace

void contrastedBox(const cv::Mat& image, const ChannelTables& tables, double angle, int x1, int y1, int x2,
                   int y2, double value, cv::Mat& out, cv::Mat* copy, const ChannelPlanes* planes,
                   const cv::Scalar& background)
{
    const cv::Rect kept = cv::Rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1) & cv::Rect(0, 0, image.cols, image.rows);
    if (angle != 0.0 || image.empty() || kept.empty()) {
        cv::Scalar means;
        const cv::Mat box = rotatedBox(image, tables, angle, x1, y1, x2, y2, means, background);
        out = box; // a picture of its own, which contrastAbout() changes in place
        contrastAbout(out, value, means);
        if (copy) {
            if (out.empty())
                *copy = cv::Mat();
            else {
                ownPicture(*copy, out.rows, out.cols);
                out.copyTo(*copy);
            }
        }
        return;
    }
    // Unturned, every pixel of the turned picture is the image's own: its means are the tables' sums over the
    // image, as rotatedBox() takes them, and the box then needs one pass through both tables.
    const std::array<uint64_t, 3> sums = planes ? planeSums(*planes, tables) : pictureSums(image, tables);
    const double scale = 1.0 / (static_cast<double>(image.cols) * static_cast<double>(image.rows));
    const cv::Scalar means(static_cast<double>(sums[0]) * scale, static_cast<double>(sums[1]) * scale,
                           static_cast<double>(sums[2]) * scale);
    const Tables both = compose(tables, contrastTables(contrastFactor(value), means));
    ownPicture(out, kept.height, kept.width);
    if (copy)
        ownPicture(*copy, kept.height, kept.width);
    if (planes && wide::enabled() && wide::planesThroughTables(*planes, kept, both, out, copy))
        return;
    for (int y = 0; y < kept.height; ++y) {
        uchar* q = out.ptr<uchar>(y);
        std::memcpy(q, image.ptr<uchar>(kept.y + y) + 3 * kept.x, 3 * static_cast<size_t>(kept.width));
        mapRow(q, kept.width, both);
        if (copy)
            std::memcpy(copy->ptr<uchar>(y), q, 3 * static_cast<size_t>(kept.width));
    }
}

} // namespace omr::ops
