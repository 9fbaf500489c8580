#include "omr/ImageOpsWide.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OMR_WIDE 1
#include <immintrin.h>
#define OMR_WIDE_TARGET __attribute__((target("avx2")))
#else
#define OMR_WIDE 0
#endif

namespace omr::ops {

namespace {

bool processorHasWideVectors()
{
#if OMR_WIDE
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<bool> g_wide{processorHasWideVectors()};

} // namespace

void useWideVectors(bool on)
{
    g_wide.store(on && processorHasWideVectors(), std::memory_order_relaxed);
}

namespace wide {

bool enabled()
{
    return g_wide.load(std::memory_order_relaxed);
}

namespace {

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

#if OMR_WIDE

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

OMR_WIDE_TARGET inline __m256i mapped(const int* table, const uchar* p)
{
    const __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm256_i32gather_epi32(table, v, 4);
}

OMR_WIDE_TARGET uint64_t laneTotal(__m256i v)
{
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    uint64_t total = 0;
    for (uint32_t l : lanes)
        total += l;
    return total;
}

OMR_WIDE_TARGET inline __m256i reaches(__m256i v, __m256i limit)
{
    return _mm256_cmpeq_epi8(_mm256_max_epu8(v, limit), v);
}

struct LaneSums
{
    __m256i b, g, r, n;
};

OMR_WIDE_TARGET void emptyInto(LaneSums& lanes, NearWhite& sums)
{
    sums.b += laneTotal(lanes.b);
    sums.g += laneTotal(lanes.g);
    sums.r += laneTotal(lanes.r);
    sums.count += laneTotal(lanes.n);
    lanes.b = lanes.g = lanes.r = lanes.n = _mm256_setzero_si256();
}

} // namespace

OMR_WIDE_TARGET NearWhite nearWhiteSums(const uchar* b, const uchar* g, const uchar* r, size_t count,
                                        const ChannelTables& tables, const std::array<int, 3>& firstLight)
{
    alignas(32) int wideTables[3][256];
    for (size_t c = 0; c < 3; ++c)
        for (size_t v = 0; v < 256; ++v)
            wideTables[c][v] = tables[c][v];
    NearWhite sums;
    // Near white (mapped values): mx + mn > 357 and 13·mx − 7·mn < 1530, or a grey (mx = mn); in 32-bit lanes.
    const __m256i lightLimit = _mm256_set1_epi32(357);
    const __m256i saturationLimit = _mm256_set1_epi32(1530);
    const __m256i thirteen = _mm256_set1_epi32(13);
    const __m256i seven = _mm256_set1_epi32(7);
    const __m256i lightB = _mm256_set1_epi8(static_cast<char>(firstLight[0]));
    const __m256i lightG = _mm256_set1_epi8(static_cast<char>(firstLight[1]));
    const __m256i lightR = _mm256_set1_epi8(static_cast<char>(firstLight[2]));
    const __m256i zero = _mm256_setzero_si256();
    LaneSums acc{zero, zero, zero, zero};
    int blocks = 0; // blocks added to the 32-bit lanes since they were last emptied: at most 4·255 each per lane
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i candidate =
            _mm256_and_si256(_mm256_and_si256(reaches(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), lightB),
                                              reaches(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + i)), lightG)),
                             reaches(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + i)), lightR));
        const uint32_t any = static_cast<uint32_t>(_mm256_movemask_epi8(candidate));
        if (!any)
            continue;
        for (size_t k = 0; k < 32; k += 8) {
            if (!((any >> k) & 0xffu))
                continue;
            const __m256i mb = mapped(wideTables[0], b + i + k);
            const __m256i mg = mapped(wideTables[1], g + i + k);
            const __m256i mr = mapped(wideTables[2], r + i + k);
            const __m256i mx = _mm256_max_epi32(mb, _mm256_max_epi32(mg, mr));
            const __m256i mn = _mm256_min_epi32(mb, _mm256_min_epi32(mg, mr));
            const __m256i light = _mm256_cmpgt_epi32(_mm256_add_epi32(mx, mn), lightLimit);
            const __m256i pale = _mm256_cmpgt_epi32(_mm256_add_epi32(_mm256_mullo_epi32(mn, seven), saturationLimit),
                                                    _mm256_mullo_epi32(mx, thirteen));
            const __m256i take = _mm256_and_si256(light, _mm256_or_si256(pale, _mm256_cmpeq_epi32(mx, mn)));
            acc.b = _mm256_add_epi32(acc.b, _mm256_and_si256(mb, take));
            acc.g = _mm256_add_epi32(acc.g, _mm256_and_si256(mg, take));
            acc.r = _mm256_add_epi32(acc.r, _mm256_and_si256(mr, take));
            acc.n = _mm256_sub_epi32(acc.n, take);
        }
        if (++blocks == (1 << 20)) {
            emptyInto(acc, sums);
            blocks = 0;
        }
    }
    emptyInto(acc, sums);
    for (; i < count; ++i)
        addIfNearWhite(tables[0][b[i]], tables[1][g[i]], tables[2][r[i]], sums);
    return sums;
}

#else

NearWhite nearWhiteSums(const uchar*, const uchar*, const uchar*, size_t, const ChannelTables&,
                        const std::array<int, 3>&)
{
    return {};
}

#endif

} // namespace wide
} // namespace omr::ops
