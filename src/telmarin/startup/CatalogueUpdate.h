#pragma once

#include "telmarin/catalogue/RemoteCatalogue.h"

#include <QFutureWatcher>
#include <QObject>

namespace telmarin {

class MainFrm;
class TDm;
class TGuncelleFrm;

/// Shown when the catalogue server cannot be reached from the "Güncelleme" entry; the programme
/// then ends.
inline const QString CatalogueUnreachableMessage =
    QStringLiteral("Lütfen İnternet Baglantınızı Kontrol ediniz.\nveya MEB interneti Dışında Herhangi bir "
                   "internet Kullanınız.");

/// The main window's "Güncelleme": lifts the filters of the catalogue tables, tries the remote
/// connection on a worker thread behind the waiting panel and opens the download window (one of
/// it; a new one reads the remote book list). An unreachable server gives its message and ends the
/// programme. While a download runs, the entry only brings its window forward: it never connects
/// again under a running download.
class CatalogueUpdate final : public QObject
{
    Q_OBJECT
public:
    CatalogueUpdate(MainFrm& main, TDm& dm);

    void run();
    /// The connection is being tried.
    bool isChecking() const { return m_check.isRunning(); }

signals:
    /// The download window is in front (new or brought back) after a successful connection.
    void opened();

private:
    void connectionTried();

    MainFrm& m_main;
    TDm& m_dm;
    QFutureWatcher<RemoteOutcome<int>> m_check;
};

/// The download window of the programme folder, wired to the data module: the local catalogue
/// components follow what it stores. Throws core::Error when the catalogue password cannot be read.
TGuncelleFrm* makeDownloadWindow(TDm& dm, const QString& programDir);

} // namespace telmarin
