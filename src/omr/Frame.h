#pragma once

#include <opencv2/core.hpp>

#include <QImage>

namespace omr {

/// One picture of the reading pipeline: 8-bit, three channels in OpenCV's B, G, R order.
/// Copies share pixels (cv::Mat semantics); call clone() for an own copy.
class Frame final
{
public:
    Frame() = default;
    /// Takes a BGR, BGRA or grey matrix; other depths are converted to 8 bits.
    explicit Frame(const cv::Mat& pixels);

    /// Deep copy of a QImage of any format.
    static Frame fromQImage(const QImage& image);
    /// Deep copy as QImage::Format_RGB888.
    QImage toQImage() const;

    bool isEmpty() const { return m_pixels.empty(); }
    int width() const { return m_pixels.cols; }
    int height() const { return m_pixels.rows; }
    Frame clone() const { return Frame(m_pixels.clone()); }

    const cv::Mat& mat() const { return m_pixels; }
    cv::Mat& mat() { return m_pixels; }

private:
    cv::Mat m_pixels;
};

} // namespace omr
