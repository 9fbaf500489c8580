// The hole search against cv::findContours (RETR_CCOMP, CHAIN_APPROX_NONE): the same holes with the same
// points in the same order, and cv::contourArea's areas, on drawn and random masks.
#include "omr/HoleSearch.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <ostream>

using namespace omr;

namespace {

// What holesBySize took from OpenCV: the holes (contours with a parent) of at least `minArea`, in its order.
std::vector<MaskHole> openCVHoles(const cv::Mat& mask, double minArea)
{
    cv::Mat copy = mask.clone();
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(copy, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);
    std::vector<MaskHole> holes;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (hierarchy[i][3] < 0)
            continue;
        const double area = cv::contourArea(contours[i]);
        if (area >= minArea)
            holes.push_back({contours[i], area});
    }
    return holes;
}

void expectOpenCVsHoles(HoleSearch& search, const cv::Mat& mask, double minArea, const std::string& what)
{
    search.setMask(mask);
    const std::vector<MaskHole> found = search.holes(minArea);
    const std::vector<MaskHole> expected = openCVHoles(mask, minArea);
    ASSERT_EQ(found.size(), expected.size()) << what << ", at least " << minArea;
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].boundary, expected[i].boundary)
            << what << ", hole " << i << ", at least " << minArea;
        EXPECT_EQ(found[i].area, expected[i].area) << what << ", hole " << i << ", at least " << minArea;
    }
}

struct MaskCase
{
    const char* name;
    cv::Mat (*mask)();
};

std::ostream& operator<<(std::ostream& os, const MaskCase& c)
{
    return os << c.name;
}

cv::Mat paper(int width, int height)
{
    return cv::Mat(height, width, CV_8UC1, cv::Scalar(0));
}

// Print with each pixel's chance `share`, from a fixed seed.
cv::Mat noise(int width, int height, double share, uint64_t seed)
{
    cv::Mat m(height, width, CV_8UC1);
    cv::RNG rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.at<uchar>(y, x) = rng.uniform(0.0, 1.0) < share ? 255 : 0;
    return m;
}

// Two components whose holes are found in turns: the left one's first hole, the right one's, then the left
// one's second. OpenCV lists each component's holes together, after the component, the last found first.
cv::Mat holesOfTwoComponentsInTurns()
{
    cv::Mat m = paper(80, 60);
    cv::rectangle(m, cv::Rect(2, 20, 30, 38), 255, cv::FILLED);
    cv::rectangle(m, cv::Rect(5, 23, 10, 10), 0, cv::FILLED);
    cv::rectangle(m, cv::Rect(5, 40, 10, 10), 0, cv::FILLED);
    cv::rectangle(m, cv::Rect(40, 3, 20, 40), 255, cv::FILLED);
    cv::rectangle(m, cv::Rect(43, 30, 5, 5), 0, cv::FILLED);
    cv::rectangle(m, cv::Rect(18, 23, 10, 30), 0, cv::FILLED);
    return m;
}

// A ring in a ring's hole, with a dot in its own hole, and a hole in the dot.
cv::Mat nestedRings()
{
    cv::Mat m = paper(70, 70);
    for (int r : {32, 24, 16, 8})
        cv::circle(m, cv::Point(35, 35), r, 255, 3);
    cv::circle(m, cv::Point(35, 35), 4, 255, cv::FILLED);
    m.at<uchar>(35, 35) = 0;
    return m;
}

// Diagonal lines one pixel wide: print joins across corners, paper does not.
cv::Mat diagonalsOnePixelWide()
{
    cv::Mat m = paper(40, 40);
    cv::line(m, cv::Point(2, 20), cv::Point(20, 2), 255, 1, cv::LINE_8);
    cv::line(m, cv::Point(20, 2), cv::Point(38, 20), 255, 1, cv::LINE_8);
    cv::line(m, cv::Point(38, 20), cv::Point(20, 38), 255, 1, cv::LINE_8);
    cv::line(m, cv::Point(20, 38), cv::Point(2, 20), 255, 1, cv::LINE_8);
    cv::line(m, cv::Point(10, 10), cv::Point(30, 30), 255, 1, cv::LINE_8);
    cv::line(m, cv::Point(30, 10), cv::Point(10, 30), 255, 1, cv::LINE_8);
    return m;
}

// Print along every edge of the mask, holes touching it inside.
cv::Mat printOnTheEdges()
{
    cv::Mat m = paper(33, 21);
    cv::rectangle(m, cv::Rect(0, 0, 33, 21), 255, 2);
    cv::rectangle(m, cv::Rect(2, 2, 12, 8), 255, 1);
    m.at<uchar>(10, 20) = 255;
    return m;
}

// Pixels alone, pairs and a 2 by 2 block, each with paper all round, and single paper pixels in print.
cv::Mat pixelsAlone()
{
    cv::Mat m = paper(20, 12);
    m.at<uchar>(1, 1) = 255;
    m.at<uchar>(3, 5) = m.at<uchar>(3, 6) = 255;
    m.at<uchar>(5, 8) = m.at<uchar>(6, 9) = 255;
    m(cv::Rect(12, 2, 2, 2)).setTo(255);
    m(cv::Rect(2, 7, 5, 4)).setTo(255);
    m.at<uchar>(8, 3) = m.at<uchar>(9, 5) = 0;
    return m;
}

