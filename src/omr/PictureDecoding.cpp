/*
 * Turns picture file bytes into frames. JPEG data is decoded by libjpeg straight into a BGR
 * matrix. Library errors are caught by a setjmp/longjmp pair, so a bad file gives false instead of
 * ending the process. Qt then reads only the EXIF orientation, which OpenCV flips and rotations
 * apply. Other data, and any JPEG libjpeg rejects (four-component ones included), goes to Qt's
 * reader with automatic orientation.
 */
#include "omr/PictureDecoding.h"

#include "omr/ImageOps.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

#include <opencv2/core.hpp>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace omr {

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr info)
{
    // The cast holds because base is ErrorManager's first member and info.err points at it;
    // jumping back means libjpeg's fatal path never returns into the library.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onJpegMessage(j_common_ptr, int) {} // corrupt-data warnings: the decoder carries on, as others do

/// Only plain C objects live in here: longjmp skips destructors.
bool decodeInto(const uchar* data, size_t size, cv::Mat& into)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = onJpegMessage;
    // Execution resumes here, nonzero, after any libjpeg error from header to last scanline.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.num_components == 4) {
        jpeg_destroy_decompress(&info); // CMYK: left to the general reader
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const int rows = static_cast<int>(info.output_height);
    const int cols = static_cast<int>(info.output_width);
    // Pixels another frame still shares are never written over.
    const bool reusable = into.rows == rows && into.cols == cols && into.type() == CV_8UC3 && into.u != nullptr
                          && !ops::sharedElsewhere(into);
    if (!reusable)
        into = cv::Mat(rows, cols, CV_8UC3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = into.ptr<uchar>(static_cast<int>(info.output_scanline));
        // Each scanline is written straight into its matrix row, with no intermediate buffer.
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool isJpeg(const QByteArray& bytes)
{
    // The start-of-image marker followed by the first byte of the next marker.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

cv::Mat oriented(const cv::Mat& pixels, QImageIOHandler::Transformations t)
{
    // As Qt applies them: mirror and flip first, then the quarter turn.
    cv::Mat out = pixels;
    if (t & QImageIOHandler::TransformationMirror)
        cv::flip(out, out, 1);
    if (t & QImageIOHandler::TransformationFlip)
        cv::flip(out, out, 0);
    // Qt's Rotate270 sets all three bits: mirror and flip make a half turn, then the clockwise
    // quarter turn brings it to three quarters.
    if (t & QImageIOHandler::TransformationRotate90)
        cv::rotate(out, out, cv::ROTATE_90_CLOCKWISE);
    return out;
}

} // namespace

bool decodeJpeg(const uchar* data, size_t size, cv::Mat& into)
{
    // On any failure into is released, so callers never keep partly written pixels.
    if (!data || size < 4 || !decodeInto(data, size, into)) {
        into.release();
        return false;
    }
    return true;
}

Frame decodePicture(const QByteArray& bytes)
{
    if (isJpeg(bytes)) {
        cv::Mat pixels;
        if (decodeJpeg(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()), pixels)) {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader header(&buffer, "jpeg");
            // Only the orientation is taken from Qt here; the pixels come from libjpeg.
            const QImageIOHandler::Transformations t = header.transformation();
            return Frame(t == QImageIOHandler::TransformationNone ? pixels : oriented(pixels, t));
        }
    }
    QImageReader reader;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setAutoTransform(true);
    return Frame::fromQImage(reader.read());
}

} // namespace omr
