// Image operations on tiny pictures: the arithmetic the reading cycle relies on.
#include "omr/FrameConditioning.h"
#include "omr/ImageOps.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace omr;

namespace {

cv::Mat grey(int rows, int cols, int v)
{
    return cv::Mat(rows, cols, CV_8UC3, cv::Scalar(v, v, v));
}

TEST(ImageOps, BrightnessContrastSaturationOnGreys)
{
    // Grey stays grey: v → 170 + (1.5·v − 170) / cos(π/20), clamped.
    const double k = 1.0 / std::cos(std::acos(-1.0) / 20.0);
    for (int v : {0, 40, 80, 124}) {
        cv::Mat m = grey(1, 1, v);
        ops::adjustBrightnessContrastSaturation(m);
        const double expected = std::clamp(170 + (1.5 * v - 170) * k, 0.0, 255.0);
        EXPECT_NEAR(m.at<cv::Vec3b>(0, 0)[0], expected, 1.0) << v;
        EXPECT_EQ(m.at<cv::Vec3b>(0, 0)[0], m.at<cv::Vec3b>(0, 0)[2]);
    }
    cv::Mat paper = grey(1, 1, 212);
    ops::adjustBrightnessContrastSaturation(paper);
    EXPECT_EQ(paper.at<cv::Vec3b>(0, 0)[1], 255);
    // Saturation widens a colour's spread around its mean.
    cv::Mat c(1, 1, CV_8UC3, cv::Scalar(60, 60, 120));
    ops::adjustBrightnessContrastSaturation(c, 0, 0, 10);
    EXPECT_NEAR(c.at<cv::Vec3b>(0, 0)[2], 80 + 40 * 1.1, 1.0);
    EXPECT_NEAR(c.at<cv::Vec3b>(0, 0)[0], 80 - 20 * 1.1, 1.0);
}

TEST(ImageOps, IntensityTent)
{
    struct Case { int in; int out; };
    for (const Case c : {Case{80, 80}, Case{124, 174}, Case{168, 255}, Case{212, 255}, Case{255, 255}, Case{40, 40}}) {
        cv::Mat m = grey(1, 1, c.in);
        ops::intensity(m);
        EXPECT_EQ(m.at<cv::Vec3b>(0, 0)[0], c.out) << c.in;
    }
    cv::Mat mid = grey(1, 1, 230);
    ops::intensity(mid);
    EXPECT_EQ(mid.at<cv::Vec3b>(0, 0)[0], 255); // 230 + 29 clamped
}

TEST(ImageOps, GainOffsetStretchesAndLeavesFlatChannelsAlone)
{
    cv::Mat m(1, 2, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {50, 60, 70};
    m.at<cv::Vec3b>(0, 1) = {150, 160, 170};
    ops::adjustGainOffset(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255));
    // A covered camera: one value per channel would divide by zero; the picture stays as it is.
    cv::Mat flat = grey(4, 4, 12);
    ops::adjustGainOffset(flat);
    EXPECT_EQ(cv::countNonZero(flat.reshape(1) != 12), 0);
}

TEST(ImageOps, WhiteBalanceUsesNearWhitePixels)
{
    cv::Mat m(1, 3, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {200, 210, 220}; // near white (HSL S 0.22, L 0.82), warm cast
    m.at<cv::Vec3b>(0, 1) = {102, 110, 120}; // too dark to count
    m.at<cv::Vec3b>(0, 2) = {60, 60, 200};   // saturated red, does not count
    ops::whiteBalanceAutoWhite(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 1), cv::Vec3b(130, 134, 139)); // 102·255/200, 110·255/210, 120·255/220
    cv::Mat none = grey(2, 2, 90);
    ops::whiteBalanceAutoWhite(none);
    EXPECT_EQ(none.at<cv::Vec3b>(1, 1), cv::Vec3b(90, 90, 90));
}

TEST(ImageOps, WhiteBalanceMeanTakesEveryNearWhitePixel)
{
    // Three near-white greys in a 2×2 picture, in different rows and columns: mean (200 + 240 + 240) / 3 = 680/3,
    // so every channel is multiplied by 255 · 3 / 680 = 1.125. A mean over a sample of the pixels would find
    // another white level.
    cv::Mat m(2, 2, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {200, 200, 200};
    m.at<cv::Vec3b>(0, 1) = {240, 240, 240};
    m.at<cv::Vec3b>(1, 0) = {240, 240, 240};
    m.at<cv::Vec3b>(1, 1) = {110, 110, 110}; // too dark to count
    ops::whiteBalanceAutoWhite(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(225, 225, 225));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255)); // 270, clamped
    EXPECT_EQ(m.at<cv::Vec3b>(1, 1), cv::Vec3b(124, 124, 124)); // 123.75
}

TEST(ImageOps, WhiteBalanceLimitsOnALongRow)
{
    // One row of 3001 pixels, long enough for the sums to be carried over many blocks of pixels:
    //   1000 × (255,255,255) grey: counts (saturation 0 although 13·255 − 7·255 = 1530)
    //   1000 × (230,241,241): counts (13·241 − 7·230 = 1523 < 1530, 241 + 230 > 357)
    //    500 × (229,241,241): does not count (13·241 − 7·229 = 1530 exactly)
    //    500 × (178,179,179): does not count (179 + 178 = 357 exactly)
    //      1 × (100,100,100): too dark
    // Means: B (255000 + 230000) / 2000 = 242.5, G and R (255000 + 241000) / 2000 = 248.
    cv::Mat m(1, 3001, CV_8UC3);
    m.colRange(0, 1000).setTo(cv::Scalar(255, 255, 255));
    m.colRange(1000, 2000).setTo(cv::Scalar(230, 241, 241));
    m.colRange(2000, 2500).setTo(cv::Scalar(229, 241, 241));
    m.colRange(2500, 3000).setTo(cv::Scalar(178, 179, 179));
    m.at<cv::Vec3b>(0, 3000) = {100, 100, 100};
    ops::whiteBalanceAutoWhite(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 3000), cv::Vec3b(105, 103, 103)); // 100·255/242.5 = 105.15, 100·255/248 = 102.82
    EXPECT_EQ(m.at<cv::Vec3b>(0, 2000), cv::Vec3b(241, 248, 248)); // 240.80, 247.80
    EXPECT_EQ(m.at<cv::Vec3b>(0, 2500), cv::Vec3b(187, 184, 184)); // 187.18, 184.05
}

TEST(ImageOps, WhiteBalanceDarkestNearWhitePixel)
{
    // (157,201,201) is near white: 201 + 157 = 358 > 357 and 13·201 − 7·157 = 1514 < 1530; no pixel whose darkest
    // channel is 156 is (156,201,201: 357 exactly; 156,202,202: 1534). Each sits alone among dark pixels.
    cv::Mat m(1, 48, CV_8UC3, cv::Scalar(50, 50, 50));
    m.at<cv::Vec3b>(0, 20) = {157, 201, 201};
    m.at<cv::Vec3b>(0, 35) = {156, 201, 201};
    m.at<cv::Vec3b>(0, 40) = {156, 202, 202};
    ops::whiteBalanceAutoWhite(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 20), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 35), cv::Vec3b(253, 255, 255)); // 156·255/157 = 253.4
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(81, 63, 63));     // 50·255/157 = 81.2, 50·255/201 = 63.4

    // After a gain pass: range 0..200 is stretched by 255/200, so (123,158,158) becomes (157,201,201) and counts
    // beside the (200,200,200) that becomes white: means B (157 + 255) / 2 = 206, G and R (201 + 255) / 2 = 228.
    cv::Mat g(1, 48, CV_8UC3, cv::Scalar(0, 0, 0));
    g.at<cv::Vec3b>(0, 16) = {200, 200, 200};
    g.at<cv::Vec3b>(0, 40) = {123, 158, 158};
    ops::adjustGainOffsetThenWhiteBalance(g, 1, 1);
    EXPECT_EQ(g.at<cv::Vec3b>(0, 40), cv::Vec3b(194, 225, 225)); // 157·255/206 = 194.3, 201·255/228 = 224.8
    EXPECT_EQ(g.at<cv::Vec3b>(0, 16), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(g.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
}

TEST(ImageOps, ContrastAboutTheChannelMean)
{
    cv::Mat m(1, 2, CV_8UC3);
    m.at<cv::Vec3b>(0, 0) = {100, 100, 100};
    m.at<cv::Vec3b>(0, 1) = {140, 140, 140}; // mean 120
    cv::Mat strong = m.clone();
    ops::contrast(strong, 25); // factor 3.5
    EXPECT_EQ(strong.at<cv::Vec3b>(0, 0)[0], 50);
    EXPECT_EQ(strong.at<cv::Vec3b>(0, 1)[0], 190);
    cv::Mat weak = m.clone();
    ops::contrast(weak, -25); // factor 1 − √25 / 10 = 0.5
    EXPECT_EQ(weak.at<cv::Vec3b>(0, 0)[0], 110);
    EXPECT_EQ(weak.at<cv::Vec3b>(0, 1)[0], 130);
}

TEST(ImageOps, DensityHistogramsAndNegative)
{
    cv::Mat m = grey(3, 4, 0);
    m.at<cv::Vec3b>(1, 2) = {255, 255, 255};
    m.at<cv::Vec3b>(2, 2) = {0, 0, 100}; // red 100 → 21 grey
    std::vector<int> v;
    std::vector<int> h;
    ops::densityHistograms(m, v, h);
    EXPECT_EQ(v, (std::vector<int>{0, 50, 4}));  // 255 and 21 → trunc(21/255·50) = 4
    EXPECT_EQ(h, (std::vector<int>{0, 0, 50, 0}));
    ops::negative(m);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 255, 255));
    cv::Mat black = grey(2, 2, 0);
    ops::densityHistograms(black, v, h);
    EXPECT_EQ(v, (std::vector<int>{0, 0}));
}

