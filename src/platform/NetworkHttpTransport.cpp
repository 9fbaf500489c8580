// The transport over Qt Network: only the network module (platform/network) holds it, so the start loads no
// network library.
#include "platform/HttpTransport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace platform {

bool HttpTransport::isAllowedUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    if (scheme != u"http"_s)
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

namespace {

// One GET per object. Every chunk of a 2xx reply is counted and SHA-256 hashed, then kept in
// m_body, or written to a QSaveFile when a target file is set. replyFinished alone decides the
// outcome and passes the body or the committed file on through finish.
class NetworkTransfer final : public HttpTransfer
{
public:
    NetworkTransfer(QNetworkAccessManager* manager, const HttpRequest& request) : m_request(request)
    {
        // A refused address never creates a reply, so m_reply stays null and abort() finishes
        // directly.
        if (!HttpTransport::isAllowedUrl(request.url)) {
            // Ends after the caller has connected, like every other transfer.
            QTimer::singleShot(0, this, [this] {
                finish(Outcome::NetworkError,
                       u"Güvenli olmayan adres reddedildi (yalnızca https kullanılabilir): "_s +
                           m_request.url.toDisplayString());
            });
            return;
        }
        QNetworkRequest req(request.url);
        // Redirects are not followed: a 3xx reply reaches replyFinished with a status outside
        // 200..299 and ends as a NetworkError carrying the HTTP status text.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Automatic);
        req.setHeader(QNetworkRequest::ContentTypeHeader, u"*/*"_s);
        req.setRawHeader("Accept", "text/html, */*");
        req.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
        // When this timeout expires, Qt aborts the reply with OperationCanceledError, which
        // networkErrorText reports as a timeout unless the user aborted.
        req.setTransferTimeout(request.timeoutMs);
        m_reply = manager->get(req);
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { readAvailable(); });
        // Qt reports the received size as the total at the end when none was declared; the
        // updater's bar must see "not declared" instead.
        QNetworkReply* reply = m_reply;
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
            const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
            emit progress(received, declared.isValid() ? declared.toLongLong() : -1);
        });
        connect(m_reply, &QNetworkReply::finished, this, [this] { replyFinished(); });
    }

    // Disconnecting first keeps the finished signal that abort() raises from reaching
    // replyFinished on an object being destroyed; deleteLater leaves the reply alive until control
    // returns to the event loop.
    ~NetworkTransfer() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

    // m_aborted makes networkErrorText report a cancellation instead of the timeout text that the
    // same OperationCanceledError would give. With a running reply the outcome follows through
    // replyFinished; without one, the transfer finishes at once.
    void abort() override
    {
        m_aborted = true;
        if (m_reply)
            m_reply->abort();
        else
            finish(Outcome::NetworkError, u"İndirme iptal edildi."_s);
    }

