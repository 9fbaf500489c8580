/*
 * Reads a PNG through Qt's PNG handler alone, with format auto-detection switched off.
 */
#include "app/common/PngFile.h"

#include <QImageReader>

namespace app {

QImage readPng(const QString& fileName)
{
    QImageReader reader(fileName, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace app
