#include "omr/ImageOpsWide.h"

#include "omr/VectorSupport.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if OMR_WIDE
#define OMR_WIDE_TARGET OMR_TARGET_AVX2
#endif

namespace omr::ops {

namespace {

std::atomic<bool> g_wideAllowed{true};

} // namespace

void useWideVectors(bool on)
{
    g_wideAllowed.store(on, std::memory_order_relaxed);
}

namespace wide {

bool enabled()
{
    return g_wideAllowed.load(std::memory_order_relaxed) && vectors::hasAvx2();
}

namespace {

#if OMR_WIDE

// One term of the area resampling: target element `target` takes `weight` of source element `source`.
struct AreaWeight
{
    int source;
    int target;
    float weight;
};

// The terms of one axis as OpenCV's area resampling makes them: each target cell of `scale` source pixels takes the
// part of a pixel cut at its start, the whole pixels inside and the part cut at its end, each weight divided by
// the cell's width (the last cell may be shorter), parts under a thousandth of a pixel left out.
void areaWeights(int sourceSize, int targetSize, int channels, double scale, std::vector<AreaWeight>& out)
{
    out.clear();
    for (int d = 0; d < targetSize; ++d) {
        const double start = d * scale;
        const double end = start + scale;
        const double width = std::min(scale, sourceSize - start);
        int last = std::min(static_cast<int>(std::floor(end)), sourceSize - 1);
        const int first = std::min(static_cast<int>(std::ceil(start)), last);
        if (first - start > 1e-3)
            out.push_back({(first - 1) * channels, d * channels, static_cast<float>((first - start) / width)});
        for (int s = first; s < last; ++s)
            out.push_back({s * channels, d * channels, static_cast<float>(1.0 / width)});
        if (end - last > 1e-3)
            out.push_back({last * channels, d * channels,
                           static_cast<float>(std::min(std::min(end - last, 1.0), width) / width)});
    }
}

// Row of the source as floats, 8 bytes at a time.
OMR_WIDE_TARGET void rowToFloats(const uchar* p, int n, float* out)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        _mm256_storeu_ps(out + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)));
    }
    for (; i < n; ++i)
        out[i] = static_cast<float>(p[i]);
}

// The terms of the horizontal axis laid out per target element and tap, so that eight target elements are summed at
// once: tap k of element j reads source element index[k·lanes + j] with weight[k·lanes + j]. An element with fewer
// taps is padded with weight 0, which adds +0 to a sum that is never negative: its value stays exactly the same.
struct HorizontalTaps
{
    int taps = 0;
    int lanes = 0; // the target row's elements, rounded up to eight
    std::vector<int> index;
    std::vector<float> weight;
};

void layOutTaps(const std::vector<AreaWeight>& terms, int elements, HorizontalTaps& out)
{
    constexpr int kChannels = 3;
    const int pixels = elements / kChannels;
    std::vector<int> count(static_cast<size_t>(pixels), 0);
    for (const AreaWeight& t : terms)
        ++count[static_cast<size_t>(t.target / kChannels)];
    out.taps = *std::max_element(count.begin(), count.end());
    out.lanes = (elements + 7) & ~7;
    out.index.assign(static_cast<size_t>(out.taps) * static_cast<size_t>(out.lanes), 0);
    out.weight.assign(out.index.size(), 0.0f);
    std::fill(count.begin(), count.end(), 0);
    for (const AreaWeight& t : terms) {
        const int pixel = t.target / kChannels;
        const size_t k = static_cast<size_t>(count[static_cast<size_t>(pixel)]++);
        for (int c = 0; c < kChannels; ++c) {
            const size_t at = k * static_cast<size_t>(out.lanes) + static_cast<size_t>(t.target + c);
            out.index[at] = t.source + c;
            out.weight[at] = t.weight;
        }
    }
}

// The horizontal sums of one source row: per target element the taps in order, each product added as OpenCV adds
// it (the first to zero, which leaves it as it is).
OMR_WIDE_TARGET void horizontalSums(const float* row, const HorizontalTaps& taps, float* out)
{
    const size_t lanes = static_cast<size_t>(taps.lanes);
    for (size_t j = 0; j < lanes; j += 8) {
        const __m256i i0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.index.data() + j));
        __m256 acc = _mm256_mul_ps(_mm256_i32gather_ps(row, i0, 4), _mm256_loadu_ps(taps.weight.data() + j));
        for (int k = 1; k < taps.taps; ++k) {
            const size_t at = static_cast<size_t>(k) * lanes + j;
            const __m256i ik = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(taps.index.data() + at));
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_i32gather_ps(row, ik, 4), _mm256_loadu_ps(taps.weight.data() + at)));
        }
        _mm256_storeu_ps(out + j, acc);
    }
}

// Rounded to the nearest byte (ties to even, as cvRound) and clamped, as saturate_cast<uchar> of a float.
OMR_WIDE_TARGET void storeRounded(const float* sums, int lanes, int elements, uchar* scratch, uchar* out)
{
    for (int j = 0; j < lanes; j += 8) {
        const __m256i v = _mm256_cvtps_epi32(_mm256_loadu_ps(sums + j));
        const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(scratch + j), _mm_packus_epi16(words, words));
    }
    std::memcpy(out, scratch, static_cast<size_t>(elements));
}

OMR_WIDE_TARGET void accumulate(const float* row, float beta, bool first, int lanes, float* sums)
{
    const __m256 b = _mm256_set1_ps(beta);
    for (int j = 0; j < lanes; j += 8) {
        const __m256 term = _mm256_mul_ps(b, _mm256_loadu_ps(row + j));
        _mm256_storeu_ps(sums + j, first ? term : _mm256_add_ps(_mm256_loadu_ps(sums + j), term));
    }
}

#endif

} // namespace

bool areaResize(const cv::Mat& source, cv::Mat& target, cv::Size size)
{
#if OMR_WIDE
    if (!enabled() || source.type() != CV_8UC3 || source.empty() || size.width <= 0 || size.height <= 0
        || &source == &target || source.datastart == target.datastart)
        return false;
    // As cv::resize derives them from the sizes.
    const double scaleX = 1.0 / (static_cast<double>(size.width) / source.cols);
    const double scaleY = 1.0 / (static_cast<double>(size.height) / source.rows);
    if (scaleX < 1 || scaleY < 1)
        return false; // enlarging: OpenCV interpolates linearly instead
    const int wholeX = cv::saturate_cast<int>(scaleX);
    const int wholeY = cv::saturate_cast<int>(scaleY);
    if (std::abs(scaleX - wholeX) < DBL_EPSILON && std::abs(scaleY - wholeY) < DBL_EPSILON)
        return false; // whole factors take OpenCV's block averages, another arithmetic
    thread_local std::vector<AreaWeight> xTerms;
    thread_local std::vector<AreaWeight> yTerms;
    thread_local HorizontalTaps taps;
    areaWeights(source.cols, size.width, 3, scaleX, xTerms);
    areaWeights(source.rows, size.height, 1, scaleY, yTerms);
    const int elements = size.width * 3;
    layOutTaps(xTerms, elements, taps);
    const size_t lanes = static_cast<size_t>(taps.lanes);
    thread_local std::vector<float> row;
    thread_local std::vector<float> sums;
    thread_local std::vector<float> buffer;
    thread_local std::vector<uchar> scratch;
    row.resize(static_cast<size_t>(source.cols) * 3);
    sums.resize(lanes);
    buffer.resize(lanes);
    scratch.resize(lanes);
    target.create(size, CV_8UC3);
    int current = yTerms.front().target;
    int summed = -1; // the source row whose horizontal sums the buffer holds
    bool first = true;
    for (const AreaWeight& t : yTerms) {
        if (t.source != summed) {
            rowToFloats(source.ptr<uchar>(t.source), source.cols * 3, row.data());
            horizontalSums(row.data(), taps, buffer.data());
            summed = t.source;
        }
        if (t.target != current) {
            storeRounded(sums.data(), taps.lanes, elements, scratch.data(), target.ptr<uchar>(current));
            current = t.target;
            first = true;
        }
        accumulate(buffer.data(), t.weight, first, taps.lanes, sums.data());
        first = false;
    }
    storeRounded(sums.data(), taps.lanes, elements, scratch.data(), target.ptr<uchar>(current));
    return true;
#else
    (void)source;
    (void)target;
    (void)size;
    return false;
#endif
}

#if OMR_WIDE

namespace {

OMR_WIDE_TARGET inline __m256i reaches(__m256i v, __m256i limit)
{
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, limit), v);
}