TEST(ImageOps, AutoCropRemovesUniformDarkBorders)
{
    cv::Mat m = grey(100, 130, 30);
    m(cv::Rect(8, 5, 115, 90)).setTo(cv::Scalar(220, 220, 220));
    ops::autoCrop(m, 6.0);
    // The stripes of desk differ from the average by more than a sixth; the paper lines are kept whole.
    EXPECT_EQ(m.cols, 115);
    EXPECT_EQ(m.rows, 90);
    cv::Mat uniform = grey(10, 10, 128);
    ops::autoCrop(uniform, 6.0);
    EXPECT_EQ(uniform.cols, 10);
}

TEST(ImageOps, CropKeepsBothCornersAndClips)
{
    cv::Mat m = grey(100, 100, 10);
    cv::Mat a = m.clone();
    ops::crop(a, 5, 6, 14, 25);
    EXPECT_EQ(a.cols, 10);
    EXPECT_EQ(a.rows, 20);
    cv::Mat b = m.clone();
    ops::crop(b, 5, 5, 635, 475);
    EXPECT_EQ(b.cols, 95);
    EXPECT_EQ(b.rows, 95);
}

TEST(ImageOps, RotateZeroUntouchedNinetySwapsAndLightCorners)
{
    cv::Mat m = grey(20, 40, 0);
    const uchar* before = m.data;
    ops::rotate(m, 0.0);
    EXPECT_EQ(m.data, before);
    ops::rotate(m, 90.0);
    EXPECT_EQ(m.cols, 20);
    EXPECT_EQ(m.rows, 40);
    cv::Mat r = grey(100, 100, 0);
    ops::rotate(r, 10.0);
    EXPECT_GT(r.cols, 100);
    EXPECT_EQ(r.at<cv::Vec3b>(0, 0), cv::Vec3b(240, 240, 240));
}

// A white picture with one long dark line through the centre, tilted by `angle` degrees counter-clockwise.
cv::Mat tiltedLine(double angle)
{
    cv::Mat m = grey(480, 640, 245);
    const double t = angle * std::acos(-1.0) / 180.0;
    const cv::Point2d c(320, 240);
    const cv::Point2d d(std::cos(t) * 260, -std::sin(t) * 260);
    cv::line(m, c - d, c + d, cv::Scalar(20, 20, 20), 5, cv::LINE_AA);
    return m;
}

class SkewSign : public ::testing::TestWithParam<double>
{
};

TEST_P(SkewSign, RotateByTheDetectedAngleLevelsTheLine)
{
    const double angle = GetParam();
    cv::Mat m = tiltedLine(angle);
    const double detected = ops::detectSkew(m, 0, 30, 0.1, false);
    // A line tilted counter-clockwise needs a clockwise (negative) turn.
    EXPECT_NEAR(detected, -angle, 0.25);
    ops::rotate(m, detected);
    EXPECT_NEAR(ops::detectSkew(m, 0, 30, 0.1, false), 0.0, 0.25);
}

INSTANTIATE_TEST_SUITE_P(Angles, SkewSign, ::testing::Values(-7.0, -3.0, 0.0, 3.0, 7.0));

TEST(ImageOps, SkewOfABlankFrameIsZeroAndTiesTakeTheSmallestAngle)
{
    EXPECT_EQ(ops::detectSkew(grey(480, 640, 200), 0, 30, 0.1, false), 0.0);
    // A single edge pixel lies on one line of every angle: the first cell, −range/2, wins.
    cv::Mat dot = cv::Mat::zeros(50, 50, CV_8UC1);
    dot.at<uchar>(25, 25) = 255;
    EXPECT_NEAR(ops::strongestLineAngle(dot, 30, 0.1), -15.0, 1e-9);
}

TEST(FrameConditioning, SixteenByNineIsCroppedNotStretched)
{
    // A 1280 by 720 frame with a centred square of 400 px: after cropping to 960 by 720 and scaling by 2/3
    // it must stay square.
    cv::Mat wide = grey(720, 1280, 240);
    wide(cv::Rect(440, 160, 400, 400)).setTo(cv::Scalar(0, 0, 0));
    const cv::Mat n = normaliseFrame(wide);
    ASSERT_EQ(n.cols, 640);
    ASSERT_EQ(n.rows, 480);
    cv::Mat dark;
    cv::inRange(n, cv::Scalar(0, 0, 0), cv::Scalar(100, 100, 100), dark);
    const cv::Rect box = cv::boundingRect(dark);
    EXPECT_NEAR(box.width, 267, 2);
    EXPECT_NEAR(box.height, 267, 2);
    // A tall frame loses top and bottom.
    const cv::Mat tall = normaliseFrame(grey(1000, 600, 100));
    EXPECT_EQ(tall.cols, 640);
    EXPECT_EQ(tall.rows, 480);
}

TEST(FrameConditioning, FlatteningEvensOutAGradientAndKeepsPrint)
{
    cv::Mat m(480, 640, CV_8UC3);
    for (int x = 0; x < 640; ++x)
        m.col(x).setTo(cv::Scalar::all(230 - 120.0 * x / 640)); // 40 % darker at the right
    cv::line(m, {100, 100}, {540, 100}, cv::Scalar(20, 20, 20), 4);
    flattenIllumination(m);
    EXPECT_NEAR(m.at<cv::Vec3b>(300, 50)[1], 245, 6);
    EXPECT_NEAR(m.at<cv::Vec3b>(300, 590)[1], 245, 6);
    EXPECT_LT(m.at<cv::Vec3b>(100, 520)[1], 120); // the line stays dark on the dim side
}

} // namespace

namespace {

TEST(ImageOps, ComposedReadingPassesEqualTheSeparateOnes)
{
    // A picture with a cast, a gradient and dark print: the composed passes must give the very same pixels.
    cv::Mat m(120, 160, CV_8UC3);
    cv::RNG rng(5);
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar(150, 170, 190), cv::Scalar(230, 245, 250));
    m(cv::Rect(20, 20, 40, 30)).setTo(cv::Scalar(40, 50, 60));
    for (const auto& [gain, white] : {std::pair{2, 3}, std::pair{1, 2}, std::pair{0, 1}, std::pair{1, 0}}) {
        cv::Mat separate = m.clone();
        for (int i = 0; i < gain; ++i)
            ops::adjustGainOffset(separate);
        for (int i = 0; i < white; ++i)
            ops::whiteBalanceAutoWhite(separate);
        cv::Mat composed = m.clone();
        ops::adjustGainOffsetThenWhiteBalance(composed, gain, white);
        EXPECT_EQ(cv::countNonZero(separate.reshape(1) != composed.reshape(1)), 0) << gain << " " << white;
    }
    cv::Mat whole = m.clone();
    ops::contrast(whole, 25);
    cv::Mat part = m.clone();
    const cv::Scalar means = cv::mean(part);
    ops::crop(part, 10, 10, 59, 49);
    ops::contrastAbout(part, 25, means);
    EXPECT_EQ(cv::countNonZero(whole(cv::Rect(10, 10, 50, 40)).reshape(1) != part.reshape(1)), 0);
}

