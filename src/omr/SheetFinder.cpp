#include "omr/SheetFinder.h"

#include "omr/FrameConditioning.h"
#include "omr/ImageOps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace omr {
namespace {

double distance(const cv::Point2f& a, const cv::Point2f& b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// Distance of p from the segment a-b.
double segmentDistance(const cv::Point2f& p, const cv::Point2f& a, const cv::Point2f& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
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

// The holes of the mask (light areas enclosed by print) of at least `minArea` pixels, largest first.
std::vector<std::vector<cv::Point>> holesBySize(const cv::Mat& mask, double minArea)
{
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(mask, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    std::vector<std::pair<double, size_t>> holes;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (hierarchy[i][3] < 0) // an outer boundary, not a hole
            continue;
        const double area = cv::contourArea(contours[i]);
        if (area >= minArea)
            holes.emplace_back(area, i);
    }
    std::sort(holes.begin(), holes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::vector<cv::Point>> out;
    for (const auto& h : holes)
        out.push_back(std::move(contours[h.second]));
    return out;
}

// The quadrilateral of one hole: first corners at its extreme points along the two diagonals (a sheet turned by
// less than 45 degrees), then each side fitted by a straight line through the boundary points nearest to it,
// away from the corners (rounded or notched there); the corners are where the lines meet.
std::optional<FrameQuad> quadOfHole(const std::vector<cv::Point>& hole, cv::Size size, const QuadLimits& limits)
{
    FrameQuad first;
    auto extreme = [&](auto score) {
        return *std::max_element(hole.begin(), hole.end(),
                                 [&](const cv::Point& a, const cv::Point& b) { return score(a) < score(b); });
    };
    first.corners = {cv::Point2f(extreme([](const cv::Point& p) { return -(p.x + p.y); })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.x - p.y; })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.x + p.y; })),
                     cv::Point2f(extreme([](const cv::Point& p) { return p.y - p.x; }))};
    std::array<std::vector<cv::Point2f>, 4> sides;
    for (const cv::Point& p : hole) {
        const cv::Point2f q(p);
        size_t nearest = 0;
        double best = 1e18;
        for (size_t s = 0; s < 4; ++s) {
            const double d = segmentDistance(q, first.corners[s], first.corners[(s + 1) % 4]);
            if (d < best) {
                best = d;
                nearest = s;
            }
        }
        const cv::Point2f& a = first.corners[nearest];
        const cv::Point2f& b = first.corners[(nearest + 1) % 4];
        const double keepOff = 0.1 * distance(a, b);
        if (distance(q, a) > keepOff && distance(q, b) > keepOff)
            sides[nearest].push_back(q);
    }
    std::array<Line, 4> lines;
    for (size_t s = 0; s < 4; ++s) {
        if (sides[s].size() < 10)
            return std::nullopt;
        cv::fitLine(sides[s], lines[s], cv::DIST_HUBER, 0, 0.01, 0.01);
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
    if (cv::contourArea(hole) < 0.97 * signedArea(quad.corners))
        return std::nullopt;
    return quad;
}

} // namespace

double FrameQuad::sideRatio() const
{
    const auto& c = corners;
    const double horizontal = (distance(c[0], c[1]) + distance(c[3], c[2])) / 2;
    const double vertical = (distance(c[0], c[3]) + distance(c[1], c[2])) / 2;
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

cv::Mat darkPrintMask(const cv::Mat& bgr, bool flattened)
{
    // Darker than 60 % of the paper around it; the frame line's light outer part is not needed.
    constexpr double kShare = 0.6;
    thread_local cv::Mat red, light; // kept between frames
    cv::extractChannel(bgr, red, 2);
    cv::Mat mask;
    if (flattened) {
        cv::threshold(red, mask, kShare * 245, 255, cv::THRESH_BINARY_INV);
        return mask;
    }
    cv::Mat threshold;
    paperLight(red, light);
    light.convertTo(threshold, CV_8U, kShare);
    cv::compare(red, threshold, mask, cv::CMP_LT);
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
    if (bgr.empty() || bgr.cols < 16 || bgr.rows < 16)
        return std::nullopt;
    // The paper's outline on a dark desk may also enclose a hole; the frame line's lies inside it. Of the
    // plausible quadrilaterals the innermost one that is still at least half as large as the largest is taken.
    std::optional<FrameQuad> found;
    double largest = 0;
    for (const std::vector<cv::Point>& hole : holesBySize(darkPrintMask(bgr, flattened), limits.minAreaFraction * bgr.size().area())) {
        const std::optional<FrameQuad> quad = quadOfHole(hole, bgr.size(), limits);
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
    cv::Mat reduced;
    if (scale < 1.0)
        cv::resize(frame, reduced, cv::Size(), scale, scale, cv::INTER_AREA);
    else
        reduced = frame;
    QuadLimits searchLimits = limits;
    searchLimits.minAreaFraction = limits.minAreaFraction * 0.5; // the whole view is larger than the 4:3 window
    const std::optional<FrameQuad> found = findFrameQuad(reduced, searchLimits);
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
    cv::warpPerspective(bgr, out, h, cv::Size(kAnalysisWidth, kAnalysisHeight), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, ops::kRotateBackground);
}

} // namespace omr
