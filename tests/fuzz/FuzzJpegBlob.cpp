// The JPEG blob reader on any bytes: a picture or an error, within the image size limit.
#include "FuzzSupport.h"

#include "data/JpegBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const QImage image = db::decodeJpeg(fuzz::bytes(data, size), &error);
    if (image.isNull() && error.isEmpty())
        fuzz::broken("no picture and no error");
    return 0;
}