OMR_WIDE_TARGET uint64_t quadTotal(__m256i v)
{
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

// The slices of a ShuffleTable chain: slice k of the entries from + offset + 16k on, exclusive or the slice before.
OMR_WIDE_TARGET void chainSlices(const std::array<uchar, 256>& table, int from, int offset, int slices, __m256i* out)
{
    alignas(16) uchar previous[16] = {};
    for (int k = 0; k < slices; ++k) {
        alignas(16) uchar slice[16];
        for (int i = 0; i < 16; ++i) {
            const int v = from + offset + 16 * k + i;
            const uchar entry = v < 256 ? table[static_cast<size_t>(v)] : 0;
            slice[i] = static_cast<uchar>(entry ^ previous[i]);
            previous[i] = entry;
        }
        out[k] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(slice)));
    }
}

// A byte table looked up 32 bytes at a time by byte shuffles, for the values from `first` on; a gathered look-up
// is a long microcoded sequence on some processors. The entries first + 16k .. first + 16k + 15 form slice k; the
// shuffle of slice k by (v − first − 16k) gives its entry while that index lies in 0..15 and zero while it is
// negative, but repeats the slice for indices of 16 and more. So slice k is kept as the exclusive or of itself and
// slice k − 1, and the look-up adds the slices up by exclusive or: for v in slice j the slices above j give zero
// and those up to j telescope to slice j's entry. A shuffle reads only seven bits, so values 128 and more above
// `first` take a second chain of their own on the index less 128, picked by the index's top bit. Values are first
// brought down to `last`, from which on the table keeps its last entry, so that fewer slices are needed.
struct ShuffleTable
{
    __m256i low[8];
    __m256i high[8];
    int lowSlices = 0;
    int highSlices = 0;
    bool identity = false;
    uchar first = 0;
    uchar last = 255;

    OMR_WIDE_TARGET ShuffleTable(const std::array<uchar, 256>& table, int from)
    {
        first = static_cast<uchar>(from);
        identity = true;
        for (int v = from; v < 256 && identity; ++v)
            identity = table[static_cast<size_t>(v)] == v;
        int top = 255;
        while (top > from && table[static_cast<size_t>(top - 1)] == table[255])
            --top;
        last = static_cast<uchar>(top);
        const int span = top - from + 1;
        lowSlices = (std::min(span, 128) + 15) / 16;
        highSlices = (std::max(span - 128, 0) + 15) / 16;
        // Every low slice is set, so that narrow() may take more slices than this table needs: for an index
        // in slice j, a slice above it shuffles by a negative index and gives zero.
        chainSlices(table, from, 0, 8, low);
        chainSlices(table, from, 128, highSlices, high);
    }

    // operator() for a table of at most kSlices slices and none of the high chain, unrolled: a loop over the
    // slice count costs about half as much again.
    template <size_t... k> OMR_WIDE_TARGET __m256i narrow(__m256i v, std::index_sequence<k...>) const
    {
        [[maybe_unused]] const __m256i sixteen = _mm256_set1_epi8(16);
        __m256i x = _mm256_sub_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(static_cast<char>(last))),
                                    _mm256_set1_epi8(static_cast<char>(first)));
        __m256i out = _mm256_shuffle_epi8(low[0], x);
        ((x = _mm256_sub_epi8(x, sixteen), out = _mm256_xor_si256(out, _mm256_shuffle_epi8(low[k + 1], x))),
         ...);
        return out;
    }

    // The entries of the 32 values; values below `first` give unspecified bytes.
    OMR_WIDE_TARGET __m256i operator()(__m256i v) const
    {
        if (identity)
            return v;
        const __m256i sixteen = _mm256_set1_epi8(16);
        const __m256i index = _mm256_sub_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(static_cast<char>(last))),
                                              _mm256_set1_epi8(static_cast<char>(first)));
        __m256i x = index;
        __m256i out = _mm256_shuffle_epi8(low[0], x);
        for (int k = 1; k < lowSlices; ++k) {
            x = _mm256_sub_epi8(x, sixteen);
            out = _mm256_xor_si256(out, _mm256_shuffle_epi8(low[k], x));
        }
        if (highSlices == 0)
            return out;
        x = _mm256_xor_si256(index, _mm256_set1_epi8(static_cast<char>(0x80)));
        __m256i upper = _mm256_shuffle_epi8(high[0], x);
        for (int k = 1; k < highSlices; ++k) {
            x = _mm256_sub_epi8(x, sixteen);
            upper = _mm256_xor_si256(upper, _mm256_shuffle_epi8(high[k], x));
        }
        return _mm256_blendv_epi8(out, upper, index);
    }
};

// 13·mx − 7·mn < 1530 in 16-bit lanes, for the bytes mx and mn interleaved: one multiply-add of unsigned bytes by
// signed ones per pair (at most 3315 in size, so never saturated).
OMR_WIDE_TARGET inline __m256i paleLanes(__m256i mxAndMn)
{
    return _mm256_cmpgt_epi16(_mm256_set1_epi16(1530),
                              _mm256_maddubs_epi16(mxAndMn, _mm256_set1_epi16(static_cast<short>(0xf90d)))); // 13, −7
}

} // namespace

OMR_WIDE_TARGET NearWhite nearWhiteSums(const uchar* b, const uchar* g, const uchar* r, size_t count,
                                        const ChannelTables& tables, const std::array<int, 3>& firstLight)
{
    const ShuffleTable tb(tables[0], firstLight[0]);
    const ShuffleTable tg(tables[1], firstLight[1]);
    const ShuffleTable tr(tables[2], firstLight[2]);
    // Near white (mapped values), in bytes as the 16-byte plain pass tests it: mx + mn > 357 exactly when
    // mx − 102 (saturating at 0) > 255 − mn, compared as signed bytes after flipping the top bit; 13·mx − 7·mn in
    // 16-bit lanes; or a grey.
    const __m256i lightB = _mm256_set1_epi8(static_cast<char>(firstLight[0]));
    const __m256i lightG = _mm256_set1_epi8(static_cast<char>(firstLight[1]));
    const __m256i lightR = _mm256_set1_epi8(static_cast<char>(firstLight[2]));
    const __m256i lightOffset = _mm256_set1_epi8(102);
    const __m256i topBit = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i flip = _mm256_set1_epi8(0x7f);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    __m256i accB = zero, accG = zero, accR = zero, accN = zero; // sums of absolute differences: 64-bit lanes
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i rg = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + i));
        const __m256i rr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + i));
        // Pixels with a raw value below its channel's first light value cannot be near white.
        const __m256i candidate = _mm256_and_si256(_mm256_and_si256(reaches(rb, lightB), reaches(rg, lightG)),
                                                   reaches(rr, lightR));
        if (!_mm256_movemask_epi8(candidate))
            continue;
        const __m256i mb = tb(rb);
        const __m256i mg = tg(rg);
        const __m256i mr = tr(rr);
        const __m256i mx = _mm256_max_epu8(mb, _mm256_max_epu8(mg, mr));
        const __m256i mn = _mm256_min_epu8(mb, _mm256_min_epu8(mg, mr));
        const __m256i light = _mm256_cmpgt_epi8(_mm256_xor_si256(_mm256_subs_epu8(mx, lightOffset), topBit),
                                                _mm256_xor_si256(mn, flip));
        const __m256i grey = _mm256_cmpeq_epi8(mx, mn);
        // Unpacking and packing both work within each 128-bit half, so the packed mask keeps the bytes' order.
        const __m256i paleLo = paleLanes(_mm256_unpacklo_epi8(mx, mn));
        const __m256i paleHi = paleLanes(_mm256_unpackhi_epi8(mx, mn));
        const __m256i take = _mm256_and_si256(_mm256_and_si256(candidate, light),
                                              _mm256_or_si256(_mm256_packs_epi16(paleLo, paleHi), grey));
        accB = _mm256_add_epi64(accB, _mm256_sad_epu8(_mm256_and_si256(mb, take), zero));
        accG = _mm256_add_epi64(accG, _mm256_sad_epu8(_mm256_and_si256(mg, take), zero));
        accR = _mm256_add_epi64(accR, _mm256_sad_epu8(_mm256_and_si256(mr, take), zero));
        accN = _mm256_add_epi64(accN, _mm256_sad_epu8(_mm256_and_si256(take, one), zero));
    }
    NearWhite sums;
    sums.b = quadTotal(accB);
    sums.g = quadTotal(accG);
    sums.r = quadTotal(accR);
    sums.count = quadTotal(accN);
    for (; i < count; ++i)
        addIfNearWhite(tables[0][b[i]], tables[1][g[i]], tables[2][r[i]], sums);
    return sums;
}

