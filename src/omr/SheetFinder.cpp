#include "omr/SheetFinder.h"

#include "omr/FrameConditioning.h"
#include "omr/HoleSearch.h"
#include "omr/ImageOps.h"
#include "omr/ImageOpsWide.h"
#include "omr/Resampling.h"
#include "omr/RobustLineFit.h"
#include "omr/VectorSupport.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace omr {
namespace {

// A distance by its components, kept so that two can be compared without taking square roots.
struct Offset
{
    double x;
    double y;
    double squared() const { return x * x + y * y; }
    double length() const { return std::hypot(x, y); }
};

Offset between(const cv::Point2f& a, const cv::Point2f& b)
{
    return {double(a.x - b.x), double(a.y - b.y)};
}

// A side from a to b, with what the distance of every boundary point from it needs.
struct Segment
{
    cv::Point2f a;
    double dx;
    double dy;
    double len2;

    Segment(const cv::Point2f& from, const cv::Point2f& to) : a(from), dx(to.x - from.x), dy(to.y - from.y)
    {
        len2 = dx * dx + dy * dy;
    }

    // From the point of the segment nearest to p to p.
    Offset to(const cv::Point2f& p) const
    {
        const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        return {p.x - (a.x + t * dx), p.y - (a.y + t * dy)};
    }
};

// Whether fu·|u| < fv·|v| as the lengths by std::hypot decide it. The squares decide where they differ by far
// more than their rounding (and the lengths' rounding) could; only nearly equal ones take the square roots.
inline bool shorter(double fu, const Offset& u, double fv, const Offset& v)
{
    const double a = fu * fu * u.squared();
    const double b = fv * fv * v.squared();
    const double margin = 1e-9 * std::max(a, b);
    if (a < b - margin)
        return true;
    if (a > b + margin)
        return false;
    return fu * u.length() < fv * v.length();
}

// A line as cv::fitLine gives it: direction (vx, vy) through (x0, y0).
using Line = cv::Vec4f;

std::optional<cv::Point2f> intersect(const Line& a, const Line& b)
{
    const double det = double(a[0]) * b[1] - double(a[1]) * b[0];
    if (std::abs(det) < 1e-9)
        return std::nullopt;
    const double dx = b[2] - a[2];
    const double dy = b[3] - a[3];
    const double t = (dx * b[1] - dy * b[0]) / det;
    return cv::Point2f(static_cast<float>(a[2] + t * a[0]), static_cast<float>(a[3] + t * a[1]));
}

// Signed area by the shoelace formula; positive for corners clockwise on screen (y pointing down).
double signedArea(const std::array<cv::Point2f, 4>& c)
{
    double twice = 0;
    for (size_t i = 0; i < 4; ++i)
        twice += double(c[i].x) * c[(i + 1) % 4].y - double(c[(i + 1) % 4].x) * c[i].y;
    return twice / 2;
}

// The holes of at least `minArea` pixels, largest first.
std::vector<MaskHole> bySize(std::vector<MaskHole> holes)
{
    std::vector<std::pair<double, size_t>> order;
    order.reserve(holes.size());
    for (size_t i = 0; i < holes.size(); ++i)
        order.emplace_back(holes[i].area, i);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<MaskHole> out;
    out.reserve(holes.size());
    for (const auto& h : order)
        out.push_back(std::move(holes[h.second]));
    return out;
}

// The quadrilateral of one hole: first corners at its extreme points along the two diagonals (a sheet turned by
// less than 45 degrees), then each side fitted by a straight line through the boundary points nearest to it,
// away from the corners (rounded or notched there); the corners are where the lines meet.
std::optional<FrameQuad> quadOfHole(const MaskHole& h, cv::Size size, const QuadLimits& limits)
{
    const std::vector<cv::Point>& hole = h.boundary;
    FrameQuad first;
    auto extreme = [&](auto score) {
        return *std::max_element(hole.begin(), hole.end(),
                                 [&](const cv::Point& a, const cv::Point& b) { return score(a) < score(b); });
    };
    first.corners = {cv::Point2f(extreme([](const cv::Point& p) { return -(p.x + p.y); })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.x - p.y; })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.x + p.y; })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.y - p.x; }))};
    const std::array<std::vector<cv::Point2f>, 4> sides = boundaryBySide(hole, first.corners);
    std::array<Line, 4> lines;
    for (size_t s = 0; s < 4; ++s) {
        if (sides[s].size() < 10)
            return std::nullopt;
        lines[s] = fitLineHuber(sides[s].data(), int(sides[s].size()), ops::wide::enabled());
    }
    FrameQuad quad;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<cv::Point2f> corner = intersect(lines[(i + 3) % 4], lines[i]);
        if (!corner)
            return std::nullopt;
        quad.corners[i] = *corner;
    }
    if (!plausibleSheet(quad, size, limits))
        return std::nullopt;
    // A notch (a finger, a fold) makes the hole smaller than its quadrilateral.
    if (h.area < 0.97 * signedArea(quad.corners))
        return std::nullopt;
    return quad;
}

} // namespace

