/*
 * Modal entry points: each builds its window on the stack, runs it with exec() and returns only
 * after the dialog closes.
 */
#include "report/ui/ReportUi.h"

#include "report/ui/DesignerWindow.h"
#include "report/ui/PreviewWindow.h"

namespace report::ui {

bool designReport(Report& report, QWidget* parent, const DesignerServices& services)
{
    DesignerWindow window(report, parent, services);
    return window.exec() == QDialog::Accepted;
}

void showPreview(const PreparedReport& prepared, QWidget* parent)
{
    PreviewWindow window(prepared, parent);
    window.exec();
}

} // namespace report::ui
