#include "dorvika/startup/DorvikaApp.h"

#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/SingleInstance.h"
#include "app/mainwindow/Startup.h"
#include "app/settings/SettingsDialog.h"
#include "app/students/StudentList.h"
#include "app/updater/AppUpdate.h"
#include "core/ProgramInfo.h"
#include "data/JpegBlob.h"
#include "dorvika/startup/Banner.h"
#include "dorvika/TDM.h"
#include "dorvika/exams/ExamList.h"
#include "dorvika/reading/SnvOku.h"
#include "dorvika/reports/DorvikaReports.h"
#include "dorvika/reports/TRaporlar.h"
#include "omr/ReadingThreads.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace dorvika {

namespace {

QImage loadLogo()
{
    TDM* dm = TDM::instance();
    if (!dm || !dm->TAyar.isOpen() || dm->TAyar.isEmpty())
        return {};
    return db::GetJpegImageFromBlobField(dm->TAyar.field(u"logo"_s)).image;
}

app::MainWindowConfig mainWindowConfig(const QString& programDir)
{
    app::MainWindowConfig config;
    config.caption = u"BREVANA QZW"_s;
    config.programDir = programDir;
    config.localVersionFile = u"dorvika.xml"_s;
    config.banner = bannerPixmap();
    config.stretchBanner = true;
    config.loadLogo = loadLogo;
    config.appUpdate = [](QWidget* parent, int installedVersion) {
        app::runUpdateCheck(parent, app::UpdateTarget::dorvika(), installedVersion);
    };
    config.openExams = [](QWidget* parent) { openExamList(parent); };
    config.openReading = [](QWidget* parent) { openReadingWindow(parent); };
    config.openReports = [](QWidget* parent) { openReportMenu(parent); };
    config.openStudents = [](QWidget* parent) { app::openStudentList(parent, *TDM::instance()); };
    config.openSettings = [](QWidget* parent) { app::openSettings(parent, *TDM::instance()); };
    return config;
}

} // namespace

DorvikaProgramme::DorvikaProgramme() = default;
DorvikaProgramme::~DorvikaProgramme() = default;

std::unique_ptr<DorvikaProgramme> startDorvika(const QString& programDir)
{
    auto programme = std::make_unique<DorvikaProgramme>();
    programme->m_main = std::make_unique<app::TMain>(mainWindowConfig(programDir));
    app::TMain& main = *programme->m_main;
    if (!main.isStarting())
        return programme; // the check has queued the end; the loop runs only to close the window
    // A second start on the same Data folder brings this copy to the front and ends.
    programme->m_instance =
        std::make_unique<app::SingleInstance>(QDir(core::programDir()).filePath(u"Data"_s), u"dorvika"_s);
    if (!programme->m_instance->isFirst())
        return nullptr;
    programme->m_instance->bringToFrontOnRestart(&main);
    programme->m_dm = std::make_unique<TDM>();
    programme->m_dm->DataModuleCreate(core::programDir(), [&main](const QString& message) {
        platform::MessageBox::critical(&main, message);
    });
    programme->m_rm = std::make_unique<reports::TRM>(*programme->m_dm);
    main.show();
    return programme;
}

int runDorvika(int argc, char** argv)
{
    QApplication application(argc, argv);
    // No display name: the platform would add it to every window caption.
    QApplication::setApplicationName(u"Dorvika"_s);
    app::installTurkishTranslations(application);
    omr::readOnOneCore(); // as the reading benchmarks measure the cycle

    const std::unique_ptr<DorvikaProgramme> programme = startDorvika();
    if (!programme)
        return 0;
    return QApplication::exec();
}

} // namespace dorvika