namespace {

// Sixteen pixels of three planes stored as 48 interleaved bytes.
OMR_WIDE_TARGET inline void storeInterleaved(__m128i b, __m128i g, __m128i r, uchar* q)
{
    auto part = [&](__m128i pickB, __m128i pickG, __m128i pickR) OMR_WIDE_TARGET {
        return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, pickB), _mm_shuffle_epi8(g, pickG)),
                            _mm_shuffle_epi8(r, pickR));
    };
    const __m128i first = part(_mm_setr_epi8(0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5),
                               _mm_setr_epi8(-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1),
                               _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1));
    const __m128i second = part(_mm_setr_epi8(-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1),
                                _mm_setr_epi8(5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10),
                                _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1));
    const __m128i third = part(_mm_setr_epi8(-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1),
                               _mm_setr_epi8(-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1),
                               _mm_setr_epi8(10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 16), second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 32), third);
}

// The first value from which a non-decreasing or any other table changes: below it every entry is the first
// one.
int firstChange(const std::array<uchar, 256>& table)
{
    int v = 0;
    while (v < 255 && table[static_cast<size_t>(v + 1)] == table[0])
        ++v;
    return v;
}

template <size_t kSlices>
OMR_WIDE_TARGET void planesThroughSlices(const std::array<const uchar*, 3>& planes, size_t stride, int width,
                                         int height, const ChannelTables& tables,
                                         const ShuffleTable* shuffles, const std::array<int, 3>& from,
                                         cv::Mat& out, cv::Mat* copy)
{
    const __m256i lowB = _mm256_set1_epi8(static_cast<char>(from[0]));
    const __m256i lowG = _mm256_set1_epi8(static_cast<char>(from[1]));
    const __m256i lowR = _mm256_set1_epi8(static_cast<char>(from[2]));
    for (int y = 0; y < height; ++y) {
        const uchar* b = planes[0] + static_cast<size_t>(y) * stride;
        const uchar* g = planes[1] + static_cast<size_t>(y) * stride;
        const uchar* r = planes[2] + static_cast<size_t>(y) * stride;
        uchar* q = out.ptr<uchar>(y);
        uchar* c = copy ? copy->ptr<uchar>(y) : nullptr;
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            // Values below `from` take the table's first entry: brought up to it, they fall into slice 0.
            const __m256i mb = shuffles[0].narrow(
                _mm256_max_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), lowB),
                std::make_index_sequence<kSlices - 1>());
            const __m256i mg = shuffles[1].narrow(
                _mm256_max_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + x)), lowG),
                std::make_index_sequence<kSlices - 1>());
            const __m256i mr = shuffles[2].narrow(
                _mm256_max_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + x)), lowR),
                std::make_index_sequence<kSlices - 1>());
            storeInterleaved(_mm256_castsi256_si128(mb), _mm256_castsi256_si128(mg),
                             _mm256_castsi256_si128(mr), q + 3 * x);
            storeInterleaved(_mm256_extracti128_si256(mb, 1), _mm256_extracti128_si256(mg, 1),
                             _mm256_extracti128_si256(mr, 1), q + 3 * x + 48);
        }
        for (; x < width; ++x) {
            q[3 * x] = tables[0][b[x]];
            q[3 * x + 1] = tables[1][g[x]];
            q[3 * x + 2] = tables[2][r[x]];
        }
        if (c)
            std::memcpy(c, q, 3 * static_cast<size_t>(width));
    }
}

} // namespace

OMR_WIDE_TARGET bool planesThroughTables(const std::array<cv::Mat, 3>& planes, cv::Rect box,
                                         const ChannelTables& tables, cv::Mat& out, cv::Mat* copy)
{
    const std::array<int, 3> from{firstChange(tables[0]), firstChange(tables[1]), firstChange(tables[2])};
    const ShuffleTable shuffles[3] = {ShuffleTable(tables[0], from[0]), ShuffleTable(tables[1], from[1]),
                                      ShuffleTable(tables[2], from[2])};
    int slices = 0;
    for (const ShuffleTable& t : shuffles) {
        if (t.highSlices > 0)
            return false;
        slices = std::max(slices, t.lowSlices);
    }
    const std::array<const uchar*, 3> rows{planes[0].ptr<uchar>(box.y) + box.x,
                                           planes[1].ptr<uchar>(box.y) + box.x,
                                           planes[2].ptr<uchar>(box.y) + box.x};
    const size_t stride = planes[0].step[0];
    auto run = [&]<size_t kSlices>() {
        planesThroughSlices<kSlices>(rows, stride, box.width, box.height, tables, shuffles, from, out, copy);
        return true;
    };
    // Beyond six slices the look-ups cost about what the scalar loop does.
    switch (slices) {
    case 1:
        return run.template operator()<1>();
    case 2:
        return run.template operator()<2>();
    case 3:
        return run.template operator()<3>();
    case 4:
        return run.template operator()<4>();
    case 5:
        return run.template operator()<5>();
    case 6:
        return run.template operator()<6>();
    default:
        return false;
    }
}

#else

NearWhite nearWhiteSums(const uchar*, const uchar*, const uchar*, size_t, const ChannelTables&,
                        const std::array<int, 3>&)
{
    return {};
}

bool planesThroughTables(const std::array<cv::Mat, 3>&, cv::Rect, const ChannelTables&, cv::Mat&, cv::Mat*)
{
    return false;
}

#endif


#if OMR_WIDE

namespace {

// Eight BGR pixels (24 bytes, none read past them) as three vectors of 32-bit lanes.
struct Channels
{
    __m256i b, g, r;
};

OMR_WIDE_TARGET inline Channels loadPixels(const uchar* p)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));        // bytes 0..15
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));   // bytes 16..23
    // Pixels 0..3 in the low half, 4..7 (bytes 12..23) in the high half.
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(first), _mm_alignr_epi8(last, first, 12), 1);
    const __m256i pickB = _mm256_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1, 0, -1, -1, -1, 3,
                                           -1, -1, -1, 6, -1, -1, -1, 9, -1, -1, -1);
    const __m256i pickG = _mm256_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1, 1, -1, -1, -1, 4,
                                           -1, -1, -1, 7, -1, -1, -1, 10, -1, -1, -1);
    const __m256i pickR = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1, 5,
                                           -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    return {_mm256_shuffle_epi8(v, pickB), _mm256_shuffle_epi8(v, pickG), _mm256_shuffle_epi8(v, pickR)};
}

// The low bytes of three vectors of eight channels stored as 24 interleaved bytes.
OMR_WIDE_TARGET inline void storePixels(__m256i b, __m256i g, __m256i r, uchar* q)
{
    const __m256i low = _mm256_set1_epi32(0xff);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                          10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i bgr = _mm256_shuffle_epi8(
        _mm256_or_si256(_mm256_and_si256(b, low),
                        _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(g, low), 8),
                                        _mm256_slli_epi32(_mm256_and_si256(r, low), 16))),
        pack);
    const __m128i first = _mm256_castsi256_si128(bgr);
    const __m128i second = _mm256_extracti128_si256(bgr, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q), first);
    const int32_t firstTail = _mm_extract_epi32(first, 2);
    std::memcpy(q + 8, &firstTail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 12), second);
    const int32_t secondTail = _mm_extract_epi32(second, 2);
    std::memcpy(q + 20, &secondTail, 4);
}

// Eight values of 0..255 in 32-bit lanes stored as eight bytes.
OMR_WIDE_TARGET inline void storeBytes(__m256i v, uchar* q)
{
    const __m256i words = _mm256_packus_epi32(v, v);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q), both);
}

} // namespace

#endif

#if OMR_WIDE

namespace {

// A FixedLine as pairs of 16-bit factors that multiply (x, 1) in each 32-bit lane, and its base.
struct LineLanes
{
    __m256i whole, fractionAndRest, base;
};

OMR_WIDE_TARGET inline LineLanes lineLanes(const FixedLine& line)
{
    const uint32_t pair = static_cast<uint16_t>(line.fraction) | (static_cast<uint32_t>(static_cast<uint16_t>(line.rest)) << 16);
    return {_mm256_set1_epi32(static_cast<uint16_t>(line.whole)), _mm256_set1_epi32(static_cast<int32_t>(pair)),
            _mm256_set1_epi32(line.base)};
}

// FixedLine's value of each lane's x, given as x | 1 << 16 (x in 0..32767).
OMR_WIDE_TARGET inline __m256i lineAt(const LineLanes& line, __m256i xAndOne)
{
    const __m256i part = _mm256_srai_epi32(_mm256_madd_epi16(xAndOne, line.fractionAndRest), FixedLine::kShift);
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(xAndOne, line.whole), line.base), part);
}

