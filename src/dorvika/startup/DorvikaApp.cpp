/*
 * Builds the exam programme from the generic programme template. startDorvika hands the shared
 * start routine a set of named options: the instance name, update target and caption, a banner
 * read back from the embedded PNG resource, and the entries that open the exam list, the report
 * menu and the reading window. runDorvika gives the shared run routine the network module and a
 * factory that calls startDorvika.
 */
#include "dorvika/startup/DorvikaApp.h"

#include "app/common/PngFile.h"
#include "app/modules/NetworkModule.h"
#include "dorvika/exams/ExamList.h"
#include "dorvika/reading/module/ReadingModule.h"
#include "dorvika/reports/module/ReportsModule.h"

using namespace Qt::StringLiterals;

namespace dorvika {

std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir)
{
    return DorvikaProgramme::start(programDir, {
                                                   .instanceName = u"dorvika"_s,
                                                   .update = app::UpdateTarget::dorvika(),
                                                   .caption = u"BREVANA QZW"_s,
                                                   .drawBanner = [] { return app::readPng(u":/dorvika/banner.png"_s); },
                                                   .stretchBanner = true,
                                                   .openExams = openExamList,
                                                   .openReports = app::modules::lazyEntry<void, QWidget*>(reportsModule, openReportMenuEntry),
                                                   .readingModule = readingModule,
                                                   .openReadingEntry = openReadingWindowEntry,
                                               });
}

int runDorvika(int argc, char** argv)
{
    // The factory turns the unique_ptr into a shared_ptr<void>, so the runner keeps the programme
    // alive without knowing its type. A null start, when another copy already runs, becomes an
    // empty pointer.
    return app::runExamProgramme(argc, argv, u"Dorvika"_s, app::modules::dorvikaNetworkModule,
                                 [] { return std::shared_ptr<void>(startDorvika()); });
}

} // namespace dorvika
