#include "omr/FrameConditioning.h"

#include "omr/SheetFinder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace omr {

cv::Mat normaliseFrame(const cv::Mat& bgr)
{
    return analysisPicture(bgr, centredWindow(bgr.size()));
}

void paperLight(const cv::Mat& image, cv::Mat& background)
{
    // Quarter resolution: a 9 px closing there is a 36 px closing at full size, wider than any bubble mark,
    // so pencil, print and the frame line vanish from the background while the light field and a desk stay.
    const cv::Size small(std::max(2, image.cols / 4), std::max(2, image.rows / 4));
    thread_local cv::Mat reduced, closed, blurred; // kept between frames
    cv::resize(image, reduced, small, 0, 0, cv::INTER_AREA);
    cv::morphologyEx(reduced, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 9)));
    cv::GaussianBlur(closed, blurred, cv::Size(0, 0), 2.0);
    // The darker of the two keeps a dark desk from getting a dark halo next to the paper's edge.
    cv::min(blurred, closed, blurred);
    cv::resize(blurred, background, image.size(), 0, 0, cv::INTER_LINEAR);
}

cv::Mat paperLight(const cv::Mat& image)
{
    cv::Mat background;
    paperLight(image, background);
    return background;
}

void flattenIllumination(const cv::Mat& source, cv::Mat& flattened)
{
    if (source.empty() || source.cols < 8 || source.rows < 8) {
        if (flattened.data != source.data)
            source.copyTo(flattened);
        return;
    }
    thread_local cv::Mat background; // kept between frames
    paperLight(source, background);
    // A floor of about a tenth of paper white: a covered camera's noise is not stretched into structure that the
    // peak search could take for frame lines; a dark desk still comes out light.
    cv::max(background, cv::Scalar::all(24), background);
    cv::divide(source, background, flattened, 245.0);
}

void flattenIllumination(cv::Mat& bgr)
{
    flattenIllumination(bgr, bgr);
}

} // namespace omr