// clamp((own(v) − other(v) + others) >> 10, 0, 255)
OMR_WIDE_TARGET inline __m256i brightened(const LineLanes& own, __m256i vAndOne, __m256i other, __m256i others,
                                          __m256i zero, __m256i top)
{
    const __m256i sum = _mm256_add_epi32(_mm256_sub_epi32(lineAt(own, vAndOne), other), others);
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(sum, 10), zero), top);
}

} // namespace

OMR_WIDE_TARGET int brightnessRow(const uchar* row, int count, const BrightnessLines& lines, uchar* out,
                                  uchar* negativeGrey, uchar* grey)
{
    const LineLanes own = lineLanes(lines.own);
    const LineLanes other = lineLanes(lines.other);
    const LineLanes rise = lineLanes(lines.rise);
    const LineLanes fall = lineLanes(lines.fall);
    const __m256i low = _mm256_set1_epi32(lines.low);
    const __m256i mid = _mm256_set1_epi32(lines.mid);
    const __m256i high = _mm256_set1_epi32(lines.high);
    const __m256i sign = _mm256_set1_epi32(lines.sign);
    const __m256i one = _mm256_set1_epi32(1 << 16);
    const __m256i byThree = _mm256_set1_epi32(21846); // x div 3 = (x · 21846) >> 16 for x up to 765
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(255);
    const __m256i whiteSum = _mm256_set1_epi32(25500);
    const __m256i weightsRG = _mm256_set1_epi32(21 | (71 << 16));
    const __m256i byHundred = _mm256_set1_epi32(5243); // x div 100 = (x · 5243) >> 19 for x below 43699
    const __m256i lowByte = _mm256_set1_epi32(0xff);
    const __m256i greyBG = _mm256_set1_epi32(kGreyB | (kGreyG << 16));
    const __m256i greyR = _mm256_set1_epi32(kGreyR | (kGreyHalf << 16));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const Channels p = loadPixels(row + 3 * x);
        const __m256i b1 = _mm256_or_si256(p.b, one);
        const __m256i g1 = _mm256_or_si256(p.g, one);
        const __m256i r1 = _mm256_or_si256(p.r, one);
        const __m256i ob = lineAt(other, b1);
        const __m256i og = lineAt(other, g1);
        const __m256i orr = lineAt(other, r1);
        const __m256i others = _mm256_add_epi32(ob, _mm256_add_epi32(og, orr));
        const __m256i b = brightened(own, b1, ob, others, zero, top);
        const __m256i g = brightened(own, g1, og, others, zero, top);
        const __m256i r = brightened(own, r1, orr, others, zero, top);
        const __m256i m = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_add_epi32(b, _mm256_add_epi32(g, r)), byThree), 16);
        // m > low and m <= mid; m > mid and m < high (lanes of the other branch give unused values: masked off)
        const __m256i rising = _mm256_andnot_si256(_mm256_cmpgt_epi32(m, mid), _mm256_cmpgt_epi32(m, low));
        const __m256i falling = _mm256_and_si256(_mm256_cmpgt_epi32(m, mid), _mm256_cmpgt_epi32(high, m));
        const __m256i up = lineAt(rise, _mm256_or_si256(_mm256_sub_epi32(m, low), one));
        const __m256i down = lineAt(fall, _mm256_or_si256(_mm256_sub_epi32(high, m), one));
        const __m256i add =
            _mm256_sign_epi32(_mm256_or_si256(_mm256_and_si256(rising, up), _mm256_and_si256(falling, down)), sign);
        // The byte of min(255, c + increment), as the plain pass stores it.
        const __m256i nb = _mm256_and_si256(_mm256_min_epi32(_mm256_add_epi32(b, add), top), lowByte);
        const __m256i ng = _mm256_and_si256(_mm256_min_epi32(_mm256_add_epi32(g, add), top), lowByte);
        const __m256i nr = _mm256_and_si256(_mm256_min_epi32(_mm256_add_epi32(r, add), top), lowByte);
        if (out)
            storePixels(nb, ng, nr, out + 3 * x);
        if (negativeGrey) {
            // 21·R + 71·G in one multiply-add of the pair (R, G), then 8·B; the difference from 25500 fits 16 bits.
            const __m256i rg = _mm256_or_si256(nr, _mm256_slli_epi32(ng, 16));
            const __m256i weighted = _mm256_add_epi32(_mm256_madd_epi16(rg, weightsRG), _mm256_slli_epi32(nb, 3));
            const __m256i density = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_sub_epi32(whiteSum, weighted), byHundred), 19);
            storeBytes(density, negativeGrey + x);
        }
        if (grey) {
            const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_or_si256(nb, _mm256_slli_epi32(ng, 16)), greyBG),
                                                 _mm256_madd_epi16(_mm256_or_si256(nr, one), greyR));
            storeBytes(_mm256_srli_epi32(sum, 15), grey + x);
        }
    }
    return x;
}

#else

int brightnessRow(const uchar*, int, const BrightnessLines&, uchar*, uchar*, uchar*)
{
    return 0;
}

#endif

#if OMR_WIDE

namespace {

// A byte shuffle's (or blend's) control, the same in both 128-bit halves: `index(k)` for byte k of a half.
template <class Index> constexpr std::array<int8_t, 32> inBothHalves(Index index)
{
    std::array<int8_t, 32> control{};
    for (int k = 0; k < 16; ++k)
        control[size_t(k)] = control[size_t(k + 16)] = static_cast<int8_t>(index(k));
    return control;
}

// Sixteen pixels in 16-bit lanes, pixels 0..7 in the low half and 8..15 in the high one. Each half's 24 bytes
// are read as its first 16 (`first`) and its last 16 (`last`, from byte 8): channel c of pixel j is byte 3j +
// c of the first while that is below 16, else byte 3j + c − 8 of the last, and those bytes of `first` hold
// none of c's.
constexpr int8_t pixelByte(int channel, int j)
{
    const int at = 3 * j + channel;
    return static_cast<int8_t>(at < 16 ? at : at - 8);
}

template <int Channel> constexpr std::array<int8_t, 32> pickShort()
{
    return inBothHalves([](int k) { return k % 2 ? -1 : pixelByte(Channel, k / 2); });
}

template <int Channel> constexpr std::array<int8_t, 32> fromLast()
{
    return inBothHalves([](int k) {
        for (int j = 0; j < 8; ++j)
            if (3 * j + Channel >= 16 && pixelByte(Channel, j) == k)
                return -128;
        return 0;
    });
}

// Output byte k of a half (0..23) from the packed pairs: blue of pixel j at j, green at 8 + j of `bg`, red at
// j of `rr`; `fromRed` picks the red bytes, the others the blue and green ones.
constexpr int8_t outputByte(int k, bool fromRed)
{
    if (k >= 24)
        return -1;
    const int j = k / 3;
    const int channel = k % 3;
    if ((channel == 2) != fromRed)
        return -1;
    return static_cast<int8_t>(channel == 1 ? 8 + j : j);
}

struct ShortConstants
{
    alignas(32) static constexpr std::array<int8_t, 32> kPickB = pickShort<0>();
    alignas(32) static constexpr std::array<int8_t, 32> kPickG = pickShort<1>();
    alignas(32) static constexpr std::array<int8_t, 32> kPickR = pickShort<2>();
    alignas(32) static constexpr std::array<int8_t, 32> kLastB = fromLast<0>();
    alignas(32) static constexpr std::array<int8_t, 32> kLastG = fromLast<1>();
    alignas(32) static constexpr std::array<int8_t, 32> kLastR = fromLast<2>();
    alignas(32) static constexpr std::array<int8_t, 32> kFrontBG = inBothHalves([](int k) {
        return outputByte(k, false);
    });
    alignas(32) static constexpr std::array<int8_t, 32> kFrontR = inBothHalves([](int k) {
        return outputByte(k, true);
    });
    alignas(32) static constexpr std::array<int8_t, 32> kBackBG = inBothHalves([](int k) {
        return k < 8 ? outputByte(16 + k, false) : -1;
    });
    alignas(32) static constexpr std::array<int8_t, 32> kBackR = inBothHalves([](int k) {
        return k < 8 ? outputByte(16 + k, true) : -1;
    });
};

OMR_WIDE_TARGET inline __m256i control(const std::array<int8_t, 32>& c)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(c.data()));
}

struct ShortChannels
{
    __m256i b, g, r;
};

