#pragma once

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace app {

/// The first text a programme shows waits for the system's font configuration (some sixty XML files read by
/// fontconfig) and for Qt's list of fonts: together the largest part of the start. A StartupWarmup reads both
/// on a thread of its own while the main thread builds the application, opens the database and makes the
/// main window, and draws there the pictures the window shows first. Qt's font functions are thread-safe,
/// and the main thread waits for the fonts (`waitForFonts`) before it lays out its first window, so nothing is
/// read twice.
class StartupWarmup final
{
public:
    /// Starts reading the font configuration; made before the QApplication, one per process.
    StartupWarmup();
    /// Waits for the thread when `finish` has not (the QApplication must still exist if `applicationReady` ran).
    ~StartupWarmup();
    StartupWarmup(const StartupWarmup&) = delete;
    StartupWarmup& operator=(const StartupWarmup&) = delete;

    /// Qt's list of fonts follows on the warm-up thread; called once the QApplication exists.
    void applicationReady();

    /// Runs `draw` (a picture painted into a QImage, text included) on the running warm-up's thread, or here
    /// and now without one (the tests start a programme without it). The future holds the picture or what
    /// `draw` threw.
    static std::future<QImage> draw(std::function<QImage()> draw);

    /// Waits until the running warm-up has read the fonts (at once without one, or when they were not asked for).
    /// Called before the first window is shown.
    static void waitForFonts();

    /// Waits for everything given to the running warm-up and ends its thread; nothing without one. Called
    /// before the QApplication ends.
    static void finish();

private:
    void run();
    void post(std::function<void()> job);
    void stop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_closing = false;
    bool m_fontsAwaited = false; ///< the font list was asked for and is not read yet
    std::thread m_thread; // last: starts after the state above exists
};

} // namespace app
