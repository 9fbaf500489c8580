#include "app/mainwindow/StartupWarmup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <dlfcn.h>

namespace app {

namespace {
std::atomic<StartupWarmup*> g_running{nullptr};
} // namespace

StartupWarmup::StartupWarmup() : m_thread([this] { run(); })
{
    StartupWarmup* none = nullptr;
    g_running.compare_exchange_strong(none, this);
}

StartupWarmup::~StartupWarmup()
{
    StartupWarmup* self = this;
    g_running.compare_exchange_strong(self, nullptr);
    stop();
}

void StartupWarmup::run()
{
    // Read once per process: a second reader meanwhile would read it again and drop one copy. A programme's
    // launcher (src/launcher) has started reading it before it loaded the programme.
    using Wait = void (*)();
    if (const auto launcherRead = reinterpret_cast<Wait>(::dlsym(RTLD_DEFAULT, "suite_wait_for_font_configuration")))
        launcherRead();
    else
        FcInit();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

void StartupWarmup::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_all();
}

void StartupWarmup::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StartupWarmup::applicationReady()
{
    {
        const std::lock_guard lock(m_mutex);
        m_fontsAwaited = true;
    }
    post([this] {
        QFontDatabase::families();
        // The first font of each thread also asks fontconfig for the fallback families of its family (a sort of
        // every installed font), kept for every thread: asked here, the main thread's layout finds them. The
        // font is the application's, rebuilt here: a copy would share its cached state with the main thread.
        QFont font;
        font.fromString(QGuiApplication::font().toString());
        QFontMetrics(font).height();
        {
            const std::lock_guard lock(m_mutex);
            m_fontsAwaited = false;
        }
        m_wake.notify_all();
    });
}

void StartupWarmup::waitForFonts()
{
    StartupWarmup* running = g_running.load();
    if (!running)
        return;
    std::unique_lock lock(running->m_mutex);
    running->m_wake.wait(lock, [running] { return !running->m_fontsAwaited; }); // the thread runs every job it was given
}

std::future<QImage> StartupWarmup::draw(std::function<QImage()> draw)
{
    auto task = std::make_shared<std::packaged_task<QImage()>>(std::move(draw));
    std::future<QImage> result = task->get_future();
    StartupWarmup* running = g_running.load();
    bool posted = false;
    if (running) {
        const std::lock_guard lock(running->m_mutex);
        if (!running->m_closing) {
            running->m_jobs.push_back([task] { (*task)(); });
            posted = true;
        }
    }
    if (posted)
        running->m_wake.notify_all();
    else
        (*task)();
    return result;
}

void StartupWarmup::finish()
{
    if (StartupWarmup* running = g_running.load())
        running->stop();
}

} // namespace app