// The 48 bytes of sixteen BGR pixels (none read past them) as three vectors of 16-bit lanes.
OMR_WIDE_TARGET inline ShortChannels loadShortPixels(const uchar* p)
{
    using C = ShortConstants;
    const __m256i first =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 24)), 1);
    const __m256i last = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), 1);
    return {_mm256_shuffle_epi8(_mm256_blendv_epi8(first, last, control(C::kLastB)), control(C::kPickB)),
            _mm256_shuffle_epi8(_mm256_blendv_epi8(first, last, control(C::kLastG)), control(C::kPickG)),
            _mm256_shuffle_epi8(_mm256_blendv_epi8(first, last, control(C::kLastR)), control(C::kPickR))};
}

// Three vectors of sixteen channels in 0..255 stored as 48 interleaved bytes.
OMR_WIDE_TARGET inline void storeShortPixels(__m256i b, __m256i g, __m256i r, uchar* q)
{
    using C = ShortConstants;
    const __m256i bg = _mm256_packus_epi16(b, g);
    const __m256i rr = _mm256_packus_epi16(r, r);
    const __m256i front = _mm256_or_si256(_mm256_shuffle_epi8(bg, control(C::kFrontBG)),
                                          _mm256_shuffle_epi8(rr, control(C::kFrontR)));
    const __m256i back = _mm256_or_si256(_mm256_shuffle_epi8(bg, control(C::kBackBG)),
                                         _mm256_shuffle_epi8(rr, control(C::kBackR)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_castsi256_si128(front));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 16), _mm256_castsi256_si128(back));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 24), _mm256_extracti128_si256(front, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(q + 40), _mm256_extracti128_si256(back, 1));
}

OMR_WIDE_TARGET inline __m256i set16(int32_t v)
{
    return _mm256_set1_epi16(static_cast<int16_t>(v));
}

// A ShortLine's factors in 16-bit lanes.
struct ShortLineLanes
{
    __m256i whole, lift, shift, fraction;
};

OMR_WIDE_TARGET inline ShortLineLanes shortLineLanes(const ShortLine& line)
{
    return {set16(line.whole), set16(line.lift), set16(line.shift), set16(line.fraction)};
}

OMR_WIDE_TARGET inline __m256i shortLineAt(const ShortLineLanes& line, __m256i x)
{
    const __m256i part = _mm256_mulhrs_epi16(_mm256_add_epi16(x, line.shift), line.fraction);
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, line.whole), line.lift), part);
}

// What the three channels of sixteen pixels share: (B + G + R)·otherWhole + 1024·base for pixels 0..3, 8..11
// and 4..7, 12..15 (the multiply-add's order), and the factors.
struct ShortSum
{
    __m256i low, high, spreadAndOne, top;
};

// clamp(sum >> 10, 0, 255) of channel c, whose other line's part is `other`; the 16-bit part is widened by
// its multiply-add by one.
OMR_WIDE_TARGET inline __m256i shortBrightened(const ShortSum& s, __m256i c, __m256i other, __m256i others,
                                               __m256i ownShift, __m256i ownFraction)
{
    const __m256i part = _mm256_add_epi16(
        _mm256_sub_epi16(_mm256_mulhrs_epi16(_mm256_add_epi16(c, ownShift), ownFraction), other), others);
    const __m256i lowSum =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(c, part), s.spreadAndOne), s.low);
    const __m256i highSum =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(c, part), s.spreadAndOne), s.high);
    // Packing with unsigned saturation clamps at 0 (the sums' size in 1024ths is under 2^15).
    const __m256i v = _mm256_packus_epi32(_mm256_srai_epi32(lowSum, 10), _mm256_srai_epi32(highSum, 10));
    return _mm256_min_epi16(v, s.top);
}

// brightnessRowShort() for increments of one sign: added ones leave every channel in 0..255, taken ones may
// take it below 0, whose low byte the plain pass stores.
template <bool Taken>
OMR_WIDE_TARGET int brightnessRowShortOf(const uchar* row, int count, const BrightnessShortLines& lines,
                                         uchar* out, uchar* negativeGrey, uchar* grey)
{
    // (c, the 16-bit part) times (spread, 1); (B + G + R, 1024) times (otherWhole, base)
    const __m256i spreadAndOne = _mm256_set1_epi32(static_cast<uint16_t>(lines.spread) | (1 << 16));
    const __m256i otherAndBase = _mm256_set1_epi32(static_cast<int32_t>(
        static_cast<uint16_t>(lines.otherWhole) | (uint32_t(uint16_t(lines.base)) << 16)));
    const __m256i kilo = set16(1024);
    const __m256i small = set16(lines.small);
    const __m256i ownShift = set16(lines.ownShift);
    const __m256i ownFraction = set16(lines.ownFraction);
    const __m256i otherShift = set16(lines.otherShift);
    const __m256i otherFraction = set16(lines.otherFraction);
    const ShortLineLanes rise = shortLineLanes(lines.rise);
    const ShortLineLanes fall = shortLineLanes(lines.fall);
    const __m256i low = set16(lines.low);
    const __m256i high = set16(lines.high);
    const __m256i byThree = set16(21846); // x div 3 = (x · 21846) >> 16 for x up to 765
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = set16(255);
    const __m256i whiteSum = set16(25500);
    const __m256i redGreen = set16(21 | (71 << 8));
    const __m256i byHundred = set16(5243); // x div 100 = (x · 5243) >> 19 for x below 43699
    // (B, G) and (R, 1) pairs times the grey's weights and its rounding half, summed in 32 bits
    const __m256i greyBG = _mm256_set1_epi32(kGreyB | (kGreyG << 16));
    const __m256i greyR = _mm256_set1_epi32(kGreyR | (kGreyHalf << 16));
    const __m256i one = set16(1);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const ShortChannels p = loadShortPixels(row + 3 * x);
        const __m256i sum = _mm256_add_epi16(p.b, _mm256_add_epi16(p.g, p.r));
        const __m256i sharedLow = _mm256_madd_epi16(_mm256_unpacklo_epi16(sum, kilo), otherAndBase);
        const __m256i sharedHigh = _mm256_madd_epi16(_mm256_unpackhi_epi16(sum, kilo), otherAndBase);
        const __m256i ob = _mm256_mulhrs_epi16(_mm256_add_epi16(p.b, otherShift), otherFraction);
        const __m256i og = _mm256_mulhrs_epi16(_mm256_add_epi16(p.g, otherShift), otherFraction);
        const __m256i orr = _mm256_mulhrs_epi16(_mm256_add_epi16(p.r, otherShift), otherFraction);
        const __m256i others = _mm256_add_epi16(_mm256_add_epi16(ob, og), _mm256_add_epi16(orr, small));
        const ShortSum shared{sharedLow, sharedHigh, spreadAndOne, top};
        const __m256i b = shortBrightened(shared, p.b, ob, others, ownShift, ownFraction);
        const __m256i g = shortBrightened(shared, p.g, og, others, ownShift, ownFraction);
        const __m256i r = shortBrightened(shared, p.r, orr, others, ownShift, ownFraction);
        const __m256i m = _mm256_mulhi_epu16(_mm256_add_epi16(b, _mm256_add_epi16(g, r)), byThree);
        const __m256i up = shortLineAt(rise, _mm256_sub_epi16(m, low));
        const __m256i down = shortLineAt(fall, _mm256_sub_epi16(high, m));
        const __m256i size = _mm256_max_epi16(_mm256_min_epi16(up, down), zero);
        // The byte of min(255, c ± size), as the plain pass stores it.
        __m256i nb, ng, nr;
        if constexpr (Taken) {
            const __m256i lowByte = _mm256_srli_epi16(_mm256_cmpeq_epi16(zero, zero), 8);
            nb = _mm256_and_si256(_mm256_sub_epi16(b, size), lowByte);
            ng = _mm256_and_si256(_mm256_sub_epi16(g, size), lowByte);
            nr = _mm256_and_si256(_mm256_sub_epi16(r, size), lowByte);
        } else {
            nb = _mm256_min_epi16(_mm256_add_epi16(b, size), top);
            ng = _mm256_min_epi16(_mm256_add_epi16(g, size), top);
            nr = _mm256_min_epi16(_mm256_add_epi16(r, size), top);
        }
        if (out)
            storeShortPixels(nb, ng, nr, out + 3 * x);
        if (negativeGrey) {
            // 21·R + 71·G by the byte multiply-add of the pair (R, G), then 8·B: at most 25500, and so is the
            // difference from 25500.
            const __m256i rg = _mm256_or_si256(nr, _mm256_slli_epi16(ng, 8));
            const __m256i weighted =
                _mm256_add_epi16(_mm256_maddubs_epi16(rg, redGreen), _mm256_slli_epi16(nb, 3));
            const __m256i density =
                _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_sub_epi16(whiteSum, weighted), byHundred), 3);
            const __m256i bytes = _mm256_packus_epi16(density, density);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(negativeGrey + x), _mm256_castsi256_si128(bytes));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(negativeGrey + x + 8),
                             _mm256_extracti128_si256(bytes, 1));
        }
        if (grey) {
            // Pixels 0..3 and 8..11 in the low products, 4..7 and 12..15 in the high ones: packed back in order.
            const __m256i low4 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(nb, ng), greyBG),
                                                  _mm256_madd_epi16(_mm256_unpacklo_epi16(nr, one), greyR));
            const __m256i high4 = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(nb, ng), greyBG),
                                                   _mm256_madd_epi16(_mm256_unpackhi_epi16(nr, one), greyR));
            const __m256i words = _mm256_packs_epi32(_mm256_srli_epi32(low4, 15), _mm256_srli_epi32(high4, 15));
            const __m256i bytes = _mm256_packus_epi16(words, words);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + x), _mm256_castsi256_si128(bytes));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(grey + x + 8), _mm256_extracti128_si256(bytes, 1));
        }
    }
    return x;
}

} // namespace

