#include "omr/RobustLineFit.h"

#include "omr/VectorSupport.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace omr {
namespace {

constexpr int kRestarts = 20;
constexpr int kIterations = 30;
constexpr int kSubset = 10;
constexpr float kHuberC = 1.345f;
constexpr float kRadiusStep = 0.01f; // the fit has settled when neither the point nor the angle moves more
constexpr float kAngleStep = 0.01f;

using Line = std::array<float, 4>;

// Each restart starts from up to ten points drawn by OpenCV's generator from its fixed seed; the draws depend on
// the count alone. Returned in increasing order: the weighted sums run over the points in order, and the points
// of weight 0 add nothing to them (a zero or negative zero product leaves a sum that is not a negative zero as it
// is), so the first fit needs the drawn points only.
std::array<std::array<int, kSubset>, kRestarts> restartSubsets(int count, int& size)
{
    std::array<std::array<int, kSubset>, kRestarts> subsets{};
    size = std::min(count, kSubset);
    cv::RNG rng(uint64(-1));
    for (auto& subset : subsets) {
        for (int i = 0; i < size;) {
            const int j = rng.uniform(0, count);
            if (std::find(subset.begin(), subset.begin() + i, j) == subset.begin() + i)
                subset[size_t(i++)] = j;
        }
        std::sort(subset.begin(), subset.begin() + size);
    }
    return subsets;
}

// The line of the weighted sums: double sums of single-precision products.
Line lineOfSums(double x, double y, double x2, double y2, double xy, double w)
{
    x /= w;
    y /= w;
    x2 /= w;
    y2 /= w;
    xy /= w;
    const double dx2 = x2 - x * x;
    const double dy2 = y2 - y * y;
    const double dxy = xy - x * y;
    const float t = static_cast<float>(std::atan2(2 * dxy, dx2 - dy2)) / 2;
    return {static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)), static_cast<float>(x),
            static_cast<float>(y)};
}

Line subsetFit(const cv::Point2f* points, const int* index, int size)
{
    double x = 0, y = 0, x2 = 0, y2 = 0, xy = 0, w = 0;
    for (int k = 0; k < size; ++k) {
        const cv::Point2f& p = points[index[k]];
        x += p.x;
        y += p.y;
        x2 += p.x * p.x;
        y2 += p.y * p.y;
        xy += p.x * p.y;
        w += 1.0f;
    }
    return lineOfSums(x, y, x2, y2, xy, w);
}

Line weightedFit(const cv::Point2f* points, const float* weights, int count)
{
    double x = 0, y = 0, x2 = 0, y2 = 0, xy = 0, w = 0;
    for (int i = 0; i < count; ++i) {
        const float wx = weights[i] * points[i].x;
        const float wy = weights[i] * points[i].y;
        x += wx;
        y += wy;
        x2 += wx * points[i].x;
        y2 += wy * points[i].y;
        xy += wx * points[i].y;
        w += weights[i];
    }
    return lineOfSums(x, y, x2, y2, xy, w);
}

// Whether the fit has settled: the angle between the two directions and the move of the point both small.
bool settled(const Line& line, const Line& previous)
{
    double t = line[0] * previous[0] + line[1] * previous[1];
    t = std::clamp(t, -1.0, 1.0);
    if (!(std::fabs(std::acos(t)) < kAngleStep))
        return false;
    const float dx = std::fabs(line[2] - previous[2]);
    const float dy = std::fabs(line[3] - previous[3]);
    return (dx > dy ? dx : dy) < kRadiusStep;
}

// Huber weights of the distances from `line`, normalised to sum 1; returns the sum of the distances.
double huberWeights(const cv::Point2f* points, int count, const Line& line, float* weights)
{
    const float nx = line[1];
    const float ny = -line[0];
    double distances = 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const float x = points[i].x - line[2];
        const float y = points[i].y - line[3];
        const float d = std::fabs(nx * x + ny * y);
        distances += d;
        weights[i] = d < kHuberC ? 1.0f : kHuberC / d;
        sum += weights[i];
    }
    if (std::fabs(sum) > FLT_EPSILON) {
        const double scale = 1. / sum;
        for (int i = 0; i < count; ++i)
            weights[i] = static_cast<float>(weights[i] * scale);
    } else {
        std::fill(weights, weights + count, 1.0f);
    }
    return distances;
}

