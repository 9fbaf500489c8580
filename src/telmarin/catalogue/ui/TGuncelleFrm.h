#pragma once

#include "telmarin/catalogue/CatalogueSync.h"

#include <QFutureWatcher>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace telmarin {

/// The catalogue download window ("İnternetten Kitap Güncelleme"): the remote book list, the
/// choice whether existing books' files are fetched again, the run button (which stops a running
/// book phase), the status, the progress of the phase and of the running file, and the log of
/// every file. Closing it during a run stops the run first and closes when it has wound down.
class TGuncelleFrm final : public QWidget
{
    Q_OBJECT
public:
    explicit TGuncelleFrm(CatalogueSyncEnvironment environment, QWidget* parent = nullptr);
    ~TGuncelleFrm() override;

    /// Reads the remote book list on a worker thread; on success fills the grid and sets the
    /// status "Durum : Sisteminizde şu an kayıtlı kitap sayısı N adet", on failure emits
    /// remoteUnreachable with the error text.
    void loadRemoteBooks();

    CatalogueSync& sync() { return m_sync; }
    QPushButton* runButton() const { return m_run; }
    QTableWidget* grid() const { return m_grid; }
    QLabel* statusLabel() const { return m_status; }
    QPlainTextEdit* log() const { return m_log; }
    QRadioButton* allRecordsChoice() const { return m_all; }

signals:
    void remoteBooksLoaded(int count);
    void remoteUnreachable(const QString& error);
    /// A local book row changed: windows on the book table refresh it.
    void catalogueChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runClicked();
    void stateChanged(CatalogueSync::State state);
    void finished(CatalogueSync::Outcome outcome);
    void fillGrid(const RemoteTable& books);

    CatalogueSync m_sync;
    RemoteConnection m_connection;
    QFutureWatcher<RemoteOutcome<RemoteCatalogue>> m_listWatcher;
    QTableWidget* m_grid = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_onlyNew = nullptr;
    QPushButton* m_run = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QProgressBar* m_fileProgress = nullptr;
    QPlainTextEdit* m_log = nullptr;
    bool m_closeWhenIdle = false;
};

/// A status text with its "\r" line breaks as a label shows them.
QString labelText(const QString& status);

} // namespace telmarin
