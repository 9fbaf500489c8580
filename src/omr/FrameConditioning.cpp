#include "omr/FrameConditioning.h"

#include "omr/Resampling.h"
#include "omr/SheetFinder.h"
#include "omr/VectorSupport.h"
#include "omr/ResamplingLanes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace omr {

cv::Mat normaliseFrame(const cv::Mat& bgr)
{
    return analysisPicture(bgr, centredWindow(bgr.size()));
}

namespace {

constexpr int kBlurTaps[13] = {1, 2, 7, 16, 31, 45, 52, 45, 31, 16, 7, 2, 1};

#if OMR_WIDE
// The blur's sums down the 13 rows for sixteen bytes a step, from i = 0 while sixteen fit in `width`; returns where
// it stopped. The rows the same distance above and below share a tap: their bytes interleaved, one multiply-add of
// bytes weighs both (at most 2 · 45 · 255, within its signed words); the 16-bit total wraps as the stored sum does.
OMR_TARGET_SSSE3 int blurDownSsse3(const uchar* const* rows, int width, uint16_t* mid)
{
    __m128i taps[7];
    for (int j = 0; j < 6; ++j)
        taps[j] = _mm_set1_epi16(short(kBlurTaps[j] * 257));
    taps[6] = _mm_set1_epi16(short(kBlurTaps[6]));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        auto at = [&](int j) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + i)); };
        const __m128i centre = at(6);
        __m128i lo = _mm_maddubs_epi16(_mm_unpacklo_epi8(centre, zero), taps[6]);
        __m128i hi = _mm_maddubs_epi16(_mm_unpackhi_epi8(centre, zero), taps[6]);
#pragma GCC unroll 6
        for (int j = 0; j < 6; ++j) {
            const __m128i a = at(j);
            const __m128i b = at(12 - j);
            lo = _mm_add_epi16(lo, _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), taps[j]));
            hi = _mm_add_epi16(hi, _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), taps[j]));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i + 8), hi);
    }
    return i;
}
#endif

// cv::GaussianBlur(src, dst, Size(0, 0), 2.0) on 8-bit pictures of at least 7 by 7 pixels, the same bytes: OpenCV
// takes sigma 2 on bytes as 13 taps in 1/256 (kBlurTaps), sums them in integers, rows reflected at the edges without
// repeating the edge pixel, and rounds the 1/65536 total half up. The sums are exact, so the columns are summed
// first (16 bits) and the rows then (32 bits).
void blurSigmaTwo(const cv::Mat& src, cv::Mat& dst)
{
    const int cn = src.channels();
    const int width = src.cols * cn;
    auto reflect = [](int i, int n) { return i < 0 ? -i : (i >= n ? 2 * n - 2 - i : i); };
    thread_local std::vector<uint16_t> down; // one row summed down, with six reflected pixels either side
    thread_local std::vector<uint32_t> sums;
    down.assign(size_t(width + 12 * cn + 8), 0);
    sums.resize(size_t(width + 8));
    dst.create(src.size(), src.type());
#if OMR_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(32768 + 256 * 32768);
    const __m128i flip = _mm_set1_epi16(short(0x8000));
    __m128i taps[13];
    for (int j = 0; j < 13; ++j)
        taps[j] = _mm_set1_epi16(short(kBlurTaps[j]));
#endif
    for (int y = 0; y < src.rows; ++y) {
        const uchar* rows[13];
        for (int j = 0; j < 13; ++j)
            rows[j] = src.ptr<uchar>(reflect(y + j - 6, src.rows));
        uint16_t* mid = down.data() + 6 * cn;
        int i = 0;
#if OMR_WIDE
        if (vectors::hasSsse3())
            i = blurDownSsse3(rows, width, mid);
#endif
#if OMR_SSE2
        for (; i + 8 <= width; i += 8) {
            auto at = [&](int j) {
                return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[j] + i)), zero);
            };
            // The taps are symmetric: rows the same distance above and below are added first.
            __m128i acc = _mm_mullo_epi16(at(6), taps[6]);
#pragma GCC unroll 6
            for (int j = 0; j < 6; ++j)
                acc = _mm_add_epi16(acc, _mm_mullo_epi16(_mm_add_epi16(at(j), at(12 - j)), taps[j]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mid + i), acc);
        }
