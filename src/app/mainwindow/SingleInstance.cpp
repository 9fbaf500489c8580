#include "app/mainwindow/SingleInstance.h"

#include <QWidget>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace app {

namespace {
const QByteArray ActivateRequest = QByteArrayLiteral("one");

enum class LockResult { Locked, HeldByAnother, CannotLock };

/// Locks the file at `path` (created when missing) without waiting; `fd` keeps the open file between tries.
/// An flock writes nothing and needs no disk sync (a lock file that is written waits for the disk at every
/// start: tens of milliseconds on a slow one), and the system releases it when the holder ends, so no lock
/// is ever stale.
LockResult tryLockFile(const QString& path, int& fd)
{
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); // a folder that cannot be written, its file kept
    if (fd < 0)
        return LockResult::CannotLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return LockResult::Locked;
    return errno == EWOULDBLOCK ? LockResult::HeldByAnother : LockResult::CannotLock;
}

} // namespace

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
    // The file stays in the folder after the end: removing it could let two copies lock two files.
    const QString lockPath = QDir(dataDir).filePath(u"."_s + programme.toLower() + u".lock"_s);
    const LockResult first = tryLockFile(lockPath, m_lockFile);
    if (first == LockResult::Locked) {
        listen();
        return;
    }
    if (first == LockResult::CannotLock)
        return; // cannot be written: run, and let the start-up check say so
    // The holder may be starting up and not listen yet: ask for a little while.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (askRunningCopy()) {
            m_first = false;
            return;
        }
        if (tryLockFile(lockPath, m_lockFile) == LockResult::Locked) { // it ended meanwhile
            listen();
            return;
        }
        QThread::msleep(100);
    }
    m_first = false; // locked by a live process that does not answer: still not a second writer
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lockFile >= 0)
        ::close(m_lockFile); // releases the lock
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
