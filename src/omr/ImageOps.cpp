#include "omr/ImageOps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace omr::ops {
namespace {

uchar clampByte(double v)
{
    return cv::saturate_cast<uchar>(v);
}

// Applies one 256-entry table per channel (B, G, R); identity tables are skipped.
void applyChannelTables(cv::Mat& image, const std::array<std::array<uchar, 256>, 3>& tables)
{
    bool identity = true;
    for (const auto& t : tables)
        for (int v = 0; v < 256 && identity; ++v)
            identity = t[static_cast<size_t>(v)] == v;
    if (identity)
        return;
    const uchar* t0 = tables[0].data();
    const uchar* t1 = tables[1].data();
    const uchar* t2 = tables[2].data();
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        uchar* const end = p + static_cast<ptrdiff_t>(image.cols) * 3;
        for (; p < end; p += 3) {
            p[0] = t0[p[0]];
            p[1] = t1[p[1]];
            p[2] = t2[p[2]];
        }
    }
}

// First index from `from` stepping by `step` at which the line and its inner neighbour are both near the average.
int firstQuietLine(const std::vector<double>& sums, double average, double tolerance, int from, int step)
{
    const int n = static_cast<int>(sums.size());
    for (int i = from; i >= 0 && i < n; i += step) {
        const int inner = i + step;
        if (inner < 0 || inner >= n)
            break;
        if (std::fabs(sums[static_cast<size_t>(i)] - average) < tolerance
            && std::fabs(sums[static_cast<size_t>(inner)] - average) < tolerance)
            return i;
    }
    return -1;
}

} // namespace

void autoCrop(cv::Mat& image, double borderRate)
{
    if (image.rows < 2 || image.cols < 2 || borderRate <= 0)
        return;
    std::vector<double> rowSums(static_cast<size_t>(image.rows), 0.0);
    std::vector<double> colSums(static_cast<size_t>(image.cols), 0.0);
    std::vector<int64_t> colAcc(static_cast<size_t>(image.cols), 0);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        int64_t rowAcc = 0;
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int sum = p[0] + p[1] + p[2];
            rowAcc += sum;
            colAcc[static_cast<size_t>(x)] += sum;
        }
        rowSums[static_cast<size_t>(y)] = static_cast<double>(rowAcc) / 3.0;
    }
    for (int x = 0; x < image.cols; ++x)
        colSums[static_cast<size_t>(x)] = static_cast<double>(colAcc[static_cast<size_t>(x)]) / 3.0;

    auto average = [](const std::vector<double>& v) {
        double s = 0;
        for (double e : v)
            s += e;
        return s / static_cast<double>(v.size());
    };
    const double rowAvg = average(rowSums);
    const double colAvg = average(colSums);
    const int top = firstQuietLine(rowSums, rowAvg, rowAvg / borderRate, 0, 1);
    const int bottom = firstQuietLine(rowSums, rowAvg, rowAvg / borderRate, image.rows - 1, -1);
    const int left = firstQuietLine(colSums, colAvg, colAvg / borderRate, 0, 1);
    const int right = firstQuietLine(colSums, colAvg, colAvg / borderRate, image.cols - 1, -1);
    if (top < 0 || bottom < 0 || left < 0 || right < 0 || top > bottom || left > right)
        return;
    image = image(cv::Rect(left, top, right - left + 1, bottom - top + 1)).clone();
}

