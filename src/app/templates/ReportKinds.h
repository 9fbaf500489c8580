#pragma once

#include "report/ReportKind.h"

namespace app::templates {

/// The report kinds of each programme: FLAG code, report component of its report module and
/// the name under which the built-in template is stored on first use.
report::ReportKindTable dorvikaReportKinds();
report::ReportKindTable brevanaReportKinds();
/// `TUSoru` has no button and no default name; only the list and the editor reach it.
report::ReportKindTable telmarinReportKinds();

} // namespace app::templates
