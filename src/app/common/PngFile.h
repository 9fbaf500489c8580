#pragma once

#include <QImage>
#include <QString>

namespace app {

/// The PNG picture in `fileName` (a file or a resource, ":/..."), read by Qt's own PNG reader alone. A reader
/// told neither the format nor to trust the name first asks every image-format plugin whether the file is
/// theirs, loading each with its libraries (Qt Svg, libjpeg...). Null when the file is missing or no PNG.
/// Safe on any thread.
QImage readPng(const QString& fileName);

} // namespace app
