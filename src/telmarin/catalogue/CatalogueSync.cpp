/*
 * Drives one catalogue download on the main thread as a chain of callbacks. start launches the
 * remote read on a worker, and the watcher's finished signal brings remoteRead, which stores the
 * lookup tables. After that nextBook and nextFile alternate: each book is scheduled through a
 * zero-delay timer and each file through its transfer's ended signal. m_state decides at every
 * step whether to go on. requestStop turns BookPhase into StopRequested, which nextBook turns into
 * a Stopped outcome, while end returns the state to Idle so that late callbacks return early. The
 * counters, the pending extensions and the current transfer are shared by these steps and reset by
 * start and end.
 */
#include "telmarin/catalogue/CatalogueSync.h"

#include "core/Error.h"
#include "platform/HttpTransport.h"
#include "telmarin/catalogue/BookFiles.h"
#include "telmarin/catalogue/LocalCatalogueStore.h"

#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

// The files fetched for each book, in this order.
const QStringList bookFileExtensions = {u".rtf"_s, u".jpg"_s, u".zip"_s};

QString bookValue(const std::vector<QVariant>& row, const QString& column)
{
    return row.at(size_t(bookColumn(column))).toString();
}

} // namespace

CatalogueSync::CatalogueSync(CatalogueSyncEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { remoteRead(); });
}

CatalogueSync::~CatalogueSync()
{
    // Blocking signals keeps the end() reached through abort from emitting anything to receivers
    // while this object is being destroyed.
    blockSignals(true);
    abort();
}

QString CatalogueSync::completionMessage() const
{
    if (m_failedDownloads == 0)
        return u"Kitap Yükleme İşleminiz Başarıyla Tamamlanmıştır."_s;
    return u"Kitap Yükleme İşleminiz Tamamlanmıştır.\r"_s + QString::number(m_failedDownloads) +
           u" dosya indirilemedi."_s;
}

void CatalogueSync::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void CatalogueSync::setStatus(const QString& status)
{
    m_status = status;
    emit statusChanged(status);
}

void CatalogueSync::start()
{
    if (m_state != State::Idle)
        return;
    m_outcome = Outcome::None;
    m_errorText.clear();
    m_failedDownloads = 0;
    m_booksDone = 0;
    m_bookCount = 0;
    m_catalogue = {};
    setState(State::TablePhase);
    // The first lookup table's text is shown while the whole remote read runs, with an indefinite
    // progress of 0 of 0.
    setStatus(lookupTableCopies().front().status);
    emit progressChanged(0, 0);
    // The read runs on a worker thread; its result comes back through m_watcher's finished signal,
    // which the constructor connects to remoteRead.
    m_watcher.setFuture(readRemoteCatalogueAsync(m_env.connection));
}

void CatalogueSync::remoteRead()
{
    if (m_state != State::TablePhase)
        return; // aborted meanwhile
    RemoteOutcome<RemoteCatalogue> read = m_watcher.result();
    // The watcher is emptied once its result is taken, so the isRunning check in abort finds no
    // read.
    m_watcher.setFuture({});
    if (!read.ok()) {
        end(Outcome::Failed, read.error);
        return;
    }
    m_catalogue = std::move(read.value);
    storeLookupTables();
}

void CatalogueSync::storeLookupTables()
{
    LocalCatalogueStore store(*m_env.database);
    const auto& tables = lookupTableCopies();
    for (size_t i = 0; i < tables.size(); ++i) {
        // The remote lookup tables arrive in the same order as lookupTableCopies(), so one index
        // serves both.
        const RemoteTable& rows = m_catalogue.lookupTables.at(i);
        setStatus(tables[i].status);
        emit progressChanged(0, int(rows.rows.size()));
        // Each table is replaced in its own transaction; a failure ends the run as Failed, and the
        // tables already replaced keep their new rows.
        try {
            store.replaceTable(tables[i], rows);
        } catch (const core::Error& e) {
            end(Outcome::Failed, e.message());
            return;
        }
        emit progressChanged(int(rows.rows.size()), int(rows.rows.size()));
    }
    setStatus(u"Durum :\rKitaplarla ilgili Tüm Parametre Dosyaları indirildi"_s);
    setState(State::BookPhase);
    setStatus(bookTableCopy().status);
    m_bookCount = int(m_catalogue.books.rows.size());
    emit progressChanged(0, m_bookCount);
    // The first book starts from the event loop rather than by a direct call, so the signals just
    // emitted are handled first and the calls for successive books do not nest.
    QTimer::singleShot(0, this, [this] { nextBook(); });
}

void CatalogueSync::requestStop()
{
    if (m_state == State::BookPhase)
        setState(State::StopRequested);
}

