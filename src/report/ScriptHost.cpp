/*
 * Runs a report template's script in one QJSEngine. The constructor exposes the `Engine` API, one
 * proxy global per report object and one null global per report variable. It then evaluates the
 * prelude and the script, and resolves every handler the template names. While pages are prepared,
 * bindInstances points proxies at band instance copies and call runs one handler at a time.
 * variable and setVariable read and write the globals. Each evaluation is bracketed by arm and
 * throwIfStopped, and the watchdog thread shares its deadline, call counter and stop reason with
 * the caller under one mutex.
 */
#include "report/ScriptHost.h"

#include "core/Error.h"

#include <QJSEngine>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <unistd.h>
#endif

namespace report {

namespace {

// The process's resident memory, or -1 where /proc is not there. The engine has no public
// heap limit, so the watchdog bounds what the process grows by while one call runs.
qint64 residentBytes()
{
#ifdef __linux__
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    // statm gives sizes in pages, and the second field is the resident count, so it is multiplied
    // by the page size: 5000 pages of 4096 bytes give 20480000 bytes.
    long long total = 0, resident = 0;
    const bool read = std::fscanf(f, "%lld %lld", &total, &resident) == 2;
    std::fclose(f);
    // Static, so the page size is asked for once per process.
    static const long long page = sysconf(_SC_PAGESIZE);
    return read ? qint64(resident * page) : -1;
#else
    return -1;
#endif
}

} // namespace

/// Interrupts the engine when a call runs past its deadline or makes the process grow by
/// more than the memory limit. QJSEngine::setInterrupted is the one engine call that is
/// safe from another thread.
class ScriptWatchdog final
{
public:
    // None means the watched call ended without being interrupted.
    enum class Stop { None, Time, Memory };

    // The thread starts during construction and waits idle until the first arm.
    ScriptWatchdog(QJSEngine* engine, qint64 memoryLimit)
        : m_engine(engine), m_memoryLimit(memoryLimit), m_thread([this] { run(); })
    {
    }
    // The thread may call setInterrupted on the engine, so it is stopped and joined here, before
    // anything it points at goes.
    ~ScriptWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    // Bumping m_call makes the next memory sample take a fresh baseline for this call, and the
    // stop reason is cleared so an earlier call's reason is not reported again. Only an idle
    // thread is notified.
    void arm(int ms)
    {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            m_armed = true;
            ++m_call;
            m_stopped = Stop::None;
            wake = m_idle; // a thread already timing an earlier deadline re-checks by itself
        }
        if (wake)
            m_cv.notify_all();
    }
    /// Ends the call's watch; says why the engine was interrupted, if it was.
    Stop disarm()
    {
        std::lock_guard lock(m_mutex);
        m_armed = false;
        return m_stopped;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_idle = true;
                m_cv.wait(lock);
                m_idle = false;
                continue;
            }
            // Calls are short and many: the deadline moves on without waking this thread,
            // which looks again at the deadline it saw, or sooner to sample the memory. A
            // call seen for the first time sets the level its growth is measured from.
            const auto deadline = m_deadline;
            const auto sample = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
            // With a memory limit the thread wakes at least every 5 ms to sample; without one it
            // sleeps until the deadline it copied.
            m_cv.wait_until(lock, m_memoryLimit > 0 ? std::min(deadline, sample) : deadline);
            // The call ended, or was already interrupted, while this thread slept.
            if (!m_armed)
                continue;
            // Compared with the current m_deadline, not the copy, because arm may have moved it on
            // for a newer call.
            if (std::chrono::steady_clock::now() >= m_deadline) {
                interrupt(Stop::Time);
                continue;
            }
            if (m_memoryLimit <= 0)
                continue;
            const qint64 resident = residentBytes();
            // Without /proc only the time limit is enforced.
            if (resident < 0)
                continue;
            // The first sample of a call records the baseline, and later samples measure growth
            // from it. For example, with a baseline of 200 MB and a 64 MB limit, the call is
            // stopped once resident memory passes 264 MB.
            if (m_measuredCall != m_call) {
                m_measuredCall = m_call;
                m_baseline = resident;
            } else if (resident - m_baseline > m_memoryLimit) {
                interrupt(Stop::Memory);
            }
        }
    }

    // Runs with the lock held. Disarming ensures a call is interrupted at most once.
    void interrupt(Stop why)
    {
        m_engine->setInterrupted(true);
        m_stopped = why;
        m_armed = false;
    }

    QJSEngine* m_engine;
    const qint64 m_memoryLimit;
    quint64 m_call = 0;
    quint64 m_measuredCall = 0;
    qint64 m_baseline = 0;
    Stop m_stopped = Stop::None;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_stop = false;
    // True only while run waits with nothing armed; arm reads it to decide whether a notify is
    // needed.
    bool m_idle = false;
    std::thread m_thread; // last: starts after the state above exists
};

