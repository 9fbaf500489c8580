#include "app/mainwindow/SingleInstance.h"

#include <QWidget>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace app {

namespace {
const QByteArray ActivateRequest = QByteArrayLiteral("one");
}

QString SingleInstance::serverName(const QString& dataDir, const QString& programme)
{
    const QString folder = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash((programme.toLower() + u'\n' + folder).toUtf8(), QCryptographicHash::Sha256);
    return programme.toLower() + u'-' + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstance::SingleInstance(const QString& dataDir, const QString& programme, QObject* parent)
    : QObject(parent), m_name(serverName(dataDir, programme))
{
    QDir().mkpath(dataDir);
    m_lock = std::make_unique<QLockFile>(QDir(dataDir).filePath(u"."_s + programme.toLower() + u".lock"_s));
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (m_lock->tryLock(0)) {
        listen();
        return;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return; // cannot be written: run, and let the start-up check say so
    // The holder may be starting up and not listen yet: ask for a little while.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (askRunningCopy()) {
            m_first = false;
            return;
        }
        if (m_lock->tryLock(100)) { // it ended meanwhile
            listen();
            return;
        }
    }
    m_first = false; // locked by a live process that does not answer: still not a second writer
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::bringToFrontOnRestart(QWidget* window)
{
    setActivationHandler([window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a copy that crashed: ours now, since we hold the lock.
        QLocalServer::removeServer(m_name);
        m_server->listen(m_name);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(ActivateRequest) && m_onActivate)
                    m_onActivate();
            });
        }
    });
}

bool SingleInstance::askRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(ActivateRequest);
    const bool sent = socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return sent;
}

} // namespace app
