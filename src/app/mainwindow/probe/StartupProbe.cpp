/*
 * Records when the main window was shown and, once armed, when its first frame was done, then
 * reports both moments along with the mapped shared libraries. Its state lives in one
 * function-local Probe. armStartupProbe resets that state and installs a paint watch,
 * reportStartupAndQuit stamps the shown moment, and the watch stamps the painted moment. Either
 * stamp may come first, since each one calls reportWhenComplete. The report goes to the sink when
 * one is set, and otherwise to standard output, after which the event loop ends.
 */
#include "app/mainwindow/probe/StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace app {

namespace {

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// The shared libraries mapped into this process, from the kernel's map of it.
QList<QByteArray> loadedLibraries()
{
    QList<QByteArray> libraries;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    QSet<QByteArray> seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.contains(".so") && !seen.contains(path)) {
            seen.insert(path);
            libraries.append(path);
        }
    }
    return libraries;
}

struct Probe
{
    StartupMoments moments;
    bool armed = false;
    bool reported = false;
    std::function<void(const StartupMoments&)> sink;
};

Probe& probe()
{
    static Probe p;
    return p;
}

void reportWhenComplete()
{
    Probe& p = probe();
    // Reports once only, and only after shown is stamped; when armed, painted is also needed. For
    // example, if painted is stamped first the call returns, and the later shown stamp then
    // reports.
    if (p.reported || p.moments.shown == 0 || (p.armed && p.moments.painted == 0))
        return;
    p.reported = true;
    if (p.sink) {
        p.sink(p.moments);
        return;
    }
    std::printf("shown %lld\n", static_cast<long long>(p.moments.shown));
    if (p.moments.painted != 0)
        std::printf("painted %lld\n", static_cast<long long>(p.moments.painted));
    for (const QByteArray& library : loadedLibraries())
        std::printf("loaded %s\n", library.constData());
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

/// Sees the window's own paint event, the first of its frame: its children are painted and the frame is
/// handed to the screen within the same update, so what the loop runs next comes after the frame.
class FirstPaintWatch final : public QObject
{
public:
    // Parented to the window, so the watch is destroyed with it if no paint ever comes.
    explicit FirstPaintWatch(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so only one stamp is ever queued.
            watched->removeEventFilter(this);
            // A zero-delay timer stamps after the paint event and the rest of its update have run,
            // so the moment falls after the frame.
            QTimer::singleShot(0, this, [this] {
                probe().moments.painted = now();
                reportWhenComplete();
                deleteLater();
            });
        }
        // False lets the window still handle its own paint.
        return false;
    }
};

} // namespace

bool startupProbeRequested()
{
    return qEnvironmentVariableIsSet("SUITE_STARTUP_PROBE");
}

void armStartupProbe(QWidget& window)
{
    Probe& p = probe();
    p.armed = true;
    // Cleared so that a new arming allows another report.
    p.reported = false;
    p.moments = {};
    new FirstPaintWatch(window);
}

void reportStartupAndQuit()
{
    probe().moments.shown = now();
    reportWhenComplete();
}

void setStartupReportSink(std::function<void(const StartupMoments&)> sink)
{
    probe().sink = std::move(sink);
}

} // namespace app
