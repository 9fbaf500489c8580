// The preparation's own resampling and flattening passes against OpenCV's functions, byte for byte: noisy,
// striped and flat pictures on whole and fractional factors, odd sizes, one and three channels.
#include "omr/Resampling.h"

#include "omr/FrameConditioning.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace omr;

namespace {

// The three kinds of picture the checks run on: random bytes, a hard 0/255 pattern, and a plain
// field where every byte is 255.
enum class Content { Noise, Stripes, White };

// Builds an 8-bit picture of the given size and channel count. The seed fixes the noise and shifts
// the stripe pattern, so OpenCV and the code under test always see identical input.
cv::Mat picture(cv::Size size, int channels, Content content, int seed)
{
    cv::Mat m(size, CV_8UC(channels));
    switch (content) {
    case Content::Noise: {
        cv::RNG rng(static_cast<uint64_t>(seed));
        // The upper bound 256 is exclusive, so bytes cover 0 to 255.
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
        break;
    }
    case Content::Stripes: // 0 and 255 in alternating columns and rows: every sum at its extreme
        // All channels of a pixel share one value because x / channels is the pixel index. With
        // seed 7, pixel (0,0) gives (0+0+7)%3 = 1, so 255, and pixel (2,0) gives 9%3 = 0, so 0.
        // Along a row every third pixel is 0.
        for (int y = 0; y < m.rows; ++y)
            for (int x = 0; x < m.cols * channels; ++x)
                m.ptr<uchar>(y)[x] = ((x / channels + y + seed) % 3) ? 255 : 0;
        break;
    case Content::White:
        m.setTo(cv::Scalar::all(255));
        break;
    }
    return m;
}

// One area-shrink case: either a target size, or an empty target and a factor.
struct ShrinkCase
{
    std::string name;
    cv::Size source;
    int channels;
    cv::Size target; // empty: from `factor` as cv::resize takes it
    // Read only when target is empty; 0 in the cases given by size.
    double factor;
    Content content;
};

// Lets gtest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& os, const ShrinkCase& c)
{
    return os << c.name;
}

class AreaShrink : public ::testing::TestWithParam<ShrinkCase>
{
};

// shrinkArea must give exactly the bytes of cv::resize with INTER_AREA.
TEST_P(AreaShrink, GivesOpenCVsBytes)
{
    const ShrinkCase& c = GetParam();
    const cv::Mat source = picture(c.source, c.channels, c.content, 7);
    cv::Mat expected;
    cv::Mat actual;
    if (c.target.empty()) {
        cv::resize(source, expected, cv::Size(), c.factor, c.factor, cv::INTER_AREA);
        // Width and height are derived from the factor the way cv::resize derives them. For
        // example, 1280 × 0.25 gives 320 and 720 × 0.25 gives 180.
        const cv::Size size(cv::saturate_cast<int>(source.cols * c.factor), cv::saturate_cast<int>(source.rows * c.factor));
        // Size and factors go in together, since a rounded size alone need not give back the
        // factor OpenCV weighted with. For 333 columns at 0.5, the rounded width's ratio to 333 is
        // not exactly 0.5.
        shrinkArea(source, size, c.factor, c.factor, actual);
    } else {
        cv::resize(source, expected, c.target, 0, 0, cv::INTER_AREA);
        shrinkArea(source, c.target, actual);
    }
    // ASSERT stops the test on a mismatch before cv::norm, which needs equal size and type.
    ASSERT_EQ(actual.size(), expected.size());
    ASSERT_EQ(actual.type(), expected.type());
    // An infinity norm of 0 means no byte differs, not even by one.
    EXPECT_EQ(cv::norm(actual, expected, cv::NORM_INF), 0);
    // A second run into the same buffers gives the same bytes.
    cv::Mat again = actual.clone();
    // again already has the target size and type, so this run writes over an existing buffer
    // rather than into an empty one.
    if (c.target.empty())
        shrinkArea(source, actual.size(), c.factor, c.factor, again);
    else
        shrinkArea(source, c.target, again);
    EXPECT_EQ(cv::norm(again, expected, cv::NORM_INF), 0);
}

// Covers whole factors (4, 2, 3, 5), fractional ones such as 864 to 640, sizes with rows or
// columns left over (483 rows into 120), one and three channels, and shrinking along one axis
// only.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AreaShrink,
    ::testing::Values(
        ShrinkCase{"quarterOfAWindowInColour", {640, 480}, 3, {160, 120}, 0, Content::Noise},
        ShrinkCase{"quarterOfARedPlane", {320, 240}, 1, {80, 60}, 0, Content::Noise},
        ShrinkCase{"quarterOfAWideFrameByFactor", {1280, 720}, 3, {}, 0.25, Content::Noise},
        ShrinkCase{"halfOfAFrameByFactor", {640, 480}, 3, {}, 0.5, Content::Noise},
        ShrinkCase{"halfOfStripes", {642, 482}, 3, {}, 0.5, Content::Stripes},
        ShrinkCase{"halfOfAPlane", {333, 250}, 1, {}, 0.5, Content::Noise},
        ShrinkCase{"thirdOfStripes", {99, 66}, 3, {33, 22}, 0, Content::Stripes},
        ShrinkCase{"fifthOfAPlane", {105, 50}, 1, {21, 10}, 0, Content::Noise},
        ShrinkCase{"quarterOfWhite", {644, 484}, 3, {161, 121}, 0, Content::White},
        // Colour rows of a few pixels: pairs and the last pixel alone.
        ShrinkCase{"quarterOfANarrowStrip", {28, 8}, 3, {7, 2}, 0, Content::Noise},
        ShrinkCase{"quarterOfThreePixels", {12, 4}, 3, {3, 1}, 0, Content::Stripes},
        ShrinkCase{"quarterWithRowsLeftOver", {640, 483}, 3, {160, 120}, 0, Content::Noise},
        ShrinkCase{"sixthOfAFullHdFrameByFactor", {1920, 1080}, 3, {}, 320.0 / 1920, Content::Noise},
        ShrinkCase{"windowOfAWideFrame", {864, 648}, 3, {640, 480}, 0, Content::Noise},
        ShrinkCase{"windowOfStripes", {1000, 750}, 3, {640, 480}, 0, Content::Stripes},
        ShrinkCase{"windowJustLarger", {641, 481}, 3, {640, 480}, 0, Content::Noise},
        ShrinkCase{"windowOfOddSize", {701, 523}, 3, {640, 480}, 0, Content::Noise},
        ShrinkCase{"windowOfWhite", {960, 720}, 3, {640, 480}, 0, Content::White},
        ShrinkCase{"largeWindow", {2000, 1500}, 3, {640, 480}, 0, Content::Noise},
        ShrinkCase{"tinyFraction", {7, 5}, 3, {3, 2}, 0, Content::Stripes},
        ShrinkCase{"onlyAcross", {900, 480}, 3, {640, 480}, 0, Content::Noise},
        ShrinkCase{"fractionOfAPlane", {501, 377}, 1, {320, 240}, 0, Content::Noise},
        ShrinkCase{"unequalWholeFactors", {640, 480}, 3, {320, 120}, 0, Content::Noise}),
    [](const ::testing::TestParamInfo<ShrinkCase>& param) { return param.param.name; });

