#include "omr/Resampling.h"

#include "omr/VectorSupport.h"
#include "omr/ResamplingLanes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace omr {
namespace {

constexpr float kWeightOne = 2048; // linear weights in 1/2048, as cv::resize keeps them for 8-bit pictures

// A whole-number shrink by `k` across and down: the cells' column sums in 16 bits, then each target value's
// cell summed across, rounded as OpenCV rounds sum · (1/k²) (single precision, nearest even). Three channels
// take a target pixel in one vector (its cell's columns k·3 bytes apart); one channel sums every lane.
#if OMR_WIDE
// The colour pixels of a row shrunk four times across, two at a time, from the row's column sums (16 bits, the
// three channels interleaved, readable eight lanes past the row): the sums of columns three apart, then of those six
// apart, give each lane the sum of its cell's four pixels; a pair's two pixels are the lanes 0-2 and 12-14, rounded
// as the one-pixel step rounds them. Returns the pixels done, leaving the row's last for the caller (its four-byte
// store would pass the row's end).
OMR_TARGET_SSSE3 int colourCellsOfFour(const short* col, int pixels, __m128 scale, uchar* d)
{
    const __m128i zero = _mm_setzero_si128();
    auto load = [&](int lane) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + lane)); };
    int x = 0;
    for (; x + 2 < pixels; x += 2) {
        const int base = x * 12;
        const __m128i r0 = load(base);
        const __m128i r1 = load(base + 8);
        const __m128i r2 = load(base + 16);
        const __m128i r3 = load(base + 24);
        const __m128i p0 = _mm_add_epi16(r0, _mm_alignr_epi8(r1, r0, 6)); // three columns on
        const __m128i p1 = _mm_add_epi16(r1, _mm_alignr_epi8(r2, r1, 6));
        const __m128i p2 = _mm_add_epi16(r2, _mm_alignr_epi8(r3, r2, 6));
        const __m128i q0 = _mm_add_epi16(p0, _mm_alignr_epi8(p1, p0, 12)); // six columns on
        const __m128i q1 = _mm_add_epi16(p1, _mm_alignr_epi8(p2, p1, 12));
        const __m128i sums = _mm_unpacklo_epi64(q0, _mm_srli_si128(q1, 8)); // lanes 0-2 and 4-6
        const __m128i a = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(sums, zero)), scale));
        const __m128i b = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(sums, zero)), scale));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), zero);
        const int first = _mm_cvtsi128_si32(bytes);
        const int second = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        std::memcpy(d + x * 3, &first, 4); // the fourth byte: the next pixel's
        std::memcpy(d + x * 3 + 3, &second, 4);
    }
    return x;
}
#endif

template<int K>
void shrinkWhole(const cv::Mat& src, int runtimeK, cv::Mat& out)
{
    const int k = K > 0 ? K : runtimeK;
    const int cn = src.channels();
    const int rowBytes = out.cols * k * cn; // the source bytes the target row covers
    const int lanes = (rowBytes + 7) & ~7;
    thread_local std::vector<short> columns;
    columns.assign(size_t(lanes + (k - 1) * cn + 8), 0);
#if OMR_SSE2
    thread_local std::vector<uchar> rounded;
    rounded.resize(size_t(lanes + 8));
    const __m128 scale = _mm_set1_ps(1.f / float(k * k));
    const __m128i zero = _mm_setzero_si128();
    auto roundLow = [&](__m128i sum) { // the low four lanes as bytes
        const __m128i q = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(sum, zero)), scale));
        return _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(q, q), zero));
    };
#else
    const float scale = 1.f / float(k * k);
#endif
    for (int y = 0; y < out.rows; ++y) {
        short* col = columns.data();
        for (int r = 0; r < k; ++r) {
            const uchar* s = src.ptr<uchar>(y * k + r);
            int i = 0;
#if OMR_SSE2
            for (; i + 16 <= rowBytes; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                __m128i lo = _mm_unpacklo_epi8(v, zero);
                __m128i hi = _mm_unpackhi_epi8(v, zero);
                if (r > 0) {
                    lo = _mm_add_epi16(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + i)));
                    hi = _mm_add_epi16(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + i + 8)));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(col + i), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(col + i + 8), hi);
            }
#endif
            for (; i < rowBytes; ++i)
                col[i] = short((r > 0 ? col[i] : 0) + s[i]);
        }
        uchar* d = out.ptr<uchar>(y);
