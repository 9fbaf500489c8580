// The corner finder and the placement of the reading window, on drawn frames whose corners are known: a light
// paper quadrilateral on a desk with a thick black frame line whose inner edge is the quadrilateral asked for.
#include "omr/SheetFinder.h"
#include "omr/FrameConditioning.h"
#include "omr/SheetReader.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

using namespace omr;

namespace {

using Corners = std::array<cv::Point2f, 4>;

// Corners of an upright w by h rectangle centred on (cx, cy), then keystoned (top shorter than the bottom by
// `topShorter`, left shorter than the right by `leftShorter`) and turned by `degrees` counter-clockwise.
Corners quadAround(double cx, double cy, double w, double h, double degrees = 0, double topShorter = 0,
                   double leftShorter = 0)
{
    const std::array<cv::Point2d, 4> unit{cv::Point2d(-0.5, -0.5), cv::Point2d(0.5, -0.5), cv::Point2d(0.5, 0.5),
                                          cv::Point2d(-0.5, 0.5)};
    const double a = degrees * std::numbers::pi / 180;
    Corners out;
    for (size_t i = 0; i < 4; ++i) {
        // x·(1 − k/2) on the top edge, x·(1 + k/2) on the bottom edge (likewise for the sides).
        const double x = unit[i].x * w * (unit[i].y < 0 ? 1 - topShorter / 2 : 1 + topShorter / 2);
        const double y = unit[i].y * h * (unit[i].x < 0 ? 1 - leftShorter / 2 : 1 + leftShorter / 2);
        out[i] = cv::Point2f(static_cast<float>(cx + x * std::cos(a) + y * std::sin(a)),
                             static_cast<float>(cy - x * std::sin(a) + y * std::cos(a)));
    }
    return out;
}

// The quadrilateral grown about its centre by `factor`.
Corners grown(const Corners& c, double factor)
{
    cv::Point2f centre(0, 0);
    for (const cv::Point2f& p : c)
        centre += p * 0.25f;
    Corners out;
    for (size_t i = 0; i < 4; ++i)
        out[i] = centre + (c[i] - centre) * static_cast<float>(factor);
    return out;
}

void fill(cv::Mat& m, const Corners& c, const cv::Scalar& colour)
{
    constexpr int shift = 4; // sixteenth-pixel corners
    std::vector<cv::Point> points;
    for (const cv::Point2f& p : c)
        points.emplace_back(cvRound(p.x * 16), cvRound(p.y * 16));
    cv::fillConvexPoly(m, points, colour, cv::LINE_AA, shift);
}

// A desk with a sheet whose frame line's inner edge is `inner`: the line is about 20 pixels wide on a
// 500-pixel frame, the paper reaches a little beyond it.
cv::Mat drawnSheet(cv::Size size, const Corners& inner, const cv::Scalar& desk = cv::Scalar(70, 80, 90))
{
    cv::Mat m(size, CV_8UC3, desk);
    fill(m, grown(inner, 1.14), cv::Scalar(245, 246, 248));
    fill(m, grown(inner, 1.08), cv::Scalar(20, 20, 20));
    fill(m, inner, cv::Scalar(245, 246, 248));
    // Some print inside: light red bubbles and black numbers, which must not disturb the frame.
    const cv::Point2f centre = (inner[0] + inner[2]) * 0.5f;
    for (int i = -3; i <= 3; ++i) {
        cv::circle(m, cv::Point(cvRound(centre.x + i * 40), cvRound(centre.y)), 7, cv::Scalar(130, 130, 235), 1,
                   cv::LINE_AA);
        cv::putText(m, "12", cv::Point(cvRound(centre.x + i * 40), cvRound(centre.y + 40)), cv::FONT_HERSHEY_SIMPLEX,
                    0.4, cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
    }
    return m;
}

struct CornerCase
{
    const char* name;
    cv::Mat (*frame)();
    bool found;
    Corners expected; // when found
};

std::ostream& operator<<(std::ostream& os, const CornerCase& c)
{
    return os << c.name;
}

const cv::Size kView(640, 480);

// Dorvika's sheet: the inner edge is 500 by 389 pixels (ratio 1.285).
Corners upright() { return quadAround(320, 240, 500, 389); }
Corners keystoneTop() { return quadAround(320, 240, 500, 389, 0, 0.06); }
Corners keystoneSide() { return quadAround(320, 240, 500, 389, 0, 0, 0.06); }
Corners turned12() { return quadAround(320, 240, 460, 358, 12); }
Corners turnedAndKeystoned() { return quadAround(320, 240, 460, 358, -8, -0.05, 0.04); }
Corners offCentre() { return quadAround(250, 200, 400, 311, 3); }

class CornerFinder : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P(CornerFinder, FindsTheInnerEdgeOfTheFrameLine)
{
    const CornerCase& c = GetParam();
    const std::optional<FrameQuad> quad = findFrameQuad(c.frame(), QuadLimits{});
    ASSERT_EQ(quad.has_value(), c.found);
    if (!quad)
        return;
    for (size_t i = 0; i < 4; ++i) {
        // The contour runs through the innermost dark pixels, half a pixel outside the drawn edge.
        EXPECT_NEAR(quad->corners[i].x, c.expected[i].x, 1.5) << "corner " << i;
        EXPECT_NEAR(quad->corners[i].y, c.expected[i].y, 1.5) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DrawnFrames, CornerFinder,
    ::testing::Values(
        CornerCase{"upright", [] { return drawnSheet(kView, upright()); }, true, upright()},
        CornerCase{"keystone_6_percent_top_shorter", [] { return drawnSheet(kView, keystoneTop()); }, true,
                   keystoneTop()},
        CornerCase{"keystone_6_percent_left_shorter", [] { return drawnSheet(kView, keystoneSide()); }, true,
                   keystoneSide()},
        CornerCase{"turned_12_degrees", [] { return drawnSheet(kView, turned12()); }, true, turned12()},
        CornerCase{"turned_and_keystoned_both_ways", [] { return drawnSheet(kView, turnedAndKeystoned()); }, true,
                   turnedAndKeystoned()},
        CornerCase{"off_centre_on_a_light_desk",
                   [] { return drawnSheet(kView, offCentre(), cv::Scalar(200, 205, 210)); }, true, offCentre()},
        CornerCase{"uneven_light",
                   [] {
                       cv::Mat m = drawnSheet(kView, upright());
                       for (int x = 0; x < m.cols; ++x)
                           m.col(x) *= 1.0 - 0.4 * x / m.cols; // 40 % fall-off from left to right
                       return m;
                   },
                   true, upright()},
        CornerCase{"sheet_cut_by_the_right_edge",
                   [] { return drawnSheet(kView, quadAround(520, 240, 500, 389)); }, false, {}},
        CornerCase{"frame_line_broken_by_a_hand",
                   [] {
                       cv::Mat m = drawnSheet(kView, upright());
                       cv::ellipse(m, cv::Point(320, 460), cv::Size(60, 90), 0, 0, 360, cv::Scalar(150, 170, 215),
                                   cv::FILLED);
                       return m;
                   },
                   false, {}},
        CornerCase{"square_frame_is_not_this_sheet", [] { return drawnSheet(kView, quadAround(320, 240, 389, 389)); },
                   false, {}},
        CornerCase{"empty_desk", [] { return cv::Mat(kView, CV_8UC3, cv::Scalar(70, 80, 90)); }, false, {}},
        CornerCase{"covered_camera", [] { return cv::Mat(kView, CV_8UC3, cv::Scalar(8, 9, 10)); }, false, {}},
        CornerCase{"sheet_too_small", [] { return drawnSheet(kView, quadAround(320, 240, 150, 117)); }, false, {}}),
    [](const ::testing::TestParamInfo<CornerCase>& p) { return std::string(p.param.name); });

// Which side each boundary point is fitted to: -1 for a point left out near a corner.
struct SidePoint
{
    cv::Point point;
    int side;
};

struct SideCase
{
    const char* name;
    Corners corners;
    std::vector<SidePoint> points;
};

class BoundaryBySide : public ::testing::TestWithParam<SideCase>
{
};

TEST_P(BoundaryBySide, TakesTheNearestSideAwayFromItsCorners)
{
    const SideCase& c = GetParam();
    std::vector<cv::Point> boundary;
    std::array<std::vector<cv::Point2f>, 4> expected;
    for (const SidePoint& p : c.points) {
        boundary.push_back(p.point);
        if (p.side >= 0)
            expected[size_t(p.side)].emplace_back(p.point);
    }
    const std::array<std::vector<cv::Point2f>, 4> sides = boundaryBySide(boundary, c.corners);
    for (size_t s = 0; s < 4; ++s)
        EXPECT_EQ(sides[s], expected[s]) << "side " << s;
}

// The square 100 by 100 keeps points 10 away from its corners; each side of the rectangle 200 by 100 a tenth of its
// own length (20 on the top and bottom, 10 on the left and right).
const Corners kSquare{cv::Point2f(0, 0), cv::Point2f(100, 0), cv::Point2f(100, 100), cv::Point2f(0, 100)};
const Corners kWide{cv::Point2f(0, 0), cv::Point2f(200, 0), cv::Point2f(200, 100), cv::Point2f(0, 100)};

INSTANTIATE_TEST_SUITE_P(
    HandMadePoints, BoundaryBySide,
    ::testing::Values(
        SideCase{"on_each_side", kSquare, {{{50, 0}, 0}, {{100, 50}, 1}, {{50, 100}, 2}, {{0, 50}, 3}}},
        SideCase{"inside_near_one_side", kSquare, {{{50, 3}, 0}, {{97, 40}, 1}, {{60, 96}, 2}, {{2, 70}, 3}}},
        // 20 from two sides: the first of the two in the order of the corners.
        SideCase{"as_near_to_two_sides", kSquare, {{{20, 20}, 0}, {{80, 20}, 0}, {{80, 80}, 1}, {{20, 80}, 2}}},
        SideCase{"the_centre_is_as_near_to_all_four", kSquare, {{{50, 50}, 0}}},
        // Exactly a tenth of the side from a corner is not away from it.
        SideCase{"a_tenth_of_the_side_from_a_corner", kSquare,
                 {{{10, 0}, -1}, {{11, 0}, 0}, {{90, 0}, -1}, {{89, 0}, 0}, {{100, 10}, -1}, {{100, 11}, 1}}},
        SideCase{"a_corner_itself", kSquare, {{{0, 0}, -1}, {{100, 100}, -1}}},
        SideCase{"each_side_its_own_tenth", kWide,
                 {{{15, 0}, -1}, {{21, 0}, 0}, {{200, 15}, 1}, {{200, 9}, -1}, {{179, 100}, 2}, {{185, 100}, -1}}}),
    [](const ::testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

TEST(PlausibleSheet, RejectsWhatNoHeldSheetLooksLike)
{
    const QuadLimits limits;
    FrameQuad q;
    q.corners = upright();
    EXPECT_TRUE(plausibleSheet(q, kView, limits));
    FrameQuad crossed = q; // top corners swapped: not convex
    std::swap(crossed.corners[0], crossed.corners[1]);
    EXPECT_FALSE(plausibleSheet(crossed, kView, limits));
    FrameQuad counterClockwise = q;
    std::swap(counterClockwise.corners[1], counterClockwise.corners[3]);
    EXPECT_FALSE(plausibleSheet(counterClockwise, kView, limits));
    FrameQuad sheared; // a parallelogram with corners 15.8 degrees off square, side ratio 520 / 405
    sheared.corners = {cv::Point2f(115, 50), cv::Point2f(635, 50), cv::Point2f(525, 440), cv::Point2f(5, 440)};
    EXPECT_FALSE(plausibleSheet(sheared, kView, limits));
    FrameQuad outside = q;
    outside.corners[1].x = 660;
    EXPECT_FALSE(plausibleSheet(outside, kView, limits));
}

// --- window placement ---

struct WindowCase
{
    const char* name;
    cv::Size frame;
    Corners inner; // empty (all zero) for a frame without a sheet
    cv::Rect expected;
};

std::ostream& operator<<(std::ostream& os, const WindowCase& c)
{
    return os << c.name;
}

class WindowPlacement : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(WindowPlacement, TheWindowHoldsTheSheet)
{
    const WindowCase& c = GetParam();
    const bool withSheet = c.inner[2].x > 0;
    const cv::Mat frame = withSheet ? drawnSheet(c.frame, c.inner) : cv::Mat(c.frame, CV_8UC3, cv::Scalar(70, 80, 90));
    const cv::Rect window = sheetWindow(frame, QuadLimits{});
    // The sheet is looked for on a copy reduced to 320 pixels across, where the found edge lies up to two of its
    // pixels outside the drawn one: on a 1280-pixel frame the window may be up to 1.3 · 16 ≈ 21 pixels larger.
    const double slack = 2.0 * 2 * 1.3 * std::max(c.frame.width, c.frame.height) / 320.0;
    EXPECT_GE(window.height, c.expected.height);
    EXPECT_LE(window.height, c.expected.height + slack);
    EXPECT_NEAR(window.x + window.width / 2.0, c.expected.x + c.expected.width / 2.0, slack);
    EXPECT_NEAR(window.y + window.height / 2.0, c.expected.y + c.expected.height / 2.0, slack);
    EXPECT_EQ(window.width * 3, window.height * 4);
    EXPECT_EQ(window & cv::Rect(cv::Point(0, 0), c.frame), window);
    if (withSheet) {
        const cv::Rect2f paper = FrameQuad{grown(c.inner, 1.14)}.bounds();
        EXPECT_TRUE(cv::Rect2f(window).contains(paper.tl()));
        EXPECT_TRUE(cv::Rect2f(window).contains(paper.br()));
    }
}

// Expected windows by hand: the inner edge's bounding box h (or 3/4 of its width, the larger) times 1.3 gives
// the window height, rounded up to a multiple of 3 (unit = ceil(1.3·h / 3), window 4·unit by 3·unit), between
// half and all of the largest 4:3 window; centred on the box, pushed inside the frame.
INSTANTIATE_TEST_SUITE_P(
    Frames, WindowPlacement,
    ::testing::Values(
        // 500 × 389 at the centre of 640 × 480: 1.3·389 = 505.7 → unit 169 → 676 × 507, capped at 160 (640 × 480).
        WindowCase{"sheet_fills_a_4_3_frame", {640, 480}, quadAround(320, 240, 500, 389), {0, 0, 640, 480}},
        // 16:9, sheet at the left: 1.3·499.6 = 649.5 → unit 217 → 868 × 651; centred at x 380 → 380 − 434 < 0
        // → 0; y 360 − 325.5 = 34.5 → 34 or 35.
        WindowCase{"16_9_sheet_at_the_left", {1280, 720}, quadAround(380, 360, 640, 499.6), {0, 35, 868, 651}},
        // 16:9, sheet at the right: x 900 − 434 = 466, pushed to 1280 − 868 = 412.
        WindowCase{"16_9_sheet_at_the_right", {1280, 720}, quadAround(900, 360, 640, 499.6), {412, 35, 868, 651}},
        // 16:9, small sheet in the middle: 1.3·298.85 = 388.5 → unit 130 → 520 × 390 at (640 − 260, 360 − 195).
        WindowCase{"16_9_small_sheet_in_the_middle", {1280, 720}, quadAround(640, 360, 386, 298.85),
                   {380, 165, 520, 390}},
        // Portrait 720 × 1280: the largest 4:3 window is 720 × 540; 1.3·(3/4·560 = 420, h 436 → 436) = 566.8 →
        // unit 189 capped at 180 → 720 × 540; centred at y 700 − 270 = 430.
        WindowCase{"portrait_sheet_low_in_the_frame", {720, 1280}, quadAround(360, 700, 560, 436), {0, 430, 720, 540}},
        WindowCase{"16_9_without_a_sheet_is_the_centre", {1280, 720}, Corners{}, {160, 0, 960, 720}},
        WindowCase{"portrait_without_a_sheet_is_the_centre", {480, 640}, Corners{}, {0, 140, 480, 360}}),
    [](const ::testing::TestParamInfo<WindowCase>& p) { return std::string(p.param.name); });

TEST(ReadingWindow, WithTheSettingOffTheCentreIsRead)
{
    FramePipelineParameters p = DorvikaPipelineParameters();
    p.PlaceWindowOverSheet = false;
    const cv::Mat frame = drawnSheet({1280, 720}, quadAround(380, 360, 640, 499.6));
    EXPECT_EQ(readingWindow(frame, p), cv::Rect(160, 0, 960, 720));
    const cv::Rect placed = readingWindow(frame, DorvikaPipelineParameters());
    EXPECT_EQ(placed.x, 0); // the sheet sits at the frame's left
    EXPECT_NEAR(placed.height, 651, 21);
}

TEST(Rectification, TheFrameBecomesTheUprightRectangle)
{
    // A keystoned, turned frame warped upright: its inner edge is found again where rectification put it.
    const cv::Mat frame = drawnSheet(kView, turnedAndKeystoned());
    const std::optional<FrameQuad> quad = findFrameQuad(frame, QuadLimits{});
    ASSERT_TRUE(quad);
    const cv::Mat upright = rectifiedPicture(frame, *quad, 1.285, 5);
    const cv::Rect2f target = rectifiedFrameRect(1.285, 5);
    // Height 400, crop box 390 high and 1.285 · 390 = 501.15 wide, so the edge is 511.15 wide, centred.
    EXPECT_FLOAT_EQ(target.height, 400.f);
    EXPECT_NEAR(target.width, 511.15, 1e-3);
    EXPECT_NEAR(target.x, (640 - 511.15) / 2, 1e-3);
    const std::optional<FrameQuad> again = findFrameQuad(upright, QuadLimits{});
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->corners[0].x, target.x, 1.0);
    EXPECT_NEAR(again->corners[0].y, target.y, 1.0);
    EXPECT_NEAR(again->corners[2].x, target.x + target.width, 1.0);
    EXPECT_NEAR(again->corners[2].y, target.y + target.height, 1.0);
    // The corners left uncovered by the warp take the light background, never black.
    EXPECT_GT(upright.at<cv::Vec3b>(0, 0)[0], 200);
}

TEST(Rectification, AWideSheetIsNarrowedToFit)
{
    // Ratio 2: 400 high would be 790 + 10 wide; the width is capped at 85 % of 640 = 544 and the height follows:
    // (544 − 10) / 2 + 10 = 277.
    const cv::Rect2f r = rectifiedFrameRect(2.0, 5);
    EXPECT_FLOAT_EQ(r.width, 544.f);
    EXPECT_FLOAT_EQ(r.height, 277.f);
}

// The one-pass warp against OpenCV's warpPerspective (INTER_LINEAR, constant border), byte for byte: noisy pictures
// of several sizes under homographies that shift by whole and by part pixels, turn, keystone, enlarge and shrink,
// and reach past every edge of the source.
struct WarpCase
{
    const char* name;
    cv::Size source;
    cv::Size target;
    std::array<cv::Point2f, 4> to; ///< where the source's corners go
};

std::ostream& operator<<(std::ostream& os, const WarpCase& c)
{
    return os << c.name;
}

class OnePassWarp : public ::testing::TestWithParam<WarpCase>
{
};

TEST_P(OnePassWarp, GivesOpenCVsBytes)
{
    const WarpCase& c = GetParam();
    cv::Mat source(c.source, CV_8UC3);
    cv::randu(source, 0, 256);
    const float w = float(c.source.width - 1), h = float(c.source.height - 1);
    const std::array<cv::Point2f, 4> from{cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h), cv::Point2f(0, h)};
    const cv::Mat m = cv::getPerspectiveTransform(from.data(), c.to.data());
    cv::Mat expected;
    cv::warpPerspective(source, expected, m, c.target, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(240, 230, 220));
    for (const bool wide : {true, false}) {
        cv::Mat actual;
        warpPerspectiveLinear(source, m, c.target, cv::Scalar(240, 230, 220), actual, wide);
        ASSERT_EQ(actual.size(), c.target);
        ASSERT_EQ(actual.type(), CV_8UC3);
        EXPECT_EQ(cv::norm(expected, actual, cv::NORM_INF), 0) << wide;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Homographies, OnePassWarp,
    ::testing::Values(
        WarpCase{"identity", {64, 48}, {64, 48}, {cv::Point2f(0, 0), {63, 0}, {63, 47}, {0, 47}}},
        WarpCase{"whole_pixel_shift", {64, 48}, {70, 50}, {cv::Point2f(3, 2), {66, 2}, {66, 49}, {3, 49}}},
        WarpCase{"part_pixel_shift", {64, 48}, {64, 48}, {cv::Point2f(0.3f, -0.6f), {63.3f, -0.6f}, {63.3f, 46.4f}, {0.3f, 46.4f}}},
        WarpCase{"turned_and_keystoned_as_rectification", {640, 480}, {640, 480},
                 {cv::Point2f(-40, 30), {610, -20}, {700, 500}, {-10, 470}}},
        WarpCase{"shrunk_into_the_middle", {640, 480}, {640, 480}, {cv::Point2f(200, 150), {440, 160}, {430, 330}, {210, 320}}},
        WarpCase{"enlarged_past_every_edge", {160, 120}, {640, 480}, {cv::Point2f(-300, -200), {900, -150}, {950, 700}, {-250, 650}}},
        // Moved up and left by half a pixel: the last full eight of each row take their right neighbours from the
        // row's last pixel, and the last target row its lower ones from the source's last row.
        WarpCase{"last_inside_pixel_at_the_last_byte", {66, 48}, {64, 47},
                 {cv::Point2f(-0.5f, -0.5f), {64.5f, -0.5f}, {64.5f, 46.5f}, {-0.5f, 46.5f}}},
        // The source's sides meet on target row 80 (32 wide at row 100, 640 at row 480): that row's denominator is
        // a rounding error from 0, its positions far past the int range, and the rows above it lie behind the
        // horizon; all take the background.
        WarpCase{"past_the_horizon", {64, 48}, {640, 480}, {cv::Point2f(304, 100), {336, 100}, {640, 480}, {0, 480}}},
        WarpCase{"odd_width_few_rows", {33, 7}, {37, 5}, {cv::Point2f(1.5f, 0.25f), {35, 0}, {36, 4.5f}, {0, 4}}},
        WarpCase{"one_row_of_blocks_wider_than_64", {300, 10}, {301, 9}, {cv::Point2f(-2, 1), {299, -1}, {302, 9}, {0, 8}}}),
    [](const ::testing::TestParamInfo<WarpCase>& c) { return std::string(c.param.name); });

// Neighbours at the two ends of the byte range: a checkerboard of 0 and 255 in every channel (each channel's
// squares offset from the last), so that the row above and the row below a position differ by all of 255 · 32 once
// weighted across, the largest difference the weighing down meets.
struct HardEdgeCase
{
    const char* name;
    double dx, dy;    ///< where target (0, 0) samples the source
    double turnDegrees;
};

std::ostream& operator<<(std::ostream& os, const HardEdgeCase& c)
{
    return os << c.name;
}

class WarpOfHardEdges : public ::testing::TestWithParam<HardEdgeCase>
{
};

TEST_P(WarpOfHardEdges, GivesOpenCVsBytes)
{
    const HardEdgeCase& c = GetParam();
    cv::Mat source(36, 52, CV_8UC3);
    for (int y = 0; y < source.rows; ++y)
        for (int x = 0; x < source.cols; ++x)
            for (int ch = 0; ch < 3; ++ch)
                source.at<cv::Vec3b>(y, x)[ch] = (x + y + ch) % 2 ? 255 : 0;
    // Target to source: a turn about the origin, then the shift.
    const double a = c.turnDegrees * std::numbers::pi / 180;
    const cv::Mat targetToSource = (cv::Mat_<double>(3, 3) << std::cos(a), -std::sin(a), c.dx, std::sin(a),
                                    std::cos(a), c.dy, 0, 0, 1);
    const cv::Mat m = targetToSource.inv();
    cv::Mat expected;
    cv::warpPerspective(source, expected, m, {48, 32}, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    for (const bool wide : {true, false}) {
        cv::Mat actual;
        warpPerspectiveLinear(source, m, {48, 32}, cv::Scalar::all(255), actual, wide);
        EXPECT_EQ(cv::norm(expected, actual, cv::NORM_INF), 0) << wide;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, WarpOfHardEdges,
    ::testing::Values(HardEdgeCase{"whole_pixels", 2, 2, 0}, HardEdgeCase{"half_down", 2, 2.5, 0},
                      HardEdgeCase{"a_32nd_across_31_down", 2 + 1.0 / 32, 2 + 31.0 / 32, 0},
                      HardEdgeCase{"31_across_a_32nd_down", 2 + 31.0 / 32, 2 + 1.0 / 32, 0},
                      HardEdgeCase{"halves_both_ways", 2.5, 2.5, 0},
                      // Every fraction across and down somewhere in the picture.
                      HardEdgeCase{"turned", 3.2, 1.7, 3.0}),
    [](const ::testing::TestParamInfo<HardEdgeCase>& c) { return std::string(c.param.name); });

TEST(OnePassWarp, RoundsPositionsHalfwayBetweenThirtySecondsToEven)
{
    // Moved by 1/64 pixel across and 3/64 down, every position lies exactly halfway between two 1/32 steps: x·32 + 0.5
    // goes to the even neighbour (0.5 to 0, 1.5 to 2), as OpenCV rounds it; rounding halves up would move every
    // second column by a step.
    cv::Mat source(24, 40, CV_8UC3);
    cv::randu(source, 0, 256);
    const cv::Mat m = (cv::Mat_<double>(3, 3) << 1, 0, -1.0 / 64, 0, 1, -3.0 / 64, 0, 0, 1);
    cv::Mat expected;
    cv::warpPerspective(source, expected, m, source.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(90));
    for (const bool wide : {true, false}) {
        cv::Mat actual;
        warpPerspectiveLinear(source, m, source.size(), cv::Scalar::all(90), actual, wide);
        EXPECT_EQ(cv::norm(expected, actual, cv::NORM_INF), 0) << wide;
    }
}

TEST(OnePassWarp, WeighsNeighboursInThirtySecondsAndTheBackgroundBeyondTheEdge)
{
    // A 2 by 2 source moved right by half a pixel: target (0, 0) samples x = -0.5, halfway between the background
    // (200) and source (0, 0) (100): (200 · 16 + 100 · 16) · 32 / 1024 = 150, rounded from 150.0 + 0.5 / 1024.
    // Target (1, 0) samples x = 0.5 between 100 and 60: 80. Target (2, 0) samples x = 1.5: (60 + 200) / 2 = 130.
    cv::Mat source(2, 2, CV_8UC3, cv::Scalar::all(0));
    source.at<cv::Vec3b>(0, 0) = {100, 100, 100};
    source.at<cv::Vec3b>(0, 1) = {60, 60, 60};
    source.at<cv::Vec3b>(1, 0) = {100, 100, 100};
    source.at<cv::Vec3b>(1, 1) = {60, 60, 60};
    const cv::Mat shift = (cv::Mat_<double>(3, 3) << 1, 0, 0.5, 0, 1, 0, 0, 0, 1);
    cv::Mat out;
    warpPerspectiveLinear(source, shift, {4, 2}, cv::Scalar::all(200), out);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0)[0], 150);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 1)[0], 80);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 2)[1], 130);
    // x = 2.5 lies wholly outside the source: the background.
    EXPECT_EQ(out.at<cv::Vec3b>(0, 3)[2], 200);
    // Moved down by a quarter pixel: target row 0 samples y = -0.25, three quarters source row 0 (100) and a
    // quarter the background above it (200): (100 · 24 + 200 · 8) / 32 = 125; row 1 samples y = 0.75, between
    // the two source rows, both 100 in column 0.
    const cv::Mat down = (cv::Mat_<double>(3, 3) << 1, 0, 0, 0, 1, 0.25, 0, 0, 1);
    warpPerspectiveLinear(source, down, {2, 2}, cv::Scalar::all(200), out);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0)[0], 125);
    EXPECT_EQ(out.at<cv::Vec3b>(1, 0)[0], 100);
}

} // namespace