// One bilinear case, always given by target size.
struct LinearCase
{
    std::string name;
    cv::Size source;
    int channels;
    cv::Size target;
    Content content;
};

std::ostream& operator<<(std::ostream& os, const LinearCase& c)
{
    return os << c.name;
}

class LinearRows : public ::testing::TestWithParam<LinearCase>
{
};

// Every target row from two source rows weighted across and then down gives cv::resize's INTER_LINEAR picture.
TEST_P(LinearRows, GiveOpenCVsBytes)
{
    const LinearCase& c = GetParam();
    const cv::Mat source = picture(c.source, c.channels, c.content, 3);
    cv::Mat expected;
    cv::resize(source, expected, c.target, 0, 0, cv::INTER_LINEAR);
    // The tables hold, for each target row, its top and bottom source rows and their weights, and
    // the column data linearAcross uses.
    LinearTables tables;
    tables.build(c.source, c.target, c.channels);
    // Counts bytes, not pixels: 640 wide by 3 channels gives 1920 values per intermediate row.
    const int length = c.target.width * c.channels;
    // top and bottom each hold one target row after the pass across, as shorts, the form
    // linearDown takes.
    std::vector<short> top(static_cast<size_t>(length));
    std::vector<short> bottom(static_cast<size_t>(length));
    cv::Mat actual(c.target, source.type());
    for (int y = 0; y < c.target.height; ++y) {
        // Each target row is weighted across its two source rows first, then down between them.
        linearAcross(source.ptr<uchar>(tables.rowTop[size_t(y)]), tables, top.data());
        linearAcross(source.ptr<uchar>(tables.rowBottom[size_t(y)]), tables, bottom.data());
        linearDown(top.data(), bottom.data(), tables.rowTopWeight[size_t(y)], tables.rowBottomWeight[size_t(y)], length,
                   actual.ptr<uchar>(y));
    }
    // Compares the whole assembled picture against cv::resize, byte for byte.
    EXPECT_EQ(cv::norm(actual, expected, cv::NORM_INF), 0);
}