std::array<std::vector<cv::Point2f>, 4> boundaryBySide(const std::vector<cv::Point>& boundary,
                                                       const std::array<cv::Point2f, 4>& corners)
{
    const std::array<Segment, 4> segments{Segment(corners[0], corners[1]), Segment(corners[1], corners[2]),
                                          Segment(corners[2], corners[3]), Segment(corners[3], corners[0])};
    std::array<Offset, 4> lengths;
    for (size_t s = 0; s < 4; ++s)
        lengths[s] = between(corners[s], corners[(s + 1) % 4]);
    std::array<std::vector<cv::Point2f>, 4> sides;
    for (std::vector<cv::Point2f>& side : sides)
        side.reserve(boundary.size() / 2);
    for (const cv::Point& p : boundary) {
        const cv::Point2f q(p);
        size_t nearest = 0;
        Offset best = segments[0].to(q);
        for (size_t s = 1; s < 4; ++s) {
            const Offset d = segments[s].to(q);
            if (shorter(1, d, 1, best)) {
                best = d;
                nearest = s;
            }
        }
        const cv::Point2f& a = corners[nearest];
        const cv::Point2f& b = corners[(nearest + 1) % 4];
        if (shorter(0.1, lengths[nearest], 1, between(q, a)) && shorter(0.1, lengths[nearest], 1, between(q, b)))
            sides[nearest].push_back(q);
    }
    return sides;
}

double FrameQuad::sideRatio() const
{
    const auto& c = corners;
    const double horizontal = (between(c[0], c[1]).length() + between(c[3], c[2]).length()) / 2;
    const double vertical = (between(c[0], c[3]).length() + between(c[1], c[2]).length()) / 2;
    return vertical > 0 ? horizontal / vertical : 0;
}

cv::Rect2f FrameQuad::bounds() const
{
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const cv::Point2f& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

FrameQuad FrameQuad::scaled(double factor) const
{
    FrameQuad q = *this;
    for (cv::Point2f& p : q.corners)
        p *= static_cast<float>(factor);
    return q;
}

#if OMR_WIDE
namespace {

// The red bytes of sixteen pixels: each of the three vectors of 48 bytes gives its red bytes to its part.
OMR_TARGET_SSSE3 inline __m128i sixteenReds(const uchar* bgr)
{
    const __m128i first = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i second = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i third = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    return _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr)), first),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16)), second)),
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32)), third));
}

// Sixteen pixels a time.
OMR_TARGET_SSSE3 int redBytesSsse3(const uchar* bgr, int pixels, uchar* out, int atMost)
{
    const __m128i limit = _mm_set1_epi8(char(std::clamp(atMost, 0, 255)));
    int x = 0;
    for (; x + 16 <= pixels; x += 16, bgr += 48) {
        __m128i red = sixteenReds(bgr);
        if (atMost >= 0)
            red = _mm_cmpeq_epi8(_mm_min_epu8(red, limit), red);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), red);
    }
    return x;
}

// Sixteen target bytes a step from 32 pixels of each row: the neighbours' red bytes added in 16-bit lanes by a
// multiply-add, then the two rows.
OMR_TARGET_SSSE3 int halvedRedSsse3(const uchar* top, const uchar* bottom, int count, uchar* out)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 16 <= count; x += 16, top += 96, bottom += 96) {
        const __m128i low = _mm_add_epi16(_mm_maddubs_epi16(sixteenReds(top), ones),
                                          _mm_maddubs_epi16(sixteenReds(bottom), ones));
        const __m128i high = _mm_add_epi16(_mm_maddubs_epi16(sixteenReds(top + 48), ones),
                                           _mm_maddubs_epi16(sixteenReds(bottom + 48), ones));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(low, two), 2),
                                          _mm_srli_epi16(_mm_add_epi16(high, two), 2)));
    }
    return x;
}

} // namespace
#endif

void redBytes(const uchar* bgr, int pixels, uchar* out, int atMost, [[maybe_unused]] bool wideVectors)
{
    int done = 0;
#if OMR_WIDE
    if (wideVectors && vectors::hasSsse3())
        done = redBytesSsse3(bgr, pixels, out, atMost);
#endif
    for (int x = done; x < pixels; ++x) {
        const uchar red = bgr[3 * x + 2];
        out[x] = atMost < 0 ? red : (red <= atMost ? 255 : 0);
    }
}

void halvedRed(const cv::Mat& bgr, cv::Mat& out, [[maybe_unused]] bool wideVectors)
{
    CV_Assert(bgr.type() == CV_8UC3 && bgr.cols % 2 == 0 && bgr.rows % 2 == 0);
    out.create(bgr.rows / 2, bgr.cols / 2, CV_8UC1);
    for (int y = 0; y < out.rows; ++y) {
        const uchar* top = bgr.ptr<uchar>(2 * y);
        const uchar* bottom = bgr.ptr<uchar>(2 * y + 1);
        uchar* d = out.ptr<uchar>(y);
        int x = 0;
#if OMR_WIDE
        if (wideVectors && vectors::hasSsse3())
            x = halvedRedSsse3(top, bottom, out.cols, d);
#endif
        for (; x < out.cols; ++x)
            d[x] = uchar((top[6 * x + 2] + top[6 * x + 5] + bottom[6 * x + 2] + bottom[6 * x + 5] + 2) >> 2);
    }
}