namespace {

TEST(Preview, OutlinesTheReadArea)
{
    // A 16:9 frame with the sheet at the left: the outline runs along the placed window, not the centre.
    const cv::Mat frame = drawnSheet({1280, 720}, quadAround(380, 360, 640, 499.6));
    const QImage preview = previewWithReadArea(Frame(frame), DorvikaPipelineParameters());
    ASSERT_EQ(preview.size(), QSize(1280, 720));
    const cv::Rect w = readingWindow(frame, DorvikaPipelineParameters());
    auto green = [&](int x, int y) {
        const QColor c = preview.pixelColor(x, y);
        return c.green() > 150 && c.red() < 80 && c.blue() < 80;
    };
    EXPECT_TRUE(green(w.x + 1, w.y + w.height / 2));             // left side
    EXPECT_TRUE(green(w.x + w.width - 2, w.y + w.height / 2));   // right side
    EXPECT_TRUE(green(w.x + w.width / 2, w.y + 1));              // top
    EXPECT_FALSE(green(160 + 1, 360));                           // where the centred window would begin
    EXPECT_FALSE(green(640, 360));                               // the sheet itself is not painted over
    EXPECT_TRUE(previewWithReadArea(Frame(), DorvikaPipelineParameters()).isNull());
}

} // namespace

