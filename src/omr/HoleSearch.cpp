#include "omr/HoleSearch.h"

#include "omr/VectorSupport.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstring>

namespace omr {
namespace {

// A print pixel's marks. The boundaries through a pixel visit it; one whose right neighbour, paper, was
// looked at while a boundary was followed is right-bound, and no hole starts from it again (cv::findContours'
// negative labels). Where OpenCV numbers each boundary's marks, the number of a pixel's component is kept
// aside. A mark clears bits of kPrint (bit 7 stays: print), chosen so that a row's byte less its left
// neighbour's is 255, 1 or 33 exactly where a boundary starts: from paper to print not yet visited (an outer
// boundary), from such print to paper (a hole), and from visited print that is not right-bound to paper (a
// hole).
constexpr uchar kVisited = HoleSearch::kPrint & ~0x20;
constexpr uchar kRightBound = kVisited & ~0x40;
constexpr uchar kOuterStart = HoleSearch::kPrint;
constexpr uchar kHoleStart = uchar(0 - HoleSearch::kPrint);
constexpr uchar kVisitedHoleStart = uchar(0 - kVisited);

// The eight neighbours as cv::findContours numbers them: 0 to the right, then turning towards the top.
constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

// The plane's rows may be read up to this many bytes past the last one.
constexpr size_t kSlack = 32;

// The first x from `x` on, below `end`, where a boundary starts (see kVisited); `end` when none does.
inline int nextStart(const uchar* row, int x, int end)
{
#if OMR_SSE2
    const __m128i outer = _mm_set1_epi8(char(kOuterStart));
    const __m128i hole = _mm_set1_epi8(char(kHoleStart));
    const __m128i visitedHole = _mm_set1_epi8(char(kVisitedHoleStart));
    for (; x < end; x += 16) {
        const __m128i step = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 1)));
        const unsigned starts = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(step, outer), _mm_cmpeq_epi8(step, hole)),
                         _mm_cmpeq_epi8(step, visitedHole))));
        if (starts != 0)
            return std::min(x + std::countr_zero(starts), end);
    }
    return end;
#else
    for (; x < end; ++x) {
        const uchar step = uchar(row[x] - row[x - 1]);
        if (step == kOuterStart || step == kHoleStart || step == kVisitedHoleStart)
            return x;
    }
    return x;
#endif
}

// The direction each step of a boundary takes, by the direction back to the pixel before and the 3 by 3
// neighbourhood (bit 3·column + row, from the top left): the first print neighbour turning from there towards
// the top, as cv::findContours turns. Bit 3 of an entry: the turn passed the right neighbour, paper, and the
// pixel is right-bound.
struct TurnTable
{
    uchar turn[8][512];
    constexpr TurnTable() : turn()
    {
        constexpr int bitOf[8] = {7, 6, 3, 0, 1, 2, 5, 8};
        for (int from = 0; from < 8; ++from)
            for (int code = 0; code < 512; ++code) {
                int s = from + 1;
                while (s < from + 8 && !(code >> bitOf[s & 7] & 1))
                    ++s;
                const int masked = s & 7;
                turn[from][code] = uchar(masked | (unsigned(masked - 1) < unsigned(from) ? 8 : 0));
            }
    }
};
constexpr TurnTable kTurns;

// The 3 by 3 neighbourhood of the pixel at `p` as kTurns indexes it: bit 7 of each byte is print.
inline unsigned neighbourhood(const uchar* p, size_t step)
{
    uint32_t above, middle, below;
    std::memcpy(&above, p - step - 1, 4);
    std::memcpy(&middle, p - 1, 4);
    std::memcpy(&below, p + step - 1, 4);
    // The columns in bytes 0-2, the rows in bits 0-2 of each, then the three bytes' bits side by side.
    constexpr uint32_t print = 0x808080;
    const uint32_t rows = (above & print) >> 7 | (middle & print) >> 6 | (below & print) >> 5;
    return (rows & 0x07) | (rows >> 5 & 0x38) | (rows >> 10 & 0x1C0);
}

// One boundary followed from its first pixel `start` (of an outer boundary the component's first pixel, of a
// hole the print pixel left of the hole's first one) in cv::findContours' steps. Each step's pixel goes into
// `steps` (its offset in the plane, times two, plus one if it is right-bound); a hole's points, the first
// `at`, into `points`. The plane is only read: a mark written while the next neighbourhoods are read would
// stall them.
template <bool hole>
void follow(const uchar* plane, size_t step, const uchar* start, cv::Point at, std::vector<uint32_t>& steps,
            std::vector<cv::Point>& points)
{
    const ptrdiff_t s1 = static_cast<ptrdiff_t>(step);
    const ptrdiff_t delta[8] = {1, 1 - s1, -s1, -1 - s1, -1, s1 - 1, s1, s1 + 1};
    // The last pixel of the boundary: the first print neighbour turning the other way from the paper side.
    int s = hole ? 0 : 4;
    const int firstEnd = s;
    const uchar* last;
    do {
        s = (s - 1) & 7;
        last = start + delta[s];
    } while (*last == 0 && s != firstEnd);
    if (s == firstEnd) { // a pixel alone
        steps.push_back(uint32_t(start - plane) * 2 + 1);
        if constexpr (hole)
            points.push_back(at);
        return;
    }
    const uchar* here = start;
    for (;;) {
        const unsigned turn = kTurns.turn[s][neighbourhood(here, step)];
        s = int(turn & 7);
        steps.push_back(uint32_t(here - plane) * 2 + (turn >> 3));
        if constexpr (hole) {
            points.push_back(at);
            at.x += kDx[s];
            at.y += kDy[s];
        }
        const uchar* next = here + delta[s];
        if (next == start && here == last)
            return;
        here = next;
        s = (s + 4) & 7;
    }
}

