#pragma once

#include <QString>

class QWidget;

namespace app {
struct UpdateEnvironment;
}

namespace telmarin {

class MainFrm;
class TDm;

/// Shown at start-up when the programme or its Data folder cannot be written; the programme goes on.
inline const QString AdministratorMessage =
    QStringLiteral("İşletim Sistemizdeki Yetki Kısıtlası Nedeniyle\nProgramınız Doğru Çalışmayabilir\n"
                   "Lütfen Programınızı Yönetici Olarak Çalıştırınız.");

/// Gives the main window its child windows, the reading window, the catalogue download entry and
/// the sibling programmes' paths. The report menu and the reading window are modules loaded when they first
/// open.
void wireMainWindow(MainFrm& main, TDm& dm);

/// The programme check, then the campaign check. A local version file that cannot be read shows
/// its error and skips the checks after it; an installed new programme ends this one.
void runStartupChecks(QWidget* parent);
void runStartupChecks(QWidget* parent, const app::UpdateEnvironment& environment);

} // namespace telmarin