void adjustBrightnessContrastSaturation(cv::Mat& image, double brightness, double contrast, double saturation)
{
    if (image.empty())
        return;
    // Saturation about the pixel mean, brightness gain and contrast about 170 are one affine map.
    const double s = 1.0 + saturation / 100.0;
    const double gain = 1.0 + brightness / 100.0;
    const double k = 1.0 / std::cos(contrast * std::numbers::pi / 200.0);
    const double diag = (s + (1.0 - s) / 3.0) * gain * k;
    const double off = ((1.0 - s) / 3.0) * gain * k;
    const double shift = 170.0 * (1.0 - k);
    // out_c = diag·c + off·(the other two) + shift, from two fixed-point tables (1/1024) per input value.
    std::array<int, 256> d{};
    std::array<int, 256> o{};
    for (int v = 0; v < 256; ++v) {
        d[static_cast<size_t>(v)] = static_cast<int>(std::lround((diag * v + shift) * 1024.0)) + 512;
        o[static_cast<size_t>(v)] = static_cast<int>(std::lround(off * v * 1024.0));
    }
    auto clamp8 = [](int v) { return static_cast<uchar>(std::clamp(v >> 10, 0, 255)); };
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int ob = o[p[0]];
            const int og = o[p[1]];
            const int orr = o[p[2]];
            const uchar b = clamp8(d[p[0]] + og + orr);
            const uchar g = clamp8(d[p[1]] + ob + orr);
            const uchar r = clamp8(d[p[2]] + ob + og);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

void intensity(cv::Mat& image, int low, int high, int change)
{
    if (image.empty() || high <= low)
        return;
    const int mid = static_cast<int>(std::lround((low + high) / 2.0));
    std::array<int, 256> inc{};
    for (int m = 0; m < 256; ++m) {
        double v = 0;
        if (m > low && m <= mid && mid > low)
            v = change * double(m - low) / double(mid - low);
        else if (m > mid && m < high)
            v = change * double(high - m) / double(high - mid);
        inc[static_cast<size_t>(m)] = static_cast<int>(std::lround(v));
    }
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int add = inc[static_cast<size_t>((p[0] + p[1] + p[2]) / 3)];
            if (add == 0)
                continue;
            p[0] = static_cast<uchar>(std::min(255, p[0] + add));
            p[1] = static_cast<uchar>(std::min(255, p[1] + add));
            p[2] = static_cast<uchar>(std::min(255, p[2] + add));
        }
    }
}

cv::Mat edgeMap(const cv::Mat& image)
{
    cv::Mat grey;
    if (image.channels() == 3)
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
    else
        grey = image;
    cv::GaussianBlur(grey, grey, cv::Size(3, 3), 0.8);
    cv::Mat edges;
    cv::Canny(grey, edges, 60, 150);
    return edges;
}