namespace {

// Darker than 60 % of the paper around it; the frame line's light outer part is not needed.
constexpr double kShare = 0.6;

// The mask of a picture that is not flattened, from its red bytes, into `mask` (see writeDarkPrintMask()).
void maskOfRed(const cv::Mat& red, cv::Mat& mask)
{
    thread_local cv::Mat light, threshold; // kept between frames
    paperLight(red, light);
    light.convertTo(threshold, CV_8U, kShare);
    cv::compare(red, threshold, mask, cv::CMP_LT);
}

// darkPrintMask() into `mask`, which keeps its pixels' memory when it has the picture's size and one 8-bit channel.
void writeDarkPrintMask(const cv::Mat& bgr, bool flattened, cv::Mat& mask)
{
    thread_local cv::Mat red; // kept between frames
    if (bgr.type() != CV_8UC3) {
        cv::extractChannel(bgr, red, 2);
        if (flattened) {
            cv::threshold(red, mask, kShare * 245, 255, cv::THRESH_BINARY_INV);
            return;
        }
    } else if (flattened) {
        // threshold()'s inverted binary on 8-bit bytes: 255 up to the limit's whole part, 0 above it.
        mask.create(bgr.size(), CV_8UC1);
        for (int y = 0; y < bgr.rows; ++y)
            redBytes(bgr.ptr<uchar>(y), bgr.cols, mask.ptr<uchar>(y), cvFloor(kShare * 245));
        return;
    } else {
        red.create(bgr.size(), CV_8UC1);
        for (int y = 0; y < bgr.rows; ++y)
            redBytes(bgr.ptr<uchar>(y), bgr.cols, red.ptr<uchar>(y));
    }
    maskOfRed(red, mask);
}

// A plausible quadrilateral of the holes in a print mask of `size` that `writeMask` writes into the mask it is
// given (see findFrameQuad()).
template <class WriteMask>
std::optional<FrameQuad> quadOfMask(cv::Size size, const QuadLimits& limits, WriteMask&& writeMask)
{
    if (size.width < 16 || size.height < 16)
        return std::nullopt;
    // The mask is written straight into the hole search's plane (0 or 255 a byte, as HoleSearch takes it).
    thread_local HoleSearch search; // kept between frames
    cv::Mat mask = search.mask(size);
    const uchar* const plane = mask.data;
    writeMask(mask);
    CV_Assert(mask.data == plane);
    // The paper's outline on a dark desk may also enclose a hole; the frame line's lies inside it. Of the
    // plausible quadrilaterals the innermost one that is still at least half as large as the largest is taken.
    std::optional<FrameQuad> found;
    double largest = 0;
    for (const MaskHole& hole : bySize(search.holes(limits.minAreaFraction * size.area()))) {
        const std::optional<FrameQuad> quad = quadOfHole(hole, size, limits);
        if (!quad)
            continue;
        const double area = signedArea(quad->corners);
        if (largest == 0)
            largest = area;
        if (area >= 0.5 * largest)
            found = quad;
    }
    return found;
}

} // namespace

cv::Mat darkPrintMask(const cv::Mat& bgr, bool flattened)
{
    cv::Mat mask;
    writeDarkPrintMask(bgr, flattened, mask);
    return mask;
}

bool plausibleSheet(const FrameQuad& quad, cv::Size size, const QuadLimits& limits)
{
    const auto& c = quad.corners;
    for (const cv::Point2f& p : c)
        if (!(p.x >= 1 && p.y >= 1 && p.x <= size.width - 2 && p.y <= size.height - 2))
            return false;
    const std::vector<cv::Point2f> polygon(c.begin(), c.end());
    if (!cv::isContourConvex(polygon))
        return false;
    // The order must be clockwise on screen (top left, top right, ...).
    if (signedArea(c) < limits.minAreaFraction * size.area())
        return false;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = c[(i + 3) % 4] - c[i];
        const cv::Point2f b = c[(i + 1) % 4] - c[i];
        const double cosine = (double(a.x) * b.x + double(a.y) * b.y) / (cv::norm(a) * cv::norm(b));
        const double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / std::numbers::pi;
        if (std::abs(angle - 90.0) > limits.maxCornerDeviation)
            return false;
    }
    const double ratio = quad.sideRatio();
    return ratio > limits.aspectLow && ratio < limits.aspectHigh;
}

std::optional<FrameQuad> findFrameQuad(const cv::Mat& bgr, const QuadLimits& limits, bool flattened)
{
    if (bgr.empty())
        return std::nullopt;
    return quadOfMask(bgr.size(), limits, [&](cv::Mat& mask) { writeDarkPrintMask(bgr, flattened, mask); });
}

cv::Rect centredWindow(cv::Size frame)
{
    cv::Rect keep(0, 0, frame.width, frame.height);
    // Compare w/h with 4/3 in integers.
    if (frame.width * 3 > frame.height * 4) {
        keep.width = frame.height * 4 / 3;
        keep.x = (frame.width - keep.width) / 2;
    } else if (frame.width * 3 < frame.height * 4) {
        keep.height = frame.width * 3 / 4;
        keep.y = (frame.height - keep.height) / 2;
    }
    return keep;
}