#endif
        for (; i < width; ++i) {
            int acc = 0;
            for (int j = 0; j < 13; ++j)
                acc += kBlurTaps[j] * rows[j][i];
            mid[i] = uint16_t(acc);
        }
        for (int p = 1; p <= 6; ++p)
            for (int c = 0; c < cn; ++c) {
                mid[-p * cn + c] = mid[p * cn + c];
                mid[width - cn + p * cn + c] = mid[width - cn - p * cn + c];
            }
        // Across, in 32 bits.
        const uint16_t* left = down.data();
        uchar* d = dst.ptr<uchar>(y);
        i = 0;
#if OMR_SSE2
        for (; i + 8 <= width; i += 8) {
            // The two values the same distance either side share a tap: one signed multiply-add weighs both, each
            // value less 32768 (its top bit flipped) to fit the signed lanes; the taps' sum (256) times 32768 comes
            // back with the rounding half.
            __m128i lo = bias;
            __m128i hi = bias;
            auto at = [&](int j) {
                return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i + j * cn)), flip);
            };
#pragma GCC unroll 6
            for (int j = 0; j < 6; ++j) {
                const __m128i a = at(j);
                const __m128i b = at(12 - j);
                lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), taps[j]));
                hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), taps[j]));
            }
            const __m128i c = at(6);
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(c, zero), taps[6]));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(c, zero), taps[6]));
            lo = _mm_srli_epi32(lo, 16);
            hi = _mm_srli_epi32(hi, 16);
            const __m128i words = _mm_packs_epi32(lo, hi);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(words, words));
        }
#endif
        for (; i < width; ++i) {
            uint32_t acc = 0;
            for (int j = 0; j < 13; ++j)
                acc += uint32_t(kBlurTaps[j]) * left[i + j * cn];
            d[i] = uchar((acc + 32768) >> 16);
        }
    }
}

// The larger (`Larger`) or smaller byte of the 9 by 9 pixels around each pixel of an 8-bit picture, the square cut
// at the picture's edges: cv::dilate / cv::erode with a 9 by 9 rectangle and their default border, whose value never
// wins. The square's extreme is the extreme across each of its rows, then down: across into `across`, which has
// four rows of a value that never wins above and below the picture, as each row has four such pixels either side.
template<bool Larger>
void nineSquareExtreme(const cv::Mat& src, cv::Mat& dst)
{
    constexpr int kRadius = 4;
    constexpr int kSide = 2 * kRadius + 1;
    const int cn = src.channels();
    const int width = src.cols * cn;
    const int pad = kRadius * cn;
    auto extremeByte = [](const uchar* p, size_t step) {
        uchar m = p[0];
        for (int j = 1; j < kSide; ++j)
            m = Larger ? std::max(m, p[j * step]) : std::min(m, p[j * step]);
        return m;
    };
#if OMR_SSE2
    auto pickLanes = [](__m128i a, __m128i b) { return Larger ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b); };
    // The extreme of the sixteen bytes at the nine places `step` bytes apart, in a tree rather than a chain.
    auto extremeOf = [&](const uchar* p, size_t step) {
        auto at = [&](size_t j) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j * step)); };
        const __m128i a = pickLanes(pickLanes(at(0), at(1)), pickLanes(at(2), at(3)));
        const __m128i b = pickLanes(pickLanes(at(4), at(5)), pickLanes(at(6), at(7)));
        return pickLanes(pickLanes(a, b), at(8));
    };
#endif
    thread_local std::vector<uchar> padded;
    thread_local cv::Mat across;
    padded.assign(size_t(width + 2 * pad), Larger ? 0 : 255);
    across.create(src.rows + 2 * kRadius, width, CV_8UC1);
    across.rowRange(0, kRadius).setTo(Larger ? 0 : 255);
    across.rowRange(src.rows + kRadius, src.rows + 2 * kRadius).setTo(Larger ? 0 : 255);
    for (int y = 0; y < src.rows; ++y) {
        std::memcpy(padded.data() + pad, src.ptr<uchar>(y), size_t(width));
        const uchar* p = padded.data();
        uchar* a = across.ptr<uchar>(y + kRadius);
        int i = 0;
#if OMR_SSE2
        for (; i + 16 <= width; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), extremeOf(p + i, size_t(cn)));
