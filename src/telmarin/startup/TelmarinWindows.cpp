/*
 * Wires the main window to the data module. Each child window entry gets a factory that first
 * checks its tables are open. The catalogue update entry reuses one CatalogueUpdate object, and
 * the settings dialog and the two sibling paths read the data module when they are used. The
 * report and reading windows are built through lazyEntry wrappers, so their module entry is
 * reached only when the factory is called. The start-up checks run the programme update check and
 * run the campaign check only when the first returns true.
 */
#include "telmarin/startup/TelmarinWindows.h"

#include "app/common/TablesOpenGuard.h"
#include "app/settings/SettingsDialog.h"
#include "app/updater/AppUpdate.h"
#include "core/ProgramInfo.h"
#include "data/Field.h"
#include "telmarin/TDm.h"
#include "telmarin/catalogue/ui/TGuncelleFrm.h"
#include "telmarin/catalogue/ui/TKitapFrm.h"
#include "telmarin/info/BayiFrm.h"
#include "telmarin/mainwindow/MainFrm.h"
#include "telmarin/reading/module/ReadingModule.h"
#include "telmarin/reports/module/ReportsModule.h"
#include "telmarin/startup/CatalogueUpdate.h"
#include "telmarin/students/OgrFrm.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

/// A path of the settings row, read at the moment the button is pressed.
QString settingsPath(TDm& dm, const QString& field)
{
    // An unopened or empty settings table gives an empty path instead of a read on a missing row,
    // so callers see an empty string in both cases.
    if (!dm.TAyar.isOpen() || dm.TAyar.isEmpty())
        return {};
    return dm.TAyar.field(field).asString().trimmed();
}

/// A window over tables of the data module, made only when they are open: after a failed start it would fail
/// on every read, so the message naming the database file and the tables is shown instead.
MainFrm::ChildFactory whenOpen(MainFrm& main, TDm& dm, const QStringList& components,
                               MainFrm::ChildFactory make)
{
    // The component list and the factory are moved into the closure, while main and dm are
    // captured by reference and must outlive every call of the factory. tablesOpenOrSay is asked
    // on each call, not once when wiring.
    return [&main, &dm, components, make = std::move(make)]() -> QWidget* {
        return app::tablesOpenOrSay(&main, dm, components) ? make() : nullptr;
    };
}

} // namespace

void wireMainWindow(MainFrm& main, TDm& dm)
{
    // The same four table names guard the book window and, with TBayi added, the download window.
    const QStringList catalogue = {u"TKitaplar"_s, u"TBrans"_s, u"TKitapsetleri"_s, u"TGunhafta"_s};
    main.setChildFactory(windows::Kitap, whenOpen(main, dm, catalogue, [&dm] {
                             return new TKitapFrm({dm.TKitaplar, dm.TBrans, dm.TKitapsetleri, dm.TGunhafta},
                                                  core::programDir());
                         }));
    main.setChildFactory(windows::Raporlar,
                         whenOpen(main, dm, {u"TRapor"_s, u"TKitapSonuc"_s, u"Togrenci"_s, u"TKitaplar"_s},
                                  [&dm, make = app::modules::lazyEntry<QWidget*, TDm&>(
                                            reportsModule, makeReportsWindowEntry)] { return make(dm); }));
    main.setChildFactory(windows::Guncelle, whenOpen(main, dm, catalogue + QStringList{u"TBayi"_s}, [&dm] {
                             return makeDownloadWindow(dm, core::programDir());
                         }));
    // A single CatalogueUpdate serves every press of the entry; the lambda holds only its pointer.
    auto* update = new CatalogueUpdate(main, dm);
    main.setCatalogueUpdate([update](MainFrm&) { update->run(); });
    main.setChildFactory(windows::Oku,
                         whenOpen(main, dm, {u"TAyar"_s, u"Togrenci"_s, u"TKitaplar"_s, u"TKitapSonuc"_s},
                                  [&dm, make = app::modules::lazyEntry<QWidget*, TDm&>(
                                            readingModule, makeReadingWindowEntry)] { return make(dm); }));
    main.setChildFactory(windows::Ogr, whenOpen(main, dm, {u"Togrenci"_s}, [&dm] { return new OgrFrm(dm); }));
    main.setChildFactory(windows::Bayi,
                         whenOpen(main, dm, {u"TBayi"_s, u"Tilkod"_s}, [&dm] { return new BayiFrm(dm); }));
    // The operator form and the contact window read no tables, so they skip the whenOpen check.
    main.setChildFactory(windows::OpForm, [] { return new OpFormFrm; });
    main.setChildFactory(windows::Iletisim, [] { return new Iletisim; });
    main.setSettingsDialog([&dm](QWidget* parent) { app::openSettings(parent, dm); });
    // Both paths are read through settingsPath at call time, so a later change of the settings row
    // is seen without wiring again.
    main.setSiblingPaths([&dm] { return settingsPath(dm, u"QZW1"_s); },
                         [&dm] { return settingsPath(dm, u"VRX1"_s); });
}

void runStartupChecks(QWidget* parent)
{
    // An empty environment is passed on.
    runStartupChecks(parent, {});
}

void runStartupChecks(QWidget* parent, const app::UpdateEnvironment& environment)
{
    // The campaign check runs only when the programme check returns true.
    if (app::checkForUpdates(parent, app::UpdateTarget::telmarin(), environment))
        app::checkForUpdates(parent, app::UpdateTarget::telmarinCampaign(), environment);
}

} // namespace telmarin