cv::Rect sheetWindow(const cv::Mat& frame, const QuadLimits& limits)
{
    const cv::Rect centred = centredWindow(frame.size());
    if (frame.empty())
        return centred;
    // Search at about 320 pixels across: enough for a frame line, cheap on a 1280 by 720 frame.
    const double scale = std::min(1.0, 320.0 / std::max(frame.cols, frame.rows));
    thread_local cv::Mat shrunk, red; // kept between frames
    cv::Mat reduced = frame;
    // The size cv::resize takes from a factor.
    const cv::Size size(cv::saturate_cast<int>(frame.cols * scale), cv::saturate_cast<int>(frame.rows * scale));
    // Halved, the copy's red bytes alone, which are all the search reads: those of INTER_AREA's copy.
    const bool halving = scale == 0.5 && frame.type() == CV_8UC3 && size * 2 == frame.size();
    if (halving) {
        halvedRed(frame, red);
    } else if (scale < 1.0) {
        shrinkArea(frame, size, scale, scale, shrunk);
        reduced = shrunk;
    }
    QuadLimits searchLimits = limits;
    searchLimits.minAreaFraction = limits.minAreaFraction * 0.5; // the whole view is larger than the 4:3 window
    const std::optional<FrameQuad> found = halving
        ? quadOfMask(red.size(), searchLimits, [&](cv::Mat& mask) { maskOfRed(red, mask); })
        : findFrameQuad(reduced, searchLimits);
    if (!found)
        return centred;
    const cv::Rect2f inner = found->scaled(1.0 / scale).bounds();
    // The frame line, the paper around it and some desk: the inner edge takes about 3/4 of the window, as on a
    // sheet held well in front of the camera.
    const double needed = std::max(inner.height, inner.width * 3.0f / 4.0f) * 1.3;
    const int unit = static_cast<int>(std::clamp(std::ceil(needed / 3.0), centred.height / 6.0, centred.height / 3.0));
    cv::Rect window(0, 0, unit * 4, unit * 3);
    const double cx = inner.x + inner.width / 2.0;
    const double cy = inner.y + inner.height / 2.0;
    window.x = std::clamp(static_cast<int>(std::lround(cx - window.width / 2.0)), 0, frame.cols - window.width);
    window.y = std::clamp(static_cast<int>(std::lround(cy - window.height / 2.0)), 0, frame.rows - window.height);
    return window;
}

void analysisPicture(const cv::Mat& frame, const cv::Rect& window, cv::Mat& out)
{
    if (frame.empty()) {
        out.release();
        return;
    }
    const cv::Mat part = frame(window & cv::Rect(0, 0, frame.cols, frame.rows));
    if (part.cols == kAnalysisWidth && part.rows == kAnalysisHeight) {
        part.copyTo(out);
        return;
    }
    const bool shrinking = part.cols > kAnalysisWidth;
    if (shrinking && part.data != out.data)
        shrinkArea(part, cv::Size(kAnalysisWidth, kAnalysisHeight), out);
    else
        cv::resize(part, out, cv::Size(kAnalysisWidth, kAnalysisHeight), 0, 0,
                   shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
}

cv::Mat analysisPicture(const cv::Mat& frame, const cv::Rect& window)
{
    cv::Mat out;
    analysisPicture(frame, window, out);
    return out;
}

cv::Rect2f rectifiedFrameRect(double boxAspect, int cropMargin)
{
    // The inner edge 400 pixels high (the frame line then about 20 pixels wide), narrower when the sheet is wide.
    double height = 400;
    double width = boxAspect * (height - 2 * cropMargin) + 2 * cropMargin;
    const double widest = 0.85 * kAnalysisWidth;
    if (width > widest) {
        width = widest;
        height = (width - 2 * cropMargin) / boxAspect + 2 * cropMargin;
    }
    return {static_cast<float>((kAnalysisWidth - width) / 2), static_cast<float>((kAnalysisHeight - height) / 2),
            static_cast<float>(width), static_cast<float>(height)};
}

cv::Mat rectifiedPicture(const cv::Mat& bgr, const FrameQuad& quad, double boxAspect, int cropMargin)
{
    cv::Mat out;
    rectifiedPicture(bgr, quad, boxAspect, cropMargin, out);
    return out;
}

void rectifiedPicture(const cv::Mat& bgr, const FrameQuad& quad, double boxAspect, int cropMargin, cv::Mat& out)
{
    const cv::Rect2f r = rectifiedFrameRect(boxAspect, cropMargin);
    const std::array<cv::Point2f, 4> target{r.tl(), cv::Point2f(r.x + r.width, r.y), r.br(),
                                            cv::Point2f(r.x, r.y + r.height)};
    const cv::Mat h = cv::getPerspectiveTransform(quad.corners.data(), target.data());
    warpPerspectiveLinear(bgr, h, cv::Size(kAnalysisWidth, kAnalysisHeight), ops::kRotateBackground, out);
}

namespace {

// The picture a warp samples and the background of the neighbours outside it.
struct WarpSource
{
    const uchar* base;
    size_t step;
    int width;
    int height;
    unsigned innerX; // a left neighbour whose right one's four bytes stay in the row
    unsigned innerY; // a top neighbour with a row below it
    uchar fill[3];
};

// The homogeneous source position of a block row's first column (x0, y), summed in OpenCV's order.
struct BlockStart
{
    BlockStart(const double* m, int column, int row)
        : x(m[0] * column + m[1] * row + m[2]), y(m[3] * column + m[4] * row + m[5]),
          z(m[6] * column + m[7] * row + m[8])
    {
    }
    double x, y, z;
};

#if !OMR_SSE2
// A position in 1/32 pixel as the vector conversion makes it: limited to the int range, rounded to nearest even,
// and INT_MIN for a NaN.
int fixedPosition(double v)
{
    if (std::isnan(v))
        return INT_MIN;
    return int(std::nearbyint(std::clamp(v, double(INT_MIN), double(INT_MAX))));
}
#endif

// Column i's position of a block in 1/32 pixel from the block's first column (bx, by, bz), for i below `count`: the
// same double operations whether one, two or four columns are taken at a time, rounded to nearest even.
void blockPositions(const double* m, double bx, double by, double bz, int count, int* fixedX, int* fixedY)
{
#if OMR_SSE2
    const __m128d intMax = _mm_set1_pd(double(INT_MAX));
    const __m128d intMin = _mm_set1_pd(double(INT_MIN));
    const __m128d tabSize = _mm_set1_pd(32.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d two = _mm_set1_pd(2);
    const __m128d m0 = _mm_set1_pd(m[0]);
    const __m128d m3 = _mm_set1_pd(m[3]);
    const __m128d m6 = _mm_set1_pd(m[6]);
    const __m128d vbx = _mm_set1_pd(bx);
    const __m128d vby = _mm_set1_pd(by);
    const __m128d vbz = _mm_set1_pd(bz);
    __m128d col = _mm_set_pd(1, 0);
    for (int i = 0; i < count; i += 2, col = _mm_add_pd(col, two)) {
        __m128d w = _mm_add_pd(vbz, _mm_mul_pd(m6, col));
        w = _mm_andnot_pd(_mm_cmpeq_pd(w, zero), _mm_div_pd(tabSize, w));
        const __m128d fx = _mm_max_pd(intMin, _mm_min_pd(intMax, _mm_mul_pd(_mm_add_pd(vbx, _mm_mul_pd(m0, col)), w)));
        const __m128d fy = _mm_max_pd(intMin, _mm_min_pd(intMax, _mm_mul_pd(_mm_add_pd(vby, _mm_mul_pd(m3, col)), w)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(fixedX + i), _mm_cvtpd_epi32(fx));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(fixedY + i), _mm_cvtpd_epi32(fy));
    }
#else
    for (int i = 0; i < count; ++i) {
        const double col = i;
        double w = bz + m[6] * col;
        w = w == 0 ? 0.0 : 32.0 / w;
        fixedX[i] = fixedPosition((bx + m[0] * col) * w);
        fixedY[i] = fixedPosition((by + m[3] * col) * w);
    }
#endif
}

// One channel from its four neighbours (v01 right of v00, v10 below it) at the fraction (fx, fy) in 1/32.
inline uchar bilinear(int v00, int v01, int v10, int v11, int fx, int fy)
{
    const int top = v00 * (32 - fx) + v01 * fx;
    const int bottom = v10 * (32 - fx) + v11 * fx;
    return static_cast<uchar>((top * (32 - fy) + bottom * fy + 512) >> 10);
}

// One target pixel from its position (X, Y) in 1/32 pixel.
void warpPixel(const WarpSource& s, int X, int Y, uchar* d)
{
    const int fx = X & 31;
    const int fy = Y & 31;
    if (unsigned(X >> 5) < s.innerX && unsigned(Y >> 5) < s.innerY) {
        const uchar* p = s.base + size_t(Y >> 5) * s.step + size_t(X >> 5) * 3;
        const uchar* q = p + s.step;
#if OMR_SSE2
        // Four bytes from each neighbour's first channel: left and right neighbours interleaved and weighted across
        // (32 − f and f in one word pair), then the two rows weighted down.
        const __m128i zero = _mm_setzero_si128();
        const __m128i across = _mm_set1_epi32(32 + fx * 65535);
        const __m128i down = _mm_set1_epi32(32 + fy * 65535);
        int a, b, c, e;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + 3, 4);
        std::memcpy(&c, q, 4);
        std::memcpy(&e, q + 3, 4);
        const __m128i top = _mm_madd_epi16(
            _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b)), zero), across);
        const __m128i bottom = _mm_madd_epi16(
            _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(c), _mm_cvtsi32_si128(e)), zero), across);
        const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(top, top), _mm_packs_epi32(bottom, bottom));
        __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, down), _mm_set1_epi32(512)), 10);
        v = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
        const int bytes = _mm_cvtsi128_si32(v);
        std::memcpy(d, &bytes, 3);