OMR_WIDE_TARGET int brightnessRowShort(const uchar* row, int count, const BrightnessShortLines& lines,
                                       uchar* out, uchar* negativeGrey, uchar* grey)
{
    return lines.sign < 0 ? brightnessRowShortOf<true>(row, count, lines, out, negativeGrey, grey)
                          : brightnessRowShortOf<false>(row, count, lines, out, negativeGrey, grey);
}

#else

int brightnessRowShort(const uchar*, int, const BrightnessShortLines&, uchar*, uchar*, uchar*)
{
    return 0;
}

#endif

#if OMR_WIDE

OMR_WIDE_TARGET int linesRow(uchar* row, int count, const ChannelLines& lines)
{
    // Each 32-byte third of a 96-byte group is widened to 16 and then to 32-bit lanes (x, scale) within each
    // 128-bit half and multiplied-added by its lanes' (slope, offset); the packs undo the widening's order. The
    // channel of a lane follows from its byte's place in the group.
    alignas(32) int32_t factors[3][4][8];
    for (int part = 0; part < 3; ++part)
        for (int quarter = 0; quarter < 4; ++quarter)
            for (int lane = 0; lane < 8; ++lane) {
                const int byte = 16 * (lane / 4) + 8 * (quarter / 2) + 4 * (quarter % 2) + lane % 4;
                const size_t c = static_cast<size_t>((32 * part + byte) % 3);
                factors[part][quarter][lane] = static_cast<int32_t>(
                    static_cast<uint32_t>(static_cast<uint16_t>(lines.slope[c]))
                    | static_cast<uint32_t>(static_cast<uint16_t>(lines.offset[c])) << 16);
            }
    const __m256i zero = _mm256_setzero_si256();
    const __m256i scale = _mm256_set1_epi16(lines.scale);
    const __m128i shift = _mm_cvtsi32_si128(lines.shift);
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        uchar* p = row + 3 * x;
        for (int part = 0; part < 3; ++part) {
            const __m256i* f = reinterpret_cast<const __m256i*>(factors[part]);
            __m256i* at = reinterpret_cast<__m256i*>(p + 32 * part);
            const __m256i v = _mm256_loadu_si256(at);
            const __m256i lo = _mm256_unpacklo_epi8(v, zero);
            const __m256i hi = _mm256_unpackhi_epi8(v, zero);
            const __m256i a = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(lo, scale), f[0]), shift);
            const __m256i b = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(lo, scale), f[1]), shift);
            const __m256i c = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(hi, scale), f[2]), shift);
            const __m256i d = _mm256_sra_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(hi, scale), f[3]), shift);
            _mm256_storeu_si256(at, _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d)));
        }
    }
    return x;
}

#else

int linesRow(uchar*, int, const ChannelLines&)
{
    return 0;
}

#endif

#if OMR_WIDE

OMR_WIDE_TARGET int addRowBytes(const uchar* p, int count, uint16_t* columns, uint64_t& sum)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero;
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        total = _mm256_add_epi64(total, _mm256_sad_epu8(v, zero));
        __m256i* lo = reinterpret_cast<__m256i*>(columns + i);
        __m256i* hi = reinterpret_cast<__m256i*>(columns + i + 16);
        _mm256_storeu_si256(lo, _mm256_add_epi16(_mm256_loadu_si256(lo), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v))));
        _mm256_storeu_si256(hi, _mm256_add_epi16(_mm256_loadu_si256(hi), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1))));
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    sum += static_cast<uint64_t>(_mm_cvtsi128_si64(half)) + static_cast<uint64_t>(_mm_extract_epi64(half, 1));
    return i;
}

#else

int addRowBytes(const uchar*, int, uint16_t*, uint64_t&)
{
    return 0;
}

#endif

#if OMR_WIDE

OMR_WIDE_TARGET void byteRange(const uchar* p, size_t count, int& lowest, int& highest)
{
    int lo = 255, hi = 0;
    size_t i = 0;
    if (count >= 32) {
        __m256i mn = _mm256_set1_epi8(-1), mx = _mm256_setzero_si256();
        for (; i + 32 <= count; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            mn = _mm256_min_epu8(mn, v);
            mx = _mm256_max_epu8(mx, v);
        }
        alignas(32) uchar lows[32];
        alignas(32) uchar highs[32];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lows), mn);
        _mm256_store_si256(reinterpret_cast<__m256i*>(highs), mx);
        for (int k = 0; k < 32; ++k) {
            lo = std::min(lo, int(lows[k]));
            hi = std::max(hi, int(highs[k]));
        }
    }
    for (; i < count; ++i) {
        lo = std::min(lo, int(p[i]));
        hi = std::max(hi, int(p[i]));
    }
    lowest = lo;
    highest = hi;
}

#else

void byteRange(const uchar*, size_t, int&, int&) {}

#endif

#if OMR_WIDE

OMR_WIDE_TARGET void houghBins(const float* xs, const float* ys, int count, float c, float s, float shift, int* bins)
{
    const __m256 vc = _mm256_set1_ps(c), vs = _mm256_set1_ps(s), vshift = _mm256_set1_ps(shift);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 rho = _mm256_sub_ps(_mm256_mul_ps(_mm256_loadu_ps(ys + i), vc), _mm256_mul_ps(_mm256_loadu_ps(xs + i), vs));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bins + i), _mm256_cvttps_epi32(_mm256_add_ps(rho, vshift)));
    }
    for (; i < count; ++i)
        bins[i] = static_cast<int>(ys[i] * c - xs[i] * s + shift);
}

OMR_WIDE_TARGET int largestBin(const int* a0, const int* a1, const int* a2, const int* a3, size_t count)
{
    __m256i best = _mm256_setzero_si256();
    size_t r = 0;
    for (; r + 8 <= count; r += 8) {
        auto at = [r](const int* a) { return reinterpret_cast<const __m256i*>(a + r); };
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_loadu_si256(at(a0)), _mm256_loadu_si256(at(a1))),
                                             _mm256_add_epi32(_mm256_loadu_si256(at(a2)), _mm256_loadu_si256(at(a3))));
        best = _mm256_max_epi32(best, sum);
    }
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), best);
    int largest = *std::max_element(lanes, lanes + 8);
    for (; r < count; ++r)
        largest = std::max(largest, a0[r] + a1[r] + a2[r] + a3[r]);
    return largest;
}

#else

void houghBins(const float*, const float*, int, float, float, float, int*) {}

int largestBin(const int*, const int*, const int*, const int*, size_t)
{
    return 0;
}

#endif

#if OMR_WIDE

