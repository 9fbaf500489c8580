/*
 * Tells whether the probe variable is set and, when asked, prints a steady-clock stamp and the
 * mapped shared libraries to standard output, then ends the event loop with code 0.
 */
#include "app/mainwindow/StartupProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <chrono>
#include <cstdio>

namespace app {

namespace {

/// The shared libraries mapped into this process, from the kernel's map of it.
QList<QByteArray> loadedLibraries()
{
    QList<QByteArray> libraries;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    QSet<QByteArray> seen;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The mapped path starts at the first slash; lines without a slash, such as anonymous
        // mappings, are skipped.
        const qsizetype slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        // A library mapped in several segments shows up once, in first-seen order; the ".so"
        // substring also matches versioned names.
        if (path.contains(".so") && !seen.contains(path)) {
            seen.insert(path);
            libraries.append(path);
        }
    }
    return libraries;
}

} // namespace

bool startupProbeRequested()
{
    return qEnvironmentVariableIsSet("SUITE_STARTUP_PROBE");
}

void reportStartupAndQuit()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    for (const QByteArray& library : loadedLibraries())
        std::printf("loaded %s\n", library.constData());
    // Flushed so the piped lines are written out before the loop ends.
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

} // namespace app
