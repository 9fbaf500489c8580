/*
 * Exported entry that limits reading to one core, then opens the reading window.
 */
#include "dorvika/reading/module/ReadingModule.h"

#include "dorvika/reading/SnvOku.h"
#include "omr/ReadingThreads.h"

SUITE_MODULE_ENTRY void dorvikaOpenReadingWindow(QWidget* parent)
{
    omr::readOnOneCore();
    dorvika::openReadingWindow(parent);
}
