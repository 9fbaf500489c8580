#pragma once

#include "app/modules/FeatureModule.h"

namespace dorvika {

/// The reading window with the camera, the image operations and its sounds, loaded when it first opens.
inline constexpr app::modules::FeatureModule readingModule{"dorvika_reading_module", "Optik okuma"};
/// `void(QWidget* parent)`: opens the reading window modally over `parent` (openReadingWindow).
inline constexpr char openReadingWindowEntry[] = "dorvikaOpenReadingWindow";

} // namespace dorvika
