#pragma once

#include <QImage>

namespace brevana {

/// The programme's banner for the top of the tool bar, drawn at the given size (opaque, as a pixmap is);
/// safe to call on any thread once the application exists.
QImage bannerImage(const QSize& size = QSize(227, 125));

} // namespace brevana