// Each setter writes only to a bound instance; when unbound, the write is dropped so the shared
// design is never changed.
void ObjectProxy::setText(const QString& v)
{
    if (m_instance)
        m_instance->text = v;
}
void ObjectProxy::setLeft(double v)
{
    if (m_instance)
        m_instance->geometry.moveLeft(v);
}
void ObjectProxy::setTop(double v)
{
    if (m_instance)
        m_instance->geometry.moveTop(v);
}
void ObjectProxy::setWidth(double v)
{
    // Negative sizes from scripts are clamped to zero, and the same holds for height.
    if (m_instance)
        m_instance->geometry.setWidth(qMax(0.0, v));
}
void ObjectProxy::setHeight(double v)
{
    if (m_instance)
        m_instance->geometry.setHeight(qMax(0.0, v));
}
void ObjectProxy::setVisible(bool v)
{
    if (m_instance)
        m_instance->visible = v;
}
QString ObjectProxy::fill() const
{
    // No fill reads as an empty string; any valid colour reads as its "#rrggbb" name.
    return current().fill.isValid() ? current().fill.name() : QString();
}
void ObjectProxy::setFill(const QString& v)
{
    // A string QColor cannot parse gives an invalid colour, which fill() then reads back as empty.
    if (m_instance)
        m_instance->fill = QColor(v);
}
QString ObjectProxy::color() const
{
    return current().textColor.name();
}
void ObjectProxy::setColor(const QString& v)
{
    if (m_instance)
        m_instance->textColor = QColor(v);
}

QVariant ScriptApi::field(const QString& dataset, const QString& fieldName) const
{
    return m_callbacks->scriptField(dataset, fieldName);
}

namespace {

// The global field is a shortcut for Engine.field. charAt is 1-based and returns '' when out of
// range or for null: charAt('abc', 1) is 'a', and charAt('abc', 4) is ''.
const char* const kPrelude = R"JS(
function field(d, f) { return Engine.field(d, f); }
function charAt(s, i) {
  s = (s === null || s === undefined) ? '' : String(s);
  return (i >= 1 && i <= s.length) ? s.charAt(i - 1) : '';
}
)JS";

// Collects distinct, non-empty handler names in the order they first appear, from page starts,
// page objects, band events and band objects.
QStringList handlersOf(const Report& report)
{
    QStringList names;
    auto add = [&](const QString& h) {
        if (!h.isEmpty() && !names.contains(h))
            names.append(h);
    };
    for (const Page& p : report.pages) {
        add(p.onStart);
        for (const ReportObject& o : p.objects)
            add(o.onBeforePrint);
    }
    for (const Band* b : report.allBands()) {
        add(b->onBeforePrint);
        for (const ReportObject& o : b->objects)
            add(o.onBeforePrint);
    }
    return names;
}

QString errorText(const QString& handler, const QJSValue& error)
{
    return QStringLiteral("Betik hatası: %1, satır %2: %3")
        .arg(handler)
        .arg(error.property(QStringLiteral("lineNumber")).toInt())
        .arg(error.property(QStringLiteral("message")).toString());
}

// The proxies keep these pointers, so the report must outlive the ScriptHost and must not be
// restructured while it lives.
void collectObjects(const Report& report, QList<const ReportObject*>& out)
{
    for (const Page& p : report.pages)
        for (const ReportObject& o : p.objects)
            out.append(&o);
    for (const Band* b : report.allBands())
        for (const ReportObject& o : b->objects)
            out.append(&o);
}

} // namespace