namespace {

// The print mask's own red pass against OpenCV's channel extraction and threshold, on noisy pictures whose rows
// leave a tail after sixteen pixels, and the plain loop beside the vector one.
TEST(DarkPrintMask, GivesTheBytesOfOpenCVsSteps)
{
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(333, 241), cv::Size(17, 9)}) {
        cv::Mat bgr(size, CV_8UC3);
        cv::RNG rng(5);
        rng.fill(bgr, cv::RNG::UNIFORM, 0, 256);
        cv::Mat red;
        cv::extractChannel(bgr, red, 2);
        cv::Mat flatExpected;
        cv::threshold(red, flatExpected, 0.6 * 245, 255, cv::THRESH_BINARY_INV);
        EXPECT_EQ(cv::norm(darkPrintMask(bgr, true), flatExpected, cv::NORM_INF), 0) << size;
        cv::Mat threshold, expected;
        paperLight(red).convertTo(threshold, CV_8U, 0.6);
        cv::compare(red, threshold, expected, cv::CMP_LT);
        EXPECT_EQ(cv::norm(darkPrintMask(bgr, false), expected, cv::NORM_INF), 0) << size;
        for (const bool wide : {true, false}) {
            cv::Mat plane(size, CV_8UC1), mask(size, CV_8UC1);
            for (int y = 0; y < size.height; ++y) {
                redBytes(bgr.ptr<uchar>(y), size.width, plane.ptr<uchar>(y), -1, wide);
                redBytes(bgr.ptr<uchar>(y), size.width, mask.ptr<uchar>(y), 147, wide);
            }
            EXPECT_EQ(cv::norm(plane, red, cv::NORM_INF), 0) << size << wide;
            cv::Mat atMost;
            cv::threshold(red, atMost, 147, 255, cv::THRESH_BINARY_INV);
            EXPECT_EQ(cv::norm(mask, atMost, cv::NORM_INF), 0) << size << wide;
        }
    }
}

// The window placement's halved red bytes against OpenCV's INTER_AREA halving of the colour picture, on noisy
// pictures with a tail after sixteen target pixels, and the plain loops beside the vector ones.
TEST(HalvedRed, GivesTheRedBytesOfOpenCVsAreaHalving)
{
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(68, 34), cv::Size(2, 2), cv::Size(30, 6)}) {
        cv::Mat bgr(size, CV_8UC3);
        cv::RNG rng(7);
        rng.fill(bgr, cv::RNG::UNIFORM, 0, 256);
        cv::Mat halved, expected;
        cv::resize(bgr, halved, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
        cv::extractChannel(halved, expected, 2);
        for (const bool wide : {true, false}) {
            cv::Mat red;
            halvedRed(bgr, red, wide);
            ASSERT_EQ(red.size(), expected.size()) << size;
            EXPECT_EQ(cv::norm(red, expected, cv::NORM_INF), 0) << size << wide;
        }
    }
}

} // namespace
