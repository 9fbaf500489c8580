#include "telmarin/startup/CatalogueUpdate.h"

#include "core/Error.h"
#include "core/ProgramInfo.h"
#include "platform/HttpTransport.h"
#include "platform/MessageBox.h"
#include "telmarin/TDm.h"
#include "telmarin/catalogue/ui/TGuncelleFrm.h"
#include "telmarin/mainwindow/MainFrm.h"

namespace telmarin {

namespace {

std::vector<db::Table*> catalogueTables(TDm& dm)
{
    return {&dm.TKitaplar, &dm.TKitapsetleri, &dm.TGunhafta, &dm.TBrans, &dm.TBayi};
}

} // namespace

CatalogueUpdate::CatalogueUpdate(MainFrm& main, TDm& dm) : QObject(&main), m_main(main), m_dm(dm)
{
    connect(&m_check, &QFutureWatcherBase::finished, this, &CatalogueUpdate::connectionTried);
}

void CatalogueUpdate::run()
{
    auto* open = qobject_cast<TGuncelleFrm*>(m_main.child(windows::Guncelle));
    if (open && open->sync().isRunning()) {
        // Connecting again would end the running download's reads: its window comes forward.
        m_main.openChild(windows::Guncelle);
        return;
    }
    if (m_check.isRunning())
        return;
    m_main.showWaitPanel(true);
    RemoteConnection connection;
    try {
        for (db::Table* table : catalogueTables(m_dm))
            if (table->isOpen())
                table->setFiltered(false);
        connection = loadRemoteConnection(core::programDir());
        // A programme file that is missing is told as such, not as an unreachable server, and ends nothing.
        prepareRemoteCatalogueReader();
    } catch (const core::Error& e) {
        m_main.showWaitPanel(false);
        platform::MessageBox::warning(&m_main, e.message());
        return;
    }
    m_check.setFuture(countRemoteBooksAsync(connection));
}

void CatalogueUpdate::connectionTried()
{
    const RemoteOutcome<int> tried = m_check.result();
    m_main.showWaitPanel(false);
    if (!tried.ok()) {
        platform::MessageBox::critical(&m_main, CatalogueUnreachableMessage);
        m_main.close();
        return;
    }
    const bool existed = m_main.child(windows::Guncelle) != nullptr;
    auto* window = qobject_cast<TGuncelleFrm*>(m_main.openChild(windows::Guncelle));
    if (!window)
        return;
    if (!existed)
        window->loadRemoteBooks();
    emit opened();
}

TGuncelleFrm* makeDownloadWindow(TDm& dm, const QString& programDir)
{
    CatalogueSyncEnvironment environment;
    environment.database = &dm.database();
    environment.programDir = programDir;
    environment.connection = loadRemoteConnection(programDir);
    environment.transport = platform::networkTransport();
    auto* window = new TGuncelleFrm(environment);
    const auto refresh = [window](const std::vector<db::Table*>& tables) {
        platform::guarded(window, [&] {
            for (db::Table* table : tables)
                if (table->isOpen())
                    table->refresh();
        });
    };
    // Every book stored shows in the windows on the book table at once; the lookup tables and the
    // dealers, replaced at the start of the run, when it ends.
    QObject::connect(window, &TGuncelleFrm::catalogueChanged, window, [&dm, refresh] { refresh({&dm.TKitaplar}); });
    QObject::connect(&window->sync(), &CatalogueSync::finished, window,
                     [&dm, refresh] { refresh(catalogueTables(dm)); });
    QObject::connect(window, &TGuncelleFrm::remoteUnreachable, window,
                     [window](const QString& error) { platform::MessageBox::warning(window, error); });
    return window;
}

} // namespace telmarin
