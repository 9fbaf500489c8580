/*
 * Exported entry, named by openReadingWindowEntry, that opens the reading window: it sets reading
 * to one core, then hands execWhenOpen the five tables the window uses, the program directory for
 * sounds and editCurrentExam for a missing key.
 */
#include "brevana/reading/module/ReadingModule.h"

#include "app/common/TablesOpenGuard.h"
#include "brevana/TDM.h"
#include "brevana/exams/ExamWindows.h"
#include "brevana/reading/SnvOku.h"
#include "core/ProgramInfo.h"
#include "omr/ReadingThreads.h"

using namespace Qt::StringLiterals;

SUITE_MODULE_ENTRY void brevanaOpenReadingWindow(QWidget* parent)
{
    omr::readOnOneCore();
    app::execWhenOpen<brevana::TSnvOku>(parent, brevana::TDM::instance(),
                                        {u"TSnvTanim"_s, u"TDers"_s, u"TSnvSonuc"_s, u"Togrenci"_s, u"TAyar"_s},
                                        core::programDir(), brevana::editCurrentExam);
}
