#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace omr {

/// cv::resize(src, out, size, invScaleX, invScaleY, INTER_AREA) of a picture made smaller, with the same bytes:
/// whole-number factors sum their cells in integers, other factors weight the covered pixels in single precision
/// in OpenCV's order, each source row weighted across once however many target rows it feeds. `invScaleX` and
/// `invScaleY` are the factors as cv::resize takes them (target over source). Pictures this does not cover
/// (other depths, four channels, enlarging, halving, which OpenCV does as cheaply) go to cv::resize. `size` must be
/// the size the factors give (cv::resize's rounding) or the factors those of the size. `out` is reused when its
/// size stays and must not share `src`'s pixels.
void shrinkArea(const cv::Mat& src, cv::Size size, double invScaleX, double invScaleY, cv::Mat& out);
/// shrinkArea() with the factors taken from the sizes, as cv::resize takes them when given a size.
void shrinkArea(const cv::Mat& src, cv::Size size, cv::Mat& out);

/// Row tables of cv::resize with INTER_LINEAR on 8-bit pictures: for each target column (times channels) the
/// first source byte and the two weights in 1/2048, for each target row the two source rows and their weights.
struct LinearTables
{
    std::vector<int> columnOffset;  ///< per target byte of a row: the left neighbour's byte in the source row
    std::vector<short> columnLeft;  ///< its weight; the right neighbour (one pixel on) has columnRight
    std::vector<short> columnRight;
    std::vector<int> rowTop;        ///< per target row: the two source rows (clamped to the picture)
    std::vector<int> rowBottom;
    std::vector<short> rowTopWeight;
    std::vector<short> rowBottomWeight;
    int pixelStep = 1;              ///< the channel count
    int sourceRowBytes = 0;
    /// linearAcross() by byte shuffles, four target bytes a group: the group's first source byte, the shuffle that
    /// puts each target's two neighbours as 16-bit pairs from the 16 bytes there, and the pairs' weights. Empty
    /// when a group's neighbours do not lie within 16 bytes (shrinking).
    std::vector<int> groupStart;
    std::vector<uchar> groupShuffle;
    std::vector<short> groupWeights;

    /// The tables for bringing a `source` picture of `channels` channels to `target` (OpenCV's arithmetic).
    void build(cv::Size source, cv::Size target, int channels);
};

/// One source row weighted across as cv::resize's INTER_LINEAR does it on 8-bit pictures, kept as OpenCV's
/// vertical step takes it (the sum shifted right by 4, which fits 16 bits).
void linearAcross(const uchar* sourceRow, const LinearTables& tables, short* out);

/// The target row from two rows of linearAcross(), weighted down with OpenCV's rounding.
void linearDown(const short* top, const short* bottom, short topWeight, short bottomWeight, int length, uchar* out);

} // namespace omr