// oddFactor and windowEnlarged use ratios that are not whole numbers, tinySource and onePixelWide
// have almost no source pixels, and the last two shrink rather than enlarge.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LinearRows,
    ::testing::Values(LinearCase{"fourTimesInColour", {160, 120}, 3, {640, 480}, Content::Noise},
                      LinearCase{"fourTimesAPlane", {80, 60}, 1, {320, 240}, Content::Noise},
                      LinearCase{"fourTimesStripes", {160, 120}, 3, {640, 480}, Content::Stripes},
                      LinearCase{"fourTimesWhite", {160, 120}, 3, {640, 480}, Content::White},
                      LinearCase{"oddFactor", {161, 121}, 3, {643, 485}, Content::Noise},
                      LinearCase{"tinySource", {2, 2}, 3, {5, 7}, Content::Stripes},
                      LinearCase{"windowEnlarged", {500, 375}, 3, {640, 480}, Content::Noise},
                      LinearCase{"onePixelWide", {1, 9}, 1, {4, 30}, Content::Noise},
                      // Four target bytes' neighbours within 16 source bytes, and (6.4 times) further apart.
                      LinearCase{"shrinkingAPlane", {640, 480}, 1, {150, 100}, Content::Noise},
                      LinearCase{"shrinkingFar", {640, 480}, 3, {100, 75}, Content::Noise}),
    [](const ::testing::TestParamInfo<LinearCase>& param) { return param.param.name; });

// Every source byte against every light byte, on both sides of the floor of 24.
TEST(FlatteningDivision, EveryPairGivesOpenCVsQuotient)
{
    // The row index is the source byte and the column index is the light byte, so each of the
    // 65536 pairs appears exactly once.
    cv::Mat source(256, 256, CV_8UC1);
    cv::Mat light(256, 256, CV_8UC1);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            source.at<uchar>(a, b) = static_cast<uchar>(a);
            light.at<uchar>(a, b) = static_cast<uchar>(b);
        }
    cv::Mat floored;
    // Light below 24 is raised to 24 before dividing. With source 50 and light 10, 50 × 245 / 24
    // is about 510, which saturates to 255.
    cv::max(light, cv::Scalar::all(24), floored);
    cv::Mat expected;
    // The quotient is source × 245 / light, saturated to a byte. For example, source 120 over
    // light 245 stays 120.
    cv::divide(source, floored, expected, 245.0);
    cv::Mat actual(256, 256, CV_8UC1);
    for (int a = 0; a < 256; ++a)
        divideByLight(source.ptr<uchar>(a), light.ptr<uchar>(a), 256, actual.ptr<uchar>(a));
    EXPECT_EQ(cv::norm(actual, expected, cv::NORM_INF), 0);
    // Row lengths that leave a tail after the sixteen-byte steps.
    for (int length : {1, 15, 17, 255}) {
        // Row 200 pairs source 200 with lights 0 upward. Lengths 1, 15 and 17 stay below the
        // floor, each result saturating to 255, while 255 crosses the floor.
        std::vector<uchar> out(static_cast<size_t>(length));
        divideByLight(source.ptr<uchar>(200), light.ptr<uchar>(200), length, out.data());
        // Failures name the length and the position within it.
        for (int i = 0; i < length; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], expected.at<uchar>(200, i)) << length << " " << i;
    }
}

