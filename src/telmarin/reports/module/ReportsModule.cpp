/*
 * Exports the entry that builds a new report menu over a data module, with its shared report
 * module.
 */
#include "telmarin/reports/module/ReportsModule.h"

#include "telmarin/TDm.h"
#include "telmarin/reports/TelmarinReports.h"
#include "telmarin/reports/ui/TRaporlarFrm.h"

SUITE_MODULE_ENTRY QWidget* telmarinMakeReportsWindow(telmarin::TDm& dm)
{
    return new telmarin::TRaporlarFrm(dm, telmarin::TRM::of(dm));
}
