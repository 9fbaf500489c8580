// The Huber line fit against OpenCV's cv::fitLine on the same points: every bit of the four floats must agree,
// with the restarts run four at a time and one at a time.
#include "omr/RobustLineFit.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace omr;

namespace {

struct PointSet
{
    std::string name;
    std::vector<cv::Point2f> points;
};

std::ostream& operator<<(std::ostream& os, const PointSet& s)
{
    return os << s.name << " (" << s.points.size() << " points)";
}

// `count` whole-pixel points along the line through (x0, y0) at `degrees`, `spread` pixels of noise across it and
// every `outlierEvery`-th point (0: none) thrown up to 40 pixels off, as a boundary traced on a frame line gives.
PointSet alongLine(std::string name, int count, double x0, double y0, double degrees, double spread,
                   int outlierEvery = 0, uint64_t seed = 7)
{
    cv::RNG rng(seed);
    const double a = degrees * CV_PI / 180;
    PointSet s{std::move(name), {}};
    for (int i = 0; i < count; ++i) {
        double off = rng.uniform(-spread, spread);
        if (outlierEvery > 0 && i % outlierEvery == outlierEvery - 1)
            off += rng.uniform(-40.0, 40.0);
        const double along = i * 0.8;
        s.points.emplace_back(float(cvRound(x0 + along * std::cos(a) - off * std::sin(a))),
                              float(cvRound(y0 + along * std::sin(a) + off * std::cos(a))));
    }
    return s;
}

std::vector<PointSet> pointSets()
{
    std::vector<PointSet> sets;
    sets.push_back(alongLine("a long top side, nearly level", 380, 90, 60, -4, 0.6));
    sets.push_back(alongLine("a left side, nearly upright", 280, 100, 70, 86, 0.6, 0, 11));
    sets.push_back(alongLine("a side with a finger over it", 300, 40, 400, 3, 0.5, 9, 13));
    sets.push_back(alongLine("a short side of the small search", 70, 20, 30, 88, 0.8, 0, 17));
    sets.push_back(alongLine("ten points, the size of a restart's draw", 10, 5, 5, 30, 1.5, 0, 19));
    sets.push_back(alongLine("fewer points than a draw", 6, 300, 200, 120, 2, 0, 23));
    sets.push_back(alongLine("eleven points", 11, 0, 0, 45, 1, 0, 29));
    sets.push_back(alongLine("a diagonal with many outliers", 200, 10, 10, 45, 1, 3, 31));
    sets.push_back(alongLine("below and left of the origin", 150, -300, -200, 10, 0.7, 0, 37));
    // No distance at all: the distances' sum ends each fit at once.
    sets.push_back(alongLine("exactly level", 120, 3, 50, 0, 0));
    sets.push_back(alongLine("exactly upright", 90, 600, 2, 90, 0));
    PointSet repeated{"one point repeated", std::vector<cv::Point2f>(25, cv::Point2f(17, 9))};
    sets.push_back(repeated);
    PointSet single{"a single point", {cv::Point2f(4, 5)}};
    sets.push_back(single);
    PointSet scattered{"points with no line in them", {}};
    cv::RNG rng(41);
    for (int i = 0; i < 90; ++i)
        scattered.points.emplace_back(float(rng.uniform(0, 640)), float(rng.uniform(0, 480)));
    sets.push_back(scattered);
    PointSet fractions{"points off the pixel grid", {}};
    for (int i = 0; i < 64; ++i)
        fractions.points.emplace_back(0.37f * float(i) + 0.013f * float(i * i % 7), 11.1f - 0.29f * float(i));
    sets.push_back(fractions);
    return sets;
}

class RobustLineFit : public ::testing::TestWithParam<PointSet>
{
};

TEST_P(RobustLineFit, GivesOpenCVsBits)
{
    const std::vector<cv::Point2f>& points = GetParam().points;
    cv::Vec4f expected;
    cv::fitLine(points, expected, cv::DIST_HUBER, 0, 0.01, 0.01);
    for (const bool wide : {true, false}) {
        const cv::Vec4f line = fitLineHuber(points.data(), int(points.size()), wide);
        EXPECT_EQ(std::memcmp(&line, &expected, sizeof line), 0)
            << (wide ? "wide" : "one at a time") << ": " << line << " against " << expected;
    }
}

// Many drawn sides: any count up to a long side's, any angle, noise and outliers.
TEST(RobustLineFitSweep, GivesOpenCVsBitsOnDrawnSides)
{
    cv::RNG rng(2024);
    for (int n = 0; n < 400; ++n) {
        const int count = rng.uniform(1, 420);
        const PointSet s = alongLine("drawn", count, rng.uniform(-50.0, 650.0), rng.uniform(-50.0, 500.0),
                                     rng.uniform(-180.0, 180.0), rng.uniform(0.0, 3.0), rng.uniform(0, 12),
                                     uint64_t(n));
        cv::Vec4f expected;
        cv::fitLine(s.points, expected, cv::DIST_HUBER, 0, 0.01, 0.01);
        for (const bool wide : {true, false}) {
            const cv::Vec4f line = fitLineHuber(s.points.data(), count, wide);
            ASSERT_EQ(std::memcmp(&line, &expected, sizeof line), 0)
                << "set " << n << " of " << count << " points, " << (wide ? "wide" : "one at a time") << ": " << line
                << " against " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PointSets, RobustLineFit, ::testing::ValuesIn(pointSets()));

} // namespace