#endif
        for (; i < width; ++i)
            a[i] = extremeByte(p + i, size_t(cn));
    }
    dst.create(src.size(), src.type());
    const size_t step = across.step;
    for (int y = 0; y < src.rows; ++y) {
        const uchar* top = across.ptr<uchar>(y);
        uchar* d = dst.ptr<uchar>(y);
        int i = 0;
#if OMR_SSE2
        for (; i + 16 <= width; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), extremeOf(top + i, step));
#endif
        for (; i < width; ++i)
            d[i] = extremeByte(top + i, step);
    }
}

// The light at quarter resolution: a 9 px closing there is a 36 px closing at full size, wider than any bubble
// mark, so pencil, print and the frame line vanish from the background while the light field and a desk stay.
const cv::Mat& quarterLight(const cv::Mat& image)
{
    const cv::Size small(std::max(2, image.cols / 4), std::max(2, image.rows / 4));
    thread_local cv::Mat reduced, dilated, closed, blurred; // kept between frames
    shrinkArea(image, small, reduced);
    if (reduced.depth() == CV_8U) {
        // A closing by a 9 by 9 square: its dilation, then its erosion.
        nineSquareExtreme<true>(reduced, dilated);
        nineSquareExtreme<false>(dilated, closed);
    } else {
        cv::morphologyEx(reduced, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    }
    if (closed.depth() == CV_8U && closed.cols >= 7 && closed.rows >= 7 && closed.data != blurred.data)
        blurSigmaTwo(closed, blurred);
    else
        cv::GaussianBlur(closed, blurred, cv::Size(0, 0), 2.0);
    // The darker of the two keeps a dark desk from getting a dark halo next to the paper's edge.
    cv::min(blurred, closed, blurred);
    return blurred;
}

// The quarter-resolution light brought up to `size` as cv::resize's INTER_LINEAR brings it, a row at a time:
// `row(y, down)` is called for every target row in order with the arguments of linearDown() for the row, which
// stay valid until the next call (`down(out)` writes its bytes). Each source row is weighted across once.
struct EnlargedRow
{
    const short* top;
    const short* bottom;
    short topWeight;
    short bottomWeight;
    int length;

    void operator()(uchar* out) const { linearDown(top, bottom, topWeight, bottomWeight, length, out); }
};

template<typename RowFn>
void enlargedRows(const cv::Mat& small, cv::Size size, RowFn row)
{
    thread_local LinearTables tables;
    thread_local cv::Size tablesFrom, tablesTo;
    thread_local int tablesChannels = 0;
    if (tablesFrom != small.size() || tablesTo != size || tablesChannels != small.channels()) {
        tables.build(small.size(), size, small.channels());
        tablesFrom = small.size();
        tablesTo = size;
        tablesChannels = small.channels();
    }
    const int length = size.width * small.channels();
    thread_local std::vector<short> across[2];
    int held[2] = {-1, -1};
    for (std::vector<short>& a : across)
        a.resize(size_t(length));
    auto weighed = [&](int sy) -> const short* {
        for (int i = 0; i < 2; ++i)
            if (held[i] == sy)
                return across[i].data();
        // Rows only move down: the lower-numbered row held is the one no later target row needs.
        const int i = held[0] < held[1] ? 0 : 1;
        linearAcross(small.ptr<uchar>(sy), tables, across[i].data());
        held[i] = sy;
        return across[i].data();
    };
    for (int y = 0; y < size.height; ++y) {
        const int top = tables.rowTop[size_t(y)];
        const int bottom = tables.rowBottom[size_t(y)];
        const short* t = weighed(top);
        const short* b = weighed(bottom);
        row(y, EnlargedRow{t, b, tables.rowTopWeight[size_t(y)], tables.rowBottomWeight[size_t(y)], length});
    }
}

bool enlarges(const cv::Mat& small, cv::Size size)
{
    return small.depth() == CV_8U && size.width >= small.cols && size.height >= small.rows;
}

} // namespace

