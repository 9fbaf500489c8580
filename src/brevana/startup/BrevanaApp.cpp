#include "brevana/startup/BrevanaApp.h"

#include "app/common/TablesOpenGuard.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/SingleInstance.h"
#include "app/mainwindow/Startup.h"
#include "app/settings/SettingsDialog.h"
#include "app/students/StudentList.h"
#include "app/updater/AppUpdate.h"
#include "brevana/TDM.h"
#include "brevana/exams/ExamWindows.h"
#include "brevana/reading/SnvOku.h"
#include "brevana/reports/BrevanaReports.h"
#include "brevana/reports/TRaporlar.h"
#include "brevana/startup/Banner.h"
#include "core/ProgramInfo.h"
#include "data/JpegBlob.h"
#include "omr/ReadingThreads.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace brevana {

namespace {

QImage loadLogo()
{
    TDM* dm = TDM::instance();
    if (!dm || !dm->TAyar.isOpen() || dm->TAyar.isEmpty())
        return {};
    return db::GetJpegImageFromBlobField(dm->TAyar.field(u"logo"_s)).image;
}

void openReadingWindow(QWidget* parent)
{
    app::execWhenOpen<TSnvOku>(parent, TDM::instance(),
                               {u"TSnvTanim"_s, u"TDers"_s, u"TSnvSonuc"_s, u"Togrenci"_s, u"TAyar"_s},
                               core::programDir(), editCurrentExam);
}

app::MainWindowConfig mainWindowConfig()
{
    app::MainWindowConfig config;
    config.caption = u"BREVANA VRX"_s;
    config.localVersionFile = u"brevanavrx.xml"_s;
    config.banner = bannerPixmap();
    config.stretchBanner = false;
    config.loadLogo = loadLogo;
    config.appUpdate = [](QWidget* parent, int installedVersion) {
        app::runUpdateCheck(parent, app::UpdateTarget::brevana(), installedVersion);
    };
    config.openExams = [](QWidget* parent) { openExamList(parent); };
    config.openReading = [](QWidget* parent) { openReadingWindow(parent); };
    config.openReports = [](QWidget* parent) { openReportMenu(parent); };
    config.openStudents = [](QWidget* parent) { app::openStudentList(parent, *TDM::instance()); };
    config.openSettings = [](QWidget* parent) { app::openSettings(parent, *TDM::instance()); };
    return config;
}

} // namespace

int runBrevana(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Brevana"_s);
    app::installTurkishTranslations(application);
    omr::readOnOneCore(); // as the reading benchmarks measure the cycle

    app::TMain main(mainWindowConfig());
    TDM dm;
    if (main.isStarting()) {
        // A second start on the same Data folder brings this copy to the front and ends.
        app::SingleInstance instance(QDir(core::programDir()).filePath(u"Data"_s), u"brevana"_s);
        if (!instance.isFirst())
            return 0;
        instance.bringToFrontOnRestart(&main);
        dm.DataModuleCreate(core::programDir(),
                            [&main](const QString& message) { platform::MessageBox::critical(&main, message); });
        // The report module's datasets bind to the data module's components by name.
        reports::TRM rm(dm);
        main.show();
        return QApplication::exec();
    }
    return QApplication::exec();
}

} // namespace brevana
