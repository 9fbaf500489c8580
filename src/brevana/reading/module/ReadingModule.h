#pragma once

#include "app/modules/FeatureModule.h"

namespace brevana {

/// The reading window with the camera, the image operations and its sounds, loaded when it first opens.
inline constexpr app::modules::FeatureModule readingModule{"brevana_reading_module", "Optik okuma"};
/// `void(QWidget* parent)`: opens the reading window modally over `parent`.
inline constexpr char openReadingWindowEntry[] = "brevanaOpenReadingWindow";

} // namespace brevana