TEST(ImageOps, FusedPassesEqualTheSeparateOnes)
{
    cv::Mat m(90, 130, CV_8UC3);
    cv::RNG rng(11);
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar(20, 30, 40), cv::Scalar(250, 250, 255));
    m(cv::Rect(30, 20, 50, 8)).setTo(cv::Scalar(10, 20, 30));

    cv::Mat separate = m.clone();
    ops::adjustBrightnessContrastSaturation(separate, 50, 10, 10);
    ops::intensity(separate, 80, 255, 100);
    cv::Mat fused;
    ops::brightnessThenIntensity(m, fused, 50, 10, 10, 80, 255, 100);
    EXPECT_EQ(cv::countNonZero(separate.reshape(1) != fused.reshape(1)), 0);

    const ops::ChannelTables tables = ops::gainOffsetThenWhiteBalanceTables(m, 2, 3);
    for (double angle : {0.0, 3.7, -11.2}) {
        cv::Mat turned = m.clone();
        ops::adjustGainOffsetThenWhiteBalance(turned, 2, 3);
        ops::rotate(turned, angle);
        const cv::Scalar wholeMeans = cv::mean(turned);
        std::vector<int> vertical, horizontal;
        ops::rotatedNegativeDensity(m, angle, vertical, horizontal, 50, 40);
        cv::Mat negative = m.clone();
        ops::rotate(negative, angle);
        ops::negative(negative);
        std::vector<int> expectedVertical, expectedHorizontal;
        ops::densityHistograms(negative, expectedVertical, expectedHorizontal, 50, 40);
        EXPECT_EQ(vertical, expectedVertical) << angle;
        EXPECT_EQ(horizontal, expectedHorizontal) << angle;
        // Inside, reaching past the right and bottom edges, and wholly outside.
        for (const cv::Rect& box : {cv::Rect(7, 5, 100, 70), cv::Rect(40, 30, 500, 500), cv::Rect(900, 900, 5, 5)}) {
            cv::Mat expected = turned.clone();
            ops::crop(expected, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1);
            cv::Scalar means;
            const cv::Mat got =
                ops::rotatedBox(m, tables, angle, box.x, box.y, box.x + box.width - 1, box.y + box.height - 1, means);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(means[c], wholeMeans[c]) << angle;
            ASSERT_EQ(got.size(), expected.size()) << angle;
            if (!got.empty()) {
                EXPECT_EQ(cv::countNonZero(got.reshape(1) != expected.reshape(1)), 0) << angle;
            }
        }
    }
}

} // namespace

namespace {

// Plain per-pixel references for the fused passes: every channel through its table, the density grey of the
// negative summed per row and column, cv::mean's sums written out.
cv::Mat mappedPlain(const cv::Mat& m, const ops::ChannelTables& t)
{
    cv::Mat out = m.clone();
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.cols; ++x)
            for (int c = 0; c < 3; ++c)
                out.at<cv::Vec3b>(y, x)[c] = t[size_t(c)][out.at<cv::Vec3b>(y, x)[c]];
    return out;
}

std::vector<int> scaledPlain(const std::vector<long long>& sums, int norm)
{
    long long largest = 0;
    for (long long s : sums)
        largest = std::max(largest, s);
    std::vector<int> out;
    for (long long s : sums)
        out.push_back(largest > 0 ? int(double(s) / double(largest) * norm) : 0);
    return out;
}

struct TurnCase
{
    int cols, rows;
    double angle;
    cv::Rect box; // x, y, width, height in the turned canvas
};

class TurnedPasses : public ::testing::TestWithParam<TurnCase>
{
};

void expectTurnedPassesEqualPlain(const TurnCase& c)
{
    cv::Mat m(c.rows, c.cols, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 1000 + c.rows));
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    m.at<cv::Vec3b>(0, 0) = {0, 0, 0}; // both ends of the byte range, in a corner
    m.at<cv::Vec3b>(c.rows - 1, c.cols - 1) = {255, 255, 255};
    ops::ChannelTables t{};
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t v = 0; v < 256; ++v)
            t[ch][v] = uchar(ch == 0 ? v : ch == 1 ? 255 - v : (v * 7 + 3) % 256);

    cv::Mat turned = mappedPlain(m, t);
    ops::rotate(turned, c.angle);
    double sums[3] = {0, 0, 0};
    for (int y = 0; y < turned.rows; ++y)
        for (int x = 0; x < turned.cols; ++x)
            for (int ch = 0; ch < 3; ++ch)
                sums[ch] += turned.at<cv::Vec3b>(y, x)[ch];
    cv::Mat expected = turned.clone();
    ops::crop(expected, c.box.x, c.box.y, c.box.x + c.box.width - 1, c.box.y + c.box.height - 1);

    cv::Scalar means;
    const cv::Mat got = ops::rotatedBox(m, t, c.angle, c.box.x, c.box.y, c.box.x + c.box.width - 1,
                                        c.box.y + c.box.height - 1, means);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_DOUBLE_EQ(means[ch], sums[ch] / double(turned.total())) << ch;
    ASSERT_EQ(got.size(), expected.size());
    if (!got.empty()) {
        EXPECT_EQ(cv::countNonZero(got.reshape(1) != expected.reshape(1)), 0);
    }

    cv::Mat negative = m.clone();
    ops::rotate(negative, c.angle);
    std::vector<long long> rows(size_t(negative.rows), 0), cols(size_t(negative.cols), 0);
    for (int y = 0; y < negative.rows; ++y)
        for (int x = 0; x < negative.cols; ++x) {
            const cv::Vec3b p = negative.at<cv::Vec3b>(y, x);
            const int g = (21 * (255 - p[2]) + 71 * (255 - p[1]) + 8 * (255 - p[0])) / 100;
            rows[size_t(y)] += g;
            cols[size_t(x)] += g;
        }
    std::vector<int> vertical, horizontal;
    ops::rotatedNegativeDensity(m, c.angle, vertical, horizontal, 50, 40);
    EXPECT_EQ(vertical, scaledPlain(rows, 50));
    EXPECT_EQ(horizontal, scaledPlain(cols, 40));
}

TEST_P(TurnedPasses, EqualThePlainPerPixelOnes)
{
    expectTurnedPassesEqualPlain(GetParam());
}

// The same with the wide vector passes turned off: the plain passes are what a processor without them runs.
TEST_P(TurnedPasses, PlainPassesEqualThePlainPerPixelOnes)
{
    ops::useWideVectors(false);
    expectTurnedPassesEqualPlain(GetParam());
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    SizesAnglesBoxes, TurnedPasses,
    ::testing::Values(TurnCase{1, 1, 0.0, {0, 0, 1, 1}}, TurnCase{1, 1, 30.0, {-3, -3, 10, 10}},
                      TurnCase{7, 5, 0.0, {1, 1, 5, 3}}, TurnCase{7, 5, 0.05, {-2, 1, 20, 2}},
                      TurnCase{7, 5, -0.05, {3, -4, 2, 30}}, TurnCase{33, 17, 3.7, {2, 3, 25, 12}},
                      TurnCase{33, 17, -11.2, {-5, -5, 60, 60}}, TurnCase{33, 17, 45.0, {10, 0, 1, 40}},
                      TurnCase{64, 48, 90.0, {0, 0, 48, 64}}, TurnCase{64, 48, -90.0, {47, 63, 1, 1}},
                      TurnCase{64, 48, 179.9, {20, 10, 30, 30}}, TurnCase{64, 48, 12.0, {900, 900, 5, 5}},
                      TurnCase{65, 49, -6.3, {0, 20, 80, 1}}, TurnCase{640, 480, 4.1, {40, 30, 560, 420}},
                      TurnCase{2, 1, 0.0, {0, 0, 2, 1}}, TurnCase{9, 1, 0.0, {0, 0, 9, 1}},
                      TurnCase{1, 23, -0.3, {0, 0, 1, 23}}, TurnCase{611, 459, -4.6, {17, 23, 571, 401}},
                      TurnCase{300, 37, 0.0, {3, 2, 291, 31}},
                      // not turned, rows past 256 and a row of 32-byte groups, one of 16 and a rest
                      TurnCase{627, 459, 0.0, {17, 23, 571, 401}}));

} // namespace