namespace {

struct HoughBest
{
    int votes = 0;
    double angle = 0;
};

// Votes of the edge points for lines at angles first + a·step (a = 0 .. count−1), rho bins of binWidth pixels;
// angle-major ascending scan with a strict ">", so the first cell wins a tie.
HoughBest houghScan(const std::vector<float>& xs, const std::vector<float>& ys, int diag, double first, double step,
                    int count, float binWidth)
{
    const int bins = static_cast<int>(std::ceil(2.0f * static_cast<float>(diag) / binWidth)) + 2;
    std::vector<int> acc(static_cast<size_t>(bins));
    std::vector<int> idx(xs.size());
    HoughBest best;
    const size_t n = xs.size();
    for (int a = 0; a < count; ++a) {
        const double angle = first + a * step;
        const double theta = angle * std::numbers::pi / 180.0;
        const float c = static_cast<float>(std::cos(theta)) / binWidth;
        const float s = static_cast<float>(std::sin(theta)) / binWidth;
        // rho = y·cos − x·sin, shifted positive so truncation rounds to the nearest bin
        const float shift = static_cast<float>(diag) / binWidth + 0.5f;
        for (size_t i = 0; i < n; ++i)
            idx[i] = static_cast<int>(ys[i] * c - xs[i] * s + shift);
        std::fill(acc.begin(), acc.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++acc[static_cast<size_t>(idx[i])];
        for (int r = 0; r < bins; ++r) {
            if (acc[static_cast<size_t>(r)] > best.votes) {
                best.votes = acc[static_cast<size_t>(r)];
                best.angle = angle;
            }
        }
    }
    return best;
}

} // namespace

double strongestLineAngle(const cv::Mat& edges, double range, double precision, bool coarseToFine)
{
    if (edges.empty() || precision <= 0 || range < 0)
        return 0.0;
    std::vector<float> xs;
    std::vector<float> ys;
    for (int y = 0; y < edges.rows; ++y) {
        const uchar* p = edges.ptr<uchar>(y);
        for (int x = 0; x < edges.cols; ++x)
            if (p[x]) {
                xs.push_back(static_cast<float>(x));
                ys.push_back(static_cast<float>(y));
            }
    }
    if (xs.empty())
        return 0.0; // nothing to level: a blank frame must not be rotated

    const int diag = static_cast<int>(std::ceil(std::hypot(edges.cols, edges.rows))) + 1;
    const double low = -range / 2.0;
    const int steps = static_cast<int>(std::lround(range / precision));
    double angle = 0;
    const double coarseStep = 5 * precision;
    if (!coarseToFine || steps < 40) {
        angle = houghScan(xs, ys, diag, low, precision, steps + 1, 1.0f).angle;
    } else {
        // Coarse pass with wider bins (a line between two coarse angles still gathers its votes), then the exact
        // grid within two coarse steps of the winner.
        const int coarseCount = static_cast<int>(std::floor(range / coarseStep + 1e-9)) + 1;
        const double coarse = houghScan(xs, ys, diag, low, coarseStep, coarseCount, 2.0f).angle;
        const int from = std::max(0, static_cast<int>(std::lround((coarse - low) / precision)) - 10);
        const int to = std::min(steps, from + 20);
        angle = houghScan(xs, ys, diag, low + from * precision, precision, to - from + 1, 1.0f).angle;
    }
    // The grid is −range/2 + a·precision; give it back without accumulated float noise.
    return std::round(angle / precision) * precision;
}

double detectSkew(const cv::Mat& image, int resampleWidth, double range, double precision, bool edgeDetect)
{
    if (image.empty())
        return 0.0;
    cv::Mat copy = image;
    if (resampleWidth > 0 && image.cols > 0) {
        const int h = std::max(1, static_cast<int>(std::lround(double(image.rows) * resampleWidth / image.cols)));
        cv::resize(image, copy, cv::Size(resampleWidth, h), 0, 0, cv::INTER_AREA);
    }
    // A colour picture kept at full size is reduced to edges in any case; after resampling only on request.
    cv::Mat edges;
    if (resampleWidth <= 0 || edgeDetect) {
        edges = edgeMap(copy);
    } else {
        cv::Mat grey;
        cv::cvtColor(copy, grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, edges, 127, 255, cv::THRESH_BINARY_INV);
    }
    return strongestLineAngle(edges, range, precision, true);
}

void rotate(cv::Mat& image, double angle, const cv::Scalar& background)
{
    if (angle == 0.0 || image.empty())
        return;
    const cv::Point2f centre(static_cast<float>(image.cols) / 2.0f, static_cast<float>(image.rows) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    const double cosA = std::fabs(m.at<double>(0, 0));
    const double sinA = std::fabs(m.at<double>(0, 1));
    const int w = static_cast<int>(std::lround(image.rows * sinA + image.cols * cosA));
    const int h = static_cast<int>(std::lround(image.rows * cosA + image.cols * sinA));
    m.at<double>(0, 2) += (w - image.cols) / 2.0;
    m.at<double>(1, 2) += (h - image.rows) / 2.0;
    // Nearest neighbour through the inverse map, stepped along each row in 16.16 fixed point.
    cv::Mat inv;
    cv::invertAffineTransform(m, inv);
    const double a = inv.at<double>(0, 0), b = inv.at<double>(0, 1), c = inv.at<double>(0, 2);
    const double d = inv.at<double>(1, 0), e = inv.at<double>(1, 1), f = inv.at<double>(1, 2);
    constexpr double one = 65536.0;
    const int64_t stepX = std::llround(a * one);
    const int64_t stepY = std::llround(d * one);
    const cv::Vec3b bg(cv::saturate_cast<uchar>(background[0]), cv::saturate_cast<uchar>(background[1]),
                       cv::saturate_cast<uchar>(background[2]));
    cv::Mat out(h, w, CV_8UC3);
    const int srcW = image.cols;
    const int srcH = image.rows;
    for (int y = 0; y < h; ++y) {
        // +0.5 so that the shift rounds to the nearest source pixel
        int64_t sx = std::llround((b * y + c) * one) + 32768;
        int64_t sy = std::llround((e * y + f) * one) + 32768;
        cv::Vec3b* row = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x, sx += stepX, sy += stepY) {
            const int ix = static_cast<int>(sx >> 16);
            const int iy = static_cast<int>(sy >> 16);
            row[x] = (ix >= 0 && iy >= 0 && ix < srcW && iy < srcH) ? image.at<cv::Vec3b>(iy, ix) : bg;
        }
    }
    image = out;
}

void negative(cv::Mat& image)
{
    if (!image.empty())
        cv::bitwise_not(image, image);
}

void densityHistograms(const cv::Mat& image, std::vector<int>& vertical, std::vector<int>& horizontal,
                       int verticalNorm, int horizontalNorm)
{
    std::vector<int64_t> rows(static_cast<size_t>(image.rows), 0);
    std::vector<int64_t> cols(static_cast<size_t>(image.cols), 0);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        int64_t acc = 0;
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int grey = (21 * p[2] + 71 * p[1] + 8 * p[0]) / 100;
            acc += grey;
            cols[static_cast<size_t>(x)] += grey;
        }
        rows[static_cast<size_t>(y)] = acc;
    }
    auto scale = [](const std::vector<int64_t>& sums, int norm) {
        std::vector<int> out(sums.size(), 0);
        const int64_t largest = sums.empty() ? 0 : *std::max_element(sums.begin(), sums.end());
        if (largest <= 0)
            return out;
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<int>(static_cast<double>(sums[i]) / static_cast<double>(largest) * norm);
        return out;
    };
    vertical = scale(rows, verticalNorm);
    horizontal = scale(cols, horizontalNorm);
}

