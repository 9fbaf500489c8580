#pragma once

#include "report/Model.h"
#include "report/PageModel.h"
#include "report/ui/DesignerWindow.h"

class QWidget;

namespace report::ui {

/// Opens the designer modally on @p report; true when the user pressed OK (the design is
/// then in @p report), false when it was cancelled (the report is unchanged).
bool designReport(Report& report, QWidget* parent, const DesignerServices& services = {});

/// Shows a prepared report in the preview, modally.
void showPreview(const PreparedReport& prepared, QWidget* parent);

} // namespace report::ui
