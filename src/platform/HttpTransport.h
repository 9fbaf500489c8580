#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace platform {

/// One GET transfer. It always ends asynchronously with `ended`, never inside the call that
/// started it, so the caller can connect first.
class HttpTransfer : public QObject
{
    Q_OBJECT
public:
    enum class Outcome
    {
        Running,
        Finished,     ///< 2xx, complete, verified and (for a file) renamed into place
        NetworkError, ///< refused address, connection, time-out, HTTP status, truncation, abort
        Failed        ///< anything else: the target cannot be written, the hash does not match
    };

    Outcome outcome() const { return m_outcome; }
    /// Error text for NetworkError and Failed.
    const QString& errorText() const { return m_errorText; }
    /// Response body of a page transfer (empty for a file transfer).
    const QByteArray& body() const { return m_body; }

    /// Stops the transfer; it then ends with NetworkError, and a file target stays untouched.
    virtual void abort() = 0;

signals:
    /// Bytes received so far and the declared content length (-1 when not declared).
    void progress(qint64 received, qint64 total);
    void ended();

protected:
    using QObject::QObject;
    void finish(Outcome outcome, const QString& errorText = {}, const QByteArray& body = {});

private:
    Outcome m_outcome = Outcome::Running;
    QString m_errorText;
    QByteArray m_body;
};

/// What a transfer fetches. With a target file the body is written to a temporary file beside it,
/// checked (complete, SHA-256 when given) and only then renamed over the target; missing folders
/// are created.
struct HttpRequest
{
    QUrl url;
    QString targetFile;        ///< empty: a page transfer, the body is kept in memory
    QByteArray expectedSha256; ///< lower-case hex; empty: not checked
    int timeoutMs = 20000;     ///< the transfer ends when no data arrives for this long
};

/// The HTTP client of the updater, behind an interface so tests and other transports can stand in.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    /// Starts a GET; the caller owns the transfer. Destroying a running transfer aborts it.
    virtual std::unique_ptr<HttpTransfer> get(const HttpRequest& request) = 0;

    /// https, or plain http to a loopback address; every other address is refused.
    static bool isAllowedUrl(const QUrl& url);
};

/// Where networkTransport() takes the real network's transport from: the programmes load it from a module
/// on first use (app/modules/NetworkModule.h), so the start loads no network library. A source that gives
/// null, or none set, gives a transport whose every transfer ends as a network failure.
void setNetworkTransportSource(std::function<std::shared_ptr<HttpTransport>()> source);
/// The transport for the real network, from the source set; never null.
std::shared_ptr<HttpTransport> networkTransport();

/// QNetworkAccessManager on the calling (main) thread: no proxy, no redirects followed, fixed
/// headers, certificate checks left at Qt's defaults, every non-2xx status an error.
class NetworkHttpTransport final : public HttpTransport
{
public:
    NetworkHttpTransport();
    ~NetworkHttpTransport() override;
    std::unique_ptr<HttpTransfer> get(const HttpRequest& request) override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

} // namespace platform
