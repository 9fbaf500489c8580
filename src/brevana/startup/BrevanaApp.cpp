/*
 * Wires Brevana into the shared exam programme: startBrevana passes the caption, banner, exam list
 * opener and the report and reading module entries to BrevanaProgramme::start, and runBrevana
 * hands runExamProgramme a factory calling it with the network module.
 */
#include "brevana/startup/BrevanaApp.h"

#include "app/common/PngFile.h"
#include "app/modules/NetworkModule.h"
#include "brevana/exams/ExamWindows.h"
#include "brevana/reading/module/ReadingModule.h"
#include "brevana/reports/module/ReportsModule.h"

using namespace Qt::StringLiterals;

namespace brevana {

std::unique_ptr<BrevanaProgramme> startBrevana(const QString& programDir)
{
    // The banner comes from a PNG resource and is not stretched; reports open through an entry
    // looked up lazily by name in reportsModule.
    return BrevanaProgramme::start(programDir, {
                                                   .instanceName = u"brevana"_s,
                                                   .update = app::UpdateTarget::brevana(),
                                                   .caption = u"BREVANA VRX"_s,
                                                   .drawBanner = [] { return app::readPng(u":/brevana/banner.png"_s); },
                                                   .stretchBanner = false,
                                                   .openExams = openExamList,
                                                   .openReports = app::modules::lazyEntry<void, QWidget*>(reportsModule, openReportMenuEntry),
                                                   .readingModule = readingModule,
                                                   .openReadingEntry = openReadingWindowEntry,
                                               });
}

int runBrevana(int argc, char** argv)
{
    // The unique_ptr becomes a shared_ptr<void>, null when startBrevana returns null.
    return app::runExamProgramme(argc, argv, u"Brevana"_s, app::modules::brevanaNetworkModule,
                                 [] { return std::shared_ptr<void>(startBrevana()); });
}

} // namespace brevana
