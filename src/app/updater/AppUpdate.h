#pragma once

#include "app/updater/UpdateFrm.h"

#include <QString>

class QWidget;

namespace app {

/// One version file a programme checks at start-up: its local copy in the program folder and its
/// path on the update server.
struct UpdateTarget
{
    QString localFileName;
    QString remotePath;

    static UpdateTarget dorvika();
    static UpdateTarget brevana();
    static UpdateTarget telmarin();
    /// Telmarin's campaign material, checked after the programme itself.
    static UpdateTarget telmarinCampaign();
};

/// The file in the program folder that holds the update server's base address (one line).
inline const QString UpdateServerFileName = QStringLiteral("guncelleme-sunucusu.txt");
/// Used when that file is missing or empty.
inline const QString DefaultUpdateServer = QStringLiteral("https://guncelleme.brevana.example");

/// The update server's base address (without a trailing "/") from the setting file in
/// `programDir`, or DefaultUpdateServer.
QString updateServer(const QString& programDir);

/// The installed version of `target` from its local copy in `programDir` (0 without one).
/// Throws core::Error when the copy is unreadable.
int installedVersion(const QString& programDir, const UpdateTarget& target);

/// The start-up update check: creates the update window, hands it the programme version, the
/// installed version and the version file's address, and shows it modally only when a newer version
/// is announced. Returns when the window is gone: true when a new programme was installed and
/// started, and this one is ending (the caller then runs no further checks).
bool runUpdateCheck(QWidget* parent, const UpdateTarget& target, int installedVersion,
                    const UpdateEnvironment& environment = {});

/// Reads the installed version and runs the check. Returns false when further start-up checks
/// should be skipped: the local copy was unreadable (its error is shown and no check runs), or a
/// new programme was installed and this one is ending.
bool checkForUpdates(QWidget* parent, const UpdateTarget& target, const UpdateEnvironment& environment = {});

} // namespace app
