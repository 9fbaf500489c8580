#include "brevana/startup/BrevanaApp.h"

#include "brevana/exams/ExamWindows.h"
#include "brevana/reading/module/ReadingModule.h"
#include "brevana/reports/TRaporlar.h"
#include "brevana/startup/Banner.h"

using namespace Qt::StringLiterals;

namespace brevana {

std::unique_ptr<BrevanaProgramme> startBrevana(const QString& programDir)
{
    app::MainWindowConfig config = BrevanaProgramme::sharedConfig(programDir, app::UpdateTarget::brevana());
    config.caption = u"BREVANA VRX"_s;
    config.localVersionFile = u"brevanavrx.xml"_s;
    config.banner = bannerPixmap();
    config.stretchBanner = false;
    config.openExams = openExamList;
    config.openReading = app::modules::lazyEntry<void, QWidget*>(readingModule, openReadingWindowEntry);
    config.openReports = openReportMenu;
    return BrevanaProgramme::start(std::move(config), u"brevana"_s);
}

int runBrevana(int argc, char** argv)
{
    return app::runExamProgramme(argc, argv, u"Brevana"_s, [] { return std::shared_ptr<void>(startBrevana()); });
}

} // namespace brevana