#if OMR_SSE2
        if (cn == 3) {
            int x = 0;
#if OMR_WIDE
            if (k == 4 && vectors::hasSsse3())
                x = colourCellsOfFour(col, out.cols, scale, d);
#endif
            for (; x < out.cols; ++x) {
                const short* c = col + x * k * 3;
                __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
                for (int j = 1; j < k; ++j)
                    sum = _mm_add_epi16(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + j * 3)));
                const int bytes = roundLow(sum);
                std::memcpy(d + x * 3, &bytes, x + 1 < out.cols ? 4 : 3); // the fourth byte: the next pixel's
            }
            continue;
        }
        uchar* to = rounded.data();
        for (int i = 0; i < lanes; i += 4) {
            __m128i sum = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + i));
            for (int j = 1; j < k; ++j)
                sum = _mm_add_epi16(sum, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + i + j)));
            const int bytes = roundLow(sum);
            std::memcpy(to + i, &bytes, 4);
        }
        for (int x = 0; x < out.cols; ++x)
            d[x] = to[x * k];
#else
        // A cell's sum reaches k²·255: above the 16-bit lanes' signed range, within their unsigned one.
        for (int i = 0; i < out.cols * cn; ++i) {
            const short* c = col + (i / cn) * k * cn + i % cn;
            int sum = 0;
            for (int j = 0; j < k; ++j)
                sum += c[j * cn];
            d[i] = cv::saturate_cast<uchar>(float(sum) * scale);
        }
#endif
    }
}

struct Weight
{
    int source; // first source index (times channels for columns)
    int target; // target index (times channels for columns)
    float alpha;
};

// OpenCV's table of the source cells each target cell covers, in the same double arithmetic.
std::vector<Weight> areaTable(int sourceSize, int targetSize, int cn, double scale)
{
    std::vector<Weight> tab;
    tab.reserve(size_t(sourceSize) * 2);
    for (int dx = 0; dx < targetSize; ++dx) {
        const double fsx1 = dx * scale;
        const double fsx2 = fsx1 + scale;
        const double cellWidth = std::min(scale, sourceSize - fsx1);
        int sx1 = cvCeil(fsx1);
        int sx2 = cvFloor(fsx2);
        sx2 = std::min(sx2, sourceSize - 1);
        sx1 = std::min(sx1, sx2);
        if (sx1 - fsx1 > 1e-3)
            tab.push_back({(sx1 - 1) * cn, dx * cn, float((sx1 - fsx1) / cellWidth)});
        for (int sx = sx1; sx < sx2; ++sx)
            tab.push_back({sx * cn, dx * cn, float(1.0 / cellWidth)});
        if (fsx2 - sx2 > 1e-3)
            tab.push_back({sx2 * cn, dx * cn, float(std::min(std::min(fsx2 - sx2, 1.), cellWidth) / cellWidth)});
    }
    return tab;
}

// Whether every target index 0 .. count-1 has weights, in rising order.
bool coversEveryTarget(const std::vector<Weight>& tab, int count, int cn)
{
    int next = 0;
    for (const Weight& w : tab) {
        if (w.target == next * cn)
            ++next;
        else if (w.target != (next - 1) * cn)
            return false;
    }
    return next == count;
}

// A shrink by another factor, three channels: each source row weighted across once into `across` (the three
// channels of a target pixel in one vector, summed in the table's order from zero), the rows weighted down into
// `sum` in the order of the row table, each finished row rounded as saturate_cast rounds.
void shrinkFraction(const cv::Mat& src, double scaleX, double scaleY, cv::Mat& out)
{
    const std::vector<Weight> xtab = areaTable(src.cols, out.cols, 3, scaleX);
    const std::vector<Weight> ytab = areaTable(src.rows, out.rows, 1, scaleY);
    const int width = out.cols * 3;
    thread_local std::vector<float> across, sum;
    thread_local std::vector<uchar> row;
    across.assign(size_t(width + 4), 0.f);
    sum.assign(size_t(width + 4), 0.f);
    row.assign(size_t(src.cols * 3 + 4), 0);
    auto weighAcross = [&](int sy) {
        std::memcpy(row.data(), src.ptr<uchar>(sy), size_t(src.cols) * 3); // four bytes readable at the last pixel
        const uchar* s = row.data();
        float* buf = across.data();
#if OMR_SSE2
        const __m128i zero = _mm_setzero_si128();
        __m128 acc = _mm_setzero_ps();
        int target = xtab.front().target;
        for (const Weight& w : xtab) {
            if (w.target != target) {
                _mm_storeu_ps(buf + target, acc); // the fourth lane is written over by the next pixel
                acc = _mm_setzero_ps();
                target = w.target;
            }
            int bytes;
            std::memcpy(&bytes, s + w.source, 4);
            const __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero));
            acc = _mm_add_ps(acc, _mm_mul_ps(v, _mm_set1_ps(w.alpha)));
        }
        _mm_storeu_ps(buf + target, acc);