void crop(cv::Mat& image, int x1, int y1, int x2, int y2)
{
    const cv::Rect wanted(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
    const cv::Rect kept = wanted & cv::Rect(0, 0, image.cols, image.rows);
    if (kept.width <= 0 || kept.height <= 0) {
        image = cv::Mat();
        return;
    }
    image = image(kept).clone();
}

void adjustGainOffset(cv::Mat& image)
{
    adjustGainOffsetThenWhiteBalance(image, 1, 0);
}

namespace {

using Tables = std::array<std::array<uchar, 256>, 3>;

Tables identityTables()
{
    Tables t{};
    for (auto& c : t)
        for (int v = 0; v < 256; ++v)
            c[static_cast<size_t>(v)] = static_cast<uchar>(v);
    return t;
}

// next ∘ current
Tables compose(const Tables& current, const Tables& next)
{
    Tables out{};
    for (size_t c = 0; c < 3; ++c)
        for (size_t v = 0; v < 256; ++v)
            out[c][v] = next[c][current[c][v]];
    return out;
}

// White-balance table for the image as `current` maps it; false when there is no near-white pixel.
// Near white in HSL terms: lightness (mx+mn)/510 > 0.7 and saturation (mx−mn)/(510−mx−mn) < 0.3,
// i.e. mx+mn > 357 and 13·mx − 7·mn < 1530 (or a grey, whose saturation is 0). The means are taken over every
// near-white pixel: a sample of them moves the white level enough to change bubble counts. The loop has no
// branch, so the compiler keeps it in vector registers.
bool whiteBalanceTables(const cv::Mat& image, const Tables& current, Tables& out)
{
    std::array<int64_t, 3> sums{};
    int64_t count = 0;
    const uchar* t0 = current[0].data();
    const uchar* t1 = current[1].data();
    const uchar* t2 = current[2].data();
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        // One row of 255s sums below 2^32 for any width up to 16 million pixels.
        uint32_t sb = 0;
        uint32_t sg = 0;
        uint32_t sr = 0;
        uint32_t n = 0;
        for (int x = 0; x < image.cols; ++x, p += 3) {
            const int b = t0[p[0]];
            const int g = t1[p[1]];
            const int r = t2[p[2]];
            const int mx = std::max(b, std::max(g, r));
            const int mn = std::min(b, std::min(g, r));
            const uint32_t take = static_cast<uint32_t>((mx + mn > 357) & ((13 * mx - 7 * mn < 1530) | (mx == mn)));
            sb += take * static_cast<uint32_t>(b);
            sg += take * static_cast<uint32_t>(g);
            sr += take * static_cast<uint32_t>(r);
            n += take;
        }
        sums[0] += sb;
        sums[1] += sg;
        sums[2] += sr;
        count += n;
    }
    if (count == 0)
        return false;
    for (size_t c = 0; c < 3; ++c) {
        const double mean = static_cast<double>(sums[c]) / static_cast<double>(count);
        const double factor = mean > 0 ? 255.0 / mean : 1.0;
        for (int v = 0; v < 256; ++v)
            out[c][static_cast<size_t>(v)] = clampByte(v * factor);
    }
    return true;
}

// Gain/offset table for channel ranges [lo, hi]; false for a flat channel.
bool gainOffsetTables(const std::array<int, 3>& lo, const std::array<int, 3>& hi, Tables& out)
{
    for (size_t c = 0; c < 3; ++c)
        if (hi[c] <= lo[c])
            return false; // one value only: nothing to stretch (the division would be by zero)
    for (size_t c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            out[c][static_cast<size_t>(v)] = clampByte((v - lo[c]) * 255.0 / (hi[c] - lo[c]));
    return true;
}

void channelRanges(const cv::Mat& image, std::array<int, 3>& lo, std::array<int, 3>& hi)
{
    int lb = 255, lg = 255, lr = 255, hb = 0, hg = 0, hr = 0;
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3) {
            lb = std::min<int>(lb, p[0]);
            hb = std::max<int>(hb, p[0]);
            lg = std::min<int>(lg, p[1]);
            hg = std::max<int>(hg, p[1]);
            lr = std::min<int>(lr, p[2]);
            hr = std::max<int>(hr, p[2]);
        }
    }
    lo = {lb, lg, lr};
    hi = {hb, hg, hr};
}

} // namespace

