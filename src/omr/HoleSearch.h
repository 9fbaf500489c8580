#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace omr {

/// A light area of a mask enclosed by print: its boundary as cv::findContours with RETR_CCOMP and
/// CHAIN_APPROX_NONE gives it (every print pixel along it, followed from the one left of the area's first
/// pixel), and cv::contourArea() of that boundary.
struct MaskHole
{
    std::vector<cv::Point> boundary;
    double area;
};

/// The holes of a print mask of at least a given area, without cv::findContours' lists of every boundary: the
/// mask is written into a plane of this search, with a border of paper around it; then every boundary is
/// followed as cv::findContours follows it, since the marks it leaves decide where the next ones start, but
/// only the holes' points are kept. One search serves one thread.
class HoleSearch
{
public:
    /// A print pixel's byte in the mask.
    static constexpr uchar kPrint = 255;

    /// The plane's part that holds a mask of `size`, to be written whole: 0 for paper, kPrint for print.
    /// OpenCV's functions write into it when it is their output of its size and type. The plane is kept while
    /// the size stays.
    cv::Mat mask(cv::Size size);
    /// mask() written from an 8-bit one-channel mask whose nonzero bytes are print.
    void setMask(const cv::Mat& mask);

    /// The holes whose area is at least `minArea`, in the order in which cv::findContours(mask, RETR_CCOMP,
    /// CHAIN_APPROX_NONE) lists them, with the same points. Consumes the mask: mask() or setMask() comes
    /// first.
    std::vector<MaskHole> holes(double minArea);

private:
    // The mask with a border of paper, and the search's marks on its print pixels.
    std::vector<uchar> m_plane;
    // Of each visited print pixel, the number of its component's outer boundary.
    std::vector<int32_t> m_outerOf;
    // The pixels of the boundary being followed, and whether each is right-bound; a hole's points.
    std::vector<uint32_t> m_steps;
    std::vector<cv::Point> m_points;
    cv::Size m_size{-1, -1};
    size_t m_step = 0;
};

} // namespace omr