// cv::contourArea() of a boundary, exactly: its products and sums are whole numbers below 2^53.
double boundaryArea(const std::vector<cv::Point>& points)
{
    if (points.empty())
        return 0;
    int64_t twice = 0;
    cv::Point prev = points.back();
    for (const cv::Point& p : points) {
        twice += int64_t(prev.x) * p.y - int64_t(prev.y) * p.x;
        prev = p;
    }
    return std::abs(double(twice) * 0.5);
}

} // namespace

cv::Mat HoleSearch::mask(cv::Size size)
{
    CV_Assert(size.width >= 0 && size.height >= 0);
    if (size != m_size) {
        m_size = size;
        m_step = size_t(size.width) + 2;
        const size_t total = m_step * (size_t(size.height) + 2);
        CV_Assert(total <= INT32_MAX); // the steps' offsets, doubled
        m_plane.resize(total + kSlack);
        m_outerOf.resize(total);
        // Paper around the mask. Its inside is written whole for every search, and a search marks print only,
        // so the border stays paper while the size does.
        uchar* const plane = m_plane.data();
        std::fill_n(plane, m_step, 0);
        std::fill(plane + m_step * (size_t(size.height) + 1), plane + m_plane.size(), 0);
        for (int y = 1; y <= size.height; ++y)
            plane[size_t(y) * m_step] = plane[size_t(y) * m_step + size_t(size.width) + 1] = 0;
    }
    return cv::Mat(size, CV_8UC1, m_plane.data() + m_step + 1, m_step);
}

void HoleSearch::setMask(const cv::Mat& mask)
{
    CV_Assert(mask.type() == CV_8UC1);
    cv::Mat plane = this->mask(mask.size());
    for (int y = 0; y < mask.rows; ++y) {
        const uchar* in = mask.ptr<uchar>(y);
        uchar* out = plane.ptr<uchar>(y);
        int x = 0;
#if OMR_SSE2
        for (; x + 16 <= mask.cols; x += 16)
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out + x),
                _mm_xor_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)),
                                             _mm_setzero_si128()),
                              _mm_set1_epi8(-1)));
#endif
        for (; x < mask.cols; ++x)
            out[x] = in[x] != 0 ? kPrint : 0;
    }
}

std::vector<MaskHole> HoleSearch::holes(double minArea)
{
    struct Found
    {
        int32_t outer;
        MaskHole hole;
    };
    std::vector<Found> found;
    uchar* const plane = m_plane.data();
    int32_t* const outerOf = m_outerOf.data();
    int32_t outers = 0;
    // A followed boundary's pixels marked as cv::findContours marks them, each given the number `outer`.
    auto mark = [&](int32_t outer) {
        for (const uint32_t at : m_steps) {
            plane[at >> 1] &= at & 1 ? kRightBound : kVisited;
            outerOf[at >> 1] = outer;
        }
    };
    const int end = m_size.width + 1;
    // cv::findContours' raster scan, on the plane's coordinates (the mask's plus one). Of the bytes where its
    // scan stops, those that differ from their left neighbour, only the starts of boundaries change anything.
    for (int y = 1; y <= m_size.height; ++y) {
        uchar* const r = plane + size_t(y) * m_step;
        for (int x = nextStart(r, 1, end); x < end; x = nextStart(r, x + 1, end)) {
            m_steps.clear();
            if (r[x] == kPrint) {
                follow<false>(plane, m_step, r + x, cv::Point(), m_steps, m_points);
                mark(outers++);
                continue;
            }
            // The print left of the hole reaches left to a visited pixel: at the latest the one right of the
            // paper before it, on a boundary already followed. Its component is the one around the hole. A
            // hole without one, which cannot be, OpenCV would give no parent, as an outer boundary.
            int visited = x - 1;
            while (r[visited] == HoleSearch::kPrint)
                --visited;
            const int32_t outer = r[visited] != 0 ? outerOf[size_t(y) * m_step + size_t(visited)] : -1;
            m_points.clear();
            follow<true>(plane, m_step, r + x - 1, cv::Point(x - 2, y - 1), m_steps, m_points);
            mark(outer);
            const double area = boundaryArea(m_points);
            if (outer >= 0 && area >= minArea)
                found.push_back({outer, {m_points, area}});
        }
    }
    // OpenCV lists the outer boundaries last found first, each followed by its holes, also last found first.
    std::reverse(found.begin(), found.end());
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.outer > b.outer; });
    std::vector<MaskHole> out;
    out.reserve(found.size());
    for (Found& f : found)
        out.push_back(std::move(f.hole));
    return out;
}

} // namespace omr
