#pragma once

#include "app/modules/FeatureModule.h"

namespace brevana {

/// The report menu with the report module, the templates' script engine, the preview and printing and the
/// exports, loaded when it first opens.
inline constexpr app::modules::FeatureModule reportsModule{"brevana_reports_module", "Raporlar"};
/// `void(QWidget* parent)`: opens the report menu modally over `parent` (reports::openReportMenu).
inline constexpr char openReportMenuEntry[] = "brevanaOpenReportMenu";

} // namespace brevana
