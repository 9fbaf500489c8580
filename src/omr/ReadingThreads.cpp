/*
 * Stops OpenCV splitting operations across worker threads: zero means sequential.
 */
#include "omr/ReadingThreads.h"

#include <opencv2/core/utility.hpp>

namespace omr {

void readOnOneCore()
{
    cv::setNumThreads(0);
}

} // namespace omr
