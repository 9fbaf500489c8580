/*
 * Routes every remote read through a reader obtained from a replaceable source.
 * setRemoteCatalogueReader stores that source under a mutex. Each read copies the source out, asks
 * it for a reader, and throws core::Error when the reader lacks either function. The asynchronous
 * variants run the synchronous ones through QtConcurrent and turn any exception into the error
 * text of a RemoteOutcome, so a worker never throws into its future.
 */
#include "telmarin/catalogue/RemoteCatalogue.h"

#include "core/Error.h"

#include <QtConcurrent>

#include <mutex>

using namespace Qt::StringLiterals;

namespace telmarin {

namespace {

std::mutex g_readerMutex;

std::function<RemoteCatalogueReader()>& readerSource()
{
    static std::function<RemoteCatalogueReader()> source;
    return source;
}

RemoteCatalogueReader currentReader()
{
    // The source is copied under the lock and called outside it, so a slow source does not hold up
    // a concurrent setRemoteCatalogueReader.
    std::function<RemoteCatalogueReader()> source;
    {
        const std::lock_guard lock(g_readerMutex);
        source = readerSource();
    }
    const RemoteCatalogueReader reader = source ? source() : RemoteCatalogueReader{};
    if (!reader.read || !reader.count)
        throw core::Error(u"Katalog sunucusuna bağlanan bölüm bulunamadı. Lütfen programı yeniden kurunuz."_s);
    return reader;
}

} // namespace

void setRemoteCatalogueReader(std::function<RemoteCatalogueReader()> source)
{
    const std::lock_guard lock(g_readerMutex);
    readerSource() = std::move(source);
}

void prepareRemoteCatalogueReader()
{
    // The reader is asked for and discarded; only the throw for a missing one matters here.
    currentReader();
}

RemoteConnection loadRemoteConnection(const QString& programDir)
{
    RemoteConnection c;
    c.settings = CatalogueSettings::load(programDir);
    c.password = readCataloguePassword(programDir);
    return c;
}

RemoteCatalogue readRemoteCatalogue(const RemoteConnection& connection)
{
    return currentReader().read(connection);
}

template <class T, class Read>
QFuture<RemoteOutcome<T>> runOnWorker(const RemoteConnection& connection, Read read)
{
    // The connection is captured by value, so the worker keeps its own copy of the settings and
    // the password after the caller's copy is gone.
    return QtConcurrent::run([connection, read] {
        RemoteOutcome<T> outcome;
        try {
            outcome.value = read(connection);
        } catch (const core::Error& e) {
            outcome.error = e.message();
        } catch (const std::exception&) {
            outcome.error = u"Katalog sunucusundan okunamadı."_s;
        }
        return outcome;
    });
}

QFuture<RemoteOutcome<RemoteCatalogue>> readRemoteCatalogueAsync(const RemoteConnection& connection)
{
    return runOnWorker<RemoteCatalogue>(connection, &readRemoteCatalogue);
}

int countRemoteBooks(const RemoteConnection& connection)
{
    return currentReader().count(connection);
}

QFuture<RemoteOutcome<int>> countRemoteBooksAsync(const RemoteConnection& connection)
{
    return runOnWorker<int>(connection, &countRemoteBooks);
}

} // namespace telmarin
