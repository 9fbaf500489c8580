#include "dorvika/startup/DorvikaApp.h"

#include "dorvika/exams/ExamList.h"
#include "dorvika/reading/module/ReadingModule.h"
#include "dorvika/reports/TRaporlar.h"
#include "dorvika/startup/Banner.h"

using namespace Qt::StringLiterals;

namespace dorvika {

std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir)
{
    app::MainWindowConfig config = DorvikaProgramme::sharedConfig(programDir, app::UpdateTarget::dorvika());
    config.caption = u"BREVANA QZW"_s;
    config.localVersionFile = u"dorvika.xml"_s;
    config.banner = bannerPixmap();
    config.stretchBanner = true;
    config.openExams = openExamList;
    config.openReading = app::modules::lazyEntry<void, QWidget*>(readingModule, openReadingWindowEntry);
    config.openReports = openReportMenu;
    return DorvikaProgramme::start(std::move(config), u"dorvika"_s);
}

int runDorvika(int argc, char** argv)
{
    return app::runExamProgramme(argc, argv, u"Dorvika"_s, [] { return std::shared_ptr<void>(startDorvika()); });
}

} // namespace dorvika
