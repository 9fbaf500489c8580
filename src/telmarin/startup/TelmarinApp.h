#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace app {
class SingleInstance;
}

namespace telmarin {

/// Shown by a second start on a Data folder that a running copy already uses; it then ends.
inline const QString AlreadyRunningMessage =
    QStringLiteral("TELMARIN bu bilgisayarda zaten açık.\nAçık olan program penceresi öne getirildi.");

/// Claims the Data folder below `programDir` for this copy. When another copy runs on it, that copy
/// is asked to come to the front, AlreadyRunningMessage is shown and null is returned.
std::unique_ptr<app::SingleInstance> claimDataFolder(const QString& programDir);
/// A later start on the same folder brings `main` back to the front.
void comeForwardOnSecondStart(app::SingleInstance& instance, QWidget& main);

/// The main block: the application, the main window (it sets the programme folder), the data
/// module, the report module; the start-up update checks once the window is up; the message loop.
int runTelmarin(int argc, char** argv);

} // namespace telmarin