void whiteBalanceAutoWhite(cv::Mat& image)
{
    if (image.empty())
        return;
    Tables t{};
    if (whiteBalanceTables(image, identityTables(), t))
        applyChannelTables(image, t);
}

void adjustGainOffsetThenWhiteBalance(cv::Mat& image, int gainPasses, int whitePasses)
{
    if (image.empty())
        return;
    Tables chain = identityTables();
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
    channelRanges(image, lo, hi);
    for (int i = 0; i < gainPasses; ++i) {
        // The tables are non-decreasing, so the mapped extremes are the extremes of the mapped picture.
        std::array<int, 3> mlo{};
        std::array<int, 3> mhi{};
        for (size_t c = 0; c < 3; ++c) {
            mlo[c] = chain[c][static_cast<size_t>(lo[c])];
            mhi[c] = chain[c][static_cast<size_t>(hi[c])];
        }
        Tables g{};
        if (gainOffsetTables(mlo, mhi, g))
            chain = compose(chain, g);
    }
    for (int i = 0; i < whitePasses; ++i) {
        Tables w{};
        if (whiteBalanceTables(image, chain, w))
            chain = compose(chain, w);
    }
    applyChannelTables(image, chain);
}

void contrastAbout(cv::Mat& image, double value, const cv::Scalar& means)
{
    if (image.empty())
        return;
    const double factor = value >= 0 ? value / 10.0 + 1.0 : std::max(0.0, 1.0 - std::sqrt(-value) / 10.0);
    std::array<std::array<uchar, 256>, 3> tables{};
    for (size_t c = 0; c < 3; ++c) {
        const double m = means[static_cast<int>(c)];
        for (int v = 0; v < 256; ++v)
            tables[c][static_cast<size_t>(v)] = clampByte(m + (v - m) * factor);
    }
    applyChannelTables(image, tables);
}

void contrast(cv::Mat& image, double value)
{
    if (!image.empty())
        contrastAbout(image, value, cv::mean(image));
}

} // namespace omr::ops
