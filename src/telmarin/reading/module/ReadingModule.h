#pragma once

#include "app/modules/FeatureModule.h"

namespace telmarin {

/// The reading window with the camera, the image operations and its sounds, loaded when it first opens.
inline constexpr app::modules::FeatureModule readingModule{"telmarin_reading_module", "Optik okuma"};
/// `QWidget*(TDm& dm)`: a new reading window over the data module, not shown, owned by the caller.
inline constexpr char makeReadingWindowEntry[] = "telmarinMakeReadingWindow";

} // namespace telmarin
