/*
 * Implements the steps of reading a bubble sheet, from locating its border to turning dark-pixel
 * counts into characters. FindBorderPeaks finds the two strongest peaks of a density histogram for
 * each axis. cropBoxFromPeaks turns the x and y peaks into a box, aspectAccepted checks its shape,
 * and bubbleCentres places bubbles at percentages of the box's extent. The readers count dark
 * pixels around each position with CountDarkPixels, optionally painting the window, and chooseMark
 * turns the counts of each row or column into one character.
 */
#include "omr/BubbleReaders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace omr {

BorderPeaks FindBorderPeaks(const std::vector<int>& h)
{
    size_t cur = 0;
    bool rising = false;
    int topPos = 0;
    int topValue = 0;
    int secondPos = 0;
    int secondValue = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const int e = h[i];
        if (e <= 6 || e >= 255)
            continue;
        // cur is the last entry looked at, and a fall after a rise marks h[cur] as a peak. Trace
        // for {0,10,20,15,30,8}: 20 falls at index 3, giving top (3,20); 30 falls at index 5,
        // giving top (5,30) and second (3,20). The result is {5,3,30,20}: the second's position is
        // where the former top's fall was seen.
        if (h[cur] < e) {
            rising = true;
            cur = i;
            continue;
        }
        if (rising && h[cur] > secondValue) {
            if (h[cur] > topValue) {
                secondPos = topPos;
                secondValue = topValue;
                topPos = static_cast<int>(i);
                topValue = h[cur];
            } else {
                secondPos = static_cast<int>(cur);
                secondValue = h[cur];
            }
        }
        cur = i;
        rising = false;
    }
    return {topPos, secondPos, topValue, secondValue};
}

CropBox cropBoxFromPeaks(const BorderPeaks& x, const BorderPeaks& y, int margin, int controlWidth, int controlHeight)
{
    // Example with margin 5: x peaks 600 and 40 give x1 = 45 and x2 = 595. If no peak was found,
    // both positions are 0, lo stays 0 and hi becomes the control width 640, so the box runs from
    // 5 to 635.
    auto ordered = [](const BorderPeaks& p, int size) {
        int lo = p.first;
        int hi = p.second;
        if (lo > hi)
            std::swap(lo, hi);
        if (lo < 1)
            lo = 0;
        if (hi < 1)
            hi = size;
        return std::pair{lo, hi};
    };
    const auto [lx, hx] = ordered(x, controlWidth);
    const auto [ly, hy] = ordered(y, controlHeight);
    return {lx + margin, ly + margin, hx - margin, hy - margin};
}

bool aspectAccepted(const CropBox& box, double low, double high, double* ratio)
{
    const int h = box.y2 - box.y1;
    if (ratio)
        *ratio = 0.0;
    if (h <= 0)
        return false;
    const double r = static_cast<double>(box.x2 - box.x1) / static_cast<double>(h);
    if (ratio)
        *ratio = r;
    // The bounds are exclusive: a ratio exactly equal to low or high is rejected.
    return r > low && r < high;
}

std::vector<int> bubbleCentres(int extent, const std::vector<double>& percents, const std::vector<int>& indexes,
                               int offset)
{
    std::vector<int> out;
    out.reserve(indexes.size());
    for (int index : indexes) {
        // An index outside percents gives p = 0, so that bubble sits at offset. Example: extent
        // 200 and p 12.25 give 24.5, which rounds to 24, plus offset.
        const double p = index >= 0 && static_cast<size_t>(index) < percents.size() ? percents[static_cast<size_t>(index)] : 0.0;
        // Extended precision as the sheets' first reader computed it; nearbyint rounds halves to even.
        const long double v = static_cast<long double>(extent) * static_cast<long double>(p) / 100.0L;
        out.push_back(static_cast<int>(std::nearbyint(v)) + offset);
    }
    return out;
}

