#pragma once

namespace app {

/// The start-up benchmark and the start-up test start a programme with SUITE_STARTUP_PROBE set: once the
/// main window is up, the programme reports and ends before any network or disk work.
bool startupProbeRequested();

/// Prints "shown <steady clock, nanoseconds>", then one "loaded <path>" line per shared library mapped into
/// the process, and ends the message loop.
void reportStartupAndQuit();

} // namespace app
