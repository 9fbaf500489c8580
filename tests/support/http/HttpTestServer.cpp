/*
 * Serves scripted HTTP answers to tests over loopback sockets, on the test's own event loop.
 * accept takes each new connection, parents it to the server and routes its reads to handle.
 * handle collects bytes for each socket until the blank line that ends the header. It then records
 * the path and the raw header, emits requested, and writes the response set for that path, or a
 * 404. A response can leave out its length, cut its body short or stall with the connection open,
 * so a client's error handling can be tested.
 */
#include "HttpTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

HttpTestServer::HttpTestServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::accept);
}

HttpTestServer::~HttpTestServer()
{
    m_server.close();
}

bool HttpTestServer::start()
{
    // Port 0 lets the system pick a free port; port() reports the chosen one after a successful
    // listen.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 HttpTestServer::port() const
{
    return m_server.serverPort();
}

QString HttpTestServer::baseUrl() const
{
    return u"http://127.0.0.1:"_s + QString::number(port());
}

QUrl HttpTestServer::url(const QString& path) const
{
    return QUrl(baseUrl() + path);
}

void HttpTestServer::setResponse(const QString& path, const Response& response)
{
    m_responses.insert(path, response);
}

void HttpTestServer::setBody(const QString& path, const QByteArray& body, int status)
{
    Response response;
    response.status = status;
    response.body = body;
    setResponse(path, response);
}

void HttpTestServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Forget this socket's partial request before the socket is deleted.
            m_pending.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::handle(QTcpSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    // A request is handled only once its whole header has arrived; earlier reads just grow the
    // buffer. Any body bytes that follow are thrown away by the clear below.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = buffer.left(end);
    buffer.clear();
    m_lastHeaders = head;
    // For example "GET /data?x=1 HTTP/1.1" splits into three parts and the path is "/data?x=1".
    // The query is kept, so a response must be keyed with it.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine.at(1)) : QString();
    m_requests.append(path);
    emit requested(path);

    Response response;
    if (m_responses.contains(path)) {
        response = m_responses.value(path);
    } else {
        response.status = 404;
        response.body = "not found";
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!response.location.isEmpty())
        out += "Location: " + response.location + "\r\n";
    if (response.sendContentLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "\r\n";
    // Sends the header and the first n body bytes, then returns without disconnecting, so the
    // client waits for data that never comes.
    if (response.stallAfter >= 0) {
        socket->write(out + response.body.left(response.stallAfter));
        socket->flush();
        return; // keep the connection open and say nothing more
    }
    out += response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace testsupport
