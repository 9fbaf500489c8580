#pragma once

#include "omr/Frame.h"

#include <QByteArray>

namespace omr {

/// Decodes a JPEG into 8-bit B, G, R pixels with libjpeg-turbo (no colour conversion pass of
/// our own). @p into is reused when it already has the picture's size, so a camera loop
/// allocates nothing per frame. Returns false, @p into left empty, for data that is not a
/// complete JPEG. The pixels are those the usual libjpeg decoding gives (accurate integer
/// transform, smooth upsampling).
bool decodeJpeg(const uchar* data, size_t size, cv::Mat& into);

/// A picture file's bytes as a frame: JPEG through decodeJpeg (turned as its EXIF orientation
/// asks), PNG, BMP and the rest through Qt's image readers. Empty when undecodable.
Frame decodePicture(const QByteArray& bytes);

} // namespace omr
