#include "omr/FixedLines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace omr::ops::lines {
namespace {

constexpr int64_t kOne = int64_t(1) << wide::FixedLine::kShift;
constexpr int64_t kHalf = kOne / 2;

// The search of fitLine(): `accept(line, highest)` is given each fraction's line with its lowest rest and the
// highest rest that keeps every point, and gives the result or none to go on.
template <class Result, class Accept>
std::optional<Result> searchFractions(const std::vector<std::pair<int, int>>& points, double slope, int base,
                                      Accept accept)
{
    const double whole = std::floor(slope);
    if (!(whole >= -32768 && whole < 32768) || std::abs(base) >= (1 << 28))
        return std::nullopt;
    wide::FixedLine line;
    line.whole = static_cast<int32_t>(whole);
    line.base = base;
    const int64_t ideal = std::llround((slope - whole) * static_cast<double>(kOne));
    for (int64_t step = 0; step <= 64; ++step) {
        for (const int64_t fraction : {ideal + step, ideal - step}) {
            if (fraction < 0 || fraction >= kOne)
                continue;
            int64_t lowest = 0;
            int64_t highest = kOne - 1;
            for (const auto& [x, y] : points) {
                if (x < 0 || x >= 32768)
                    return std::nullopt;
                const int64_t target = int64_t(y) - int64_t(line.whole) * x - base;
                lowest = std::max(lowest, target * kOne - fraction * x);
                highest = std::min(highest, (target + 1) * kOne - 1 - fraction * x);
            }
            if (lowest <= highest) {
                line.fraction = static_cast<int32_t>(fraction);
                line.rest = static_cast<int32_t>(lowest);
                if (std::optional<Result> result = accept(line, highest))
                    return result;
            }
        }
    }
    return std::nullopt;
}

// ((a·fraction + 2^14) >> 15), as the rounding high multiply of 16-bit lanes gives it.
int64_t roundedHigh(int64_t a, int64_t fraction)
{
    return (a * fraction + kHalf) >> wide::FixedLine::kShift;
}

// The ShortLine of `line` with a rest between its own and `highest`: x + shift makes the rounding multiply's
// fixed half, 2^14 + fraction·shift, such a rest modulo 2^15 (a rest ≡ 2^14 modulo the fraction's power of
// two).
std::optional<wide::ShortLine> shortForm(const wide::FixedLine& line, int64_t highest)
{
    constexpr int kLargestX = 256;
    wide::ShortLine s{line.whole, line.base, 0, line.fraction};
    if (line.fraction == 0)
        return s;
    const int zeros = std::countr_zero(static_cast<uint32_t>(line.fraction));
    const int64_t step = int64_t(1) << zeros;
    const int64_t rest = line.rest + (((kHalf - line.rest) % step) + step) % step;
    if (rest > highest)
        return std::nullopt;
    // shift·odd ≡ (rest − 2^14) / step modulo 2^(15 − zeros), odd's inverse by Newton's steps.
    const int bits = wide::FixedLine::kShift - zeros;
    const uint32_t mask = (uint32_t(1) << bits) - 1;
    const uint32_t odd = static_cast<uint32_t>(line.fraction) >> zeros;
    uint32_t inverse = odd;
    for (int i = 0; i < 4; ++i)
        inverse *= 2 - odd * inverse;
    const int64_t wanted = (rest - kHalf) / step;
    int64_t shift = static_cast<int64_t>((static_cast<uint32_t>(wanted) * inverse) & mask);
    if (shift + kLargestX > 32767)
        shift -= int64_t(1) << bits;
    const int64_t carried = (shift * line.fraction + kHalf - rest) / kOne; // exact
    const int64_t lift = int64_t(line.base) - carried;
    if (lift < INT32_MIN || lift > INT32_MAX)
        return std::nullopt;
    s.shift = static_cast<int32_t>(shift);
    s.lift = static_cast<int32_t>(lift);
    return s;
}

} // namespace

std::optional<wide::FixedLine> fitLine(const std::vector<std::pair<int, int>>& points, double slope, int base)
{
    return searchFractions<wide::FixedLine>(points, slope, base,
                                            [](const wide::FixedLine& line, int64_t) { return line; });
}

std::optional<wide::ShortLine> fitShortLine(const std::vector<std::pair<int, int>>& points, double slope,
                                            int base)
{
    return searchFractions<wide::ShortLine>(
        points, slope, base,
        [&](const wide::FixedLine& line, int64_t highest) -> std::optional<wide::ShortLine> {
            const std::optional<wide::ShortLine> s = shortForm(line, highest);
            if (!s)
                return std::nullopt;
            for (const auto& [x, y] : points) {
                if (x > 256 ||
                    int64_t(s->whole) * x + s->lift + roundedHigh(int64_t(x) + s->shift, s->fraction) != y)
                    return std::nullopt;
            }
            return s;
        });
}

} // namespace omr::ops::lines
