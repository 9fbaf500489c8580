/*
 * Module entry that limits sheet reading to one core and returns a new, unshown reading window
 * with no parent.
 */
#include "telmarin/reading/module/ReadingModule.h"

#include "omr/ReadingThreads.h"
#include "telmarin/reading/OkuFrm.h"

SUITE_MODULE_ENTRY QWidget* telmarinMakeReadingWindow(telmarin::TDm& dm)
{
    omr::readOnOneCore();
    return new telmarin::OkuFrm(dm);
}