namespace {

OMR_WIDE_TARGET inline __m256i at(const uchar* p)
{
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

OMR_WIDE_TARGET inline __m256i load(const int16_t* q)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

// m >= v in 16-bit lanes
OMR_WIDE_TARGET inline __m256i notBelow(__m256i m, __m256i v)
{
    return _mm256_andnot_si256(_mm256_cmpgt_epi16(v, m), _mm256_set1_epi16(-1));
}

// Gradients and L1 magnitude of one image row from three rows of the picture padded by one replicated pixel:
// dx = right − left over [1 2 1], dy = below − above over [1 2 1]; mag holds column j at index j + 1.
OMR_WIDE_TARGET void gradientRow(const uchar* above, const uchar* row, const uchar* below, int cols, int16_t* dx,
                                 int16_t* dy, int16_t* mag)
{
    int j = 0;
    for (; j + 16 <= cols; j += 16) {
        const __m256i tl = at(above + j), tc = at(above + j + 1), tr = at(above + j + 2);
        const __m256i ml = at(row + j), mr = at(row + j + 2);
        const __m256i bl = at(below + j), bc = at(below + j + 1), br = at(below + j + 2);
        const __m256i gx = _mm256_add_epi16(_mm256_add_epi16(_mm256_sub_epi16(tr, tl), _mm256_sub_epi16(br, bl)),
                                            _mm256_slli_epi16(_mm256_sub_epi16(mr, ml), 1));
        const __m256i gy = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(bl, br), _mm256_slli_epi16(bc, 1)),
                                            _mm256_add_epi16(_mm256_add_epi16(tl, tr), _mm256_slli_epi16(tc, 1)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dx + j), gx);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dy + j), gy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mag + j + 1), _mm256_add_epi16(_mm256_abs_epi16(gx), _mm256_abs_epi16(gy)));
    }
    for (; j < cols; ++j) {
        const int gx = (above[j + 2] - above[j]) + 2 * (row[j + 2] - row[j]) + (below[j + 2] - below[j]);
        const int gy = (below[j] + 2 * below[j + 1] + below[j + 2]) - (above[j] + 2 * above[j + 1] + above[j + 2]);
        dx[j] = static_cast<int16_t>(gx);
        dy[j] = static_cast<int16_t>(gy);
        mag[j + 1] = static_cast<int16_t>(std::abs(gx) + std::abs(gy));
    }
}

// The fixed-point tangents of OpenCV's suppression: tan 22.5° in 1/32768.
constexpr int kTan22 = 13573;

// 0 (no candidate), 1 (a candidate above low) or 2 (one above high) for column j; p, a, n are the magnitudes of the
// rows above, this one and below, column k at index k + 1.
inline uchar suppressedAt(const int16_t* p, const int16_t* a, const int16_t* n, int gx, int gy, int j, int low, int high)
{
    const int m = a[j + 1];
    if (m <= low)
        return 0;
    const int x = std::abs(gx);
    const int y = std::abs(gy) << 15;
    const int tg22x = x * kTan22;
    bool kept = false;
    if (y < tg22x) {
        kept = m > a[j] && m >= a[j + 2];
    } else {
        const int tg67x = tg22x + (x << 16);
        if (y > tg67x) {
            kept = m > p[j + 1] && m >= n[j + 1];
        } else {
            const int s = (gx ^ gy) < 0 ? -1 : 1;
            kept = m > p[j + 1 - s] && m > n[j + 1 + s];
        }
    }
    return kept ? (m > high ? 2 : 1) : 0;
}

// suppressedAt() of sixteen columns at once. With x = |dx|, y = |dy| and q = floor(x·13573 / 32768): the gradient is
// near horizontal when y·32768 < x·13573, i.e. y <= q (x·13573 / 32768 is never a whole number but for x = 0, where
// the magnitude is 0); near vertical when y·32768 > x·(13573 + 65536), i.e. y > 2x + q.
OMR_WIDE_TARGET void suppressRow(const int16_t* p, const int16_t* a, const int16_t* n, const int16_t* dx,
                                 const int16_t* dy, int cols, int low, int high, uchar* out)
{
    const __m256i lowV = _mm256_set1_epi16(static_cast<int16_t>(std::min(low, 32767)));
    const __m256i highV = _mm256_set1_epi16(static_cast<int16_t>(std::min(high, 32767)));
    const __m256i tan22 = _mm256_set1_epi16(static_cast<int16_t>(2 * kTan22)); // read unsigned by the high product
    const __m256i one = _mm256_set1_epi16(1);
    int j = 0;
    for (; j + 16 <= cols; j += 16) {
        const __m256i m = load(a + j + 1);
        const __m256i aboveLow = _mm256_cmpgt_epi16(m, lowV);
        if (_mm256_testz_si256(aboveLow, aboveLow)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_setzero_si128());
            continue;
        }
        const __m256i gx = load(dx + j), gy = load(dy + j);
        const __m256i x = _mm256_abs_epi16(gx), y = _mm256_abs_epi16(gy);
        const __m256i q = _mm256_mulhi_epu16(x, tan22);
        const __m256i horizontal = _mm256_andnot_si256(_mm256_cmpgt_epi16(y, q), _mm256_set1_epi16(-1));
        const __m256i vertical = _mm256_cmpgt_epi16(y, _mm256_add_epi16(_mm256_slli_epi16(x, 1), q));
        const __m256i sameSign = _mm256_cmpgt_epi16(_mm256_xor_si256(gx, gy), _mm256_set1_epi16(-1));
        const __m256i keptH = _mm256_and_si256(_mm256_cmpgt_epi16(m, load(a + j)), notBelow(m, load(a + j + 2)));
        const __m256i keptV = _mm256_and_si256(_mm256_cmpgt_epi16(m, load(p + j + 1)), notBelow(m, load(n + j + 1)));
        const __m256i keptSame = _mm256_and_si256(_mm256_cmpgt_epi16(m, load(p + j)), _mm256_cmpgt_epi16(m, load(n + j + 2)));
        const __m256i keptOpposite =
            _mm256_and_si256(_mm256_cmpgt_epi16(m, load(p + j + 2)), _mm256_cmpgt_epi16(m, load(n + j)));
        const __m256i keptD = _mm256_blendv_epi8(keptOpposite, keptSame, sameSign);
        const __m256i kept = _mm256_blendv_epi8(_mm256_blendv_epi8(keptD, keptV, vertical), keptH, horizontal);
        const __m256i candidate = _mm256_and_si256(kept, aboveLow);
        // 1 for a candidate, 2 for one above high.
        const __m256i value = _mm256_and_si256(candidate, _mm256_sub_epi16(one, _mm256_cmpgt_epi16(m, highV)));
        const __m256i bytes = _mm256_packus_epi16(value, value);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         _mm_unpacklo_epi64(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1)));
    }
    for (; j < cols; ++j)
        out[j] = suppressedAt(p, a, n, dx[j], dy[j], j, low, high);
}

// Canny of a picture of rows x cols held in `padded` with one replicated pixel around it (rows + 2 by cols + 2).
OMR_WIDE_TARGET void cannyOfPadded(const cv::Mat& padded, int rows, int cols, cv::Mat& edges, int low, int high)
{
    // Three rows of gradients, rolled; the magnitudes outside the picture (the rows above the first and below the
    // last, the columns beside it) are 0.
    const size_t width = static_cast<size_t>(cols) + 2;
    thread_local std::vector<int16_t> gradients;
    gradients.assign(9 * width, 0);
    auto dxRow = [&](int r) { return gradients.data() + (static_cast<size_t>((r + 3) % 3) * 3 + 0) * width; };
    auto dyRow = [&](int r) { return gradients.data() + (static_cast<size_t>((r + 3) % 3) * 3 + 1) * width; };
    auto magRow = [&](int r) { return gradients.data() + (static_cast<size_t>((r + 3) % 3) * 3 + 2) * width; };
    thread_local std::vector<int16_t> zeros;
    zeros.assign(width, 0);
    // The candidates with a border of 0 around them, so that the joining needs no bounds test. Every row's
    // candidates are written below; only the border is cleared.
    const size_t mapStep = width;
    thread_local std::vector<uchar> map;
    map.resize(mapStep * (static_cast<size_t>(rows) + 2));
    std::memset(map.data(), 0, mapStep);
    std::memset(map.data() + (static_cast<size_t>(rows) + 1) * mapStep, 0, mapStep);
    for (size_t r = 1; r <= static_cast<size_t>(rows); ++r) {
        map[r * mapStep] = 0;
        map[r * mapStep + mapStep - 1] = 0;
    }
    auto gradient = [&](int r) {
        gradientRow(padded.ptr<uchar>(r), padded.ptr<uchar>(r + 1), padded.ptr<uchar>(r + 2), cols, dxRow(r), dyRow(r),
                    magRow(r));
    };
    gradient(0);
    for (int r = 0; r < rows; ++r) {
        if (r + 1 < rows)
            gradient(r + 1);
        const int16_t* above = r > 0 ? magRow(r - 1) : zeros.data();
        const int16_t* below = r + 1 < rows ? magRow(r + 1) : zeros.data();
        suppressRow(above, magRow(r), below, dxRow(r), dyRow(r), cols, low, high,
                    map.data() + (static_cast<size_t>(r) + 1) * mapStep + 1);
    }
    // Every candidate joined to one above high becomes an edge. Few candidates are below high: those next to an
    // edge become edges and start the joining, instead of every edge looking at its eight neighbours.
    thread_local std::vector<uchar*> stack;
    stack.clear();
    uchar* const first = map.data() + mapStep + 1;
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i two = _mm256_set1_epi8(2);
    const ptrdiff_t step = static_cast<ptrdiff_t>(mapStep);
    const ptrdiff_t neighbours[8] = {-step - 1, -step, -step + 1, -1, 1, step - 1, step, step + 1};
    auto joinIfNextToEdge = [&](uchar* m) {
        for (ptrdiff_t d : neighbours)
            if (m[d] == 2) {
                *m = 2;
                stack.push_back(m);
                return;
            }
    };
    for (int r = 0; r < rows; ++r) {
        uchar* m = first + static_cast<size_t>(r) * mapStep;
        int j = 0;
        for (; j + 32 <= cols; j += 32) {
            uint32_t weak = static_cast<uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + j)), one)));
            for (; weak; weak &= weak - 1)
                joinIfNextToEdge(m + j + __builtin_ctz(weak));
        }
        for (; j < cols; ++j)
            if (m[j] == 1)
                joinIfNextToEdge(m + j);
    }
    while (!stack.empty()) {
        uchar* m = stack.back();
        stack.pop_back();
        for (ptrdiff_t d : neighbours)
            if (m[d] == 1) {
                m[d] = 2;
                stack.push_back(m + d);
            }
    }
    edges.create(rows, cols, CV_8UC1);
    for (int r = 0; r < rows; ++r) {
        const uchar* m = first + static_cast<size_t>(r) * mapStep;
        uchar* e = edges.ptr<uchar>(r);
        int j = 0;
        for (; j + 32 <= cols; j += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(e + j),
                                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + j)), two));
        for (; j < cols; ++j)
            e[j] = m[j] == 2 ? 255 : 0;
    }
}

