#pragma once

#include <QPixmap>

namespace brevana {

/// The programme's banner for the top of the tool bar, drawn at the given size.
QPixmap bannerPixmap(const QSize& size = QSize(227, 125));

} // namespace brevana