#else
        float acc[3] = {0.f, 0.f, 0.f};
        int target = xtab.front().target;
        for (const Weight& w : xtab) {
            if (w.target != target) {
                std::copy(acc, acc + 3, buf + target);
                std::fill(acc, acc + 3, 0.f);
                target = w.target;
            }
            for (int c = 0; c < 3; ++c)
                acc[c] += float(s[w.source + c]) * w.alpha;
        }
        std::copy(acc, acc + 3, buf + target);
#endif
    };
    auto finish = [&](int dy) {
        uchar* d = out.ptr<uchar>(dy);
        int i = 0;
#if OMR_SSE2
        for (; i + 8 <= width; i += 8) {
            const __m128i a = _mm_cvtps_epi32(_mm_loadu_ps(sum.data() + i));
            const __m128i b = _mm_cvtps_epi32(_mm_loadu_ps(sum.data() + i + 4));
            const __m128i v = _mm_packs_epi32(a, b);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(v, v));
        }
#endif
        for (; i < width; ++i)
            d[i] = cv::saturate_cast<uchar>(sum[size_t(i)]);
    };
    int computed = -1;
    int previous = ytab.front().target;
    for (const Weight& w : ytab) {
        if (w.source != computed) {
            weighAcross(w.source);
            computed = w.source;
        }
        const bool starts = w.target != previous;
        if (starts) {
            finish(previous);
            previous = w.target;
        }
        int i = 0;
#if OMR_SSE2
        const __m128 beta = _mm_set1_ps(w.alpha);
        for (; i + 4 <= width; i += 4) {
            const __m128 b = _mm_mul_ps(beta, _mm_loadu_ps(across.data() + i));
            _mm_storeu_ps(sum.data() + i, starts ? b : _mm_add_ps(_mm_loadu_ps(sum.data() + i), b));
        }
#endif
        for (; i < width; ++i)
            sum[size_t(i)] = starts ? w.alpha * across[size_t(i)] : sum[size_t(i)] + w.alpha * across[size_t(i)];
    }
    finish(previous);
}

} // namespace

void shrinkArea(const cv::Mat& src, cv::Size size, double invScaleX, double invScaleY, cv::Mat& out)
{
    CV_Assert(src.data != out.data || src.empty());
    const int cn = src.channels();
    const double scaleX = 1. / invScaleX;
    const double scaleY = 1. / invScaleY;
    const int wholeX = cv::saturate_cast<int>(scaleX);
    const int wholeY = cv::saturate_cast<int>(scaleY);
    const bool whole = std::abs(scaleX - wholeX) < DBL_EPSILON && std::abs(scaleY - wholeY) < DBL_EPSILON;
    const bool ours = src.depth() == CV_8U && (cn == 1 || cn == 3) && !size.empty() && size != src.size()
                      && scaleX >= 1 && scaleY >= 1;
    // Whole factors: the cells must lie inside the picture (OpenCV averages partial cells otherwise), the
    // sums within 16 bits.
    // Halving is left to OpenCV, whose vector pass for it is as cheap.
    if (ours && whole && wholeX == wholeY && wholeX >= 3 && wholeX <= 16 && size.width == src.cols / wholeX
        && size.height <= src.rows / wholeY) {
        out.create(size, src.type());
        if (wholeX == 4)
            shrinkWhole<4>(src, 4, out);
        else
            shrinkWhole<0>(src, wholeX, out);
        return;
    }
    if (ours && !whole && cn == 3) {
        // The tables must give every target pixel a weight in rising order, as they do for any shrink.
        const std::vector<Weight> xtab = areaTable(src.cols, size.width, 3, scaleX);
        const std::vector<Weight> ytab = areaTable(src.rows, size.height, 1, scaleY);
        if (coversEveryTarget(xtab, size.width, 3) && coversEveryTarget(ytab, size.height, 1)) {
            out.create(size, src.type());
            shrinkFraction(src, scaleX, scaleY, out);
            return;
        }
    }
    // Given a size, cv::resize takes its factors from it: factors that give the size are passed alone.
    const cv::Size fromFactors(cv::saturate_cast<int>(src.cols * invScaleX), cv::saturate_cast<int>(src.rows * invScaleY));
    if (size == fromFactors)
        cv::resize(src, out, cv::Size(), invScaleX, invScaleY, cv::INTER_AREA);
    else
        cv::resize(src, out, size, 0, 0, cv::INTER_AREA);
}

