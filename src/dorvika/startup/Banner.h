#pragma once

#include <QImage>

namespace dorvika {

/// The programme's banner for the top of the tool bar, drawn at the given size (opaque, as a pixmap is). Painted
/// at build time into the programme's resource ":/dorvika/banner.png" (suite_banner), which the start reads.
QImage bannerImage(const QSize& size = QSize(227, 125));

} // namespace dorvika