namespace {

// The gain/offset and white-balance passes as first written, pixel by pixel: per channel [min, max] stretched to
// [0, 255]; the mean of the near-white pixels (HSL lightness above 0.7, saturation below 0.3) brought to 255.
void gainOffsetPlain(cv::Mat& m)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], int(m.at<cv::Vec3b>(y, x)[c]));
                hi[c] = std::max(hi[c], int(m.at<cv::Vec3b>(y, x)[c]));
            }
    for (int c = 0; c < 3; ++c)
        if (hi[c] <= lo[c])
            return;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                uchar& v = m.at<cv::Vec3b>(y, x)[c];
                v = cv::saturate_cast<uchar>((v - lo[c]) * 255.0 / (hi[c] - lo[c]));
            }
}

void whiteBalancePlain(cv::Mat& m)
{
    double sums[3] = {0, 0, 0};
    long long count = 0;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
            const int mx = std::max({p[0], p[1], p[2]});
            const int mn = std::min({p[0], p[1], p[2]});
            // L = (mx + mn) / 510 > 0.7; above L = 0.5, S = (mx − mn) / (510 − mx − mn) < 0.3 (a grey has S = 0).
            const bool light = 10 * (mx + mn) > 7 * 510;
            const bool pale = mx == mn || 10 * (mx - mn) < 3 * (510 - mx - mn);
            if (light && pale) {
                for (int c = 0; c < 3; ++c)
                    sums[c] += p[c];
                ++count;
            }
        }
    if (count == 0)
        return;
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                uchar& v = m.at<cv::Vec3b>(y, x)[c];
                v = cv::saturate_cast<uchar>(v * (255.0 / (sums[c] / double(count))));
            }
}

// The composed passes against the plain ones for several counts of gain and white passes.
void expectBalanceEqualsPlain(const cv::Mat& m)
{
    for (const auto& [gain, white] : {std::pair{2, 3}, std::pair{1, 2}, std::pair{0, 3}, std::pair{1, 0}}) {
        cv::Mat expected = m.clone();
        for (int i = 0; i < gain; ++i)
            gainOffsetPlain(expected);
        for (int i = 0; i < white; ++i)
            whiteBalancePlain(expected);
        cv::Mat got = m.clone();
        ops::adjustGainOffsetThenWhiteBalance(got, gain, white);
        EXPECT_EQ(cv::countNonZero(expected.reshape(1) != got.reshape(1)), 0) << gain << " " << white;
    }
}

struct BalanceCase
{
    const char* name;
    int cols, rows;
    cv::Scalar low, high; // the random fill's range
};

class BalancePasses : public ::testing::TestWithParam<BalanceCase>
{
};

TEST_P(BalancePasses, EqualThePlainPerPixelOnes)
{
    const BalanceCase c = GetParam();
    cv::Mat m(c.rows, c.cols, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 31 + c.rows));
    rng.fill(m, cv::RNG::UNIFORM, c.low, c.high);
    // Pixels on both sides of the near-white limits: 178 + 179 = 357 is not light, 358 is; 13·206 − 7·164 = 1530 is
    // not pale, 13·205 − 7·164 = 1517 is; saturated white and black.
    const cv::Vec3b edges[] = {{178, 179, 179}, {179, 179, 179}, {164, 206, 190}, {164, 205, 190},
                               {255, 255, 255}, {0, 0, 0},       {255, 0, 255},   {157, 201, 170}};
    for (size_t i = 0; i < std::size(edges) && int(i) < m.cols * m.rows; ++i)
        m.at<cv::Vec3b>(int(i) / m.cols, int(i) % m.cols) = edges[i];
    expectBalanceEqualsPlain(m);
}

// The same with the wide vector passes turned off: the plain passes are what a processor without them runs.
TEST_P(BalancePasses, PlainPassesEqualThePlainPerPixelOnes)
{
    const BalanceCase c = GetParam();
    cv::Mat m(c.rows, c.cols, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 31 + c.rows));
    rng.fill(m, cv::RNG::UNIFORM, c.low, c.high);
    ops::useWideVectors(false);
    expectBalanceEqualsPlain(m);
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BalancePasses,
    ::testing::Values(BalanceCase{"onePixel", 1, 1, cv::Scalar::all(200), cv::Scalar::all(201)},
                      BalanceCase{"oddRow", 17, 3, cv::Scalar(150, 160, 170), cv::Scalar(256, 256, 256)},
                      BalanceCase{"castPaper", 31, 29, cv::Scalar(140, 175, 200), cv::Scalar(220, 250, 256)},
                      BalanceCase{"wholeRange", 67, 45, cv::Scalar::all(0), cv::Scalar::all(256)},
                      BalanceCase{"darkOnly", 40, 8, cv::Scalar::all(0), cv::Scalar::all(150)},
                      // Stretched by the gain passes from 40..149, so that far more than 128 raw values of each
                      // channel can map to near white.
                      BalanceCase{"dimPaper", 97, 33, cv::Scalar(40, 50, 60), cv::Scalar(150, 160, 170)},
                      BalanceCase{"frame", 640, 480, cv::Scalar(120, 150, 160), cv::Scalar(240, 250, 256)}),
    [](const ::testing::TestParamInfo<BalanceCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

// Brightness/contrast/saturation and the intensity tent in the fixed point the reads were pinned on, pixel by
// pixel: d and o in 1024ths (with half a unit in d for rounding), each channel clamp((d(c) + o(other) +
// o(other)) >> 10), then the tent's increment by the mean (R+G+B)/3, each channel min(255, c + increment).
cv::Mat brightnessThenIntensityPlain(const cv::Mat& m, double brightness, double contrast, double saturation,
                                     int low, int high, int change)
{
    const double s = 1.0 + saturation / 100.0;
    const double gain = 1.0 + brightness / 100.0;
    const double k = 1.0 / std::cos(contrast * std::acos(-1.0) / 200.0);
    const double diag = (s + (1.0 - s) / 3.0) * gain * k;
    const double off = ((1.0 - s) / 3.0) * gain * k;
    const double shift = 170.0 * (1.0 - k);
    int d[256], o[256], inc[256];
    const int mid = int(std::lround((low + high) / 2.0));
    for (int v = 0; v < 256; ++v) {
        d[v] = int(std::lround((diag * v + shift) * 1024.0)) + 512;
        o[v] = int(std::lround(off * v * 1024.0));
        double i = 0;
        if (v > low && v <= mid && mid > low)
            i = change * double(v - low) / double(mid - low);
        else if (v > mid && v < high)
            i = change * double(high - v) / double(high - mid);
        inc[v] = int(std::lround(i));
    }
    cv::Mat out(m.size(), CV_8UC3);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
            int c[3];
            for (int ch = 0; ch < 3; ++ch)
                c[ch] = std::clamp((d[p[ch]] + o[p[(ch + 1) % 3]] + o[p[(ch + 2) % 3]]) >> 10, 0, 255);
            const int add = high > low ? inc[(c[0] + c[1] + c[2]) / 3] : 0;
            for (int ch = 0; ch < 3; ++ch)
                out.at<cv::Vec3b>(y, x)[ch] = uchar(std::min(255, c[ch] + add));
        }
    return out;
}

struct BrightnessCase
{
    double brightness, contrast, saturation;
    int low, high, change;
};

class BrightnessPasses : public ::testing::TestWithParam<BrightnessCase>
{
};

