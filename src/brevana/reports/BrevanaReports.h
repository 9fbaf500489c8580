#pragma once

#include "app/templates/ReportModule.h"
#include "brevana/TDM.h"
#include "report/ReportKind.h"

namespace brevana::reports {

/// Brevana's report kinds: FLAG code, report component, default template name.
report::ReportKindTable reportKindTable();

/// The built-in template of a report component, read from the programme's resources. Throws core::Error when
/// the resource is missing or broken.
report::Report builtInTemplate(const QString& reportName);

/// `TRM` of Brevana over a data module: the six reports with their dataset bindings and the student lookup of
/// ROgrTS.
class TRM final : public app::templates::ProgrammeReportModule<TRM, TDM>
{
public:
    explicit TRM(TDM& dm);
};

} // namespace brevana::reports