void shrinkArea(const cv::Mat& src, cv::Size size, cv::Mat& out)
{
    shrinkArea(src, size, double(size.width) / src.cols, double(size.height) / src.rows, out);
}

void LinearTables::build(cv::Size source, cv::Size target, int channels)
{
    const double scaleX = 1. / (double(target.width) / source.width);
    const double scaleY = 1. / (double(target.height) / source.height);
    const int cn = channels;
    pixelStep = cn;
    sourceRowBytes = source.width * cn;
    columnOffset.resize(size_t(target.width) * cn);
    columnLeft.resize(columnOffset.size());
    columnRight.resize(columnOffset.size());
    for (int dx = 0; dx < target.width; ++dx) {
        float fx = float((dx + 0.5) * scaleX - 0.5);
        int sx = cvFloor(fx);
        fx -= float(sx);
        if (sx < 0) {
            fx = 0;
            sx = 0;
        }
        if (sx >= source.width - 1) {
            fx = 0;
            sx = source.width - 1;
        }
        const short left = cv::saturate_cast<short>((1.f - fx) * kWeightOne);
        const short right = cv::saturate_cast<short>(fx * kWeightOne);
        for (int c = 0; c < cn; ++c) {
            const size_t i = size_t(dx) * cn + c;
            columnOffset[i] = sx * cn + c;
            columnLeft[i] = left;
            // At the right edge OpenCV takes the pixel alone (weight 2048, no right neighbour read).
            columnRight[i] = sx + 1 < source.width ? right : 0;
        }
    }
    groupStart.clear();
    groupShuffle.clear();
    groupWeights.clear();
    const size_t groups = columnOffset.size() / 4;
    for (size_t g = 0; g < groups; ++g) {
        int start = columnOffset[g * 4];
        for (size_t k = 1; k < 4; ++k)
            start = std::min(start, columnOffset[g * 4 + k]);
        groupStart.push_back(start);
        for (size_t k = 0; k < 4; ++k) {
            const size_t i = g * 4 + k;
            const int leftAt = columnOffset[i] - start;
            const int rightAt = leftAt + cn;
            if (leftAt >= 16 || (columnRight[i] != 0 && rightAt >= 16)) {
                groupStart.clear();
                groupShuffle.clear();
                groupWeights.clear();
                break;
            }
            const uchar none = 0x80; // a zero byte
            groupShuffle.insert(groupShuffle.end(), {uchar(leftAt), none, columnRight[i] ? uchar(rightAt) : none, none});
            groupWeights.insert(groupWeights.end(), {columnLeft[i], columnRight[i]});
        }
        if (groupStart.empty())
            break;
    }
    rowTop.resize(size_t(target.height));
    rowBottom.resize(rowTop.size());
    rowTopWeight.resize(rowTop.size());
    rowBottomWeight.resize(rowTop.size());
    auto clip = [&](int y) { return y >= 0 ? (y < source.height ? y : source.height - 1) : 0; };
    for (int dy = 0; dy < target.height; ++dy) {
        // Rows are clamped but, unlike columns, keep their weights.
        float fy = float((dy + 0.5) * scaleY - 0.5);
        const int sy = cvFloor(fy);
        fy -= float(sy);
        rowTop[size_t(dy)] = clip(sy);
        rowBottom[size_t(dy)] = clip(sy + 1);
        rowTopWeight[size_t(dy)] = cv::saturate_cast<short>((1.f - fy) * kWeightOne);
        rowBottomWeight[size_t(dy)] = cv::saturate_cast<short>(fy * kWeightOne);
    }
}

#if OMR_WIDE
namespace {

// linearAcross() by the tables' groups: a group's neighbours shuffled out of the 16 source bytes from its start as
// 16-bit pairs, weighted and added in one multiply-add. Returns the target bytes done (whole groups).
// The tables' groups as the vector loop reads them: held in locals, since every store could alias the tables.
struct AcrossGroups
{
    const uchar* padded;
    const int* start;
    const __m128i* shuffles;
    const __m128i* weights;

