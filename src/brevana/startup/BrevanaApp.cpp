#include "brevana/startup/BrevanaApp.h"

#include "app/common/TablesOpenGuard.h"
#include "brevana/exams/ExamWindows.h"
#include "brevana/reading/SnvOku.h"
#include "brevana/reports/TRaporlar.h"
#include "brevana/startup/Banner.h"
#include "omr/ReadingThreads.h"

using namespace Qt::StringLiterals;

namespace brevana {

namespace {

void openReadingWindow(QWidget* parent)
{
    app::execWhenOpen<TSnvOku>(parent, TDM::instance(),
                               {u"TSnvTanim"_s, u"TDers"_s, u"TSnvSonuc"_s, u"Togrenci"_s, u"TAyar"_s},
                               core::programDir(), editCurrentExam);
}

} // namespace

std::unique_ptr<BrevanaProgramme> startBrevana(const QString& programDir)
{
    app::MainWindowConfig config = BrevanaProgramme::sharedConfig(programDir, app::UpdateTarget::brevana());
    config.caption = u"BREVANA VRX"_s;
    config.localVersionFile = u"brevanavrx.xml"_s;
    config.banner = bannerPixmap();
    config.stretchBanner = false;
    config.openExams = openExamList;
    config.openReading = openReadingWindow;
    config.openReports = openReportMenu;
    return BrevanaProgramme::start(std::move(config), u"brevana"_s);
}

int runBrevana(int argc, char** argv)
{
    // The reading cycle runs on one core, as the reading benchmarks measure it.
    return app::runExamProgramme(argc, argv, u"Brevana"_s, omr::readOnOneCore,
                                 [] { return std::shared_ptr<void>(startBrevana()); });
}

} // namespace brevana
