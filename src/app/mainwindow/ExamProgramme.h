#pragma once

#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/SingleInstance.h"
#include "app/mainwindow/StartupWarmup.h"
#include "app/mainwindow/probe/StartupProbe.h"
#include "app/modules/FeatureModule.h"
#include "app/settings/SettingsDialog.h"
#include "app/updater/AppUpdate.h"
#include "app/students/StudentList.h"
#include "core/ProgramInfo.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>
#include <future>
#include <memory>

class QApplication;

namespace db {
class DataModule;
}

namespace app {

/// The institution logo of the data module's settings row `TAyar`; null without a data module, with the
/// table closed or empty. Throws core::Error when the stored bytes are no picture.
QImage settingsLogo(const db::DataModule* dm);

/// What sets one exam programme apart at its start.
struct ExamProgrammeSetup
{
    QString instanceName; ///< tells the programmes apart that share a Data folder
    UpdateTarget update;  ///< its local file is also the installed version's file
    QString caption;
    /// Gives the banner (the programmes read a picture built into them); run on the start-up's warm-up thread
    /// while the database opens.
    std::function<QImage()> drawBanner;
    bool stretchBanner = true;
    std::function<void(QWidget* parent)> openExams, openReports;
    modules::FeatureModule readingModule{};
    const char* openReadingEntry = nullptr; ///< `void(QWidget* parent)` in the reading module
};

/// Everything a running exam programme holds, created in the order the parts need each other: the main
/// window (its creation sets the programme folder and checks that it can be written), the data module `DM`
/// (it opens the database below that folder). Destroyed in the opposite order. The report module `RM` (its
/// datasets bind to the data module's components by name) is made on first use and ends with the data module.
template <class DM, class RM>
class ExamProgramme final
{
public:
    ExamProgramme(const ExamProgramme&) = delete;
    ExamProgramme& operator=(const ExamProgramme&) = delete;

    TMain& mainWindow() const { return *m_main; }
    /// Null when the start-up check failed and the programme is ending.
    DM* dataModule() const { return m_dm.get(); }
    /// Created on first use (the report windows are a module of their own, so the start holds none of the
    /// report code).
    RM* reportModule() const { return m_dm ? RM::instance() : nullptr; }

    /// The main window settings both exam programmes share: the programme folder (empty: the executable's),
    /// the update check for the programme's target, the logo, the student list and the settings.
    static MainWindowConfig sharedConfig(const QString& programDir, const UpdateTarget& update)
    {
        MainWindowConfig config;
        config.programDir = programDir;
        config.appUpdate = [update](QWidget* parent, int installedVersion) {
            runUpdateCheck(parent, update, installedVersion);
        };
        config.loadLogo = [] { return settingsLogo(DM::instance()); };
        config.openStudents = [](QWidget* parent) {
            if (DM* dm = DM::instance())
                openStudentList(parent, *dm);
        };
        config.openSettings = [](QWidget* parent) {
            if (DM* dm = DM::instance())
                openSettings(parent, *dm);
        };
        return config;
    }

    /// Builds the programme of `setup` in an application that exists and shows its main window; the message
    /// loop is the caller's. `programDir` is the executable's folder unless given. Null when another copy
    /// already runs on the same Data folder (it was brought to the front).
    static std::unique_ptr<ExamProgramme> start(const QString& programDir, const ExamProgrammeSetup& setup)
    {
        MainWindowConfig config = sharedConfig(programDir, setup.update);
        config.caption = setup.caption;
        config.localVersionFile = setup.update.localFileName;
        config.stretchBanner = setup.stretchBanner;
        config.openExams = setup.openExams;
        config.openReading = modules::lazyEntry<void, QWidget*>(setup.readingModule, setup.openReadingEntry);
        config.openReports = setup.openReports;
        std::future<QImage> banner;
        if (setup.drawBanner)
            banner = StartupWarmup::draw(setup.drawBanner);
        return start(std::move(config), setup.instanceName, std::move(banner));
    }

private:
    ExamProgramme() = default;

    static std::unique_ptr<ExamProgramme> start(MainWindowConfig config, const QString& instanceName,
                                                std::future<QImage> banner)
    {
        std::unique_ptr<ExamProgramme> programme(new ExamProgramme);
        programme->m_main = std::make_unique<TMain>(std::move(config));
        TMain& main = *programme->m_main;
        const auto showBanner = [&] {
            if (banner.valid())
                main.setBanner(QPixmap::fromImage(banner.get()));
        };
        if (!main.isStarting()) {
            showBanner();
            return programme; // the check has queued the end; the loop runs only to close the window
        }
        // A second start on the same Data folder brings this copy to the front and ends.
        programme->m_instance =
            std::make_unique<SingleInstance>(QDir(core::programDir()).filePath(QStringLiteral("Data")), instanceName);
        if (!programme->m_instance->isFirst())
            return nullptr;
        programme->m_instance->bringToFrontOnRestart(&main);
        programme->m_dm = std::make_unique<DM>();
        programme->m_dm->DataModuleCreate(core::programDir(), [&main](const QString& message) {
            platform::MessageBox::critical(&main, message);
        });
        StartupWarmup::waitForFonts(); // read: the layout reads nothing twice
        if (startupProbeRequested())
            armStartupProbe(main);
        main.show();
        showBanner(); // drawn meanwhile on the warm-up thread; the first paint comes from the loop
        return programme;
    }

    std::unique_ptr<TMain> m_main;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<DM> m_dm;
};

/// The main block of an exam programme: the application named `applicationName` with Qt's Turkish texts,
/// its transfers from `networkModule`, `start` (the running programme, kept until the loop ends; null: end at
/// once), the message loop.
int runExamProgramme(int argc, char** argv, const QString& applicationName, const modules::FeatureModule& networkModule,
                     const std::function<std::shared_ptr<void>()>& start);

} // namespace app