inline uchar greyOf(const uchar* p)
{
    return bgrGrey(p[0], p[1], p[2]);
}

// The grey of `cols` BGR pixels, eight at a time: each lane takes four pixels (12 bytes), the (b, g) and (r, 1)
// pairs multiplied and added in 32 bits.
OMR_WIDE_TARGET void greyRow(const uchar* p, int cols, uchar* out)
{
    const __m256i bg = _mm256_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1, 0, -1, 1, -1, 3, -1, 4,
                                        -1, 6, -1, 7, -1, 9, -1, 10, -1);
    const __m256i r = _mm256_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1, 2, -1, -1, -1, 5, -1,
                                       -1, -1, 8, -1, -1, -1, 11, -1, -1, -1);
    const __m256i bgWeights = _mm256_set1_epi32((19235 << 16) | 3735);
    const __m256i rWeights = _mm256_set1_epi32((16384 << 16) | 9798);
    const __m256i one = _mm256_set1_epi32(1 << 16);
    const __m256i gather = _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0);
    int j = 0;
    for (; 3 * j + 28 <= 3 * cols; j += 8) { // reads bytes 3j .. 3j + 27
        const uchar* q = p + 3 * j;
        const __m256i v = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 12)), 1);
        const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v, bg), bgWeights),
                                             _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(v, r), one), rWeights));
        const __m256i words = _mm256_packs_epi32(_mm256_srli_epi32(sum, 15), _mm256_setzero_si256());
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), gather);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
    }
    for (; j < cols; ++j)
        out[j] = greyOf(p + 3 * j);
}

// One row of cv::GaussianBlur's 3x3 kernel for sigma 0.8 on bytes: taps 61, 134, 61 (in 1/256) on each axis, the
// product rounded from 1/65536; OpenCV sums these exactly in fixed point, so grouping the nine terms as corners
// (61·61), sides (61·134) and centre (134·134) gives the same bytes. a, b, c are the rows above, at and below, each
// holding column k at index k + 1 with its reflected neighbours at 0 and cols + 1.
inline uchar blurredAt(const uchar* a, const uchar* b, const uchar* c, int k)
{
    const int corners = a[k] + a[k + 2] + c[k] + c[k + 2];
    const int sides = a[k + 1] + c[k + 1] + b[k] + b[k + 2];
    return static_cast<uchar>((3721 * corners + 8174 * sides + 17956 * b[k + 1] + 32768) >> 16);
}

OMR_WIDE_TARGET inline __m256i blurTotal(__m256i pairs, __m256i centres, __m256i outer, __m256i inner)
{
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, outer), _mm256_madd_epi16(centres, inner)), 16);
}

OMR_WIDE_TARGET void blurRow(const uchar* a, const uchar* b, const uchar* c, int cols, uchar* out)
{
    const __m256i outer = _mm256_set1_epi32((8174 << 16) | 3721); // (corners, sides)
    const __m256i inner = _mm256_set1_epi32((16384 << 16) | 17956); // (centre, 2): the rounding's 32768
    const __m256i two = _mm256_set1_epi16(2);
    int j = 0;
    for (; j + 16 <= cols; j += 16) {
        const __m256i left = _mm256_add_epi16(at(a + j), at(c + j));
        const __m256i middle = _mm256_add_epi16(at(a + j + 1), at(c + j + 1));
        const __m256i right = _mm256_add_epi16(at(a + j + 2), at(c + j + 2));
        const __m256i corners = _mm256_add_epi16(left, right);
        const __m256i sides = _mm256_add_epi16(middle, _mm256_add_epi16(at(b + j), at(b + j + 2)));
        const __m256i centre = at(b + j + 1);
        const __m256i lo = blurTotal(_mm256_unpacklo_epi16(corners, sides), _mm256_unpacklo_epi16(centre, two), outer, inner);
        const __m256i hi = blurTotal(_mm256_unpackhi_epi16(corners, sides), _mm256_unpackhi_epi16(centre, two), outer, inner);
        const __m256i words = _mm256_packs_epi32(lo, hi);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
    }
    for (; j < cols; ++j)
        out[j] = blurredAt(a, b, c, j);
}

} // namespace

OMR_WIDE_TARGET bool cannyEdges(const cv::Mat& grey, cv::Mat& edges, int low, int high)
{
    if (!enabled() || grey.type() != CV_8UC1 || grey.empty() || low < 0 || high < low || &grey == &edges
        || grey.datastart == edges.datastart)
        return false;
    thread_local cv::Mat padded;
    cv::copyMakeBorder(grey, padded, 1, 1, 1, 1, cv::BORDER_REPLICATE);
    cannyOfPadded(padded, grey.rows, grey.cols, edges, low, high);
    return true;
}

OMR_WIDE_TARGET bool edgeMap(const cv::Mat& image, cv::Mat& edges, int low, int high)
{
    if (!enabled() || (image.type() != CV_8UC3 && image.type() != CV_8UC1) || image.empty() || low < 0
        || high < low || image.datastart == edges.datastart)
        return false;
    const int rows = image.rows;
    const int cols = image.cols;
    const bool colour = image.type() == CV_8UC3;
    // Three grey rows, rolled, each with its reflected neighbours (OpenCV's default border for the blur).
    const size_t width = static_cast<size_t>(cols) + 2;
    thread_local std::vector<uchar> greys;
    greys.resize(3 * width);
    auto greyAt = [&](int y) { return greys.data() + static_cast<size_t>(y % 3) * width; };
    auto makeGrey = [&](int y) {
        uchar* g = greyAt(y);
        if (colour)
            greyRow(image.ptr<uchar>(y), cols, g + 1);
        else
            std::memcpy(g + 1, image.ptr<uchar>(y), static_cast<size_t>(cols));
        g[0] = g[cols > 1 ? 2 : 1];
        g[cols + 1] = g[cols > 1 ? cols - 1 : 1];
    };
    // The blurred picture with one replicated pixel around it, as Canny reads it.
    thread_local cv::Mat padded;
    padded.create(rows + 2, cols + 2, CV_8UC1);
    makeGrey(0);
    if (rows > 1)
        makeGrey(1);
    for (int y = 0; y < rows; ++y) {
        if (y + 1 < rows && y >= 1)
            makeGrey(y + 1);
        const int above = y > 0 ? y - 1 : std::min(1, rows - 1);
        const int below = y + 1 < rows ? y + 1 : std::max(0, y - 1);
        uchar* out = padded.ptr<uchar>(y + 1);
        blurRow(greyAt(above), greyAt(y), greyAt(below), cols, out + 1);
        out[0] = out[1];
        out[cols + 1] = out[cols];
    }
    std::memcpy(padded.ptr<uchar>(0), padded.ptr<uchar>(1), width);
    std::memcpy(padded.ptr<uchar>(rows + 1), padded.ptr<uchar>(rows), width);
    cannyOfPadded(padded, rows, cols, edges, low, high);
    return true;
}

#else

bool edgeMap(const cv::Mat&, cv::Mat&, int, int)
{
    return false;
}

bool cannyEdges(const cv::Mat&, cv::Mat&, int, int)
{
    return false;
}

#endif

} // namespace wide
} // namespace omr::ops
