#pragma once

#include <QImage>
#include <QString>

#include <future>

namespace app {

/// The PNG picture in `fileName` (a file or a resource, ":/..."), read by Qt's own PNG reader alone. A reader
/// told neither the format nor to trust the name first asks every image-format plugin whether the file is
/// theirs, loading each with its libraries (Qt Svg, libjpeg...). Null when the file is missing or no PNG.
/// Safe on any thread.
QImage readPng(const QString& fileName);

/// A PNG picture the start shows, read on a thread of its own from the moment `start` is called, so that the
/// first paint finds it read (unpacking its pixels takes a few hundred thousand instructions). Main thread only.
class PngAhead final
{
public:
    explicit PngAhead(QString fileName) : m_fileName(std::move(fileName)) {}

    /// Starts the read; nothing when it has started or the picture has been taken.
    void start();
    /// The picture (null when it cannot be read): the read started, waited for, or a read here and now. Read
    /// once; later calls give the same.
    const QImage& image();

private:
    QString m_fileName;
    std::future<QImage> m_reading;
    QImage m_image;
    bool m_taken = false;
};

} // namespace app