ScriptHost::ScriptHost(const Report& report, ScriptCallbacks* callbacks, int timeLimitMs, qint64 memoryLimitBytes)
    : m_engine(std::make_unique<QJSEngine>()), m_api(std::make_unique<ScriptApi>(callbacks)),
      m_templateName(report.name), m_timeLimitMs(timeLimitMs)
{
    m_watchdog = std::make_unique<ScriptWatchdog>(m_engine.get(), memoryLimitBytes);
    QJSValue global = m_engine->globalObject();
    global.setProperty(QStringLiteral("Engine"), m_engine->newQObject(m_api.get()));
    // C++ ownership keeps the engine's garbage collector from deleting objects held by m_api or
    // parented to it.
    QJSEngine::setObjectOwnership(m_api.get(), QJSEngine::CppOwnership);
    QList<const ReportObject*> objects;
    collectObjects(report, objects);
    for (const ReportObject* o : objects) {
        auto* proxy = new ObjectProxy(o, m_api.get());
        QJSEngine::setObjectOwnership(proxy, QJSEngine::CppOwnership);
        // Keys are lower-case; if two objects share a name, the later proxy wins both the lookup
        // and the global.
        m_proxies.insert(o->name.toLower(), proxy);
        global.setProperty(o->name, m_engine->newQObject(proxy));
    }
    for (const Variable& v : report.variables) {
        m_variables.insert(v.name.toLower(), v.name);
        // Variables start as null so handlers can reference them before anything assigns them.
        global.setProperty(v.name, QJSValue(QJSValue::NullValue));
    }
    m_engine->evaluate(QString::fromLatin1(kPrelude));
    m_watchdog->arm(m_timeLimitMs);
    const QJSValue result = m_engine->evaluate(report.script, QStringLiteral("script"));
    // The limit check comes before the error check so that a watchdog stop is reported as a limit,
    // not as a script error.
    throwIfStopped(QStringLiteral("rapor betiği"));
    if (result.isError())
        throw core::Error(errorText(QStringLiteral("rapor betiği"), result));
    // Every handler the template names must be a callable global once the script has run; the
    // first missing one throws.
    for (const QString& h : handlersOf(report)) {
        const QJSValue fn = global.property(h);
        if (!fn.isCallable())
            throw core::Error(QStringLiteral("Betik hatası: '%1' adlı olay işleyicisi betikte yok.").arg(h));
        m_handlers.insert(h, fn);
    }
    m_global = global;
}

ScriptHost::~ScriptHost()
{
    m_watchdog.reset(); // stop the thread before the engine goes
    m_handlers.clear();
    m_global = QJSValue();
}

// Unbinding first sends proxies of objects absent from this list back to their design. The list
// must not reallocate while bound, because proxies hold pointers to its elements.
void ScriptHost::bindInstances(QList<ReportObject>& instances)
{
    unbindAll();
    for (ReportObject& o : instances) {
        if (ObjectProxy* p = m_proxies.value(o.name.toLower())) {
            p->setInstance(&o);
            m_bound.append(p);
        }
    }
}

void ScriptHost::unbindAll()
{
    for (ObjectProxy* p : std::as_const(m_bound))
        p->setInstance(nullptr);
    m_bound.clear();
}

void ScriptHost::call(const QString& handler)
{
    auto it = m_handlers.find(handler);
    // A name not resolved at construction is looked up once and cached, even when it is not
    // callable.
    if (it == m_handlers.end())
        it = m_handlers.insert(handler, m_global.property(handler));
    QJSValue& fn = *it;
    if (!fn.isCallable())
        throw core::Error(QStringLiteral("Betik hatası: '%1' adlı olay işleyicisi betikte yok.").arg(handler));
    m_watchdog->arm(m_timeLimitMs);
    const QJSValue result = fn.call();
    throwIfStopped(handler);
    if (result.isError())
        throw core::Error(errorText(handler, result));
}

void ScriptHost::throwIfStopped(const QString& event)
{
    // Disarming always comes first, so the watchdog stops watching whether or not the call was
    // interrupted.
    const ScriptWatchdog::Stop why = m_watchdog->disarm();
    if (!m_engine->isInterrupted())
        return;
    // The flag is cleared so the next evaluation can run; the memory wording is chosen only for
    // Stop::Memory, and time otherwise.
    m_engine->setInterrupted(false);
    m_engine->collectGarbage(); // give back what a runaway call built
    const QString limit = why == ScriptWatchdog::Stop::Memory ? QStringLiteral("bellek") : QStringLiteral("zaman");
    throw core::Error(QStringLiteral("“%1” şablonunun betiği %2 sınırını aştı ve durduruldu (olay: %3).")
                          .arg(m_templateName, limit, event));
}

bool ScriptHost::hasVariable(const QString& name) const
{
    return m_variables.contains(name.toLower());
}

QVariant ScriptHost::variable(const QString& name) const
{
    // The lower-case lookup makes variable names case-insensitive, returning the global under its
    // declared spelling.
    const QJSValue v = m_global.property(m_variables.value(name.toLower()));
    if (v.isNull() || v.isUndefined())
        return {};
    if (v.isNumber()) {
        const double d = v.toNumber();
        // Whole numbers below 1e15 come back as qint64: 3.0 gives 3, while 2.5 and 1e16 stay
        // double. Strings and other values are returned as strings.
        if (d == double(qint64(d)) && qAbs(d) < 1e15)
            return qint64(d);
        return d;
    }
    if (v.isBool())
        return v.toBool();
    return v.toString();
}

void ScriptHost::setVariable(const QString& name, const QVariant& value)
{
    // A name that is not a declared variable is used as given, and sets a global of that name.
    m_global.setProperty(m_variables.value(name.toLower(), name), m_engine->toScriptValue(value));
}

} // namespace report
