#include "app/mainwindow/SingleInstance.h"

#include <QWidget>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

/// The address of the socket at `path`; false when the path does not fit the system's limit.
bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

} // namespace

QString SingleInstance::serverName(const QString& dataDir, const QString& programme)
{
    const QString folder = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash((programme.toLower() + u'\n' + folder).toUtf8(), QCryptographicHash::Sha256);
    return programme.toLower() + u'-' + QString::fromLatin1(hash.toHex().left(24));
}

QString SingleInstance::socketPath(const QString& dataDir, const QString& programme)
{
    return QDir(QDir::tempPath()).filePath(serverName(dataDir, programme));
}

SingleInstance::SingleInstance(const QString& dataDir, const QString& programme, QObject* parent)
    : QObject(parent), m_path(socketPath(dataDir, programme))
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
    if (m_socket >= 0) {
        ::close(m_socket);
        ::unlink(QFile::encodeName(m_path).constData()); // still ours: the lock is held until below
    }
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
    sockaddr_un address;
    if (!socketAddress(m_path, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // A socket left by a copy that crashed: ours now, since we hold the lock.
    ::unlink(address.sun_path);
    const mode_t mask = ::umask(0077); // the user's own copies only
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_socket = fd;
    m_listening = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &SingleInstance::acceptCopies);
}

void SingleInstance::acceptCopies()
{
    for (;;) {
        const int client = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0)
            return;
        auto* reading = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
        // The notifier owns the connection: it ends with it, or with this object.
        connect(reading, &QObject::destroyed, [client] { ::close(client); });
        auto received = std::make_shared<QByteArray>();
        connect(reading, &QSocketNotifier::activated, this, [this, reading, received, client] {
            char buffer[64];
            ssize_t got;
            while ((got = ::read(client, buffer, sizeof buffer)) > 0)
                received->append(buffer, qsizetype(got));
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return; // more to come
            // The asking copy has closed its end: one request per connection.
            reading->setEnabled(false);
            reading->deleteLater();
            if (received->contains(ActivateRequest) && m_onActivate)
                m_onActivate();
        });
    }
}

bool SingleInstance::askRunningCopy() const
{
    sockaddr_un address;
    if (!socketAddress(m_path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (sent) {
        const ssize_t written = ::send(fd, ActivateRequest.constData(), size_t(ActivateRequest.size()), MSG_NOSIGNAL);
        sent = written == ActivateRequest.size();
    }
    ::close(fd);
    return sent;
}

} // namespace app
