/*
 * Runs the start-up update check. It reads the installed version from a local version file in the
 * program folder and builds the address of the remote copy from a server base in a one-line
 * setting file. Both, with the programme's own version, go to the update window, which is shown
 * only when it announces something newer. checkForUpdates chains the read and the check, and its
 * result tells the caller whether further start-up checks may run.
 */
#include "app/updater/AppUpdate.h"

#include "core/ProgramInfo.h"
#include "core/VersionFile.h"
#include "platform/MessageBox.h"
#include "platform/WindowPlacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace app {

namespace {

QString programDirOf(const UpdateEnvironment& environment)
{
    // Without an explicit executable path, core's program folder is used, or Qt's application
    // folder when that is empty.
    if (environment.executablePath.isEmpty())
        return core::programDir().isEmpty() ? QCoreApplication::applicationDirPath() : core::programDir();
    return QFileInfo(environment.executablePath).absolutePath();
}

} // namespace

UpdateTarget UpdateTarget::dorvika()
{
    return {u"dorvika.xml"_s, u"/update/dorvika.xml"_s};
}
UpdateTarget UpdateTarget::brevana()
{
    return {u"brevanavrx.xml"_s, u"/update/brevanavrx.xml"_s};
}
UpdateTarget UpdateTarget::telmarin()
{
    return {u"telmarin.xml"_s, u"/telmarin/telmarin.xml"_s};
}
UpdateTarget UpdateTarget::telmarinCampaign()
{
    return {u"kampanya.xml"_s, u"/telmarin/kampanya.xml"_s};
}

QString updateServer(const QString& programDir)
{
    QFile file(QDir(programDir).filePath(UpdateServerFileName));
    QString server;
    if (file.open(QIODevice::ReadOnly)) {
        // The first non-blank trimmed line wins; blank lines before it are skipped.
        const QStringList lines = core::decodeText(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            server = line.trimmed();
            if (!server.isEmpty())
                break;
        }
    }
    // A missing, unreadable or all-blank file falls back to the default address.
    if (server.isEmpty())
        server = DefaultUpdateServer;
    while (server.endsWith(u'/'))
        server.chop(1);
    return server;
}

int installedVersion(const QString& programDir, const UpdateTarget& target)
{
    return core::readInstalledVersion(programDir, target.localFileName);
}

bool runUpdateCheck(QWidget* parent, const UpdateTarget& target, int installedVersion,
                    const UpdateEnvironment& environment)
{
    TUpdateFrm window(parent, environment);
    window.ACurrentVersion = core::ProgramVersion;
    window.EskiVersiyon = installedVersion;
    window.AUrl = updateServer(programDirOf(environment)) + target.remotePath;
    // GetUpdateEp decides whether there is anything to show; only then is the window centred and
    // run modally.
    if (window.GetUpdateEp()) {
        platform::centreOnScreen(&window);
        window.exec();
    }
    // hasInstalled is read even when the window was never shown.
    return window.hasInstalled();
}

bool checkForUpdates(QWidget* parent, const UpdateTarget& target, const UpdateEnvironment& environment)
{
    int version = 0;
    // If reading the local copy fails, guarded shows the error and no check runs.
    if (!platform::guarded(parent, [&] { version = installedVersion(programDirOf(environment), target); }))
        return false;
    // The result is inverted: runUpdateCheck's true means a new programme took over, so the caller
    // gets false and skips further checks.
    return !runUpdateCheck(parent, target, version, environment);
}

} // namespace app
