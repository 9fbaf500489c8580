#include "telmarin/startup/TelmarinApp.h"

#include "app/mainwindow/ProgramFolderProbe.h"
#include "app/mainwindow/Startup.h"
#include "core/FormatSettings.h"
#include "core/ProgramInfo.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/startup/TelmarinWindows.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace telmarin {

int runTelmarin(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Telmarin"_s);
    QApplication::setApplicationDisplayName(u"TELMARIN BREVANA"_s);
    // The reading window is a top-level window of its own: the programme ends with the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    app::installTurkishTranslations(application);

    core::setProgramDir(QCoreApplication::applicationDirPath());
    core::applyProcessFormats();
    MainFrm main;
    if (!app::ProgramFolderProbe::unwritablePath(core::programDir()).isEmpty())
        platform::MessageBox::warning(&main, AdministratorMessage);

    TDm dm;
    dm.DataModuleCreate(core::programDir(),
                        [&main](const QString& message) { platform::MessageBox::critical(&main, message); });
    wireMainWindow(main, dm);
    main.show();
    // The start-up checks run once, not at every show (the window can be minimised and restored).
    QTimer::singleShot(0, &main, [&main] { runStartupChecks(&main); });
    return QApplication::exec();
}

} // namespace telmarin