#else
        for (int ch = 0; ch < 3; ++ch)
            d[ch] = bilinear(p[ch], p[ch + 3], q[ch], q[ch + 3], fx, fy);
#endif
        return;
    }
    const int sx = cv::saturate_cast<short>(X >> 5);
    const int sy = cv::saturate_cast<short>(Y >> 5);
    if (sx >= s.width || sx + 1 < 0 || sy >= s.height || sy + 1 < 0) {
        d[0] = s.fill[0];
        d[1] = s.fill[1];
        d[2] = s.fill[2];
        return;
    }
    // On the picture's edge: a neighbour outside takes the background.
    auto at = [&](int xx, int yy, int ch) -> int {
        return unsigned(xx) < unsigned(s.width) && unsigned(yy) < unsigned(s.height)
            ? s.base[size_t(yy) * s.step + size_t(xx) * 3 + size_t(ch)]
            : s.fill[ch];
    };
    for (int ch = 0; ch < 3; ++ch)
        d[ch] = bilinear(at(sx, sy, ch), at(sx + 1, sy, ch), at(sx, sy + 1, ch), at(sx + 1, sy + 1, ch), fx, fy);
}

#if OMR_SSE2
// A block row two pixels at a time once its positions are known, when all four of its neighbours are inside and
// offsets fit in word pairs; otherwise, and for the last odd pixels, one at a time.
void warpBlockRowSse2(const WarpSource& s, const int* fixedX, const int* fixedY, int count, bool wordStep, uchar* d)
{
    alignas(16) int offsets[1024];
    alignas(16) int acrossWeights[1024];
    alignas(16) int downWeights[1024];
    const __m128i strides = _mm_set1_epi32(3 | int(wordStep ? s.step : 0) << 16);
    const __m128i minusOne = _mm_set1_epi32(-1);
    const __m128i limitX = _mm_set1_epi32(s.width - 2);
    const __m128i limitY = _mm_set1_epi32(s.height - 1);
    const __m128i fraction = _mm_set1_epi32(31);
    const __m128i thirtyTwo = _mm_set1_epi32(32);
    const __m128i zeroi = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(512);
    // Four pixels at a time: whole-pixel positions, offsets (x · 3 + y · step in word pairs), weights.
    const int quads = wordStep ? count / 4 : 0;
    int notInside = 0;
    for (int k = 0; k < quads; ++k) {
        const __m128i X = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedX + 4 * k));
        const __m128i Y = _mm_load_si128(reinterpret_cast<const __m128i*>(fixedY + 4 * k));
        const __m128i sx = _mm_srai_epi32(X, 5);
        const __m128i sy = _mm_srai_epi32(Y, 5);
        const __m128i in = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(sx, minusOne), _mm_cmplt_epi32(sx, limitX)),
                                         _mm_and_si128(_mm_cmpgt_epi32(sy, minusOne), _mm_cmplt_epi32(sy, limitY)));
        notInside |= _mm_movemask_epi8(in) ^ 0xFFFF;
        const __m128i fx = _mm_and_si128(X, fraction);
        const __m128i fy = _mm_and_si128(Y, fraction);
        _mm_store_si128(reinterpret_cast<__m128i*>(offsets + 4 * k),
                        _mm_madd_epi16(_mm_unpacklo_epi16(_mm_packs_epi32(sx, sx), _mm_packs_epi32(sy, sy)), strides));
        _mm_store_si128(reinterpret_cast<__m128i*>(acrossWeights + 4 * k),
                        _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(fx, 16), fx), thirtyTwo));
        _mm_store_si128(reinterpret_cast<__m128i*>(downWeights + 4 * k),
                        _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(fy, 16), fy), thirtyTwo));
    }
    int done = 0;
    if (notInside == 0) {
        // Each pixel's rows weighted across on its own, both weighted down and packed together; the six bytes
        // written at once except at the end of the row.
        const uchar* const base = s.base;
        const size_t step = s.step;
        for (int i = 0; i < quads * 4; i += 2, d += 6) {
            auto rowPair = [](const uchar* at) {
                int left, right;
                std::memcpy(&left, at, 4);
                std::memcpy(&right, at + 3, 4);
                return _mm_unpacklo_epi8(_mm_cvtsi32_si128(left), _mm_cvtsi32_si128(right));
            };
            const uchar* pa = base + offsets[i];
            const uchar* pb = base + offsets[i + 1];
            const __m128i top = _mm_unpacklo_epi64(rowPair(pa), rowPair(pb));
            const __m128i bottom = _mm_unpacklo_epi64(rowPair(pa + step), rowPair(pb + step));
            const __m128i across = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(acrossWeights + i));
            const __m128i acrossA = _mm_shuffle_epi32(across, 0x00);
            const __m128i acrossB = _mm_shuffle_epi32(across, 0x55);
            const __m128i downs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(downWeights + i));
            const __m128i tops = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(top, zeroi), acrossA),
                                                 _mm_madd_epi16(_mm_unpackhi_epi8(top, zeroi), acrossB));
            const __m128i bottoms = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(bottom, zeroi), acrossA),
                                                    _mm_madd_epi16(_mm_unpackhi_epi8(bottom, zeroi), acrossB));
            const __m128i a = _mm_srai_epi32(
                _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(tops, bottoms), _mm_shuffle_epi32(downs, 0x00)), half), 10);
            const __m128i b = _mm_srai_epi32(
                _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(tops, bottoms), _mm_shuffle_epi32(downs, 0x55)), half), 10);
            const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(a, b), zeroi);
            const int first = _mm_cvtsi128_si32(packed);
            const int second = _mm_cvtsi128_si32(_mm_srli_si128(packed, 4));
            std::memcpy(d, &first, 3);
            std::memcpy(d + 3, &second, 3);
        }
        done = quads * 4;
    }
    for (int i = done; i < count; ++i, d += 3)
        warpPixel(s, fixedX[i], fixedY[i], d);
}
#endif

