#include "app/common/PngFile.h"

#include <QImageReader>

namespace app {

QImage readPng(const QString& fileName)
{
    QImageReader reader(fileName, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void PngAhead::start()
{
    if (!m_taken && !m_reading.valid())
        m_reading = std::async(std::launch::async, readPng, m_fileName);
}

const QImage& PngAhead::image()
{
    if (!m_taken) {
        m_image = m_reading.valid() ? m_reading.get() : readPng(m_fileName);
        m_taken = true;
    }
    return m_image;
}

} // namespace app