    OMR_TARGET_SSSE3 __m128i operator()(size_t g) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + start[g]));
        const __m128i pairs = _mm_shuffle_epi8(bytes, _mm_loadu_si128(shuffles + g));
        return _mm_srai_epi32(_mm_madd_epi16(pairs, _mm_loadu_si128(weights + g)), 4);
    }
};

OMR_TARGET_SSSE3 size_t acrossByShuffles(const uchar* padded, const LinearTables& tables, short* out)
{
    const size_t groups = tables.groupStart.size();
    const AcrossGroups group{padded, tables.groupStart.data(),
                             reinterpret_cast<const __m128i*>(tables.groupShuffle.data()),
                             reinterpret_cast<const __m128i*>(tables.groupWeights.data())};
    size_t g = 0;
    for (; g + 2 <= groups; g += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + g * 4), _mm_packs_epi32(group(g), group(g + 1)));
    if (g < groups) {
        const __m128i v = group(g);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + g * 4), _mm_packs_epi32(v, v));
        ++g;
    }
    return g * 4;
}

} // namespace
#endif

void linearAcross(const uchar* sourceRow, const LinearTables& tables, short* out)
{
    const size_t n = tables.columnOffset.size();
    const int* offset = tables.columnOffset.data();
    const short* left = tables.columnLeft.data();
    const short* right = tables.columnRight.data();
    const int step = tables.pixelStep;
    size_t i = 0;
#if OMR_WIDE
    if (!tables.groupStart.empty() && vectors::hasSsse3()) {
        thread_local std::vector<uchar> padded;
        padded.resize(size_t(tables.sourceRowBytes + 16)); // a group's 16 bytes readable at the row's end
        std::memcpy(padded.data(), sourceRow, size_t(tables.sourceRowBytes));
        i = acrossByShuffles(padded.data(), tables, out);
    } else
#endif
#if OMR_SSE2
    if (step == 3 && n >= 3) {
        // A pixel's three channels at once: its two neighbours' bytes interleaved and weighted in one step.
        thread_local std::vector<uchar> padded;
        padded.resize(size_t(tables.sourceRowBytes + 8)); // a right neighbour's bytes readable at the edge
        std::memcpy(padded.data(), sourceRow, size_t(tables.sourceRowBytes));
        const __m128i zero = _mm_setzero_si128();
        for (; i < n; i += 3) {
            int a, b;
            std::memcpy(&a, padded.data() + offset[i], 4);
            std::memcpy(&b, padded.data() + offset[i] + 3, 4); // weight 0 at the right edge
            const __m128i pairs = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(a), zero),
                                                     _mm_unpacklo_epi8(_mm_cvtsi32_si128(b), zero));
            const __m128i w = _mm_set1_epi32(int(uint16_t(left[i])) | int(uint32_t(uint16_t(right[i])) << 16));
            const __m128i v = _mm_srai_epi32(_mm_madd_epi16(pairs, w), 4);
            const __m128i packed = _mm_packs_epi32(v, v);
            if (i + 3 < n) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), packed); // the fourth: the next pixel's
            } else {
                alignas(16) short tail[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(tail), packed);
                std::memcpy(out + i, tail, 3 * sizeof(short));
            }
        }
        return;
    }
#endif
    for (; i < n; ++i) {
        const int o = offset[i];
        const int r = right[i];
        // The right neighbour is one pixel on: the channel count is the offset step of a pixel.
        const int v = sourceRow[o] * left[i] + (r ? sourceRow[o + step] * r : 0);
        out[i] = short(v >> 4);
    }
}

void linearDown(const short* top, const short* bottom, short topWeight, short bottomWeight, int length, uchar* out)
{
    int i = 0;
#if OMR_SSE2
    const __m128i b0 = _mm_set1_epi16(topWeight);
    const __m128i b1 = _mm_set1_epi16(bottomWeight);
    for (; i + 16 <= length; i += 16) {
        const __m128i a = lanes::linearDownEight(top + i, bottom + i, b0, b1);
        const __m128i b = lanes::linearDownEight(top + i + 8, bottom + i + 8, b0, b1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < length; ++i)
        out[i] = uchar((((topWeight * top[i]) >> 16) + ((bottomWeight * bottom[i]) >> 16) + 2) >> 2);
}

} // namespace omr