#if OMR_WIDE
// The products of a block's column numbers with the matrix's first column, the same for every block: m[0] · c,
// m[3] · c and m[6] · c for c below a block's width rounded up to eight.
struct ColumnProducts
{
    alignas(32) double x[1032];
    alignas(32) double y[1032];
    alignas(32) double w[1032];
};

// Four columns' positions in 1/32 pixel from `c` on, the double operations of the two-at-a-time loop. Without
// its clamp to the int range: a position beyond INT_MAX converts to INT_MIN instead of INT_MAX, and for both the
// pixel takes the background, as the source is narrower and lower than 32767 pixels.
OMR_TARGET_AVX2 inline void positionsAvx2(const ColumnProducts& p, int c, __m256d bx, __m256d by, __m256d bz,
                                          __m128i& X, __m128i& Y)
{
    __m256d w = _mm256_add_pd(bz, _mm256_load_pd(p.w + c));
    w = _mm256_andnot_pd(_mm256_cmp_pd(w, _mm256_setzero_pd(), _CMP_EQ_OQ), _mm256_div_pd(_mm256_set1_pd(32.0), w));
    X = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_add_pd(bx, _mm256_load_pd(p.x + c)), w));
    Y = _mm256_cvtpd_epi32(_mm256_mul_pd(_mm256_add_pd(by, _mm256_load_pd(p.y + c)), w));
}

// Two pixels' eight bytes of one source row each, from their left neighbour's first channel on.
inline __m128i twoPixelRows(const uchar* row, unsigned a, unsigned b)
{
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a))),
                                         reinterpret_cast<const double*>(row + b)));
}

