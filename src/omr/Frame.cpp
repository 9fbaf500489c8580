/*
 * Moves pictures between OpenCV matrices and QImage, storing every picture as 8-bit, three-channel
 * BGR.
 */
#include "omr/Frame.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace omr {

Frame::Frame(const cv::Mat& pixels)
{
    if (pixels.empty())
        return;
    cv::Mat eight = pixels;
    // convertTo without a scale saturates rather than rescales: a 16-bit 1000 becomes 255.
    if (pixels.depth() != CV_8U)
        pixels.convertTo(eight, CV_8U);
    switch (eight.channels()) {
    case 1:
        cv::cvtColor(eight, m_pixels, cv::COLOR_GRAY2BGR);
        break;
    case 4:
        cv::cvtColor(eight, m_pixels, cv::COLOR_BGRA2BGR);
        break;
    // A three-channel input is kept without a copy and shares its pixels.
    default:
        m_pixels = eight;
        break;
    }
}

Frame Frame::fromQImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The view borrows rgb's buffer, keeping its padded row stride; cvtColor copies it into bgr
    // while rgb is still alive.
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       static_cast<size_t>(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return Frame(bgr);
}

QImage Frame::toQImage() const
{
    if (m_pixels.empty())
        return {};
    cv::Mat rgb;
    cv::cvtColor(m_pixels, rgb, cv::COLOR_BGR2RGB);
    QImage image(rgb.cols, rgb.rows, QImage::Format_RGB888);
    // Copied a row at a time because QImage rows are padded to four bytes.
    for (int y = 0; y < rgb.rows; ++y)
        std::memcpy(image.scanLine(y), rgb.ptr(y), static_cast<size_t>(rgb.cols) * 3);
    return image;
}

} // namespace omr
