#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace db {

class Field;

/// A picture as a window holds it: the image, plus the file's own JPEG bytes when it was just
/// loaded from a JPEG file (cleared by any decode from a blob or any edit of the image).
struct Picture
{
    QImage image;
    QByteArray jpegBytes;

    bool isEmpty() const { return image.isNull() && jpegBytes.isEmpty(); }
};

/// Reads a JPEG blob: a null blob gives an empty picture; bytes that are no valid JPEG throw
/// core::Error (no picture is kept). The result holds the decoded image only.
Picture GetJpegImageFromBlobField(const Field& field);
/// The same for a picture that only decorates (a result's photo or grade picture): bytes that are no
/// valid JPEG give a null image, with the reason in `error` when it is asked for.
QImage pictureOrNull(const Field& field, QString* error = nullptr);

/// Writes a picture into a blob field of a dataset in Edit/Insert state: JPEG bytes byte for
/// byte, any other picture encoded as a 24-bit colour baseline JPEG of quality 90 (alpha
/// flattened on white), an empty picture as NULL. Throws core::Error in Browse state or when
/// encoding fails; the field is left unchanged then.
void StoreJpegImageToBlobField(const Picture& picture, Field& field);

/// Loads a picture file; a JPEG keeps its bytes. Throws core::Error when it cannot be read.
Picture pictureFromFile(const QString& path);

/// Encodes an image as a 24-bit colour baseline JPEG (quality 90, alpha on white).
QByteArray encodeJpeg(const QImage& image, int quality = 90);

/// Decodes blob bytes; a null image and `error` set when they are no readable JPEG.
QImage decodeJpeg(const QByteArray& bytes, QString* error);

/// True when the bytes start as a JPEG file does (FF D8 FF).
bool looksLikeJpeg(const QByteArray& bytes);

} // namespace db
