/*
 * Exports the report menu's opener as a module entry point.
 */
#include "dorvika/reports/module/ReportsModule.h"

#include "dorvika/reports/TRaporlar.h"

SUITE_MODULE_ENTRY void dorvikaOpenReportMenu(QWidget* parent)
{
    dorvika::reports::openReportMenu(parent);
}
