#pragma once

#include <opencv2/core.hpp>

namespace omr {

/// Size of the analysis picture the reading cycle works on.
inline constexpr int kAnalysisWidth = 640;
inline constexpr int kAnalysisHeight = 480;

/// Brings a camera frame to 640 by 480 keeping its proportions: the centre is cropped to 4:3 (a 16:9 frame
/// loses its sides, a tall frame its top and bottom), then resized. Never stretches. Returns a new matrix;
/// an empty input gives an empty result.
cv::Mat normaliseFrame(const cv::Mat& bgr);

/// The light the paper would have at every pixel, any number of channels: a closing at quarter resolution removes
/// print, pencil and lines, a blur smooths it (never lighter than the closing, so a dark desk keeps no light halo)
/// and it is brought back to full size.
cv::Mat paperLight(const cv::Mat& image);
/// paperLight() into `background` (reused when its size stays).
void paperLight(const cv::Mat& image, cv::Mat& background);

/// One row of the flattening's division, cv::divide(source, max(light, 24), out, 245.0) on 8-bit bytes: the
/// quotient in single precision, rounded to nearest even and saturated, as OpenCV divides with a scale.
void divideByLight(const uchar* source, const uchar* light, int length, uchar* out);

/// Evens out uneven light and a dark desk around the sheet: the background is estimated by a morphological
/// closing (which removes print, pencil and lines) and a blur, at quarter resolution, and every channel is
/// divided by it. Paper ends near 245, print keeps its contrast to the paper around it.
void flattenIllumination(cv::Mat& bgr);

/// flattenIllumination() of `source` into `flattened` (a camera frame of the right size is read, not copied).
void flattenIllumination(const cv::Mat& source, cv::Mat& flattened);

} // namespace omr