#if OMR_SSE2
namespace {

// Sixteen quotients of divideByLight() from the source bytes and the floored light bytes.
inline __m128i quotientBytes(__m128i a, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(245.f);
    auto quotients = [&](__m128i a16, __m128i b16) {
        const __m128 qa = _mm_div_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(a16, zero)), scale),
                                     _mm_cvtepi32_ps(_mm_unpacklo_epi16(b16, zero)));
        const __m128 qb = _mm_div_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(a16, zero)), scale),
                                     _mm_cvtepi32_ps(_mm_unpackhi_epi16(b16, zero)));
        return _mm_packs_epi32(_mm_cvtps_epi32(qa), _mm_cvtps_epi32(qb));
    };
    const __m128i lo = quotients(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = quotients(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_packus_epi16(lo, hi);
}

} // namespace
#endif

void divideByLight(const uchar* source, const uchar* light, int length, uchar* out)
{
    int i = 0;
#if OMR_SSE2
    const __m128i floor = _mm_set1_epi8(char(24));
    for (; i + 16 <= length; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(light + i)), floor);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), quotientBytes(a, b));
    }
#endif
    for (; i < length; ++i)
        out[i] = cv::saturate_cast<uchar>(float(source[i]) * 245.f / float(std::max<uchar>(light[i], 24)));
}

namespace {

// divideByLight() of a row by its light straight from the two weighted rows: the light's bytes are worked out in
// the division's loop (its divisions leave room for them) instead of being stored and read again.
void divideByEnlargedLight(const uchar* source, const EnlargedRow& light, uchar* out)
{
    int i = 0;
#if OMR_SSE2
    const __m128i floor = _mm_set1_epi8(char(24));
    const __m128i b0 = _mm_set1_epi16(light.topWeight);
    const __m128i b1 = _mm_set1_epi16(light.bottomWeight);
    for (; i + 16 <= light.length; i += 16) {
        const __m128i lo = lanes::linearDownEight(light.top + i, light.bottom + i, b0, b1);
        const __m128i hi = lanes::linearDownEight(light.top + i + 8, light.bottom + i + 8, b0, b1);
        const __m128i b = _mm_max_epu8(_mm_packus_epi16(lo, hi), floor);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), quotientBytes(a, b));
    }
#endif
    // The rest (all of it without vectors) in pieces: the light of a piece, then its division.
    constexpr int kPiece = 64;
    for (; i < light.length; i += kPiece) {
        const int n = std::min(kPiece, light.length - i);
        uchar bytes[kPiece];
        EnlargedRow{light.top + i, light.bottom + i, light.topWeight, light.bottomWeight, n}(bytes);
        divideByLight(source + i, bytes, n, out + i);
    }
}

} // namespace

void paperLight(const cv::Mat& image, cv::Mat& background)
{
    const cv::Mat& small = quarterLight(image);
    if (!enlarges(small, image.size()) || background.data == image.data) {
        cv::resize(small, background, image.size(), 0, 0, cv::INTER_LINEAR);
        return;
    }
    background.create(image.size(), small.type());
    enlargedRows(small, image.size(), [&](int y, const EnlargedRow& down) { down(background.ptr<uchar>(y)); });
}

cv::Mat paperLight(const cv::Mat& image)
{
    cv::Mat background;
    paperLight(image, background);
    return background;
}

void flattenIllumination(const cv::Mat& source, cv::Mat& flattened)
{
    if (source.empty() || source.cols < 8 || source.rows < 8) {
        if (flattened.data != source.data)
            source.copyTo(flattened);
        return;
    }
    // A floor of about a tenth of paper white: a covered camera's noise is not stretched into structure that the
    // peak search could take for frame lines; a dark desk still comes out light.
    const cv::Mat& small = quarterLight(source);
    if (source.depth() != CV_8U || !enlarges(small, source.size())) {
        thread_local cv::Mat background; // kept between frames
        cv::resize(small, background, source.size(), 0, 0, cv::INTER_LINEAR);
        cv::max(background, cv::Scalar::all(24), background);
        cv::divide(source, background, flattened, 245.0);
        return;
    }
    // The light is brought to full size a row at a time and each row divided at once: no full-size light picture.
    flattened.create(source.size(), source.type());
    enlargedRows(small, source.size(), [&](int y, const EnlargedRow& light) {
        divideByEnlargedLight(source.ptr<uchar>(y), light, flattened.ptr<uchar>(y));
    });
}

void flattenIllumination(cv::Mat& bgr)
{
    flattenIllumination(bgr, bgr);
}

} // namespace omr
