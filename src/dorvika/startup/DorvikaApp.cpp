#include "dorvika/startup/DorvikaApp.h"

#include "dorvika/exams/ExamList.h"
#include "dorvika/reading/module/ReadingModule.h"
#include "dorvika/reports/TRaporlar.h"
#include "dorvika/startup/Banner.h"

using namespace Qt::StringLiterals;

namespace dorvika {

std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir)
{
    return DorvikaProgramme::start(programDir, {
                                                   .instanceName = u"dorvika"_s,
                                                   .update = app::UpdateTarget::dorvika(),
                                                   .caption = u"BREVANA QZW"_s,
                                                   .banner = bannerPixmap(),
                                                   .stretchBanner = true,
                                                   .openExams = openExamList,
                                                   .openReports = openReportMenu,
                                                   .readingModule = readingModule,
                                                   .openReadingEntry = openReadingWindowEntry,
                                               });
}

int runDorvika(int argc, char** argv)
{
    return app::runExamProgramme(argc, argv, u"Dorvika"_s,
                                 [] { return std::shared_ptr<void>(startDorvika()); });
}

} // namespace dorvika
