#include "omr/FrameConditioning.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace omr {

cv::Mat normaliseFrame(const cv::Mat& bgr)
{
    if (bgr.empty())
        return {};
    cv::Rect keep(0, 0, bgr.cols, bgr.rows);
    // Compare w/h with 4/3 in integers.
    if (bgr.cols * 3 > bgr.rows * 4) {
        keep.width = bgr.rows * 4 / 3;
        keep.x = (bgr.cols - keep.width) / 2;
    } else if (bgr.cols * 3 < bgr.rows * 4) {
        keep.height = bgr.cols * 3 / 4;
        keep.y = (bgr.rows - keep.height) / 2;
    }
    const cv::Mat centre = bgr(keep);
    if (centre.cols == kAnalysisWidth && centre.rows == kAnalysisHeight)
        return centre.clone();
    cv::Mat out;
    const bool shrinking = centre.cols > kAnalysisWidth;
    cv::resize(centre, out, cv::Size(kAnalysisWidth, kAnalysisHeight), 0, 0,
               shrinking ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

void flattenIllumination(cv::Mat& bgr)
{
    if (bgr.empty() || bgr.cols < 8 || bgr.rows < 8)
        return;
    // Quarter resolution: a 9 px closing there is a 36 px closing at full size, wider than any bubble mark,
    // so pencil, print and the frame line vanish from the background while the light field and a desk stay.
    const cv::Size small(std::max(2, bgr.cols / 4), std::max(2, bgr.rows / 4));
    cv::Mat reduced;
    cv::resize(bgr, reduced, small, 0, 0, cv::INTER_AREA);
    cv::Mat closed;
    cv::morphologyEx(reduced, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    cv::Mat blurred;
    cv::GaussianBlur(closed, blurred, cv::Size(0, 0), 2.0);
    // The darker of the two keeps a dark desk from getting a dark halo next to the paper's edge.
    cv::min(blurred, closed, blurred);
    cv::Mat background;
    cv::resize(blurred, background, bgr.size(), 0, 0, cv::INTER_LINEAR);
    cv::max(background, cv::Scalar::all(1), background);
    cv::divide(bgr, background, bgr, 245.0);
}

} // namespace omr
