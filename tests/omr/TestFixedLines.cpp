// The fixed-point lines the brightness pass evaluates instead of its tables: each fitted line must give every
// point it was fitted to, evaluated as the vector instructions evaluate it.
#include "omr/FixedLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

using namespace omr::ops;

namespace {

struct RoundedLine
{
    const char* name;
    double slope;
    double offset;
    int count; // the points x = 0 .. count − 1
};

std::ostream& operator<<(std::ostream& out, const RoundedLine& c)
{
    return out << c.name;
}

// y = lround(slope·x + offset), the tables' rounding.
std::vector<std::pair<int, int>> roundedPoints(const RoundedLine& c)
{
    std::vector<std::pair<int, int>> points;
    for (int x = 0; x < c.count; ++x)
        points.emplace_back(x, static_cast<int>(std::lround(c.slope * x + c.offset)));
    return points;
}

// The 16-bit rounding high multiply: ((a·b >> 14) + 1) >> 1 of 16-bit a and b, kept to 16 bits.
int16_t roundingHighMultiply(int16_t a, int16_t b)
{
    const int32_t product = int32_t(a) * int32_t(b);
    return static_cast<int16_t>(((product >> 14) + 1) >> 1);
}

class FixedLines : public ::testing::TestWithParam<RoundedLine>
{
};

TEST_P(FixedLines, ShortLineMeetsEveryPoint)
{
    const RoundedLine& c = GetParam();
    const auto points = roundedPoints(c);
    const auto line = lines::fitShortLine(points, c.slope, points.front().second);
    ASSERT_TRUE(line.has_value());
    ASSERT_GE(line->fraction, 0);
    ASSERT_LT(line->fraction, 32768);
    for (const auto& [x, y] : points) {
        const int64_t a = int64_t(x) + line->shift;
        ASSERT_GE(a, INT16_MIN) << x;
        ASSERT_LE(a, INT16_MAX) << x;
        const int high = roundingHighMultiply(static_cast<int16_t>(a), static_cast<int16_t>(line->fraction));
        EXPECT_EQ(int64_t(line->whole) * x + line->lift + high, y) << "x = " << x;
    }
}

TEST_P(FixedLines, LineMeetsEveryPoint)
{
    const RoundedLine& c = GetParam();
    const auto points = roundedPoints(c);
    const auto line = lines::fitLine(points, c.slope, points.front().second);
    ASSERT_TRUE(line.has_value());
    for (const auto& [x, y] : points)
        EXPECT_EQ(int64_t(line->whole) * x + line->base + ((int64_t(line->fraction) * x + line->rest) >> 15),
                  y)
            << "x = " << x;
}

// Slopes in 1024ths as the brightness tables have them, and the tent's increments; fractions with many
// factors of two (a quarter, three eighths) leave the shift fewer rests to reach.
INSTANTIATE_TEST_SUITE_P(
    Slopes, FixedLines,
    ::testing::Values(RoundedLine{"gain", 1659.3017, 512.0 - 2211.4, 256},
                      RoundedLine{"saturation_off", -51.8467, 0, 256}, RoundedLine{"flat", 0.0, 7.0, 256},
                      RoundedLine{"quarter", 0.25, 0.0, 256}, RoundedLine{"three_eighths", 3.375, -0.25, 256},
                      RoundedLine{"tent_rise", 100.0 / 88.0, 0, 89},
                      RoundedLine{"tent_fall", 100.0 / 87.0, 0, 88},
                      RoundedLine{"steep_down", -700.123, 4000.6, 256}, RoundedLine{"foot_only", 1.5, 0, 1}),
    [](const ::testing::TestParamInfo<RoundedLine>& p) { return std::string(p.param.name); });

} // namespace
