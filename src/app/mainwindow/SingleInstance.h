#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace app {

/// One running copy of a programme per Data folder. The first copy holds a lock on a file in the
/// folder (released by the system when the copy ends, however it ends) and listens on a local
/// socket named after it; a second start on the same folder asks
/// the first to come to the front and ends, instead of opening a second connection whose writes
/// would make the first one's saves fail. The socket is the system's own (a Unix socket watched by the
/// event loop), so the start loads no network library.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    /// `programme` tells the programmes of the suite apart when they share one folder.
    SingleInstance(const QString& dataDir, const QString& programme, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True for the first copy; false when another copy already runs on the folder (it has
    /// then been asked to come to the front). A lock that cannot be taken for another reason
    /// (the folder cannot be written) lets the copy run: the start-up check reports that.
    bool isFirst() const { return m_first; }
    /// Called in the first copy whenever a later start asked it to come to the front.
    void setActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }
    /// The usual handler: `window` is shown normally, raised and activated.
    void bringToFrontOnRestart(QWidget* window);

    /// The socket name for a folder and programme (the same for every copy, unique per folder).
    static QString serverName(const QString& dataDir, const QString& programme);
    /// The socket's path: the name in the system's temporary folder.
    static QString socketPath(const QString& dataDir, const QString& programme);

private:
    void listen();
    void acceptCopies();
    bool askRunningCopy() const;

    QString m_path;
    int m_lockFile = -1; ///< descriptor of the locked file, -1 when none is held
    int m_socket = -1;   ///< the listening socket, -1 when none
    QSocketNotifier* m_listening = nullptr;
    std::function<void()> m_onActivate;
    bool m_first = true;
};

} // namespace app