// A frame line with the sheet's marks inside, as the corner finder's mask has them, and a sheet's outline
// around it.
cv::Mat sheetLikeFrame()
{
    cv::Mat m = paper(321, 241);
    cv::rectangle(m, cv::Rect(5, 5, 300, 220), 255, 2);
    cv::rectangle(m, cv::Rect(30, 25, 250, 190), 255, 6);
    cv::RNG rng(3);
    for (int i = 0; i < 60; ++i)
        cv::circle(m, cv::Point(rng.uniform(45, 265), rng.uniform(40, 200)), rng.uniform(2, 5), 255,
                   i % 3 == 0 ? 1 : cv::FILLED);
    return m;
}

class HoleSearchCases : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(HoleSearchCases, GivesOpenCVsHoles)
{
    const cv::Mat mask = GetParam().mask();
    HoleSearch search;
    for (const double minArea : {0.0, 1.0, 20.0, 150.0, 1e9})
        expectOpenCVsHoles(search, mask, minArea, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, HoleSearchCases,
    ::testing::Values(MaskCase{"all_paper", [] { return paper(37, 23); }},
                      MaskCase{"all_print", [] { return cv::Mat(23, 37, CV_8UC1, cv::Scalar(255)); }},
                      MaskCase{"one_pixel", [] { return cv::Mat(1, 1, CV_8UC1, cv::Scalar(255)); }},
                      MaskCase{"one_row", [] { return noise(50, 1, 0.5, 1); }},
                      MaskCase{"one_column", [] { return noise(1, 50, 0.5, 2); }},
                      MaskCase{"holes_of_two_components_in_turns", holesOfTwoComponentsInTurns},
                      MaskCase{"nested_rings", nestedRings},
                      MaskCase{"diagonals_one_pixel_wide", diagonalsOnePixelWide},
                      MaskCase{"print_on_the_edges", printOnTheEdges}, MaskCase{"pixels_alone", pixelsAlone},
                      MaskCase{"sheet_like_frame", sheetLikeFrame},
                      // More than OpenCV's 127 boundary numbers, which it reuses.
                      MaskCase{"sparse_noise", [] { return noise(203, 151, 0.1, 4); }},
                      MaskCase{"even_noise", [] { return noise(203, 151, 0.5, 5); }},
                      MaskCase{"dense_noise", [] { return noise(203, 151, 0.8, 6); }},
                      MaskCase{"narrower_than_a_vector", [] { return noise(13, 40, 0.45, 7); }},
                      MaskCase{"nonzero_bytes_other_than_255",
                               [] {
                                   cv::Mat m = noise(64, 48, 0.5, 8);
                                   m.setTo(1, noise(64, 48, 0.5, 9));
                                   return m;
                               }}),
    [](const ::testing::TestParamInfo<MaskCase>& p) { return std::string(p.param.name); });

// Many small random masks of rings, bars, lines and noise, one search reused across their sizes.
TEST(HoleSearch, GivesOpenCVsHolesOnRandomMasks)
{
    cv::RNG rng(11);
    HoleSearch search;
    for (int i = 0; i < 400; ++i) {
        const int width = rng.uniform(1, 90);
        const int height = rng.uniform(1, 70);
        cv::Mat m = paper(width, height);
        for (int k = rng.uniform(1, 12); k > 0; --k) {
            const cv::Point at(rng.uniform(0, width), rng.uniform(0, height));
            switch (i % 4) {
            case 0:
                cv::circle(m, at, rng.uniform(1, 20), 255,
                           rng.uniform(0, 3) ? rng.uniform(1, 4) : cv::FILLED);
                break;
            case 1:
                cv::rectangle(
                    m, cv::Rect(at, cv::Size(rng.uniform(1, width + 1), rng.uniform(1, height + 1))),
                    rng.uniform(0, 3) ? 255 : 0, rng.uniform(0, 2) ? rng.uniform(1, 3) : cv::FILLED);
                break;
            case 2:
                cv::line(m, at, cv::Point(rng.uniform(0, width), rng.uniform(0, height)), 255,
                         rng.uniform(1, 3));
                break;
            default:
                m |= noise(width, height, 0.05 * k, uint64_t(i * 16 + k));
            }
        }
        expectOpenCVsHoles(search, m, 0, "random mask " + std::to_string(i));
        expectOpenCVsHoles(search, m, 30, "random mask " + std::to_string(i));
    }
}

// The mask written straight into the plane, as the corner finder writes it, and the plane kept for the next
// mask of the same size: the marks of the last search do not remain.
TEST(HoleSearch, TakesTheMaskWrittenIntoItsPlaneAgain)
{
    HoleSearch search;
    for (int round = 0; round < 3; ++round) {
        const cv::Mat mask = sheetLikeFrame();
        cv::Mat plane = search.mask(mask.size());
        const uchar* const data = plane.data;
        cv::threshold(mask, plane, 127, HoleSearch::kPrint, cv::THRESH_BINARY);
        ASSERT_EQ(plane.data, data);
        const std::vector<MaskHole> found = search.holes(0);
        const std::vector<MaskHole> expected = openCVHoles(mask, 0);
        ASSERT_EQ(found.size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].boundary, expected[i].boundary) << "round " << round << ", hole " << i;
    }
}

} // namespace