int CountDarkPixels(const BubbleImages& images, int x, int y)
{
    const cv::Mat& work = images.work;
    cv::Mat* painted = images.painted;
    const bool canPaint = painted && !painted->empty() && painted->type() == CV_8UC3;
    // Outside pixels read as white: only the part of the window inside the image is looked at.
    const int left = std::max(x - 5, 0);
    const int right = std::min(x + 5, work.cols - 1);
    const int top = std::max(y - 5, 0);
    const int bottom = std::min(y + 5, work.rows - 1);
    int count = 0;
    for (int py = top; py <= bottom; ++py) {
        const uchar* row = work.ptr<uchar>(py);
        uchar* out = canPaint && py < painted->rows ? painted->ptr<uchar>(py) : nullptr;
        const int paintRight = out ? std::min(right, painted->cols - 1) : -1;
        for (int px = left; px <= right; ++px) {
            // Each pixel takes three bytes, so work must be an 8-bit three-channel image; the
            // whole window holds at most 121 pixels.
            const bool dark = row[3 * px + 2] < 128; // BGR: red is index 2
            count += dark ? 1 : 0;
            // Painting is clipped to the painted image's own size. Dark pixels become red and
            // light ones yellow.
            if (px <= paintRight) {
                uchar* q = out + 3 * px;
                q[0] = 0;
                q[1] = dark ? 0 : 255;
                q[2] = 255;
            }
        }
    }
    return count;
}

QChar chooseMark(const std::vector<int>& c, const QString& Letters, int MinOkuma, int CiftFark)
{
    bool marked = false;
    QChar ch = QLatin1Char(' ');
    size_t best = 0;
    for (size_t k = 0; k < c.size() && k < static_cast<size_t>(Letters.size()); ++k) {
        // Counts at or below MinOkuma are ignored. Each later mark is compared with the best one
        // so far: closer than CiftFark gives "*", weaker restores the best letter, stronger takes
        // over. With MinOkuma 20, CiftFark 10 and counts {5,50,45,90}: B, then "*", then D,
        // because a clear winner overrides an earlier "*".
        if (c[k] <= MinOkuma)
            continue;
        if (!marked) {
            marked = true;
            ch = Letters.at(static_cast<qsizetype>(k));
            best = k;
        } else if (std::abs(c[best] - c[k]) < CiftFark) {
            ch = QLatin1Char('*');
        } else if (c[k] < c[best]) {
            ch = Letters.at(static_cast<qsizetype>(best));
        } else {
            ch = Letters.at(static_cast<qsizetype>(k));
            best = k;
        }
    }
    return marked ? ch : QLatin1Char(' ');
}

namespace {

int positionAt(const std::vector<int>& v, size_t i)
{
    // A missing position is placed far outside the image, where every pixel reads white.
    return i < v.size() ? v[i] : -1000;
}

QString readLines(const BubbleImages& images, const std::vector<int>& X, const std::vector<int>& Y,
                  const QString& Letters, int MinOkuma, int CiftFark, int Count, bool columns)
{
    QString result;
    result.reserve(Count > 0 ? Count : 0);
    const size_t n = static_cast<size_t>(Letters.size());
    std::vector<int> counts(n);
    for (int line = 0; line < Count; ++line) {
        for (size_t k = 0; k < n; ++k) {
            const size_t l = static_cast<size_t>(line);
            // In columns mode the line picks the X position and the letter picks the Y position;
            // rows swap the two roles.
            counts[k] = columns ? CountDarkPixels(images, positionAt(X, l), positionAt(Y, k))
                                : CountDarkPixels(images, positionAt(X, k), positionAt(Y, l));
        }
        result += chooseMark(counts, Letters, MinOkuma, CiftFark);
    }
    return result;
}

} // namespace

QString ReadChoiceRows(const BubbleImages& images, const std::vector<int>& X, const std::vector<int>& Y,
                       const QString& Letters, int MinOkuma, int CiftFark, int Count)
{
    return readLines(images, X, Y, Letters, MinOkuma, CiftFark, Count, false);
}

QString ReadDigitColumns(const BubbleImages& images, const std::vector<int>& X, const std::vector<int>& Y,
                         const QString& Letters, int MinOkuma, int CiftFark, int Count)
{
    return readLines(images, X, Y, Letters, MinOkuma, CiftFark, Count, true);
}

QString studentNumberText(const QString& read, bool* readable)
{
    const QString t = read.trimmed();
    // trimmed removes only outer spaces, so an unmarked digit in the middle makes the number
    // unreadable. The 9-digit cap keeps toInt within int range; " 305" gives "305".
    bool ok = !t.isEmpty() && t.size() <= 9;
    for (QChar c : t)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (readable)
        *readable = ok;
    if (!ok)
        return QStringLiteral("0");
    return QString::number(t.toInt());
}

} // namespace omr
