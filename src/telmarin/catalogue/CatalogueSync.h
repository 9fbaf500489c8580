#pragma once

#include "telmarin/catalogue/RemoteCatalogue.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <memory>

namespace db {
class Database;
}
namespace platform {
class HttpTransfer;
class HttpTransport;
} // namespace platform

namespace telmarin {

/// What a catalogue download reaches outside itself.
struct CatalogueSyncEnvironment
{
    db::Database* database = nullptr;
    QString programDir;
    RemoteConnection connection;
    std::shared_ptr<platform::HttpTransport> transport;
    int fileTimeoutMs = 60000; ///< a file transfer ends when no data arrives for this long
};

/// One catalogue download, as a state machine on the calling (main) thread: the remote tables are
/// read on a worker thread, the local lookup tables replaced one transaction each, then every
/// remote book is stored and its three files fetched asynchronously, one after the other. A stop
/// takes effect between books. Nothing ever waits in a nested event loop.
class CatalogueSync final : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Idle,
        TablePhase,
        BookPhase,
        StopRequested
    };
    enum class Outcome
    {
        None,
        Completed, ///< every book went through (some files may have failed: failedDownloads())
        Stopped,   ///< the user stopped between two books
        Failed     ///< a remote or local error ended the run (errorText()); what was copied stays
    };

    explicit CatalogueSync(CatalogueSyncEnvironment environment, QObject* parent = nullptr);
    ~CatalogueSync() override;

    State state() const { return m_state; }
    bool isRunning() const { return m_state != State::Idle; }
    Outcome outcome() const { return m_outcome; }
    const QString& errorText() const { return m_errorText; }
    int failedDownloads() const { return m_failedDownloads; }
    int booksDone() const { return m_booksDone; }
    int bookCount() const { return m_bookCount; }
    /// The last status text ("\r" marks a line break).
    const QString& status() const { return m_status; }
    /// The closing message of a completed run.
    QString completionMessage() const;

    /// Whether the files of a book already stored locally are fetched again; read for each book.
    void setRefreshExisting(bool refresh) { m_refreshExisting = refresh; }
    bool refreshExisting() const { return m_refreshExisting; }

    /// Starts a run; ignored while one runs.
    void start();
    /// Asks a running book phase to stop after the current book.
    void requestStop();
    /// Ends the run at once (the programme is closing): the running transfer is aborted, its file
    /// discarded, and the remote read is waited for.
    void abort();

signals:
    void stateChanged(telmarin::CatalogueSync::State state);
    void statusChanged(const QString& status);
    /// One line per file ("Başarılı :" or "HATA :" and the target path).
    void logLine(const QString& line);
    /// Parts done of a total; a total of 0 means busy without a known end.
    void progressChanged(int value, int maximum);
    /// Bytes of the running file; total -1 when not declared.
    void fileProgress(qint64 received, qint64 total);
    /// A book row was added or updated locally (open windows refresh their cursor).
    void bookStored(const QString& code);
    void finished(telmarin::CatalogueSync::Outcome outcome);

private:
    void setState(State state);
    void setStatus(const QString& status);
    void remoteRead();
    void storeLookupTables();
    void nextBook();
    void nextFile();
    void fileEnded();
    void end(Outcome outcome, const QString& error = {});

    CatalogueSyncEnvironment m_env;
    State m_state = State::Idle;
    Outcome m_outcome = Outcome::None;
    QString m_errorText;
    QString m_status;
    bool m_refreshExisting = false;
    QFutureWatcher<RemoteOutcome<RemoteCatalogue>> m_watcher;
    RemoteCatalogue m_catalogue;
    int m_bookCount = 0;
    int m_booksDone = 0;
    int m_failedDownloads = 0;
    QString m_currentCode;
    QStringList m_pendingExtensions;
    QString m_currentTarget;
    std::unique_ptr<platform::HttpTransfer> m_transfer;
};

} // namespace telmarin