void expectBrightnessEqualsPlain(const BrightnessCase& c)
{
    // Every pair of values in two channels with sixteen values (both ends included) in the third, for each choice
    // of the third channel: all clamping at 0 and 255 on both steps is met.
    const int third[16] = {0, 1, 2, 17, 40, 80, 81, 124, 127, 128, 168, 169, 200, 212, 254, 255};
    cv::Mat all(3 * 256, 16 * 256, CV_8UC3);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 16 * 256 * 256; ++i) {
            cv::Vec3b& p = all.at<cv::Vec3b>(ch * 256 + i / 4096, i % 4096);
            p[ch] = uchar(third[i >> 16]);
            p[(ch + 1) % 3] = uchar(i);
            p[(ch + 2) % 3] = uchar(i >> 8);
        }
    const cv::Mat expected =
        brightnessThenIntensityPlain(all, c.brightness, c.contrast, c.saturation, c.low, c.high, c.change);
    cv::Mat expectedGrey(all.size(), CV_8UC1);
    for (int y = 0; y < all.rows; ++y)
        for (int x = 0; x < all.cols; ++x) {
            const cv::Vec3b p = expected.at<cv::Vec3b>(y, x);
            expectedGrey.at<uchar>(y, x) = uchar((21 * (255 - p[2]) + 71 * (255 - p[1]) + 8 * (255 - p[0])) / 100);
        }
    cv::Mat expectedLuma; // the grey the skew search takes of the picture
    cv::cvtColor(expected, expectedLuma, cv::COLOR_BGR2GRAY);
    // The same pixels in rows of other widths, so that every value goes through each way a row is cut: runs
    // of sixteen pixels (the wide rows), of eight (a row too narrow for sixteen), both in one row, eight and
    // a rest.
    for (const int width : {4096, 8, 24, 12}) {
        SCOPED_TRACE(width);
        const int rows = static_cast<int>(all.total()) / width;
        const cv::Mat picture = all.reshape(3, rows);
        cv::Mat fused;
        ops::brightnessThenIntensity(picture, fused, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                     c.change);
        EXPECT_EQ(cv::countNonZero(expected.reshape(1, rows) != fused.reshape(1)), 0);
        // With the density grey of the negative written in the same pass.
        cv::Mat again, negativeGrey;
        ops::brightnessThenIntensity(picture, again, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                     c.change, &negativeGrey);
        EXPECT_EQ(cv::countNonZero(expected.reshape(1, rows) != again.reshape(1)), 0);
        EXPECT_EQ(cv::countNonZero(expectedGrey.reshape(1, rows) != negativeGrey), 0);
        // Only the picture's grey and the density grey, the picture not written.
        cv::Mat luma, lumaDensity;
        ops::brightnessThenIntensityGrey(picture, luma, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                         c.change, &lumaDensity);
        EXPECT_EQ(cv::countNonZero(expectedLuma.reshape(1, rows) != luma), 0);
        EXPECT_EQ(cv::countNonZero(expectedGrey.reshape(1, rows) != lumaDensity), 0);
        cv::Mat lumaAlone;
        ops::brightnessThenIntensityGrey(picture, lumaAlone, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                         c.change);
        EXPECT_EQ(cv::countNonZero(expectedLuma.reshape(1, rows) != lumaAlone), 0);
    }
    // A part that starts inside a row and whose rows end in a run of sixteen, one of eight and a rest.
    const cv::Rect cut(5, 7, 16 + 8 + 5, 17);
    cv::Mat partFused, partGrey;
    ops::brightnessThenIntensity(all(cut), partFused, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                 c.change, &partGrey);
    EXPECT_EQ(cv::countNonZero(expected(cut).reshape(1) != partFused.reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(expectedGrey(cut) != partGrey), 0);
    cv::Mat partLuma, partLumaDensity;
    ops::brightnessThenIntensityGrey(all(cut), partLuma, c.brightness, c.contrast, c.saturation, c.low, c.high,
                                     c.change, &partLumaDensity);
    EXPECT_EQ(cv::countNonZero(expectedLuma(cut) != partLuma), 0);
    EXPECT_EQ(cv::countNonZero(expectedGrey(cut) != partLumaDensity), 0);
    // The separate operations on an odd-sized part.
    const cv::Rect part(5, 7, 33, 17);
    cv::Mat separate = all(part).clone();
    ops::adjustBrightnessContrastSaturation(separate, c.brightness, c.contrast, c.saturation);
    ops::intensity(separate, c.low, c.high, c.change);
    EXPECT_EQ(cv::countNonZero(expected(part).reshape(1) != separate.reshape(1)), 0);
}

TEST_P(BrightnessPasses, EqualThePlainFixedPoint)
{
    expectBrightnessEqualsPlain(GetParam());
}

// The same with the wide vector passes turned off: the plain passes are what a processor without them runs.
TEST_P(BrightnessPasses, PlainPassesEqualThePlainFixedPoint)
{
    ops::useWideVectors(false);
    expectBrightnessEqualsPlain(GetParam());
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(Settings, BrightnessPasses,
                         ::testing::Values(BrightnessCase{50, 10, 10, 80, 255, 100},
                                           BrightnessCase{0, 0, 0, 0, 255, 0},
                                           BrightnessCase{-40, 60, -30, 20, 120, -70},
                                           BrightnessCase{100, -20, 80, 200, 100, 50},
                                           // contrast so steep that the sums' factors need 32-bit lanes
                                           BrightnessCase{-70, 99, 80, 80, 255, 100}));

} // namespace

