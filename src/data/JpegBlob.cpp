/*
 * Moves pictures between image files, QImage and JPEG bytes in blob fields. Reading checks the FF
 * D8 FF signature before decoding with Qt's jpeg reader. Writing keeps a picture's own JPEG bytes
 * when it has them, and otherwise re-encodes through toRgb888 and encodeJpeg. Only pictureFromFile
 * fills jpegBytes, which lets an unchanged JPEG file be stored byte for byte. Errors surface as
 * core::Error, except in decodeJpeg and pictureOrNull, which report through an error string.
 */
#include "data/JpegBlob.h"

#include "core/Error.h"
#include "data/Dataset.h"
#include "data/Field.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace db {

bool looksLikeJpeg(const QByteArray& bytes)
{
    // Only the signature is checked; truncated or corrupt data still passes here and fails later
    // in the reader.
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

QImage decodeJpeg(const QByteArray& bytes, QString* error)
{
    // error is written without a null check, so callers must pass a valid pointer.
    if (!looksLikeJpeg(bytes)) {
        *error = u"veri bir JPEG resmi değil"_s;
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Orientation metadata is not applied: the image keeps its stored pixel layout.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

namespace {

// Alpha is flattened on white, everything ends as three 8-bit channels.
QImage toRgb888(const QImage& image)
{
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        QImage out(argb.size(), QImage::Format_RGB888);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = src[x];
                const int a = qAlpha(p);
                // Blends over white with rounding: a=255 keeps c, a=0 gives 255. For
                // half-transparent black (a=128, c=0), (0 + 255·127 + 127) / 255 = 127.
                const auto blend = [a](int c) { return uchar((c * a + 255 * (255 - a) + 127) / 255); };
                dst[3 * x] = blend(qRed(p));
                dst[3 * x + 1] = blend(qGreen(p));
                dst[3 * x + 2] = blend(qBlue(p));
            }
        }
        // The pixel-by-pixel copy does not carry resolution, so it is set here so the JPEG keeps
        // the source's DPI.
        out.setDotsPerMeterX(image.dotsPerMeterX());
        out.setDotsPerMeterY(image.dotsPerMeterY());
        return out;
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    const QImage rgb = toRgb888(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // Baseline, non-progressive, non-optimized output.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(rgb))
        throw core::Error(u"Resim JPEG olarak kaydedilemedi: "_s + writer.errorString());
    return bytes;
}

Picture GetJpegImageFromBlobField(const Field& field)
{
    // A NULL field is an empty picture, not an error.
    if (field.isNull())
        return {};
    QString error;
    QImage image = decodeJpeg(field.asBlob(), &error);
    if (image.isNull())
        throw core::Error(u"“"_s + field.name() + u"” alanındaki resim okunamadı: "_s + error + u'.');
    // jpegBytes stays empty, so storing this picture back re-encodes it.
    return Picture{std::move(image), {}};
}

QImage pictureOrNull(const Field& field, QString* error)
{
    try {
        // Only core::Error is caught. A NULL field returns a null image and leaves error
        // untouched.
        return GetJpegImageFromBlobField(field).image;
    } catch (const core::Error& e) {
        if (error)
            *error = e.message();
        return {};
    }
}

void StoreJpegImageToBlobField(const Picture& picture, Field& field)
{
    if (!field.dataset().isEditing())
        throw core::Error(u"“"_s + field.name() +
                          u"” alanına resim yazılamaz: kayıt düzenleme ya da ekleme durumunda değil."_s);
    // The bytes are complete before the field is touched, so a failure leaves it as it was.
    QByteArray bytes;
    // Stored bytes: the own bytes when they carry the JPEG signature, else the image encoded at
    // quality 90; with neither, bytes stays empty and setBlob stores NULL.
    if (!picture.jpegBytes.isEmpty() && looksLikeJpeg(picture.jpegBytes))
        bytes = picture.jpegBytes;
    else if (!picture.image.isNull())
        bytes = encodeJpeg(picture.image, 90);
    field.setBlob(bytes);
}

Picture pictureFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(u"“"_s + QFileInfo(path).fileName() + u"” dosyası açılamadı: "_s +
                          file.errorString());
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // The format is detected from the data before read() consumes it.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        throw core::Error(u"“"_s + QFileInfo(path).fileName() + u"” dosyası resim olarak okunamadı: "_s +
                          reader.errorString());
    Picture p;
    p.image = std::move(image);
    // Only JPEG files keep their bytes; a PNG or any other format is encoded when it is stored.
    if (format == "jpeg" || format == "jpg")
        p.jpegBytes = bytes;
    return p;
}

} // namespace db