// One flattening case: picture size, channel count and content.
struct FlattenCase
{
    std::string name;
    cv::Size size;
    int channels;
    Content content;
};

std::ostream& operator<<(std::ostream& os, const FlattenCase& c)
{
    return os << c.name;
}

class Flattening : public ::testing::TestWithParam<FlattenCase>
{
};

// The flattening and the paper light against the OpenCV steps they stand for, written out here.
TEST_P(Flattening, GivesTheBytesOfOpenCVsSteps)
{
    const FlattenCase& c = GetParam();
    cv::Mat source = picture(c.size, c.channels, c.content, 11);
    // Only noise pictures get the uneven light; stripes and white are tested as drawn.
    if (c.content == Content::Noise) {
        // A light field falling off to one corner and a dark desk band, under the noise.
        cv::Mat field(c.size, source.type());
        // The leftmost eighth of the bytes is a dark band of 40. Elsewhere a value falls by one
        // for every 8 of x + y, so the bottom-right pixel of a 640 by 480 picture gets 255 −
        // 1118/8 = 116.
        for (int y = 0; y < field.rows; ++y)
            for (int x = 0; x < field.cols * c.channels; ++x)
                field.ptr<uchar>(y)[x] = static_cast<uchar>(x < field.cols * c.channels / 8 ? 40 : 255 - (x / c.channels + y) / 8);
        // The noise is mixed at 0.3 under the field at 0.7.
        cv::addWeighted(source, 0.3, field, 0.7, 0, source);
    }
    // A quarter of each side, but at least 2. A 9 by 8 picture reduces to 2 by 2, and 32 by 28 to
    // 8 by 7.
    const cv::Size small(std::max(2, source.cols / 4), std::max(2, source.rows / 4));
    cv::Mat reduced, closed, blurred, light;
    cv::resize(source, reduced, small, 0, 0, cv::INTER_AREA);
    // Closing with a 9 by 9 square removes dark marks narrower than the square from the reduced
    // picture.
    cv::morphologyEx(reduced, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    cv::GaussianBlur(closed, blurred, cv::Size(0, 0), 2.0);
    // Taking the minimum keeps the blurred light from ever exceeding the closed picture.
    cv::min(blurred, closed, blurred);
    cv::resize(blurred, light, source.size(), 0, 0, cv::INTER_LINEAR);
    // paperLight must reproduce this whole chain of steps byte for byte.
    EXPECT_EQ(cv::norm(paperLight(source), light, cv::NORM_INF), 0);
    cv::Mat floored, expected;
    cv::max(light, cv::Scalar::all(24), floored);
    cv::divide(source, floored, expected, 245.0);
    cv::Mat actual;
    // First the form that writes into a separate output.
    flattenIllumination(source, actual);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(cv::norm(actual, expected, cv::NORM_INF), 0);
    // In place, as the cycle flattens a window it has brought to size.
    flattenIllumination(source);
    // The in-place run must overwrite source with the same bytes.
    EXPECT_EQ(cv::norm(source, expected, cv::NORM_INF), 0);
}

// The cases range from a full window down to 9 by 8, whose reduced picture is only 2 by 2.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Flattening,
    ::testing::Values(FlattenCase{"window", {640, 480}, 3, Content::Noise},
                      FlattenCase{"windowOfStripes", {640, 480}, 3, Content::Stripes},
                      FlattenCase{"redPlane", {640, 480}, 1, Content::Noise},
                      FlattenCase{"oddSize", {643, 481}, 3, Content::Noise},
                      FlattenCase{"smallReducedPlane", {320, 240}, 1, Content::Stripes},
                      FlattenCase{"white", {200, 150}, 3, Content::White},
                      FlattenCase{"smallestOwnBlur", {32, 28}, 3, Content::Noise},
                      FlattenCase{"tiny", {9, 8}, 3, Content::Noise}),
    [](const ::testing::TestParamInfo<FlattenCase>& param) { return param.param.name; });

} // namespace