private:
    // Gives 0 while no status line has arrived, because an invalid QVariant converts to 0.
    int statusCode() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }

    void readAvailable()
    {
        if (m_broken)
            return;
        // Bytes of a reply without a 2xx status, or read before the status is known, stay in the
        // reply's buffer. An error page is therefore never hashed or written, and bytes held back
        // early are read in replyFinished.
        const int status = statusCode();
        if (status < 200 || status > 299)
            return; // reported when the reply finishes
        // m_received counts only bytes actually taken, for the Content-Length check at the end.
        const QByteArray chunk = m_reply->readAll();
        m_received += chunk.size();
        m_hash.addData(chunk);
        if (m_request.targetFile.isEmpty()) {
            m_body += chunk;
            return;
        }
        // The target is opened only when the first body bytes of a successful reply arrive, so a
        // failed request creates no file. After a failed open, m_broken stops every later chunk.
        if (!m_file && !openTarget())
            return;
        if (m_file->write(chunk) != chunk.size())
            fail(writeError());
    }

    bool openTarget()
    {
        const QFileInfo info(m_request.targetFile);
        if (!QDir().mkpath(info.absolutePath())) {
            fail(u"Klasör oluşturulamadı: "_s + QDir::toNativeSeparators(info.absolutePath()));
            return false;
        }
        m_file = std::make_unique<QSaveFile>(m_request.targetFile);
        if (!m_file->open(QIODevice::WriteOnly)) {
            fail(writeError());
            return false;
        }
        return true;
    }

    // Reads m_file's error string, so it must be called while m_file is still set; the commit
    // branch takes the text before resetting it.
    QString writeError() const
    {
        return u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(m_request.targetFile) + u" ("_s +
               m_file->errorString() + u")"_s;
    }

    // Drops the temporary file and aborts the running reply, so finished arrives soon and
    // replyFinished sees m_broken. A local failure is then reported as Failed, not as the network
    // error its own abort causes.
    void fail(const QString& text)
    {
        m_broken = true;
        if (m_file)
            m_file->cancelWriting();
        m_failText = text;
        if (m_reply && m_reply->isRunning())
            m_reply->abort();
    }

    void replyFinished()
    {
        // The QPointer keeps the reply usable in this call; deleteLater frees it only once control
        // returns to the event loop.
        QPointer<QNetworkReply> reply = m_reply;
        m_reply = nullptr;
        reply->deleteLater();
        if (m_broken) {
            discardFile();
            finish(Outcome::Failed, m_failText);
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            discardFile();
            finish(Outcome::NetworkError, networkErrorText(reply.data(), status));
            return;
        }
        // Drains the bytes that arrived since the last readyRead, then clears m_reply again so
        // abort() and the destructor leave the reply alone.
        m_reply = reply; // readAvailable reads through m_reply
        readAvailable();
        m_reply = nullptr;
        if (m_broken) {
            discardFile();
            finish(Outcome::Failed, m_failText);
            return;
        }
        // Example: a declared length of 1000 with 600 bytes received ends as a NetworkError
        // showing "600 / 1000". Without the header, the check is skipped.
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() != m_received) {
            discardFile();
            finish(Outcome::NetworkError, u"Bağlantı aktarım bitmeden kesildi ("_s +
                                              QString::number(m_received) + u" / "_s +
                                              QString::number(declared.toLongLong()) + u" bayt)."_s);
            return;
        }
        if (m_request.targetFile.isEmpty()) {
            finish(Outcome::Finished, {}, m_body);
            return;
        }
        // A 2xx reply without a body never opened the target; opening it now means commit writes
        // an empty file, after the hash check of zero bytes.
        if (!m_file && !openTarget()) { // an empty file
            finish(Outcome::Failed, m_failText);
            return;
        }
        // toHex gives lowercase hex, so the expected value must be lowercase to match.
        if (!m_request.expectedSha256.isEmpty() && m_hash.result().toHex() != m_request.expectedSha256) {
            discardFile();
            finish(Outcome::Failed, u"İndirilen dosya doğrulanamadı (SHA-256 uyuşmuyor): "_s +
                                        QDir::toNativeSeparators(m_request.targetFile));
            return;
        }
        // When commit fails, QSaveFile leaves any existing target unchanged.
        if (!m_file->commit()) {
            const QString text = writeError();
            m_file.reset();
            finish(Outcome::Failed, text);
            return;
        }
        m_file.reset();
        finish(Outcome::Finished);
    }

    // Order matters: a user abort first, then any other cancellation, read as the transfer
    // timeout, then a real non-2xx status, e.g. "HTTP 404 Not Found (url)". Failures without a
    // status, such as a refused connection, fall back to Qt's own error text.
    QString networkErrorText(QNetworkReply* reply, int status) const
    {
        if (m_aborted)
            return u"İndirme iptal edildi."_s;
        if (reply->error() == QNetworkReply::OperationCanceledError)
            return u"Zaman aşımı: sunucu yanıt vermiyor ("_s + m_request.url.toDisplayString() + u")."_s;
        if (status != 0 && (status < 200 || status > 299))
            return u"HTTP "_s + QString::number(status) + u" "_s +
                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString() + u" ("_s +
                   m_request.url.toDisplayString() + u")"_s;
        return reply->errorString();
    }

    void discardFile()
    {
        if (m_file) {
            m_file->cancelWriting();
            m_file.reset();
        }
    }

    HttpRequest m_request;
    // Null whenever no reply is being read: before the request, for a refused URL and after
    // replyFinished has taken it.
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_body;
    qint64 m_received = 0;
    bool m_aborted = false;
    // Set only by fail(); once set, readAvailable ignores further data.
    bool m_broken = false;
    QString m_failText;
};

} // namespace

// All transfers from this transport share the manager's settings: no proxy and redirects left to
// the caller.
NetworkHttpTransport::NetworkHttpTransport() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkHttpTransport::~NetworkHttpTransport() = default;

// The request starts inside the constructor; destroying the returned transfer aborts it.
std::unique_ptr<HttpTransfer> NetworkHttpTransport::get(const HttpRequest& request)
{
    return std::make_unique<NetworkTransfer>(m_manager.get(), request);
}

} // namespace platform