// The restarts one after another, as OpenCV runs them. Of all the lines whose distances were summed, the first
// with the smallest sum is kept; a sum below `eps` (every point on the line) that is also the smallest so far ends
// its restart.
Line fitOneAtATime(const cv::Point2f* points, int count)
{
    const double eps = count * FLT_EPSILON;
    int size = 0;
    const auto subsets = restartSubsets(count, size);
    thread_local std::vector<float> weights;
    weights.resize(size_t(count));
    double minErr = DBL_MAX;
    Line best{};
    for (int k = 0; k < kRestarts; ++k) {
        Line line = subsetFit(points, subsets[size_t(k)].data(), size);
        Line previous{};
        for (int i = 0; i < kIterations; ++i) {
            if (i > 0 && settled(line, previous))
                break;
            // The weights are of no use when the distances' sum ends the fit.
            const double err = huberWeights(points, count, line, weights.data());
            if (err < minErr) {
                minErr = err;
                best = line;
                if (err < eps)
                    break;
            }
            if (i + 1 == kIterations)
                break; // the next line would not be measured
            previous = line;
            line = weightedFit(points, weights.data(), count);
        }
    }
    return best;
}

#if OMR_WIDE
// Four restarts side by side, one in each lane, every lane's sums in the order of the points as one restart at a
// time takes them; a lane that ends takes the next restart. Each restart keeps the first of its smallest sums, and
// the restarts are weighed in order at the end, which gives the line one restart at a time keeps as long as no sum
// falls below `eps` (then an earlier restart's sum would end a later one's iterations): false then, and for a weight
// sum too small to divide by, which one at a time handles.
OMR_TARGET_AVX2 bool fitFourAtATimeAvx2(const cv::Point2f* points, int count, Line& out)
{
    const double eps = count * FLT_EPSILON;
    int size = 0;
    const auto subsets = restartSubsets(count, size);
    thread_local std::vector<float> raw; // four weights a point, lane by lane
    raw.resize(size_t(count) * 4);
    float* const w = raw.data();

    struct Lane
    {
        int restart = -1; // -1: idle
        int iteration = 0;
        Line line{};
        Line previous{};
        double minErr = DBL_MAX;
        Line best{};
    };
    std::array<Lane, 4> lanes;
    std::array<double, kRestarts> restartErr;
    std::array<Line, kRestarts> restartBest;
    int next = 0;
    auto start = [&](Lane& lane) {
        if (next == kRestarts) {
            lane.restart = -1;
            return;
        }
        lane.restart = next;
        lane.iteration = 0;
        lane.minErr = DBL_MAX;
        lane.line = subsetFit(points, subsets[size_t(next)].data(), size);
        ++next;
    };
    auto finish = [&](Lane& lane) {
        restartErr[size_t(lane.restart)] = lane.minErr;
        restartBest[size_t(lane.restart)] = lane.best;
        start(lane);
    };
    for (Lane& lane : lanes)
        start(lane);

    const __m128 huber = _mm_set1_ps(kHuberC);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (;;) {
        // Lanes whose fit has settled hand over before the distances are summed.
        bool any = false;
        for (Lane& lane : lanes) {
            while (lane.restart >= 0 && lane.iteration > 0 && settled(lane.line, lane.previous))
                finish(lane);
            any = any || lane.restart >= 0;
        }
        if (!any)
            break;
        alignas(16) float px0[4], py0[4], nx[4], ny[4];
        for (size_t k = 0; k < 4; ++k) {
            const Line& l = lanes[k].line; // an idle lane repeats its last line, unused
            nx[k] = l[1];
            ny[k] = -l[0];
            px0[k] = l[2];
            py0[k] = l[3];
        }
        const __m128 vnx = _mm_load_ps(nx), vny = _mm_load_ps(ny), vx0 = _mm_load_ps(px0), vy0 = _mm_load_ps(py0);
        __m256d distances = _mm256_setzero_pd();
        __m256d sums = _mm256_setzero_pd();
        for (int i = 0; i < count; ++i) {
            const __m128 x = _mm_sub_ps(_mm_set1_ps(points[i].x), vx0);
            const __m128 y = _mm_sub_ps(_mm_set1_ps(points[i].y), vy0);
            const __m128 d = _mm_andnot_ps(signBit, _mm_add_ps(_mm_mul_ps(vnx, x), _mm_mul_ps(vny, y)));
            distances = _mm256_add_pd(distances, _mm256_cvtps_pd(d));
            const __m128 weight = _mm_blendv_ps(_mm_div_ps(huber, d), one, _mm_cmplt_ps(d, huber));
            sums = _mm256_add_pd(sums, _mm256_cvtps_pd(weight));
            _mm_store_ps(w + 4 * i, weight);
        }
        alignas(32) double err[4], sum[4], scale[4];
        _mm256_store_pd(err, distances);
        _mm256_store_pd(sum, sums);
        // A lane in its last iteration ends once the others' lines are fitted again.
        std::array<bool, 4> ending{};
        bool fitAgain = false;
        for (size_t k = 0; k < 4; ++k) {
            Lane& lane = lanes[k];
            scale[k] = 1.0;
            if (lane.restart < 0)
                continue;
            if (err[k] < eps || !(std::fabs(sum[k]) > FLT_EPSILON))
                return false;
            if (err[k] < lane.minErr) {
                lane.minErr = err[k];
                lane.best = lane.line;
            }
            scale[k] = 1. / sum[k];
            ending[k] = lane.iteration + 1 == kIterations;
            fitAgain = fitAgain || !ending[k];
        }
        if (fitAgain) {
            const __m256d vscale = _mm256_load_pd(scale);
            __m256d sx = _mm256_setzero_pd(), sy = _mm256_setzero_pd(), sx2 = _mm256_setzero_pd();
            __m256d sy2 = _mm256_setzero_pd(), sxy = _mm256_setzero_pd(), sw = _mm256_setzero_pd();
            for (int i = 0; i < count; ++i) {
                const __m128 weight = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm_load_ps(w + 4 * i)), vscale));
                const __m128 px = _mm_set1_ps(points[i].x);
                const __m128 py = _mm_set1_ps(points[i].y);
                const __m128 wx = _mm_mul_ps(weight, px);
                const __m128 wy = _mm_mul_ps(weight, py);
                sx = _mm256_add_pd(sx, _mm256_cvtps_pd(wx));
                sy = _mm256_add_pd(sy, _mm256_cvtps_pd(wy));
                sx2 = _mm256_add_pd(sx2, _mm256_cvtps_pd(_mm_mul_ps(wx, px)));
                sy2 = _mm256_add_pd(sy2, _mm256_cvtps_pd(_mm_mul_ps(wy, py)));
                sxy = _mm256_add_pd(sxy, _mm256_cvtps_pd(_mm_mul_ps(wx, py)));
                sw = _mm256_add_pd(sw, _mm256_cvtps_pd(weight));
            }
            alignas(32) double vx[4], vy[4], vx2[4], vy2[4], vxy[4], vw[4];
            _mm256_store_pd(vx, sx);
            _mm256_store_pd(vy, sy);
            _mm256_store_pd(vx2, sx2);
            _mm256_store_pd(vy2, sy2);
            _mm256_store_pd(vxy, sxy);
            _mm256_store_pd(vw, sw);
            for (size_t k = 0; k < 4; ++k) {
                Lane& lane = lanes[k];
                if (lane.restart < 0 || ending[k])
                    continue;
                lane.previous = lane.line;
                lane.line = lineOfSums(vx[k], vy[k], vx2[k], vy2[k], vxy[k], vw[k]);
                ++lane.iteration;
            }
        }
        for (size_t k = 0; k < 4; ++k)
            if (ending[k])
                finish(lanes[k]);
    }
    double minErr = DBL_MAX;
    out = Line{};
    for (int k = 0; k < kRestarts; ++k) {
        if (restartErr[size_t(k)] < minErr) {
            minErr = restartErr[size_t(k)];
            out = restartBest[size_t(k)];
        }
    }
    return true;
}
#endif

} // namespace

cv::Vec4f fitLineHuber(const cv::Point2f* points, int count, [[maybe_unused]] bool wideVectors)
{
    CV_Assert(count > 0);
    Line line;
#if OMR_WIDE
    if (!(wideVectors && vectors::hasAvx2() && fitFourAtATimeAvx2(points, count, line)))
        line = fitOneAtATime(points, count);
#else
    line = fitOneAtATime(points, count);
#endif
    return {line[0], line[1], line[2], line[3]};
}

} // namespace omr