// Pixels a, a + 1 in the low lane and b, b + 1 in the high one, eight bytes each of one source row.
OMR_TARGET_AVX2 inline __m256i fourPixelRows(const uchar* row, const unsigned* offsets, int a, int b)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(twoPixelRows(row, offsets[a], offsets[a + 1])),
                                   twoPixelRows(row, offsets[b], offsets[b + 1]), 1);
}

// Top and bottom rows' channels weighted across at twice their weights (2t and 2b in words, at most 16320),
// weighted down by fy · 1024 per word and rounded: (t · (32 − fy) + b · fy + 512) >> 10 in 16-bit lanes. The high
// word of (2b − 2t) · fy · 1024 is m = floor((b − t) · fy / 32), and as t + 16 is whole,
// floor((t + m + 16) / 32) = floor((32t + (b − t) · fy + 512) / 1024); (2t + 2m + 32) >> 6 is that quotient.
OMR_TARGET_AVX2 inline __m256i weighDown(__m256i top, __m256i bottom, __m256i down, __m256i thirtyTwo)
{
    const __m256i m = _mm256_mulhi_epi16(_mm256_sub_epi16(bottom, top), down);
    return _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(top, thirtyTwo), _mm256_add_epi16(m, m)), 6);
}

// The byte shuffles and constants of the eight-pixel sampling.
struct EightPixelConstants
{
    OMR_TARGET_AVX2 explicit EightPixelConstants(const WarpSource& s)
        : strides(_mm256_set1_epi32(3 | int(s.step) << 16)),
          lastInside(_mm256_set1_epi32((s.width - 3) | (s.height - 2) << 16)),
          pairs(_mm256_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1, 0, 3, 1, 4, 2, 5, -1, -1, 8,
                                 11, 9, 12, 10, 13, -1, -1)),
          ofFirst(_mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4,
                                   5, 4, 5, 4, 5, 4, 5)),
          ofSecond(_mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9,
                                    8, 9, 12, 13, 12, 13, 12, 13, 12, 13)),
          threeOfFour(_mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                       9, 10, 12, 13, 14, -1, -1, -1, -1)),
          together(_mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7)),
          fraction(_mm256_set1_epi32(31)),
          fiveTen(_mm256_set1_epi32(510)),
          sixtyFour(_mm256_set1_epi32(64)),
          thirtyTwo(_mm256_set1_epi16(32))
    {
    }

    __m256i strides;        ///< x · 3 + y · step from a word pair
    __m256i lastInside;     ///< the last left and top neighbours with all four inside, as an unsigned word pair
    __m256i pairs;          ///< bytes 0-5 of each pixel's eight as (left, right) pairs of its channels, then zero
    __m256i ofFirst;        ///< a pixel's low word in the four words of its channels, the pixels loaded first
    __m256i ofSecond;       ///< and those loaded second
    __m256i threeOfFour;    ///< three bytes of each four
    __m256i together;       ///< the two lanes' twelve bytes together
    __m256i fraction;
    __m256i fiveTen;
    __m256i sixtyFour;
    __m256i thirtyTwo;
};

// Eight pixels at their positions (X, Y) in 1/32, pixel k in lane k: each pixel's two rows loaded in eight bytes
// (the left and right neighbours' channels in bytes 0-5), interleaved by a byte shuffle, weighted across by one
// multiply-add of bytes and down by a high multiply of words. False, writing nothing, when a neighbour is outside
// the picture.
OMR_TARGET_AVX2 inline bool warpEight(const WarpSource& s, const EightPixelConstants& k, __m256i X, __m256i Y,
                                      uchar* d)
{
    // Whole pixels as word pairs, pixel k in lane k (saturated: a position beyond the words is outside anyway).
    const __m256i sx = _mm256_srai_epi32(X, 5);
    const __m256i sy = _mm256_srai_epi32(Y, 5);
    const __m256i whole = _mm256_unpacklo_epi16(_mm256_packs_epi32(sx, sx), _mm256_packs_epi32(sy, sy));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_min_epu16(whole, k.lastInside), whole)) != -1)
        return false;
    alignas(32) unsigned offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), _mm256_madd_epi16(whole, k.strides));
    // The rows a few target rows further down will read here: the walk along a turned row crosses the source's
    // rows slantwise, which the processor's own prefetching does not follow.
    _mm_prefetch(reinterpret_cast<const char*>(s.base + 3 * s.step + offsets[0]), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(s.base + 3 * s.step + offsets[7] + 7), _MM_HINT_T0);
    // Loaded first: pixels 0, 1 | 4, 5; second: 2, 3 | 6, 7, the order in which the words pack back.
    const uchar* const bottom = s.base + s.step;
    const __m256i top1 = _mm256_shuffle_epi8(fourPixelRows(s.base, offsets, 0, 4), k.pairs);
    const __m256i top2 = _mm256_shuffle_epi8(fourPixelRows(s.base, offsets, 2, 6), k.pairs);
    const __m256i bottom1 = _mm256_shuffle_epi8(fourPixelRows(bottom, offsets, 0, 4), k.pairs);
    const __m256i bottom2 = _mm256_shuffle_epi8(fourPixelRows(bottom, offsets, 2, 6), k.pairs);
    // Across at twice the weights, the bytes (64 − 2fx, 2fx) of 2fx · 256 + 64 − 2fx = fx · 510 + 64 (one
    // multiply-add of fx's word); down by fy · 1024 in the words of each channel.
    const __m256i across =
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_and_si256(X, k.fraction), k.fiveTen), k.sixtyFour);
    const __m256i down = _mm256_slli_epi32(_mm256_and_si256(Y, k.fraction), 10);
    const __m256i across1 = _mm256_shuffle_epi8(across, k.ofFirst);
    const __m256i across2 = _mm256_shuffle_epi8(across, k.ofSecond);
    const __m256i r1 = weighDown(_mm256_maddubs_epi16(top1, across1), _mm256_maddubs_epi16(bottom1, across1),
                                 _mm256_shuffle_epi8(down, k.ofFirst), k.thirtyTwo); // 0, 1 | 4, 5
    const __m256i r2 = weighDown(_mm256_maddubs_epi16(top2, across2), _mm256_maddubs_epi16(bottom2, across2),
                                 _mm256_shuffle_epi8(down, k.ofSecond), k.thirtyTwo); // 2, 3 | 6, 7
    __m256i bytes = _mm256_packus_epi16(r1, r2);
    bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(bytes, k.threeOfFour), k.together);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm256_extracti128_si256(bytes, 1));
    return true;
}