void CatalogueSync::nextBook()
{
    // A stop is honoured only here, between books; the files of the current book are still fetched
    // before this check is reached.
    if (m_state == State::StopRequested) {
        end(Outcome::Stopped);
        return;
    }
    if (m_state != State::BookPhase)
        return;
    // With no remote books, the first call ends the run at once as Completed.
    if (m_booksDone >= m_bookCount) {
        end(Outcome::Completed);
        return;
    }
    const auto& row = m_catalogue.books.rows.at(size_t(m_booksDone));
    m_currentCode = bookValue(row, u"Urun_Kod"_s);
    setStatus(u"Durum:"_s + bookValue(row, u"urun_Ad"_s) + u"\rYüklenecek Kitap Sayısı:"_s +
              QString::number(m_bookCount) + u"\rİndirilen Kitap Sayısı :"_s + QString::number(m_booksDone + 1));
    m_pendingExtensions.clear();
    if (!isValidBookCode(m_currentCode)) {
        // A code that cannot be a file name is never stored: a cut one would miss its row next time.
        emit logLine(u"HATA :Geçersiz kitap kodu, kitap atlandı: "_s + m_currentCode);
        ++m_failedDownloads;
    } else {
        try {
            LocalCatalogueStore store(*m_env.database);
            const auto stored = store.storeBook(row);
            emit bookStored(m_currentCode);
            // A new book always gets its files fetched; an existing one only when refreshExisting
            // is set. Otherwise the list stays empty and nextFile moves straight on to the next
            // book.
            if (stored == LocalCatalogueStore::BookStored::Added || m_refreshExisting)
                m_pendingExtensions = bookFileExtensions;
        } catch (const core::Error& e) {
            end(Outcome::Failed, e.message());
            return;
        }
    }
    nextFile();
}

void CatalogueSync::nextFile()
{
    if (m_pendingExtensions.isEmpty()) {
        // A book counts as done once its last file has ended, whatever the outcome of each file.
        ++m_booksDone;
        emit progressChanged(m_booksDone, m_bookCount);
        QTimer::singleShot(0, this, [this] { nextBook(); });
        return;
    }
    const QString extension = m_pendingExtensions.takeFirst();
    QDir().mkpath(bookFolder(m_env.programDir));
    platform::HttpRequest request;
    request.url = bookFileUrl(m_env.connection.settings.CatalogueFileRoot, m_currentCode, extension);
    request.targetFile = bookFilePath(m_env.programDir, m_currentCode, extension);
    request.timeoutMs = m_env.fileTimeoutMs;
    m_currentTarget = request.targetFile;
    // The transfer is owned here until fileEnded or abort takes it, so only one runs at a time.
    m_transfer = m_env.transport->get(request);
    connect(m_transfer.get(), &platform::HttpTransfer::progress, this, &CatalogueSync::fileProgress);
    connect(m_transfer.get(), &platform::HttpTransfer::ended, this, [this] { fileEnded(); });
}

void CatalogueSync::fileEnded()
{
    const bool ok = m_transfer->outcome() == platform::HttpTransfer::Outcome::Finished;
    // The transfer is released and deleted later rather than destroyed at once, because this code
    // runs from that transfer's own ended signal.
    m_transfer.release()->deleteLater();
    const QString shown = QDir::toNativeSeparators(m_currentTarget);
    if (ok) {
        emit logLine(u"Başarılı :"_s + shown);
    } else {
        ++m_failedDownloads;
        emit logLine(u"HATA :"_s + shown);
    }
    if (m_state == State::Idle)
        return; // aborted
    nextFile();
}

void CatalogueSync::end(Outcome outcome, const QString& error)
{
    m_outcome = outcome;
    m_errorText = error;
    m_pendingExtensions.clear();
    // The catalogue rows are freed whatever the outcome. Only Completed sets a closing status; the
    // other outcomes keep the last status and carry the error text instead.
    m_catalogue = {};
    if (outcome == Outcome::Completed)
        setStatus(m_failedDownloads == 0 ? u"İşleminiz Başarıyla Tamamlanmıştır."_s
                                         : u"İşleminiz Tamamlanmıştır.\r"_s + QString::number(m_failedDownloads) +
                                               u" dosya indirilemedi."_s);
    // The state is back to Idle before finished is emitted, so a receiver may call start again
    // from its slot.
    setState(State::Idle);
    emit finished(outcome);
}

void CatalogueSync::abort()
{
    if (m_state == State::Idle)
        return;
    // A running remote read is waited for here. Its finished signal may still arrive afterwards,
    // but remoteRead then returns early because the state is no longer TablePhase.
    if (m_watcher.isRunning())
        m_watcher.waitForFinished();
    if (m_transfer) {
        // Its file is discarded; no log line follows for it.
        std::unique_ptr<platform::HttpTransfer> transfer = std::move(m_transfer);
        // Disconnecting before abort keeps the transfer's ended signal from reaching fileEnded.
        transfer->disconnect(this);
        transfer->abort();
    }
    end(Outcome::Stopped);
}

} // namespace telmarin
