#include "telmarin/startup/TelmarinApp.h"

#include "app/mainwindow/ProgramFolderProbe.h"
#include "app/mainwindow/SingleInstance.h"
#include "app/mainwindow/Startup.h"
#include "app/mainwindow/probe/StartupProbe.h"
#include "app/mainwindow/StartupWarmup.h"
#include "app/mainwindow/ToolGlyph.h"
#include "app/modules/NetworkModule.h"
#include "core/FormatSettings.h"
#include "core/ProgramInfo.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/mainwindow/PaintedTexts.h"
#include "telmarin/startup/CatalogueServer.h"
#include "telmarin/startup/TelmarinWindows.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace telmarin {

std::unique_ptr<app::SingleInstance> claimDataFolder(const QString& programDir)
{
    auto instance = std::make_unique<app::SingleInstance>(TDm::dataDir(programDir), u"telmarin"_s);
    if (instance->isFirst())
        return instance;
    platform::MessageBox::information(nullptr, AlreadyRunningMessage);
    return nullptr;
}

void comeForwardOnSecondStart(app::SingleInstance& instance, QWidget& main)
{
    instance.setActivationHandler([&main] {
        if (main.isMinimized())
            main.showNormal();
        main.raise();
        main.activateWindow();
    });
}

int runTelmarin(int argc, char** argv)
{
    app::StartupWarmup warmup;
    QApplication application(argc, argv);
    warmup.applicationReady();
    app::readToolGlyphsAhead();
    readPaintedTextsAhead();
    const auto beforeTheApplicationEnds = qScopeGuard([] { app::StartupWarmup::finish(); });
    app::prepareApplication(application, u"Telmarin"_s);
    app::modules::useNetworkModule(app::modules::telmarinNetworkModule);
    useCatalogueServerModule();
    // The reading window is a top-level window of its own: the programme ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);

    core::setProgramDir(QCoreApplication::applicationDirPath());
    core::applyProcessFormats();
    // Two copies on one Data folder would make each other's saves fail.
    const std::unique_ptr<app::SingleInstance> instance = claimDataFolder(core::programDir());
    if (!instance)
        return 0;
    MainFrm main;
    comeForwardOnSecondStart(*instance, main);
    if (!app::ProgramFolderProbe::unwritablePath(core::programDir()).isEmpty())
        platform::MessageBox::warning(&main, AdministratorMessage);

    TDm dm;
    dm.DataModuleCreate(core::programDir(),
                        [&main](const QString& message) { platform::MessageBox::critical(&main, message); });
    wireMainWindow(main, dm);
    main.ensurePolished(); // the style sheets apply while the fonts are still being read
    app::StartupWarmup::finish(); // the fonts are read: the layout reads nothing twice
    if (app::startupProbeRequested())
        app::armStartupProbe(main);
    main.show();
    // The start-up checks run once, not at every show (the window can be minimised and restored).
    QTimer::singleShot(0, &main, [&main] {
        if (app::startupProbeRequested())
            app::reportStartupAndQuit();
        else
            runStartupChecks(&main);
    });
    return QApplication::exec();
}

} // namespace telmarin
