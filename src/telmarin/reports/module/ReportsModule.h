#pragma once

#include "app/modules/FeatureModule.h"

namespace telmarin {

/// The report menu with the report module, the templates' script engine, the preview and printing and the
/// exports, loaded when it first opens.
inline constexpr app::modules::FeatureModule reportsModule{"telmarin_reports_module", "Raporlar"};
/// `QWidget*(TDm& dm)`: a new report menu over the data module, not shown, owned by the caller.
inline constexpr char makeReportsWindowEntry[] = "telmarinMakeReportsWindow";

} // namespace telmarin