namespace {

// The Hough search written plainly: every edge point votes in one array of rho bins per angle (rho = y·cos − x·sin
// in single precision, shifted by the half diagonal and truncated), the largest bin of each angle found by a full
// scan, angles taken in ascending order with a strict ">".
double strongestAnglePlain(const cv::Mat& edges, double first, double step, int count, float binWidth, int* votes)
{
    const int diag = int(std::ceil(std::hypot(edges.cols, edges.rows))) + 1;
    const int bins = int(std::ceil(2.0f * float(diag) / binWidth)) + 2;
    int bestVotes = 0;
    double bestAngle = 0;
    for (int a = 0; a < count; ++a) {
        const double angle = first + a * step;
        const double theta = angle * std::acos(-1.0) / 180.0;
        const float c = float(std::cos(theta)) / binWidth;
        const float s = float(std::sin(theta)) / binWidth;
        const float shift = float(diag) / binWidth + 0.5f;
        std::vector<int> acc(size_t(bins), 0);
        for (int y = 0; y < edges.rows; ++y)
            for (int x = 0; x < edges.cols; ++x)
                if (edges.at<uchar>(y, x))
                    ++acc[size_t(int(float(y) * c - float(x) * s + shift))];
        const int largest = *std::max_element(acc.begin(), acc.end());
        if (largest > bestVotes) {
            bestVotes = largest;
            bestAngle = angle;
        }
    }
    if (votes)
        *votes = bestVotes;
    return bestAngle;
}

struct HoughCase
{
    const char* name;
    int cols, rows;
    std::vector<cv::Vec4i> lines; // drawn one pixel wide
    int dots;                     // scattered single edge pixels
};

class HoughSearch : public ::testing::TestWithParam<HoughCase>
{
};

void expectHoughEqualsPlain(const HoughCase& c)
{
    cv::Mat edges = cv::Mat::zeros(c.rows, c.cols, CV_8UC1);
    for (const cv::Vec4i& l : c.lines)
        cv::line(edges, {l[0], l[1]}, {l[2], l[3]}, 255, 1, cv::LINE_8);
    cv::RNG rng(uint64_t(c.cols + 7 * c.rows + c.dots));
    for (int i = 0; i < c.dots; ++i)
        edges.at<uchar>(rng.uniform(0, c.rows), rng.uniform(0, c.cols)) = 255;
    const double range = 30, precision = 0.1, low = -15;
    if (cv::countNonZero(edges) == 0) {
        EXPECT_EQ(ops::strongestLineAngle(edges, range, precision, false), 0.0);
        EXPECT_EQ(ops::strongestLineAngle(edges, range, precision, true), 0.0);
        return;
    }
    // The whole grid.
    const double whole = strongestAnglePlain(edges, low, precision, 301, 1.0f, nullptr);
    EXPECT_NEAR(ops::strongestLineAngle(edges, range, precision, false), whole, 1e-9);
    // Coarse to fine: steps of 0.5 degree with 2-pixel bins, then the grid within one degree of the winner.
    const double coarse = strongestAnglePlain(edges, low, 0.5, 61, 2.0f, nullptr);
    const int from = std::max(0, int(std::lround((coarse - low) / precision)) - 10);
    const int to = std::min(300, from + 20);
    const double fine = strongestAnglePlain(edges, low + from * precision, precision, to - from + 1, 1.0f, nullptr);
    EXPECT_NEAR(ops::strongestLineAngle(edges, range, precision, true), std::round(fine / precision) * precision, 1e-9);
}

TEST_P(HoughSearch, EqualsThePlainSearch)
{
    expectHoughEqualsPlain(GetParam());
}

// The same with the wide vector passes turned off: the plain passes are what a processor without them runs.
TEST_P(HoughSearch, PlainPassesEqualThePlainSearch)
{
    ops::useWideVectors(false);
    expectHoughEqualsPlain(GetParam());
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeMaps, HoughSearch,
    ::testing::Values(HoughCase{"empty", 20, 10, {}, 0}, HoughCase{"onePixelPicture", 1, 1, {}, 1},
                      HoughCase{"corners", 41, 23, {{0, 0, 0, 0}, {40, 22, 40, 22}, {0, 22, 0, 22}, {40, 0, 40, 0}}, 0},
                      HoughCase{"tiltedLine", 160, 120, {{10, 70, 150, 52}}, 0},
                      HoughCase{"twoLinesAndNoise", 161, 121, {{5, 20, 155, 31}, {0, 100, 160, 93}}, 60},
                      HoughCase{"verticalLinesOnly", 90, 200, {{10, 0, 12, 199}, {70, 5, 70, 190}}, 0},
                      HoughCase{"frameOfLines", 640, 480, {{20, 30, 620, 50}, {25, 440, 610, 455}, {20, 30, 25, 440}}, 400},
                      HoughCase{"noiseOnly", 333, 97, {}, 900},
                      HoughCase{"mirroredLines", 200, 150, {{10, 40, 190, 60}, {10, 110, 190, 90}}, 0},
                      HoughCase{"linesAtTheRangesEnds", 300, 200, {{0, 40, 299, 120}, {0, 190, 299, 110}}, 30},
                      HoughCase{"parallelLinesAndNoise", 250, 190, {{0, 50, 249, 60}, {0, 90, 249, 100}, {0, 130, 249, 140}}, 2500},
                      HoughCase{"denseNoise", 120, 90, {}, 5000},
                      // Two point pairs in line at about −10° and +10° (two votes each) and, near the second pair's
                      // line, two points two pixels either side of it in one tile: the bounds near +10° count those
                      // too, so that angle is counted first, and the earlier angle has to win the tie.
                      // A line of 160 points at 0° and one of 104 at about 5° in dashes of 8, one dash in each
                      // 16-pixel tile: the 16-pixel tiles that skip coarse angles must sum the 8-pixel ones they
                      // join, or the longer line's bound falls below the dashed line's count.
                      HoughCase{"dashedLineBesideALongerOne", 200, 150,
                                {{0, 30, 159, 30}, {0, 100, 7, 101}, {16, 101, 23, 102}, {32, 103, 39, 103},
                                 {48, 104, 55, 105}, {64, 106, 71, 106}, {80, 107, 87, 108}, {96, 108, 103, 109},
                                 {112, 110, 119, 110}, {128, 111, 135, 112}, {144, 113, 151, 113},
                                 {160, 114, 167, 115}, {176, 115, 183, 116}, {192, 117, 199, 117}}, 0},
                      HoughCase{"tieBehindALooseBound", 160, 160,
                                {{50, 150, 50, 150}, {140, 134, 140, 134}, {50, 50, 50, 50}, {140, 66, 140, 66},
                                 {95, 56, 95, 56}, {95, 60, 95, 60}}, 0}),
    [](const ::testing::TestParamInfo<HoughCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

// The auto-crop written plainly: row and column sums of (R+G+B)/3 and their averages; from each edge inwards the
// first line whose sum and whose inner neighbour's sum both lie within average / rate of the average; the whole
// picture without such a line or with an inverted box.
cv::Rect autoCropPlain(const cv::Mat& m)
{
    std::vector<double> rows(size_t(m.rows), 0), cols(size_t(m.cols), 0);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x) {
            const cv::Vec3b p = m.at<cv::Vec3b>(y, x);
            const long long sum = p[0] + p[1] + p[2];
            rows[size_t(y)] += double(sum);
            cols[size_t(x)] += double(sum);
        }
    for (double& r : rows)
        r /= 3.0;
    for (double& c : cols)
        c /= 3.0;
    auto first = [](const std::vector<double>& v, bool fromEnd) {
        double avg = 0;
        for (double e : v)
            avg += e;
        avg /= double(v.size());
        const double tol = avg / 6.0; // the rate the cycle uses
        const int n = int(v.size());
        for (int k = 0; k + 1 < n; ++k) {
            const int i = fromEnd ? n - 1 - k : k;
            const int inner = fromEnd ? i - 1 : i + 1;
            if (std::fabs(v[size_t(i)] - avg) < tol && std::fabs(v[size_t(inner)] - avg) < tol)
                return i;
        }
        return -1;
    };
    const int top = first(rows, false), bottom = first(rows, true), left = first(cols, false), right = first(cols, true);
    if (top < 0 || bottom < 0 || left < 0 || right < 0 || top > bottom || left > right)
        return {0, 0, m.cols, m.rows};
    return {left, top, right - left + 1, bottom - top + 1};
}

struct CropCase
{
    const char* name;
    int cols, rows;
    int border;    // a dark border this wide on every side
    int paper;     // the paper's grey, noise added
    bool stripes = false; // no noise, every other column 25 darker: sums near the limits that only exact sums meet
};

class AutoCropSums : public ::testing::TestWithParam<CropCase>
{
};

TEST_P(AutoCropSums, EqualThePlainSums)
{
    const CropCase c = GetParam();
    cv::Mat m(c.rows, c.cols, CV_8UC3, cv::Scalar::all(c.paper));
    cv::Mat noise(c.rows, c.cols, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 13 + c.rows));
    rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(12));
    if (c.paper >= 12 && !c.stripes)
        m -= noise;
    for (int x = 1; c.stripes && x < c.cols; x += 2)
        m.col(x) -= cv::Scalar::all(25);
    if (c.border > 0) {
        m.rowRange(0, c.border).setTo(cv::Scalar(10, 20, 30));
        m.rowRange(c.rows - c.border, c.rows).setTo(cv::Scalar(30, 20, 10));
        m.colRange(0, c.border).setTo(cv::Scalar(0, 0, 0));
        m.colRange(c.cols - c.border, c.cols).setTo(cv::Scalar(5, 5, 5));
    }
    EXPECT_EQ(ops::autoCropRect(m, 6.0), autoCropPlain(m));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, AutoCropSums,
    ::testing::Values(CropCase{"twoByTwo", 2, 2, 0, 200}, CropCase{"oddWidth", 7, 9, 1, 230},
                      CropCase{"oneRowTail", 21, 5, 1, 250}, CropCase{"saturatedTallPicture", 33, 700, 10, 255},
                      CropCase{"stripedTallPicture", 100, 700, 4, 255, true},
                      CropCase{"blackPicture", 40, 30, 0, 0}, CropCase{"frame", 640, 480, 25, 245},
                      CropCase{"wideWhite", 1283, 300, 3, 255},
                      // rows of 48 bytes: a group of 32 and one of 16
                      CropCase{"groupsOf32And16", 16, 300, 2, 240}),
    [](const ::testing::TestParamInfo<CropCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

struct ResizeCase
{
    const char* name;
    int cols, rows;       // the source
    int toCols, toRows;   // the target
};

class AreaResize : public ::testing::TestWithParam<ResizeCase>
{
};

// OpenCV's area resampling is the reference, with the wide passes and without them.
TEST_P(AreaResize, EqualsOpenCVsAreaResampling)
{
    const ResizeCase c = GetParam();
    cv::Mat m(c.rows, c.cols, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 7 + c.rows * 3 + c.toCols));
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    m.row(0).setTo(cv::Scalar(255, 255, 255)); // saturated and black runs: sums at both ends of the range
    m.col(c.cols - 1).setTo(cv::Scalar(0, 0, 0));
    cv::Mat expected;
    cv::resize(m, expected, cv::Size(c.toCols, c.toRows), 0, 0, cv::INTER_AREA);
    for (bool wide : {true, false}) {
        ops::useWideVectors(wide);
        cv::Mat got(3, 3, CV_8UC3, cv::Scalar::all(9)); // a buffer of another size, as a kept one would be
        ops::areaResize(m, got, cv::Size(c.toCols, c.toRows));
        ASSERT_EQ(got.size(), expected.size()) << wide;
        EXPECT_EQ(cv::countNonZero(got.reshape(1) != expected.reshape(1)), 0) << wide;
        // A part of a larger picture (rows not adjacent in memory).
        cv::Mat framed(c.rows + 4, c.cols + 6, CV_8UC3, cv::Scalar::all(77));
        m.copyTo(framed(cv::Rect(3, 2, c.cols, c.rows)));
        cv::Mat fromPart;
        ops::areaResize(framed(cv::Rect(3, 2, c.cols, c.rows)), fromPart, cv::Size(c.toCols, c.toRows));
        EXPECT_EQ(cv::countNonZero(fromPart.reshape(1) != expected.reshape(1)), 0) << wide;
    }
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaResize,
    ::testing::Values(ResizeCase{"skewSearchOfAFrame", 640, 480, 250, 188}, ResizeCase{"croppedFrame", 611, 457, 250, 187},
                      ResizeCase{"oddToOdd", 101, 77, 37, 29}, ResizeCase{"barelySmaller", 41, 33, 40, 32},
                      ResizeCase{"toOnePixel", 13, 9, 1, 1}, ResizeCase{"oneAxisWhole", 90, 61, 45, 20},
                      ResizeCase{"wholeFactors", 64, 48, 32, 24}, ResizeCase{"sameSize", 17, 11, 17, 11},
                      ResizeCase{"enlarged", 20, 10, 33, 17}, ResizeCase{"tallNarrow", 7, 300, 3, 97}),
    [](const ::testing::TestParamInfo<ResizeCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

// The contrast formula per pixel: clamp(mean + (v − mean) · factor) rounded, the factor value / 10 + 1 (or
// 1 − √(−value) / 10, not below 0).
void contrastPlain(cv::Mat& m, double value, const cv::Scalar& means)
{
    const double factor = value >= 0 ? value / 10.0 + 1.0 : std::max(0.0, 1.0 - std::sqrt(-value) / 10.0);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                uchar& v = m.at<cv::Vec3b>(y, x)[ch];
                v = cv::saturate_cast<uchar>(means[ch] + (v - means[ch]) * factor);
            }
}

struct ContrastCase
{
    const char* name;
    int cols, rows;
    double value;
};

class ContrastPass : public ::testing::TestWithParam<ContrastCase>
{
};

// contrastAbout() against the formula per pixel, clamp(mean + (v − mean) · factor) rounded, with the wide vector
// passes and without them; the picture is a part of a larger one, so its rows are not adjacent.
TEST_P(ContrastPass, EqualsThePlainFormula)
{
    const ContrastCase c = GetParam();
    cv::Mat whole(c.rows + 2, c.cols + 5, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 17 + c.rows));
    rng.fill(whole, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    const cv::Rect part(2, 1, c.cols, c.rows);
    const cv::Scalar means(131.25, 87.5, 200.75);
    cv::Mat expected = whole.clone();
    cv::Mat expectedPart = expected(part);
    contrastPlain(expectedPart, c.value, means);
    for (bool wide : {true, false}) {
        ops::useWideVectors(wide);
        cv::Mat got = whole.clone();
        cv::Mat view = got(part);
        ops::contrastAbout(view, c.value, means);
        EXPECT_EQ(cv::countNonZero(got.reshape(1) != expected.reshape(1)), 0) << wide;
    }
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ContrastPass,
                         ::testing::Values(ContrastCase{"onePixel", 1, 1, 25}, ContrastCase{"sevenWide", 7, 3, 20},
                                           ContrastCase{"eightWide", 8, 2, 25}, ContrastCase{"oddRows", 45, 31, -30},
                                           ContrastCase{"box", 563, 419, 25}, ContrastCase{"strongest", 96, 4, 100},
                                           ContrastCase{"softest", 97, 3, -100}, ContrastCase{"none", 65, 2, 0},
                                           ContrastCase{"slight", 130, 5, 3}, ContrastCase{"softer", 64, 3, -7}),
                         [](const ::testing::TestParamInfo<ContrastCase>& p) { return std::string(p.param.name); });

} // namespace

namespace {

// contrastedBox() against the separate steps written out: each channel through its table, turned by rotate(),
// the means of the whole turned picture by cv::mean, cut to the box by crop() and stretched by the contrast
// formula. Tables that rise like the white balance's, that rise from a floor (so that the dark print keeps a
// value above 0 under the contrast), or that jump about.
enum class BoxTables
{
    Rising,
    Floored,
    Scrambled
};

struct ContrastedBoxCase
{
    const char* name;
    int cols, rows;
    double angle;
    cv::Rect box; // x, y, width, height
    double value;
    BoxTables tables;
};

class ContrastedBox : public ::testing::TestWithParam<ContrastedBoxCase>
{
};

TEST_P(ContrastedBox, EqualsTheSeparateSteps)
{
    const ContrastedBoxCase c = GetParam();
    // A part of a larger picture, so that its rows are not adjacent; light like paper, with some print.
    cv::Mat whole(c.rows + 3, c.cols + 6, CV_8UC3);
    cv::RNG rng(uint64_t(c.cols * 31 + c.rows));
    rng.fill(whole, cv::RNG::UNIFORM, cv::Scalar(120, 130, 140), cv::Scalar(256, 256, 256));
    for (int i = 0; i < 20; ++i)
        whole.at<cv::Vec3b>(rng.uniform(0, whole.rows), rng.uniform(0, whole.cols)) = {20, 30, 10};
    const cv::Mat image = whole(cv::Rect(4, 2, c.cols, c.rows));
    ops::ChannelTables t{};
    for (size_t ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v) {
            const uchar rising = cv::saturate_cast<uchar>((v - 16 - 9 * int(ch)) * 1.2);
            t[ch][size_t(v)] = c.tables == BoxTables::Scrambled
                                   ? uchar(ch == 1 ? 255 - v : (v * 7 + 3 * int(ch)) % 256)
                               : c.tables == BoxTables::Floored ? std::max(rising, uchar(170 + 5 * ch))
                                                                : rising;
        }

    cv::Mat turned = mappedPlain(image, t);
    ops::rotate(turned, c.angle);
    const cv::Scalar means = cv::mean(turned);
    cv::Mat expected = turned.clone();
    ops::crop(expected, c.box.x, c.box.y, c.box.x + c.box.width - 1, c.box.y + c.box.height - 1);
    contrastPlain(expected, c.value, means);

    ops::ChannelPlanes planes;
    cv::split(image, planes.data());
    for (bool wide : {true, false})
        for (bool withPlanes : {true, false}) {
            ops::useWideVectors(wide);
            cv::Mat out, copy;
            ops::contrastedBox(image, t, c.angle, c.box.x, c.box.y, c.box.x + c.box.width - 1,
                               c.box.y + c.box.height - 1, c.value, out, &copy,
                               withPlanes ? &planes : nullptr);
            const std::string where = std::string(wide ? "wide" : "plain") + (withPlanes ? ", planes" : "");
            ASSERT_EQ(out.size(), expected.size()) << where;
            ASSERT_EQ(copy.size(), expected.size()) << where;
            if (!expected.empty()) {
                EXPECT_EQ(cv::countNonZero(out.reshape(1) != expected.reshape(1)), 0) << where;
                EXPECT_EQ(cv::countNonZero(copy.reshape(1) != expected.reshape(1)), 0) << where;
                EXPECT_NE(copy.data, out.data) << where;
            }
        }
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    BoxesTablesContrasts, ContrastedBox,
    ::testing::Values(
        ContrastedBoxCase{"onePixel", 1, 1, 0.0, {0, 0, 1, 1}, 25, BoxTables::Rising},
        ContrastedBoxCase{"narrowerThanAStep", 31, 4, 0.0, {0, 0, 31, 4}, 25, BoxTables::Rising},
        ContrastedBoxCase{"oneStep", 40, 3, 0.0, {4, 1, 32, 2}, 25, BoxTables::Rising},
        ContrastedBoxCase{"stepsAndARest", 97, 9, 0.0, {3, 2, 71, 6}, 20, BoxTables::Rising},
        ContrastedBoxCase{"theCyclesShape", 640, 456, 0.0, {67, 30, 508, 397}, 25, BoxTables::Rising},
        ContrastedBoxCase{"pastTheRightAndBottom", 90, 40, 0.0, {50, 20, 100, 100}, 25, BoxTables::Rising},
        ContrastedBoxCase{"beforeTheLeftAndTop", 90, 40, 0.0, {-10, -5, 60, 30}, 25, BoxTables::Rising},
        ContrastedBoxCase{"whollyOutside", 64, 48, 0.0, {900, 900, 5, 5}, 25, BoxTables::Rising},
        ContrastedBoxCase{"noContrast", 80, 20, 0.0, {5, 5, 70, 10}, 0, BoxTables::Rising},
        ContrastedBoxCase{"softer", 80, 20, 0.0, {5, 5, 70, 10}, -30, BoxTables::Rising},
        ContrastedBoxCase{"strongest", 80, 20, 0.0, {5, 5, 70, 10}, 100, BoxTables::Rising},
        ContrastedBoxCase{"floored", 100, 30, 0.0, {2, 3, 90, 20}, 25, BoxTables::Floored},
        ContrastedBoxCase{"flooredTheCyclesShape", 640, 456, 0.0, {67, 30, 508, 397}, 25, BoxTables::Floored},
        ContrastedBoxCase{"scrambledTables", 100, 30, 0.0, {2, 3, 90, 20}, 25, BoxTables::Scrambled},
        ContrastedBoxCase{"turned", 120, 90, 3.7, {10, 8, 100, 70}, 25, BoxTables::Rising},
        ContrastedBoxCase{"turnedBack", 120, 90, -11.2, {-5, -5, 200, 200}, 25, BoxTables::Scrambled}),
    [](const ::testing::TestParamInfo<ContrastedBoxCase>& p) { return std::string(p.param.name); });

// The box's buffers are written again only while nothing else holds them: a picture a caller kept from the
// last frame stays as it was.
TEST(ContrastedBoxBuffers, ABufferSharedElsewhereIsLeftAlone)
{
    cv::Mat image(30, 50, CV_8UC3, cv::Scalar(200, 210, 220));
    ops::ChannelTables identity{};
    for (auto& ch : identity)
        for (int v = 0; v < 256; ++v)
            ch[size_t(v)] = uchar(v);
    ops::ChannelPlanes planes;
    cv::split(image, planes.data());
    cv::Mat out(20, 40, CV_8UC3, cv::Scalar(1, 2, 3));
    cv::Mat copy(20, 40, CV_8UC3, cv::Scalar(4, 5, 6));
    const uchar* ownOut = out.data;
    const cv::Mat kept = copy; // shares the copy's pixels, as a read's annotated picture does
    ops::contrastedBox(image, identity, 0.0, 0, 0, 39, 19, 25, out, &copy, &planes);
    EXPECT_EQ(out.data, ownOut); // nothing else held it: the same buffer
    EXPECT_NE(copy.data, kept.data);
    EXPECT_EQ(cv::countNonZero(kept.reshape(1) != cv::Mat(20, 40, CV_8UC3, cv::Scalar(4, 5, 6)).reshape(1)),
              0);
    // A flat picture keeps its values under any contrast: the means are the values themselves.
    EXPECT_EQ(cv::countNonZero(copy.reshape(1) != image(cv::Rect(0, 0, 40, 20)).reshape(1)), 0);
}

} // namespace

namespace {

// Uniform noise of one or three channels with `shapes` random lines and circles drawn over it (grey on one channel,
// coloured on three), then box-blurred `blur` pixels wide (0: not blurred).
cv::Mat noiseWithShapes(int rows, int cols, int type, int shapes, int blur, uint64_t seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    auto colour = [&] {
        if (m.channels() == 1)
            return cv::Scalar::all(rng.uniform(0, 256));
        const int b = rng.uniform(0, 256), g = rng.uniform(0, 256);
        return cv::Scalar(b, g, rng.uniform(0, 256));
    };
    for (int i = 0; i < shapes; ++i) {
        const cv::Point a(rng.uniform(-10, cols + 10), rng.uniform(-10, rows + 10));
        const cv::Point b(rng.uniform(-10, cols + 10), rng.uniform(-10, rows + 10));
        cv::line(m, a, b, colour(), rng.uniform(1, 5));
        cv::circle(m, b, rng.uniform(1, 40), colour(), rng.uniform(-1, 4));
    }
    if (blur > 0)
        cv::blur(m, m, cv::Size(blur, blur));
    return m;
}

struct CannyCase
{
    const char* name;
    int cols, rows;
    int blur;   // 0: none; else the size of a box blur, so that edges are wide and the suppression has to choose
    int lines;  // lines and circles drawn
};

class EdgeMapPass : public ::testing::TestWithParam<CannyCase>
{
};

// OpenCV's Canny is the reference, with the wide passes and without them, at the skew search's thresholds and others.
TEST_P(EdgeMapPass, EqualsOpenCVsCanny)
{
    const CannyCase c = GetParam();
    const cv::Mat m = noiseWithShapes(c.rows, c.cols, CV_8UC1, c.lines, c.blur, uint64_t(c.cols * 5 + c.rows * 11 + c.lines));
    for (const auto& [low, high] : {std::pair{60, 150}, std::pair{10, 30}, std::pair{200, 600}, std::pair{0, 0}}) {
        cv::Mat expected;
        cv::Canny(m, expected, low, high);
        if (c.cols >= 16 && c.rows >= 9 && high > 0 && high < 600) {
            EXPECT_GT(cv::countNonZero(expected), 0) << "a picture without edges tests little";
        }
        for (bool wide : {true, false}) {
            ops::useWideVectors(wide);
            cv::Mat got;
            ops::cannyEdges(m, got, low, high);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_EQ(cv::countNonZero(got != expected), 0) << low << " " << high << " " << wide;
        }
    }
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, EdgeMapPass,
    ::testing::Values(CannyCase{"onePixel", 1, 1, 0, 0}, CannyCase{"oneRow", 40, 1, 0, 2}, CannyCase{"oneColumn", 1, 33, 0, 2},
                      CannyCase{"tiny", 5, 4, 0, 1}, CannyCase{"sixteenWide", 16, 16, 0, 0},
                      CannyCase{"seventeenWide", 17, 9, 0, 2}, CannyCase{"noise", 97, 61, 0, 0},
                      CannyCase{"softNoise", 97, 61, 3, 0}, CannyCase{"shapes", 203, 151, 2, 25},
                      CannyCase{"frame", 640, 480, 3, 60}, CannyCase{"wideShapes", 333, 250, 7, 40}),
    [](const ::testing::TestParamInfo<CannyCase>& p) { return std::string(p.param.name); });

struct ColourEdgeCase
{
    const char* name;
    int cols, rows;
    int shapes; // coloured lines and circles drawn over the noise
    int blur;   // 0: none; else the size of a box blur over it all
};

class ColourEdgeMap : public ::testing::TestWithParam<ColourEdgeCase>
{
};

// The skew search's edge map of a colour picture is OpenCV's grey, 3x3 Gaussian (sigma 0.8) and Canny at 60 and 150,
// whichever passes make it. Soft pictures put many pixels near the thresholds, where a grey or blur byte one off
// moves an edge.
TEST_P(ColourEdgeMap, EqualsOpenCVsGreyBlurAndCanny)
{
    const ColourEdgeCase c = GetParam();
    const cv::Mat m = noiseWithShapes(c.rows, c.cols, CV_8UC3, c.shapes, c.blur, uint64_t(c.cols * 13 + c.rows * 3 + c.shapes));
    cv::Mat grey, blurred, expected;
    cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
    cv::GaussianBlur(grey, blurred, cv::Size(3, 3), 0.8);
    cv::Canny(blurred, expected, 60, 150);
    if (c.cols >= 16 && c.rows >= 9) {
        EXPECT_GT(cv::countNonZero(expected), 0) << "a picture without edges tests little";
    }
    for (bool wide : {true, false}) {
        ops::useWideVectors(wide);
        const cv::Mat got = ops::edgeMap(m);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(cv::countNonZero(got != expected), 0) << wide;
        // The same picture's grey gives the same edges.
        const cv::Mat ofGrey = ops::edgeMap(grey);
        ASSERT_EQ(ofGrey.size(), expected.size());
        EXPECT_EQ(cv::countNonZero(ofGrey != expected), 0) << wide;
    }
    ops::useWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ColourEdgeMap,
    ::testing::Values(ColourEdgeCase{"onePixel", 1, 1, 0, 0}, ColourEdgeCase{"oneRow", 41, 1, 2, 0},
                      ColourEdgeCase{"oneColumn", 1, 35, 2, 0}, ColourEdgeCase{"twoByTwo", 2, 2, 0, 0},
                      ColourEdgeCase{"tiny", 5, 3, 1, 0}, ColourEdgeCase{"eightWide", 8, 8, 0, 0},
                      ColourEdgeCase{"tenWide", 10, 7, 1, 0}, ColourEdgeCase{"seventeenWide", 17, 9, 2, 0},
                      ColourEdgeCase{"noise", 99, 63, 0, 0}, ColourEdgeCase{"softNoise", 99, 63, 0, 3},
                      ColourEdgeCase{"shapes", 203, 151, 25, 2}, ColourEdgeCase{"softShapes", 257, 190, 40, 7},
                      ColourEdgeCase{"frame", 640, 456, 60, 3}),
    [](const ::testing::TestParamInfo<ColourEdgeCase>& p) { return std::string(p.param.name); });

} // namespace
