#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace app {

/// The start-up benchmark and the start-up test start a programme with SUITE_STARTUP_PROBE set: once the
/// main window is up and painted, the programme reports and ends before any network or disk work.
bool startupProbeRequested();

/// Watches `window`, before it is shown, for its first frame: a window counts as up only once it has been
/// painted. Without this the report gives no painted moment.
void armStartupProbe(QWidget& window);

/// Called once the window has been shown (from the message loop): notes the moment, and once the armed window's
/// first frame has been painted (at once when that came before) prints "shown <steady clock, nanoseconds>",
/// "painted <nanoseconds>", one "loaded <path>" line per shared library mapped into the process, and ends
/// the message loop.
void reportStartupAndQuit();

/// The moments of one start, in nanoseconds of the steady clock; `painted` is 0 when no window was armed.
struct StartupMoments
{
    qint64 shown = 0;
    qint64 painted = 0;
};

/// Tests: the report goes to `sink` instead of the standard output, and the message loop is not ended.
/// An empty function restores the printed report.
void setStartupReportSink(std::function<void(const StartupMoments&)> sink);

} // namespace app
