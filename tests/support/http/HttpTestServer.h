#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QTcpSocket;

namespace testsupport {

/// A small HTTP/1.1 server on 127.0.0.1 with a free port, running on the test's own thread.
/// Each path answers as scripted; unknown paths answer 404.
class HttpTestServer final : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        bool sendContentLength = true; ///< false: the end of the body is the closed connection
        qsizetype cutAfter = -1;       ///< >= 0: close after that many body bytes (declared length kept)
        qsizetype stallAfter = -1;     ///< >= 0: send that many body bytes, then nothing, never closing
        QByteArray location;           ///< Location header (for 3xx)
    };

    HttpTestServer();
    ~HttpTestServer() override;

    /// Starts listening; false when no port could be had.
    bool start();
    quint16 port() const;
    /// "http://127.0.0.1:<port>" + path.
    QUrl url(const QString& path = {}) const;
    QString baseUrl() const;

    void setResponse(const QString& path, const Response& response);
    void setBody(const QString& path, const QByteArray& body, int status = 200);
    /// Paths requested so far, in order.
    const QStringList& requests() const { return m_requests; }
    /// Raw header block of the last request.
    const QByteArray& lastRequestHeaders() const { return m_lastHeaders; }

signals:
    /// Emitted before a request is answered, so a test can change the answer it gets.
    void requested(const QString& path);

private:
    void accept();
    void handle(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QStringList m_requests;
    QByteArray m_lastHeaders;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace testsupport
