#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <vector>

namespace omr {

/// The inner edge of a sheet's printed frame line as four corners: top left, top right, bottom right,
/// bottom left, in the pixels of the picture it was found in.
struct FrameQuad
{
    std::array<cv::Point2f, 4> corners;

    /// Mean length of the top and bottom sides over the mean length of the left and right sides.
    double sideRatio() const;
    cv::Rect2f bounds() const;
    FrameQuad scaled(double factor) const;
};

/// What a found frame must look like to be taken for a sheet.
struct QuadLimits
{
    double aspectLow = 1.22;   ///< sideRatio() must lie in the open interval (aspectLow, aspectHigh)
    double aspectHigh = 1.35;
    double maxCornerDeviation = 12; ///< degrees every inner angle may differ from 90
    double minAreaFraction = 0.12;  ///< of the picture's area
};

/// Print darker than the paper around it (255) and everything else (0): the red channel is divided by its local
/// background (a closing wider than the frame line and any bubble, at quarter resolution), so uneven light and a
/// dark desk do not matter and the light red bubble ink is not print. A picture already flattened (paper at 245)
/// is compared with 60 % of paper white directly.
cv::Mat darkPrintMask(const cv::Mat& bgr, bool flattened = false);

/// The red bytes of a row of `pixels` BGR pixels into `out`; with `atMost` of 0 or more instead 255 where the red
/// byte is at most `atMost` and 0 elsewhere. `wideVectors` false keeps to the plain loop a processor without SSSE3
/// takes (the same bytes).
void redBytes(const uchar* bgr, int pixels, uchar* out, int atMost = -1, bool wideVectors = true);

/// The red bytes of a BGR picture of even width and height halved as cv::resize's INTER_AREA halves it: each the
/// rounded mean of a 2 by 2 cell, (sum + 2) / 4. `wideVectors` false keeps to the plain loops (the same bytes).
void halvedRed(const cv::Mat& bgr, cv::Mat& out, bool wideVectors = true);

/// Whether four corners (in the order of FrameQuad) form a plausible sheet inside a picture of `size`: convex,
/// every angle near 90 degrees, the side ratio inside the limits, large enough, and wholly inside the picture.
bool plausibleSheet(const FrameQuad& quad, cv::Size size, const QuadLimits& limits);

/// The points of a hole's `boundary` each side of its first quadrilateral `corners` (side s from corner s to
/// corner s + 1) is fitted through: each point goes to the side nearest to it (of two as near, the first), unless
/// it lies within a tenth of that side's length of one of the side's corners, where a frame is rounded or notched.
std::array<std::vector<cv::Point2f>, 4> boundaryBySide(const std::vector<cv::Point>& boundary,
                                                       const std::array<cv::Point2f, 4>& corners);

/// Finds the inner edge of the printed frame line: the largest light hole enclosed by dark print, its four
/// sides fitted by straight lines and intersected. Returns nothing when there is no closed frame (covered
/// camera, empty desk, a sheet partly out of view or under a hand) or when the quadrilateral is not plausible.
std::optional<FrameQuad> findFrameQuad(const cv::Mat& bgr, const QuadLimits& limits, bool flattened = false);

/// The 4:3 window a frame is read through when the sheet is not looked for: the frame's centre, as large as fits.
cv::Rect centredWindow(cv::Size frame);

/// The 4:3 window over the sheet: the frame is searched on a reduced copy; the window holds the found frame line
/// with a margin, centred on it as far as the frame allows. Without a plausible sheet: centredWindow().
cv::Rect sheetWindow(const cv::Mat& frame, const QuadLimits& limits);

/// The window of `frame` brought to 640 by 480 (INTER_AREA when shrinking). Never stretches a 4:3 window.
cv::Mat analysisPicture(const cv::Mat& frame, const cv::Rect& window);
/// analysisPicture() into `out` (reused when its size stays).
void analysisPicture(const cv::Mat& frame, const cv::Rect& window, cv::Mat& out);

/// warpPerspective() of an 8-bit three-channel picture with INTER_LINEAR and a constant border, the same bytes as
/// OpenCV's, in one pass without its coordinate maps: `sourceToTarget` maps `src` onto the `size` picture `out`
/// (not `src` itself). Positions are taken in 1/32 pixel from the inverse matrix, per 64 by 16 block as OpenCV's
/// warp takes them, and the four neighbours are weighted in 1/1024. With AVX2 eight pixels are positioned, read and
/// weighted in one step; `wideVectors` false takes them two at a time as a processor without AVX2 does (the same
/// bytes).
void warpPerspectiveLinear(const cv::Mat& src, const cv::Mat& sourceToTarget, cv::Size size,
                           const cv::Scalar& background, cv::Mat& out, bool wideVectors = true);

/// Where rectification puts the inner edge of the frame line in the 640 by 480 picture: an upright rectangle,
/// centred, whose crop box (the rectangle less `cropMargin` on every side) has the ratio `boxAspect`.
cv::Rect2f rectifiedFrameRect(double boxAspect, int cropMargin);

/// Warps a 640 by 480 picture so that `quad` becomes rectifiedFrameRect(); uncovered parts take the light
/// background of a rotated picture.
cv::Mat rectifiedPicture(const cv::Mat& bgr, const FrameQuad& quad, double boxAspect, int cropMargin);
/// rectifiedPicture() into `out` (reused when its size stays; not `bgr` itself).
void rectifiedPicture(const cv::Mat& bgr, const FrameQuad& quad, double boxAspect, int cropMargin, cv::Mat& out);

} // namespace omr
