/*
 * Exports the report menu opener under the module's entry name.
 */
#include "brevana/reports/module/ReportsModule.h"

#include "brevana/reports/TRaporlar.h"

SUITE_MODULE_ENTRY void brevanaOpenReportMenu(QWidget* parent)
{
    brevana::reports::openReportMenu(parent);
}
