#pragma once

#include <opencv2/core.hpp>

namespace omr {

/// cv::fitLine(points, line, DIST_HUBER, 0, 0.01, 0.01) of 2-D points, the same bits: direction (vx, vy) and a
/// point (x0, y0) of the line. OpenCV's twenty restarts from fixed random subsets are independent of each other;
/// here they run side by side (four at a time where the processor has AVX2, `wideVectors` true), each with the
/// same operations in the same order as OpenCV's one at a time. `count` must be at least 1.
cv::Vec4f fitLineHuber(const cv::Point2f* points, int count, bool wideVectors = true);

} // namespace omr