// The whole warp eight pixels at a time, their positions taken in the same pass. Eight pixels with a neighbour
// outside the picture, and the last ones of a block row, go one at a time. The source is at least 3 by 2 pixels,
// its rows, width and height below 32768.
OMR_TARGET_AVX2 void warpAvx2(const WarpSource& s, const double* m, int blockCols, cv::Mat& out)
{
    std::unique_ptr<ColumnProducts> products(new ColumnProducts);
    for (int c = 0; c < (blockCols + 7) / 8 * 8; ++c) {
        products->x[c] = m[0] * c;
        products->y[c] = m[3] * c;
        products->w[c] = m[6] * c;
    }
    const EightPixelConstants constants(s);
    alignas(32) int fixedX[8];
    alignas(32) int fixedY[8];
    for (int y = 0; y < out.rows; ++y) {
        uchar* row = out.ptr<uchar>(y);
        for (int x0 = 0; x0 < out.cols; x0 += blockCols) {
            const int count = std::min(blockCols, out.cols - x0);
            const BlockStart start(m, x0, y);
            const __m256d bx = _mm256_set1_pd(start.x);
            const __m256d by = _mm256_set1_pd(start.y);
            const __m256d bz = _mm256_set1_pd(start.z);
            uchar* d = row + size_t(x0) * 3;
            for (int i = 0; i < count; i += 8, d += 24) {
                __m128i xl, yl, xh, yh;
                positionsAvx2(*products, i, bx, by, bz, xl, yl);
                positionsAvx2(*products, i + 4, bx, by, bz, xh, yh);
                const __m256i X = _mm256_inserti128_si256(_mm256_castsi128_si256(xl), xh, 1);
                const __m256i Y = _mm256_inserti128_si256(_mm256_castsi128_si256(yl), yh, 1);
                if (i + 8 <= count && warpEight(s, constants, X, Y, d))
                    continue;
                _mm256_store_si256(reinterpret_cast<__m256i*>(fixedX), X);
                _mm256_store_si256(reinterpret_cast<__m256i*>(fixedY), Y);
                for (int k = 0; k < std::min(8, count - i); ++k)
                    warpPixel(s, fixedX[k], fixedY[k], d + 3 * k);
            }
        }
    }
}
#endif

} // namespace

void warpPerspectiveLinear(const cv::Mat& src, const cv::Mat& sourceToTarget, cv::Size size,
                           const cv::Scalar& background, cv::Mat& out, bool wideVectors)
{
    CV_Assert(src.type() == CV_8UC3 && !src.empty() && src.data != out.data);
    // Target to source, inverted as OpenCV's warp inverts it.
    double m[9];
    cv::Mat inverse(3, 3, CV_64F, m);
    sourceToTarget.convertTo(inverse, CV_64F);
    cv::invert(inverse, inverse);
    out.create(size, CV_8UC3);
    if (size.area() == 0)
        return;
    const WarpSource s{src.data,
                       src.step,
                       src.cols,
                       src.rows,
                       unsigned(std::max(src.cols - 2, 0)),
                       unsigned(std::max(src.rows - 1, 0)),
                       {cv::saturate_cast<uchar>(background[0]), cv::saturate_cast<uchar>(background[1]),
                        cv::saturate_cast<uchar>(background[2])}};
    // OpenCV's blocks: the position of a pixel is summed from its block's first column, which decides the last bit.
    const int blockRows = std::min(16, size.height);
    const int blockCols = std::min(1024 / blockRows, size.width);
    // Offsets from word pairs need a row step and positions within 16 bits.
    [[maybe_unused]] const bool wordStep = src.step < 32768 && src.cols < 32768 && src.rows < 32768;
#if OMR_WIDE
    if (wideVectors && vectors::hasAvx2() && wordStep && src.cols >= 3 && src.rows >= 2) {
        warpAvx2(s, m, blockCols, out);
        return;
    }
#else
    (void)wideVectors;
#endif
    alignas(16) int fixedX[1026];
    alignas(16) int fixedY[1026];
    for (int y = 0; y < size.height; ++y) {
        uchar* row = out.ptr<uchar>(y);
        for (int x0 = 0; x0 < size.width; x0 += blockCols) {
            const int bw = std::min(blockCols, size.width - x0);
            const BlockStart start(m, x0, y);
            uchar* d = row + size_t(x0) * 3;
            blockPositions(m, start.x, start.y, start.z, bw, fixedX, fixedY);
#if OMR_SSE2
            warpBlockRowSse2(s, fixedX, fixedY, bw, wordStep, d);
#else
            for (int i = 0; i < bw; ++i, d += 3)
                warpPixel(s, fixedX[i], fixedY[i], d);
#endif
        }
    }
}

} // namespace omr
